// The teachers' window on Qt Multimedia against a private PulseAudio server (run
// by with-pulseaudio.sh): module-sine-source is the microphone. A take of an item
// lands in the voices folder as the program's voices are: 22050 Hz, mono, 16-bit,
// at the voices' loudness.

#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <sndfile.h>

#include "core/state.h"
#include "platform/audiodevice.h"
#include "platform/loudness.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "pulsetools.h"
#include "voices/saidlist.h"
#include "voices/voiceswindow.h"

using namespace lirabel;

namespace {

using pulsetools::loadSineMicrophone;
using pulsetools::pactl;
using pulsetools::waitFor;

} // namespace

class TstVoicesPulse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("LIRABEL_PRIVATE_PULSEAUDIO"))
            QSKIP("needs the private server of with-pulseaudio.sh");
    }

    void aTakeFromTheMicrophoneIsSavedAsTheVoicesAre() {
        const QString module = loadSineMicrophone();
        QVERIFY2(!module.isEmpty(), "module-sine-source did not load");
        auto device = std::make_unique<QtAudioDevice>();
        QtAudioDevice *d = device.get();
        QVERIFY(waitFor([d] { return !d->CaptureDevices().isEmpty(); }, 5000));

        QTemporaryDir app, settings, voices;
        QDir(app.path()).mkpath(QStringLiteral(".lirabel-content/said"));
        QFile said(app.path() + QStringLiteral("/.lirabel-content/said/topic-Pets.txt"));
        QVERIFY(said.open(QIODevice::WriteOnly));
        said.write("Sounds/Pets/Pets0.wav\tun chat\nSounds/Pets/Pets100.wav\tun chat\n");
        said.close();

        QtClock clock;
        RecordingSoundPlayer sound;
        StdRandom random;
        SharedState m({clock, sound, random}, app.path(), settings.path());
        m.Voices.setRoot(voices.path());
        VoicesWindow w(m, readVoiceGroups(saidListsFolder(app.path())), std::move(device));
        QCOMPARE(w.inputs->count(), 1);
        QCOMPARE(w.groups()[0].items.size(), 1);

        QTest::keyClick(w.itemList, Qt::Key_Space);
        QVERIFY(w.recording());
        // The sine source sends its sound in blocks of about two seconds: the take
        // is stopped once a second and a half has come.
        QVERIFY(waitFor([&w] { return w.takeFrames() >= VoicesWindow::SampleRate * 3 / 2; }, 8000));
        QTest::keyClick(w.itemList, Qt::Key_Space);
        QVERIFY(!w.recording());
        QVERIFY2(w.status->text().startsWith(QLatin1String("Saved")), qPrintable(w.status->text()));

        for (const char *name : {"Pets/Pets0.wav", "Pets/Pets100.wav"}) {
            const QString path = voices.path() + QLatin1Char('/') + QLatin1String(name);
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
            // A steady tone is speech from end to end: the whole take is kept.
            QVERIFY2(seconds > 1.4 && seconds < 4.5, qPrintable(QString::number(seconds)));
            QVERIFY2(std::abs(*lufs - VoiceLoudness) < 0.5, qPrintable(QString::number(*lufs)));
            // 440 Hz survives the conversion: zero crossings per second.
            int crossings = 0;
            for (size_t i = 1; i < s.size(); ++i)
                if ((s[i - 1] < 0) != (s[i] < 0))
                    ++crossings;
            QVERIFY2(std::abs(crossings / 2.0 / seconds - 440) < 10,
                     qPrintable(QString::number(crossings / 2.0 / seconds)));
        }
        pactl({QStringLiteral("unload-module"), module});
    }
};

QTEST_MAIN(TstVoicesPulse)
#include "tst_voices_pulse.moc"
