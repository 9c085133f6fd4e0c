// The class report made from a content folder and a class folder on disk: the
// topics' words as their files give them, the pictures found as the program finds
// them (and nothing outside the folder), the page written whole beside the class.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

#include "classroom/classroom.h"
#include "platform/timer.h"
#include "support/harness.h"
#include "topics/catalogue.h"
#include "topics/reportcontent.h"

using namespace lirabel;
using lirabel::test::fileContents;
using lirabel::test::Harness;
using lirabel::test::putFile;

// Three slots, each on temporary folders of its own that are removed when it ends, so nothing
// carries over from one slot to the next.
class TestReportContent : public QObject {
    Q_OBJECT
private slots:
    void topicsInCatalogueOrderWithTheirFilesWords() {
        QTemporaryDir app;
        const QString data = app.path() + QStringLiteral("/Data/");
        putFile(data + QStringLiteral("Pets.txt"), Harness::topicFileBytes(3, 2));
        putFile(data + QStringLiteral("fruit.TXT"), Harness::topicFileBytes(2, 0));         // named in another case
        putFile(data + QStringLiteral("Colour.txt"), "3\r\n\"le rouge\",\"du rouge\"\r\n"); // cut short
        // Opening a named pipe for reading waits for a writer, and none comes here. The slot ends
        // only if reading the topics does not wait on Numbers1.txt.
        QCOMPARE(::mkfifo(QFile::encodeName(data + QStringLiteral("Numbers1.txt")).constData(), 0600), 0);

        // There is one entry per catalogue topic, in catalogue order, including topics with no
        // usable file. So the index from topicIndexOfCode fits this list.
        const QList<ReportTopic> topics = reportTopics(app.path());
        QCOMPARE(topics.size(), TopicCount);
        for (int t = 0; t < TopicCount; ++t)
            QCOMPARE(topics[t].code, QString::fromLatin1(Topics[t].code));
        const ReportTopic &pets = topics[topicIndexOfCode("Pets")];
        QCOMPARE(pets.title, QStringLiteral("Les animaux familiers"));
        // topicFileBytes(3, 2) gives three words and two sentences, as these comparisons read them
        // back.
        QCOMPARE(pets.words, (QStringList{"un mot 0", "un mot 1", "un mot 2"}));
        QCOMPARE(pets.sentences, (QStringList{"Phrase 0.", "Phrase 1."}));
        // fruit.TXT is found for the code Fruit, so the file name is matched regardless of case.
        QCOMPARE(topics[topicIndexOfCode("Fruit")].words, (QStringList{"un mot 0", "un mot 1"}));
        // Colour's file announces three items but holds one line, and the topic gets no words
        // rather than part of a list. The pipe and the missing Zoo file give none either.
        for (const char *none : {"Colour", "Numbers1", "Zoo"})
            QVERIFY2(topics[topicIndexOfCode(none)].words.isEmpty(), none);
    }

    // Pets0 has both a .bmp and a .jpg, and the .bmp is the one expected. An upper-case name is
    // still found. None of a link leading out, a folder, a pipe, a missing file or a stem climbing
    // above Pictures/ gives a path.
    void picturesFoundAsTheProgramFindsThem() {
        QTemporaryDir app, elsewhere;
        const QString pictures = app.path() + QStringLiteral("/Pictures/");
        putFile(pictures + QStringLiteral("Pets/Pets0.bmp"), "b");
        putFile(pictures + QStringLiteral("Pets/Pets0.jpg"), "j");
        putFile(pictures + QStringLiteral("Pets/Pets1.jpg"), "j");
        putFile(pictures + QStringLiteral("Pets/PETS2.JPG"), "j");
        putFile(elsewhere.path() + QStringLiteral("/secret.jpg"), "s");
        // Pets3.jpg links to a real file outside the content folder. Its target exists, yet
        // Pets/Pets3 must find nothing.
        QVERIFY(
            QFile::link(elsewhere.path() + QStringLiteral("/secret.jpg"), pictures + QStringLiteral("Pets/Pets3.jpg")));
        QVERIFY(QDir().mkpath(pictures + QStringLiteral("Pets/Pets4.jpg")));
        QVERIFY(::mkfifo(QFile::encodeName(pictures + QStringLiteral("Pets/Pets5.jpg")).constData(), 0600) == 0);
        putFile(app.path() + QStringLiteral("/outside.jpg"), "o");

        // The finder takes a stem relative to Pictures/, without an extension, and gives the full
        // path found or an empty string.
        const auto find = contentPictureFinder(pictures);
        const struct {
            const char *stem;
            const char *found; // under Pictures/, or null for none
        } cases[] = {
            {"Pets/Pets0", "Pets/Pets0.bmp"}, {"Pets/Pets1", "Pets/Pets1.jpg"}, {"Pets/Pets2", "Pets/PETS2.JPG"},
            {"Pets/Pets3", nullptr},          {"Pets/Pets4", nullptr},          {"Pets/Pets5", nullptr},
            {"Pets/Pets6", nullptr},          {"../outside", nullptr},          {"Faces/face01", nullptr},
        };
        for (const auto &c : cases) {
            const QString expected = c.found ? pictures + QLatin1String(c.found) : QString();
            QCOMPARE(find(QLatin1String(c.stem)), expected);
        }
    }

