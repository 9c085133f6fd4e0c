// Names read from content made elsewhere (topic sounds, pictures, said lists, a
// teacher's voices) stay inside their folder, and only regular files are read.

#include <QtTest>
#include <sys/stat.h>

#include "contentformat/safefile.h"
#include "core/voicefolder.h"
#include "platform/desktop.h"
#include "platform/soundfile.h"
#include "voices/saidlist.h"

using namespace lirabel;

namespace {

// Creates any missing parent folders before writing. Because QVERIFY returns from this void helper
// on failure, a failed mkpath or open ends the write and fails the running test.
void put(const QString &path, const QByteArray &bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A 22050 Hz mono WAV of a tenth of a second.
QByteArray wav() {
    // Bytes of sample data: 4410 bytes of 16-bit mono samples are 2205 samples, which at 22050 Hz
    // last 0.1 s.
    const quint32 data = 4410;
    QByteArray b("RIFF");
    // Each value's bytes are appended in host order, so the header comes out little-endian, as WAV
    // needs, only on a little-endian host.
    auto u32 = [&](quint32 v) { b.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [&](quint16 v) { b.append(reinterpret_cast<const char *>(&v), 2); };
    // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk (8-byte
    // header plus 16-byte body) and 8 for the data header, plus the samples.
    u32(36 + data);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    // The byte rate is 22050 samples × 1 channel × 2 bytes = 44100. The block align of 2 that
    // follows is 1 channel × 2 bytes.
    u32(44100);
    u16(2);
    u16(16);
    b += "data";
    u32(data);
    for (quint32 i = 0; i < data / 2; ++i)
        u16(quint16(i % 64 * 256));
    return b;
}

// A content folder and, beside it, a folder of someone's own files that links
// in the content may try to reach.
struct Folders {
    // Removed with everything in it when the Folders goes out of scope, so each test starts from
    // fresh folders.
    QTemporaryDir top;
    QString content() const { return top.path() + QStringLiteral("/content"); }
    QString sounds() const { return content() + QStringLiteral("/Sounds/"); }
    QString outside() const { return top.path() + QStringLiteral("/Documents"); }

    Folders() {
        put(sounds() + QStringLiteral("Pets/Pets0.wav"), wav());
        put(sounds() + QStringLiteral("gen101.wav"), wav());
        put(outside() + QStringLiteral("/notes.wav"), wav());
        // Pets/Notes.wav is a link whose target lies outside the content folder.
        QFile::link(outside() + QStringLiteral("/notes.wav"), sounds() + QStringLiteral("Pets/Notes.wav"));
        // Sounds/Farm is a link to the whole outside folder, so any name under Farm/ leaves the
        // content.
        QFile::link(outside(), sounds() + QStringLiteral("Farm"));
        // A relative link to a sibling in the same folder, which stays inside Sounds/ and is
        // expected to be accepted.
        QFile::link(QStringLiteral("Pets0.wav"), sounds() + QStringLiteral("Pets/Pets100.wav"));
    }
};

} // namespace

// Each private slot runs as one test. A slot with a matching _data slot runs once for each row
// that slot adds.
class TestContentNames : public QObject {
    Q_OBJECT
private slots:
    void contentFilesStayInTheirFolder_data();
    void contentFilesStayInTheirFolder();
    void saidListsGiveOnlyNamesInside();
    void saidListThatIsNotAFileIsReported_data();
    void saidListThatIsNotAFileIsReported();
    void voicesStayInTheVoicesFolder();
    void soundsThatAreNotFilesAreRefused_data();
    void soundsThatAreNotFilesAreRefused();
};

void TestContentNames::contentFilesStayInTheirFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found"); // under Sounds/; empty: refused
    QTest::newRow("as written") << "Pets/Pets0.wav"
                                << "Pets/Pets0.wav";
    // A name is matched whatever its case, and the result gives the spelling found on disk.
    QTest::newRow("another case") << "PETS/pets0.WAV"
                                  << "Pets/Pets0.wav";
    QTest::newRow("a link beside it") << "Pets/Pets100.wav"
                                      << "Pets/Pets100.wav";
    // A "." component is accepted and kept in the returned path as written.
    QTest::newRow("a dot component") << "Pets/./Pets0.wav"
                                     << "Pets/./Pets0.wav";
    QTest::newRow("climbs out") << "Pets/../../../Documents/notes.wav"
                                << "";
    // Any ".." is refused, even when the path would come back inside.
    QTest::newRow("climbs and comes back") << "Pets/../Pets/Pets0.wav"
                                           << "";
    // %outside% is swapped for the real outside folder when the test runs, giving an absolute
    // name.
    QTest::newRow("absolute") << "%outside%/notes.wav"
                              << "";
    QTest::newRow("a file linked out") << "Pets/Notes.wav"
                                       << "";
    QTest::newRow("a file linked out, another case") << "pets/NOTES.wav"
                                                     << "";
    QTest::newRow("a folder linked out") << "Farm/notes.wav"
                                         << "";
    QTest::newRow("a folder linked out, another case") << "farm/NOTES.WAV"
                                                       << "";
    QTest::newRow("missing") << "Pets/Pets9.wav"
                             << "";
}

void TestContentNames::contentFilesStayInTheirFolder() {
    QFETCH(QString, name);
    QFETCH(QString, found);
    Folders f;
    // The temporary folder's path is only known here, so the absolute row is filled in now.
    name.replace(QStringLiteral("%outside%"), f.outside());
    QString why;
    const QString path = findContentFile(f.sounds(), name, &why);
    // An empty expected value means the lookup must return a null string.
    QCOMPARE(path, found.isEmpty() ? QString() : f.sounds() + found);
    // A reason must be given exactly when the file is refused, and only then.
    QCOMPARE(why.isEmpty(), !found.isEmpty());
}

// A list as someone may have edited it: every name handed to the voices window
// is one it can write under inside the voices folder, and each refused one is
// said.
void TestContentNames::saidListsGiveOnlyNamesInside() {
    Folders f;
    const QString said = f.content() + QStringLiteral("/said");
    // Each line holds a name relative to the content folder, a tab, and the words said. Here only
    // the first and last lines name files that stay inside Sounds/.
    put(said + QStringLiteral("/topic-Pets.txt"), "Sounds/Pets/Pets0.wav\tun chat\n"
                                                  "Sounds/Pets/../../../../../../Documents/notes.txt\tun chat\n"
                                                  "Sounds//etc/passwd\tun chien\n"
                                                  "/etc/passwd\tun lapin\n"
                                                  "Sounds/Pets/Notes.wav\tun poisson\n"
                                                  "Sounds/Farm/Farm0.wav\tune vache\n"
                                                  "Sounds/Pets/Pets100.wav\tun chat\n");
    put(f.outside() + QStringLiteral("/stolen.txt"), "Sounds/Pets/Pets3.wav\tune souris\n");
    // The whole topic-Farm.txt list is a link out of the said folder, so it is refused as one
    // entry and its line is never read.
    QFile::link(f.outside() + QStringLiteral("/stolen.txt"), said + QStringLiteral("/topic-Farm.txt"));
    QCOMPARE(saidListsFolder(f.content()), said);

    QStringList refused;
    const QList<VoiceGroup> groups = readVoiceGroups(said, &refused);
    QStringList names;
    for (const VoiceGroup &g : groups)
        for (const VoiceItem &i : g.items)
            names << i.names;
    // Accepted names come back relative to Sounds/, with that prefix removed.
    QCOMPARE(names.join(u','), QStringLiteral("Pets/Pets0.wav,Pets/Pets100.wav"));
    // Refusals are named by list and line, with the Farm list's entry first and then the Pets
    // list's lines in file order.
    const QStringList expected{
        QStringLiteral("topic-Farm.txt: leads out of %1 through a link").arg(said),
        QStringLiteral("topic-Pets.txt: Sounds/Pets/../../../../../../Documents/notes.txt: climbs out of Sounds/ "
                       "(\"..\")"),
        QStringLiteral("topic-Pets.txt: Sounds//etc/passwd: is an absolute name"),
        QStringLiteral("topic-Pets.txt: /etc/passwd: is not under Sounds/"),
        QStringLiteral("topic-Pets.txt: Sounds/Pets/Notes.wav: leads out of Sounds/ through a link"),
        QStringLiteral("topic-Pets.txt: Sounds/Farm/Farm0.wav: leads out of Sounds/ through a link"),
    };
    QCOMPARE(refused, expected);
    // The build's layout is read the same way.
    const QString hidden = f.content() + QStringLiteral("/.lirabel-content/said");
    put(hidden + QStringLiteral("/topic-Pets.txt"), "Sounds/Farm/Farm0.wav\tune vache\n");
    refused.clear();
    readVoiceGroups(hidden, &refused);
    // The single line there goes through the Farm link, so it gives one refusal.
    QCOMPARE(refused.size(), 1);
}

void TestContentNames::saidListThatIsNotAFileIsReported_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("FIFO") << "fifo"
                          << "is a FIFO";
    QTest::newRow("folder") << "folder"
                            << "is a folder";
}

