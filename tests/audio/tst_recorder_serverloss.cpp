// The voice recorder and the teachers' window while the sound server goes away
// under a recording: killed (a crash) or ended in order (`pulseaudio -k`). The
// recording stops with a message that says so, nothing crashes, and once a server
// is back the next press records again, and the next Play is heard. The test runs
// its own server, with a microphone it speaks into; what is heard is what
// reaches the null sink.

#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/state.h"
#include "platform/pulseaudiodevice.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "privateserver.h"
#include "recorder/voicerecorder.h"
#include "voices/saidlist.h"
#include "voices/voiceswindow.h"

using namespace lirabel;
using pulsetools::acceptMessages;
using pulsetools::PrivateServer;
using pulsetools::SinkListener;
using pulsetools::soundSeconds;
using pulsetools::visibleMessages;
using pulsetools::waitFor;

namespace {

// How the server goes, in turn: crashes and orderly ends.
constexpr int Endings[] = {SIGKILL, SIGTERM, SIGKILL, SIGKILL, SIGTERM};

} // namespace

class TstRecorderServerLoss : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir, app, settings;
    QtClock clock;
    RecordingSoundPlayer sound;
    StdRandom random;

private slots:
    void theRecorderStopsAndRecordsAgain() {
        PrivateServer server(dir.filePath(QStringLiteral("recorder")));
        QVERIFY(server.start());
        SharedState m({clock, sound, random}, app.path(), settings.path());
        VoiceRecorder r(m, std::make_unique<PulseAudioDevice>(), nullptr);
        QVERIFY(m.RecorderAvailable);
        for (const int ending : Endings) {
            r.cmdRecording->click();
            QVERIFY(r.tSound->isOpen() && r.cmdRecording->isChecked());
            QVERIFY(waitFor([&r] { return r.RecordedFrames() >= 44100 * 3 / 10; }, 10000));
            server.stop(ending);
            QVERIFY(waitFor([] { return !visibleMessages().isEmpty(); }, 5000));
            QCOMPARE(visibleMessages(),
                     QStringList{QStringLiteral("The sound server went away. The recording stopped; what was "
                                                "recorded until then is kept.")});
            QVERIFY(!r.tSound->isOpen() && !r.cmdRecording->isChecked() && r.cmdRecording->isEnabled() &&
                    r.cmdPlayback->isEnabled());
            QVERIFY2(r.RecordedFrames() >= 44100 * 3 / 10, qPrintable(QString::number(r.RecordedFrames())));
            acceptMessages();
            QVERIFY(server.start());
        }
        // The last server is up: Record reconnects, Stop keeps a word of a second.
        r.cmdRecording->click();
        QVERIFY(r.tSound->isOpen());
        QVERIFY(server.microphone().speak(1.0));
        r.cmdRecording->click();
        QVERIFY2(r.RecordedFrames() >= 44100 * 9 / 10, qPrintable(QString::number(r.RecordedFrames())));
        QVERIFY(visibleMessages().isEmpty());
    }

    // A recording kept while the server restarts (in order, or after a crash):
    // the first Play after it is heard, all of it.
    void theFirstPlayAfterARestartIsHeard() {
        PrivateServer server(dir.filePath(QStringLiteral("playback")));
        QVERIFY(server.start());
        SharedState m({clock, sound, random}, app.path(), settings.path());
        VoiceRecorder r(m, std::make_unique<PulseAudioDevice>(), nullptr);
        // A teacher says a word for about a second.
        r.cmdRecording->click();
        QVERIFY(r.tSound->isOpen());
        QVERIFY(server.microphone().speak(1.0));
        r.cmdRecording->click();
        QList<qint16> take(r.RecordedFrames() * 2);
        r.RecordedSamples.copyOut(0, reinterpret_cast<char *>(take.data()), r.RecordedFrames());
        const double recorded = soundSeconds(take, 2, 44100, 500);
        QVERIFY2(recorded >= 0.95, qPrintable(QString::number(recorded)));
        // Played once before each restart, and the first time after it.
        const auto playIsHeard = [&](const char *when) {
            SinkListener sink;
            QVERIFY(sink.start());
            r.cmdPlayback->click();
            QVERIFY(r.cmdPlayback->isChecked());
            QVERIFY(waitFor([&r] { return !r.cmdPlayback->isChecked(); }, 10000));
            const double heard = soundSeconds(sink.stop(), 2, 44100, 500);
            QVERIFY2(
                heard >= recorded - 0.1,
                qPrintable(QStringLiteral("%1 s heard of %2 s, %3").arg(heard).arg(recorded).arg(QLatin1String(when))));
            QVERIFY(visibleMessages().isEmpty());
        };
        for (const int ending : {SIGTERM, SIGKILL}) {
            playIsHeard("before the restart");
            if (QTest::currentTestFailed())
                return;
            server.stop(ending);
            QVERIFY(server.start());
            playIsHeard(ending == SIGTERM ? "after an orderly restart" : "after a crash");
            if (QTest::currentTestFailed())
                return;
        }
    }

    void theTeachersWindowStopsAndRecordsAgain() {
        PrivateServer server(dir.filePath(QStringLiteral("voices")));
        QVERIFY(server.start());
        QTemporaryDir voices;
        QDir(app.path()).mkpath(QStringLiteral(".lirabel-content/said"));
        QFile said(app.path() + QStringLiteral("/.lirabel-content/said/topic-Pets.txt"));
        QVERIFY(said.open(QIODevice::WriteOnly));
        said.write("Sounds/Pets/Pets0.wav\tun chat\n");
        said.close();
        SharedState m({clock, sound, random}, app.path(), settings.path());
        m.Voices.setRoot(voices.path());
        VoicesWindow w(m, readVoiceGroups(saidListsFolder(app.path())), std::make_unique<PulseAudioDevice>());
        QCOMPARE(w.inputs->count(), 1);
        for (const int ending : Endings) {
            // The server's own readers: of the sink, and the microphone's.
            const int readers = pulsetools::streams("source-outputs");
            QTest::keyClick(w.itemList, Qt::Key_Space);
            QVERIFY(w.recording());
            // The take's stream is up beside them.
            QVERIFY(waitFor([readers] { return pulsetools::streams("source-outputs") > readers; }, 10000));
            server.stop(ending);
            QVERIFY(waitFor([&w] { return !w.recording(); }, 5000));
            QCOMPARE(w.status->text(),
                     QStringLiteral("The sound server went away. Nothing was saved; press Space to try again."));
            QVERIFY(!QFile::exists(voices.filePath(QStringLiteral("Pets/Pets0.wav"))));
            QVERIFY(server.start());
        }
        QTest::keyClick(w.itemList, Qt::Key_Space);
        QVERIFY(w.recording());
        // A word of a second, and the key pressed right after it.
        QVERIFY(server.microphone().speak(1.0));
        QTest::keyClick(w.itemList, Qt::Key_Space);
        QVERIFY2(w.status->text().startsWith(QLatin1String("Saved")), qPrintable(w.status->text()));
    }
};

int main(int argc, char **argv) {
    QTemporaryDir runtime;
    if (!runtime.isValid())
        return 1;
    if (const int skipped = pulsetools::isolateFromTheDesktop(runtime.path()))
        return skipped;
    QApplication app(argc, argv);
    TstRecorderServerLoss test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recorder_serverloss.moc"
