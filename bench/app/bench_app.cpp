// Start-up, topic loading, memory and idle figures of the program, as medians.
//
//   bench-app APPFOLDER      runs everything and prints the figures
//
// The start-up figure is taken from fresh processes: the runner notes the time,
// starts a child that runs the program's own start-up, and the child reports when
// the splash window has been painted.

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
#include <sys/resource.h>
#include <vector>

#include "activities/words.h"
#include "app/mainform.h"
#include "app/module1.h"
#include "app/startform.h"
#include "platform/desktop.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"
#include "topics/getwords.h"

using namespace lirabel;

namespace {

double monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec * 1000.0 + u.ru_utime.tv_usec / 1000.0 + u.ru_stime.tv_sec * 1000.0 +
           u.ru_stime.tv_usec / 1000.0;
}

long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Reports the first paint of the splash window.
class PaintWatch : public QObject {
public:
    double paintedAt = -1;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint && paintedAt < 0)
            paintedAt = monotonicMs();
        return false;
    }
};

// The program as main() makes it, with a settings folder of its own.
struct Program {
    explicit Program(const QString &appFolder) : m({clock, sound, random}, appFolder, settings.path()) {
        installFontSubstitutes();
        m.Main();
    }
    QTemporaryDir settings;
    QtClock clock;
    PcmSoundPlayer sound;
    StdRandom random;
    Module1 m;
};

int childStart(int argc, char **argv, double t0, const QString &appFolder) {
    QApplication app(argc, argv);
    Program program(appFolder);
    Module1 &m = program.m;
    PaintWatch watch;
    m.start()->Picture1->installEventFilter(&watch);
    QElapsedTimer guard;
    guard.start();
    while (watch.paintedAt < 0 && guard.elapsed() < 5000)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("%.3f\n", watch.paintedAt - t0);
    return 0;
}

// Runs the real start-up to the title page, measures idle there once the music
// has ended, then loads a topic and reports the memory held.
int childIdle(int argc, char **argv, const QString &appFolder) {
    QApplication app(argc, argv);
    Program program(appFolder);
    Module1 &m = program.m;
    QtClock &clock = program.clock;
    PcmSoundPlayer &sound = program.sound;
    // Waits in the event loop, polling the condition every 20 ms.
    auto waitFor = [&](auto done, int ms) {
        QEventLoop loop;
        QTimer poll, deadline;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        poll.start(20);
        deadline.setSingleShot(true);
        deadline.start(ms);
        if (!done())
            loop.exec();
        return done();
    };
    auto sleepInLoop = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    waitFor([&] { return m.getWords().isVisible(); }, 8000);
    app.processEvents();
    m.getWords().Command2_Click(); // Cancel: the title page
    waitFor([&] { return !sound.isPlaying(); }, 30000);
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
    waitFor([&] { return m.getWords().isVisible(); }, 2000);
    sleepInLoop(100);
    m.getWords().FileTitle_Click(0);
    m.getWords().FileTitle_DblClick(0);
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

void benchLoadTopic(const QString &pack) {
    QTemporaryDir folder, settings;
    writeTopicFixture(folder.path());
    ManualClock clock;
    RecordingSoundPlayer sound;
    StdRandom random;
    Module1 m({clock, sound, random}, folder.path(), settings.path());
    m.mainForm();
    m.snapOptions();
    m.TopicCode = QStringLiteral("Bench");
    auto measure = [&](const char *pictures) {
        std::vector<double> times;
        for (int run = 0; run < 50; ++run) {
            m.TopicCode = QStringLiteral("Bench");
            const double t = monotonicMs();
            const bool ok = m.LoadTopic();
            times.push_back(monotonicMs() - t);
            if (!ok) {
                std::printf("LoadTopic failed\n");
                return;
            }
        }
        std::printf("LoadTopic, 12 words and 9 sentences, %s: median %.2f ms (n=%zu; target <= 5 ms)\n", pictures,
                    median(times), times.size());
    };
    measure("pictures full of fine detail");
    if (copyPackPictures(pack, folder.path()))
        measure("the bundled pictures");
}

// From a click on a word picture to the first samples of its word handed to the
// audio device, with the real player on the default (private) sound server.
void benchClickToVoice(const QString &pack) {
    if (!QFile::exists(pack + QStringLiteral("/Data/Pets.txt")))
        return;
    QTemporaryDir settings;
    QtClock clock;
    PcmSoundPlayer sound;
    StdRandom random;
    Module1 m({clock, sound, random}, pack, settings.path());
    MainForm &f = m.mainForm();
    f.show();
    m.TopicIndex = 0;
    m.SelectTopic();
    m.LoadTopic();
    f.words().Start();
    auto wait = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    std::vector<double> latencies;
    for (int run = 0; run < 30; ++run) {
        m.InputReady = true; // the word's own wait is not what is measured
        PictureBox *picture = f.words().Picture1[run % m.WordCount];
        const QPoint centre = picture->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, picture->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        const auto t0 = std::chrono::steady_clock::now();
        QApplication::sendEvent(picture, &press);
        QElapsedTimer guard;
        guard.start();
        while (sound.firstSamplesTime() < t0 && guard.elapsed() < 2000)
            wait(1);
        if (sound.firstSamplesTime() >= t0)
            latencies.push_back(std::chrono::duration<double, std::milli>(sound.firstSamplesTime() - t0).count());
        wait(150);
    }
    std::printf("click on a word picture to its first samples at the device: median %.2f ms (n=%zu; target <= 10 ms)\n",
                median(latencies), latencies.size());
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 4 && QByteArray(argv[1]) == "--child-start")
        return childStart(argc, argv, QByteArray(argv[2]).toDouble(), QString::fromLocal8Bit(argv[3]));
    if (argc >= 3 && QByteArray(argv[1]) == "--child-idle")
        return childIdle(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && QByteArray(argv[1]) == "--load-only") {
        QApplication app(argc, argv);
        benchLoadTopic(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-app APPFOLDER\n");
        return 2;
    }
    const QString self = QString::fromLocal8Bit(argv[0]);
    const QString appFolder = QString::fromLocal8Bit(argv[1]);

    std::vector<double> starts;
    for (int run = 0; run < 15; ++run) {
        QProcess child;
        const double t0 = monotonicMs();
        child.start(self, {QStringLiteral("--child-start"), QString::number(t0, 'f', 3), appFolder});
        child.waitForFinished(20000);
        const double ms = child.readAllStandardOutput().trimmed().toDouble();
        if (ms > 0)
            starts.push_back(ms);
    }
    std::printf("process start to splash painted: median %.1f ms (n=%zu; target <= 100 ms)\n", median(starts),
                starts.size());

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
    QApplication app(argc, argv);
    benchLoadTopic(appFolder);
    benchClickToVoice(appFolder);
    return 0;
}
