/*
 * Builds and drives the caption strip: a bordered, centred label inside a frame box that stays
 * hidden until shown. SetCaption sizes the frame to the label's text, PlaceCaption then moves it
 * without resizing, and the show and hide calls act on the frame alone. The colour setters change
 * only the label's palette. While enabled, a flash timer made at construction flips the frame's
 * visibility every 400 ms.
 */
#include "activities/captionstrip.h"

#include <QFrame>

#include "activities/frame.h"
#include "core/state.h"
#include "core/widgets.h"
#include "platform/desktop.h"

namespace lirabel {

CaptionStrip::CaptionStrip(QWidget *client, SharedState &s, TimerSet &timers)
    : m(s), flash_(timers.make(this, QStringLiteral("captionFlash"), 400)) {
    LabelFrame = new PictureBox(client);
    LabelFrame->setTwips(0, 0, 255, 420);
    LabelFrame->setBackColor(QColor(224, 224, 224));
    Label = new ClickLabel(LabelFrame);
    Label->setFrameShape(QFrame::Box);
    Label->setLineWidth(1);
    Label->setAlignment(Qt::AlignCenter);
    Label->setAutoFillBackground(true);
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPointSizeF(14.25);
    Label->setFont(f);
    QPalette lp = Label->palette();
    lp.setColor(QPalette::Window, CaptionBack);
    lp.setColor(QPalette::WindowText, Qt::red);
    Label->setPalette(lp);
    Label->move(0, 0);
    LabelFrame->hide();
    flash_.setInterval(400);
    // Each tick inverts the frame's visibility, so stopFlashing leaves it shown or hidden as the
    // last tick left it.
    flash_.setHandler([this] { LabelFrame->setVisible(LabelFrame->isHidden()); });
}

void CaptionStrip::SetCaption(const QString &text) {
    // The padding spaces are part of the text, so adjustSize makes room for them.
    Label->setText(QLatin1Char(' ') + text + QLatin1Char(' '));
    Label->adjustSize();
    Label->move(0, 0);
    // The frame is the label's size, so no strip of its own colour shows around it.
    LabelFrame->setTwips(LabelFrame->leftTwips(), LabelFrame->topTwips(), pxToTwips(Label->width()),
                         pxToTwips(Label->height()));
}

void CaptionStrip::PlaceCaption(int leftTwips, int topTwips) {
    // Keeps the size SetCaption gave, so the text must be set before the strip is placed for its
    // width to count.
    LabelFrame->setTwips(leftTwips, topTwips, LabelFrame->widthTwips(), LabelFrame->heightTwips());
}

int CaptionStrip::centredLeft(int windowWidthTwips, int shiftTwips) const {
    // A window 12000 twips wide and a strip 3000 wide give (12000 - 3000) / 2 = 4500, less the
    // shift; integer division drops any half twip.
    return (windowWidthTwips - LabelFrame->widthTwips()) / 2 - shiftTwips;
}

void CaptionStrip::ShowCaptionIfOn() {
    if (m.CaptionsOn)
        ShowCaption();
}

void CaptionStrip::ShowCaption() {
    LabelFrame->raise();
    LabelFrame->show();
}

void CaptionStrip::HideCaption() {
    LabelFrame->hide();
}

void CaptionStrip::SetCaptionTextColour(const QColor &c) {
    QPalette lp = Label->palette();
    lp.setColor(QPalette::WindowText, c);
    Label->setPalette(lp);
}

void CaptionStrip::SetCaptionBackColour(const QColor &c) {
    QPalette lp = Label->palette();
    lp.setColor(QPalette::Window, c);
    Label->setPalette(lp);
}

void CaptionStrip::useWindowTextColour() {
    // Read from the frame's top-level window each time this is called.
    SetCaptionTextColour(LabelFrame->window()->palette().color(QPalette::WindowText));
}

void CaptionStrip::useDefaultBack() {
    SetCaptionBackColour(CaptionBack);
}

void CaptionStrip::startFlashing() {
    flash_.setInterval(400);
    flash_.setEnabled(true);
}

void CaptionStrip::stopFlashing() {
    flash_.setEnabled(false);
}

} // namespace lirabel
