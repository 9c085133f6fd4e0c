// The class report made from small hand-built classes: which words it lists in
// which order, for a child and for the class; what it does with a child's file
// that names content the folder no longer has; that text from files shows as
// text; the weeks of the charts.

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "classroom/classreport.h"

using namespace lirabel;

namespace {

// Word keys are indexes into a topic's word list and sentence keys into its sentence list, so in
// Pets W1 is "un chien" and S1 is "Le chien joue.".
const ItemKey W0{ItemKey::Word, 0}, W1{ItemKey::Word, 1}, W2{ItemKey::Word, 2}, W3{ItemKey::Word, 3},
    W4{ItemKey::Word, 4}, S1{ItemKey::Sentence, 1};

// Two topics in catalogue order, each given as code, title, words and sentences. Pets has five
// words and two sentences, and Fruit has three words and none, so a word index of 11 or a sentence
// index of 8 lies past every list.
QList<ReportTopic> topics() {
    return {{QStringLiteral("Pets"),
             QStringLiteral("Les animaux familiers"),
             {QStringLiteral("un chat"), QStringLiteral("un chien"), QStringLiteral("un lapin"),
              QStringLiteral("un hamster"), QStringLiteral("une souris")},
             {QStringLiteral("Le chat dort."), QStringLiteral("Le chien joue.")}},
            {QStringLiteral("Fruit"),
             QStringLiteral("Les fruits"),
             {QStringLiteral("une pomme"), QStringLiteral("une poire"), QStringLiteral("une banane")},
             {}}};
}

// Sets only the three counts the ranking reads; every other field keeps its default, so wrongWith
// starts empty.
ItemStats stats(int asked, int rightFirst, int wrong) {
    ItemStats s;
    s.asked = asked;
    s.rightFirst = rightFirst;
    s.wrong = wrong;
    return s;
}

Child child(const QString &id, const QString &name, int face = 1) {
    Child c;
    c.id = id;
    c.name = name;
    c.face = face;
    return c;
}

// Captions in list order, so one comparison checks both what the list holds and its order.
QStringList captions(const QList<PractiseWord> &list) {
    QStringList out;
    for (const PractiseWord &w : list)
        out << w.item.caption;
    return out;
}

// Each entry reads as caption, children it is hard for, and total wrong answers, for example "une
// poire 3/13".
QStringList captions(const QList<HardWord> &list) {
    QStringList out;
    for (const HardWord &h : list)
        out << QStringLiteral("%1 %2/%3").arg(h.item.caption).arg(h.children).arg(h.wrong);
    return out;
}

// Today is fixed on a Wednesday, so the current week began two days earlier and the week tests
// have fixed edges. The pictures folder ends in a slash; page URLs are built from it.
ReportInput input(const QList<Child> &children) {
    ReportInput in;
    in.children = children;
    in.topics = topics();
    in.picturesFolder = QStringLiteral("/content/Pictures/");
    in.today = QDate(2026, 12, 16); // a Wednesday
    return in;
}

// The report comes as UTF-8 bytes and is decoded here so the checks can use QString.
QString html(const ReportInput &in) {
    return QString::fromUtf8(classReportHtml(in));
}

} // namespace

