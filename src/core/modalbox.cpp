/*
 * Gives every box of the program the same look and a modal base class. A box's scale lives in one
 * file-level value shared by every box. showBox stores the opener's continuation, arms the fill
 * timer, then sizes, centres and raises the box. The timer calls fill() once. Only hideBox runs
 * the continuation, and Escape or the close box reaches cancel() through reject().
 */
#include "core/modalbox.h"

#include <QCloseEvent>
#include <QPushButton>
#include <algorithm>

#include "core/widgets.h"
#include "platform/desktop.h"

namespace lirabel {

void setUpBoxWindow(QDialog *box, int widthTwips, int heightTwips) {
    box->setFixedSize(twipsToPx(widthTwips), twipsToPx(heightTwips));
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, QColor(224, 224, 224));
    box->setPalette(pal);
}

QPushButton *addBoxButton(QWidget *box, const QString &caption, int left, int top, const QColor &face) {
    QFont comic(QStringLiteral("Comic Sans MS"));
    comic.setPointSize(12);
    auto *b = new QPushButton(caption, box);
    b->setFont(comic);
    b->setGeometry(twipsRect(left, top, 1215, 495));
    b->setAutoDefault(true);
    const QColor back = face.isValid() ? face : QColor(240, 240, 240);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid #606060; border-radius: 4px; }"
                       "QPushButton:focus { border: 3px solid #1040c0; }"
                       "QPushButton:pressed { background-color: #c0c0c0; }"
                       "QPushButton:disabled { color: #909090; }")
            .arg(back.name()));
    return b;
}

ModalBox::ModalBox(Clock &clock, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), fillTimer(clock, 20) {
    setWindowModality(Qt::ApplicationModal);
    setBlankTitle(this);
    fillTimer.setHandler([this] {
        // Disarmed before fill() so that fill runs only once per showing; showBox arms it again.
        fillTimer.setEnabled(false);
        fill();
    });
}

namespace {
double boxScale_ = 1;
} // namespace

void ModalBox::setBoxScale(double s) {
    // Never so small that its text cannot be read.
    boxScale_ = std::max(0.5, s);
}

double ModalBox::boxScale() {
    return boxScale_;
}

void ModalBox::scaleAndCentre(QDialog *box, const QWidget *over) {
    scaleBox(box, boxScale_);
    // A parent whose geometry is centred at (400, 300) and a 200 x 100 box give a top left of
    // (300, 250).
    if (over)
        box->move(over->geometry().center() - QPoint(box->width() / 2, box->height() / 2));
}

void ModalBox::showBox(std::function<void()> whenHidden) {
    whenHidden_ = std::move(whenHidden);
    fillTimer.setEnabled(true);
    scaleAndCentre(this, parentWidget());
    show();
    raise();
    activateWindow();
}

void ModalBox::hideBox() {
    fillTimer.setEnabled(false);
    hide();
    // Moved out and cleared before it runs, so a continuation that calls showBox again keeps the
    // new one, and a second hideBox runs nothing.
    if (auto then = std::move(whenHidden_)) {
        whenHidden_ = nullptr;
        then();
    }
}

void ModalBox::reject() {
    if (isVisible())
        cancel();
}

void ModalBox::closeEvent(QCloseEvent *e) {
    // Ignored so that Qt does not hide the box itself; cancel() decides, and hideBox runs the
    // continuation.
    e->ignore();
    reject();
}

} // namespace lirabel
