/*
 * A white, click-through widget with two face and name slots, hidden until showChildren lays out
 * up to two children across its twip width. showWinner chooses which of the class's player and
 * partner to pass, from who won.
 */
#include "players/endfaces.h"

#include <QLabel>

#include "classroom/child.h"
#include "core/state.h"
#include "core/widgets.h"
#include "platform/desktop.h"
#include "players/faces.h"

namespace lirabel {

namespace {
constexpr int NameHeight = 480, Gap = 120;
} // namespace

EndFaces::EndFaces(QWidget *page, int left, int top, int width, int height)
    : QWidget(page), width_(width), height_(height) {
    setGeometry(twipsRect(left, top, width, height));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPointSize(16);
    font.setBold(true);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        faces[i] = new PictureBox(this);
        faces[i]->setBackColor(Qt::white);
        names[i] = new QLabel(this);
        names[i]->setTextFormat(Qt::PlainText);
        names[i]->setFont(font);
        names[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    hide();
}

void EndFaces::showChildren(const SharedState &m, const QList<const Child *> &children) {
    // Children past the second are not shown.
    const int n = std::min<int>(int(children.size()), int(faces.size()));
    if (n == 0) {
        hide();
        return;
    }
    // Each face as large as its share of the room allows, its name under it.
    const int cell = width_ / n;
    // For example, a width of 6000 and a height of 3000 with n = 2 give cell 3000 and side
    // min(2760, 2280) = 2280. The first face's left is then 360 and the second's 3360.
    const int side = std::min(cell - 2 * Gap, height_ - NameHeight - 2 * Gap);
    for (int i = 0; i < int(faces.size()); ++i) {
        const auto k = std::size_t(i);
        faces[k]->setVisible(i < n);
        names[k]->setVisible(i < n);
        if (i >= n)
            continue;
        const int left = i * cell + (cell - side) / 2;
        faces[k]->setTwips(left, Gap, side, side);
        // Decoded at PageScale so that the face is sharp on the scaled page.
        faces[k]->setPicture(facePicture(m, children[i]->face, QSize(twipsToPx(side), twipsToPx(side)), m.PageScale));
        names[k]->setGeometry(twipsRect(i * cell, Gap + side + 60, cell, NameHeight));
        names[k]->setText(children[i]->name);
    }
    show();
    // raise puts the faces above the game's pictures on the page.
    raise();
}

bool EndFaces::showWinner(const SharedState &m, int winner) {
    const std::array<const Child *, 2> players{m.Class.player(), m.Class.partner()};
    QList<const Child *> shown;
    // A player slot with no child of the class is skipped, so a winner who is not a child shows
    // nothing and returns false.
    for (int p = 1; p <= 2; ++p)
        if ((winner == 0 || winner == p) && players[std::size_t(p - 1)])
            shown.append(players[std::size_t(p - 1)]);
    showChildren(m, shown);
    return winner != 0 && !shown.isEmpty();
}

} // namespace lirabel
