// Teachers sharing their recordings: Export in one teacher's window, Import in
// another's (each account its own XDG_DATA_HOME), keep-mine or replace, files
// from elsewhere refused with nothing written, and the administrator's
// `lirabel --import-voices` run as a program.

#include <QtTest>

#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <archive.h>
#include <archive_entry.h>
#include <cmath>
#include <sys/stat.h>

#include "platform/desktop.h"
#include "platform/soundfile.h"
#include "support/harness.h"
#include "support/tarfixture.h"
#include "support/voiceswindowdriver.h"
#include "voices/saidlist.h"
#include "voices/voicesarchive.h"
#include "voices/voicesharing.h"
#include "voices/voiceswindow.h"
#include "voices/voicetake.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {

const QByteArray ShuffleOff = "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n";
constexpr double Pi = 3.14159265358979;

// The content generator's lists for a small Pets topic and two phrases.
const QByteArray PetsList = "Sounds/Menu/Title0.wav\tLes animaux\n"
                            "Sounds/Pets/Pets0.wav\tun chat\n"
                            "Sounds/Pets/Pets100.wav\tun chat\n"
                            "Sounds/Pets/Pets300.wav\tTrouve un chat.\n"
                            "Sounds/Pets/Pets1.wav\tun chien\n"
                            "Sounds/Pets/Pets101.wav\tun chien\n";
const QByteArray PhrasesList = "Sounds/gen101.wav\tBravo !\n"
                               "Sounds/FG001.wav\tEncore une fois ?\n";

QByteArray toneWav(double seconds, double hz = 300) {
    std::vector<qint16> s(size_t(seconds * VoiceRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = qint16(6000 * std::sin(2 * Pi * hz * double(i) / VoiceRate));
    return wavFile(s);
}

// The scripted microphone for one take: a tone of `seconds` from 0.5 s into the
// take (the device counts frames across takes).
std::function<std::pair<qint16, qint16>(qint64)> speech(double seconds, double hz) {
    auto first = std::make_shared<qint64>(-1);
    return [=](qint64 frame) {
        if (*first < 0)
            *first = frame;
        const double t = double(frame - *first) / 44100;
        const auto s = qint16(t >= 0.5 && t < 0.5 + seconds ? 4000 * std::sin(2 * Pi * hz * t) : 0);
        return std::pair<qint16, qint16>{s, s};
    };
}

// Everything below a folder: each file with its bytes, each folder and link by kind.
QMap<QString, QByteArray> tree(const QString &folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = QDir(folder).relativeFilePath(info.filePath());
        out.insert(name, info.isSymLink() ? QByteArray("<link>")
                         : info.isDir()   ? QByteArray("<folder>")
                                          : fileContents(info.filePath()));
    }
    return out;
}

// Each file below a folder with its inode: a file written again, even with the
// same bytes, comes back under another.
QMap<QString, quint64> inodes(const QString &folder) {
    QMap<QString, quint64> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            out.insert(QDir(folder).relativeFilePath(path), quint64(st.st_ino));
    }
    return out;
}

// One teacher on her own account: XDG_DATA_HOME of her own, a content whose
// said lists are given, and her voices window on a scripted microphone.
struct Account {
    Harness h;
    QTemporaryDir home;
    QString root;
    Program *m = nullptr;
    std::unique_ptr<VoicesWindow> w;

