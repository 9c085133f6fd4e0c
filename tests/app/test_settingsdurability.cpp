// A save killed at any moment leaves winlb.dat and lirabel.ini whole, each old or
// new, and the next start leaves nothing else in the folder.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <random>

#include "core/state.h"

using namespace lirabel;

namespace {
// The two files the saver writes in turn.
const QByteArray First("-1 \r\n-1 \r\n 5 \r\n 7 \r\n 1500 \r\n 2 \r\n 0 \r\n");
// Every record differs from First, so any mix of the two files matches neither.
const QByteArray Second(" 0 \r\n 0 \r\n 3 \r\n 12 \r\n-20000 \r\n 6 \r\n-1 \r\n");
// And lirabel.ini beside it.
const QByteArray FirstMore("[Options]\nFitToScreen=0\nNameActivityFirst=1\nSwitchScanning=0\nSchoolClass=0\n");
// Differs from FirstMore only in FitToScreen.
const QByteArray SecondMore("[Options]\nFitToScreen=1\nNameActivityFirst=1\nSwitchScanning=0\nSchoolClass=0\n");
// The only entries the folder may hold after a start, sorted by name.
const QStringList Both{QStringLiteral("lirabel.ini"), QStringLiteral("winlb.dat")};

// Returns the file's bytes, or a marker that no settings file equals when the file cannot be
// opened.
QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
} // namespace

class TestSettingsDurability : public QObject {
    Q_OBJECT
private slots:
    void killedWhileSaving();
};

void TestSettingsDurability::killedWhileSaving() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("winlb.dat"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(First);
    }
    // The kill delays come from a fixed seed unless LIRABEL_KILL_SEED is set, so a failing run can
    // be replayed.
    const unsigned seed =
        qEnvironmentVariableIsSet("LIRABEL_KILL_SEED") ? qEnvironmentVariableIntValue("LIRABEL_KILL_SEED") : 20240613u;
    qInfo("kill moments drawn from seed %u (LIRABEL_KILL_SEED replays another)", seed);
    std::mt19937 draw(seed);
    int leftBehind = 0, first = 0, second = 0;
    for (int kill = 0; kill < 200; ++kill) {
        QProcess saver;
        // Readable output from the saver is the sign that it has begun saving into the folder.
        saver.start(QStringLiteral(SETTINGS_SAVER), {folder.path()});
        QVERIFY2(saver.waitForReadyRead(10000), "the saver did not start saving");
        // Waits 0 to 19 999 microseconds, then sends SIGKILL, which the saver cannot catch.
        QThread::usleep(draw() % 20000);
        ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
        QVERIFY(saver.waitForFinished(10000));
        // CrashExit confirms that the kill ended the saver, not a normal exit.
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        const QByteArray now = contents(file);
        QVERIFY2(now == First || now == Second, qPrintable(QStringLiteral("kill %1: winlb.dat is neither file: \"%2\"")
                                                               .arg(kill)
                                                               .arg(QString::fromLatin1(now.toPercentEncoding(" -")))));
        (now == First ? first : second)++;
        const QByteArray more = contents(folder.filePath(QStringLiteral("lirabel.ini")));
        // lirabel.ini may not exist after the first kill, because only winlb.dat was written
        // beforehand.
        QVERIFY2(more == FirstMore || more == SecondMore || (kill == 0 && more == "<unreadable>"),
                 qPrintable(QStringLiteral("kill %1: lirabel.ini is neither file: \"%2\"")
                                .arg(kill)
                                .arg(QString::fromLatin1(more.toPercentEncoding(" -")))));
        // More than the two files means a temporary was left behind, so this kill fell inside a
        // save.
        if (QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size() > 2)
            ++leftBehind;

        // The next start: the settings are read and saved again.
        ManualClock clock;
        RecordingSoundPlayer sound;
        ScriptedRandom random;
        // A fresh SharedState stands for the next start: its load must succeed, and its save must
        // keep the same contents and clear any temporary.
        SharedState s({clock, sound, random}, folder.path(), folder.path());
        QVERIFY(s.LoadSettings());
        s.SaveSettings();
        QCOMPARE(contents(file), now);
        QCOMPARE(QDir(folder.path())
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 Both);
    }
    qInfo("200 kills: %d left the first file, %d the second, %d left a temporary behind", first, second, leftBehind);
    // Otherwise the kills all fell between saves, and the test showed nothing.
    QVERIFY2(leftBehind > 0, "no kill interrupted a save");
    // Both versions must have survived some kill, so kills landed both before and after a save was
    // complete.
    QVERIFY(first > 0 && second > 0);
}

QTEST_GUILESS_MAIN(TestSettingsDurability)
#include "test_settingsdurability.moc"
