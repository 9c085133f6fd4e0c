#include "core/widgets.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/desktop.h"

namespace lirabel {

void setBlankTitle(QWidget *window) {
    window->setWindowTitle(QStringLiteral(" "));
}

void moveOntoScreen(QWidget *window, QPoint frameTopLeft, const QWidget *mainWindow) {
    const QScreen *s = QGuiApplication::screenAt(frameTopLeft);
    if (!s && mainWindow)
        s = mainWindow->screen();
    if (!s) {
        window->move(frameTopLeft);
        return;
    }
    const QRect avail = s->availableGeometry();
    const QSize frame = window->frameGeometry().size();
    // The top left wins over the bottom right: a window taller than the screen
    // keeps its title bar, by which it can be moved.
    const int left = std::max(avail.left(), std::min(frameTopLeft.x(), avail.right() + 1 - frame.width()));
    const int top = std::max(avail.top(), std::min(frameTopLeft.y(), avail.bottom() + 1 - frame.height()));
    window->move(left, top);
}

PictureBox::PictureBox(QWidget *parent) : QWidget(parent) {
}

void PictureBox::setPicture(const QPixmap &p) {
    picture_ = p;
    update();
}

void PictureBox::setBackColor(const QColor &c) {
    back_ = c;
    update();
}

void PictureBox::setBorder(bool on) {
    border_ = on;
    update();
}

void PictureBox::setTwips(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    setGeometry(twipsRect(left, top, width, height));
}

void PictureBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), back_);
    if (!picture_.isNull())
        p.drawPixmap(0, 0, picture_);
    if (border_) {
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBox::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
}

ClickLabel::ClickLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void ClickLabel::setPlain(const QString &text) {
    setText(text);
}

void ClickLabel::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace lirabel