    explicit Account(const QByteArray &pets = PetsList, const QByteArray &phrases = PhrasesList) {
        h.writeFile(QStringLiteral("said/topic-Pets.txt"), pets);
        h.writeFile(QStringLiteral("said/phrases.txt"), phrases);
        h.audio.inputs = {QStringLiteral("Microphone")};
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        root = voicesFolder();
        m = &h.startWithTopic(0, 9, 0, ShuffleOff);
        m->Voices.setRoot(root);
        w = std::make_unique<VoicesWindow>(*m, readVoiceGroups(saidListsFolder(h.appFolder())),
                                           std::make_unique<ScriptedAudioDevice>(h.clock, h.audio));
        w->show();
    }
    QString voice(const QString &name) const { return root + QLatin1Char('/') + name; }
    const VoiceItem &item(int group, int i) const { return w->groups()[group].items[i]; }
    // Chooses an item and records it: Space, 2.5 s of the microphone, Space.
    void record(int group, int i, double seconds = 1.0, double hz = 440) {
        h.audio.signal = speech(seconds, hz);
        w->selectGroup(group);
        w->selectItem(i);
        QTest::keyClick(w->itemList, Qt::Key_Space);
        h.clock.advance(2500);
        QTest::keyClick(w->itemList, Qt::Key_Space);
        QVERIFY2(w->status->text().startsWith(QLatin1String("Saved")), qPrintable(w->status->text()));
    }
    // Clicks Export or Import and picks path in the file dialog it opens.
    void choose(QPushButton *button, const QString &path) { chooseFile(*w, button, path); }
    // Answers the keep-or-replace question with the button of that caption.
    void answer(const QString &caption) { answerQuestion(*w, caption); }
    QString status() const { return w->status->text(); }
};

QByteArray manifest(const QByteArray &takes, const QByteArray &first = "lirabel voices 1") {
    return first + "\nprogram\t0.1\ncontent\t0123456789abcdef\n" + takes;
}

const QByteArray OneTake = "take\tvoices/Pets/Pets0.wav\tun chat\tPets/Pets0.wav\tPets/Pets100.wav\n";

} // namespace

class TestVoiceSharing : public QObject {
    Q_OBJECT
private slots:
    void exportedOnOneAccountImportsOnAnother();
    void anotherContentIsMatchedByWhatIsSaid();
    void keepMineOrReplace_data();
    void keepMineOrReplace();
    void hostileFilesAreRefusedAndNothingIsWritten_data();
    void hostileFilesAreRefusedAndNothingIsWritten();
    void limitsHoldBeforeMemoryIsSpent();
    void takesComeInTheWindowsFormat();
    void theAdministratorsCommand();
};

void TestVoiceSharing::exportedOnOneAccountImportsOnAnother() {
    QTemporaryDir stick;
    const QString file = stick.path() + QStringLiteral("/lirabel-voices.tar.gz");
    QMap<QString, QByteArray> recorded;
    {
        Account anne;
        anne.record(0, 0);                                                   // "un chat", two sounds
        anne.record(TopicCount, 0);                                          // "Bravo !"
        putFile(anne.voice(QStringLiteral("Pets/stray.wav")), toneWav(0.4)); // no item's
        anne.choose(anne.w->exportButton, file);
        QVERIFY2(anne.status().startsWith(QLatin1String("Exported 2 recordings to ")), qPrintable(anne.status()));
        QVERIFY2(anne.status().contains(QLatin1String("1 file of your voices folder is no item's")),
                 qPrintable(anne.status()));
        recorded = tree(anne.root);
    }
    QCOMPARE(recorded.size(), 8); // Pets/, three takes with their texts and the stray file
    QVERIFY(QFileInfo(file).isFile());

    Account beth;
    QVERIFY(beth.root.startsWith(beth.home.path()));
    QVERIFY(!beth.w->hasMine(beth.item(0, 0)));
    beth.choose(beth.w->importButton, file);
    QVERIFY(!beth.w->question); // nothing of hers in the way: no question
    QVERIFY2(beth.status().startsWith(QLatin1String("Imported 2 recordings from lirabel-voices.tar.gz.")),
             qPrintable(beth.status()));
    // Byte for byte what Anne recorded, under every name of each item, and nothing else.
    const QMap<QString, QByteArray> arrived = tree(beth.root);
    recorded.remove(QStringLiteral("Pets/stray.wav"));
    QCOMPARE(arrived, recorded);
    QCOMPARE(arrived.value(QStringLiteral("gen101.wav.txt")), QByteArray("Bravo !\n"));
    // The window and the program see them at once.
    QVERIFY(beth.w->hasMine(beth.item(0, 0)));
    QVERIFY(beth.w->itemList->item(0)->text().startsWith(QStringLiteral("\u25CF  un chat")));
    QVERIFY(beth.w->groupList->item(0)->text().endsWith(QLatin1String("1/2")));
    beth.h.sound.played.clear();
    beth.m->PlaySoundFile(QStringLiteral("Pets/Pets100.wav"));
    beth.m->PlaySoundFile(QStringLiteral("gen101.wav"));
    QCOMPARE(beth.h.sound.played,
             (QStringList{beth.voice(QStringLiteral("Pets/Pets100.wav")), beth.voice(QStringLiteral("gen101.wav"))}));

    // The same file again changes nothing and asks nothing: not a file is
    // written again.
    const QMap<QString, quint64> before = inodes(beth.root);
    beth.choose(beth.w->importButton, file);
    QVERIFY(!beth.w->question);
    QVERIFY2(beth.status().contains(QLatin1String("Nothing new was imported")) &&
                 beth.status().contains(QLatin1String("2 recordings were already there")),
             qPrintable(beth.status()));
    QCOMPARE(tree(beth.root), arrived);
    QCOMPARE(inodes(beth.root), before);

    // Export with nothing recorded makes no file.
    Account cleo;
    const QString empty = stick.path() + QStringLiteral("/empty.tar.gz");
    cleo.choose(cleo.w->exportButton, empty);
    QVERIFY2(cleo.status().contains(QLatin1String("no recordings")), qPrintable(cleo.status()));
    QVERIFY(!QFileInfo::exists(empty));
}

