// The sound player while the sound server comes and goes: the program starts on a
// machine whose server is not up yet, and the server restarts during the session
// (a desktop does this when a headset is plugged in). Whatever is asked for after
// the server is back must be heard. The test runs its own PulseAudio server with a
// null sink and listens to that sink's monitor, so "heard" means samples really
// reached the sink.

#include "platform/soundplayer.h"
#include "wavfixtures.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

using lirabel::PcmSoundPlayer;

namespace {

constexpr int kWaitMs = 10000;
// The tone is written at half of full scale; the sink's silence is exact zeros.
constexpr int kHeardPeak = 8000;

// A private PulseAudio server on a fixed socket, started and stopped at will, and
// a recorder on its null sink that keeps the loudest sample it has heard.
class PrivateServer {
public:
    explicit PrivateServer(const QString &folder) : folder_(folder) {}
    ~PrivateServer() { stop(SIGTERM); }

    QString socket() const { return folder_ + "/runtime/native"; }

    bool start() {
        QDir().mkpath(folder_ + "/runtime/pulse");
        QDir().mkpath(folder_ + "/home");
        QFile::setPermissions(folder_ + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", folder_ + "/home");
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.start("pulseaudio",
                      {"-n", "--daemonize=no", "--system=false", "--use-pid-file=false", "--exit-idle-time=-1",
                       "--disallow-exit", "--log-target=stderr", "--log-level=error",
                       "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket(),
                       "--load=module-null-sink sink_name=null", "--load=module-always-sink"});
        if (!server_.waitForStarted(5000))
            return false;
        bool ready = false;
        for (int i = 0; i < 100 && !ready; ++i) {
            if (server_.state() != QProcess::Running)
                return false;
            QProcess info;
            info.start("pactl", {"info"});
            ready = info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0;
            if (!ready)
                QTest::qWait(100);
        }
        if (!ready)
            return false;
        // Also what keeps the null sink ticking like a sound card: left alone it
        // renders in 2-second blocks.
        peak_ = 0;
        QObject::connect(&monitor_, &QProcess::readyReadStandardOutput, [this] { listen(); });
        monitor_.start("parec", {"--device=null.monitor", "--format=s16le", "--channels=1", "--rate=22050",
                                 "--latency-msec=20", "--raw"});
        return monitor_.waitForStarted(5000);
    }

    // SIGKILL is a crash; SIGTERM an orderly restart, which closes the clients first.
    void stop(int signal) {
        for (QProcess *p : {&monitor_, &server_}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            ::kill(pid_t(p->processId()), signal);
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(5000);
        }
        QObject::disconnect(&monitor_, nullptr, nullptr, nullptr);
    }

    // Clears what was heard; the next peak is from sound played after this.
    void forget() {
        listen();
        peak_ = 0;
    }
    bool hears(int atLeast) {
        return QTest::qWaitFor(
            [&] {
                listen();
                return peak_ >= atLeast;
            },
            kWaitMs);
    }

private:
    void listen() {
        pending_ += monitor_.readAllStandardOutput();
        const qsizetype whole = pending_.size() - pending_.size() % 2;
        const auto *s = reinterpret_cast<const qint16 *>(pending_.constData());
        for (qsizetype i = 0; i < whole / 2; ++i)
            peak_ = std::max(peak_, std::abs(int(s[i])));
        pending_.remove(0, whole);
    }

    QString folder_;
    QProcess server_;
    QProcess monitor_;
    QByteArray pending_;
    int peak_ = 0;
};

} // namespace

class TestSoundServerRestart : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString tone(const char *name, double seconds) {
        const QString p = dir.filePath(QString::fromLatin1(name) + ".wav");
        if (!QFile::exists(p) && !wavfixtures::writeTone(p, 22050, 1, seconds))
            return {};
        return p;
    }

    // Asked for while the server is away: nothing is heard, nothing is delivered, and
    // the player falls idle instead of waiting for the server.
    static void staysSilent(PcmSoundPlayer &player, const QString &path) {
        player.play(path);
        QVERIFY(QTest::qWaitFor([&] { return !player.isPlaying(); }, kWaitMs));
        QCOMPARE(player.bytesDelivered(), 0);
    }

    // Asked for while the server is up: the sink receives it, all of it.
    static void isHeard(PcmSoundPlayer &player, PrivateServer &server, const QString &path, qint64 bytes) {
        server.forget();
        player.play(path);
        QVERIFY(server.hears(kHeardPeak));
        QVERIFY(QTest::qWaitFor([&] { return !player.isPlaying(); }, kWaitMs));
        QCOMPARE(player.bytesDelivered(), bytes);
    }

private slots:
    void soundComesBackWithTheServer() {
        PrivateServer server(dir.filePath("server"));
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(server.socket()));
        const QString shortTone = tone("short", 0.3);
        const qint64 shortBytes = 22050 * 2 * 3 / 10;

        PcmSoundPlayer player;
        staysSilent(player, shortTone);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(server.start());
        isHeard(player, server, shortTone, shortBytes);
        if (QTest::currentTestFailed())
            return;

        // An orderly restart while nothing plays.
        server.stop(SIGTERM);
        QVERIFY(server.start());
        isHeard(player, server, shortTone, shortBytes);
        if (QTest::currentTestFailed())
            return;

        // A crash in the middle of a sound: the sound ends there, and while the
        // server is away every sound is silent.
        player.play(tone("long", 30.0));
        QVERIFY(QTest::qWaitFor([&] { return player.bytesDelivered() > 0; }, kWaitMs));
        server.stop(SIGKILL);
        QVERIFY(QTest::qWaitFor([&] { return !player.isPlaying(); }, kWaitMs));
        staysSilent(player, shortTone);
        if (QTest::currentTestFailed())
            return;

        QVERIFY(server.start());
        isHeard(player, server, shortTone, shortBytes);
        if (QTest::currentTestFailed())
            return;
        // And the player goes on: a second sound on the same connection.
        isHeard(player, server, shortTone, shortBytes);
    }
};

int main(int argc, char **argv) {
    // Skipped (status 77, as with-pulseaudio.sh) where no PulseAudio server can be
    // started, unless CI requires one.
    for (const char *tool : {"pulseaudio", "pactl", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::fprintf(stderr, "%s is needed (scripts/install-deps --test); skipped\n", tool);
            return qgetenv("LIRABEL_REQUIRE_PULSEAUDIO") == "1" ? 1 : 77;
        }
    }
    // Never the desktop's server: every address the client may try is in here.
    QTemporaryDir runtime;
    if (!runtime.isValid())
        return 1;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qunsetenv("PULSE_RUNTIME_PATH");
    qputenv("PULSE_COOKIE", QFile::encodeName(runtime.filePath("cookie")));
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(runtime.filePath("no-server")));
    QCoreApplication app(argc, argv);
    TestSoundServerRestart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soundserver_restart.moc"
