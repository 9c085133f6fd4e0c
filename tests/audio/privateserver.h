#pragma once
// A private PulseAudio server on a fixed socket that a test starts, kills and
// starts again, with a null sink and a microphone the test speaks into. The
// process's PULSE_SERVER points at it, so the program and pactl find it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <cstdio>

#include "pulsetools.h"

namespace lirabel::pulsetools {

class PrivateServer {
public:
    explicit PrivateServer(const QString &folder) : folder_(folder) {
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(folder_ + "/runtime/native"));
    }
    ~PrivateServer() { stop(SIGTERM); }

    // Up, with the microphone plugged in and the null sink kept ticking like a
    // sound card (see with-pulseaudio.sh).
    bool start() {
        if (!startIdle())
            return false;
        monitor_.setStandardOutputFile(QProcess::nullDevice());
        monitor_.start("parec", {"--device=null.monitor", "--latency-msec=20", "--raw"});
        return monitor_.waitForStarted(5000) && mic_.plugIn();
    }

    SpeakingMicrophone &microphone() { return mic_; }

    // Up with nothing reading the null sink, which idles as an unused card does.
    bool startIdle() {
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
                       "--load=module-native-protocol-unix auth-anonymous=1 socket=" + folder_ + "/runtime/native",
                       "--load=module-null-sink sink_name=null", "--load=module-always-sink"});
        if (!server_.waitForStarted(5000))
            return false;
        const bool ready = waitFor(
            [this] {
                QProcess info;
                info.start("pactl", {"info"});
                return server_.state() != QProcess::Running ||
                       (info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit &&
                        info.exitCode() == 0);
            },
            10000);
        return ready && server_.state() == QProcess::Running;
    }

    // SIGKILL is a crash; SIGTERM an orderly end, which closes the clients first.
    void stop(int signal) {
        mic_.forget();
        for (QProcess *p : {&monitor_, &server_}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            ::kill(pid_t(p->processId()), signal);
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(5000);
        }
    }

private:
    QString folder_;
    QProcess server_;
    QProcess monitor_;
    SpeakingMicrophone mic_;
};

// For a main(): exits 77 (skipped) where no PulseAudio server can be started,
// unless CI requires one; else keeps every address a client may try inside
// runtime, never the desktop's server.
inline int isolateFromTheDesktop(const QString &runtime) {
    for (const char *tool : {"pulseaudio", "pactl", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::fprintf(stderr, "%s is needed (scripts/install-deps --test); skipped\n", tool);
            return qgetenv("LIRABEL_REQUIRE_PULSEAUDIO") == "1" ? 1 : 77;
        }
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qunsetenv("PULSE_RUNTIME_PATH");
    qputenv("PULSE_COOKIE", QFile::encodeName(runtime + "/cookie"));
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(runtime + "/no-server"));
    return 0;
}

} // namespace lirabel::pulsetools