// A colleague's content says "un chat" under other names and has words this one
// lacks: each recording goes where this content says its text, and the rest is
// named as left out.
void TestVoiceSharing::anotherContentIsMatchedByWhatIsSaid() {
    QTemporaryDir stick;
    const QString file = stick.path() + QStringLiteral("/v.tar.gz");
    QByteArray take;
    {
        Account anne;
        anne.record(0, 0); // un chat
        anne.record(0, 1); // un chien
        take = fileContents(anne.voice(QStringLiteral("Pets/Pets0.wav")));
        anne.choose(anne.w->exportButton, file);
    }
    Account dora("Sounds/Pets/Pets5.wav\tun chat\n"
                 "Sounds/Pets/Pets105.wav\tun chat\n"
                 "Sounds/Pets/Pets6.wav\tun lapin\n",
                 PhrasesList);
    dora.choose(dora.w->importButton, file);
    const QString s = dora.status();
    QVERIFY2(s.startsWith(QLatin1String("Imported 1 recording from v.tar.gz.")), qPrintable(s));
    QVERIFY2(
        s.contains(QStringLiteral("Left out 1 recording that no item of this content says: \u201Cun chien\u201D.")),
        qPrintable(s));
    QVERIFY2(s.contains(QLatin1String("for other words")), qPrintable(s));
    QCOMPARE(tree(dora.root).keys(),
             (QStringList{"Pets", "Pets/Pets105.wav", "Pets/Pets105.wav.txt", "Pets/Pets5.wav", "Pets/Pets5.wav.txt"}));
    QCOMPARE(fileContents(dora.voice(QStringLiteral("Pets/Pets5.wav"))), take);
    QCOMPARE(fileContents(dora.voice(QStringLiteral("Pets/Pets105.wav"))), take);
    QVERIFY(dora.w->hasMine(dora.item(0, 0)));

    // A content none of whose items says what the file holds: refused, nothing made.
    Account eve("Sounds/Pets/Pets0.wav\tun poisson\n", "Sounds/gen101.wav\tSuper !\n");
    eve.choose(eve.w->importButton, file);
    QVERIFY2(eve.status().contains(QLatin1String("none of its 2 recordings says what an item of this content says")),
             qPrintable(eve.status()));
    QVERIFY(!QFileInfo::exists(eve.root));
}

