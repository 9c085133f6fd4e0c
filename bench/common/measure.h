#pragma once
// What the benchmarks measure with: the monotonic clock, the process's own CPU
// time and resident memory, a median, the first paint of a window, and waits
// that leave the processor to the program.

#include <QByteArray>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace lirabel::bench {

inline double monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// User and system time of this process so far.
inline double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec * 1000.0 + u.ru_utime.tv_usec / 1000.0 + u.ru_stime.tv_sec * 1000.0 +
           u.ru_stime.tv_usec / 1000.0;
}

// A figure in kB of /proc/self/status ("VmRSS:", "VmHWM:").
inline long statusKb(const QByteArray &field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLong();
    return -1;
}

inline long residentKb() {
    return statusKb("VmRSS:");
}

// The most resident so far, or since the peak was last reset (resetPeakResident).
inline long peakResidentKb() {
    return statusKb("VmHWM:");
}

inline void resetPeakResident() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Notes when the window it watches is first painted.
class PaintWatch : public QObject {
public:
    double paintedAt = -1;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint && paintedAt < 0)
            paintedAt = monotonicMs();
        return false;
    }
};

// Runs the event loop for that long, sleeping between events.
inline void sleepInLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop, sleeping between events, until done() holds (asked every
// pollMs) or limitMs has passed; returns done(). processEvents(flags, maxTime)
// drops WaitForMoreEvents and so spins: under a CPU quota such a wait spends the
// share the program being measured should have.
template <typename Done> bool waitUntil(Done done, int limitMs, int pollMs = 5) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll, deadline;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(pollMs);
    deadline.setSingleShot(true);
    deadline.start(limitMs);
    loop.exec();
    return done();
}

} // namespace lirabel::bench
