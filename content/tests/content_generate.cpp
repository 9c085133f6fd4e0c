// The generator as the build runs it: a whole pack from sources, kept up to date
// incrementally, and never left looking complete after a fault.

#include "contentformat/names.h"
#include "pack.h"
#include "sheetreader.h"
#include "vocabulary.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace lirabel::content;

namespace {

// Result of one generator run: exit code, decoded stdout and stderr, and wall time in
// milliseconds. The code starts at -1 so a Run that was never filled in cannot pass as a success.
struct Run {
    int code = -1;
    QString out, err;
    qint64 ms = 0;
};

// Pads to at least two digits without cutting longer numbers: 3 gives "03", 12 gives "12", 123
// stays "123". The face names and the four numbered word-sound forms are built with it.
QString two(int i) {
    return QString::number(i).rightJustified(2, QLatin1Char('0'));
}

// Mirrors every file below `from` into `to`, keeping relative paths. Cutting `from.size()`
// characters leaves the leading slash. For example, "/t/fix/topics/Pets.topic" with `to` "/t/src"
// becomes "/t/src/topics/Pets.topic".
void copyTree(const QString &from, const QString &to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString dest = to + f.mid(from.size());
        QDir().mkpath(QFileInfo(dest).absolutePath());
        // QFile::copy does not overwrite an existing target, so this relies on init having removed
        // `to` first.
        QFile::copy(f, dest);
    }
}

// Lists the output relative to `root`, looking only in the three content folders. The stamps under
// the hidden folder and files at the root, such as the vocabulary sheet, never appear in it.
QStringList filesUnder(const QString &root) {
    QStringList files;
    for (const char *top : {"Data", "Pictures", "Sounds"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(top), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(root.size() + 1);
    }
    // Sorting makes the QCOMPARE against the sorted expected list independent of directory
    // traversal order.
    files.sort();
    return files;
}

// A picture and its sharp copy at twice the size.
QStringList sharp(const QString &stem) {
    // Both names share the stem, so a word's picture and its copy always travel together in the
    // lists below.
    return {stem + QStringLiteral(".jpg"), stem + QStringLiteral("@2x.jpg")};
}

// What the program names for a topic of `words` words and `sentences` sentences.
QStringList topicFiles(const QString &code, int index, int words, int sentences) {
    // For code "Pets", pictures go in "Pictures/Pets/Pets…" and sounds in "Sounds/Pets/Pets…".
    // `index` only numbers the menu title sound.
    const QString p = QStringLiteral("Pictures/") + code + QLatin1Char('/') + code;
    const QString s = QStringLiteral("Sounds/") + code + QLatin1Char('/') + code;
    QStringList f{QStringLiteral("Data/") + code + QStringLiteral(".txt"),
                  QStringLiteral("Sounds/Menu/Title") + QString::number(index) + QStringLiteral(".wav")};
    f << sharp(QStringLiteral("Pictures/Menu/") + code);
    // Each word yields nine files. For word 3 of Pets these are Pets3 and Pets3a (each with its
    // @2x copy), Pets3.wav, and Pets103, Pets203, Pets303 and Pets403.wav. A 9-word, 4-sentence
    // topic therefore totals 2 + 2 + 81 + 16 = 101 names.
    for (int i = 0; i < words; ++i) {
        f << sharp(p + QString::number(i)) << sharp(p + QString::number(i) + QLatin1Char('a'))
          << s + QString::number(i) + QStringLiteral(".wav");
        for (const char *form : {"1", "2", "3", "4"})
            f << s + QLatin1String(form) + two(i) + QStringLiteral(".wav");
    }
    // Sentence i uses a "2" prefix for its picture and its first sound, and "3" for its second
    // sound. Sentence 3 of Pets gives Pets23.jpg, Pets23.wav and Pets33.wav.
    for (int i = 0; i < sentences; ++i)
        f << sharp(p + QStringLiteral("2") + QString::number(i))
          << s + QStringLiteral("2") + QString::number(i) + QStringLiteral(".wav")
          << s + QStringLiteral("3") + QString::number(i) + QStringLiteral(".wav");
    return f;
}

} // namespace

