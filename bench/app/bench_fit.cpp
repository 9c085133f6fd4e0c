// The page's repaint time and the resident memory with "Fit to screen" on and
// off, on a 1920 x 1080 screen with the window maximised and a topic's Words page
// shown, as medians. Fitted, the pages show the pictures' sharp copies
// ("@2x"); a third run, fitted on a copy of the content without them, shows
// what they cost.
//
//   bench-fit APPFOLDER
//
// Each figure comes from a fresh process, the settings turn about, so that
// what one run leaves in memory never counts for the others.

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "activities/words.h"
#include "app/mainform.h"
#include "app/program.h"
#include "platform/desktop.h"
#include "platform/random.h"
#include "platform/soundplayer.h"
#include "platform/timer.h"
#include "topics/topicchooser.h"

#include "../common/measure.h"

using namespace lirabel;
using lirabel::bench::median;
using lirabel::bench::residentKb;
using lirabel::bench::sleepInLoop;
using lirabel::bench::waitUntil;

namespace {

constexpr int Rounds = 5;
constexpr int Repaints = 40;

int child(int argc, char **argv, bool fit, const QString &appFolder) {
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QFile ini(settings.path() + QStringLiteral("/lirabel.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write(fit ? "[Options]\nFitToScreen=1\n" : "[Options]\nFitToScreen=0\n");
    ini.close();
    QtClock clock;
    PcmSoundPlayer sound;
    StdRandom random;
    Program m({clock, sound, random}, appFolder, settings.path() + QLatin1Char('/'));
    installFontSubstitutes();
    m.Main();
    if (!waitUntil([&] { return m.topicChooser().isVisible(); }, 8000))
        return 1;
    m.topicChooser().FileTitle_Click(0);
    m.topicChooser().FileTitle_DblClick(0);
    MainForm &f = m.mainForm();
    f.showMaximized();
    sleepInLoop(600);
    if (f.fitted() != fit)
        return 1;
    if (m.TopicCode.isEmpty())
        return 1;
    // The whole window painted, page and pictures (through the view when
    // fitted), as an expose of the window paints it.
    QImage frame(f.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int i = 0; i < Repaints; ++i) {
        QElapsedTimer t;
        t.start();
        f.render(&frame);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("repaint %.3f\nrss %ld\nsize %dx%d\nratio %.2f\n", median(times), residentKb(), f.width(), f.height(),
                f.words().wordPicture(0).devicePixelRatio());
    return 0;
}

// The content as it is, but for the pictures' sharp copies: every file linked
// (copied where it cannot be).
bool copyWithoutSharpPictures(const QString &from, const QString &to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(from.size());
        if (rel.startsWith(QLatin1String("/.")) || path.endsWith(QLatin1String("@2x.jpg")))
            continue;
        const QString dest = to + rel;
        QDir().mkpath(QFileInfo(dest).path());
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(dest).constData()) != 0 &&
            !QFile::copy(path, dest))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QByteArray(argv[2]) == "fit", QString::fromLocal8Bit(argv[3]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-fit APPFOLDER\n");
        return 2;
    }
    QTemporaryDir dir;
    QFile config(dir.path() + QStringLiteral("/screen.json"));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(R"({"screens": [{"name": "board", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                 R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config.fileName());

    QTemporaryDir plainContent;
    const QString content = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (!copyWithoutSharpPictures(content, plainContent.path()))
        return 1;

    // Off; fitted with the sharp copies; fitted without them.
    struct Setting {
        const char *mode, *label;
        QString content;
        std::vector<double> repaint, rss, ratio;
        QString size;
    };
    Setting settings[] = {{"plain", "off", content, {}, {}, {}, {}},
                          {"fit", "on, sharp pictures", content, {}, {}, {}, {}},
                          {"fit", "on, no sharp copies", plainContent.path(), {}, {}, {}, {}}};
    for (int round = 0; round < Rounds; ++round)
        for (Setting &set : settings) {
            QProcess c;
            c.setProcessEnvironment(env);
            c.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--child"), QLatin1String(set.mode), set.content});
            c.waitForFinished(60000);
            for (const QByteArray &line : c.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> w = line.split(' ');
                if (w.value(0) == "repaint")
                    set.repaint.push_back(w.value(1).toDouble());
                else if (w.value(0) == "rss")
                    set.rss.push_back(w.value(1).toDouble());
                else if (w.value(0) == "ratio")
                    set.ratio.push_back(w.value(1).toDouble());
                else if (w.value(0) == "size")
                    set.size = QString::fromLatin1(w.value(1));
            }
        }
    bool complete = true;
    for (const Setting &set : settings) {
        std::printf("maximised %s, Fit to screen %s: repaint of the Words page %.2f ms, resident memory %.1f MB, "
                    "pictures at %.2f pixels a pixel of the page (medians of %zu and %zu runs)\n",
                    qPrintable(set.size), set.label, set.repaint.empty() ? -1 : median(set.repaint),
                    set.rss.empty() ? -1 : median(set.rss) / 1024.0, set.ratio.empty() ? -1 : median(set.ratio),
                    set.repaint.size(), set.rss.size());
        complete = complete && !set.repaint.empty();
    }
    return complete ? 0 : 1;
}
