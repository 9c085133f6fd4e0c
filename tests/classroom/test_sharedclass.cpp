// One class folder used by several copies of the program at once (two accounts,
// or computers on a school's network folder): every copy's answers are kept, a
// forgotten child stays forgotten, and a copy killed while saving leaves every
// file whole with no answer counted twice.

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <unistd.h>

#include "classroom/child.h"
#include "classroom/classroom.h"
#include "platform/timer.h"

using namespace lirabel;

namespace {

// A copy of the class in a process of its own (classroomcopy.cpp).
class Copy {
public:
    explicit Copy(const QString &folder) {
        process.start(QStringLiteral(CLASSROOM_COPY), {});
        process.waitForStarted();
        ask(QStringLiteral("open ") + folder);
    }
    ~Copy() {
        if (process.state() != QProcess::NotRunning) {
            process.write("quit\n");
            process.waitForFinished(30'000);
        }
    }
    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

    // The next line the copy says, or empty when it has ended.
    QString line() {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(30'000))
                return {};
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    QString ask(const QString &command) {
        process.write((command + QLatin1Char('\n')).toUtf8());
        return line();
    }
    // n right answers to word w, each saved: the copy says "saved" after each.
    void answer(int w, int n) {
        process.write(QStringLiteral("answer %1 %2\n").arg(w).arg(n).toUtf8());
        for (int i = 0; i < n; ++i) {
            const QString said = line();
            QVERIFY2(said == QLatin1String("saved"), qPrintable(said));
        }
    }

    QProcess process;
};

struct OnDisk {
    bool exists = false;
    Child child;
};

OnDisk onDisk(const QString &folder, const QString &id) {
    OnDisk d;
    QFile f(folder + QLatin1Char('/') + id + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        return d;
    QString why;
    d.exists = true;
    if (!childFromJson(f.readAll(), id, &d.child, &why))
        qWarning("%s: %s", qPrintable(id), qPrintable(why));
    return d;
}

int asked(const OnDisk &d, int w) {
    return d.child.topics.value(QStringLiteral("Pets")).items.value({ItemKey::Word, w}).asked;
}

// A class of Léa (child01) and Tom (child02).
void twoChildren(const QString &folder) {
    Copy teacher(folder);
    QCOMPARE(teacher.ask(QStringLiteral("add Léa")), QStringLiteral("ok child01"));
    QCOMPARE(teacher.ask(QStringLiteral("add Tom")), QStringLiteral("ok child02"));
}

} // namespace

class TestSharedClass : public QObject {
    Q_OBJECT
private slots:
    void aStaleCopyAndInterleavedCopiesKeepEveryAnswer();
    void aForgottenChildStaysForgotten();
    void copiesKilledWhileSavingLeaveWholeFilesCountedOnce();
    void aFolderThatCannotBeWrittenIsSaidAndNothingIsLost();
};

void TestSharedClass::aStaleCopyAndInterleavedCopiesKeepEveryAnswer() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    twoChildren(folder);
    // Léa's file as an earlier version wrote it: taken in, and kept as one child.
    QFile old(folder + QStringLiteral("/child01.json"));
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write(R"({"format":1,"name":"Léa","face":3,"topics":{"Pets":{"items":{"w2":{"asked":4,"right":1}}}}})");
    old.close();

    // A reads the class and waits; B plays five answers and quits; then A plays.
    Copy a(folder);
    {
        Copy b(folder);
        b.ask(QStringLiteral("play child01 Pets"));
        b.answer(0, 5);
    }
    a.ask(QStringLiteral("play child01 Pets"));
    a.answer(0, 1);
    QCOMPARE(asked(onDisk(folder, QStringLiteral("child01")), 0), 6);

    // Both play the same child at once, answers interleaved.
    Copy b(folder);
    b.ask(QStringLiteral("play child01 Pets"));
    for (int i = 0; i < 10; ++i) {
        a.answer(1, 1);
        b.answer(1, 2);
    }
    const OnDisk lea = onDisk(folder, QStringLiteral("child01"));
    QCOMPARE(asked(lea, 0), 6);
    QCOMPARE(asked(lea, 1), 30);
    QCOMPARE(asked(lea, 2), 4);
    int day = 0;
    for (const DayStats &d : lea.child.topics.value(QStringLiteral("Pets")).days)
        day += d.asked;
    QCOMPARE(day, 36);
    QVERIFY(onDisk(folder, QStringLiteral("child02")).child.topics.isEmpty());
}

void TestSharedClass::aForgottenChildStaysForgotten() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    twoChildren(folder);
    Copy a(folder), b(folder);

    // Léa forgotten while A plays her: A's next answers write nothing of her.
    a.ask(QStringLiteral("play child01 Pets"));
    a.answer(0, 1);
    QCOMPARE(b.ask(QStringLiteral("forget child01")), QStringLiteral("ok"));
    a.answer(0, 2);
    QVERIFY(!onDisk(folder, QStringLiteral("child01")).exists);
    QCOMPARE(a.ask(QStringLiteral("who")), QStringLiteral("player none"));

    // Tom forgotten and a new child added under his file name: A, still playing
    // Tom, does not add his answers to her.
    a.ask(QStringLiteral("play child02 Pets"));
    a.answer(0, 1);
    QCOMPARE(b.ask(QStringLiteral("forget child02")), QStringLiteral("ok"));
    QCOMPARE(b.ask(QStringLiteral("add Zoé")), QStringLiteral("ok child01"));
    QCOMPARE(b.ask(QStringLiteral("add Sam")), QStringLiteral("ok child02"));
    a.answer(0, 3);
    const OnDisk sam = onDisk(folder, QStringLiteral("child02"));
    QCOMPARE(sam.child.name, QStringLiteral("Sam"));
    QVERIFY(sam.child.topics.isEmpty());
    QVERIFY(onDisk(folder, QStringLiteral("child01")).child.topics.isEmpty());
    QCOMPARE(a.ask(QStringLiteral("who")), QStringLiteral("player none"));
}

void TestSharedClass::copiesKilledWhileSavingLeaveWholeFilesCountedOnce() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    twoChildren(folder);
    // A copy that stays, answering between the kills: the locks the killed copies
    // leave must not stop it.
    Copy steady(folder);
    steady.ask(QStringLiteral("play child01 Pets"));
    int steadyAnswers = 0;
    for (int i = 0; i < 50; ++i) {
        const int before = asked(onDisk(folder, QStringLiteral("child01")), 0);
        Copy doomed(folder);
        doomed.ask(QStringLiteral("play child01 Pets"));
        doomed.process.write("answer 0 1000000\n");
        // Killed after a few saves, at whatever step of a save it is in.
        for (int saved = 0; saved < 1 + i % 4; ++saved)
            QCOMPARE(doomed.line(), QStringLiteral("saved"));
        doomed.process.kill();
        QVERIFY(doomed.process.waitForFinished(30'000));
        int said = 1 + i % 4;
        for (const QByteArray &l : doomed.process.readAllStandardOutput().split('\n'))
            if (!l.isEmpty()) {
                QCOMPARE(l, QByteArray("saved"));
                ++said;
            }
        const OnDisk lea = onDisk(folder, QStringLiteral("child01"));
        QVERIFY(lea.exists && lea.child.name == QStringLiteral("Léa"));
        const int kept = asked(lea, 0) - before;
        // The save under way when it was killed may have been renamed in place or not.
        QVERIFY2(kept == said || kept == said + 1, qPrintable(QStringLiteral("%1 %2").arg(kept).arg(said)));
        steady.answer(1, 1);
        ++steadyAnswers;
    }
    QCOMPARE(asked(onDisk(folder, QStringLiteral("child01")), 1), steadyAnswers);
    QCOMPARE(onDisk(folder, QStringLiteral("child02")).child.name, QStringLiteral("Tom"));
    // No temporary is left once the steady copy has saved, nor the lock of a
    // killed copy.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Qt's guard while it takes a stale lock away, left only by a copy killed in
    // those microseconds, is harmless.
    left.removeAll(QStringLiteral("class.lock.rmlock"));
    QCOMPARE(left, (QStringList{"child01.json", "child02.json"}));
}

void TestSharedClass::aFolderThatCannotBeWrittenIsSaidAndNothingIsLost() {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/class");
    twoChildren(folder);
    // The folder made read-only for the account that plays (root writes anywhere:
    // the test then plays as nobody, still in root's group).
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto searchable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(dir.path(), readable | searchable | QFile::WriteOwner));
    QVERIFY(QFile::setPermissions(folder, readable | searchable));
    for (const char *file : {"/child01.json", "/child02.json"})
        QVERIFY(QFile::setPermissions(folder + QLatin1String(file), readable | QFile::WriteOwner));
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::seteuid(65534), 0);
    const auto asRoot = qScopeGuard([root] {
        if (root && ::seteuid(0) != 0)
            qFatal("cannot become root again");
    });

