// A take is all its files or none: on a full disk, in a read-only folder, in a
// received folder whose subfolder is a link leading out, and after a kill that
// the next start finishes. The full disk and the read-only folder are real: a
// small tmpfs, mounted in this process's own mount namespace (as root, or in a
// user namespace where the system allows one); without either those cases skip.

#include <QtTest>

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cmath>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "core/voicefolder.h"
#include "support/harness.h"
#include "voices/saidlist.h"
#include "voices/takestore.h"
#include "voices/teachertakes.h"
#include "voices/voiceswindow.h"
#include "voices/voicetake.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {

constexpr double Pi = 3.14159265358979;
bool PrivateMounts = false;

bool writeProcFile(const char *path, const QByteArray &text) {
    QFile f(QString::fromLatin1(path));
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A mount namespace of our own, where tmpfs mounts touch nobody else. Before any
// thread exists: a user namespace needs a process of one thread.
bool enterPrivateMounts() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    }
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A tmpfs of `kilobytes` on a folder of its own, gone with the object.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes) {
        if (!PrivateMounts || !folder_.isValid())
            return;
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        mounted_ =
            ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    QString path() const { return folder_.path(); }
    bool makeReadOnly() {
        return ::mount(nullptr, QFile::encodeName(folder_.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
};

void writeSaidLists(Harness &h) {
    h.writeFile(QStringLiteral(".lirabel-content/said/topic-Pets.txt"), "Sounds/Pets/Pets0.wav\tun chat\n"
                                                                        "Sounds/Pets/Pets100.wav\tun chat\n"
                                                                        "Sounds/Pets/Pets1.wav\tun chien\n");
}

QByteArray toneWav(double seconds) {
    std::vector<qint16> s(size_t(seconds * VoiceRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = qint16(6000 * std::sin(2 * Pi * 300 * double(i) / VoiceRate));
    return wavFile(s);
}

// Every file below folder, hidden ones too, as relative names.
QStringList filesBelow(const QString &folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The teachers' window on a voices folder, with a microphone that says a
// second-long tone.
struct Teacher {
    Harness h;
    Program *m = nullptr;
    std::unique_ptr<VoicesWindow> w;
    QString root;

    explicit Teacher(const QString &voices) : root(voices) {
        writeSaidLists(h);
        h.audio.inputs = {QStringLiteral("Microphone")};
        // Said all along: every take holds speech, whenever it starts.
        h.audio.signal = [](qint64 frame) {
            const auto s = qint16(4000 * std::sin(2 * Pi * 440 * double(frame) / 44100));
            return std::pair<qint16, qint16>{s, s};
        };
        m = &h.make();
        m->Voices.setRoot(voices);
        w = std::make_unique<VoicesWindow>(*m, readVoiceGroups(saidListsFolder(h.appFolder())),
                                           std::make_unique<ScriptedAudioDevice>(h.clock, h.audio));
        w->show();
    }
    QString voice(const QString &name) const { return root + QLatin1Char('/') + name; }
    const VoiceItem &chat() const { return w->groups()[0].items[0]; }
    // The teacher says "un chat" for 1.6 s.
    void record() {
        w->selectItem(0);
        QTest::keyClick(w->itemList, Qt::Key_Space);
        h.clock.advance(1600);
        QTest::keyClick(w->itemList, Qt::Key_Space);
    }
    QString status() const { return w->status->text(); }
};

} // namespace

class TestTakes : public QObject {
    Q_OBJECT
private slots:
    void aTakeNeedsAllItsFilesToCount();
    void aSubfolderLinkingOutIsRefused();
    void aFileLinkIsReplacedNotWrittenThrough();
    void aFullDiskKeepsTheOldTakeWhole_data();
    void aFullDiskKeepsTheOldTakeWhole();
    void aReadOnlyFolderSaysSo();
    void theWindowRollsBackATakeAKillInterrupted();
    void theStoreOfTakesOnItsOwn();
};

void TestTakes::aTakeNeedsAllItsFilesToCount() {
    QTemporaryDir voices;
    putFile(voices.path() + QStringLiteral("/Pets/Pets0.wav"), toneWav(0.8));
    Teacher t(voices.path());
    // "un chat" is said by Pets0 and Pets100: with one of them only, the Quiz's
    // wrong-answer page would still speak in the bundled voice.
    QVERIFY(!t.w->hasMine(t.chat()));
    QVERIFY(t.w->itemList->item(0)->text().startsWith(QStringLiteral("\u25CB")));
    QVERIFY(!t.w->removeButton->isEnabled());
    putFile(t.voice(QStringLiteral("Pets/Pets100.wav")), toneWav(0.8));
    t.m->Voices.forgetAll();
    QVERIFY(t.w->hasMine(t.chat()));
    // Remove takes both away, the one named in another case too.
    QVERIFY(QFile::rename(t.voice(QStringLiteral("Pets/Pets100.wav")), t.voice(QStringLiteral("Pets/PETS100.WAV"))));
    t.m->Voices.forgetAll();
    t.w->selectItem(0);
    t.w->removeMine();
    QVERIFY2(t.status().contains(QStringLiteral("back to the bundled voice")), qPrintable(t.status()));
    QVERIFY2(filesBelow(voices.path()).isEmpty(), qPrintable(filesBelow(voices.path()).join(u' ')));
    QVERIFY(!t.w->hasMine(t.chat()));
}

void TestTakes::aSubfolderLinkingOutIsRefused() {
    QTemporaryDir voices, outside;
    putFile(outside.path() + QStringLiteral("/Pets0.wav"), "theirs");
    QVERIFY(QFile::link(outside.path(), voices.path() + QStringLiteral("/Pets")));
    Teacher t(voices.path());
    t.record();
    QVERIFY2(t.status().contains(QStringLiteral("link leading out")), qPrintable(t.status()));
    QVERIFY(t.status().contains(QStringLiteral("was not saved")));
    QCOMPARE(filesBelow(outside.path()), QStringList{QStringLiteral("Pets0.wav")});
    QCOMPARE(fileContents(outside.path() + QStringLiteral("/Pets0.wav")), QByteArray("theirs"));
    QVERIFY(!t.w->hasMine(t.chat()));
    // Remove does not reach through it either.
    t.w->removeMine();
    QCOMPARE(fileContents(outside.path() + QStringLiteral("/Pets0.wav")), QByteArray("theirs"));

    // A link that stays inside the voices folder is a folder like another.
    QTemporaryDir inside;
    QVERIFY(QDir(inside.path()).mkpath(QStringLiteral("shared")));
    QVERIFY(QFile::link(inside.path() + QStringLiteral("/shared"), inside.path() + QStringLiteral("/Pets")));
    Teacher u(inside.path());
    u.record();
    QVERIFY2(u.status().startsWith(QStringLiteral("Saved")), qPrintable(u.status()));
    QCOMPARE(filesBelow(inside.path() + QStringLiteral("/shared")),
             (QStringList{"Pets0.wav", "Pets0.wav.txt", "Pets100.wav", "Pets100.wav.txt"}));
    QVERIFY(u.w->hasMine(u.chat()));
}

void TestTakes::aFileLinkIsReplacedNotWrittenThrough() {
    QTemporaryDir voices, outside;
    putFile(outside.path() + QStringLiteral("/target.wav"), "theirs");
    QVERIFY(QDir(voices.path()).mkpath(QStringLiteral("Pets")));
    QVERIFY(
        QFile::link(outside.path() + QStringLiteral("/target.wav"), voices.path() + QStringLiteral("/Pets/Pets0.wav")));
    Teacher t(voices.path());
    t.record();
    QVERIFY2(t.status().startsWith(QStringLiteral("Saved")), qPrintable(t.status()));
    QCOMPARE(fileContents(outside.path() + QStringLiteral("/target.wav")), QByteArray("theirs"));
    QVERIFY(!QFileInfo(t.voice(QStringLiteral("Pets/Pets0.wav"))).isSymLink());
    QCOMPARE(fileContents(t.voice(QStringLiteral("Pets/Pets0.wav"))),
             fileContents(t.voice(QStringLiteral("Pets/Pets100.wav"))));
    QVERIFY(t.w->hasMine(t.chat()));
    // Remove takes the link away and leaves what it pointed at.
    QVERIFY(QFile::remove(t.voice(QStringLiteral("Pets/Pets0.wav"))));
    QVERIFY(QFile::link(outside.path() + QStringLiteral("/target.wav"), t.voice(QStringLiteral("Pets/Pets0.wav"))));
    t.m->Voices.forgetAll();
    t.w->removeMine();
    QVERIFY(!QFileInfo(t.voice(QStringLiteral("Pets/Pets0.wav"))).isSymLink());
    QCOMPARE(fileContents(outside.path() + QStringLiteral("/target.wav")), QByteArray("theirs"));
}

void TestTakes::aFullDiskKeepsTheOldTakeWhole_data() {
    QTest::addColumn<bool>("old"); // a take from before is there
    QTest::newRow("over an old take") << true;
    QTest::newRow("the first take") << false;
}

void TestTakes::aFullDiskKeepsTheOldTakeWhole() {
    QFETCH(bool, old);
    // A 1.4 s take is about 62 KB a file: the first of the item's two files fits,
    // the second does not.
    SmallDisk disk(100);
    if (!disk.mounted())
        QSKIP("no private tmpfs here (needs root or user namespaces)");
    const QByteArray before = toneWav(0.3);
    if (old) {
        putFile(disk.path() + QStringLiteral("/Pets/Pets0.wav"), before);
        putFile(disk.path() + QStringLiteral("/Pets/Pets100.wav"), before);
    }
    const QStringList files = filesBelow(disk.path());
    Teacher t(disk.path());
    t.record();
    QVERIFY2(t.status().contains(QStringLiteral("the disk is full (No space left on device)")), qPrintable(t.status()));
    QVERIFY(t.status().contains(old ? QStringLiteral("recording from before is kept")
                                    : QStringLiteral("keeps the bundled voice")));
    // Nothing half: the old files as they were, no new file, no temporary.
    QCOMPARE(filesBelow(disk.path()), files);
    if (old) {
        QCOMPARE(fileContents(t.voice(QStringLiteral("Pets/Pets0.wav"))), before);
        QCOMPARE(fileContents(t.voice(QStringLiteral("Pets/Pets100.wav"))), before);
    }
    QCOMPARE(t.w->hasMine(t.chat()), old);
}

void TestTakes::aReadOnlyFolderSaysSo() {
    SmallDisk disk(1024);
    if (!disk.mounted())
        QSKIP("no private tmpfs here (needs root or user namespaces)");
    const QByteArray before = toneWav(0.5);
    putFile(disk.path() + QStringLiteral("/Pets/Pets0.wav"), before);
    putFile(disk.path() + QStringLiteral("/Pets/Pets100.wav"), before);
    QVERIFY(disk.makeReadOnly());
    Teacher t(disk.path());
    t.record();
    QVERIFY2(t.status().contains(QStringLiteral("the folder cannot be written (Read-only file system)")),
             qPrintable(t.status()));
    QCOMPARE(fileContents(t.voice(QStringLiteral("Pets/Pets0.wav"))), before);
    QVERIFY(t.w->hasMine(t.chat()));
    t.w->removeMine();
    QVERIFY2(t.status().contains(QStringLiteral("could not be removed: the folder cannot be written")),
             qPrintable(t.status()));
    QVERIFY(t.w->hasMine(t.chat()));
    // An item with no take there yet: the same words, and it stays bundled.
    t.w->selectItem(1);
    QTest::keyClick(t.w->itemList, Qt::Key_Space);
    t.h.clock.advance(1600);
    QTest::keyClick(t.w->itemList, Qt::Key_Space);
    QVERIFY2(t.status().contains(QStringLiteral("the folder cannot be written")), qPrintable(t.status()));
    QVERIFY(!t.w->hasMine(t.w->groups()[0].items[1]));
}

// What a kill between the renames leaves: Pets0 already the new take with the
// old one in its backup, Pets100 still old with the new one beside it.
void TestTakes::theWindowRollsBackATakeAKillInterrupted() {
    QTemporaryDir voices;
    const QByteArray before = toneWav(0.5), after = toneWav(0.9);
    putFile(voices.path() + QStringLiteral("/Pets/Pets0.wav"), after);
    putFile(voices.path() + QStringLiteral("/Pets/.Pets0.wav.take-old"), before);
    putFile(voices.path() + QStringLiteral("/Pets/Pets100.wav"), before);
    putFile(voices.path() + QStringLiteral("/Pets/.Pets100.wav.take-new"), after);
    // Pets1 had no take before: the new one goes too.
    putFile(voices.path() + QStringLiteral("/Pets/Pets1.wav"), after);
    putFile(voices.path() + QLatin1Char('/') + QLatin1String(TakeJournalName),
            "lirabel take 1\npid 999999999\nold\tPets/Pets0.wav\nold\tPets/Pets100.wav\nnew\tPets/Pets1.wav\nend\n");
    Teacher t(voices.path());
    QCOMPARE(filesBelow(voices.path()),
             (QStringList{QStringLiteral("Pets/Pets0.wav"), QStringLiteral("Pets/Pets100.wav")}));
    QCOMPARE(fileContents(t.voice(QStringLiteral("Pets/Pets0.wav"))), before);
    QCOMPARE(fileContents(t.voice(QStringLiteral("Pets/Pets100.wav"))), before);
    QVERIFY(t.w->hasMine(t.chat()));

    // Marked done: only the backups go, the new take stays.
    putFile(voices.path() + QStringLiteral("/Pets/.Pets0.wav.take-old"), after);
    putFile(voices.path() + QLatin1Char('/') + QLatin1String(TakeJournalName),
            "lirabel take 1\npid 999999999\nold\tPets/Pets0.wav\nold\tPets/Pets100.wav\nend\ndone\n");
    recoverInterruptedTake(voices.path());
    QCOMPARE(filesBelow(voices.path()),
             (QStringList{QStringLiteral("Pets/Pets0.wav"), QStringLiteral("Pets/Pets100.wav")}));
    QCOMPARE(fileContents(t.voice(QStringLiteral("Pets/Pets0.wav"))), before);
}

// The store the window drives, without the window: a folder that is not there
// yet, a save the listing kept from before must see, a refused save that leaves
// nothing, an item missing one of its files, and a removal under another case.
void TestTakes::theStoreOfTakesOnItsOwn() {
    QTemporaryDir home;
    const QString root = home.path() + QStringLiteral("/voices");
    VoiceFolder voices;
    voices.setRoot(root);
    TeacherTakes takes(voices);
    const VoiceItem chat{QStringLiteral("un chat"),
                         {QStringLiteral("Pets/Pets0.wav"), QStringLiteral("Pets/Pets100.wav")}};
    const VoiceItem chien{QStringLiteral("un chien"), {QStringLiteral("Pets/Pets1.wav")}};
    const QList<VoiceItem> items{chat, chien};
    const auto mine = [&](const VoiceItem &item) { return QDir(root).relativeFilePath(takes.mineFile(item)); };
    QVERIFY(!takes.has(chat));
    QCOMPARE(takes.count(items), 0);
    QVERIFY(takes.mineFile(chat).isEmpty());

    QString why;
    QVERIFY2(takes.save(chat, toneWav(0.8), &why), qPrintable(why));
    QVERIFY(takes.has(chat));
    QVERIFY(!takes.has(chien));
    QCOMPARE(takes.count(items), 1);
    QCOMPARE(mine(chat), QStringLiteral("Pets/Pets0.wav"));
    // Each file with the text it says beside it.
    QCOMPARE(filesBelow(root),
             (QStringList{"Pets/Pets0.wav", "Pets/Pets0.wav.txt", "Pets/Pets100.wav", "Pets/Pets100.wav.txt"}));

    // One name leading out of the folder: the whole take is refused.
    const VoiceItem climbing{QStringLiteral("un chien"),
                             {QStringLiteral("Pets/Pets1.wav"), QStringLiteral("../out.wav")}};
    why.clear();
    QVERIFY(!takes.save(climbing, toneWav(0.8), &why));
    QVERIFY(why.contains(QStringLiteral("../out.wav")));
    QVERIFY(!takes.has(chien));
    QCOMPARE(filesBelow(home.path()), (QStringList{"voices/Pets/Pets0.wav", "voices/Pets/Pets0.wav.txt",
                                                   "voices/Pets/Pets100.wav", "voices/Pets/Pets100.wav.txt"}));

    // A file gone behind its back, and one renamed to another case.
    QVERIFY(QFile::remove(root + QStringLiteral("/Pets/Pets100.wav")));
    QVERIFY(QFile::rename(root + QStringLiteral("/Pets/Pets0.wav"), root + QStringLiteral("/Pets/PETS0.WAV")));
    takes.reread();
    QVERIFY(!takes.has(chat));
    QCOMPARE(takes.count(items), 0);
    QCOMPARE(mine(chat), QStringLiteral("Pets/PETS0.WAV"));

    QVERIFY2(takes.remove(chat, &why), qPrintable(why));
    QVERIFY(takes.mineFile(chat).isEmpty());
    QCOMPARE(filesBelow(root), QStringList());
}

int main(int argc, char **argv) {
    PrivateMounts = enterPrivateMounts();
    QApplication app(argc, argv);
    TestTakes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_takes.moc"
