// What `lirabel --voices` starts the teachers' window with: the content, the
// settings and voices folders of the account, the sound server's player and
// microphone.

#include "voices/voiceswindow.h"

#include <QApplication>

#include "core/state.h"
#include "platform/desktop.h"
#include "platform/pulseaudiodevice.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"

namespace lirabel {

int runVoicesWindow(QApplication &app, const QString &contentFolder) {
    QtClock clock;
    PcmSoundPlayer sound;
    StdRandom random;
    SharedState m({clock, sound, random},
                  contentFolder.isEmpty() ? QCoreApplication::applicationDirPath() : contentFolder, settingsFolder());
    m.Voices.setRoot(voicesFolder(), schoolVoicesFolders());
    QStringList refused;
    VoicesWindow w(
        m, withOwnTopics(readVoiceGroups(saidListsFolder(m.AppPath), &refused), mytopics::listAllTopics(), &refused),
        std::make_unique<PulseAudioDevice>());
    w.reportRefused(refused);
    w.show();
    return app.exec();
}

} // namespace lirabel