class TestClassReport : public QObject {
    Q_OBJECT
private slots:
    // The rule under test is that an item is hard when it was wrong at least once and right at the
    // first try at most half the times asked. For example, 4 asked with 2 right gives 2·2 ≤ 4, so
    // it is hard; 5 asked with 3 right gives 6 > 5, so it is not. With nothing asked, 0 ≤ 0 holds,
    // so one wrong answer is enough.
    void hardIsWrongOnceAndRightFirstAtMostHalf_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("rightFirst");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<bool>("hard");
        QTest::newRow("never wrong, never right") << 4 << 0 << 0 << false;
        QTest::newRow("wrong once, right first exactly half") << 4 << 2 << 1 << true;
        QTest::newRow("wrong once, right first more than half") << 5 << 3 << 1 << false;
        QTest::newRow("wrong, never right first") << 3 << 0 << 7 << true;
        QTest::newRow("wrong but never asked first") << 0 << 0 << 1 << true;
    }
    void hardIsWrongOnceAndRightFirstAtMostHalf() {
        QFETCH(int, asked);
        QFETCH(int, rightFirst);
        QFETCH(int, wrong);
        QFETCH(bool, hard);
        QCOMPARE(findsHard(stats(asked, rightFirst, wrong)), hard);
    }

    // Wrong items are ranked by wrong count, then by the lower share right at the first try, then
    // by catalogue order with words before sentences. Never-asked words of played topics follow.
    // Pomme, chien and lapin each have 3 wrong, with shares 0, 1/4 and 3/4. Souris and the
    // sentence tie at 1 wrong and 1/2. Hamster was asked but never wrong, so it is left out.
    void practiseMostWrongThenLowerShareThenCatalogueThenNeverAsked() {
        Child c = child(QStringLiteral("child01"), QStringLiteral("Léa"));
        TopicStats &pets = c.topics[QStringLiteral("Pets")];
        pets.items[W1] = stats(4, 1, 3); // un chien
        pets.items[W2] = stats(4, 3, 3); // un lapin: as often wrong, more right first
        pets.items[W3] = stats(5, 5, 0); // un hamster: never wrong, asked
        pets.items[W4] = stats(2, 1, 1); // une souris
        pets.items[S1] = stats(2, 1, 1); // a sentence, as the souris: words first
        TopicStats &fruit = c.topics[QStringLiteral("Fruit")];
        fruit.items[W0] = stats(2, 0, 3); // une pomme: as often wrong, none right first
        fruit.items[W1] = stats(0, 0, 0); // une poire: kept but never asked
        const QList<PractiseWord> list = wordsToPractise(c, topics());
        // The never-asked tail is "un chat" (no entry), "une poire" (an entry with zero counts)
        // and "une banane"; the unasked sentence "Le chat dort." does not appear, so only words
        // fill the tail.
        QCOMPARE(captions(list), (QStringList{"une pomme", "un chien", "un lapin", "une souris", "Le chien joue.",
                                              "un chat", "une poire", "une banane"}));
        // The topic field is the index into topics(), so 1 is Fruit.
        QCOMPARE(list[0].item.topic, 1);
        QCOMPARE(list[1].wrong, 3);
        QCOMPARE(list[1].rightFirst, 1);
        QCOMPARE(list[4].item.key, S1);
        QCOMPARE(list[5].asked + list[5].wrong, 0);
        // The third argument caps the list after ranking, keeping only the first three.
        QCOMPARE(captions(wordsToPractise(c, topics(), 3)), (QStringList{"une pomme", "un chien", "un lapin"}));

        // The card names the picture chosen instead most often.
        pets.items[W1].wrongWith = {{W2, 1}, {W4, 2}};
        // Index 11 has no caption in Pets, so lapin's card names no other picture rather than an
        // empty or wrong word.
        pets.items[W2].wrongWith = {{ItemKey{ItemKey::Word, 11}, 3}}; // past the topic's words: unknown
        const QList<PractiseWord> chose = wordsToPractise(c, topics());
        // Chien was confused with W2 once and W4 twice, so W4, "une souris", wins with its count
        // of 2.
        QCOMPARE(chose[1].choseInstead, QStringLiteral("une souris"));
        QCOMPARE(chose[1].choseTimes, 2);
        QVERIFY(chose[2].choseInstead.isEmpty());
        QVERIFY(html(input({c})).contains(QStringLiteral("chose une souris 2 times")));

        // A topic the child never played gives no never-asked words.
        c.topics.remove(QStringLiteral("Fruit"));
        // Removing Fruit drops pomme, which was ranked first, along with Fruit's never-asked words
        // poire and banane.
        QCOMPARE(captions(wordsToPractise(c, topics())),
                 (QStringList{"un chien", "un lapin", "une souris", "Le chien joue.", "un chat"}));
    }

    // Class ranking goes by how many children find the item hard, then by total wrong across all
    // children, then by catalogue order. Poire is 3 hard with 3·3 + 4 = 13 wrong. Chien is (2,1,2)
    // for three children, giving 6, and lapin is (4,0,2), also 6, so catalogue order puts chien
    // first. Banane is right first 9 of 10 times and is hard for nobody.
    void classHardMostChildrenThenWrongThenCatalogue() {
        QList<Child> children;
        for (int n = 0; n < 4; ++n)
            children << child(QStringLiteral("child0%1").arg(n + 1), QStringLiteral("Enfant %1").arg(n + 1), n + 1);
        const auto put = [&](int n, const char *code, ItemKey k, ItemStats s) {
            children[n].topics[QString::fromLatin1(code)].items[k] = s;
        };
        // un chien and un lapin: hard for 3, 6 wrong each; une poire, later in the
        // catalogue: hard for 3, 13 wrong; un chat: hard for 1 with many wrong;
        // une banane: wrong often but mostly right first, hard for none.
        for (int n = 0; n < 3; ++n) {
            put(n, "Pets", W1, stats(2, 1, 2));
            put(n, "Pets", W2, stats(4, 0, 2));
            put(n, "Fruit", W1, stats(3, 1, 3));
            put(n, "Fruit", W2, stats(10, 9, 5));
        }
        // The fourth child is right first 8 of 9 times (16 > 9), so poire is not hard for them,
        // yet their 4 wrong answers still raise poire's total from 9 to 13.
        put(3, "Fruit", W1, stats(9, 8, 4)); // not hard for this child, but counted wrong
        put(3, "Pets", W0, stats(8, 1, 30));
        QCOMPARE(captions(hardForTheClass(children, topics())),
                 (QStringList{"une poire 3/13", "un chien 3/6", "un lapin 3/6", "un chat 1/30"}));
        // The cap keeps the top two after ranking.
        QCOMPARE(captions(hardForTheClass(children, topics(), 2)), (QStringList{"une poire 3/13", "un chien 3/6"}));

        // The class page shows them in that order, each with its picture and count.
        const QString page = html(input(children));
        // Pictures are named Code/CodeIndex.jpg. Each indexOf finds the first match, which lies on
        // the class page because the class page comes before the children's sections.
        const qsizetype chien = page.indexOf(QStringLiteral("Pets/Pets1.jpg")),
                        lapin = page.indexOf(QStringLiteral("Pets/Pets2.jpg")),
                        poire = page.indexOf(QStringLiteral("Fruit/Fruit1.jpg")),
                        chat = page.indexOf(QStringLiteral("Pets/Pets0.jpg"));
        QVERIFY(poire > 0 && poire < chien && chien < lapin && lapin < chat);
        // The word picture is addressed as a file URL built from the pictures folder.
        QVERIFY(page.contains(QStringLiteral("file:///content/Pictures/Pets/Pets1.jpg")));
        QVERIFY(page.contains(QStringLiteral(">3 children<")));
        // One child is written in the singular; three are written in the plural.
        QVERIFY(page.contains(QStringLiteral(">1 child<")));
        // une banane, often wrong but not hard, is on the children's pages only.
        const QString classPage = page.left(page.indexOf(QStringLiteral("id=\"child01\"")));
        QVERIFY(!classPage.contains(QStringLiteral("Fruit/Fruit2.jpg")));
        QVERIFY(page.contains(QStringLiteral("Fruit/Fruit2.jpg")));
    }

    void textFromFilesShowsAsText() {
        const QString name = QStringLiteral("<b>Zoé & \"Léo\"</b>");
        // The id carries a quote and a tag to check that attribute values are escaped too.
        Child c = child(QStringLiteral("child01\"><script>"), name, 5);
        ReportInput in = input({c});
        // Replaces chien's caption; stats of (1,0,1) make chien wrong and hard, so the caption
        // appears on the page.
        in.topics[0].words[1] = QStringLiteral("<img src=x onerror=alert(1)>");
        c.topics[QStringLiteral("Pets")].items[W1] = stats(1, 0, 1);
        in.children = {c};
        // A refused file is listed as its name and a reason; both come from files and both must be
        // escaped.
        in.refused = {{QStringLiteral("<i>child09.json"), QStringLiteral("it is not a whole JSON file & more")}};
        const QByteArray bytes = classReportHtml(in);
        const QString page = QString::fromUtf8(bytes);
        // Checks the raw bytes before decoding, so a page in another encoding would fail here.
        QVERIFY(bytes.contains("Zo\xc3\xa9")); // UTF-8
        QVERIFY(page.contains(QStringLiteral("&lt;b&gt;Zoé &amp; &quot;Léo&quot;&lt;/b&gt;")));
        QVERIFY(page.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;")));
        QVERIFY(page.contains(QStringLiteral("&lt;i&gt;child09.json")));
        QVERIFY(page.contains(QStringLiteral("it is not a whole JSON file &amp; more")));
        // Inside the id attribute the quote becomes &quot;, so the value cannot close the
        // attribute.
        QVERIFY(page.contains(QStringLiteral("id=\"child01&quot;&gt;&lt;script&gt;\"")));
        // None of the raw markup may survive anywhere on the page, not just where it was expected.
        for (const char *raw : {"<b>", "<i>", "<script", "onerror=alert(1)>", "\"Léo\""})
            QVERIFY2(!page.contains(QString::fromUtf8(raw)), raw);
    }

    void pageStandsAloneAndPrintsOnA4() {
        QList<Child> children{child(QStringLiteral("child01"), QStringLiteral("Léa"), 1),
                              child(QStringLiteral("child02"), QStringLiteral("Hugo"), 28)};
        ReportInput in = input(children);
        // A folder with an accent and a space tests the percent-encoding of file URLs.
        in.picturesFolder = QStringLiteral("/home/maîtresse/mon contenu/Pictures/");
        const QString page = html(in);
        QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(page.contains(QStringLiteral("@page { size: A4;")));
        QVERIFY(page.contains(QStringLiteral(".child { break-before: page; }")));
        QCOMPARE(page.count(QStringLiteral("<section class=\"sheet child\"")), 2);
        // The page must need nothing outside the file itself: no scripts, remote URLs, linked
        // sheets or imports.
        for (const char *outside : {"<script", "http:", "https:", "<link", "@import"})
            QVERIFY2(!page.contains(QLatin1String(outside)), outside);
        // The faces, addressed as file: URLs that survive spaces and accents.
        QVERIFY(page.contains(QStringLiteral("file:///home/ma%C3%AEtresse/mon%20contenu/Pictures/Faces/face28.jpg")));

        // Where the content has no picture, none is asked for: the initial shows.
        in.findPicture = [](const QString &stem) {
            return stem == QLatin1String("Faces/face01") ? QStringLiteral("/c/Pictures/Faces/face01.jpg") : QString();
        };
        const QString without = html(in);
        // Only Léa's face resolves, so there are two images, one on the class page and one on her
        // own. Hugo's face does not resolve, so his initial shows instead.
        QCOMPARE(without.count(QStringLiteral("<img")), 2); // Léa's face, on the class page and on hers
        QVERIFY(without.contains(QStringLiteral("<span class=\"initial\">H</span></span>")));
    }

    void unknownTopicAndItemsPastTheTopicAreLeftOutOfTheLists() {
        Child c = child(QStringLiteral("child01"), QStringLiteral("Inès"));
        // Dinosaurs is not in the catalogue, so its item cannot be captioned or pictured.
        c.topics[QStringLiteral("Dinosaurs")].items[W0] = stats(3, 0, 9);
        c.topics[QStringLiteral("Dinosaurs")].days[QDate(2026, 12, 14)] = {300, 3, 0, {}};
        c.topics[QStringLiteral("Pets")].items[ItemKey{ItemKey::Word, 11}] = stats(3, 0, 9);
        c.topics[QStringLiteral("Pets")].items[ItemKey{ItemKey::Sentence, 8}] = stats(3, 0, 9);
        c.topics[QStringLiteral("Pets")].items[W0] = stats(3, 1, 2);
        c.topics[QStringLiteral("Pets")].days[QDate(2026, 12, 15)] = {120, 3, 1, {}};
        GameResult g;
        g.kind = GameResult::Memory;
        g.day = QDate(2026, 12, 15);
        g.topic = QStringLiteral("Volcanoes");
        g.pairs = 4;
        c.games << g;

        const QList<PractiseWord> words = wordsToPractise(c, topics());
        // Chat (3,1,2) is the only wrong item that can be shown. After it come Pets' never-asked
        // words. Word 11, sentence 8 and Dinosaurs are dropped from the list.
        QCOMPARE(captions(words), (QStringList{"un chat", "un chien", "un lapin", "un hamster", "une souris"}));
        QCOMPARE(captions(hardForTheClass({c}, topics())), (QStringList{"un chat 1/2"}));
        // The test expects progress for three topics: Pets, which is catalogued; Dinosaurs, from
        // its days; and Volcanoes, from a game alone. A topic index of -1 marks a code not found
        // in the catalogue.
        const QList<TopicProgress> progress = progressPerTopic(c, topics(), QDate(2026, 12, 16), 8);
        QCOMPARE(progress.size(), 3);
        QCOMPARE(progress[0].code, QStringLiteral("Pets"));
        QCOMPARE(progress[1].code, QStringLiteral("Dinosaurs"));
        QCOMPARE(progress[1].topic, -1);
        QCOMPARE(progress[2].code, QStringLiteral("Volcanoes"));
        QCOMPARE(progress[2].memoryPairs, 4);

        const QString page = html(input({c}));
        // Unknown topics are headed by their code; known ones by their title.
        QVERIFY(page.contains(QStringLiteral("<h3>Dinosaurs</h3>")));
        QVERIFY(page.contains(QStringLiteral("<h3>Volcanoes</h3>")));
        QVERIFY(page.contains(QStringLiteral("<h3>Les animaux familiers</h3>")));
        // No picture file is named for items past a topic's lists or for a topic outside the
        // catalogue.
        QVERIFY(!page.contains(QStringLiteral("Pets11")));
        QVERIFY(!page.contains(QStringLiteral("Pets28")));
        QVERIFY(!page.contains(QStringLiteral("Dinosaurs/")));
    }

    void childWithNoHistory() {
        const Child c = child(QStringLiteral("child02"), QStringLiteral("Noé"), 2);
        QVERIFY(wordsToPractise(c, topics()).isEmpty());
        QVERIFY(progressPerTopic(c, topics(), QDate(2026, 12, 16), 8).isEmpty());
        const QString page = html(input({c}));
        // The child's own section runs from its id to the end of the page.
        const QString own = page.mid(page.indexOf(QStringLiteral("id=\"child02\"")));
        QVERIFY(own.contains(QStringLiteral("<h1>Noé</h1>")));
        QVERIFY(own.contains(QStringLiteral("Nothing played in the last 8 weeks.")));
        QVERIFY(own.contains(QStringLiteral("Nothing yet: no word has been asked.")));
        QVERIFY(own.contains(QStringLiteral("No topic played in that time.")));
        // With no history, no chart is drawn at all.
        QVERIFY(!own.contains(QStringLiteral("<svg")));
        QVERIFY(page.contains(QStringLiteral("No word is hard for any child yet.")));

        // A child who got every word of their topic right has nothing to practise.
        Child good = child(QStringLiteral("child03"), QStringLiteral("Jade"), 3);
        // Every Fruit word is asked and never wrong, and Pets was never played, so there are no
        // wrong words and no never-asked words either.
        for (int i = 0; i < 3; ++i)
            good.topics[QStringLiteral("Fruit")].items[ItemKey{ItemKey::Word, i}] = stats(2, 2, 0);
        QVERIFY(wordsToPractise(good, topics()).isEmpty());
        QVERIFY(html(input({good})).contains(QStringLiteral("Nothing to practise: no word answered wrong")));

        // And a class with nobody in it still makes a page.
        QVERIFY(html(input({})).contains(QStringLiteral("No child is set up in this class yet.")));
    }

    // Fields of a day are seconds, asked, right at the first try, then activities. With three
    // weeks ending on the Wednesday, the window covers three Mondays. The Sunday before and the
    // day after today fall outside it.
    void progressGoesByWeeksFromMonday() {
        Child c = child(QStringLiteral("child01"), QStringLiteral("Jade"));
        QMap<QDate, DayStats> &days = c.topics[QStringLiteral("Pets")].days;
        days[QDate(2026, 11, 29)] = {600, 10, 10, {}}; // the Sunday before the first week
        days[QDate(2026, 11, 30)] = {120, 4, 1, {}};
        days[QDate(2026, 12, 6)] = {60, 4, 3, {}};     // the same week's Sunday
        days[QDate(2026, 12, 14)] = {45, 0, 0, {}};    // time with no question
        days[QDate(2026, 12, 17)] = {600, 10, 10, {}}; // after today
        // Per activity, where the file says.
        days[QDate(2026, 11, 29)].activities[QStringLiteral("quiz")] = {600, 10, 10};
        days[QDate(2026, 11, 30)].activities[QStringLiteral("quiz")] = {100, 3, 1};
        days[QDate(2026, 12, 6)].activities[QStringLiteral("puzzle")] = {60, 4, 3};
        days[QDate(2026, 12, 14)].activities[QStringLiteral("quiz")] = {45, 0, 0};
        const auto game = [&](GameResult::Kind kind, QDate day, const char *topic, int pairs, bool won) {
            GameResult g;
            g.kind = kind;
            g.day = day;
            g.topic = QString::fromLatin1(topic);
            g.pairs = pairs;
            g.won = won;
            c.games << g;
        };
        // Inside the window are a lost Memory game with 5 pairs, a won Snap and a lost Snap. The
        // Snap a month and a half back is outside. The Fruit Memory game is the only thing that
        // makes Fruit played.
        game(GameResult::Memory, QDate(2026, 12, 8), "Pets", 5, false);
        game(GameResult::Snap, QDate(2026, 12, 15), "Pets", 0, true);
        game(GameResult::Snap, QDate(2026, 12, 9), "Pets", 0, false);
        game(GameResult::Snap, QDate(2026, 11, 1), "Pets", 0, true); // too long ago
        game(GameResult::Memory, QDate(2026, 12, 1), "Fruit", 6, false);

        const QList<TopicProgress> p = progressPerTopic(c, topics(), QDate(2026, 12, 16), 3);
        QCOMPARE(p.size(), 2);
        QCOMPARE(p[0].code, QStringLiteral("Pets"));
        QCOMPARE(p[0].weeks.size(), 3);
        QCOMPARE(p[0].weeks[0].monday, QDate(2026, 11, 30));
        QCOMPARE(p[0].weeks[2].monday, QDate(2026, 12, 14));
        // The first week holds 120 + 60 seconds, 4 + 4 asked and 1 + 3 right first. The middle
        // week has games only, so it has no seconds.
        QCOMPARE(p[0].weeks[0].seconds, 180);
        QCOMPARE(p[0].weeks[0].asked, 8);
        QCOMPARE(p[0].weeks[0].rightFirst, 4);
        QCOMPARE(p[0].weeks[1].seconds, 0);
        QCOMPARE(p[0].weeks[2].seconds, 45);
        QCOMPARE(p[0].weeks[2].asked, 0);
        QCOMPARE(p[0].memoryGames, 1);
        QCOMPARE(p[0].memoryPairs, 5);
        QCOMPARE(p[0].snapGames, 2);
        QCOMPARE(p[0].snapWins, 1);
        // Games alone make a topic played.
        QCOMPARE(p[1].code, QStringLiteral("Fruit"));
        QCOMPARE(p[1].memoryPairs, 6);

        ReportInput in = input({c});
        in.weeks = 3;
        const QString page = html(in);
        QVERIFY(page.contains(QStringLiteral("Progress per topic over the last 3 weeks")));
        // One bar: the first week, half right (the share drawn in 60 units' height).
        QCOMPARE(page.count(QStringLiteral("<rect")), 1);
        QVERIFY(page.contains(QStringLiteral("height=\"30\"")));
        // Quiz counts only the two days inside the window: 3 + 0 asked and 100 + 45 seconds.
        QCOMPARE(p[0].activities.value(QStringLiteral("quiz")).asked, 3);
        QCOMPARE(p[0].activities.value(QStringLiteral("quiz")).seconds, 145);
        // A line per activity, in the menu's order.
        const QStringList lines{"<b>Quiz</b>: 1 of 3 right at the first try, 2 min",
                                "<b>Puzzle</b>: 3 of 4 right at the first try, 1 min", "<b>Memory</b>: 1 game, 5 pairs",
                                "<b>Snap</b>: 2 games, 1 won"};
        qsizetype at = 0;
        for (const QString &line : lines) {
            // Each line must appear after the one before it, which checks the menu order. The
            // strict > also requires the first line to be past the start of the page.
            QVERIFY2(page.indexOf(line, at) > at, qPrintable(line));
            at = page.indexOf(line, at);
        }
        // Three days with stats and four game days inside the window make 7 days. The 180 + 45 =
        // 225 seconds show as 4 min, and 4 of 8 right gives 50%.
        QVERIFY(page.contains(QStringLiteral("played on 7 days, 4 min, right at the first try 50% of 8 questions")));
    }

    // Printed by a real browser where the machine has one (the test set-up
    // installs it): the class on its page, each child on one page of her own.
    // LIRABEL_KEEP_PRINT=folder keeps the PDF to look at.
    void printsEachChildOnAnA4PageOfHerOwn() {
        // Both tools are looked up on the PATH; if either is absent, the test is skipped rather
        // than failed.
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (chromium.isEmpty() || pdfinfo.isEmpty())
            QSKIP("chromium or pdfinfo is not installed");
        QList<Child> children;
        for (int n = 1; n <= 3; ++n) {
            Child c = child(QStringLiteral("child0%1").arg(n), QStringLiteral("Enfant %1").arg(n), n);
            // Every item of both topics wrong: two full rows of cards and more.
            for (const ReportTopic &t : topics()) {
                for (int i = 0; i < t.words.size(); ++i) {
                    ItemStats s = stats(3, 1, 2);
                    // Each word is marked confused with the next word in its topic, wrapping at
                    // the end, so every card names another picture.
                    s.wrongWith = {{ItemKey{ItemKey::Word, (i + 1) % int(t.words.size())}, 2}};
                    c.topics[t.code].items[ItemKey{ItemKey::Word, i}] = s;
                }
                // Every third day back over about seven weeks, so the charts are full.
                for (int d = 0; d < 50; d += 3)
                    c.topics[t.code].days[QDate(2026, 12, 16).addDays(-d)] = {600, 10, 6, {}};
            }
            children << c;
        }
        QTemporaryDir dir;
        QFile page(dir.filePath(QStringLiteral("class-report.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(classReportHtml(input(children)));
        page.close();
        const QString pdf = dir.filePath(QStringLiteral("class-report.pdf"));
        QProcess browser;
        // A headless browser prints the page from its file URL to a PDF, with no header or footer
        // that could add lines.
        browser.start(chromium,
                      {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--no-pdf-header-footer"), QStringLiteral("--print-to-pdf=") + pdf,
                       QUrl::fromLocalFile(page.fileName()).toString()});
        // The first start of the browser can be slow, so it is given two minutes.
        QVERIFY(browser.waitForFinished(120'000));
        QVERIFY2(QFile::exists(pdf), browser.readAllStandardError().constData());
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished(30'000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // Four pages: the class page plus one page for each of the three children.
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n"))), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("(A4)")), qPrintable(out));
        // The PDF is kept only when the variable names a folder, because the temporary directory
        // is deleted when the test ends.
        if (const QString keep = qEnvironmentVariable("LIRABEL_KEEP_PRINT"); !keep.isEmpty())
            QFile::copy(pdf, keep + QStringLiteral("/class-report.pdf"));
    }
};

// The report is built from data and text only, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestClassReport)
#include "test_classreport.moc"