void TestVoiceSharing::keepMineOrReplace_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("hersStay");
    QTest::addColumn<bool>("othersArrive");
    QTest::addColumn<QString>("said");
    QTest::newRow("keep mine") << "Keep mine" << true << true
                               << QStringLiteral("Imported 1 recording from v.tar.gz. Kept your own recording of 1 "
                                                 "item: \u201Cun chat\u201D.");
    QTest::newRow("replace") << "Replace" << false << true
                             << QStringLiteral("Imported 2 recordings from v.tar.gz, 1 of them in place of yours.");
    QTest::newRow("cancel") << "Cancel" << true << false << QStringLiteral("Nothing was imported.");
}

void TestVoiceSharing::keepMineOrReplace() {
    QFETCH(QString, answer);
    QFETCH(bool, hersStay);
    QFETCH(bool, othersArrive);
    QFETCH(QString, said);
    QTemporaryDir stick;
    const QString file = stick.path() + QStringLiteral("/v.tar.gz");
    QByteArray anneChat, anneDog;
    {
        Account anne;
        anne.record(0, 0);
        anne.record(0, 1);
        anneChat = fileContents(anne.voice(QStringLiteral("Pets/Pets0.wav")));
        anneDog = fileContents(anne.voice(QStringLiteral("Pets/Pets1.wav")));
        anne.choose(anne.w->exportButton, file);
    }
    Account beth;
    beth.record(0, 0, 1.5, 250); // her own "un chat"
    const QByteArray bethChat = fileContents(beth.voice(QStringLiteral("Pets/Pets0.wav")));
    QVERIFY(bethChat != anneChat);

    beth.choose(beth.w->importButton, file);
    QVERIFY(beth.w->question);
    QVERIFY2(beth.w->question->text().contains(
                 QStringLiteral("1 item that you have recorded yourself (\u201Cun chat\u201D)")),
             qPrintable(beth.w->question->text()));
    // While she is asked, nothing has changed yet.
    QVERIFY(!QFileInfo::exists(beth.voice(QStringLiteral("Pets/Pets1.wav"))));
    beth.answer(answer);
    QCOMPARE(beth.status(), said);
    for (const QString &n : {QStringLiteral("Pets/Pets0.wav"), QStringLiteral("Pets/Pets100.wav")})
        QCOMPARE(fileContents(beth.voice(n)), hersStay ? bethChat : anneChat);
    for (const QString &n : {QStringLiteral("Pets/Pets1.wav"), QStringLiteral("Pets/Pets101.wav")})
        QCOMPARE(fileContents(beth.voice(n)), othersArrive ? anneDog : QByteArray());
    QCOMPARE(beth.w->hasMine(beth.item(0, 1)), othersArrive);
    QCOMPARE(tree(beth.root).size(), othersArrive ? 9 : 5); // Pets/, each take with its text
}

