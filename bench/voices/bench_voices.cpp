// The teacher's voices, as medians:
//   - from Stop to the take saved (fitted, written under its names), 3 s takes;
//   - process start to the splash painted, with a full voices folder for one
//     topic and without one, run after run in turn;
//   - LoadTopic, and LoadTopic with the first word played, with and without;
//   - sharing at the scale of a whole content, a take for every item: the
//     voices window opened with every item recorded and with none, Export
//     (time and its peak memory above what was resident), Import into an
//     empty folder, and the same Import again with nothing new.
//
//   bench-voices APPFOLDER [sharing]   (the folder of the program and its content;
//                                       "sharing" measures the sharing alone)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "app/program.h"
#include "app/startform.h"
#include "core/voicefolder.h"
#include "core/widgets.h"
#include "platform/desktop.h"
#include "platform/random.h"
#include "platform/scriptedaudio.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"
#include "voices/saidlist.h"
#include "voices/voicesharing.h"
#include "voices/voiceswindow.h"
#include "voices/voicetake.h"

#include "../common/measure.h"

using namespace lirabel;

namespace {

using lirabel::bench::median;
using lirabel::bench::monotonicMs;
using lirabel::bench::PaintWatch;

// Every sound of Pets in a teacher's voice, one second each, named as the
// pack's said list names them (or as the generator would, without a pack).
void fillVoices(const QString &app, const QString &voices) {
    // Only the first group's items are used, and each item adds all of its names.
    QStringList names;
    const QList<VoiceGroup> groups = readVoiceGroups(saidListsFolder(app));
    for (const VoiceItem &item : groups[0].items)
        names << item.names;
    // When the said list gives no names, 12 sounds with four forms each make 60 names. For form 2
    // of sound 3 the names are Pets/Pets3.wav and Pets/Pets203.wav: %1 takes the form, and %2
    // takes the index padded to two digits.
    if (names.isEmpty())
        for (int i = 0; i < 12; ++i) {
            names << QStringLiteral("Pets/Pets%1.wav").arg(i);
            for (int form = 1; form <= 4; ++form)
                names << QStringLiteral("Pets/Pets%1%2.wav").arg(form).arg(i, 2, 10, QLatin1Char('0'));
        }
    // One second of a 220 Hz tone at amplitude 5000. The same WAV bytes are saved under every
    // name.
    std::vector<qint16> s(VoiceRate);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = qint16(5000 * std::sin(2 * 3.14159265 * 220 * double(i) / VoiceRate));
    const QByteArray wav = wavFile(s);
    for (const QString &n : names)
        saveFileAtomically(voices + QLatin1Char('/') + n, wav);
    std::printf("(voices folder: %lld files for Pets)\n", static_cast<long long>(names.size()));
}

// Runs in a child process started by main. t0 is the parent's monotonic time just before launch,
// passed as text, so the printed figure includes process start. The difference is meaningful only
// if monotonicMs reads a clock that both processes share. The parent reads the figure from
// standard output.
int childStart(int argc, char **argv, double t0, const QString &app, const QString &voices) {
    QApplication qapp(argc, argv);
    QTemporaryDir settings;
    QtClock clock;
    PcmSoundPlayer sound;
    StdRandom random;
    installFontSubstitutes();
    Program m({clock, sound, random}, app, settings.path());
    // In the runs without voices, argv[4] is empty, so the root is empty.
    m.Voices.setRoot(voices);
    m.Main();
    PaintWatch watch;
    m.start()->splash->installEventFilter(&watch);
    // Waits at most 5 s. If the splash never paints, paintedAt stays negative, the printed value
    // is not positive, and the parent drops it.
    bench::waitUntil([&] { return watch.paintedAt >= 0; }, 5000);
    std::printf("%.3f\n", watch.paintedAt - t0);
    return 0;
}

void benchStopToSaved() {
    QTemporaryDir app, settings, voices;
    // The said list gives one text under two names, so each take is saved twice.
    QDir(app.path()).mkpath(QStringLiteral(".lirabel-content/said"));
    QFile said(app.path() + QStringLiteral("/.lirabel-content/said/topic-Pets.txt"));
    said.open(QIODevice::WriteOnly);
    said.write("Sounds/Pets/Pets0.wav\tun chat\nSounds/Pets/Pets100.wav\tun chat\n");
    said.close();
    ManualClock clock;
    RecordingSoundPlayer sound;
    StdRandom random;
    SharedState m({clock, sound, random}, app.path(), settings.path());
    m.Voices.setRoot(voices.path());
    ScriptedAudio audio;
    audio.inputs = {QStringLiteral("Microphone")};
    // Speech-like: a tone that comes and goes, from 0.3 s to 2.7 s of the take.
    qint64 start = 0;
    // The tone is timed from start, which each run resets, so every take has speech from 0.3 s to
    // 2.7 s of its own length. It is a 180 Hz tone whose amplitude swings between 2400 and 6000 at
    // 3 Hz (6000 × (0.6 ± 0.4)), with silence around it.
    audio.signal = [&start](qint64 frame) {
        const double t = double(frame - start) / 44100;
        double v = 0;
        if (t > 0.3 && t < 2.7)
            v = 6000 * std::sin(2 * 3.14159265 * 180 * t) * (0.6 + 0.4 * std::sin(2 * 3.14159265 * 3 * t));
        return std::pair<qint16, qint16>{qint16(v), qint16(v)};
    };
    VoicesWindow w(m, readVoiceGroups(saidListsFolder(app.path())),
                   std::make_unique<ScriptedAudioDevice>(clock, audio));
    std::vector<double> times;
    qint64 frames = 0;
    // frames adds up the frames of each take, so the next take's start is the frame index where
    // the device continues.
    for (int run = 0; run < 30; ++run) {
        start = frames;
        w.recordOrStop();
        clock.advance(3000);
        frames += w.takeFrames();
        // Only the Stop call is timed: the fitting and the saving under both names.
        const double t = monotonicMs();
        w.recordOrStop();
        times.push_back(monotonicMs() - t);
        // A take that is not saved ends the benchmark before the summary line is printed.
        if (!w.status->text().startsWith(QLatin1String("Saved"))) {
            std::printf("take refused: %s\n", qPrintable(w.status->text()));
            return;
        }
    }
    std::printf("Stop to a 3 s take fitted and saved under its 2 names: median %.2f ms (n=%zu; target <= 100 ms)\n",
                median(times), times.size());
}

void benchLoadTopic(const QString &app, const QString &voices) {
    // Without Data/Pets.txt in the program folder, nothing is measured or printed.
    if (!QFile::exists(app + QStringLiteral("/Data/Pets.txt")))
        return;
    QTemporaryDir settings;
    ManualClock clock;
    RecordingSoundPlayer sound;
    StdRandom random;
    Program m({clock, sound, random}, app, settings.path());
    m.mainForm();
    m.snapOptions();
    std::vector<double> load[2], loadAndPlay[2];
    // The runs alternate: even runs have no voices root and odd runs have the full folder, 30 of
    // each.
    for (int run = 0; run < 60; ++run) {
        const int with = run % 2;
        m.Voices.setRoot(with ? voices : QString());
        m.TopicIndex = 0;
        m.SelectTopic();
        double t = monotonicMs();
        m.LoadTopic();
        load[with].push_back(monotonicMs() - t);
        // An untimed load sits between the two measurements, so the combined measure never
        // directly follows the timed single load.
        m.LoadTopic();
        t = monotonicMs();
        m.LoadTopic();
        // Plays and delays topic sound "0" as the program would for the first word. The manual
        // clock and the recording player keep this from taking real audio time.
        m.PlaySoundFile(m.topicSound(QStringLiteral("0")));
        m.SoundDelay(m.topicSound(QStringLiteral("0")), 45);
        loadAndPlay[with].push_back(monotonicMs() - t);
    }
    std::printf("LoadTopic (Pets): median %.2f ms without voices, %.2f ms with a full voices folder (n=%zu each)\n",
                median(load[0]), median(load[1]), load[0].size());
    std::printf("LoadTopic (Pets) and its first word played and timed: median %.2f ms without voices, %.2f ms with "
                "(n=%zu each)\n",
                median(loadAndPlay[0]), median(loadAndPlay[1]), loadAndPlay[0].size());
}

void benchSharingAtScale(const QString &app) {
    const QString said = saidListsFolder(app);
    const QList<VoiceGroup> groups = readVoiceGroups(said);
    QStringList names;
    QHash<QString, QByteArray> texts;
    int items = 0;
    // Every item of every group is counted. texts maps each name to its item's text plus a
    // newline, and a name that appears in several items keeps the text of the last one inserted.
    for (const VoiceGroup &g : groups)
        for (const VoiceItem &item : g.items) {
            ++items;
            names << item.names;
            for (const QString &n : item.names)
                texts.insert(n, item.text.toUtf8() + '\n');
        }
    // Said lists with no items give no measurement and no output.
    if (items == 0)
        return;
    // A take of 1.5 s for every item, under each of its names, with its text
    // beside it as the window writes it.
    std::vector<qint16> s(size_t(1.5 * VoiceRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = qint16(5000 * std::sin(2 * 3.14159265 * 220 * double(i) / VoiceRate));
    const QByteArray wav = wavFile(s);
    QTemporaryDir full, empty, work, settings;
    qint64 bytes = 0;
    // Writes the WAV under each name, with its text file beside it. bytes counts only the WAV
    // bytes actually written, and files that fail to open are skipped without notice.
    for (const QString &n : names) {
        const QString path = full.path() + QLatin1Char('/') + n;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            bytes += f.write(wav);
        QFile text(path + QLatin1String(TakeTextSuffix));
        if (text.open(QIODevice::WriteOnly))
            text.write(texts.value(n));
    }
    std::printf("(sharing at scale: %d items, %lld files, %.1f MB)\n", items, static_cast<long long>(names.size()),
                double(bytes) / 1e6);

    ManualClock clock;
    RecordingSoundPlayer sound;
    StdRandom random;
    SharedState m({clock, sound, random}, app, settings.path());
    ScriptedAudio audio;
    audio.inputs = {QStringLiteral("Microphone")};
    // The runs alternate between the empty folder and the full one. Each window is built, shown
    // and given one pass of events inside the timing, and it is destroyed at the end of its
    // iteration, outside the timing.
    std::vector<double> open[2];
    for (int run = 0; run < 30; ++run) {
        const int with = run % 2;
        m.Voices.setRoot(with ? full.path() : empty.path());
        const double t = monotonicMs();
        VoicesWindow w(m, groups, std::make_unique<ScriptedAudioDevice>(clock, audio));
        w.show();
        QCoreApplication::processEvents();
        open[with].push_back(monotonicMs() - t);
    }
    std::printf("voices window opened: median %.1f ms with no item recorded, %.1f ms with every item (%.2fx; target "
                "<= 1.5x; n=%zu each)\n",
                median(open[0]), median(open[1]), median(open[1]) / std::max(0.001, median(open[0])), open[0].size());

    const QString fingerprint = saidListsFingerprint(said);
    const QString archive = work.path() + QStringLiteral("/voices.tar.gz");
    // Resident memory is read first and the peak is reset, so the peak printed measures the export
    // alone, above what was already held.
    const long before = bench::residentKb();
    bench::resetPeakResident();
    double t = monotonicMs();
    ExportSummary summary;
    QString why;
    const bool exported = exportVoices(full.path(), groups, fingerprint, archive, &summary, &why);
    const double exportMs = monotonicMs() - t;
    std::printf(
        "Export of every item: %.0f ms, peak %.1f MiB above the %.1f MiB resident before (target <= 50 MiB)%s\n",
        exportMs, double(bench::peakResidentKb() - before) / 1024, double(before) / 1024,
        exported ? "" : qPrintable(QStringLiteral(": FAILED, ") + why));
    if (!exported)
        return;
    QTemporaryDir into;
    // Both passes use the same folder. The first imports every take; the second finds them all
    // present and, with ExistingTakes::Keep, has nothing new to write. Wall time and CPU time are
    // reported apart.
    for (const char *what : {"into an empty folder", "again, nothing new"}) {
        t = monotonicMs();
        const double cpu = bench::cpuMs();
        const auto plan = planImport(archive, groups, fingerprint, into.path(), &why);
        // applyImport runs only when a plan was made; either failure leaves its reason in why.
        const bool done = plan && applyImport(*plan, ExistingTakes::Keep, &why);
        std::printf("Import %s: %.0f ms wall, %.0f ms CPU%s\n", what, monotonicMs() - t, bench::cpuMs() - cpu,
                    done ? "" : qPrintable(QStringLiteral(": FAILED, ") + why));
    }
}

} // namespace

int main(int argc, char **argv) {
    // Child mode: argv[2] is the parent's start time, argv[3] the program folder and argv[4] the
    // voices root. Five arguments are needed.
    if (argc >= 5 && QByteArray(argv[1]) == "--child-start")
        return childStart(argc, argv, QByteArray(argv[2]).toDouble(), QString::fromLocal8Bit(argv[3]),
                          QString::fromLocal8Bit(argv[4]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-voices APPFOLDER [sharing]\n");
        return 2;
    }
    const QString self = QString::fromLocal8Bit(argv[0]);
    const QString app = QString::fromLocal8Bit(argv[1]);
    // With "sharing", only the sharing benchmark runs, and no voices folder is filled.
    if (argc >= 3 && QByteArray(argv[2]) == "sharing") {
        QApplication qapp(argc, argv);
        benchSharingAtScale(app);
        return 0;
    }
    QTemporaryDir voices;
    fillVoices(app, voices.path());

    std::vector<double> starts[2];
    // Thirty launches of this same executable, alternating between an empty voices root and the
    // full folder.
    for (int run = 0; run < 30; ++run) {
        const int with = run % 2;
        QProcess child;
        const double t0 = monotonicMs();
        child.start(self, {QStringLiteral("--child-start"), QString::number(t0, 'f', 3), app,
                           with ? voices.path() : QString()});
        // Waits up to 20 s per child. Output that does not parse gives 0 and, like non-positive
        // times, is dropped, so each side may count fewer than 15.
        child.waitForFinished(20000);
        const double ms = child.readAllStandardOutput().trimmed().toDouble();
        if (ms > 0)
            starts[with].push_back(ms);
    }
    std::printf("process start to splash painted: median %.1f ms without voices, %.1f ms with a full voices folder "
                "for Pets (n=%zu, %zu)\n",
                median(starts[0]), median(starts[1]), starts[0].size(), starts[1].size());

    // The parent creates its own application only after all child launches are done.
    QApplication qapp(argc, argv);
    benchStopToSaved();
    benchLoadTopic(app, voices.path());
    benchSharingAtScale(app);
    return 0;
}