void TestContentNames::saidListThatIsNotAFileIsReported() {
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString list = dir.path() + QStringLiteral("/topic-Pets.txt");
    // A FIFO made with owner-only read and write access. Opening it for reading would wait for a
    // writer.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(list));
    QStringList refused;
    const QList<VoiceGroup> groups = readVoiceGroups(dir.path(), &refused);
    QCOMPARE(groups.size(), 33);
    QCOMPARE(refused, QStringList{QStringLiteral("topic-Pets.txt: %1").arg(why)});
}

void TestContentNames::voicesStayInTheVoicesFolder() {
    Folders f;
    const QString voices = f.top.path() + QStringLiteral("/voices");
    put(voices + QStringLiteral("/Pets/Pets0.wav"), wav());
    // Pets1.wav points outside the voices folder, Farm links the whole outside folder, and
    // Pets2.wav is a relative link that stays inside.
    QVERIFY(QFile::link(f.outside() + QStringLiteral("/notes.wav"), voices + QStringLiteral("/Pets/Pets1.wav")));
    QVERIFY(QFile::link(f.outside(), voices + QStringLiteral("/Farm")));
    QVERIFY(QFile::link(QStringLiteral("Pets0.wav"), voices + QStringLiteral("/Pets/Pets2.wav")));
    // Pets3.wav is a FIFO, which find must refuse without opening it.
    QCOMPARE(::mkfifo(QFile::encodeName(voices + QStringLiteral("/Pets/Pets3.wav")).constData(), 0600), 0);
    VoiceFolder v;
    v.setRoot(voices);
    QCOMPARE(v.find(QStringLiteral("Pets/Pets0.wav")), voices + QStringLiteral("/Pets/Pets0.wav"));
    // A link is accepted when its target stays inside the voices folder.
    QCOMPARE(v.find(QStringLiteral("Pets/Pets2.wav")), voices + QStringLiteral("/Pets/Pets2.wav"));
    // Each of these is refused: a link out, a name through a linked folder in either case, ".."
    // even when it comes back, and a FIFO.
    for (const char *name : {"Pets/Pets1.wav", "Farm/notes.wav", "farm/NOTES.wav", "Pets/../Pets/Pets0.wav",
                             "../voices/Pets/Pets0.wav", "Pets/Pets3.wav"})
        QVERIFY2(v.find(QString::fromLatin1(name)).isEmpty(), name);
    const QString absolute = voices + QStringLiteral("/Pets/Pets0.wav");
    // An absolute name is refused even when it points inside the voices folder.
    QVERIFY(v.find(absolute).isEmpty());
}

// A FIFO or a device under a sound's name is refused before it is opened: it
// would block the program, or never end.
void TestContentNames::soundsThatAreNotFilesAreRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("device") << "device";
    QTest::newRow("folder") << "folder";
}

void TestContentNames::soundsThatAreNotFilesAreRefused() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/Pets0.wav");
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else
        path = QStringLiteral("/dev/zero");
    // All three entry points refuse the path: opening, checking that it can be used, and decoding.
    QVERIFY(!detail::SoundFile::open(path));
    QVERIFY(!detail::soundFileUsable(path));
    int rate = 0, channels = 0;
    // The rate and channel outputs are given real storage, so only the return value is tested.
    QVERIFY(!detail::decode(path, &rate, &channels));
}

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestContentNames)
#include "test_contentnames.moc"
