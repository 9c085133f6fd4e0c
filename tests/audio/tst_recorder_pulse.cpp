// The voice recorder on libpulse against a private PulseAudio server (run by
// with-pulseaudio.sh): a microphone the test speaks into and the null sink the
// speaker, whose monitor parec records. The user's timing: a word of a second,
// then Stop right after it.

#include <QtTest>

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>

#include "core/state.h"
#include "platform/pulseaudiodevice.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "pulsetools.h"
#include "recorder/voicerecorder.h"

using namespace lirabel;

namespace {

using pulsetools::acceptMessages;
using pulsetools::pactl;
using pulsetools::soundSeconds;
using pulsetools::SpeakingMicrophone;
using pulsetools::visibleMessages;
using pulsetools::waitFor;

// Zero crossings of the left channel per second.
double frequency(const QList<qint16> &stereo) {
    int crossings = 0;
    for (qsizetype i = 2; i < stereo.size(); i += 2)
        if ((stereo[i - 2] < 0) != (stereo[i] < 0))
            ++crossings;
    return crossings / 2.0 / (double(stereo.size() / 2) / 44100.0);
}

} // namespace

class TstRecorderPulse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void monitorsAreNoMicrophone();
    void recordsTheSineAndPlaysItBack();
    void theMicrophoneUnpluggedStopsTheRecording();

private:
    QTemporaryDir app, settings;
    QtClock clock;
    RecordingSoundPlayer sound;
    StdRandom random;
};

void TstRecorderPulse::initTestCase() {
    if (qEnvironmentVariableIsEmpty("LIRABEL_PRIVATE_PULSEAUDIO"))
        QSKIP("needs the private server of with-pulseaudio.sh");
}

