#include "core/modalbox.h"

#include <QCloseEvent>
#include <QPushButton>

#include "platform/desktop.h"

namespace lirabel {

void setUpBoxWindow(QDialog *box, int widthTwips, int heightTwips) {
    box->setFixedSize(twipsToPx(widthTwips), twipsToPx(heightTwips));
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, QColor(224, 224, 224));
    box->setPalette(pal);
}

QPushButton *addBoxButton(QWidget *box, const QString &caption, int left, int top) {
    QFont comic(QStringLiteral("Comic Sans MS"));
    comic.setPointSize(12);
    auto *b = new QPushButton(caption, box);
    b->setFont(comic);
    b->setGeometry(twipsRect(left, top, 1215, 495));
    b->setAutoDefault(false);
    return b;
}

ModalBox::ModalBox(Clock &clock, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), Timer1(clock, 20) {
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QString());
    Timer1.setHandler([this] {
        Timer1.setEnabled(false);
        fill();
    });
}

void ModalBox::showBox(std::function<void()> whenHidden) {
    whenHidden_ = std::move(whenHidden);
    Timer1.setEnabled(true);
    if (QWidget *p = parentWidget())
        move(p->geometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
}

void ModalBox::hideBox() {
    Timer1.setEnabled(false);
    hide();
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
    e->ignore();
    reject();
}

} // namespace lirabel
