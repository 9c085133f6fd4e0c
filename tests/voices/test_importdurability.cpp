// An import killed at any moment leaves, after the next start, the voices folder
// as it was before that import, or with the whole of it: never some recordings of
// one file beside some of the other, nor a temporary or a backup.

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cmath>
#include <csignal>
#include <random>

#include "voices/saidlist.h"
#include "voices/takestore.h"
#include "voices/teachertakes.h"
#include "voices/voicesharing.h"
#include "voices/voicetake.h"

using namespace lirabel;

namespace {

constexpr int Items = 30;

QMap<QString, QByteArray> filesBelow(const QString &folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        out.insert(QDir(folder).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : "<unreadable>");
    }
    return out;
}

QByteArray tone(int item, double hz) {
    std::vector<qint16> s(size_t(0.2 * VoiceRate) + size_t(item) * 100);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = qint16(5000 * std::sin(2 * 3.14159265358979 * hz * double(i) / VoiceRate));
    return wavFile(s);
}

} // namespace

class TestImportDurability : public QObject {
    Q_OBJECT
private slots:
    void killedWhileImporting();
};

void TestImportDurability::killedWhileImporting() {
    // A content of 30 items of two sounds each, and two voices files for all of
    // them, exported from two teachers' folders.
    // A kill is not a power cut: what it leaves does not depend on the disk, and in
    // memory an import takes milliseconds, so many kills land in the middle of one.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir work(base + QStringLiteral("/lirabel-import-XXXXXX"));
    QVERIFY(work.isValid());
    const QString said = work.path() + QStringLiteral("/content/said");
    QDir().mkpath(said);
    QByteArray list;
    for (int i = 0; i < Items; ++i)
        list += QStringLiteral("Sounds/Pets/Pets%1.wav\tmot %1\nSounds/Pets/Pets%2.wav\tmot %1\n")
                    .arg(i)
                    .arg(100 + i)
                    .toUtf8();
    {
        QFile f(said + QStringLiteral("/topic-Pets.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(list);
    }
    const QList<VoiceGroup> groups = readVoiceGroups(said);
    QCOMPARE(groups[0].items.size(), Items);
    QMap<QString, QByteArray> states[2];
    QString files[2];
    for (int t = 0; t < 2; ++t) {
        const QString teacher = work.path() + QStringLiteral("/teacher%1").arg(t);
        for (int i = 0; i < Items; ++i)
            QVERIFY(saveTakeFiles(teacher, takeFiles(groups[0].items[i], tone(i, t ? 330 : 220))));
        states[t] = filesBelow(teacher);
        QCOMPARE(states[t].size(), 4 * Items); // each take with its text
        files[t] = work.path() + QStringLiteral("/voices%1.tar.gz").arg(t);
        QString why;
        QVERIFY2(exportVoices(teacher, groups, saidListsFingerprint(said), files[t], nullptr, &why), qPrintable(why));
    }

    // How long one import takes here: the kills fall over the first twenty or so.
    QString why;
    QTemporaryDir scratch(work.filePath(QStringLiteral("measure-XXXXXX")));
    const auto plan = planImport(files[0], groups, saidListsFingerprint(said), scratch.path(), &why);
    QVERIFY2(plan, qPrintable(why));
    QElapsedTimer clock;
    clock.start();
    QVERIFY2(applyImport(*plan, ExistingTakes::Replace, &why), qPrintable(why));
    const auto span = unsigned(std::max<qint64>(20000, 20 * clock.nsecsElapsed() / 1000));
    qInfo("one import: %lld us", clock.nsecsElapsed() / 1000);

    const unsigned seed =
        qEnvironmentVariableIsSet("LIRABEL_KILL_SEED") ? qEnvironmentVariableIntValue("LIRABEL_KILL_SEED") : 20240615u;
    qInfo("kill moments drawn from seed %u (LIRABEL_KILL_SEED replays another)", seed);
    std::mt19937 draw(seed);
    int interrupted = 0, none = 0, seen[2] = {0, 0};
    std::unique_ptr<QTemporaryDir> folder;
    for (int kill = 0; kill < 80; ++kill) {
        // Every fourth run starts from an empty folder, so the first import is killed too.
        if (kill % 4 == 0)
            folder = std::make_unique<QTemporaryDir>(work.filePath(QStringLiteral("kill-XXXXXX")));
        const QString root = folder->path() + QStringLiteral("/voices");
        QProcess importer;
        importer.start(QStringLiteral(VOICES_IMPORTER), {root, said, files[0], files[1]});
        QVERIFY2(importer.waitForReadyRead(10000), "the importer did not start");
        QThread::usleep(draw() % span);
        ::kill(static_cast<pid_t>(importer.processId()), SIGKILL);
        QVERIFY(importer.waitForFinished(10000));
        QVERIFY2(importer.exitStatus() == QProcess::CrashExit, importer.readAllStandardError().constData());
        if (QFileInfo::exists(root + QLatin1Char('/') + QLatin1String(TakeJournalName)))
            ++interrupted;

        // The next start.
        recoverInterruptedTake(root);
        const QMap<QString, QByteArray> now = filesBelow(root);
        if (now.isEmpty()) {
            ++none;
            continue;
        }
        const int which = now == states[0] ? 0 : now == states[1] ? 1 : -1;
        QVERIFY2(which >= 0, qPrintable(QStringLiteral("kill %1: %2 files, neither file's whole set: %3")
                                            .arg(kill)
                                            .arg(now.size())
                                            .arg(now.keys().join(QLatin1Char(' ')))));
        ++seen[which];
    }
    qInfo("80 kills: %d in the middle of an import; afterwards %d empty, %d with the first file's, %d with the "
          "second's",
          interrupted, none, seen[0], seen[1]);
    QVERIFY2(interrupted > 0, "no kill interrupted an import");
    QVERIFY(seen[0] > 0 && seen[1] > 0);
}

QTEST_GUILESS_MAIN(TestImportDurability)
#include "test_importdurability.moc"
