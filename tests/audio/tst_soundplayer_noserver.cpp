// The sound player where no sound server can be reached, and its decoder, which
// needs none. The program must go on in silence on such a machine.

#include "platform/soundplayer.h"
#include "wavfixtures.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using lirabel::PcmSoundPlayer;

class TestSoundPlayerNoServer : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name) + ".wav"); }

private slots:
    void decodes_data() {
        QTest::addColumn<int>("index");
        const auto all = wavfixtures::cases();
        for (int i = 0; i < int(all.size()); ++i)
            QTest::newRow(all[size_t(i)].name) << i;
    }

    void decodes() {
        QFETCH(int, index);
        const wavfixtures::Case c = wavfixtures::cases()[size_t(index)];
        const QString file = path(c.name);
        if (c.make)
            QVERIFY(c.make(file));

        int rate = -1;
        int channels = -1;
        const QByteArray pcm = PcmSoundPlayer::decodeForTest(file, &rate, &channels);

        QCOMPARE(qint64(pcm.size()), c.frames * c.channels * 2);
        QCOMPARE(rate, c.rate);
        QCOMPARE(channels, c.channels);
        if (c.peak >= 0) {
            const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
            int peak = 0;
            for (qsizetype i = 0; i < pcm.size() / 2; ++i)
                peak = std::max(peak, std::abs(int(s[i])));
            QVERIFY2(std::abs(peak - c.peak) <= c.peakSlack,
                     qPrintable(QStringLiteral("peak %1, expected %2").arg(peak).arg(c.peak)));
        }
    }

    // Construct, play and destroy with no server: all of it returns (the test's
    // timeout is the check for a hang) and nothing is played.
    void silentWithoutServer() {
        const QString tone = path("tone");
        QVERIFY(wavfixtures::writeTone(tone, 22050, 1, 1.0));
        const auto fallsSilent = [](const PcmSoundPlayer &p) {
            return QTest::qWaitFor([&] { return !p.isPlaying(); }, 10000);
        };
        {
            PcmSoundPlayer player;
            player.play(tone);
            QVERIFY(fallsSilent(player));
            QCOMPARE(player.bytesDelivered(), 0);
            player.play(path("missing"));
            player.stop();
            player.play(tone);
            QVERIFY(fallsSilent(player));
            QCOMPARE(player.sinksCreated(), 0);
        }
        PcmSoundPlayer another;
        another.play(tone); // destroyed while its request may still be queued
    }
};

int main(int argc, char **argv) {
    // Whatever server the machine has, this test must not reach it: the address
    // names a socket that does not exist, and the runtime folder is empty.
    QTemporaryDir runtime;
    if (!runtime.isValid())
        return 1;
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(runtime.filePath("no-server")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qunsetenv("PULSE_RUNTIME_PATH");
    // A client without a cookie makes one in the home folder; this one makes it here.
    qputenv("PULSE_COOKIE", QFile::encodeName(runtime.filePath("cookie")));
    QCoreApplication app(argc, argv);
    TestSoundPlayerNoServer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundplayer_noserver.moc"
