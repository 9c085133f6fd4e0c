// Start-up, topic loading, click-to-voice, memory and idle figures of the program,
// as medians.
//
//   bench-app APPFOLDER      runs everything and prints the figures
//
// The start-up figure is taken from fresh processes: the runner notes the time,
// starts a child that runs the program's own start-up, and the child reports when
// the splash window has been painted. Each start-up and memory figure is set beside
// the same figure of the toolkit floor (toolkit-floor: a bare Qt window and an
// audio sink), measured in the same run, turn about with the program.
//
// The figures are taken twice, by a child each time: on the whole machine, and
// held to a quarter of one core by a cgroup CPU quota (an old school computer).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <sys/resource.h>
#include <vector>

#include "activities/words.h"
#include "app/mainform.h"
#include "app/program.h"
#include "app/startform.h"
#include "platform/desktop.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"
#include "topics/topicchooser.h"

#include "../common/cpuquota.h"

#include "../common/measure.h"

using namespace lirabel;

namespace {

using lirabel::bench::cpuMs;
using lirabel::bench::median;
using lirabel::bench::monotonicMs;
using lirabel::bench::PaintWatch;
using lirabel::bench::residentKb;
using lirabel::bench::sleepInLoop;
using lirabel::bench::waitUntil;

// The program as main() makes it, with a settings folder of its own.
struct Running {
    explicit Running(const QString &appFolder) : m({clock, sound, random}, appFolder, settings.path()) {
        installFontSubstitutes();
        m.Main();
    }
    QTemporaryDir settings;
    QtClock clock;
    PcmSoundPlayer sound;
    StdRandom random;
    lirabel::Program m;
};

int childStart(int argc, char **argv, double t0, const QString &appFolder) {
    QApplication app(argc, argv);
    Running program(appFolder);
    Program &m = program.m;
    PaintWatch watch;
    m.start()->splash->installEventFilter(&watch);
    waitUntil([&] { return watch.paintedAt >= 0; }, 5000);
    std::printf("%.3f\n", watch.paintedAt - t0);
    return 0;
}

// The real start-up, then the first topic chosen and loaded in the chooser; prints
// the memory held.
int childRss(int argc, char **argv, const QString &appFolder) {
    QApplication app(argc, argv);
    Running program(appFolder);
    Program &m = program.m;
    waitUntil([&] { return m.topicChooser().isVisible(); }, 8000);
    m.topicChooser().FileTitle_Click(0);
    m.topicChooser().FileTitle_DblClick(0);
    sleepInLoop(500);
    std::printf("rss %ld\n", m.TopicCode.isEmpty() ? -1L : residentKb());
    return 0;
}

// Runs the real start-up to the title page, measures idle there once the music
// has ended, then loads a topic and reports the memory held.
int childIdle(int argc, char **argv, const QString &appFolder) {
    QApplication app(argc, argv);
    Running program(appFolder);
    Program &m = program.m;
    QtClock &clock = program.clock;
    PcmSoundPlayer &sound = program.sound;
    waitUntil([&] { return m.topicChooser().isVisible(); }, 8000, 20);
    app.processEvents();
    m.topicChooser().cancelClicked(); // Cancel: the title page
    waitUntil([&] { return !sound.isPlaying(); }, 30000, 20);
    // Let the last events of the sound settle before measuring.
    sleepInLoop(500);
    const auto firedBefore = clock.firedCount();
    const double cpuBefore = cpuMs();
    const double wallBefore = monotonicMs();
    sleepInLoop(5000);
    const double cpu = cpuMs() - cpuBefore;
    const double wall = monotonicMs() - wallBefore;
    std::printf("idle %.2f %.0f %llu\n", cpu / wall * 100.0, wall,
                static_cast<unsigned long long>(clock.firedCount() - firedBefore));

    m.mainForm().mnuTopic_Click();
    waitUntil([&] { return m.topicChooser().isVisible(); }, 2000, 20);
    sleepInLoop(100);
    m.topicChooser().FileTitle_Click(0);
    m.topicChooser().FileTitle_DblClick(0);
    sleepInLoop(500);
    std::printf("rss %ld %s\n", residentKb(), qPrintable(m.TopicCode));
    return 0;
}

// Pictures of the bundled pack (a 12-word topic's, its sentence pictures reused
// for nine sentences), or nothing when the pack is not there.
bool copyPackPictures(const QString &pack, const QString &folder) {
    const QString from = pack + QStringLiteral("/Pictures/Classroom/Classroom");
    if (!QFile::exists(from + QStringLiteral("0.jpg")) || !QFile::exists(from + QStringLiteral("20.jpg")))
        return false;
    const QString to = folder + QStringLiteral("/Pictures/Bench/Bench");
    for (int i = 0; i < 12; ++i) {
        QFile::remove(to + QStringLiteral("%1.jpg").arg(i));
        QFile::copy(from + QStringLiteral("%1.jpg").arg(i), to + QStringLiteral("%1.jpg").arg(i));
    }
    int sentence = 0;
    for (int s = 0; s < 9; ++s) {
        if (!QFile::exists(from + QStringLiteral("2%1.jpg").arg(sentence)))
            sentence = 0;
        QFile::remove(to + QStringLiteral("2%1.jpg").arg(s));
        QFile::copy(from + QStringLiteral("2%1.jpg").arg(sentence++), to + QStringLiteral("2%1.jpg").arg(s));
    }
    return true;
}

void writeTopicFixture(const QString &folder) {
    QDir(folder).mkpath(QStringLiteral("Data"));
    QDir(folder).mkpath(QStringLiteral("Pictures/Bench"));
    QFile f(folder + QStringLiteral("/Data/Bench.txt"));
    f.open(QIODevice::WriteOnly);
    QByteArray data = "12\r\n";
    for (int i = 0; i < 12; ++i)
        data += "\"le mot " + QByteArray::number(i) + "\",\"un mot " + QByteArray::number(i) + "\"\r\n";
    data += "9\r\n";
    for (int s = 0; s < 9; ++s)
        data += "\"Le chat dort sur le lit.\",\"O\xf9 est le chat qui dort ?\"\r\n";
    f.write(data);
    f.close();
    // Pictures of the real sizes, with detail so the JPEG decoder has work to do.
    auto picture = [](int w, int h, int seed) {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, qRgb((x * seed) & 255, (y * 3 + seed) & 255, ((x ^ y) + seed) & 255));
        return image;
    };
    for (int i = 0; i < 12; ++i)
        picture(188, 177, i + 1).save(folder + QStringLiteral("/Pictures/Bench/Bench%1.jpg").arg(i), "JPG", 85);
    for (int s = 0; s < 9; ++s)
        picture(274, 198, s + 20).save(folder + QStringLiteral("/Pictures/Bench/Bench2%1.jpg").arg(s), "JPG", 85);
}

