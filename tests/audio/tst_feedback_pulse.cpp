// A Quiz series of Pets on the real program, with its real sound player and clock,
// against a private PulseAudio server whose null sink is left as it idles: no
// low-latency reader keeps it ticking, only a recorder at its default latency on
// the monitor, as a teacher records what the program says. A sink that idles (or
// a device that wakes up) starts a new voice late; the program must still let
// every praise and every corrected word be heard whole before the next voice. A
// child clicks as soon as the pictures take clicks again, three times on a wrong
// picture first.

#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>

#include "activities/questioncycle.h"
#include "activities/quiz.h"
#include "activities/words.h"
#include "app/mainform.h"
#include "app/program.h"
#include "core/widgets.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"
#include "privateserver.h"
#include "pulsetools.h"
#include "topics/topicchooser.h"

using namespace lirabel;
using Steady = std::chrono::steady_clock;

namespace {

using pulsetools::pactl;
using pulsetools::soundSeconds;
using pulsetools::waitFor;

// The windows louder than this (about -40 dBFS) count as voice, in the files and in
// what the sink played alike.
constexpr double kVoiceRms = 300;
constexpr int kRate = 44100, kChannels = 2;

// The program's own player; the order of the requests is noted beside it.
class NotedPlayer final : public SoundPlayer {
public:
    void play(const QString &path) override {
        played.append({Steady::now(), path});
        real.play(path);
    }
    void stop() override { real.stop(); }
    bool isPlaying() const override { return real.isPlaying(); }
    PcmSoundPlayer real;
    QList<std::pair<Steady::time_point, QString>> played;
};

// What the null sink plays, each sample placed in time: the recorder hands its
// bytes on in blocks as they are captured, so the earliest "arrival time minus the
// length of all that came so far" is when the first sample was captured. It asks
// for no latency: the server picks its own, as for a teacher's recorder.
class TimedRecorder {
public:
    bool start() {
        QObject::connect(&parec_, &QProcess::readyReadStandardOutput, [this] { take(); });
        parec_.start(QStringLiteral("parec"),
                     {QStringLiteral("--device=null.monitor"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"), QStringLiteral("--raw")});
        return parec_.waitForStarted();
    }
    void stop() {
        parec_.terminate();
        parec_.waitForFinished(5000);
        take();
    }
    // Channel 0 of what was played between the two moments.
    QList<qint16> between(Steady::time_point from, Steady::time_point to) const {
        const auto index = [this](Steady::time_point t) {
            const double s = std::chrono::duration<double>(t - firstSample_).count();
            return std::clamp<qsizetype>(qsizetype(s * kRate), 0, bytes_.size() / (2 * kChannels));
        };
        QList<qint16> out;
        const auto *samples = reinterpret_cast<const qint16 *>(bytes_.constData());
        for (qsizetype i = index(from); i < index(to); ++i)
            out.append(samples[i * kChannels]);
        return out;
    }

    // Whether what arrived reaches the moment t.
    bool covers(Steady::time_point t) const {
        return dated_ && firstSample_ + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(
                                            double(bytes_.size()) / (2 * kChannels * kRate))) >=
                             t;
    }

private:
    void take() {
        bytes_ += parec_.readAllStandardOutput();
        const auto length = std::chrono::duration_cast<Steady::duration>(
            std::chrono::duration<double>(double(bytes_.size()) / (2 * kChannels * kRate)));
        const Steady::time_point first = Steady::now() - length;
        if (bytes_.isEmpty())
            return;
        if (!dated_ || first < firstSample_)
            firstSample_ = first;
        dated_ = true;
    }

    QByteArray bytes_;
    Steady::time_point firstSample_{};
    bool dated_ = false;
    // Last, so that it is gone before what its signal writes to.
    QProcess parec_;
};

double fileVoiceSeconds(const QString &path) {
    int rate = 0, channels = 0;
    const QByteArray pcm = PcmSoundPlayer::decodeForTest(path, &rate, &channels);
    QList<qint16> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.constData(), size_t(samples.size()) * 2);
    return soundSeconds(samples, channels, rate, kVoiceRms);
}

// A praise (gen101 to gen109) or the word a wrong click is met with (Pets100 on).
bool isPraise(const QString &name) {
    static const QRegularExpression praise(QStringLiteral("^gen10[1-9]\\.wav$"));
    return praise.match(name).hasMatch();
}
bool isWrongWord(const QString &name) {
    static const QRegularExpression word(QStringLiteral("^Pets1[0-9][0-9]\\.wav$"));
    return word.match(name).hasMatch();
}

} // namespace

class TstFeedbackPulse : public QObject {
    Q_OBJECT

private slots:
    void everyFeedbackIsHeardWhole();
};

void TstFeedbackPulse::everyFeedbackIsHeardWhole() {
    const QString pack = qEnvironmentVariable("LIRABEL_PACK_DIR");
    if (pack.isEmpty() || !QFileInfo::exists(pack + QStringLiteral("/Sounds/Pets/Pets0.wav")))
        QSKIP("LIRABEL_PACK_DIR names no generated pack");
    QTemporaryDir folder, settings;
    pulsetools::PrivateServer server(folder.path());
    QVERIFY2(server.startIdle(), "the private PulseAudio server did not start");
    QtClock clock;
    NotedPlayer sound;
    StdRandom random;
    Program m({clock, sound, random}, pack, settings.path());
    m.Main();
    QVERIFY(waitFor([&m] { return m.topicChooser().isVisible(); }, 15000));
    m.topicChooser().FileTitle_Click(0);
    m.topicChooser().FileTitle_DblClick(0);
    QCOMPARE(m.TopicCode, QStringLiteral("Pets"));
    MainForm &f = m.mainForm();
    QVERIFY(waitFor([&m] { return m.InputReady; }, 15000));
    QVERIFY(waitFor([&sound] { return !sound.isPlaying(); }, 15000));

    TimedRecorder recorder;
    QVERIFY(recorder.start());
    // Its stream is open on the monitor before anything plays.
    QVERIFY(waitFor([] { return pulsetools::streams("source-outputs") > 0; }, 5000));
    const qsizetype firstRequest = sound.played.size();
    f.quiz().start();
    QuestionCycle &cycle = f.cycle();
    // One picture clicked as soon as the page takes clicks, the asked one, but
    // for the first three questions, which get a wrong click first.
    for (int question = 0; question < m.WordCount; ++question) {
        for (const bool wrong : {true, false}) {
            if (wrong && question >= 3)
                continue;
            QVERIFY2(waitFor([&m] { return m.InputReady; }, 15000), "the pictures never took a click again");
            QCOMPARE(cycle.CurrentQuestion, question);
            const int asked = cycle.askedItem();
            QTest::mouseClick(f.words().pictureBoxes[wrong ? (asked + 1) % m.WordCount : asked], Qt::LeftButton);
            QVERIFY(!m.InputReady);
        }
    }
    // The closing sound, heard out, and all that was played until then received
    // (the recorder, at the server's own latency, gets it in large blocks).
    QVERIFY(waitFor(
        [&sound] {
            return !sound.played.isEmpty() && sound.played.last().second.endsWith(QLatin1String("gen110.wav"));
        },
        10000));
    QVERIFY(waitFor([&sound] { return !sound.isPlaying(); }, 5000));
    const Steady::time_point end = Steady::now();
    QVERIFY(waitFor([&] { return recorder.covers(end); }, 5000));
    recorder.stop();

    int feedbacks = 0, wrongWords = 0;
    QStringList cut;
    for (qsizetype i = firstRequest; i < sound.played.size(); ++i) {
        const auto &[at, path] = sound.played[i];
        const QString name = path.section(QLatin1Char('/'), -1);
        if (!isPraise(name) && !isWrongWord(name))
            continue;
        ++feedbacks;
        wrongWords += isWrongWord(name);
        // What is heard of it from the moment it is asked for to the moment the
        // next voice is, and the 30 ms a new request takes to silence it.
        const bool last = i + 1 == sound.played.size();
        const Steady::time_point next = last ? end : sound.played[i + 1].first + std::chrono::milliseconds(30);
        const double heard = soundSeconds(recorder.between(at, next), 1, kRate, kVoiceRms);
        const double whole = fileVoiceSeconds(path);
        const QString line =
            QStringLiteral("%1 (then %2): heard %3 s of %4 s")
                .arg(name, last ? QStringLiteral("nothing") : sound.played[i + 1].second.section('/', -1))
                .arg(heard, 0, 'f', 2)
                .arg(whole, 0, 'f', 2);
        qInfo().noquote() << line;
        if (heard < 0.9 * whole)
            cut << line;
    }
    QCOMPARE(wrongWords, 3);
    QCOMPARE(feedbacks, 3 + m.WordCount - 1);
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut off: ") + cut.join(QStringLiteral("; "))));
}

int main(int argc, char **argv) {
    QTemporaryDir runtime;
    if (!runtime.isValid())
        return 1;
    if (const int skipped = pulsetools::isolateFromTheDesktop(runtime.path()))
        return skipped;
    QApplication app(argc, argv);
    TstFeedbackPulse test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_feedback_pulse.moc"
