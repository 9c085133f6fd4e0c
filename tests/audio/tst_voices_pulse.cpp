// The teachers' window on libpulse against a private PulseAudio server (run by
// with-pulseaudio.sh): a microphone the test speaks into, or module-sine-source's
// steady tone where the microphone is left running. A
// take of an item lands in the voices folder as the program's voices are: 22050
// Hz, mono, 16-bit, at the voices' loudness, with all that was said up to the
// key press.

#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <sndfile.h>

#include "core/state.h"
#include "platform/loudness.h"
#include "platform/pulseaudiodevice.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "pulsetools.h"
#include "voices/saidlist.h"
#include "voices/voiceswindow.h"

using namespace lirabel;

namespace {

using pulsetools::loadSineMicrophone;
using pulsetools::pactl;
using pulsetools::soundSeconds;
using pulsetools::waitFor;

// The window on one item, "un chat", said by two files, with the sine microphone.
struct Teacher {
    QTemporaryDir app, settings, voices;
    QtClock clock;
    RecordingSoundPlayer sound;
    StdRandom random;
    std::unique_ptr<SharedState> m;
    std::unique_ptr<VoicesWindow> w;

    Teacher() {
        QDir(app.path()).mkpath(QStringLiteral(".lirabel-content/said"));
        QFile said(app.path() + QStringLiteral("/.lirabel-content/said/topic-Pets.txt"));
        if (said.open(QIODevice::WriteOnly))
            said.write("Sounds/Pets/Pets0.wav\tun chat\nSounds/Pets/Pets100.wav\tun chat\n");
        said.close();
        m = std::make_unique<SharedState>(Services{clock, sound, random}, app.path(), settings.path());
        m->Voices.setRoot(voices.path());
        w = std::make_unique<VoicesWindow>(*m, readVoiceGroups(saidListsFolder(app.path())),
                                           std::make_unique<PulseAudioDevice>());
    }
    QString voice(const char *name) const { return voices.path() + QLatin1Char('/') + QLatin1String(name); }
};

} // namespace