void TstRecorderPulse::monitorsAreNoMicrophone() {
    // The null sink's monitor is the server's only source.
    QVERIFY(
        pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")}).contains("null.monitor"));
    SharedState m({clock, sound, random}, app.path(), settings.path());
    VoiceRecorder r(m, std::make_unique<PulseAudioDevice>(), nullptr);
    QCOMPARE(r.cboCaptureDevices->count(), 0);
    QVERIFY(!m.RecorderAvailable);
}

void TstRecorderPulse::recordsTheSineAndPlaysItBack() {
    SpeakingMicrophone mic;
    QVERIFY(mic.plugIn());
    auto device = std::make_unique<PulseAudioDevice>();
    PulseAudioDevice *d = device.get();
    QCOMPARE(d->CaptureDevices().size(), 1);

    SharedState m({clock, sound, random}, app.path(), settings.path());
    VoiceRecorder r(m, std::move(device), nullptr);
    QVERIFY(m.RecorderAvailable);

    r.cmdRecording->click();
    QVERIFY(r.tSound->isOpen());
    QElapsedTimer down;
    down.start();
    qInfo("capture fragment granted: %d bytes", d->captureFragmentBytes());
    // A word of a second, and Stop right after it.
    QVERIFY(mic.speak(1.0));
    r.cmdRecording->click();
    const double downSeconds = down.elapsed() / 1000.0;
    QVERIFY(!r.tSound->isOpen());
    const qint64 frames = r.RecordedFrames();
    const double recordedSeconds = double(frames) / 44100;
    // No more than the button was down.
    QVERIFY2(recordedSeconds >= 1.0 && recordedSeconds <= downSeconds + 0.1,
             qPrintable(QStringLiteral("%1 s recorded, Record down %2 s").arg(recordedSeconds).arg(downSeconds)));
    QList<qint16> recorded(frames * 2);
    r.RecordedSamples.copyOut(0, reinterpret_cast<char *>(recorded.data()), frames);
    const auto loudest = *std::max_element(recorded.begin(), recorded.end());
    QVERIFY2(loudest > 3000, qPrintable(QString::number(loudest)));
    qsizetype from = 0, to = recorded.size();
    while (from < to && std::abs(recorded[from]) <= loudest / 2)
        ++from;
    while (to > from && std::abs(recorded[to - 1]) <= loudest / 2)
        --to;
    const QList<qint16> word = recorded.mid(from & ~qsizetype(1), to - (from & ~qsizetype(1)));
    QVERIFY2(std::abs(frequency(word) - 440) < 10, qPrintable(QString::number(frequency(word))));
    // The sine's RMS is the peak over the square root of two: half of it marks a
    // window with sound. The whole word is kept, its end too.
    const double minRms = loudest / std::sqrt(2.0) / 2;
    const double saidSeconds = soundSeconds(recorded, 2, 44100, minRms);
    QVERIFY2(saidSeconds >= 0.95, qPrintable(QString::number(saidSeconds)));

    // What the speaker gets, from a moment before Play.
    pulsetools::SinkListener speaker;
    QVERIFY(speaker.start());
    QVERIFY(speaker.hearing());
    QElapsedTimer playing;
    playing.start();
    r.cmdPlayback->click();
    QVERIFY(r.cmdPlayback->isChecked());
    QVERIFY(waitFor([&r] { return !r.cmdPlayback->isChecked(); }, 15000));
    const double playedFor = playing.elapsed() / 1000.0;
    QVERIFY(speaker.heardTheEndOf(loudest / 2, 0.2, 10000));
    const QList<qint16> heard = speaker.stop();
    QVERIFY(!r.tSound->isOpen() && r.cmdRecording->isEnabled());

    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < heard.size(); ++i)
        if (std::abs(heard[i]) > loudest / 2) {
            if (first < 0)
                first = i;
            last = i;
        }
    QVERIFY2(first >= 0, "the null sink heard nothing");
    const double sineSeconds = soundSeconds(heard, 2, 44100, minRms);
    qInfo("recorded %.3f s; heard %.2f s of sine (10 ms windows) after %.2f s; Play was down %.2f s", recordedSeconds,
          sineSeconds, double(first) / 2 / 44100, playedFor);
    // All of it, the last buffer too, after the silent start.
    QVERIFY2(sineSeconds >= 0.9, qPrintable(QString::number(sineSeconds)));
    QVERIFY(std::abs(double(last - first) / 2 / 44100 - saidSeconds) < 0.1);
    QVERIFY(double(first) / 2 / 44100 > 0.9);
    const QList<qint16> sine = heard.mid(first, last - first);
    QVERIFY2(std::abs(frequency(sine) - 440) < 10, qPrintable(QString::number(frequency(sine))));
}

void TstRecorderPulse::theMicrophoneUnpluggedStopsTheRecording() {
    SpeakingMicrophone mic;
    QVERIFY(mic.plugIn());
    SharedState m({clock, sound, random}, app.path(), settings.path());
    VoiceRecorder r(m, std::make_unique<PulseAudioDevice>(), nullptr);
    QVERIFY(m.RecorderAvailable);
    r.cmdRecording->click();
    QVERIFY(r.tSound->isOpen());
    // Half a word, and the microphone pulled out.
    QVERIFY(mic.speak(0.5));
    mic.unplug();
    // Not carried on from the speakers' monitor: stopped, and said why.
    QVERIFY(waitFor([&r] { return !r.cmdRecording->isChecked(); }, 5000));
    QVERIFY(waitFor([] { return !visibleMessages().isEmpty(); }, 2000));
    QVERIFY2(visibleMessages().first().startsWith(QLatin1String("The microphone went away")),
             qPrintable(visibleMessages().first()));
    QVERIFY(!r.tSound->isOpen() && r.cmdPlayback->isEnabled() && r.cmdRecording->isEnabled());
    // What was heard before stays.
    QVERIFY2(r.RecordedFrames() >= 44100 * 4 / 10, qPrintable(QString::number(r.RecordedFrames())));
    acceptMessages();
}

QTEST_MAIN(TstRecorderPulse)
#include "tst_recorder_pulse.moc"
