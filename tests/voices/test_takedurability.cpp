// A save killed at any moment leaves, after the next start, the item's old take
// whole or its new one whole, and nothing else in the voices folder.

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <random>

#include "voices/takestore.h"

using namespace lirabel;

namespace {

// The three names the saver writes on each save, one take for all of them.
const QStringList Names{QStringLiteral("Pets/Pets0.wav"), QStringLiteral("Pets/Pets100.wav"),
                        QStringLiteral("Pets/Pets300.wav")};

// Hidden files are listed too, so a journal, a backup or a temporary left behind makes the
// comparison fail.
QStringList filesBelow(const QString &folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The marker never equals either take, so an unreadable file fails the content checks.
QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestTakeDurability : public QObject {
    Q_OBJECT
private slots:
    void killedWhileSaving();
};

void TestTakeDurability::killedWhileSaving() {
    const unsigned seed =
        qEnvironmentVariableIsSet("LIRABEL_KILL_SEED") ? qEnvironmentVariableIntValue("LIRABEL_KILL_SEED") : 20240614u;
    qInfo("kill moments drawn from seed %u (LIRABEL_KILL_SEED replays another)", seed);
    std::mt19937 draw(seed);
    QStringList sorted = Names;
    sorted.sort();
    int interrupted = 0, none = 0, first = 0, second = 0;
    std::unique_ptr<QTemporaryDir> folder;
    // A new folder only every fourth run, so the three runs between kill a saver that is
    // overwriting takes from the run before.
    for (int kill = 0; kill < 160; ++kill) {
        // Every fourth run starts from an empty folder, so the first take of an
        // item is killed too.
        if (kill % 4 == 0)
            folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        const QString root = folder->path() + QStringLiteral("/voices");
        QProcess saver;
        saver.start(QStringLiteral(TAKE_SAVER), {root});
        // The saver prints "started" before its first save, so the timed delay counts from the
        // start of its save loop.
        QVERIFY2(saver.waitForReadyRead(10000), "the saver did not start");
        // 0 to 14,999 microseconds, drawn from the seeded generator so a failing run can be
        // replayed.
        QThread::usleep(draw() % 15000);
        ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
        QVERIFY(saver.waitForFinished(10000));
        QVERIFY2(saver.exitStatus() == QProcess::CrashExit, saver.readAllStandardError().constData());
        // A journal still present means the kill fell inside a save, not between two.
        if (QFileInfo::exists(root + QLatin1Char('/') + QLatin1String(TakeJournalName)))
            ++interrupted;

        // The next start.
        recoverInterruptedTake(root);
        const QStringList files = filesBelow(root);
        if (files.isEmpty()) {
            ++none;
            continue;
        }
        // Exactly the three names, in sorted order, and no other file.
        QCOMPARE(files, sorted);
        // The take must be whole, 20000 'a' or 60000 'b', and the same in all three files, never a
        // mix of old and new.
        const QByteArray take = contents(root + QLatin1Char('/') + Names[0]);
        QVERIFY2(take == QByteArray(20000, 'a') || take == QByteArray(60000, 'b'),
                 qPrintable(QStringLiteral("kill %1: a take of %2 bytes").arg(kill).arg(take.size())));
        for (const QString &n : Names)
            QVERIFY2(contents(root + QLatin1Char('/') + n) == take,
                     qPrintable(QStringLiteral("kill %1: %2 is another take").arg(kill).arg(n)));
        (take.size() == 20000 ? first : second)++;
    }
    qInfo("160 kills: %d in the middle of a save; afterwards %d without a take, %d with the first, %d with the second",
          interrupted, none, first, second);
    // Otherwise every kill fell between saves, and the test showed nothing.
    QVERIFY2(interrupted > 0, "no kill interrupted a save");
    // The saver alternates the two takes, so over 160 runs both should be left at least once.
    QVERIFY(first > 0 && second > 0);
}

QTEST_GUILESS_MAIN(TestTakeDurability)
#include "test_takedurability.moc"