class TstVoicesPulse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("LIRABEL_PRIVATE_PULSEAUDIO"))
            QSKIP("needs the private server of with-pulseaudio.sh");
    }

    void aTakeFromTheMicrophoneIsSavedAsTheVoicesAre() {
        pulsetools::SpeakingMicrophone mic;
        QVERIFY(mic.plugIn());
        Teacher t;
        VoicesWindow &w = *t.w;
        QCOMPARE(w.inputs->count(), 1);
        QCOMPARE(w.groups()[0].items.size(), 1);

        // A word of a second, and the key pressed right after it.
        QTest::keyClick(w.itemList, Qt::Key_Space);
        QVERIFY(w.recording());
        QElapsedTimer down;
        down.start();
        QVERIFY(mic.speak(1.0));
        QTest::keyClick(w.itemList, Qt::Key_Space);
        const double downSeconds = down.elapsed() / 1000.0;
        QVERIFY(!w.recording());
        QVERIFY2(w.status->text().startsWith(QLatin1String("Saved")), qPrintable(w.status->text()));

        for (const char *name : {"Pets/Pets0.wav", "Pets/Pets100.wav"}) {
            const QString path = t.voice(name);
            SF_INFO info{};
            SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
            QVERIFY2(f, name);
            std::vector<qint16> s(size_t(info.frames));
            sf_readf_short(f, s.data(), info.frames);
            sf_close(f);
            QCOMPARE(info.samplerate, 22050);
            QCOMPARE(info.channels, 1);
            QCOMPARE(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
            const double seconds = double(info.frames) / 22050;
            const auto lufs = integratedLoudness(s, 22050);
            QVERIFY(lufs);
            qInfo("%s: %.2f s at %.2f LUFS", name, seconds, *lufs);
            // The whole word is kept, its end too, and no more than the key was down.
            const QList<qint16> samples(s.begin(), s.end());
            const auto peak = *std::max_element(samples.begin(), samples.end());
            const double sine = soundSeconds(samples, 1, 22050, peak / std::sqrt(2.0) / 2);
            qInfo("%s: %.2f s of sine; the key was down %.2f s", name, sine, downSeconds);
            QVERIFY2(sine >= 0.95 && seconds <= downSeconds + 0.1, qPrintable(QString::number(sine)));
            QVERIFY2(std::abs(*lufs - VoiceLoudness) < 0.5, qPrintable(QString::number(*lufs)));
            // 440 Hz survives the conversion: zero crossings per second of the word.
            size_t from = 0, to = s.size();
            while (from < to && std::abs(s[from]) <= peak / 2)
                ++from;
            while (to > from && std::abs(s[to - 1]) <= peak / 2)
                --to;
            int crossings = 0;
            for (size_t i = from + 1; i < to; ++i)
                if ((s[i - 1] < 0) != (s[i] < 0))
                    ++crossings;
            const double wordSeconds = double(to - from) / 22050;
            QVERIFY2(std::abs(crossings / 2.0 / wordSeconds - 440) < 10,
                     qPrintable(QString::number(crossings / 2.0 / wordSeconds)));
        }
    }

    // A teacher's take copied by an administrator into a school's voices folder is
    // heard on another account that has no take of its own, and no bundled sound
    // either: the 440 Hz of the microphone on the null sink's monitor.
    void aSchoolsTakeIsHeardOnAnotherAccount() {
        pulsetools::SpeakingMicrophone mic;
        QVERIFY(mic.plugIn());
        Teacher t;
        QTest::keyClick(t.w->itemList, Qt::Key_Space);
        QVERIFY(mic.speak(1.0));
        QTest::keyClick(t.w->itemList, Qt::Key_Space);
        QVERIFY2(t.w->status->text().startsWith(QLatin1String("Saved")), qPrintable(t.w->status->text()));
        mic.unplug();

        QTemporaryDir school, pupilsApp, pupilsSettings, pupilsVoices;
        QCOMPARE(QProcess::execute(QStringLiteral("cp"),
                                   {QStringLiteral("-r"), t.voices.path() + QStringLiteral("/Pets"), school.path()}),
                 0);
        QtClock clock;
        PcmSoundPlayer player;
        StdRandom random;
        SharedState pupil({clock, player, random}, pupilsApp.path(), pupilsSettings.path());
        pupil.Voices.setRoot(pupilsVoices.path(), {school.path()});
        pulsetools::SinkListener sink;
        QVERIFY(sink.start());
        QVERIFY(sink.hearing());
        pupil.PlaySoundFile(QStringLiteral("Pets/Pets0.wav"));
        QVERIFY(waitFor([&player] { return player.isPlaying(); }, 2000));
        QVERIFY(waitFor([&player] { return !player.isPlaying(); }, 5000));
        const QList<qint16> heard = sink.stop();
        QList<qint16> left;
        for (qsizetype i = 0; i < heard.size(); i += 2)
            left.append(heard[i]);
        const double seconds = soundSeconds(left, 1, 44100, 1000);
        // Its pitch: zero crossings between the first and the last loud sample.
        int crossings = 0, first = -1, last = -1;
        for (qsizetype i = 1; i < left.size(); ++i)
            if (std::abs(left[i]) > 1000) {
                last = int(i);
                if (first < 0)
                    first = int(i);
            }
        for (qsizetype i = std::max(first, 1); i <= last; ++i)
            if ((left[i - 1] < 0) != (left[i] < 0))
                ++crossings;
        const double hz = last > first ? crossings / 2.0 / (double(last - first) / 44100) : 0;
        qInfo("heard the school's take on another account: %.2f s at %.0f Hz", seconds, hz);
        QVERIFY2(seconds >= 0.9, qPrintable(QString::number(seconds)));
        QVERIFY2(std::abs(hz - 440) < 15, qPrintable(QString::number(hz)));
    }

    void aTakeLeftRunningStopsAtItsLimit() {
        const QString module = loadSineMicrophone();
        QVERIFY2(!module.isEmpty(), "module-sine-source did not load");
        Teacher t;
        QTest::keyClick(t.w->itemList, Qt::Key_Space);
        QVERIFY(t.w->recording());
        QVERIFY(waitFor([&t] { return !t.w->recording(); }, 25000));
        qInfo("%s", qPrintable(t.w->status->text()));
        // Twenty seconds of a steady tone: a take like any other.
        QVERIFY2(t.w->status->text().startsWith(QLatin1String("Saved")), qPrintable(t.w->status->text()));
        QVERIFY(QFile::exists(t.voice("Pets/Pets0.wav")));
        // The next take opens the microphone again.
        QTest::keyClick(t.w->itemList, Qt::Key_Space);
        QVERIFY(t.w->recording());
        QVERIFY(waitFor([&t] { return t.w->takeFrames() > 0; }, 2000));
        QTest::keyClick(t.w->itemList, Qt::Key_Space);
        pactl({QStringLiteral("unload-module"), module});
    }

    void theMicrophoneUnpluggedStopsTheTake() {
        const QString module = loadSineMicrophone();
        QVERIFY2(!module.isEmpty(), "module-sine-source did not load");
        Teacher t;
        QTest::keyClick(t.w->itemList, Qt::Key_Space);
        QVERIFY(t.w->recording());
        // The take's stream is up beside with-pulseaudio.sh's reader of the sink.
        QVERIFY(waitFor([] { return pulsetools::streams("source-outputs") >= 2; }, 10000));
        pactl({QStringLiteral("unload-module"), module});
        QVERIFY(waitFor([&t] { return !t.w->recording(); }, 5000));
        QVERIFY2(t.w->status->text().startsWith(QLatin1String("The microphone went away")),
                 qPrintable(t.w->status->text()));
        QVERIFY(!QFile::exists(t.voice("Pets/Pets0.wav")));
    }
};

QTEST_MAIN(TstVoicesPulse)
#include "tst_voices_pulse.moc"