void TestVoiceSharing::hostileFilesAreRefusedAndNothingIsWritten_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    const QByteArray wav = toneWav(0.5);
    const TarEntry man{VoicesManifestName, manifest(OneTake)};
    const TarEntry take{"voices/Pets/Pets0.wav", wav};

    QTest::newRow("a ../ entry") << gz({man, take, {"voices/../../evil.wav", wav}})
                                 << "\u201Cvoices/../../evil.wav\u201D climbs out of the folder";
    QTest::newRow("an absolute path") << gz({man, take, {"/tmp/lirabel-evil.wav", wav}})
                                      << "\u201C/tmp/lirabel-evil.wav\u201D is an absolute name";
    QTest::newRow("a symbolic link as the take") << gz({man, {"voices/Pets/Pets0.wav", {}, '2', "/etc/passwd"}})
                                                 << "\u201Cvoices/Pets/Pets0.wav\u201D is a symbolic link";
    QTest::newRow("a hard link") << gz({man, take, {"voices/Pets/Pets1.wav", {}, '1', "voices/Pets/Pets0.wav"}})
                                 << "\u201Cvoices/Pets/Pets1.wav\u201D is a hard link";
    QTest::newRow("a FIFO") << gz({man, take, {"voices/Pets/Pets1.wav", {}, '6'}})
                            << "\u201Cvoices/Pets/Pets1.wav\u201D is a FIFO";
    QTest::newRow("a device") << gz({man, take, {"voices/Pets/Pets1.wav", {}, '3'}})
                              << "\u201Cvoices/Pets/Pets1.wav\u201D is a device";
    QTest::newRow("2 GB declared in a small file")
        << gz({man, {"voices/Pets/Pets0.wav", wav.left(512), '0', {}, qint64(2) << 30}})
        << "\u201Cvoices/Pets/Pets0.wav\u201D declares 2147483648 bytes, more than the 16777216 allowed";
    QTest::newRow("text posing as a take") << gz({man, {"voices/Pets/Pets0.wav", QByteArray(3000, 'x')}})
                                           << "\u201Cvoices/Pets/Pets0.wav\u201D is not a recording";
    QTest::newRow("a cut-off WAV") << gz({man, {"voices/Pets/Pets0.wav", wav.left(wav.size() / 2)}})
                                   << "\u201Cvoices/Pets/Pets0.wav\u201D is not a recording";
    QTest::newRow("another kind of file")
        << gz({man, take, {"notes.txt", "hello"}}) << "\u201Cnotes.txt\u201D is not in the voices/ folder";
    QTest::newRow("an entry twice") << gz({man, take, take}) << "\u201Cvoices/Pets/Pets0.wav\u201D is in it twice";
    QTest::newRow("not an archive") << QByteArray("just some text\n").repeated(50) << "not a Lirabel voices file";
    QTest::newRow("manifest: none") << gz({take}) << "it has no lirabel-voices.txt";
    QTest::newRow("manifest: not ours") << gz({{VoicesManifestName, "hello\n" + OneTake}, take})
                                        << "does not begin with \"lirabel voices 1\"";
    QTest::newRow("manifest: a newer format")
        << gz({{VoicesManifestName, manifest(OneTake, "lirabel voices 7")}, take}) << "made by a newer Lirabel";
    QTest::newRow("manifest: no content record")
        << gz({{VoicesManifestName, "lirabel voices 1\nprogram\t0.1\n" + OneTake}, take}) << "lacks its content record";
    QTest::newRow("manifest: a take that is not there")
        << gz({{VoicesManifestName, manifest(OneTake + "take\tvoices/Pets/Pets1.wav\tun chien\tPets/Pets1.wav\n")},
               take})
        << "\u201Cvoices/Pets/Pets1.wav\u201D is listed in its lirabel-voices.txt but missing";
    QTest::newRow("manifest: a file it does not list")
        << gz({man, take, {"voices/gen101.wav", wav}}) << "\u201Cvoices/gen101.wav\u201D is not listed";
    QTest::newRow("manifest: a sound name that climbs")
        << gz({{VoicesManifestName, manifest("take\tvoices/Pets/Pets0.wav\tun chat\t../../../.bashrc.wav\n")}, take})
        << "sound name \u201C../../../.bashrc.wav\u201D on line 4 that is not a plain .wav name";
    QTest::newRow("manifest: a take without its text")
        << gz({{VoicesManifestName, manifest("take\tvoices/Pets/Pets0.wav\t \tPets/Pets0.wav\n")}, take})
        << "a take without its text on line 4";
    QTest::newRow("manifest: not UTF-8")
        << gz({{VoicesManifestName, manifest("take\tvoices/Pets/Pets0.wav\tun \xe9t\xe9\tPets/Pets0.wav\n")}, take})
        << "is not UTF-8 text";
}

