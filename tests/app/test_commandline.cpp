/*
 * Checks how the program picks its content folder and its guide, how it reads its command line,
 * and which window system it asks Qt for. findContentFolder, findGuide, readCommandLine and
 * chooseWindowSystem are called directly on folders built in temporary directories. The refusal,
 * help and version cases instead run the built program as a child process with no display at all.
 * A content folder counts only when it has every folder in ContentFolders. readCommandLine reports
 * exitCode -1 to carry on and 2 for a refusal.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "app/commandline.h"
#include "platform/desktop.h"

using namespace lirabel;

namespace {

// Makes each named folder under dir, by default the full set a content folder needs.
void makeContent(const QString &dir, const QStringList &folders = ContentFolders) {
    for (const QString &f : folders)
        QVERIFY(QDir().mkpath(dir + QLatin1Char('/') + f));
}

// Creates a one-byte file, making its parent folders first.
void writeFile(const QString &path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// The defaults describe a run that never finished: exit code -1 and a crash status.
struct Run {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out, err;
};

// The program itself, as a user starts it.
Run runProgram(const QStringList &arguments) {
    QProcess p;
    // No screen at all: what the command line refuses, it refuses before any
    // window, and --help works over a plain terminal.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing these leaves Qt no display to open.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    p.setProcessEnvironment(env);
    // LIRABEL_PROGRAM is the program's path, given to the compiler as a macro.
    p.start(QStringLiteral(LIRABEL_PROGRAM), arguments);
    // A window would keep it running, or abort it for want of a screen.
    const bool ended = p.waitForFinished(15000);
    // After 15 s the program is killed, and exitCode then reads -1, so a hang never passes for a
    // refusal with 2.
    if (!ended)
        p.kill(), p.waitForFinished();
    return {ended ? p.exitCode() : -1, p.exitStatus(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void contentLookup_data();
    void contentLookup();
    void guide();
    void refusals_data();
    void refusals();
    void helpAndVersion();
    void contentOption();
    void windowSystem_data();
    void windowSystem();
};

// A program in <root>/bin, the installed content in <root>/share/lirabel.
void TestCommandLine::contentLookup_data() {
    QTest::addColumn<QStringList>("besideProgram"); // folders made in <root>/bin
    QTest::addColumn<QStringList>("installed");     // folders made in <root>/share/lirabel
    QTest::addColumn<QString>("found");             // relative to root; "-": none
    const QStringList all = ContentFolders;
    // Beside the program wins when both places are complete.
    QTest::newRow("beside the program first") << all << all << "bin";
    QTest::newRow("installed, nothing beside") << QStringList() << all << "share/lirabel";
    // Data and Pictures without Sounds is incomplete, so the installed folder is used.
    QTest::newRow("an incomplete pack beside is passed over")
        << QStringList{QStringLiteral("Data"), QStringLiteral("Pictures")} << all << "share/lirabel";
    // Neither place has all three folders, so nothing is found and the command line is refused.
    QTest::newRow("none complete") << QStringList{QStringLiteral("Data")}
                                   << QStringList{QStringLiteral("Pictures"), QStringLiteral("Sounds")} << "-";
}

void TestCommandLine::contentLookup() {
    QFETCH(QStringList, besideProgram);
    QFETCH(QStringList, installed);
    QFETCH(QString, found);
    QTemporaryDir root;
    QDir().mkpath(root.filePath(QStringLiteral("bin")));
    makeContent(root.filePath(QStringLiteral("bin")), besideProgram);
    makeContent(root.filePath(QStringLiteral("share/lirabel")), installed);
    const QString program = root.filePath(QStringLiteral("bin"));
    QCOMPARE(findContentFolder(program), found == QLatin1String("-") ? QString() : root.filePath(found));
    const StartOptions o = readCommandLine({QStringLiteral("lirabel")}, program);
    if (found == QLatin1String("-")) {
        QCOMPARE(o.exitCode, 2);
        // The refusal names the installed location it looked in.
        QVERIFY2(o.error.contains(root.filePath(QStringLiteral("share/lirabel"))), qPrintable(o.error));
    } else {
        // -1 means no exit: the program goes on with the folder found.
        QCOMPARE(o.exitCode, -1);
        QCOMPARE(o.contentFolder, root.filePath(found));
    }
}

// A teacher's folder without the guide still links to the installed one.
void TestCommandLine::guide() {
    QTemporaryDir root, own;
    const QString installed = root.filePath(QStringLiteral("share/lirabel"));
    makeContent(installed);
    QDir().mkpath(root.filePath(QStringLiteral("bin")));
    makeContent(own.path());
    const QString program = root.filePath(QStringLiteral("bin"));
    // Each file written lets the next check expect a higher choice, walking the order own
    // guide.html, installed guide.html, own README.md, installed README.md.
    QCOMPARE(findGuide(own.path(), program), QString());
    writeFile(installed + QStringLiteral("/README.md"));
    QCOMPARE(findGuide(own.path(), program), installed + QStringLiteral("/README.md"));
    writeFile(own.filePath(QStringLiteral("README.md")));
    QCOMPARE(findGuide(own.path(), program), own.filePath(QStringLiteral("README.md")));
    // the teachers' page a browser shows comes before any README
    writeFile(installed + QStringLiteral("/guide.html"));
    QCOMPARE(findGuide(own.path(), program), installed + QStringLiteral("/guide.html"));
    writeFile(own.filePath(QStringLiteral("guide.html")));
    QCOMPARE(findGuide(own.path(), program), own.filePath(QStringLiteral("guide.html")));
}

void TestCommandLine::refusals_data() {
    QTest::addColumn<QString>("made"); // what is at the path given: "", "file", or the folders made
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("says");
    // Every "@" in the arguments is replaced by the test's path before the run.
    QTest::newRow("missing folder") << "" << QStringList{QStringLiteral("--content"), QStringLiteral("@")}
                                    << "no such folder";
    QTest::newRow("a file for the folder")
        << "file" << QStringList{QStringLiteral("--content"), QStringLiteral("@")} << "is a file, not a folder";
    // --content=PATH is accepted as well as the two-argument form.
    QTest::newRow("no Sounds") << "Data Pictures" << QStringList{QStringLiteral("--content=@")}
                               << "it has no Sounds folder";
    // "-" makes the folder but leaves it empty, so all three folders are listed as missing.
    QTest::newRow("nothing in it") << "-" << QStringList{QStringLiteral("--content"), QStringLiteral("@")}
                                   << "it has no Data, Pictures, Sounds folder";
    // These cases need nothing on disk, since the path is never used.
    QTest::newRow("no folder named") << "" << QStringList{QStringLiteral("--content")} << "Missing value after";
    QTest::newRow("unknown option") << "" << QStringList{QStringLiteral("--contents=x")} << "Unknown option";
    QTest::newRow("a stray argument") << "" << QStringList{QStringLiteral("x")} << "unexpected argument 'x'";
}

// One line on standard error, a non-zero exit, and no window.
void TestCommandLine::refusals() {
    QFETCH(QString, made);
    QFETCH(QStringList, arguments);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pack"));
    if (made == QLatin1String("file"))
        writeFile(path);
    else if (made == QLatin1String("-"))
        QDir().mkpath(path);
    else if (!made.isEmpty())
        makeContent(path, made.split(QLatin1Char(' ')));
    arguments.replaceInStrings(QStringLiteral("@"), path);

    const Run run = runProgram(arguments);
    // A normal exit with code 2 shows the program refused on its own rather than being killed
    // after the 15 s wait.
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    // The message starts with the program name, is exactly one line, and nothing goes to standard
    // output.
    QVERIFY2(run.err.startsWith(QStringLiteral("lirabel: ")), qPrintable(run.err));
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    QVERIFY(run.err.endsWith(QLatin1Char('\n')));
}

void TestCommandLine::helpAndVersion() {
    const Run version = runProgram({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    // --version prints the build's LIRABEL_VERSION after the name, on standard output.
    QCOMPARE(version.out, QStringLiteral("lirabel %1\n").arg(QLatin1String(LIRABEL_VERSION)));
    const Run help = runProgram({QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QCOMPARE(help.err, QString());
    for (const char *shown : {"--content <DIR>", "--help", "--version"})
        QVERIFY2(help.out.contains(QLatin1String(shown)), shown);
    // try-topic, which contentOption also queries through isSet, stays out of the help text.
    QVERIFY(!help.out.contains(QLatin1String("try-topic")));
}

void TestCommandLine::contentOption() {
    QTemporaryDir own, program;
    makeContent(own.path());
    makeContent(program.path());
    const StartOptions o =
        readCommandLine({QStringLiteral("lirabel"), QStringLiteral("--content"), own.path()}, program.path());
    // Given --content, the named folder wins over the complete one beside the program.
    QCOMPARE(o.exitCode, -1);
    QCOMPARE(o.contentFolder, own.path());
    // isSet reports only options actually given on the command line.
    QVERIFY(o.isSet(QStringLiteral("content")));
    QVERIFY(!o.isSet(QStringLiteral("try-topic")));
}

// QTEST_MAIN needs only the class declared, so the two slot definitions may follow it.
QTEST_MAIN(TestCommandLine)
// Environment variables as "NAME=value" and the arguments; what is asked of Qt
// and whether a warning is said.
void TestCommandLine::windowSystem_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("warns");
    // Shorthands for the environment entries most rows combine.
    const QString wl = QStringLiteral("WAYLAND_DISPLAY=wayland-0"), x = QStringLiteral("DISPLAY=:0"),
                  session = QStringLiteral("XDG_SESSION_TYPE=wayland");
    // A plain X11 session asks nothing of Qt: the platform is empty and there is no warning.
    QTest::newRow("X11 desktop") << QStringList{x, QStringLiteral("XDG_SESSION_TYPE=x11")} << QStringList() << ""
                                 << false;
    // A Wayland session with an X display asks for xcb. It is detected by the socket, by the
    // session type in any letter case, or by both.
    QTest::newRow("Wayland with XWayland") << QStringList{wl, x, session} << QStringList() << "xcb" << false;
    QTest::newRow("session type only, with X") << QStringList{x, session} << QStringList() << "xcb" << false;
    QTest::newRow("session type in capitals")
        << QStringList{x, QStringLiteral("XDG_SESSION_TYPE=Wayland")} << QStringList() << "xcb" << false;
    QTest::newRow("socket only, with X") << QStringList{wl, x} << QStringList() << "xcb" << false;
    // Wayland with no usable X display leaves the choice to Qt and warns; this includes a DISPLAY
    // that is present but empty.
    QTest::newRow("Wayland without X") << QStringList{wl, session} << QStringList() << "" << true;
    QTest::newRow("DISPLAY set but empty")
        << QStringList{wl, QStringLiteral("DISPLAY=")} << QStringList() << "" << true;
    // A platform already chosen through QT_QPA_PLATFORM, -platform or --platform is left alone
    // without a warning, even with no X.
    QTest::newRow("QT_QPA_PLATFORM chosen")
        << QStringList{wl, x, QStringLiteral("QT_QPA_PLATFORM=wayland")} << QStringList() << "" << false;
    QTest::newRow("QT_QPA_PLATFORM chosen, no X")
        << QStringList{wl, QStringLiteral("QT_QPA_PLATFORM=wayland")} << QStringList() << "" << false;
    QTest::newRow("-platform given") << QStringList{wl, x}
                                     << QStringList{QStringLiteral("-platform"), QStringLiteral("wayland")} << ""
                                     << false;
    QTest::newRow("--platform given") << QStringList{wl, x}
                                      << QStringList{QStringLiteral("--platform"), QStringLiteral("wayland")} << ""
                                      << false;
    // With no display variables at all, nothing is asked and nothing is said.
    QTest::newRow("no desktop at all") << QStringList() << QStringList() << "" << false;
}

void TestCommandLine::windowSystem() {
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(bool, warns);
    QHash<QString, QString> env;
    for (const QString &e : environment)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    // The program name goes first, as in a real argv.
    const WindowSystemChoice choice = chooseWindowSystem(env, QStringList{QStringLiteral("lirabel")} + arguments);
    QCOMPARE(choice.platform, platform);
    QCOMPARE(!choice.warning.isEmpty(), warns);
}

#include "test_commandline.moc"
