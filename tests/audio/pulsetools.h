#pragma once
// What the tests on the private PulseAudio server share: asking the server with
// pactl, and waiting for something the server or the program does.

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QtTest>

#include <functional>

namespace lirabel::pulsetools {

inline QString pactl(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Loads a 440 Hz sine source, the microphone of these tests; returns the module's
// number, empty when it did not load.
inline QString loadSineMicrophone() {
    return pactl({QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                  QStringLiteral("source_name=sine"), QStringLiteral("frequency=440")});
}

// Lets events run until done() holds or ms have passed; false when they passed.
inline bool waitFor(const std::function<bool()> &done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace lirabel::pulsetools
