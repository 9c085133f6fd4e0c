// Memory and Snap on the real clock and the real sound player, as medians.
//
//   bench-activities APPFOLDER   (the folder with the bundled Data, Pictures, Sounds)
//
// - a click on a Memory box to the first samples of its word at the device;
// - the gaps between Snap's picture changes over 50 ticks at 1000 ms, on the whole
//   machine and again held to a quarter of one core (a cgroup CPU quota);
// - a player's key to the first samples of the judgement sound.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "activities/memory.h"
#include "activities/snap.h"
#include "app/mainform.h"
#include "app/module1.h"
#include "core/widgets.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"
#include "topics/catalogue.h"

#include "../common/cpuquota.h"

#include "../common/measure.h"

using namespace lirabel;
using Steady = std::chrono::steady_clock;

namespace {

using lirabel::bench::median;
using lirabel::bench::sleepInLoop;
using lirabel::bench::waitUntil;

double ms(Steady::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Waits until the player has handed the first samples of a sound started after t0.
bool firstSamplesAfter(PcmSoundPlayer &sound, Steady::time_point t0, double &latency) {
    if (!waitUntil([&] { return sound.firstSamplesTime() >= t0; }, 2000, 1))
        return false;
    latency = ms(sound.firstSamplesTime() - t0);
    return true;
}

struct Program {
    explicit Program(const QString &pack) : m({clock, sound, random}, pack, settings.path()) {
        MainForm &f = m.mainForm();
        f.show();
        m.TopicIndex = 0; // Pets: twelve words
        m.SelectTopic();
        m.LoadTopic();
        m.Player1Name = QStringLiteral("Anne");
        m.Player2Name = QStringLiteral("Paul");
        m.Player1Key = 'Q';
        m.Player2Key = 'M';
    }
    QTemporaryDir settings;
    QtClock clock;
    PcmSoundPlayer sound;
    StdRandom random;
    Module1 m;
};

void benchMemoryClick(const QString &pack) {
    Program p(pack);
    MainForm &f = p.m.mainForm();
    MemoryGame &g = f.memory();
    std::vector<double> latencies;
    for (int run = 0; run < 30; ++run) {
        f.mnuMemory1->trigger();
        p.m.InputReady = true;
        PictureBox *box = g.PictureFrame[run % 18];
        const QPoint centre = box->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, box->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        const auto t0 = Steady::now();
        QApplication::sendEvent(box, &press);
        double latency = 0;
        if (firstSamplesAfter(p.sound, t0, latency))
            latencies.push_back(latency);
        sleepInLoop(150);
    }
    std::printf("click on a Memory box to its word's first samples at the device: median %.2f ms (n=%zu; target "
                "<= 10 ms)\n",
                median(latencies), latencies.size());
}

void benchSnapTicks(const QString &pack) {
    Program p(pack);
    MainForm &f = p.m.mainForm();
    Snap &s = f.snap();
    p.m.SnapInterval = 1000;
    f.mnuSnap->trigger();
    std::vector<Steady::time_point> changes;
    int seen = -1;
    // Each tick moves a point into the stake, and the tick after the fiftieth
    // picture ends the game: look for either every millisecond.
    s.ComStartStop->click();
    waitUntil(
        [&] {
            const int now = s.SnapRunning ? s.PointsAtStake : 1000;
            if (now != seen) {
                seen = now;
                changes.push_back(Steady::now());
            }
            return changes.size() >= 51;
        },
        60000, 1);
    std::vector<double> gaps, off;
    for (std::size_t i = 1; i < changes.size(); ++i) {
        gaps.push_back(ms(changes[i] - changes[i - 1]));
        off.push_back(std::fabs(gaps.back() - 1000.0));
    }
    std::sort(off.begin(), off.end());
    std::printf("Snap picture changes at 1000 ms: median gap %.2f ms, worst %.2f ms off, %zu over 16 ms off (n=%zu; "
                "target: median within 2 ms, none over 16 ms off)\n",
                median(gaps), off.empty() ? 0.0 : off.back(),
                std::size_t(off.end() - std::upper_bound(off.begin(), off.end(), 16.0)), gaps.size());
    std::fflush(stdout);
}

// The same, in a child held to a quarter of one core.
void benchSnapTicksSlow(const QString &self, const QString &pack) {
    const bench::CpuQuota quota(250);
    if (!quota.ready()) {
        std::printf("a quarter core: skipped, %s\n", qPrintable(quota.why()));
        return;
    }
    QProcess child;
    quota.startIn(child);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--snap-ticks"), pack});
    child.waitForFinished(5 * 60 * 1000);
    for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            std::printf("a quarter core: %s\n", line.constData());
}

void benchSnapKey(const QString &pack) {
    Program p(pack);
    MainForm &f = p.m.mainForm();
    Snap &s = f.snap();
    std::vector<double> latencies;
    for (int run = 0; run < 30; ++run) {
        f.mnuSnap->trigger();
        s.ComStartStop->click();
        sleepInLoop(200); // the word's own sound is under way
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
        const auto t0 = Steady::now();
        QApplication::sendEvent(target, &press);
        double latency = 0;
        if (firstSamplesAfter(p.sound, t0, latency))
            latencies.push_back(latency);
        sleepInLoop(150);
    }
    std::printf("a player's key to the judgement sound's first samples: median %.2f ms (n=%zu; target <= 10 ms)\n",
                median(latencies), latencies.size());
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-activities APPFOLDER\n");
        return 2;
    }
    const bool ticksOnly = argc >= 3 && QByteArray(argv[1]) == "--snap-ticks";
    QApplication app(argc, argv);
    const QString pack = QString::fromLocal8Bit(argv[ticksOnly ? 2 : 1]);
    if (!QFile::exists(pack + QStringLiteral("/Data/Pets.txt"))) {
        std::fprintf(stderr, "bench-activities: no content pack in %s\n", argv[1]);
        return 1;
    }
    if (ticksOnly) {
        benchSnapTicks(pack);
        return 0;
    }
    benchMemoryClick(pack);
    benchSnapTicks(pack);
    benchSnapTicksSlow(QString::fromLocal8Bit(argv[0]), pack);
    benchSnapKey(pack);
    return 0;
}
