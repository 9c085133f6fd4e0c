// The voice recorder on Qt Multimedia against a private PulseAudio server (run by
// with-pulseaudio.sh): module-sine-source is the microphone and the null sink the
// speaker, whose monitor parec records.

#include <QtTest>

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>

#include "core/state.h"
#include "platform/audiodevice.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "pulsetools.h"
#include "recorder/voicerecorder.h"

using namespace lirabel;

namespace {

using pulsetools::loadSineMicrophone;
using pulsetools::pactl;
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
    VoiceRecorder r(m, std::make_unique<QtAudioDevice>(), nullptr);
    QCOMPARE(r.cboCaptureDevices->count(), 0);
    QVERIFY(!m.RecorderAvailable);
}

void TstRecorderPulse::recordsTheSineAndPlaysItBack() {
    const QString module = loadSineMicrophone();
    QVERIFY2(!module.isEmpty(), "module-sine-source did not load");
    auto device = std::make_unique<QtAudioDevice>();
    QtAudioDevice *d = device.get();
    // The server tells Qt of the new source in its own time.
    QVERIFY(waitFor([d] { return !d->CaptureDevices().isEmpty(); }, 5000));
    QCOMPARE(d->CaptureDevices().size(), 1);

    SharedState m({clock, sound, random}, app.path(), settings.path());
    VoiceRecorder r(m, std::move(device), nullptr);
    QVERIFY(m.RecorderAvailable);

    r.cmdRecording->click();
    QVERIFY(r.tSound->IsUnavailable());
    // The sine source sends about two seconds at a time, so the test waits for
    // them rather than for the clock.
    QVERIFY(waitFor([&r] { return r.RecordedFrames() >= 5 * VoiceRecorder::BufferFrames; }, 8000));
    r.cmdRecording->click();
    // Whole buffers of 0.3 s: the ones that were complete at Stop.
    const qint64 frames = r.RecordedFrames();
    QCOMPARE(frames % VoiceRecorder::BufferFrames, 0);
    QList<qint16> recorded(frames * 2);
    r.RecordedSamples.copyOut(0, reinterpret_cast<char *>(recorded.data()), frames);
    const auto loudest = *std::max_element(recorded.begin(), recorded.end());
    QVERIFY2(loudest > 3000, qPrintable(QString::number(loudest)));
    QVERIFY2(std::abs(frequency(recorded) - 440) < 10, qPrintable(QString::number(frequency(recorded))));

    // What the speaker gets, from a moment before Play.
    QTemporaryDir out;
    const QString heardFile = out.filePath(QStringLiteral("heard.raw"));
    QProcess parec;
    parec.setStandardOutputFile(heardFile);
    parec.start(QStringLiteral("parec"), {QStringLiteral("--device=null.monitor"), QStringLiteral("--format=s16le"),
                                          QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                                          QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
    QVERIFY(parec.waitForStarted());
    QTest::qWait(300);
    QElapsedTimer playing;
    playing.start();
    r.cmdPlayback->click();
    QVERIFY(r.cmdPlayback->isChecked());
    QVERIFY(waitFor([&r] { return !r.cmdPlayback->isChecked(); }, 15000));
    const double playedFor = playing.elapsed() / 1000.0;
    QTest::qWait(300);
    parec.terminate();
    parec.waitForFinished(5000);
    QVERIFY(!r.tSound->IsUnavailable() && r.cmdRecording->isEnabled());

    QFile f(heardFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QList<qint16> heard(bytes.size() / 2);
    std::memcpy(heard.data(), bytes.constData(), size_t(heard.size()) * 2);
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < heard.size(); ++i)
        if (std::abs(heard[i]) > loudest / 2) {
            if (first < 0)
                first = i;
            last = i;
        }
    QVERIFY2(first >= 0, "the null sink heard nothing");
    const double sineSeconds = double(last - first) / 2 / 44100;
    const double recordedSeconds = double(frames) / 44100;
    qInfo("recorded %.2f s; heard %.2f s of sine after %.2f s; Play was down %.2f s", recordedSeconds, sineSeconds,
          double(first) / 2 / 44100, playedFor);
    // All of it, the last buffer too, after the silent start.
    QVERIFY(std::abs(sineSeconds - recordedSeconds) < 0.1);
    QVERIFY(double(first) / 2 / 44100 > 0.9);
    const QList<qint16> sine = heard.mid(first, last - first);
    QVERIFY2(std::abs(frequency(sine) - 440) < 10, qPrintable(QString::number(frequency(sine))));
    pactl({QStringLiteral("unload-module"), module});
}

QTEST_MAIN(TstRecorderPulse)
#include "tst_recorder_pulse.moc"
