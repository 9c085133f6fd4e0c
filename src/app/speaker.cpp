/*
 * Makes at most one hidden speaker button per page, as a child of that page, for the activity rows
 * that have a speaker, each running the shared pressed callback when clicked; follow() then shows
 * only the shown page's button, placed where the current unit says.
 */
#include "app/speaker.h"

#include <algorithm>

#include "activities/frame.h"
#include "core/artwork.h"
#include "core/widgets.h"

namespace lirabel {

Speakers::Speakers(Frame &frame, const std::vector<ActivityRow> &rows, std::function<void()> pressed) {
    for (const ActivityRow &row : rows) {
        const int p = pageIndex(row.page);
        // Rows after the first on the same page share that page's button.
        if (!row.speaker || buttons_[p])
            continue;
        auto *b = new PictureBox(frame.page(row.page));
        b->setBackColor(Qt::transparent); // the page shows round the face
        b->setToolTip(QStringLiteral(" Say it again "));
        b->setCursor(Artwork::handPointer());
        b->hide();
        QObject::connect(b, &PictureBox::clicked, b, pressed);
        buttons_[p] = b;
    }
}

void Speakers::follow(const ActivityUnit *current, Page shown) {
    const bool speaks = current && current->row().speaker && current->page() == shown;
    for (int p = 0; p < PageCount; ++p) {
        PictureBox *b = buttons_[p];
        if (!b)
            continue;
        if (speaks && p == pageIndex(shown)) {
            const QRect at = current->speakerPlace();
            b->setTwips(at.x(), at.y(), at.width(), at.height());
            // The picture is drawn again only when the placed size differs, at the button's
            // smaller side.
            if (b->picture().size() != b->size())
                b->setPicture(Artwork::speakerButton(std::min(b->width(), b->height())));
            b->raise();
        }
        b->setVisible(speaks && p == pageIndex(shown));
    }
}

} // namespace lirabel
