#include <QApplication>
#include <QFont>

#include "app/mainform.h"
#include "app/module1.h"
#include "platform/audiodevice.h"
#include "platform/desktop.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"
#include "voices/voiceswindow.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("lirabel"));
    lirabel::installFontSubstitutes();
    if (QCoreApplication::arguments().contains(QStringLiteral("--voices")))
        return lirabel::runVoicesWindow(app);

    lirabel::QtClock clock;
    lirabel::PcmSoundPlayer sound;
    lirabel::StdRandom random;
    lirabel::Module1 m({clock, sound, random}, QCoreApplication::applicationDirPath(), lirabel::settingsFolder());
    m.audioDevices = [] { return std::make_unique<lirabel::QtAudioDevice>(); };
    m.Voices.setRoot(lirabel::voicesFolder());
    m.Main();
    QObject::connect(&m.mainForm(), &lirabel::MainForm::ended, &app, &QApplication::quit);
    return app.exec();
}
