/*
 * A window of picture buttons, one for the topic chooser and one for each activity row, each with
 * a caption beneath it. It floats as a tool window beside the main window, or, when the main
 * window has a fit view, it is docked in the client area and scaled with the page. The buttons
 * follow the enabled state of the Activity menu's actions through their changed signals. A click
 * either speaks the activity's name once per topic or arms the main window's launch timer for that
 * index. The window deletes itself when it is closed.
 */
#include "app/picturemenu.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleOption>

#include "activities/captionstrip.h"
#include "app/fitview.h"
#include "app/mainform.h"
#include "app/program.h"
#include "core/artwork.h"
#include "core/widgets.h"
#include "platform/desktop.h"

namespace lirabel {

namespace {
// Two buttons a row, 1200 twips apart; a button and its caption are 1095 high.
constexpr int ButtonRow = 1200;
// Even indexes go in the left column and odd ones in the right: k=0 is at (120,120), k=1 at
// (1560,120) and k=2 at (120,1320).
QPoint buttonPlace(int k) {
    return {k % 2 ? 1560 : 120, 120 + (k / 2) * ButtonRow};
}
} // namespace

namespace {
constexpr Qt::WindowFlags Floating =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
} // namespace

PictureMenu::PictureMenu(MainForm &form) : QWidget(&form, Floating), f(form) {
    setAttribute(Qt::WA_DeleteOnClose);
    setBlankTitle(this);
    const int count = int(f.rows().size()) + 1;
    // The height runs to the bottom of the last button: with 5 rows, count is 6, button 5 sits at
    // y=2520, and the height is 2520+1200-30 = 3690 twips.
    setFixedSize(widthPx(), heightPx(count - 1));
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
    Button.resize(count);
    Caption.resize(count);
    face_.resize(count);
    dimmed_.resize(count);
    named_.assign(count, false);
    for (int k = 0; k < count; ++k) {
        const QPoint at = buttonPlace(k);
        Button[k] = new PictureBox(this);
        Button[k]->setTwips(at.x(), at.y(), 1290, 810);
        Button[k]->setBackColor(palette().color(QPalette::Base));
        face_[k] = k == 0 ? Artwork::topicButton() : Artwork::menuButton(f.rows()[k - 1].face);
        // Greyed as the style greys a disabled menu item's icon.
        QStyleOption option;
        option.initFrom(this);
        // The greyed faces are made once here, so showAvailable() only has to swap pictures.
        dimmed_[k] = style()->generatedIconPixmap(QIcon::Disabled, face_[k], &option);
        Button[k]->setPicture(face_[k]);
        Button[k]->setCursor(Qt::PointingHandCursor);
        connect(Button[k], &PictureBox::clicked, this, [this, k] { Button_Click(k); });
        auto *label = new QLabel(QString::fromLatin1(k == 0 ? "Topic" : f.rows()[k - 1].buttonCaption), this);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(twipsRect(at.x(), at.y() + 840, 1290, 255));
        Caption[k] = label;
    }
    // The Activity menu's items change with each topic; the buttons follow them.
    connect(f.mnuActivity->menuAction(), &QAction::changed, this, [this] { showAvailable(); });
    for (QAction *a : f.activityItems())
        connect(a, &QAction::changed, this, [this] { showAvailable(); });
    showAvailable();
}

void PictureMenu::showAvailable() {
    // Button 0 (Topic) is never dimmed, and buttons already in the right state are skipped.
    const bool topic = f.mnuActivity->menuAction()->isEnabled();
    for (int k = 1; k < int(Button.size()); ++k) {
        const bool on = topic && f.activityItems()[k - 1]->isEnabled();
        if (Button[k]->isEnabled() == on)
            continue;
        Button[k]->setEnabled(on);
        Caption[k]->setEnabled(on);
        Button[k]->setPicture(on ? face_[k] : dimmed_[k]);
        Button[k]->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

int PictureMenu::widthPx() {
    return twipsToPx(2970);
}

int PictureMenu::gapPx() {
    return twipsToPx(240);
}

int PictureMenu::heightPx(int activities) {
    return twipsToPx(buttonPlace(activities).y() + ButtonRow - 30);
}

void PictureMenu::dock(QWidget *into) {
    // This only switches between docked and floating: a menu that is already docked is not moved
    // to another parent.
    if ((into != nullptr) == docked())
        return;
    const bool shown = isVisible();
    if (into) {
        // setParent hides the widget, which is why the shown state is taken first and restored
        // below.
        setParent(into, Qt::Widget);
    } else {
        // Floating, the menu gets back its unscaled size, its tool flags, a blank title and its
        // topmost state.
        scaleBox(this, 1);
        setParent(&f, Floating);
        setBlankTitle(this);
        SetTopmost(this, true);
    }
    if (shown) {
        show();
        placeBeside();
    }
}

void PictureMenu::openBeside() {
    f.StopAllTimers();
    dock(f.fitView() ? f.client : nullptr);
    if (!docked())
        SetTopmost(this, true);
    // Shown first, so that the frame it gets is known when it is placed.
    show();
    placeBeside();
    showAvailable();
    raise();
}

void PictureMenu::placeBeside() {
    // Three places are possible: the fit view's menu rectangle; for a window that fills its
    // screen, 705 twips below the title page in the side column; otherwise the main window's frame
    // top with its left at frame.left()+frame.width()+gapPx().
    if (const FitView *v = f.fitView(); v && docked()) {
        // Docked, it is scaled with the page.
        scaleBox(this, v->scale());
        move(v->layout().menu);
        raise();
        return;
    }
    int left, top;
    if (f.fillsScreen()) {
        top = f.page(Page::Title)->mapToGlobal(QPoint(0, 0)).y() + twipsToPx(705);
        left = f.sideColumnLeft(this);
    } else {
        const QRect frame = f.frameGeometry();
        top = frame.top();
        left = frame.left() + frame.width() + gapPx();
    }
    moveOntoScreen(this, QPoint(left, top), &f);
}

void PictureMenu::Button_Click(int index) {
    // Out-of-range indexes are ignored, and activity buttons do nothing while WordCount is 0.
    if (index < 0 || index >= int(Button.size()) || (index != 0 && f.m.WordCount == 0))
        return;
    // Every border is cleared, so the frame marks only the button that was named last.
    for (PictureBox *b : Button)
        b->setBorder(false);
    // A content folder from before the names were spoken has none to say: the
    // button starts its activity at once.
    if (const char *sound = index != 0 ? f.rows()[index - 1].nameSound : nullptr;
        sound && f.m.NameActivityFirst && !named_[index] && f.m.PlaySoundFile(QString::fromLatin1(sound))) {
        named_[index] = true;
        Button[index]->setBorder(true);
        return;
    }
    f.caption().HideCaption();
    // The launch runs later from the timer, and MainForm::launch drops it if a modal box has
    // opened in the meantime.
    f.launchTimer(index).setEnabled(true);
}

void PictureMenu::forgetNames() {
    named_.assign(named_.size(), false);
    for (PictureBox *b : Button)
        b->setBorder(false);
}

} // namespace lirabel
