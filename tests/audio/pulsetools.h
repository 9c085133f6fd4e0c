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