    ManualClock clock;
    Classroom c(clock);
    c.open(folder);
    QCOMPARE(c.children().size(), 2);
    QVERIFY2(c.folderProblem().contains(QStringLiteral("cannot be written")), qPrintable(c.folderProblem()));
    // The child plays; nothing is claimed as kept.
    c.choosePlayer(QStringLiteral("child01"));
    c.topicStarted(QStringLiteral("Pets"));
    c.answered({ItemKey::Word, 0}, QStringLiteral("un chien"), {ItemKey::Word, 0}, true);
    QVERIFY(!c.lastSaveError().isEmpty());
    QVERIFY(c.hasUnsaved());
    QCOMPARE(asked(onDisk(folder, QStringLiteral("child01")), 0), 0);

    // The folder writable again: the answer kept at the next save, once.
    if (root)
        QCOMPARE(::seteuid(0), 0);
    QVERIFY(QFile::setPermissions(folder, readable | searchable | QFile::WriteOwner));
    c.answered({ItemKey::Word, 0}, QStringLiteral("un chien"), {ItemKey::Word, 0}, true);
    QVERIFY2(c.lastSaveError().isEmpty(), qPrintable(c.lastSaveError()));
    QVERIFY(!c.hasUnsaved());
    QCOMPARE(asked(onDisk(folder, QStringLiteral("child01")), 0), 2);
}

QTEST_GUILESS_MAIN(TestSharedClass)
#include "test_sharedclass.moc"