// The medians of LoadTopic, with pictures full of fine detail and with the bundled
// ones (0 when the pack is not there); negative when a load failed.
std::pair<double, double> benchLoadTopic(const QString &pack) {
    QTemporaryDir folder, settings;
    writeTopicFixture(folder.path());
    ManualClock clock;
    RecordingSoundPlayer sound;
    StdRandom random;
    Program m({clock, sound, random}, folder.path(), settings.path());
    m.mainForm();
    m.snapOptions();
    m.TopicCode = QStringLiteral("Bench");
    auto measure = [&] {
        std::vector<double> times;
        for (int run = 0; run < 50; ++run) {
            m.TopicCode = QStringLiteral("Bench");
            const double t = monotonicMs();
            const bool ok = m.LoadTopic();
            times.push_back(monotonicMs() - t);
            if (!ok)
                return -1.0;
        }
        return median(times);
    };
    const double detail = measure();
    return {detail, copyPackPictures(pack, folder.path()) ? measure() : 0.0};
}

struct ClickFigures {
    double median = 0;
    std::size_t n = 0;
    int voices = 0, underruns = 0;
};

// From a click on a word picture to the first samples of its word handed to the
// audio device, with the real player on the default (private) sound server; each
// word is heard to its end, and the gaps the server reports in the middle of the
// words are counted.
ClickFigures benchClickToVoice(const QString &pack) {
    if (!QFile::exists(pack + QStringLiteral("/Data/Pets.txt")))
        return {};
    QTemporaryDir settings;
    QtClock clock;
    PcmSoundPlayer sound;
    StdRandom random;
    Program m({clock, sound, random}, pack, settings.path());
    MainForm &f = m.mainForm();
    f.show();
    m.TopicIndex = 0;
    m.SelectTopic();
    m.LoadTopic();
    f.words().Start();
    std::vector<double> latencies;
    const int underrunsBefore = sound.underflows();
    for (int run = 0; run < 20; ++run) {
        m.InputReady = true; // the word's own wait is not what is measured
        PictureBox *picture = f.words().pictureBoxes[run % m.WordCount];
        const QPoint centre = picture->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, picture->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        const auto t0 = std::chrono::steady_clock::now();
        QApplication::sendEvent(picture, &press);
        if (waitUntil([&] { return sound.firstSamplesTime() >= t0; }, 2000, 1))
            latencies.push_back(std::chrono::duration<double, std::milli>(sound.firstSamplesTime() - t0).count());
        waitUntil([&] { return !sound.isPlaying(); }, 5000);
        sleepInLoop(100);
    }
    return {median(latencies), latencies.size(), 20, sound.underflows() - underrunsBefore};
}

