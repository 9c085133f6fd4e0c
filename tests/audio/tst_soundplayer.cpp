// The sound player against a real PulseAudio server with a null sink (the test runs
// inside with-pulseaudio.sh). The waits follow real audio, so they are generous and
// nothing here asserts how fast anything happened.

#include "platform/soundplayer.h"
#include "pulsetools.h"
#include "wavfixtures.h"

#include <QTemporaryDir>
#include <QTest>

using lirabel::PcmSoundPlayer;

namespace {

constexpr int kWaitMs = 10000;

qint64 pcmBytes(int rate, int channels, double seconds) {
    return qint64(std::lround(rate * seconds)) * channels * 2;
}

} // namespace

class TestSoundPlayer : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString tone(const char *name, int rate, int channels, double seconds) {
        const QString p = dir.filePath(QString::fromLatin1(name) + ".wav");
        if (!QFile::exists(p) && !wavfixtures::writeTone(p, rate, channels, seconds))
            return {};
        return p;
    }

    // Starts path and waits until the server takes its first samples.
    static bool startsPlaying(PcmSoundPlayer &player, const QString &path) {
        player.play(path);
        return player.isPlaying() && QTest::qWaitFor([&] { return player.bytesDelivered() > 0; }, kWaitMs);
    }

    // Plays path to its end and checks that every sample went to the server. The
    // caller returns when this failed, as QVERIFY only leaves this function.
    static void playsToTheEnd(PcmSoundPlayer &player, const QString &path, qint64 bytes) {
        player.play(path);
        QVERIFY(player.isPlaying());
        QVERIFY(QTest::qWaitFor([&] { return !player.isPlaying(); }, kWaitMs));
        QCOMPARE(player.bytesDelivered(), bytes);
    }

