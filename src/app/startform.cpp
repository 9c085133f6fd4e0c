#include "app/startform.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "app/mainform.h"
#include "app/program.h"
#include "core/artwork.h"
#include "core/widgets.h"
#include "platform/desktop.h"

namespace lirabel {

StartForm::StartForm(Program &module)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), handOverTimer(module.services.clock, 2000), m(module) {
    setWindowTitle(QStringLiteral("Lirabel"));
    const int side = twipsToPx(6525);
    setFixedSize(side, side);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);

    splash = new PictureBox(this);
    splash->setTwips(0, 0, 6525, 6525);
    splash->setBackColor(QColor(64, 64, 64));
    splash->setPicture(Artwork::splash(side));

    auto whiteLabel = [this](const QString &text, const QFont &font, const QRect &r) {
        auto *l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(font);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        QPalette lp = l->palette();
        lp.setColor(QPalette::Window, Qt::white);
        lp.setColor(QPalette::WindowText, QColor(0, 85, 164));
        l->setPalette(lp);
        l->setGeometry(r);
        return l;
    };
    QFont titleFont(QStringLiteral("Comic Sans MS"));
    titleFont.setPointSize(36);
    title = whiteLabel(QStringLiteral("LIRABEL"), titleFont, twipsRect(0, 1800, 6495, 975));
    QFont noticeFont(QStringLiteral("Verdana"));
    noticeFont.setPointSizeF(9.75);
    notice =
        whiteLabel(QStringLiteral("Des mots en français pour les petits"), noticeFont, twipsRect(0, 6210, 6495, 300));

    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - QPoint(side / 2, side / 2));
    handOverTimer.setHandler([this] { handOver(); });
}

// Once the splash is on the screen, the main window and the recorder (hidden, so
// the pages know whether to offer it) are loaded behind it: the pupil sees the
// splash without waiting for them.
bool StartForm::event(QEvent *e) {
    if (e->type() == QEvent::Paint && !loadingQueued_) {
        loadingQueued_ = true;
        QTimer::singleShot(0, this, [this] { m.finishLoading(); });
    }
    return QWidget::event(e);
}

void StartForm::handOver() {
    handOverTimer.setEnabled(false);
    m.finishLoading();
    MainForm &f = m.mainForm();
    f.welcomeMusic().setEnabled(true);
    f.show();
    // Placed once shown, when its frame is known.
    f.placeOnScreen();
    if (m.settingsProblem().isEmpty()) {
        f.chooserOpening().setEnabled(true);
    } else {
        // Read before the chooser opens over it.
        m.ShowMessage(m.settingsProblem(), [&f] { f.chooserOpening().setEnabled(true); });
    }
    m.unloadStart();
}

} // namespace lirabel