// Start-ups of the program and of the toolkit floor, turn about; then the memory
// of each, the program's with a topic loaded. Prints "figure <name> <value>" lines.
void measureStarts(const QString &self, const QString &appFolder) {
    std::vector<double> starts, floorStarts, rss, floorRss;
    auto run = [](const QString &program, const QStringList &args, const char *key) {
        QProcess child;
        child.start(program, args);
        child.waitForFinished(60000);
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.trimmed().split(' ');
            if (key ? f.value(0) == key : f.size() == 1)
                return (key ? f.value(1) : f.value(0)).toDouble();
        }
        return -1.0;
    };
    const QString floor = QStringLiteral(LIRABEL_TOOLKIT_FLOOR);
    for (int i = 0; i < 15; ++i) {
        const double ms =
            run(self, {QStringLiteral("--child-start"), QString::number(monotonicMs(), 'f', 3), appFolder}, nullptr);
        if (ms > 0)
            starts.push_back(ms);
        const double floorMs = run(floor, {QString::number(monotonicMs(), 'f', 3)}, "frame");
        if (floorMs > 0)
            floorStarts.push_back(floorMs);
    }
    for (int i = 0; i < 5; ++i) {
        const double kb = run(self, {QStringLiteral("--child-rss"), appFolder}, "rss");
        if (kb > 0)
            rss.push_back(kb);
        const double floorKb = run(floor, {QString::number(monotonicMs(), 'f', 3)}, "rss");
        if (floorKb > 0)
            floorRss.push_back(floorKb);
    }
    std::printf("figure start %.3f %zu\nfigure floor_start %.3f %zu\n", median(starts), starts.size(),
                median(floorStarts), floorStarts.size());
    std::printf("figure rss %.0f %zu\nfigure floor_rss %.0f %zu\n", median(rss), rss.size(), median(floorRss),
                floorRss.size());
}

int childFigures(int argc, char **argv, const QString &self, const QString &appFolder) {
    measureStarts(self, appFolder);
    QApplication app(argc, argv);
    const auto [detail, bundled] = benchLoadTopic(appFolder);
    std::printf("figure load_detail %.3f 50\nfigure load_bundled %.3f 50\n", detail, bundled);
    const ClickFigures click = benchClickToVoice(appFolder);
    std::printf("figure click %.3f %zu\nfigure underruns %d %d\n", click.median, click.n, click.underruns,
                click.voices);
    return 0;
}

struct Figure {
    double value = -1;
    long n = 0;
};
using Figures = std::map<QByteArray, Figure>;

Figures figuresOf(const QString &self, const QString &appFolder, const bench::CpuQuota *quota) {
    QProcess child;
    if (quota)
        quota->startIn(child);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--figures"), appFolder});
    child.waitForFinished(30 * 60 * 1000);
    Figures out;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() == 4 && f[0] == "figure")
            out[f[1]] = {f[2].toDouble(), f[3].toLong()};
    }
    return out;
}

// One line: the figure on the whole machine and at a quarter core, and the targets.
void row(const char *what, const Figures &full, const Figures &slow, const char *key, const char *unit,
         const char *targets, double scale = 1) {
    auto cell = [&](const Figures &f) {
        const auto it = f.find(key);
        if (it == f.end() || it->second.value < 0)
            return QByteArray("-");
        if (!*unit) // a count, of n
            return QByteArray::number(qlonglong(it->second.value)) + " of " +
                   QByteArray::number(qlonglong(it->second.n));
        return QByteArray::number(it->second.value / scale, 'f', scale == 1 ? 2 : 1) + ' ' + unit +
               " (n=" + QByteArray::number(qlonglong(it->second.n)) + ')';
    };
    std::printf("  %-58s %-22s %-22s %s\n", what, cell(full).constData(), slow.empty() ? "" : cell(slow).constData(),
                targets);
}