private slots:
    void initTestCase() {
        // Never the desktop's server: the test would be heard, and judge whatever
        // else plays there.
        QVERIFY2(qEnvironmentVariableIsSet("LIRABEL_PRIVATE_PULSEAUDIO"),
                 "run this test through tests/audio/with-pulseaudio.sh");
    }

    void playsWholeSoundThenReleasesSink() {
        // The stream stays open a second after a sound, for the next voice.
        PcmSoundPlayer player(1000);
        const QString second = tone("second", 22050, 1, 1.0);
        QVERIFY(startsPlaying(player, second));
        QCOMPARE(player.sinksCreated(), 1);
        const qint64 early = player.bytesDelivered();
        QVERIFY(early < pcmBytes(22050, 1, 1.0));
        // Samples go out as the sound plays, not all at once.
        QVERIFY(QTest::qWaitFor([&] { return player.bytesDelivered() > early; }, kWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return !player.isPlaying(); }, kWaitMs));
        QCOMPARE(player.bytesDelivered(), pcmBytes(22050, 1, 1.0));

        // A sound soon after plays on the same stream; one after the stream was
        // let go opens a new one.
        playsToTheEnd(player, second, pcmBytes(22050, 1, 1.0));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(player.sinksCreated(), 1);
        // The server's own list: the stream is let go.
        QVERIFY(QTest::qWaitFor([] { return lirabel::pulsetools::streams("sink-inputs") == 0; }, kWaitMs));
        playsToTheEnd(player, second, pcmBytes(22050, 1, 1.0));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(player.sinksCreated(), 2);
    }

    void newestSoundCutsOffThePlayingOne() {
        PcmSoundPlayer player;
        // Far longer than the wait below: if it went on, the player would not fall idle.
        QVERIFY(startsPlaying(player, tone("long", 22050, 1, 30.0)));
        // Until more of it went out than the whole short sound holds, so that a count
        // carried over from it could not pass for the short sound's.
        QVERIFY(QTest::qWaitFor([&] { return player.bytesDelivered() > pcmBytes(22050, 1, 0.3); }, kWaitMs));

        player.play(tone("short", 22050, 1, 0.3));
        // The count is the short sound's as soon as the sound thread has taken it.
        QVERIFY(QTest::qWaitFor([&] { return player.bytesDelivered() > 0; }, kWaitMs));
        QVERIFY(player.bytesDelivered() <= pcmBytes(22050, 1, 0.3));
        QVERIFY(QTest::qWaitFor([&] { return !player.isPlaying(); }, kWaitMs));
        QCOMPARE(player.bytesDelivered(), pcmBytes(22050, 1, 0.3));
        QCOMPARE(player.sinksCreated(), 1);

        // A burst of requests: the last one wins, whatever was still on its way.
        player.play(tone("long", 22050, 1, 30.0));
        player.play(tone("long", 22050, 1, 30.0));
        player.play(tone("short", 22050, 1, 0.3));
        QVERIFY(player.isPlaying());
        QVERIFY(QTest::qWaitFor([&] { return !player.isPlaying(); }, kWaitMs));
        QCOMPARE(player.bytesDelivered(), pcmBytes(22050, 1, 0.3));
    }

    void sinkIsReopenedOnlyWhenTheFormatChanges() {
        PcmSoundPlayer player;
        QVERIFY(startsPlaying(player, tone("mono long", 22050, 1, 30.0)));
        QVERIFY(startsPlaying(player, tone("mono long", 22050, 1, 30.0)));
        QCOMPARE(player.sinksCreated(), 1);
        QVERIFY(startsPlaying(player, tone("stereo long", 44100, 2, 30.0)));
        QCOMPARE(player.sinksCreated(), 2);
        QVERIFY(startsPlaying(player, tone("stereo 16k", 16000, 2, 30.0)));
        QCOMPARE(player.sinksCreated(), 3);
        // The new format really is the one playing: its samples arrive in full.
        playsToTheEnd(player, tone("stereo short", 44100, 2, 0.4), pcmBytes(44100, 2, 0.4));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(player.sinksCreated(), 4);
    }

    void stopSilencesAtOnce() {
        PcmSoundPlayer player;
        QVERIFY(startsPlaying(player, tone("long", 22050, 1, 30.0)));
        player.stop();
        QVERIFY(!player.isPlaying());
        const qint64 atStop = player.bytesDelivered();
        // Until the server has taken 0.3 s of samples from a stream beside it: had
        // the stopped one gone on, it would have been asked for more by then.
        PcmSoundPlayer beside;
        QVERIFY(startsPlaying(beside, tone("long", 22050, 1, 30.0)));
        const qint64 besideFirst = beside.bytesDelivered();
        QVERIFY(
            QTest::qWaitFor([&] { return beside.bytesDelivered() > besideFirst + pcmBytes(22050, 1, 0.3); }, kWaitMs));
        QCOMPARE(player.bytesDelivered(), atStop);
        player.stop();
        QVERIFY(!player.isPlaying());
    }

    void undecodableFileLeavesThePlayingSoundAlone() {
        PcmSoundPlayer player;
        QVERIFY(startsPlaying(player, tone("long", 22050, 1, 30.0)));
        const QString text = dir.filePath("text.wav");
        QVERIFY(wavfixtures::writeBytes(text, "not a sound"));
        player.play(text);
        player.play(dir.filePath("missing.wav"));
        QVERIFY(player.isPlaying());
        const qint64 before = player.bytesDelivered();
        QVERIFY(QTest::qWaitFor([&] { return player.bytesDelivered() > before; }, kWaitMs));
    }

    void badInputLeavesThePlayerUsable_data() {
        QTest::addColumn<int>("index");
        const auto all = wavfixtures::cases();
        for (int i = 0; i < int(all.size()); ++i)
            QTest::newRow(all[size_t(i)].name) << i;
    }

    void badInputLeavesThePlayerUsable() {
        QFETCH(int, index);
        const wavfixtures::Case c = wavfixtures::cases()[size_t(index)];
        const QString file = dir.filePath(QStringLiteral("case %1.wav").arg(index));
        if (c.make)
            QVERIFY(c.make(file));

        PcmSoundPlayer player;
        if (c.frames > 0) {
            playsToTheEnd(player, file, c.frames * c.channels * 2);
            if (QTest::currentTestFailed())
                return;
        } else {
            player.play(file);
            QVERIFY(!player.isPlaying());
        }
        playsToTheEnd(player, tone("after", 22050, 1, 0.3), pcmBytes(22050, 1, 0.3));
    }
};

QTEST_GUILESS_MAIN(TestSoundPlayer)
#include "tst_soundplayer.moc"