// Anne already has a recording; each file is refused with one sentence naming
// what is wrong, and her folder is as it was to the byte.
void TestVoiceSharing::hostileFilesAreRefusedAndNothingIsWritten() {
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    QTemporaryDir stick;
    const QString path = stick.path() + QStringLiteral("/from-a-stranger.tar.gz");
    putFile(path, file);
    Account anne;
    anne.record(0, 1);
    const QMap<QString, QByteArray> before = tree(anne.root);
    anne.choose(anne.w->importButton, path);
    QVERIFY(!anne.w->question);
    QVERIFY2(anne.status().startsWith(QLatin1String("from-a-stranger.tar.gz was refused: ")),
             qPrintable(anne.status()));
    QVERIFY2(anne.status().contains(reason), qPrintable(anne.status()));
    QVERIFY(anne.status().endsWith(QLatin1String("Nothing was imported.")));
    QCOMPARE(tree(anne.root), before);
    QCOMPARE(tree(stick.path()).keys(), QStringList{QStringLiteral("from-a-stranger.tar.gz")});
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/lirabel-evil.wav")));
}

// The entry count and the total are capped too; an entry is read no further than
// its cap whatever its header says, and a file larger than the total is not opened.
void TestVoiceSharing::limitsHoldBeforeMemoryIsSpent() {
    const QByteArray wav = toneWav(0.3);
    QByteArray takes;
    QList<TarEntry> entries{{VoicesManifestName, {}}};
    for (int i = 0; i < 6; ++i) {
        const QByteArray file = "voices/Pets/Pets" + QByteArray::number(i) + ".wav";
        takes += "take\t" + file + "\tmot " + QByteArray::number(i) + "\tPets/Pets" + QByteArray::number(i) + ".wav\n";
        entries.append({file, wav});
    }
    entries[0].data = manifest(takes);
    const QByteArray whole = gzip(tar(entries));
    QString why;
    QVERIFY2(readVoicesArchiveBytes(whole, &why), qPrintable(why));
    QCOMPARE(readVoicesArchiveBytes(whole)->takes.size(), 6);

    ArchiveLimits few;
    few.maxEntries = 5;
    QVERIFY(!readVoicesArchiveBytes(whole, &why, few));
    QCOMPARE(why, QStringLiteral("it holds more than 5 entries"));
    ArchiveLimits total;
    total.maxTotalBytes = 4 * wav.size();
    QVERIFY(whole.size() < total.maxTotalBytes); // the same take six times packs small
    QVERIFY(!readVoicesArchiveBytes(whole, &why, total));
    QVERIFY2(why.startsWith(QLatin1String("its files together are larger than")), qPrintable(why));
    ArchiveLimits small;
    small.maxEntryBytes = wav.size() - 1;
    QVERIFY(!readVoicesArchiveBytes(whole, &why, small));
    QVERIFY2(why.contains(QLatin1String("more than the")), qPrintable(why));
    ArchiveLimits tiny;
    tiny.maxTotalBytes = whole.size() - 1;
    QVERIFY(!readVoicesArchiveBytes(whole, &why, tiny));
    QCOMPARE(why, QStringLiteral("it is larger than %1 bytes").arg(whole.size() - 1));

    // A FIFO named as the file is not opened (it would block).
    QTemporaryDir dir;
    const QString fifo = dir.path() + QStringLiteral("/voices.tar.gz");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!readVoicesArchive(fifo, &why));
    QCOMPARE(why, QStringLiteral("it is a FIFO"));
}

