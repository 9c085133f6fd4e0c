// lirabel-content: makes the program's content pack from the authored sources,
// checks any content folder, and draws contact sheets for a person to look at.

#include "audio.h"
#include "checker.h"
#include "contactsheet.h"
#include "emoji.h"
#include "pack.h"
#include "sources.h"
#include "vocabulary.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

using namespace lirabel::content;

namespace {

// Flushes after each line, so a worker's replies reach the parent's pipe at once and progress
// lines do not wait in a buffer.
void out(const QString &line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void err(const QString &line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

// Reads the sources; on a fault, says so and drops the stamps of the units the
// faulty files feed, so that they are made again once the fault is mended.
bool load(const QString &sourceDir, const QString &outDir, EmojiFont &font, ContentSources &sources) {
    QList<SourceError> errors;
    sources = loadSources(sourceDir, font, errors);
    if (errors.isEmpty())
        return true;
    for (const SourceError &e : errors)
        err(e.text());
    // A Pack is built from the faulty sources only to map its units to the files they come from.
    const Pack pack(sources, outDir);
    for (const Unit &u : pack.units()) {
        // A unit with a topic index of 0 or more comes from that topic's file, and the three named
        // units come from the list files. Any other unit maps to an empty name.
        const QString file = u.topic >= 0                       ? sources.topics[u.topic].file
                             : u.id == QLatin1String("phrases") ? sources.phrasesFile.file
                             : u.id == QLatin1String("tunes")   ? sources.tunesFile.file
                             : u.id == QLatin1String("scenes")  ? sources.scenesFile.file
                                                                : QString();
        if (std::any_of(errors.begin(), errors.end(), [&](const SourceError &e) { return e.file == file; }))
            pack.forget(u);
    }
    // Reports the count of every fault found; no unit is built after a load failure.
    err(QStringLiteral("content: %1 fault(s) in the sources; nothing was generated").arg(errors.size()));
    return false;
}

// Serves as the worker side of buildInWorkers. It reads unit ids one per line from stdin and
// answers each on stdout with 'ok id' or with 'fail id', a tab and the reason. It exits with 2
// when the sources do not load, and with 0 at the end of input.
int runWorker(const QString &sourceDir, const QString &outDir) {
    EmojiFont font;
    ContentSources sources;
    if (!load(sourceDir, outDir, font, sources))
        return 2;
    const Pack pack(sources, outDir);
    Voice voice;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString id = QString::fromStdString(line);
        const Unit *u = pack.unit(id);
        QString error;
        // A voice that failed to start fails every request in turn, so the parent still gets a
        // reply for each id it sent.
        if (!voice.ok())
            error = voice.error();
        else if (!u)
            error = QStringLiteral("no such unit");
        // An empty error here means u was found, so the dereference is reached only with a unit.
        if (error.isEmpty() && pack.build(*u, font, voice, &error))
            out(QStringLiteral("ok ") + id);
        else
            out(QStringLiteral("fail %1\t%2").arg(id, error));
    }
    return 0;
}

// espeak-ng cannot run twice in one process, so the cores are used by worker
// processes (this same program with --worker), fed one unit at a time.
bool buildInWorkers(const QList<const Unit *> &todo, int jobs, const QString &sourceDir, const QString &outDir) {
    // current holds the id being made and is empty once the worker has been told to stop; pending
    // holds stdout bytes that do not yet end in a newline.
    struct Worker {
        QProcess *process = nullptr;
        QString current;
        QByteArray pending;
    };
    QList<Worker> workers(jobs);
    qsizetype next = 0;
    int done = 0;
    bool failed = false;
    QEventLoop loop;
    // Counts the workers not yet finished; the event loop ends when this reaches zero.
    int running = jobs;

    auto labelOf = [&](const QString &id) {
        for (const Unit *u : todo)
            if (u->id == id)
                return u->label;
        return id;
    };
    // Hands the next unit to w. After any failure, or when no units are left, it closes the
    // worker's stdin instead, so its getline ends and it exits.
    auto dispatch = [&](Worker &w) {
        if (!failed && next < todo.size()) {
            w.current = todo[next++]->id;
            w.process->write((w.current + QLatin1Char('\n')).toUtf8());
        } else {
            w.current.clear();
            w.process->closeWriteChannel();
        }
    };

    for (Worker &w : workers) {
        w.process = new QProcess(&loop);
        w.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The worker is found by its process pointer; workers is never resized after this point,
        // so the reference stays valid.
        QObject::connect(w.process, &QProcess::readyReadStandardOutput, &loop, [&, p = w.process] {
            Worker &me = *std::find_if(workers.begin(), workers.end(), [&](const Worker &x) { return x.process == p; });
            me.pending += p->readAllStandardOutput();
            qsizetype nl;
            // One read may bring part of a reply or several replies; each whole line is handled
            // and the rest is kept for the next read.
            while ((nl = me.pending.indexOf('\n')) >= 0) {
                const QString reply = QString::fromUtf8(me.pending.left(nl));
                me.pending.remove(0, nl + 1);
                if (reply.startsWith(QLatin1String("ok "))) {
                    out(QStringLiteral("[%1/%2] %3").arg(++done).arg(todo.size()).arg(labelOf(reply.mid(3))));
                } else {
                    // Any reply not starting with 'ok ' is taken as 'fail id', a tab and the
                    // reason; mid(5) drops the 'fail ' prefix.
                    const QString rest = reply.mid(5);
                    const auto tab = rest.indexOf(QLatin1Char('\t'));
                    err(QStringLiteral("%1: %2").arg(labelOf(rest.left(tab)), rest.mid(tab + 1)));
                    failed = true;
                }
                // Each reply frees the worker for its next unit.
                dispatch(me);
            }
        });
        QObject::connect(
            w.process, &QProcess::finished, &loop, [&, p = w.process](int code, QProcess::ExitStatus status) {
                Worker &me =
                    *std::find_if(workers.begin(), workers.end(), [&](const Worker &x) { return x.process == p; });
                // The run is marked failed when a worker ends with a unit in hand, with a nonzero
                // code (2 when it could not load the sources), or by crashing.
                if (!me.current.isEmpty() || code != 0 || status != QProcess::NormalExit) {
                    err(QStringLiteral("%1: the worker stopped (exit code %2)")
                            .arg(me.current.isEmpty() ? QStringLiteral("content") : labelOf(me.current))
                            .arg(code));
                    failed = true;
                }
                if (--running == 0)
                    loop.quit();
            });
        // Starts this same program with the same folders; the units are sent afterwards through
        // dispatch.
        w.process->start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--worker"), QStringLiteral("--source"), sourceDir, QStringLiteral("--out"), outDir});
    }
    for (Worker &w : workers)
        dispatch(w);
    loop.exec();
    return !failed && done == todo.size();
}

// Loads the sources, removes outputs whose sources are gone, builds each unit that is not up to
// date, then refreshes the vocabulary sheet. It returns 0 on success and 1 on any failure.
int generate(const QString &sourceDir, const QString &outDir, int jobs) {
    QElapsedTimer clock;
    clock.start();
    EmojiFont font;
    ContentSources sources;
    if (!load(sourceDir, outDir, font, sources))
        return 1;
    const Pack pack(sources, outDir);
    for (const QString &gone : pack.removeOrphans())
        out(QStringLiteral("content: removed %1, whose source is gone").arg(gone));

    // These pointers point into pack.units(); pack lives until the end of this function, past
    // every use of them.
    QList<const Unit *> todo;
    for (const Unit &u : pack.units())
        if (!pack.upToDate(u))
            todo << &u;
    // The vocabulary sheet is quick to make: it is made again on every run, from
    // the sources as they are, and written only when it changed.
    auto writeSheet = [&] {
        QString error;
        switch (writeVocabularySheet(sources, outDir, &error)) {
        case SheetWrite::Unchanged:
            return true;
        case SheetWrite::Written:
            out(QStringLiteral("content: wrote the vocabulary sheet %1/%2").arg(outDir, VocabularySheetName));
            return true;
        case SheetWrite::Failed:
            err(QStringLiteral("content: ") + error);
            return false;
        }
        // Reached only for a value outside the three cases.
        return false;
    };
    if (todo.isEmpty()) {
        out(QStringLiteral("content: up to date (%1 topics)").arg(sources.topics.size()));
        return writeSheet() ? 0 : 1;
    }
    // Puts the costliest units first, so the longest ones start early and do not finish last on a
    // lone core; units of equal cost keep the pack's order.
    std::stable_sort(todo.begin(), todo.end(), [](const Unit *a, const Unit *b) { return a->cost > b->cost; });

    // Starts no more workers than there are units: 8 jobs for 3 stale units start 3 workers, and 1
    // stale unit is built in this process.
    jobs = int(std::min<qsizetype>(jobs, todo.size()));
    bool ok = true;
    // A single job builds in this process with one Voice, and stops at the first unit that fails.
    if (jobs <= 1) {
        Voice voice;
        if (!voice.ok()) {
            err(QStringLiteral("content: ") + voice.error());
            return 1;
        }
        int done = 0;
        for (const Unit *u : todo) {
            QString error;
            if (!pack.build(*u, font, voice, &error)) {
                err(QStringLiteral("%1: %2").arg(u->label, error));
                ok = false;
                break;
            }
            out(QStringLiteral("[%1/%2] %3").arg(++done).arg(todo.size()).arg(u->label));
        }
    } else {
        ok = buildInWorkers(todo, jobs, sourceDir, outDir);
    }
    if (!ok) {
        err(QStringLiteral("content: generation failed; the units not made are made again next time"));
        return 1;
    }
    // Reports the units made this run against all units of the pack, with the elapsed time in
    // seconds to one decimal.
    out(QStringLiteral("content: made %1 of %2 units in %3 s")
            .arg(todo.size())
            .arg(pack.units().size())
            .arg(double(clock.elapsed()) / 1000, 0, 'f', 1));
    return writeSheet() ? 0 : 1;
}

// Checks a folder, either a content folder or a teacher's voices folder compared with content. It
// prints the report, the Puzzle measures when asked, and a verdict, and returns exit code 0 when
// fitToUse accepts the folder under the strictness asked.
int check(const QString &folder, const QString &content, bool strict, bool puzzleMeasures) {
    // A damaged JPEG is one line of the report; the decoder's own complaints
    // would only repeat it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg=false"));
    const CheckReport report = checkAnyFolder(folder, content);
    for (const QString &line : report.lines)
        out(line);
    if (puzzleMeasures) {
        out(QStringLiteral("As the Puzzle starts: topic, words, least difference of two pictures (pair), least "
                           "contrast with the covers (picture)"));
        for (const QString &line : report.puzzleMeasures)
            out(line);
    }
    out(verdictLine(folder, report, strict));
    return fitToUse(report, strict) ? 0 : 1;
}

// Sheets are written even when the sources have faults; those faults are printed and still give
// exit code 1.
int contactSheets(const QString &sourceDir, const QString &outDir) {
    EmojiFont font;
    QList<SourceError> errors;
    const ContentSources sources = loadSources(sourceDir, font, errors);
    for (const SourceError &e : errors)
        err(e.text());
    QString error;
    const QStringList written = writeContactSheets(sources, outDir, font, &error);
    for (const QString &f : written)
        out(f);
    if (!error.isEmpty()) {
        err(error);
        return 1;
    }
    return errors.isEmpty() ? 0 : 1;
}

// Qt's offscreen platform complains of a missing runtime folder it never uses.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    // Only this one message is dropped; every other message goes to stderr in Qt's format.
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    err(qFormatLogMessage(type, context, message));
}

} // namespace

