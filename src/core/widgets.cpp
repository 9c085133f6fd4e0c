#include "core/widgets.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "platform/desktop.h"

namespace lirabel {

void setBlankTitle(QWidget *window) {
    window->setWindowTitle(QStringLiteral(" "));
}

namespace {
// A window shown a moment ago has no frame until the window manager has framed
// it, which it does on its own time: till then its frame is taken to be its
// client, and its borders may land beyond the screen's edge. This places it again
// once its frame is known (by the time it is shown on the screen at the latest).
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget *window, QPoint frameTopLeft, const QWidget *mainWindow)
        : QObject(window), window_(window), spot_(frameTopLeft), mainWindow_(mainWindow) {
        window->windowHandle()->installEventFilter(this);
    }
    ~FrameWatch() override {
        if (QWindow *handle = window_ ? window_->windowHandle() : nullptr)
            handle->removeEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *e) override {
        const auto type = e->type();
        if ((type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize) &&
            !static_cast<QWindow *>(watched)->frameMargins().isNull()) {
            // Out of the window's children first, so that the placing does not
            // find it.
            watched->removeEventFilter(this);
            setParent(nullptr);
            deleteLater();
            if (window_)
                moveOntoScreen(window_, spot_, mainWindow_);
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    QPoint spot_;
    QPointer<const QWidget> mainWindow_;
};
} // namespace

void moveOntoScreen(QWidget *window, QPoint frameTopLeft, const QWidget *mainWindow) {
    // A newer place replaces one still waiting for the frame.
    const QObjectList children = window->children();
    for (QObject *child : children)
        delete dynamic_cast<FrameWatch *>(child);
    // The window system's own frame: the widget learns of a new frame only when
    // it next moves.
    const QWindow *handle = window->windowHandle();
    if (window->isVisible() && handle && handle->frameMargins().isNull() &&
        !window->windowFlags().testFlag(Qt::FramelessWindowHint))
        new FrameWatch(window, frameTopLeft, mainWindow);
    const QScreen *s = QGuiApplication::screenAt(frameTopLeft);
    if (!s && mainWindow)
        s = mainWindow->screen();
    if (!s) {
        window->move(frameTopLeft);
        return;
    }
    const QRect avail = s->availableGeometry();
    const QSize frame = handle ? handle->frameGeometry().size() : window->frameGeometry().size();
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

void PictureBox::setPaintScale(double s) {
    if (s == paintScale_)
        return;
    paintScale_ = s;
    update();
}

bool PictureBox::clickable() const {
    return isSignalConnected(QMetaMethod::fromSignal(&PictureBox::clicked));
}

void PictureBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), back_);
    if (!picture_.isNull()) {
        if (paintScale_ == 1) {
            // A picture read sharper than the page (for a page shown scaled)
            // draws at its own size, each of its pixels where the view shows it.
            if (picture_.devicePixelRatio() != 1)
                p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(0, 0, picture_);
        } else {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            const QSizeF size = QSizeF(picture_.size()) / picture_.devicePixelRatio() * paintScale_;
            p.drawPixmap(QRectF(QPointF(0, 0), size), picture_, QRectF(picture_.rect()));
        }
    }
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

namespace {
// What a box looked like as designed, kept on each of its widgets.
constexpr char BaseGeometry[] = "lirabelBaseGeometry";
constexpr char BaseFont[] = "lirabelBaseFont";
constexpr char BaseIcon[] = "lirabelBaseIcon";

QRect scaled(const QRect &r, double s) {
    return {qRound(r.x() * s), qRound(r.y() * s), qRound(r.width() * s), qRound(r.height() * s)};
}

void scaleOne(QWidget *w, double s, bool isBox) {
    if (!w->property(BaseGeometry).isValid()) {
        w->setProperty(BaseGeometry, isBox ? QRect(QPoint(), w->size()) : w->geometry());
        if (isBox || w->testAttribute(Qt::WA_SetFont))
            w->setProperty(BaseFont, w->font());
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            w->setProperty(BaseIcon, b->iconSize());
    }
    const QRect base = w->property(BaseGeometry).toRect();
    if (isBox)
        w->setFixedSize(scaled(base, s).size());
    else
        w->setGeometry(scaled(base, s));
    if (const QVariant f = w->property(BaseFont); f.isValid()) {
        QFont font = f.value<QFont>();
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * s);
        else if (font.pixelSize() > 0)
            font.setPixelSize(qRound(font.pixelSize() * s));
        w->setFont(font);
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w); b && w->property(BaseIcon).isValid())
        b->setIconSize(w->property(BaseIcon).toSize() * s);
    // A font does not grow quite in step with its size: a one-line caption sized
    // to its text at the design keeps all of it.
    if (auto *l = qobject_cast<QLabel *>(w);
        l && !isBox && !l->wordWrap() && !l->text().isEmpty() && l->sizeHint().width() > l->width())
        l->resize(l->sizeHint().width(), l->height());
    if (auto *p = qobject_cast<PictureBox *>(w))
        p->setPaintScale(s);
}
} // namespace

void scaleBox(QWidget *box, double s) {
    if (!box || s <= 0)
        return;
    if (!box->property(BaseGeometry).isValid() && s == 1)
        return; // never scaled: as designed
    scaleOne(box, s, true);
    for (QWidget *w : box->findChildren<QWidget *>())
        if (!w->isWindow())
            scaleOne(w, s, false);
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
