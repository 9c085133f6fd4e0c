// A teacher's own topic given to a colleague: Export topic on one account and
// `lirabel --import-topic` on another (each its own XDG_DATA_HOME) give the same
// topic and recordings byte for byte; a topic already there comes in as a copy
// unless --replace is given; files made to harm are refused with nothing written.

#include <QtTest>

#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <cmath>

#include "support/harness.h"
#include "support/tarfixture.h"
#include "support/voiceswindowdriver.h"
#include "voices/saidlist.h"
#include "voices/takestore.h"
#include "voices/teachertakes.h"
#include "voices/topicsharing.h"
#include "voices/voicetake.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {

// The à is written as an escape, so the title's bytes do not depend on how this source file is
// encoded; the same string is written into the topic's settings and looked for in the import
// messages and the stored titles.
const QString Title = QStringLiteral("Notre sortie \u00E0 la ferme");

// Builds a mono sine of seconds × VoiceRate samples at amplitude 6000, well inside the qint16
// range. The frequency is what sets takes apart: writeTopic asks for 300 + shade + the number of
// file names, so at shade 0 the two-file take gets 302 Hz, and at shade 40 it gets 342 Hz. That
// makes a re-export differ in bytes.
QByteArray toneWav(double seconds, double hz) {
    std::vector<qint16> s(size_t(seconds * VoiceRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = qint16(6000 * std::sin(2 * 3.14159265358979 * hz * double(i) / VoiceRate));
    return wavFile(s);
}

// A solid-colour JPEG encoded into memory; its size and colour alone tell the pictures of one word
// or shade from another.
QByteArray jpeg(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return out;
}

// Every file below a folder with its bytes (links and folders by kind).
QMap<QString, QByteArray> tree(const QString &folder) {
    // Keys are paths relative to folder, so trees from two accounts compare equal when their
    // layouts match. Folders are skipped, so empty folders never count, and a link is recorded as
    // "<link>" instead of being followed.
    QMap<QString, QByteArray> out;
    // Hidden and system entries are included so that any such file an import writes still shows up
    // in the comparisons.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (!info.isDir())
            out.insert(QDir(folder).relativeFilePath(info.filePath()),
                       info.isSymLink() ? QByteArray("<link>") : fileContents(info.filePath()));
    }
    return out;
}

// A teacher's account: her topics and voices folders under her XDG_DATA_HOME.
struct Account {
    QString home;
    explicit Account(const QString &h) : home(h) {}
    QString topics() const { return home + QStringLiteral("/lirabel/topics"); }
    QString voices() const { return home + QStringLiteral("/lirabel/voices"); }

    // A topic of nine words as the topic editor lays it out, and her takes of
    // three of its texts. shade changes the pictures.
    void writeTopic(const QString &code, const QString &title, int shade = 0) const {
        // Each word gets four pictures (plain, @2x, an "a" variant and its @2x), so 9 × 4 = 36.
        // Add the .txt, the .ini, two menu pictures and the said list, and that is the 41 files
        // the first test counts.
        const QString t = topics() + QLatin1Char('/');
        putFile(t + QStringLiteral("Data/%1.txt").arg(code), Harness::topicFileBytes(9, 0));
        putFile(t + QStringLiteral("Data/%1.ini").arg(code), "[Topic]\nTitle=" + title.toUtf8() + "\nArticles=1\n");
        QByteArray said;
        for (int i = 0; i < 9; ++i) {
            const QString stem = t + QStringLiteral("Pictures/%1/%1%2").arg(code).arg(i);
            // The shade moves red up and blue down, so for word 8 shade 0 gives (160,100,200) and
            // shade 40 gives (200,100,160); every picture changes when shade does.
            const QRgb colour = qRgb(20 * i + shade, 100, 200 - shade);
            putFile(stem + QStringLiteral(".jpg"), jpeg(40, 30, colour));
            putFile(stem + QStringLiteral("@2x.jpg"), jpeg(80, 60, colour));
            putFile(stem + QStringLiteral("a.jpg"), jpeg(30, 30, colour));
            putFile(stem + QStringLiteral("a@2x.jpg"), jpeg(60, 60, colour));
            // Each word adds four tab-separated lines of sound file and text. For i = 3 these are
            // My13.wav "un mot 3", My1103.wav "un mot 3", My1203.wav "le mot 3" and My1303.wav
            // "Trouve un mot 3.", all under Sounds/My1/.
            const QByteArray s = "Sounds/" + code.toUtf8() + '/' + code.toUtf8(), n = QByteArray::number(i);
            const QByteArray nn = n.rightJustified(2, '0');
            said += s + n + ".wav\tun mot " + n + '\n' + s + '1' + nn + ".wav\tun mot " + n + '\n' + s + '2' + nn +
                    ".wav\tle mot " + n + '\n' + s + '3' + nn + ".wav\tTrouve un mot " + n + ".\n";
        }
        putFile(t + QStringLiteral("Pictures/Menu/%1.jpg").arg(code), jpeg(40, 30, qRgb(shade, 0, 0)));
        putFile(t + QStringLiteral("Pictures/Menu/%1@2x.jpg").arg(code), jpeg(80, 60, qRgb(shade, 0, 0)));
        putFile(t + QStringLiteral("said/topic-%1.txt").arg(code), said);
        const QString s = code + QLatin1Char('/') + code;
        // Three takes go into the voices folder; the first names two files, so its tone differs
        // from the other two.
        for (const VoiceItem &item : {VoiceItem{QStringLiteral("un mot 0"), {s + "0.wav", s + "100.wav"}},
                                      VoiceItem{QStringLiteral("le mot 1"), {s + "201.wav"}},
                                      VoiceItem{QStringLiteral("Trouve un mot 2."), {s + "302.wav"}}})
            QVERIFY(saveTakeFiles(voices(), takeFiles(item, toneWav(0.5, 300 + shade + item.names.size()))));
    }
};

// code stays -1 when the process did not exit normally, whether it crashed or was killed after the
// timeout.
struct Run {
    int code = -1;
    QString out, err;
};

// Runs the real program on a content folder with the account as XDG_DATA_HOME. The display
// variables are dropped so that the command-line import is run with no display handed down.
Run importTopic(const Account &into, const QString &content, const QStringList &arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_DATA_HOME"), into.home);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LIRABEL_PROGRAM),
            QStringList{QStringLiteral("--content"), content, QStringLiteral("--import-topic")} + arguments);
    // After 30 s the child is killed; its exit status is then not NormalExit, so the returned code
    // is -1.
    if (!p.waitForFinished(30000))
        p.kill(), p.waitForFinished();
    return Run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
               QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

// What topic from of a tree is as topic to: each name and said list renamed.
QMap<QString, QByteArray> renamedTopic(const QMap<QString, QByteArray> &files, const QString &from, const QString &to) {
    QMap<QString, QByteArray> out;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        QString name = it.key();
        // Replacing "My1/My1" rather than bare "My1" touches only the name prefix.
        // "Sounds/My1/My1103.wav" becomes "Sounds/My2/My2103.wav", not "My2203". The Menu/, Data/
        // and topic- forms catch the remaining file names.
        name.replace(from + QLatin1Char('/') + from, to + QLatin1Char('/') + to)
            .replace(QStringLiteral("Menu/") + from, QStringLiteral("Menu/") + to)
            .replace(QStringLiteral("Data/") + from, QStringLiteral("Data/") + to)
            .replace(QStringLiteral("topic-") + from, QStringLiteral("topic-") + to);
        QByteArray bytes = it.value();
        // Only said lists carry the code inside their bytes; pictures, topic data and takes keep
        // their content unchanged.
        if (name.startsWith(QLatin1String("said/")))
            bytes.replace(("Sounds/" + from + '/' + from).toUtf8(), ("Sounds/" + to + '/' + to).toUtf8());
        out.insert(name, bytes);
    }
    return out;
}