int main(int argc, char **argv) {
    // The handler is installed before the application object exists, so messages from its start-up
    // are filtered too.
    qInstallMessageHandler(quietHandler);
    // Nothing here is ever shown on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lirabel-content"));

    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Makes Lirabel's content pack (Data/, Pictures/, Sounds/) from the sources in content/, "
                       "checks a content folder, or draws contact sheets of the pictures."));
    cli.addHelpOption();
    const QCommandLineOption sourceOpt(QStringLiteral("source"), QStringLiteral("The content sources folder."),
                                       QStringLiteral("dir"), QStringLiteral(LIRABEL_CONTENT_SOURCE_DIR));
    const QCommandLineOption outOpt(QStringLiteral("out"),
                                    QStringLiteral("Where to write Data/, Pictures/, Sounds/ (beside the program)."),
                                    QStringLiteral("dir"), QStringLiteral(LIRABEL_CONTENT_OUT_DIR));
    const QCommandLineOption jobsOpt(QStringLiteral("jobs"),
                                     QStringLiteral("Worker processes (default: one per core)."), QStringLiteral("n"),
                                     QString::number(QThread::idealThreadCount()));
    const QCommandLineOption checkOpt(
        QStringLiteral("check"),
        QStringLiteral("Check a content folder, or a teacher's voices folder, and exit 0 when it is fit."),
        QStringLiteral("folder"));
    const QCommandLineOption againstOpt(
        QStringLiteral("against"),
        QStringLiteral("With --check of a teacher's voices folder: the content folder whose spoken items the voices "
                       "stand for (default: this build's)."),
        QStringLiteral("folder"), QStringLiteral(LIRABEL_CONTENT_OUT_DIR));
    const QCommandLineOption strictOpt(QStringLiteral("strict"),
                                       QStringLiteral("With --check: warnings make the folder unfit."));
    const QCommandLineOption sheetOpt(QStringLiteral("contact-sheet"),
                                      QStringLiteral("Write one PNG per topic into a folder."),
                                      QStringLiteral("folder"));
    const QCommandLineOption measuresOpt(
        QStringLiteral("puzzle-measures"),
        QStringLiteral("With --check: print, per topic, how clearly its pictures differ as the Puzzle starts."));
    QCommandLineOption workerOpt(QStringLiteral("worker"), QStringLiteral("Make the units named on stdin."));
    workerOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    cli.addOptions({sourceOpt, outOpt, jobsOpt, checkOpt, againstOpt, strictOpt, measuresOpt, sheetOpt, workerOpt});
    cli.process(app);

    // Both folders are passed on unchanged to worker processes.
    const QString sourceDir = QDir::cleanPath(cli.value(sourceOpt));
    const QString outDir = QFileInfo(cli.value(outOpt)).absoluteFilePath();
    // The modes are exclusive and tried in this order: check, contact sheets, worker, then
    // generation.
    if (cli.isSet(checkOpt))
        return check(cli.value(checkOpt), cli.value(againstOpt), cli.isSet(strictOpt), cli.isSet(measuresOpt));
    if (cli.isSet(sheetOpt))
        return contactSheets(sourceDir, cli.value(sheetOpt));
    if (cli.isSet(workerOpt))
        return runWorker(sourceDir, outDir);
    bool ok = false;
    const int jobs = cli.value(jobsOpt).toInt(&ok);
    // A --jobs value that is not a number, or is not above 0, falls back to one job built in this
    // process.
    return generate(sourceDir, outDir, ok && jobs > 0 ? jobs : 1);
}