// A take recorded elsewhere comes in as the window makes them, 16-bit mono at
// 22050 Hz, and one longer than the window's 20 s does not come in at all: the
// page waits for a voice by its size, and would ignore the children meanwhile.
void TestVoiceSharing::takesComeInTheWindowsFormat() {
    // One second of a 440 Hz tone as a studio would send it: 96 kHz, six
    // channels of 32-bit floats (WAVE_FORMAT_IEEE_FLOAT).
    constexpr int Rate = 96000, Channels = 6;
    QByteArray data;
    for (int i = 0; i < Rate; ++i)
        for (int c = 0; c < Channels; ++c) {
            const float v = float(0.3 * std::sin(2 * Pi * 440 * i / Rate));
            data.append(reinterpret_cast<const char *>(&v), sizeof v);
        }
    QByteArray studio("RIFF....WAVEfmt ");
    const auto u32 = [&](quint32 v) { studio.append(reinterpret_cast<const char *>(&v), 4); };
    const auto u16 = [&](quint16 v) { studio.append(reinterpret_cast<const char *>(&v), 2); };
    u32(16), u16(3), u16(Channels), u32(Rate), u32(Rate * Channels * 4), u16(Channels * 4), u16(32);
    studio += "data";
    u32(quint32(data.size()));
    studio += data;
    qToLittleEndian(quint32(studio.size() - 8), studio.data() + 4);

    const auto archive = [](const QByteArray &wav) {
        return gzip(tar({{VoicesManifestName, manifest(OneTake)}, {"voices/Pets/Pets0.wav", wav}}));
    };
    QString why;
    const auto read = readVoicesArchiveBytes(archive(studio), &why);
    QVERIFY2(read, qPrintable(why));
    QTemporaryDir dir;
    const QString kept = dir.path() + QStringLiteral("/kept.wav");
    putFile(kept, read->takes.first().bytes);
    int rate = 0, channels = 0;
    const auto pcm = detail::decode(kept, &rate, &channels);
    QVERIFY(pcm);
    QCOMPARE(rate, VoiceRate);
    QCOMPARE(channels, 1);
    QVERIFY(std::abs(pcm->size() / 2 - VoiceRate) < 100);
    // the tone, at the level it was sent (0.3 of full scale), not silence
    const auto *s = reinterpret_cast<const qint16 *>(pcm->constData());
    const qint16 peak = *std::max_element(s, s + pcm->size() / 2);
    QVERIFY2(peak > 9000 && peak < 10500, qPrintable(QString::number(peak)));
    // a take of the window's own format comes in as it is
    const QByteArray own = toneWav(0.5);
    QCOMPARE(readVoicesArchiveBytes(archive(own))->takes.first().bytes, own);

    QVERIFY(!readVoicesArchiveBytes(archive(toneWav(21)), &why));
    QCOMPARE(why, QStringLiteral("\u201Cvoices/Pets/Pets0.wav\u201D lasts 21 s, longer than the 20 s a recording may "
                                 "last"));
    QVERIFY2(readVoicesArchiveBytes(archive(toneWav(19.9)), &why), qPrintable(why));
    // of the window's format, but its sound cut short of what its header says
    QByteArray cut = toneWav(1);
    cut.chop(4000);
    QVERIFY(!readVoicesArchiveBytes(archive(cut), &why));
    QCOMPARE(why,
             QStringLiteral("\u201Cvoices/Pets/Pets0.wav\u201D is not a recording: not a WAV file that plays whole"));
}