class TestGenerate : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    // Source and output folders inside `tmp`, which lives as long as the test object. init resets
    // both before every test function.
    QString src, out;

    Run generate() {
        QProcess p;
        QElapsedTimer t;
        t.start();
        // CONTENT_TOOL is the tool's path, supplied by the build. Two jobs let units run side by
        // side, as in a real build.
        p.start(QStringLiteral(CONTENT_TOOL), {QStringLiteral("--source"), src, QStringLiteral("--out"), out,
                                               QStringLiteral("--jobs"), QStringLiteral("2")});
        // Output is read only after the process ends or the two-minute limit passes.
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()),
                t.elapsed()};
    }

    // Replaces every occurrence of `from` in a source file and writes the file back truncated. A
    // missing `from` fails the test with that text as the message, so a fixture change cannot
    // silently turn an edit into a no-op.
    void edit(const QString &rel, const QString &from, const QString &to) {
        QFile f(src + QLatin1Char('/') + rel);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        QVERIFY2(text.contains(from), qPrintable(from));
        text.replace(from, to);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    QString stamp(const QString &unit) const {
        // Per-unit stamp, for example "topic-Days". Its presence is what the tests take to mean
        // the unit last finished completely.
        return out + QStringLiteral("/.lirabel-content/stamps/") + unit + QStringLiteral(".stamp");
    }
    sheet::Sheet readSheet() const {
        QFile f(out + QLatin1Char('/') + VocabularySheetName);
        // A sheet that cannot be opened comes back as an empty sheet whose error names the file
        // and the reason, so callers' error checks print why.
        if (!f.open(QIODevice::ReadOnly))
            return {{}, {}, f.fileName() + QStringLiteral(": ") + f.errorString()};
        return sheet::read(f.readAll());
    }
    QDateTime modified(const QString &rel) const { return QFileInfo(out + QLatin1Char('/') + rel).lastModified(); }

private slots:
    // Qt calls init before each test function. Since `tmp` is shared by all of them, stale source
    // edits and output are removed here and the fixture sources are copied afresh.
    void init() {
        QVERIFY(tmp.isValid());
        src = tmp.path() + QStringLiteral("/src");
        out = tmp.path() + QStringLiteral("/out");
        QDir(src).removeRecursively();
        QDir(out).removeRecursively();
        // CONTENT_FIXTURES is a string literal from the build, joined to "/source" at compile
        // time.
        copyTree(QStringLiteral(CONTENT_FIXTURES "/source"), src);
    }

    void writesEveryFileTheProgramNames() {
        const Run r = generate();
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // A full build reports seven numbered units. Both the first and the last progress marker
        // must appear.
        QVERIFY(r.out.contains(QLatin1String("[1/7] ")) && r.out.contains(QLatin1String("[7/7] ")));

        QStringList expected =
            topicFiles(QStringLiteral("Pets"), 0, 9, 4) + topicFiles(QStringLiteral("Days"), 31, 7, 0);
        for (const char *n : {"gen101", "gen102", "gen103", "gen104", "gen105",  "gen106",   "gen107", "gen108",
                              "gen109", "gen110", "gen001", "gen002", "gen001a", "gen002a",  "FG001",  "FG003",
                              "Music1", "Music2", "Music3", "Music4", "success", "dingdong", "uhu",    "complete"})
            expected << QStringLiteral("Sounds/") + QLatin1String(n) + QStringLiteral(".wav");
        for (int a = 1; a <= 7; ++a)
            expected << QStringLiteral("Sounds/act%1.wav").arg(a, 2, 10, QLatin1Char('0'));
        expected << QStringLiteral("Sounds/who01.wav");
        for (int n = 1; n <= 6; ++n)
            expected << QStringLiteral("Pictures/Scene%1.bmp").arg(n);
        expected << QStringLiteral("Pictures/start.jpg") << QStringLiteral("Pictures/pause.jpg")
                 << QStringLiteral("Pictures/blue.jpg") << QStringLiteral("Pictures/santa fe stucco.bmp");
        // Every face has a plain and an @2x picture, so this adds twice FaceCount names.
        for (int n = 1; n <= lirabel::names::FaceCount; ++n)
            expected << sharp(QStringLiteral("Pictures/Faces/face") + two(n));
        expected.sort();
        QCOMPARE(filesUnder(out), expected);

        // Each topic picture and face beside its sharp copy, at twice its size.
        const QList<std::tuple<const char *, QSize, QByteArray>> pictures = {
            {"Pets/Pets0.jpg", {250, 177}, "jpeg"},    {"Pets/Pets0@2x.jpg", {500, 354}, "jpeg"},
            {"Pets/Pets8a.jpg", {185, 139}, "jpeg"},   {"Pets/Pets8a@2x.jpg", {370, 278}, "jpeg"},
            {"Pets/Pets23.jpg", {274, 198}, "jpeg"},   {"Pets/Pets23@2x.jpg", {548, 396}, "jpeg"},
            {"Menu/Pets.jpg", {166, 120}, "jpeg"},     {"Menu/Pets@2x.jpg", {332, 240}, "jpeg"},
            {"Days/Days6.jpg", {250, 177}, "jpeg"},    {"Days/Days6@2x.jpg", {500, 354}, "jpeg"},
            {"Faces/face01.jpg", {160, 160}, "jpeg"},  {"Faces/face32@2x.jpg", {320, 320}, "jpeg"},
            {"Scene6.bmp", {929, 667}, "bmp"},         {"start.jpg", {40, 40}, "jpeg"},
            {"pause.jpg", {40, 40}, "jpeg"},           {"blue.jpg", {185, 139}, "jpeg"},
            {"santa fe stucco.bmp", {185, 139}, "bmp"}};
        // The format is decided from content rather than the file extension, so a BMP written
        // under a .jpg name would fail here.
        for (const auto &[name, size, format] : pictures) {
            QImageReader reader(out + QStringLiteral("/Pictures/") + QLatin1String(name));
            reader.setDecideFormatFromContent(true);
            QCOMPARE(reader.format(), format);
            const QImage img = reader.read();
            QVERIFY2(!img.isNull(), name);
            QCOMPARE(img.size(), size);
        }

        QFile data(out + QStringLiteral("/Data/Pets.txt"));
        QVERIFY(data.open(QIODevice::ReadOnly));
        const QByteArray bytes = data.readAll();
        // The data file starts with the word count and then one CRLF line per word: the quoted
        // definite form, then the indefinite.
        QVERIFY(bytes.startsWith("9\r\n\"le chat\",\"un chat\"\r\n\"le chien\",\"un chien\"\r\n"));
        // What each sound says, as the program captions it.
        const auto said = readSaidLists(out);
        // Pets301 is form 3 of word 01, le chien, and is captioned with the indefinite form. Form
        // 4 (Pets401) uses the definite form. Pets23.wav is sentence 3's first sound.
        QCOMPARE(said.value(QStringLiteral("Sounds/Pets/Pets301.wav")).text, QStringLiteral("Trouve un chien."));
        QCOMPARE(said.value(QStringLiteral("Sounds/Pets/Pets401.wav")).text, QStringLiteral("Trouve le chien."));
        QCOMPARE(said.value(QStringLiteral("Sounds/Pets/Pets23.wav")).text, QStringLiteral("Le poisson nage."));
        QCOMPARE(said.value(QStringLiteral("Sounds/Menu/Title0.wav")).text, QStringLiteral("Les animaux familiers"));
        QCOMPARE(said.value(QStringLiteral("Sounds/gen110.wav")).text, QStringLiteral("Bravo ! Tu as tout trouvé !"));
        // Music has no caption, so there is no entry for it at all.
        QVERIFY(!said.contains(QStringLiteral("Sounds/Music1.wav")));
        // The file ends with the sentence count 4 and each sentence beside its question.
        QVERIFY(bytes.endsWith("4\r\n\"Le chat dort.\",\"O\xF9 est le chat qui dort ?\"\r\n\"Le chien mange.\",\"O\xF9 "
                               "est le chien qui mange ?\"\r\n"
                               "\"Le lapin saute.\",\"O\xF9 est le lapin qui saute ?\"\r\n\"Le poisson nage.\",\"O\xF9 "
                               "est le poisson qui nage ?\"\r\n"));
    }

    void unchangedSourcesAreLeftAlone() {
        QCOMPARE(generate().code, 0);
        const QDateTime before = modified(QStringLiteral("Sounds/Pets/Pets305.wav"));
        const QDateTime sheetBefore = modified(VocabularySheetName);
        QVERIFY(sheetBefore.isValid());
        // Only a comment line changes. The run must see that the topic's output would be identical
        // and rewrite nothing, including the sheet.
        edit(QStringLiteral("topics/Pets.topic"), QStringLiteral("# A small topic"),
             QStringLiteral("# Only a comment changes in this small topic"));
        const Run r = generate();
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QLatin1String("up to date")), qPrintable(r.out));
        QCOMPARE(modified(QStringLiteral("Sounds/Pets/Pets305.wav")), before);
        QCOMPARE(modified(VocabularySheetName), sheetBefore);
        qInfo("no-change run: %lld ms", r.ms);
        // The rerun must also finish within three seconds.
        QVERIFY(r.ms < 3000);
    }

    void anEditRemakesOnlyItsTopic() {
        QCOMPARE(generate().code, 0);
        const QDateTime pets = modified(QStringLiteral("Sounds/Pets/Pets305.wav"));
        // The edit touches only the first Days word.
        edit(QStringLiteral("topics/Days.topic"), QStringLiteral("lundi | lundi"),
             QStringLiteral("lundi matin | lundi matin"));
        const Run r = generate();
        QCOMPARE(r.code, 0);
        // "] " closes each progress marker, so exactly one unit ran, and it was Days.
        QCOMPARE(r.out.count(QLatin1String("] ")), 1);
        QVERIFY(r.out.contains(QLatin1String("[1/1] Days")));
        QCOMPARE(modified(QStringLiteral("Sounds/Pets/Pets305.wav")), pets);
        QFile data(out + QStringLiteral("/Data/Days.txt"));
        QVERIFY(data.open(QIODevice::ReadOnly));
        QVERIFY(data.readAll().startsWith("7\r\n\"lundi matin\",\"lundi matin\"\r\n"));
        // Days300 is form 3 of word 00, so it now carries the edited first word.
        QCOMPARE(readSaidLists(out).value(QStringLiteral("Sounds/Days/Days300.wav")).text,
                 QStringLiteral("Trouve lundi matin."));
    }

    // The sheet is made again from the sources on every build, its pages in the
    // catalogue's order (Pets before Days, unlike their file names), and what a
    // teacher writes in a word shows as written, whatever characters it holds.
    void theVocabularySheetFollowsTheSources() {
        // This first build gives the baseline that the edit below is compared against.
        QCOMPARE(generate().code, 0);
        sheet::Sheet s = readSheet();
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        QCOMPARE(s.topics.size(), 2);
        QCOMPARE(s.topics[0].code, QStringLiteral("Pets"));
        QCOMPARE(s.topics[1].code, QStringLiteral("Days"));
        QCOMPARE(s.topics[0].words.size(), 9);
        QCOMPARE(s.topics[0].sentences.size(), 4);
        // The seventh Days word is the last day. Definite and indefinite match because the source
        // gives the same text for both.
        QCOMPARE(s.topics[1].words[6].definite, QStringLiteral("dimanche"));
        QCOMPARE(s.topics[1].words[6].indefinite, QStringLiteral("dimanche"));
        QCOMPARE(s.topics[1].sentences.size(), 0);

        edit(QStringLiteral("topics/Pets.topic"), QStringLiteral("word: le chat | un chat"),
             QStringLiteral("word: le chat & <b>le chien</b> | un chat"));
        const Run r = generate();
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("vocabulary sheet")), qPrintable(r.out));
        s = readSheet();
        QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        QCOMPARE(s.topics[0].words[0].definite, QStringLiteral("le chat & <b>le chien</b>"));
        QCOMPARE(s.topics[0].words[0].indefinite, QStringLiteral("un chat"));
        // Sheet pictures point at the plain copy, not the @2x one. Sentence 3's picture follows
        // the "2" prefix naming, giving Pets23.
        QCOMPARE(s.topics[0].words[0].picture, QStringLiteral("Pictures/Pets/Pets0.jpg"));
        QCOMPARE(s.topics[0].sentences[3].question, QStringLiteral("Où est le poisson qui nage ?"));
        QCOMPARE(s.topics[0].sentences[3].picture, QStringLiteral("Pictures/Pets/Pets23.jpg"));
    }

    void aShorterTopicLeavesNoFilesOfItsOldWords() {
        QCOMPARE(generate().code, 0);
        // Removes the two last-listed Pets words, turtle and horse, leaving 7 words.
        edit(QStringLiteral("topics/Pets.topic"), QStringLiteral("word: la tortue | une tortue | emoji 🐢\n"),
             QString());
        edit(QStringLiteral("topics/Pets.topic"),
             QStringLiteral("word: le cheval | un cheval | bg #E8F4FF ; emoji 🐴\n"), QString());
        QCOMPARE(generate().code, 0);
        // The "/Pets/" filter counts only the topic's own folders, leaving out Menu/Pets.jpg and
        // Data/Pets.txt, which the topic keeps.
        QCOMPARE(filesUnder(out).filter(QStringLiteral("/Pets/")).size(),
                 topicFiles(QStringLiteral("Pets"), 0, 7, 4).filter(QStringLiteral("/Pets/")).size());
        QVERIFY(!QFile::exists(out + QStringLiteral("/Pictures/Pets/Pets8a.jpg")));
        // Pets8a.jpg was word 8's second picture and Pets408.wav its fourth form. Neither may
        // survive the shrink.
        QVERIFY(!QFile::exists(out + QStringLiteral("/Sounds/Pets/Pets408.wav")));
    }

    void aRemovedTopicTakesItsFilesAlong() {
        QCOMPARE(generate().code, 0);
        QVERIFY(QFile::remove(src + QStringLiteral("/topics/Days.topic")));
        const Run r = generate();
        QCOMPARE(r.code, 0);
        // The "Days" filter also catches Data/Days.txt and the menu picture. Title31.wav is
        // checked separately because its name carries only the index.
        QVERIFY(filesUnder(out).filter(QStringLiteral("Days")).isEmpty());
        QVERIFY(!QFile::exists(out + QStringLiteral("/Sounds/Menu/Title31.wav")));
        QVERIFY(!QFile::exists(stamp(QStringLiteral("topic-Days"))));
    }

    void aFaultySourceStopsWithItsLineAndIsRemadeOnceMended_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("fault");
        const QString tuesday = QStringLiteral("word: mardi | mardi | day 2");
        QTest::newRow("missing field") << tuesday << "word: mardi | day 2"
                                       << "Days.topic:4: a word needs";
        QTest::newRow("unknown emoji") << tuesday << "word: mardi | mardi | emoji mardi"
                                       << "Days.topic:4: unknown emoji 'mardi'";
        QTest::newRow("unknown drawing") << tuesday << "word: mardi | mardi | week 2"
                                         << "Days.topic:4: unknown picture recipe 'week'";
        QTest::newRow("count the program cannot lay out")
            << tuesday
            << tuesday + "\nword: a | a | day 1\nword: c | c | day 2\nword: e | e | day 3\nword: g | g | day 4\nword: "
                         "i | i | day 5\nword: k | k | day 6"
            << "Days.topic:15: 13 words";
    }

    void aFaultySourceStopsWithItsLineAndIsRemadeOnceMended() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, fault);
        // Days is built and stamped first, so the test proves that a fault takes away an existing
        // stamp.
        QCOMPARE(generate().code, 0);
        QVERIFY(QFile::exists(stamp(QStringLiteral("topic-Days"))));
        const QDateTime pets = modified(QStringLiteral("Sounds/Pets/Pets305.wav"));

        edit(QStringLiteral("topics/Days.topic"), from, to);
        const Run bad = generate();
        QCOMPARE(bad.code, 1);
        const QStringList lines = bad.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Standard error must hold only the fault and a closing summary, with no other noise.
        QCOMPARE(lines.size(), 2); // the fault, then the summary
        // The fault line begins with the absolute source path, the file name and the line number.
        QVERIFY2(lines[0].startsWith(src + QStringLiteral("/topics/") + fault), qPrintable(lines[0]));
        QVERIFY(!QFile::exists(stamp(QStringLiteral("topic-Days"))));
        // The Pets unit is unaffected by the Days fault and keeps its stamp.
        QVERIFY(QFile::exists(stamp(QStringLiteral("topic-Pets"))));

        // Swapping the arguments restores the original line. This works because `to` appears only
        // where the first edit put it.
        edit(QStringLiteral("topics/Days.topic"), to, from);
        const Run good = generate();
        QCOMPARE(good.code, 0);
        // Only Days is rebuilt after the repair, and Pets' files keep their old times.
        QVERIFY2(good.out.startsWith(QLatin1String("[1/1] Days")), qPrintable(good.out));
        QCOMPARE(modified(QStringLiteral("Sounds/Pets/Pets305.wav")), pets);
    }

    void aUnitThatFailsHalfwayIsNotStampedAndIsRemadeNextTime() {
        // A file where the topic's sound folder must go makes its last step fail.
        QDir().mkpath(out + QStringLiteral("/Sounds"));
        QFile blocker(out + QStringLiteral("/Sounds/Days"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Run bad = generate();
        QCOMPARE(bad.code, 1);
        // The error is tagged with the unit's name.
        QVERIFY2(bad.err.contains(QLatin1String("Days: ")), qPrintable(bad.err));
        QVERIFY(!QFile::exists(stamp(QStringLiteral("topic-Days"))));

        QVERIFY(QFile::remove(out + QStringLiteral("/Sounds/Days")));
        const Run good = generate();
        QCOMPARE(good.code, 0);
        QVERIFY(good.out.contains(QLatin1String("] Days")));
        // Days106 is form 1 of word 06, the last Days word, so this checks that the unit ran
        // through to its end.
        QVERIFY(QFile::exists(out + QStringLiteral("/Sounds/Days/Days106.wav")));
    }
};

// No GUI application is needed. QImageReader's JPEG and BMP decoding works under the core
// application this macro sets up.
QTEST_GUILESS_MAIN(TestGenerate)
#include "content_generate.moc"
