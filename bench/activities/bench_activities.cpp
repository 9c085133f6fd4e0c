// Memory and Snap on the real clock and the real sound player, as medians.
//
//   bench-activities APPFOLDER   (the folder with the bundled Data, Pictures, Sounds)
//
// - a click on a Memory box to the first samples of its word at the device;
// - the gaps between Snap's picture changes over 50 ticks at 1000 ms, on the whole
//   machine and again held to a quarter of one core (a cgroup CPU quota);
// - a player's key to the first samples of the judgement sound;
// - a topic whose 24 pictures (12 words, 12 Memory pictures) each declare 4096 x
//   4096 in a few bytes (JPEG, then PNG): the topic load with its Words, Puzzle
//   and Sentences pictures and a Memory deal, in a child of its own so that its
//   peak resident memory is its own; and the content checker on that folder.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

#include "activities/memory.h"
#include "activities/snap.h"
#include "activities/words.h"
#include "app/mainform.h"
#include "app/program.h"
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
using lirabel::bench::peakResidentKb;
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

struct Running {
    explicit Running(const QString &pack) : m({clock, sound, random}, pack, settings.path()) {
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
    lirabel::Program m;
};

void benchMemoryClick(const QString &pack) {
    Running p(pack);
    MainForm &f = p.m.mainForm();
    MemoryGame &g = f.memory();
    std::vector<double> latencies;
    for (int run = 0; run < 30; ++run) {
        f.activityItem(Activity::Memory1)->trigger();
        p.m.InputReady = true;
        PictureBox *box = g.boxes[run % 18];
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
    Running p(pack);
    MainForm &f = p.m.mainForm();
    Snap &s = f.snap();
    p.m.SnapInterval = 1000;
    f.activityItem(Activity::Snap)->trigger();
    std::vector<Steady::time_point> changes;
    int seen = -1;
    // Each tick moves a point into the stake, and the tick after the fiftieth
    // picture ends the game: look for either every millisecond.
    s.startStopButton->click();
    waitUntil(
        [&] {
            const int now = s.running() ? s.rules().stake : 1000;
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
    Running p(pack);
    MainForm &f = p.m.mainForm();
    Snap &s = f.snap();
    std::vector<double> latencies;
    for (int run = 0; run < 30; ++run) {
        f.activityItem(Activity::Snap)->trigger();
        s.startStopButton->click();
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

// ---- a picture bomb

constexpr int BombSide = 4096;
constexpr const char *BombTopic = "Zoo"; // twelve words: 24 pictures of its own

// A 16 x 16 JPEG whose frame header says 4096 x 4096: some 600 bytes, as the
// users' files were. libjpeg decodes it as a grey picture of the declared size.
QByteArray jpegBomb() {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(16 * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray file(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    for (qsizetype i = 0; i + 9 < file.size(); ++i)
        if (uchar(file[i]) == 0xFF && uchar(file[i + 1]) == 0xC0) {
            file[i + 5] = char(BombSide >> 8);
            file[i + 6] = char(BombSide & 0xFF);
            file[i + 7] = char(BombSide >> 8);
            file[i + 8] = char(BombSide & 0xFF);
            break;
        }
    return file;
}

// A PNG of 4096 x 4096 of one grey: a few tens of kB.
QByteArray pngBomb() {
    QImage image(BombSide, BombSide, QImage::Format_Grayscale8);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool copyFile(const QString &from, const QString &to) {
    QDir().mkpath(QFileInfo(to).path());
    return QFile::copy(from, to);
}

// A content folder with the pack's topic file and sentence pictures for the topic,
// and a bomb under each word's and Memory picture's name (".bmp": the program
// and the checker decide the format from the content).
bool makeBombFolder(const QString &pack, const QString &folder, const QByteArray &bomb, int &pictures) {
    const QString code = QString::fromLatin1(BombTopic);
    if (!copyFile(pack + QStringLiteral("/Data/") + code + QStringLiteral(".txt"),
                  folder + QStringLiteral("/Data/") + code + QStringLiteral(".txt")))
        return false;
    const QString pictureFolder = folder + QStringLiteral("/Pictures/") + code + QLatin1Char('/');
    QDir().mkpath(pictureFolder);
    QDir().mkpath(folder + QStringLiteral("/Sounds"));
    const QDir packPictures(pack + QStringLiteral("/Pictures/") + code);
    for (const QString &name : packPictures.entryList({code + QStringLiteral("2*")}, QDir::Files))
        copyFile(packPictures.filePath(name), pictureFolder + name);
    pictures = 0;
    for (int i = 0; i < 12; ++i)
        for (const QString &rest : {QString::number(i), QString::number(i) + QLatin1Char('a')}) {
            QFile f(pictureFolder + code + rest + QStringLiteral(".bmp"));
            if (!f.open(QIODevice::WriteOnly) || f.write(bomb) != bomb.size())
                return false;
            ++pictures;
        }
    return true;
}

// In the child: the topic loaded five times, each time with a Memory deal, as a
// teacher who picks the topic and starts Memory.
void benchBombTopic(const QString &folder) {
    Running p(folder);
    MainForm &f = p.m.mainForm();
    p.m.TopicIndex = static_cast<qint16>(topicIndexOfCode(BombTopic));
    p.m.SelectTopic();
    std::vector<double> times;
    int shown = 0;
    for (int run = 0; run < 5; ++run) {
        const double t0 = bench::monotonicMs();
        p.m.LoadTopic();
        f.activityItem(Activity::Memory1)->trigger();
        QCoreApplication::processEvents();
        times.push_back(bench::monotonicMs() - t0);
        shown = 0;
        for (int i = 0; i < 12; ++i)
            shown += f.words().wordPicture(i).isNull() ? 0 : 1;
    }
    std::printf("%.1f %ld %d\n", median(times), peakResidentKb(), shown);
}

// Runs a program with its standard output to a file; its wall time and its own
// peak resident memory (wait4's).
struct ChildRun {
    bool ran = false;
    int status = 0;
    double ms = 0;
    long maxKb = 0;
    QByteArray out;
};

ChildRun runChild(const QStringList &argv) {
    ChildRun r;
    QTemporaryFile out;
    if (!out.open())
        return r;
    std::vector<QByteArray> args;
    for (const QString &a : argv)
        args.push_back(QFile::encodeName(a));
    std::vector<char *> raw;
    for (QByteArray &a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.handle(), STDOUT_FILENO);
    pid_t pid = 0;
    const double t0 = bench::monotonicMs();
    const int failed = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return r;
    rusage usage{};
    if (wait4(pid, &r.status, 0, &usage) != pid)
        return r;
    r.ms = bench::monotonicMs() - t0;
    r.maxKb = usage.ru_maxrss;
    r.ran = true;
    out.seek(0);
    r.out = out.readAll();
    return r;
}

void benchPictureBombs(const QString &self, const QString &pack) {
    const std::pair<const char *, QByteArray> bombs[] = {{"JPEG", jpegBomb()}, {"PNG", pngBomb()}};
    for (const auto &[format, bomb] : bombs) {
        QTemporaryDir folder;
        int pictures = 0;
        if (!makeBombFolder(pack, folder.path(), bomb, pictures)) {
            std::printf("picture bomb (%s): could not make the folder\n", format);
            continue;
        }
        const ChildRun load = runChild({self, QStringLiteral("--picture-bomb"), folder.path()});
        double ms = 0;
        long peakKb = 0;
        int shown = 0;
        if (!load.ran || std::sscanf(load.out.constData(), "%lf %ld %d", &ms, &peakKb, &shown) != 3) {
            std::printf("picture bomb (%s): the child failed\n", format);
            continue;
        }
        std::printf("topic of %d %s pictures of %d x %d (%lld bytes each): LoadTopic and a Memory deal: median "
                    "%.1f ms, peak resident %.1f MB, %d of 12 word pictures shown (n=5; target < 1000 ms and < "
                    "150 MB)\n",
                    pictures, format, BombSide, BombSide, static_cast<long long>(bomb.size()), ms, peakKb / 1024.0,
                    shown);
#ifdef LIRABEL_CONTENT_TOOL
        const ChildRun check =
            runChild({QStringLiteral(LIRABEL_CONTENT_TOOL), QStringLiteral("--check"), folder.path()});
        int faults = 0;
        for (const QByteArray &line : check.out.split('\n'))
            faults += line.contains("Pictures/") ? 1 : 0;
        std::printf("the checker on that folder: %.0f ms, peak resident %.1f MB, %d lines about pictures (target "
                    "< 10000 ms)\n",
                    check.ms, check.maxKb / 1024.0, faults);
#endif
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-activities APPFOLDER\n");
        return 2;
    }
    const bool ticksOnly = argc >= 3 && QByteArray(argv[1]) == "--snap-ticks";
    const bool bombOnly = argc >= 3 && QByteArray(argv[1]) == "--picture-bomb";
    // The picture-bomb figures alone: bench-activities --pictures APPFOLDER.
    const bool picturesOnly = argc >= 3 && QByteArray(argv[1]) == "--pictures";
    QApplication app(argc, argv);
    if (bombOnly) {
        benchBombTopic(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    const QString pack = QString::fromLocal8Bit(argv[ticksOnly || picturesOnly ? 2 : 1]);
    if (!QFile::exists(pack + QStringLiteral("/Data/Pets.txt"))) {
        std::fprintf(stderr, "bench-activities: no content pack in %s\n", argv[1]);
        return 1;
    }
    if (ticksOnly) {
        benchSnapTicks(pack);
        return 0;
    }
    if (picturesOnly) {
        benchPictureBombs(QString::fromLocal8Bit(argv[0]), pack);
        return 0;
    }
    benchMemoryClick(pack);
    benchSnapTicks(pack);
    benchSnapTicksSlow(QString::fromLocal8Bit(argv[0]), pack);
    benchSnapKey(pack);
    benchPictureBombs(QString::fromLocal8Bit(argv[0]), pack);
    return 0;
}