// `lirabel --import-voices FILE [--system] [--replace]`, the program itself with
// temporary XDG folders and no screen.
void TestVoiceSharing::theAdministratorsCommand() {
    QTemporaryDir work;
    const QString file = work.path() + QStringLiteral("/v.tar.gz");
    QByteArray chat, dog;
    QString content;
    Account anne;
    anne.record(0, 0);
    anne.record(0, 1);
    chat = fileContents(anne.voice(QStringLiteral("Pets/Pets0.wav")));
    dog = fileContents(anne.voice(QStringLiteral("Pets/Pets1.wav")));
    anne.choose(anne.w->exportButton, file);
    content = anne.h.appFolder();

    const QString home = work.path() + QStringLiteral("/home");
    const QString school = work.path() + QStringLiteral("/school");
    // The first data folder cannot be made (a file stands in its way), the second can.
    putFile(work.path() + QStringLiteral("/blocked"), "a file");
    const QString dataDirs = work.path() + QStringLiteral("/blocked/share:") + school;
    struct Run {
        int code = -1;
        QString out, err;
    };
    const auto run = [&](const QStringList &arguments, const QString &dirs = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_DIRS"), dirs.isEmpty() ? dataDirs : dirs);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LIRABEL_PROGRAM), QStringList{QStringLiteral("--content"), content} + arguments);
        if (!p.waitForFinished(30000))
            p.kill(), p.waitForFinished();
        return Run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                   QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
    };
    const QString mine = home + QStringLiteral("/lirabel/voices");
    const QString schools = school + QStringLiteral("/lirabel/voices");

    // Into the teacher's own folder.
    Run r = run({QStringLiteral("--import-voices"), file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.startsWith(QLatin1String("Imported 2 recordings from v.tar.gz.")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("Voices folder: ") + mine), qPrintable(r.out));
    QCOMPARE(fileContents(mine + QStringLiteral("/Pets/Pets100.wav")), chat);
    QCOMPARE(fileContents(mine + QStringLiteral("/Pets/Pets101.wav")), dog);
    QVERIFY(!QFileInfo::exists(school));

    // Hers are kept unless --replace.
    putFile(mine + QStringLiteral("/Pets/Pets0.wav"), toneWav(0.7));
    r = run({QStringLiteral("--import-voices"), file});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("Kept your own recording of 1 item: \u201Cun chat\u201D.")),
             qPrintable(r.out));
    QVERIFY(r.out.contains(QLatin1String("--replace")));
    QCOMPARE(fileContents(mine + QStringLiteral("/Pets/Pets0.wav")), toneWav(0.7));
    r = run({QStringLiteral("--import-voices"), file, QStringLiteral("--replace")});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith(QLatin1String("Imported 1 recording from v.tar.gz, 1 of them in place of yours.")),
             qPrintable(r.out));
    QCOMPARE(fileContents(mine + QStringLiteral("/Pets/Pets0.wav")), chat);
    const QMap<QString, QByteArray> teachers = tree(mine);

    // --system: into the first school folder that can be written, readable by all.
    r = run({QStringLiteral("--import-voices"), file, QStringLiteral("--system")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("Voices folder: ") + schools), qPrintable(r.out));
    QCOMPARE(fileContents(schools + QStringLiteral("/Pets/Pets0.wav")), chat);
    QCOMPARE(fileContents(schools + QStringLiteral("/Pets/Pets101.wav")), dog);
    QCOMPARE(QFileInfo(schools + QStringLiteral("/Pets/Pets0.wav")).permissions() & QFileDevice::ReadOther,
             QFileDevice::ReadOther);
    QCOMPARE(tree(mine), teachers);

    // Refusals: non-zero, one line naming the fault, nothing written.
    const QMap<QString, QByteArray> schoolBefore = tree(schools);
    const QString bad = work.path() + QStringLiteral("/bad.tar.gz");
    putFile(bad,
            gzip(tar({{VoicesManifestName, manifest(OneTake)}, {"voices/Pets/Pets0.wav", {}, '2', "/etc/shadow"}})));
    r = run({QStringLiteral("--import-voices"), bad, QStringLiteral("--system")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("lirabel: bad.tar.gz was refused: \u201Cvoices/Pets/Pets0.wav\u201D is a symbolic "
                                   "link\n"));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(tree(schools), schoolBefore);
    r = run({QStringLiteral("--import-voices"), work.path() + QStringLiteral("/missing.tar.gz")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QLatin1String("missing.tar.gz was refused: it does not exist")), qPrintable(r.err));
    r = run({QStringLiteral("--import-voices"), file, QStringLiteral("--system")},
            work.path() + QStringLiteral("/blocked/a:") + work.path() + QStringLiteral("/blocked/b"));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QLatin1String("none of the school's voices folders")), qPrintable(r.err));
    r = run({QStringLiteral("--system")});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QLatin1String("--system goes with --import-voices FILE")), qPrintable(r.err));
    QCOMPARE(tree(mine), teachers);
    QCOMPARE(tree(schools), schoolBefore);
}

QTEST_MAIN(TestVoiceSharing)
#include "test_voicesharing.moc"