    // A class of one child with two saved answers and one refused file. The report is written
    // twice beside them, then once where its folder cannot be made.
    void reportWrittenWholeBesideTheClass() {
        QTemporaryDir app, home;
        putFile(app.path() + QStringLiteral("/Data/Pets.txt"), Harness::topicFileBytes(3, 0));
        putFile(app.path() + QStringLiteral("/Pictures/Pets/Pets1.jpg"), "j");
        ManualClock clock;
        Classroom classroom(clock);
        const QString folder = home.path() + QStringLiteral("/class");
        classroom.open(folder);
        QVERIFY(classroom.addChild(QStringLiteral("Léa"), 3));
        putFile(folder + QStringLiteral("/child02.json"), "{}");
        // The hand-written child02.json holding only {} is refused on reload.
        classroom.reload();
        QCOMPARE(classroom.refused().size(), 1);
        // Léa clicks word 0 when asked word 1, then word 1.
        classroom.choosePlayer(classroom.children().first().id);
        classroom.topicStarted(QStringLiteral("Pets"));
        classroom.answered({ItemKey::Word, 1}, QStringLiteral("le mot 1"), {ItemKey::Word, 0}, true);
        clock.advance(30'000);
        classroom.answered({ItemKey::Word, 1}, QStringLiteral("le mot 1"), {ItemKey::Word, 1}, false);
        classroom.flush();

        const QString path = classReportPath(classroom);
        QCOMPARE(path, folder + QStringLiteral("/class-report.html"));
        QString why;
        QVERIFY(writeClassReport(path, classroom, app.path(), QDate(2026, 9, 1), &why));
        QVERIFY(why.isEmpty());
        const QString page = QString::fromUtf8(fileContents(path));
        // The page ends with its closing tag and a newline, so it was written to the end.
        QVERIFY(page.endsWith(QStringLiteral("</html>\n")));
        QVERIFY(page.contains(QStringLiteral("<h1>Léa</h1>")));
        QVERIFY(page.contains(QStringLiteral("child02.json")));
        // un mot 1, wrong once and never right first: hard, and first to practise.
        QVERIFY(page.contains(QStringLiteral("<div class=\"caption\">un mot 1</div><div class=\"count\">1 child")));
        QVERIFY(page.contains(QStringLiteral("<div class=\"caption\">un mot 1</div><div class=\"count\">1 wrong")));
        // Pictures appear as file URLs, fully encoded, since the temporary path may hold
        // characters a URL must escape.
        QVERIFY(page.contains(
            QUrl::fromLocalFile(app.path() + QStringLiteral("/Pictures/Pets/Pets1.jpg")).toString(QUrl::FullyEncoded)));
        // No picture of word 0 or of the face: no address the browser would miss.
        QVERIFY(!page.contains(QStringLiteral("Pets0.")));
        QVERIFY(!page.contains(QStringLiteral("Faces/")));
        // Word 1 was asked and answered wrongly first, so none of the single question was right at
        // the first try.
        QVERIFY(page.contains(QStringLiteral("played on 1 day, 1 min, right at the first try 0% of 1 question.")));

        // Written again over the first; nothing left beside it, and the class still
        // reads only its children's files.
        QVERIFY(writeClassReport(path, classroom, app.path(), QDate(2026, 9, 2)));
        // Only the two child files and the page remain, so rewriting left no temporary file beside
        // them.
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{"child01.json", "child02.json", "class-report.html"}));
        // After a reload the page is not taken for a child, and child02.json is still the only
        // refusal.
        classroom.reload();
        QCOMPARE(classroom.children().size(), 1);
        QCOMPARE(classroom.refused().size(), 1);

        // A folder that cannot be made: false, and why.
        putFile(home.path() + QStringLiteral("/afile"), "x");
        // afile is a regular file, so no folder can be made at its path, and the call fails with
        // the reason in why.
        QVERIFY(!writeClassReport(home.path() + QStringLiteral("/afile/report.html"), classroom, app.path(),
                                  QDate(2026, 9, 2), &why));
        QVERIFY(why.contains(QStringLiteral("cannot be made")));
    }
};

QTEST_GUILESS_MAIN(TestReportContent)
#include "test_reportcontent.moc"