// A manifest whose topic record names My1, shared by the archive rows that are meant to get past
// the manifest check.
const QByteArray Manifest = "lirabel voices 1\nprogram\t0.1\ncontent\ttopic My1\ntopic\tMy1\n";

} // namespace

class TestTopicSharing : public QObject {
    Q_OBJECT
private slots:
    void exportedOnOneAccountImportsOnAnother();
    void theWindowsButtonsExportAndImport();
    void hostileTopicFilesAreRefusedWithNothingWritten_data();
    void hostileTopicFilesAreRefusedWithNothingWritten();
};

void TestTopicSharing::exportedOnOneAccountImportsOnAnother() {
    QTemporaryDir work;
    Harness h; // the content the program is started on
    const Account anne(work.filePath(QStringLiteral("anne"))), beth(work.filePath(QStringLiteral("beth")));
    anne.writeTopic(QStringLiteral("My1"), Title);
    const QString file = work.filePath(QStringLiteral("ferme.tar.gz"));
    QString why;
    // The export has to succeed first; why carries its message into the failure report.
    QVERIFY2(exportTopic(anne.topics(), QStringLiteral("My1"), anne.voices(), file, &why), qPrintable(why));

    Run r = importTopic(beth, h.appFolder(), {file});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("Imported the topic \u201C%1\u201D (My1)").arg(Title)), qPrintable(r.out));
    const QMap<QString, QByteArray> topic = tree(anne.topics()), takes = tree(anne.voices());
    // 41 files, the count worked out in writeTopic, so an export that dropped any picture size
    // would fail here too.
    QCOMPARE(topic.size(), 4 + 9 * 4 + 1);
    QCOMPARE(tree(beth.topics()), topic);
    QCOMPARE(tree(beth.voices()), takes);

    // Again: the code and title are there, so it comes in as a copy beside it.
    r = importTopic(beth, h.appFolder(), {file});
    // A second import of the same file, with the code and title both taken, must still succeed.
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QLatin1String("came in as a copy")), qPrintable(r.out));
    // The expected copy is the original renamed to My2, both in file names and inside the said
    // list.
    QMap<QString, QByteArray> copy = renamedTopic(topic, QStringLiteral("My1"), QStringLiteral("My2"));
    const QList<TeacherTopic> topics = topicsIn(beth.topics());
    QCOMPARE(topics.size(), 2);
    QCOMPARE(topics[1].code, QStringLiteral("My2"));
    QCOMPARE(topics[1].title, Title + QStringLiteral(" (2)"));
    // The copy's .ini holds the title with " (2)" appended, so it cannot match a renamed original;
    // it is left out on both sides and its title is checked through topicsIn instead.
    copy.remove(QStringLiteral("Data/My2.ini"));
    QMap<QString, QByteArray> both = topic;
    both.insert(copy);
    QMap<QString, QByteArray> got = tree(beth.topics());
    got.remove(QStringLiteral("Data/My2.ini"));
    QCOMPARE(got, both);
    QMap<QString, QByteArray> bothTakes = takes;
    bothTakes.insert(renamedTopic(takes, QStringLiteral("My1"), QStringLiteral("My2")));
    // Takes are duplicated under the new code as well, with the same recorded bytes.
    QCOMPARE(tree(beth.voices()), bothTakes);

    // Anne changes her pictures and sends it again; Beth replaces hers with it.
    anne.writeTopic(QStringLiteral("My1"), Title, 40);
    // Re-exported with shade 40, so the pictures, menu image and take tones all differ from the
    // first export.
    QVERIFY2(exportTopic(anne.topics(), QStringLiteral("My1"), anne.voices(), file, &why), qPrintable(why));
    // With --replace the incoming topic overwrites My1 instead of becoming a third topic.
    r = importTopic(beth, h.appFolder(), {file, QStringLiteral("--replace")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Her topic and takes are Anne's again; the copy stays.
    for (const auto &[mine, theirs] :
         {std::pair{beth.topics(), anne.topics()}, std::pair{beth.voices(), anne.voices()}}) {
        // Each of Anne's files must be in Beth's tree with the same bytes. Beth's tree also holds
        // the My2 copy, so the check is file by file and not whole-tree equality.
        got = tree(mine);
        const QMap<QString, QByteArray> changed = tree(theirs);
        // Without this guard, an unchanged export would let the loop pass on the old files.
        QVERIFY(changed != topic && changed != takes);
        for (auto it = changed.constBegin(); it != changed.constEnd(); ++it)
            QCOMPARE(got.value(it.key()), it.value());
    }
    // Replacing adds no topic: My1 and the My2 copy remain.
    QCOMPARE(topicsIn(beth.topics()).size(), 2);
}

void TestTopicSharing::theWindowsButtonsExportAndImport() {
    QTemporaryDir work;
    const Account anne(work.filePath(QStringLiteral("anne"))), beth(work.filePath(QStringLiteral("beth")));
    anne.writeTopic(QStringLiteral("My1"), Title);
    // Beth has her own topic under the same code My1, which forces the import to ask what to do.
    beth.writeTopic(QStringLiteral("My1"), QStringLiteral("Les fruits"), 40); // hers, under the same code
    const QMap<QString, QByteArray> bethsOwn = tree(beth.topics());
    const QString file = work.filePath(QStringLiteral("ferme.tar.gz"));
    // Each teacher's window on her own account.
    const auto window = [](Harness &h, const Account &a) {
        // XDG_DATA_HOME must be set before the program starts so that it reads this account's
        // folders.
        qputenv("XDG_DATA_HOME", QFile::encodeName(a.home));
        Program &m = h.startWithTopic(0, 9, 0, "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n");
        // Takes are read from and written to the account's own voices folder.
        m.Voices.setRoot(a.voices());
        auto w = std::make_unique<VoicesWindow>(m, readVoiceGroups(saidListsFolder(h.appFolder())),
                                                std::make_unique<ScriptedAudioDevice>(h.clock, h.audio));
        w->show();
        return w;
    };
    {
        // This harness and Anne's window are destroyed at the end of the block, before Beth's
        // window is made.
        Harness h;
        const auto w = window(h, anne);
        // Her only topic: no need to choose it first.
        chooseFile(*w, w->exportTopicButton, file);
        QVERIFY2(w->status->text().startsWith(QLatin1String("Exported your topic")), qPrintable(w->status->text()));
    }
    Harness h;
    const auto w = window(h, beth);
    // Her My1 is in the way: she is asked, and takes it as a copy.
    chooseFile(*w, w->importTopicButton, file);
    // The code clash brings up a question naming Beth's topic instead of importing straight away.
    QVERIFY(w->question);
    QVERIFY2(w->question->text().contains(QStringLiteral("You have a topic \u201CLes fruits\u201D already")),
             qPrintable(w->question->text()));
    // Nothing is written while the question is open.
    QVERIFY(!QFileInfo::exists(beth.topics() + QStringLiteral("/Data/My2.txt"))); // nothing yet
    answerQuestion(*w, QStringLiteral("Import as a copy"));
    QVERIFY2(w->status->text().startsWith(QStringLiteral("Imported the topic \u201C%1\u201D").arg(Title)),
             qPrintable(w->status->text()));
    QList<TeacherTopic> topics = topicsIn(beth.topics());
    QCOMPARE(topics.size(), 2);
    QCOMPARE(topics[0].title, QStringLiteral("Les fruits"));
    QCOMPARE(topics[1].code, QStringLiteral("My2"));
    // The title is kept because no topic of Beth's uses it.
    QCOMPARE(topics[1].title, Title); // no title of hers was taken: kept as it was
    QMap<QString, QByteArray> now = tree(beth.topics());
    // Beth's own files must be untouched; the tree now also holds My2, so each of her files is
    // compared on its own.
    for (auto it = bethsOwn.constBegin(); it != bethsOwn.constEnd(); ++it)
        QCOMPARE(now.value(it.key()), it.value());

    // Again: the title is now hers; Cancel leaves all as it was, Replace puts it in My2's place.
    chooseFile(*w, w->importTopicButton, file);
    // After Cancel the tree must be byte for byte as before.
    answerQuestion(*w, QStringLiteral("Cancel"));
    QCOMPARE(tree(beth.topics()), now);
    chooseFile(*w, w->importTopicButton, file);
    // Replace now targets My2, which holds the same title. Since it receives the same archive
    // again, the topic count and every byte stay as they were.
    answerQuestion(*w, QStringLiteral("Replace"));
    QCOMPARE(topicsIn(beth.topics()).size(), 2);
    QCOMPARE(tree(beth.topics()), now);
}

void TestTopicSharing::hostileTopicFilesAreRefusedWithNothingWritten_data() {
    // Each row pairs an archive with a fragment of the refusal message expected on standard error.
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("why");
    const TarEntry man{VoicesManifestName, Manifest};
    const TarEntry data{"topic/Data/My1.txt", Harness::topicFileBytes(9, 0)};
    const TarEntry ini{"topic/Data/My1.ini", "[Topic]\nTitle=Ferme\n"};
    // An entry whose relative path leads out of the extraction folder.
    QTest::newRow("a ../ entry") << gz({man, data, ini, {"topic/../../evil.jpg", "x"}})
                                 << "\u201Ctopic/../../evil.jpg\u201D climbs out of the folder";
    QTest::newRow("an absolute name") << gz({man, data, ini, {"/tmp/lirabel-evil.jpg", "x"}})
                                      << "\u201C/tmp/lirabel-evil.jpg\u201D is an absolute name";
    // Type '2' makes My1.txt a link. The plain data entry is left out, so the link is the only
    // file under that name.
    QTest::newRow("a symbolic link") << gz({man, ini, {"topic/Data/My1.txt", {}, '2', "/etc/passwd"}})
                                     << "\u201Ctopic/Data/My1.txt\u201D is a symbolic link";
    // Type '3' declares a character device under a picture's name.
    QTest::newRow("a device") << gz({man, data, ini, {"topic/Pictures/My1/My10.jpg", {}, '3'}})
                              << "\u201Ctopic/Pictures/My1/My10.jpg\u201D is a device";
    // The declared size is 2 << 30 = 2147483648 bytes, the number the message must quote, although
    // the entry carries one byte.
    QTest::newRow("a size beyond the limit")
        << gz({man, data, ini, {"topic/Pictures/My1/My10.jpg", "x", '0', {}, qint64(2) << 30}})
        << "declares 2147483648 bytes";
    // A file named for another topic code inside a My1 archive.
    QTest::newRow("another topic's file") << gz({man, data, ini, {"topic/Data/Pets.txt", "2\r\n"}})
                                          << "\u201Ctopic/Data/Pets.txt\u201D is not one of the files of topic My1";
    QTest::newRow("a file no topic has") << gz({man, data, ini, {"topic/Pictures/My1/evil.sh", "x"}})
                                         << "is not one of the files of topic My1";
    QTest::newRow("no settings") << gz({man, data}) << "its topic has no \u201CData/My1.ini\u201D";
    QTest::newRow("no title") << gz({man, data, {"topic/Data/My1.ini", "[Topic]\nArticles=1\n"}})
                              << "its topic has no title";
    // The topic record names a bundled topic's code, so the record itself is refused.
    QTest::newRow("a bundled topic's code")
        << gz({{VoicesManifestName, "lirabel voices 1\nprogram\t0.1\ncontent\tx\ntopic\tPets\n"}, data, ini})
        << "has a bad topic record";
    const QByteArray take = "take\tvoices/Pets/Pets0.wav\tun chat\tPets/Pets0.wav\n";
    const TarEntry wav{"voices/Pets/Pets0.wav", toneWav(0.5, 300)};
    // Topic files come with a take but the manifest has no topic record.
    QTest::newRow("topic files without a topic")
        << gz({{VoicesManifestName, "lirabel voices 1\nprogram\t0.1\ncontent\tx\n" + take}, wav, data, ini})
        << "belongs to no topic";
    QTest::newRow("recordings only") << gz({{VoicesManifestName, "lirabel voices 1\nprogram\t0.1\ncontent\tx\n" + take},
                                            wav})
                                     << "holds recordings only";
    // Bytes that are not an archive at all.
    QTest::newRow("not an archive") << QByteArray("just text") << "is not a Lirabel voices file";
}

void TestTopicSharing::hostileTopicFilesAreRefusedWithNothingWritten() {
    QFETCH(QByteArray, archive);
    QFETCH(QString, why);
    QTemporaryDir work;
    Harness h;
    const Account beth(work.filePath(QStringLiteral("beth")));
    const QString file = work.filePath(QStringLiteral("given.tar.gz"));
    putFile(file, archive);
    const Run r = importTopic(beth, h.appFolder(), {file});
    // Refusal exits with code 1, unlike a crash or timeout, which give -1.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(why), qPrintable(r.err));
    QVERIFY2(r.err.contains(QLatin1String("given.tar.gz was refused")), qPrintable(r.err));
    // Not even the lirabel folder may be created under the account's home.
    QVERIFY(!QFileInfo::exists(beth.home + QStringLiteral("/lirabel")));
    // The absolute-name row must not have written its file outside the account.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/lirabel-evil.jpg")));
}

QTEST_MAIN(TestTopicSharing)
#include "test_topicsharing.moc"