void ratioRow(const char *what, const Figures &full, const Figures &slow, const char *key, const char *floorKey,
              const char *target) {
    auto cell = [&](const Figures &f) {
        const auto a = f.find(key), b = f.find(floorKey);
        if (a == f.end() || b == f.end() || a->second.value <= 0 || b->second.value <= 0)
            return QByteArray("-");
        return QByteArray::number(a->second.value / b->second.value, 'f', 2) + " x";
    };
    std::printf("  %-58s %-22s %-22s %s\n", what, cell(full).constData(), slow.empty() ? "" : cell(slow).constData(),
                target);
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 4 && QByteArray(argv[1]) == "--child-start")
        return childStart(argc, argv, QByteArray(argv[2]).toDouble(), QString::fromLocal8Bit(argv[3]));
    if (argc >= 3 && QByteArray(argv[1]) == "--child-idle")
        return childIdle(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && QByteArray(argv[1]) == "--child-rss")
        return childRss(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && QByteArray(argv[1]) == "--figures")
        return childFigures(argc, argv, QString::fromLocal8Bit(argv[0]), QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && QByteArray(argv[1]) == "--load-only") {
        QApplication app(argc, argv);
        const auto [detail, bundled] = benchLoadTopic(QString::fromLocal8Bit(argv[2]));
        std::printf("LoadTopic, 12 words and 9 sentences: %.2f ms (detailed pictures), %.2f ms (bundled)\n", detail,
                    bundled);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-app APPFOLDER\n");
        return 2;
    }
    const QString self = QString::fromLocal8Bit(argv[0]);
    const QString appFolder = QString::fromLocal8Bit(argv[1]);

    {
        QProcess child;
        child.start(self, {QStringLiteral("--child-idle"), appFolder});
        child.waitForFinished(90000);
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.value(0) == "idle")
                std::printf("idle on the title page after the music: %.2f %% of a core over %.0f ms, %s timer events "
                            "(target: none, no CPU)\n",
                            f.value(1).toDouble(), f.value(2).toDouble(), f.value(3).constData());
            if (f.value(0) == "rss")
                std::printf("resident memory with topic %s loaded: %.1f MB (target <= 55 MB)\n", f.value(2).constData(),
                            f.value(1).toDouble() / 1024.0);
        }
    }

    const Figures full = figuresOf(self, appFolder, nullptr);
    const bench::CpuQuota quota(250);
    Figures slow;
    if (quota.ready())
        slow = figuresOf(self, appFolder, &quota);

    std::printf("medians:  %-58s %-22s %-22s %s\n", "", "whole machine", quota.ready() ? "a quarter core" : "",
                "targets (whole machine; quarter core)");
    row("process start to splash painted", full, slow, "start", "ms", "<= 100 ms; <= 400 ms");
    row("toolkit floor: bare window + audio sink, start to frame", full, slow, "floor_start", "ms", "");
    ratioRow("start to splash / floor", full, slow, "start", "floor_start", "<= 1.1 x");
    row("resident memory, a topic loaded", full, slow, "rss", "MB", "<= 55 MB", 1024);
    row("toolkit floor: resident memory", full, slow, "floor_rss", "MB", "", 1024);
    ratioRow("memory / floor", full, slow, "rss", "floor_rss", "<= 1.25 x");
    row("LoadTopic, 12 words and 9 sentences, detailed pictures", full, slow, "load_detail", "ms", "<= 5 ms; <= 20 ms");
    row("LoadTopic, 12 words and 9 sentences, bundled pictures", full, slow, "load_bundled", "ms", "<= 5 ms; <= 20 ms");
    row("click on a word picture to its first samples", full, slow, "click", "ms", "<= 10 ms; <= 20 ms");
    row("gaps in the middle of the words' voices (of n voices)", full, slow, "underruns", "", "none");
    if (!quota.ready())
        std::printf("a quarter core: skipped, %s\n", qPrintable(quota.why()));
    return 0;
}
