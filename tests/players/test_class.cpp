// The teacher's class: the children's files, "Who is playing?", what a Quiz
// series leaves for each child, and the class window.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

#include "activities/memory.h"
#include "activities/memoryboard.h"
#include "activities/questioncycle.h"
#include "activities/sentences.h"
#include "activities/words.h"
#include "app/continueprompt.h"
#include "app/mainform.h"
#include "classroom/classroom.h"
#include "core/widgets.h"
#include "players/classdialog.h"
#include "players/whoisplaying.h"
#include "support/harness.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
const QByteArray NoShuffle = "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n";
constexpr int Pets = 0;
constexpr ItemKey W0{ItemKey::Word, 0}, W1{ItemKey::Word, 1}, W2{ItemKey::Word, 2}, W3{ItemKey::Word, 3};

// A class of two in the harness's class folder.
void twoChildren(Harness &h) {
    Classroom c(h.clock);
    c.open(h.classFolder());
    QVERIFY(c.addChild(QStringLiteral("Léa"), 3));
    QVERIFY(c.addChild(QStringLiteral("Tom"), 7));
}

// Léa of a class of two playing Pets, the class read by the test's own Classroom.
std::unique_ptr<Classroom> leaOnPets(Harness &h) {
    twoChildren(h);
    auto c = std::make_unique<Classroom>(h.clock);
    c->open(h.classFolder());
    c->topicStarted(QStringLiteral("Pets"));
    c->choosePlayer(QStringLiteral("child01"));
    return c;
}

// A topic (Pets by default) with four words and the voices a Quiz says.
void petsVoices(Harness &h, const QString &code = QStringLiteral("Pets")) {
    for (int w = 0; w < 4; ++w) {
        const QString voice = code + QLatin1Char('/') + code;
        h.writeSound(voice + QStringLiteral("3") + twoDigits(w) + QStringLiteral(".wav"), 50 * 800);
        h.writeSound(voice + QStringLiteral("1") + twoDigits(w) + QStringLiteral(".wav"), 35 * 700);
    }
    for (int d = 1; d <= 9; ++d)
        h.writeSound(QStringLiteral("gen10%1.wav").arg(d), 30 * 600);
    for (const char *s : {"gen110.wav", "FG001.wav", "who01.wav"})
        h.writeSound(QString::fromLatin1(s), 1000);
}

// Waits for the question's clicks, then clicks the pictures in turn.
void click(Harness &h, MainForm &f, std::initializer_list<int> pictures) {
    for (int p : pictures) {
        h.untilReady();
        f.words().pictureClicked(p);
    }
}

// A Quiz series in the order 0 1 2 3: `wrong` holds, per question, the wrong
// pictures clicked before the right one.
void playQuiz(Harness &h, MainForm &f, const std::array<QList<int>, 4> &wrong) {
    h.scriptChoices({0, 1, 2, 3}, 4);
    f.StartActivity(Activity::Quiz);
    for (int q = 0; q < 4; ++q) {
        for (int p : wrong[std::size_t(q)])
            click(h, f, {p});
        click(h, f, {q});
    }
    while (!f.continueBox().isVisible() && h.clock.advanceToNext()) {
    }
    f.continueBox().noClicked();
    h.clock.advance(100);
}

// The teacher chooses a topic; the child at `place` comes to the screen
// (walkMs) and taps her face.
void chooseTopicAs(Harness &h, Program &m, int place, int topic = Pets, int walkMs = 0) {
    m.mainForm().mnuTopic_Click();
    h.clock.advance(20);
    m.topicChooser().FileTitle_Click(topic);
    m.topicChooser().FileTitle_DblClick(topic);
    h.clock.advance(20);
    QVERIFY(m.whoIsPlaying().isVisible());
    h.clock.advance(walkMs);
    QTest::mouseClick(m.whoIsPlaying().faces[std::size_t(place)], Qt::LeftButton);
    QVERIFY(!m.whoIsPlaying().isVisible());
}

// The disk fills: no file of this process may grow past `bytes`. Returns the
// limit to set back.
rlimit fillTheDisk(rlim_t bytes) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &tiny) != 0)
        qFatal("the file size limit cannot be set");
    return old;
}

// A class of two started on Pets, "Qui joue ?" showing.
Program &classOnPets(Harness &h) {
    twoChildren(h);
    petsVoices(h);
    Program &m = h.startWithTopic(Pets, 4, 0, NoShuffle);
    h.clock.advance(20);
    return m;
}

// What the class folder holds now, read as the program reads it.
QList<Child> readBack(Harness &h) {
    Classroom c(h.clock);
    c.open(h.classFolder());
    return c.children();
}

struct Counts {
    int asked, rightFirst, wrong;
};
void expectCounts(const Child &c, ItemKey k, Counts want) {
    const ItemStats s = c.topics.value(QStringLiteral("Pets")).items.value(k);
    QCOMPARE(s.asked, want.asked);
    QCOMPARE(s.rightFirst, want.rightFirst);
    QCOMPARE(s.wrong, want.wrong);
}
} // namespace

class TestClass : public QObject {
    Q_OBJECT
private slots:
    void aDamagedFileIsRefusedAlone();
    void quizSeriesOfTwoChildrenTakingTurns();
    void sentencesAndMemoryAreKeptToo();
    void timeSpentStopsAtTheIdleLimitAndSnapCountsForBoth();
    void nobodyPlayingKeepsNothing();
    void aFailedWriteKeepsTheEarlierFile();
    void classWindowAddsChangesAndForgets();
    void classReportFromTheMenu();
    void theClassCanLiveInTheSchoolFolder();
    void namesAreCountedAsTheyAreRead();
    void aFullDiskIsSaidAtWhoIsPlayingAndAtTheEnd();
    void threeChildrenInARowEachHaveTheirOwnTopics();
};

void TestClass::aDamagedFileIsRefusedAlone() {
    Harness h;
    twoChildren(h);
    const QString folder = h.classFolder();
    const QByteArray whole = fileContents(folder + QStringLiteral("/child02.json"));
    putFile(folder + QStringLiteral("/child02.json"), whole.left(whole.size() / 2));
    // Hand-edited files, each wrong in one way.
    const QList<QPair<const char *, QByteArray>> edited{
        {"child03", R"({"format":1,"name":"Zoé","face":0})"},
        {"child04", R"({"format":1,"name":"Ali","face":2,"topics":{"Pets":{"items":{"w1":{"asked":1,"right":2}}}}})"},
        {"child05", R"({"format":1,"name":"Ali","face":2,"topics":{"Pets":{"items":{"w12":{"asked":1}}}}})"},
        {"child06", R"({"format":1,"name":"Ali","face":2,"topics":{"../x":{}}})"},
        {"child07", R"({"format":1,"name":"Ali","face":2,"topics":{"Pets":{"days":{"2026-13-01":{}}}}})"},
        {"child08", R"({"format":1,"name":"Ali","face":2,"games":[{"game":"memory","day":"2026-10-01","pairs":-3}]})"},
        {"child09", R"({"format":2,"name":"Ali","face":2})"},
        {"child10", R"({"format":1,"name":"","face":2})"},
        {"child12", R"({"format":1,"name":"\ud800broken","face":2})"},
        {"child13", R"([{"format":1,"name":"Ali","face":2}])"},
    };
    for (const auto &[id, bytes] : edited)
        putFile(folder + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".json"), bytes);
    // Files the program never names are not read, however many there are.
    for (const char *stray : {"notes.json", "child1.json", "child001.json", "child33.json"})
        putFile(folder + QLatin1Char('/') + QLatin1String(stray), "{}");
    QVERIFY(QFile::link(folder + QStringLiteral("/child01.json"), folder + QStringLiteral("/child11.json")));

    Classroom c(h.clock);
    c.open(folder);
    QCOMPARE(c.children().size(), 1);
    QCOMPARE(c.children()[0].name, QStringLiteral("Léa"));
    QStringList refused;
    for (const Classroom::Refused &r : c.refused()) {
        refused << r.file;
        QVERIFY2(!r.why.isEmpty(), qPrintable(r.file));
    }
    QCOMPARE(refused, (QStringList{"child02.json", "child03.json", "child04.json", "child05.json", "child06.json",
                                   "child07.json", "child08.json", "child09.json", "child10.json", "child11.json",
                                   "child12.json", "child13.json"}));
    // Each reason says what is wrong, once.
    QCOMPARE(c.refused()[10].why, QStringLiteral("its name is not a first name of 1 to 40 characters without "
                                                 "control characters"));
    QCOMPARE(c.refused()[11].why,
             QStringLiteral("it holds a JSON list or value where a child's file holds one object"));
    // A new child never takes a refused file's name: it stays for the teacher.
    QVERIFY(c.addChild(QStringLiteral("Sam"), 4));
    QCOMPARE(c.children().last().id, QStringLiteral("child14"));
    QCOMPARE(fileContents(folder + QStringLiteral("/child02.json")), whole.left(whole.size() / 2));

    // The class window names each refused file.
    Program &m = h.startToChooser();
    m.topicChooser().cancelClicked();
    h.clock.advance(100);
    m.mainForm().mnuClass_Click();
    h.clock.advance(20);
    const QString notes = m.classDialog().notes->text();
    QVERIFY2(notes.contains(QStringLiteral("child02.json was not read: it is not a whole JSON file")),
             qPrintable(notes));
    QVERIFY(notes.contains(QStringLiteral("child11.json was not read: it is a link")));
}

void TestClass::quizSeriesOfTwoChildrenTakingTurns() {
    Harness h;
    Program &m = classOnPets(h);
    MainForm &f = m.mainForm();
    // The faces, in the class's order, with the names as plain text.
    WhoIsPlaying &who = m.whoIsPlaying();
    QVERIFY(who.isVisible());
    QVERIFY(who.faces[0]->isVisible() && who.faces[1]->isVisible() && !who.faces[2]->isVisible());
    QCOMPARE(who.names[1]->text(), QStringLiteral("Tom"));
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("who01.wav")));
    QTest::mouseClick(who.faces[0], Qt::LeftButton);
    QCOMPARE(m.Class.player()->name, QStringLiteral("Léa"));
    QCOMPARE(m.Player1Name, QStringLiteral("Léa"));

    // Léa: the first word after one wrong click (on the third), the rest at once.
    playQuiz(h, f, {QList<int>{2}, {}, {}, {}});
    h.clock.advance(30'000);
    chooseTopicAs(h, m, 1);
    // Tom: the last word after clicking the second twice; a wrong click on the
    // first before the first is no first try either.
    playQuiz(h, f, {QList<int>{1}, {}, {}, QList<int>{1, 1}});
    m.Class.flush();

    const QList<Child> kept = readBack(h);
    QCOMPARE(kept.size(), 2);
    const Child &lea = kept[0], &tom = kept[1];
    QCOMPARE(lea.name, QStringLiteral("Léa"));
    expectCounts(lea, W0, {1, 0, 1});
    for (ItemKey k : {W1, W2, W3})
        expectCounts(lea, k, {1, 1, 0});
    QCOMPARE(lea.topics[QStringLiteral("Pets")].items[W0].wrongWith, (QMap<ItemKey, int>{{W2, 1}}));
    expectCounts(tom, W0, {1, 0, 1});
    expectCounts(tom, W1, {1, 1, 0});
    expectCounts(tom, W2, {1, 1, 0});
    expectCounts(tom, W3, {1, 0, 2});
    QCOMPARE(tom.topics[QStringLiteral("Pets")].items[W3].wrongWith, (QMap<ItemKey, int>{{W1, 2}}));
    QCOMPARE(tom.topics[QStringLiteral("Pets")].items[W3].text, m.IndefiniteWords[3]);
    // The day's sums, and time spent: each played a series of some seconds.
    const QDate day(2026, 9, 1);
    const DayStats leaDay = lea.topics[QStringLiteral("Pets")].days.value(day);
    QCOMPARE(leaDay.asked, 4);
    QCOMPARE(leaDay.rightFirst, 3);
    QVERIFY2(leaDay.seconds >= 5 && leaDay.seconds < 60, qPrintable(QString::number(leaDay.seconds)));
    QCOMPARE(tom.topics[QStringLiteral("Pets")].days.value(day).rightFirst, 2);
}

void TestClass::sentencesAndMemoryAreKeptToo() {
    Harness h;
    twoChildren(h);
    petsVoices(h);
    for (int w = 0; w < 9; ++w)
        h.writePicture(QStringLiteral("Pictures/Pets/Pets%1a.jpg").arg(w), 185, 139, Qt::green);
    Program &m = h.startWithTopic(Pets, 9, 3, NoShuffle);
    MainForm &f = m.mainForm();
    h.clock.advance(20);
    QTest::mouseClick(m.whoIsPlaying().names[1], Qt::LeftButton);
    QCOMPARE(m.Class.player()->name, QStringLiteral("Tom"));

    // Sentences: one wrong picture, then the right one.
    f.StartActivity(Activity::Sentences);
    h.presentAllSentences();
    h.untilReady();
    const int asked = f.cycle().askedItem(), other = (asked + 1) % 3;
    f.sentences().SentencePicture_Click(other);
    h.untilReady();
    f.sentences().SentencePicture_Click(asked);

    // A whole game of Memory for one.
    f.StartActivity(Activity::Memory1);
    MemoryGame &g = f.memory();
    for (int b = 0; b < 18; ++b) {
        for (int o = b + 1; o < 18 && !g.board().found(b); ++o)
            if (g.board().wordOf(o) == g.board().wordOf(b)) {
                for (int box : {b, o}) {
                    h.untilReady();
                    QTest::mouseClick(g.boxes[box], Qt::LeftButton);
                }
                h.untilReady();
            }
    }
    QCOMPARE(m.PairsFound, 9);
    m.Class.flush();

    const Child tom = readBack(h)[1];
    const ItemStats s = tom.topics[QStringLiteral("Pets")].items.value({ItemKey::Sentence, asked});
    QCOMPARE(s.asked, 1);
    QCOMPARE(s.rightFirst, 0);
    QCOMPARE(s.wrongWith, (QMap<ItemKey, int>{{{ItemKey::Sentence, other}, 1}}));
    QCOMPARE(s.text, m.SentenceStatements[std::size_t(asked)]);
    QCOMPARE(tom.games.size(), 1);
    QCOMPARE(tom.games[0].kind, GameResult::Memory);
    QCOMPARE(tom.games[0].pairs, 9);
    QCOMPARE(tom.games[0].topic, QStringLiteral("Pets"));
    QVERIFY(readBack(h)[0].games.isEmpty());
}

void TestClass::timeSpentStopsAtTheIdleLimitAndSnapCountsForBoth() {
    Harness h;
    const std::unique_ptr<Classroom> lea = leaOnPets(h);
    Classroom &c = *lea;
    h.clock.advance(30'000);
    c.touch();
    // Ten minutes away from the screen count as two.
    h.clock.advance(600'000);
    c.touch();
    // The next morning.
    h.clock.advance(24 * 3600'000 - 630'000 + 45'000);
    c.touch();
    c.snapGame(50, 12, QStringLiteral(" tom "));
    const QList<Child> kept = readBack(h);
    const TopicStats pets = kept[0].topics.value(QStringLiteral("Pets"));
    QCOMPARE(pets.days.value(QDate(2026, 9, 1)).seconds, 30 + 120);
    QCOMPARE(pets.days.value(QDate(2026, 9, 2)).seconds, 120);
    // The other player is a child of the class: the game is theirs too.
    QCOMPARE(kept[0].games.size(), 1);
    QVERIFY(kept[0].games[0].won && kept[0].games[0].score == 50 && kept[0].games[0].otherScore == 12);
    QCOMPARE(kept[1].games.size(), 1);
    QVERIFY(!kept[1].games[0].won && kept[1].games[0].score == 12);
    QCOMPARE(kept[1].games[0].day, QDate(2026, 9, 2));
}

void TestClass::nobodyPlayingKeepsNothing() {
    Harness h;
    twoChildren(h);
    petsVoices(h);
    Program &m = h.startWithTopic(Pets, 4, 0, NoShuffle);
    h.clock.advance(20);
    m.whoIsPlaying().nobodyButton->click();
    QVERIFY(!m.Class.player());
    playQuiz(h, m.mainForm(), {QList<int>{2}, {}, {}, {}});
    m.Class.flush();
    for (const Child &c : readBack(h))
        QVERIFY2(c.topics.isEmpty(), qPrintable(c.name));
}

void TestClass::aFailedWriteKeepsTheEarlierFile() {
    Harness h;
    const std::unique_ptr<Classroom> lea = leaOnPets(h);
    Classroom &c = *lea;
    c.answered(W1, QStringLiteral("un chat"), W1, true);
    const QString file = h.classFolder() + QStringLiteral("/child01.json");
    const QByteArray before = fileContents(file);

    // The disk fills: no file may grow past a few bytes.
    const rlimit old = fillTheDisk(64);
    c.answered(W2, QStringLiteral("un chien"), W0, true);
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY2(c.lastSaveError().contains(QStringLiteral("cannot be written")), qPrintable(c.lastSaveError()));
    QCOMPARE(fileContents(file), before);
    QCOMPARE(QDir(h.classFolder()).entryList(QDir::Files).size(), 2);

    // Room again: the next answer writes both.
    c.answered(W2, QStringLiteral("un chien"), W2, false);
    QVERIFY(c.lastSaveError().isEmpty());
    const Child back = readBack(h)[0];
    expectCounts(back, W1, {1, 1, 0});
    expectCounts(back, W2, {1, 0, 1});
}

void TestClass::classWindowAddsChangesAndForgets() {
    Harness h;
    petsVoices(h);
    Program &m = h.startToChooser();
    m.topicChooser().cancelClicked();
    h.clock.advance(100);
    MainForm &f = m.mainForm();
    f.mnuClass_Click();
    h.clock.advance(20);
    ClassDialog &d = m.classDialog();
    QVERIFY(d.isVisible());
    QVERIFY(d.notes->text().contains(h.classFolder()));

    // A name is plain text, spaces folded; an empty one is refused.
    d.addButton->click();
    QVERIFY(d.notes->text().contains(QStringLiteral("A child needs a first name.")));
    d.nameBox->insert(QStringLiteral("  <b>Zoé</b>  "));
    d.faceButtons[4]->click();
    d.addButton->click();
    // Ready for the next child: the name typed after an empty box, a face of her own.
    QVERIFY(d.nameBox->text().isEmpty());
    QCOMPARE(d.chosenFace(), 1);
    d.nameBox->insert(QStringLiteral("Tom"));
    d.faceButtons[8]->click();
    d.addButton->click();
    QCOMPARE(d.list->count(), 2);
    QCOMPARE(d.list->item(0)->text(), QStringLiteral("<b>Zoé</b>"));
    QCOMPARE(m.Class.children()[0].face, 5);

    d.list->setCurrentRow(1);
    QCOMPARE(d.nameBox->text(), QStringLiteral("Tom"));
    QCOMPARE(d.chosenFace(), 9);
    d.nameBox->setText(QStringLiteral("Thomas"));
    d.changeButton->click();
    QCOMPARE(readBack(h)[1].name, QStringLiteral("Thomas"));

    // Forgetting asks once more, and a change of child asks again.
    d.forgetButton->click();
    QCOMPARE(d.forgetButton->text(), QStringLiteral("Yes, forget Thomas"));
    QCOMPARE(readBack(h).size(), 2);
    d.list->setCurrentRow(0);
    d.list->setCurrentRow(1);
    d.forgetButton->click();
    QCOMPARE(readBack(h).size(), 2);
    d.forgetButton->click();
    QCOMPARE(readBack(h).size(), 1);
    QVERIFY(!QFile::exists(h.classFolder() + QStringLiteral("/child02.json")));
    QCOMPARE(d.list->count(), 1);

    // Closed, the page goes on; the class now asks who plays.
    d.closeButton->click();
    QVERIFY(!d.isVisible());
    m.mainForm().mnuTopic_Click();
    h.clock.advance(20);
    h.writeTopic(QStringLiteral("Pets"), 4);
    m.topicChooser().FileTitle_Click(Pets);
    m.topicChooser().FileTitle_DblClick(Pets);
    h.clock.advance(20);
    QVERIFY(m.whoIsPlaying().isVisible());
    QCOMPARE(m.whoIsPlaying().names[0]->text(), QStringLiteral("<b>Zoé</b>"));
    QCOMPARE(m.whoIsPlaying().names[0]->textFormat(), Qt::PlainText);
}

void TestClass::classReportFromTheMenu() {
    Harness h;
    twoChildren(h);
    h.writeTopic(QStringLiteral("Pets"), 4);
    Program &m = h.startToChooser();
    m.topicChooser().cancelClicked();
    h.clock.advance(100);
    m.Class.choosePlayer(QStringLiteral("child02"));
    m.Class.topicStarted(QStringLiteral("Pets"));
    m.Class.answered(W1, QStringLiteral("un mot 1"), W3, true);

    m.mainForm().mnuClassReport->trigger();
    const QString page = h.classFolder() + QStringLiteral("/class-report.html");
    QCOMPARE(h.openedPages, QStringList{page});
    const QString html = QString::fromUtf8(fileContents(page));
    QVERIFY(html.contains(QStringLiteral("Léa")) && html.contains(QStringLiteral("Tom")));
    QVERIFY(html.contains(QStringLiteral("un mot 1")));
    // The page is no child: the class still reads two.
    m.Class.reload();
    QCOMPARE(m.Class.children().size(), 2);
    QVERIFY(m.Class.refused().isEmpty());

    // Where the report cannot be written, the teacher is told why.
    QVERIFY(QFile::remove(page));
    QVERIFY(QDir().mkpath(page));
    QVERIFY(!m.mainForm().mnuClassReport_Click());
    QCOMPARE(h.openedPages.size(), 1);
    const QStringList shown = visibleMessages();
    QVERIFY2(shown.size() == 1 && shown[0].startsWith(QStringLiteral("The class report could not be written")) &&
                 shown[0].count(QStringLiteral("could not be written")) == 1,
             qPrintable(shown.join(QLatin1Char('|'))));
    acceptMessages();

    // No program opens web pages: a box says where the report is and opens its folder.
    QVERIFY(QDir(page).removeRecursively());
    m.openPage = [&h, page](const QString &path) {
        h.openedPages << path;
        return path != page;
    };
    QVERIFY(!m.mainForm().mnuClassReport_Click());
    QVERIFY(QFile::exists(page));
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    QVERIFY(box && box->text().contains(page));
    QAbstractButton *openFolder = box->buttons().constFirst();
    for (QAbstractButton *b : box->buttons())
        if (b->text() == QStringLiteral("Open its folder"))
            openFolder = b;
    openFolder->click();
    QCOMPARE(h.openedPages.last(), h.classFolder());
}

void TestClass::theClassCanLiveInTheSchoolFolder() {
    QTemporaryDir school;
    qputenv("XDG_DATA_DIRS", (QStringLiteral("relative/skipped:") + school.path() + QStringLiteral("/share")).toUtf8());
    Harness h;
    twoChildren(h);
    Program &m = h.startToChooser();
    m.topicChooser().cancelClicked();
    h.clock.advance(100);
    m.mainForm().mnuClass_Click();
    h.clock.advance(20);
    ClassDialog &d = m.classDialog();
    QVERIFY(!d.schoolBox->isChecked());
    QCOMPARE(d.list->count(), 2);

    // The school's folder: empty, made at the first child, and kept as chosen.
    d.schoolBox->click();
    QCOMPARE(d.list->count(), 0);
    d.nameBox->setText(QStringLiteral("Zoé"));
    d.addButton->click();
    const QString there = school.path() + QStringLiteral("/share/lirabel/class");
    QCOMPARE(m.Class.folder(), there);
    QVERIFY(QFile::exists(there + QStringLiteral("/child01.json")));
    QVERIFY(d.notes->text().contains(there));
    QVERIFY(fileContents(h.settingsFolder() + QStringLiteral("/lirabel.ini")).contains("SchoolClass=1"));

    // Back to the teacher's own class, untouched.
    d.schoolBox->click();
    QCOMPARE(m.Class.folder(), h.classFolder());
    QCOMPARE(d.list->count(), 2);
    QVERIFY(fileContents(h.settingsFolder() + QStringLiteral("/lirabel.ini")).contains("SchoolClass=0"));

    // A start with the school's folder chosen reads the class found there.
    m.ClassInSchoolFolder = true;
    QVERIFY(m.SaveSettings());
    Harness again;
    putFile(again.settingsFile(), fileContents(h.settingsFile()));
    putFile(again.settingsFolder() + QStringLiteral("/lirabel.ini"),
            fileContents(h.settingsFolder() + QStringLiteral("/lirabel.ini")));
    Program &next = again.startToChooser();
    QCOMPARE(next.Class.folder(), there);
    QCOMPARE(next.Class.children().size(), 1);
    QCOMPARE(next.Class.children()[0].name, QStringLiteral("Zoé"));
    qunsetenv("XDG_DATA_DIRS");
}

void TestClass::namesAreCountedAsTheyAreRead() {
    const QString emoji = QStringLiteral("\U0001F600"), accented = QStringLiteral("e\u0301");
    const struct {
        QString typed, kept;
    } cases[] = {
        {emoji.repeated(40), emoji.repeated(40)},
        {emoji.repeated(41), emoji.repeated(40)},
        {accented.repeated(45), accented.repeated(40)},
        {QStringLiteral("Léa") + QChar(0xD800) + QStringLiteral("Zoé"), QStringLiteral("Léa Zoé")},
        {QStringLiteral("  Ana\tMaria ") + QChar(0xDC00), QStringLiteral("Ana Maria")},
    };
    for (const auto &c : cases)
        QCOMPARE(cleanChildName(c.typed), c.kept);

    // Forty emoji are a name the class reads back.
    Harness h;
    Classroom c(h.clock);
    c.open(h.classFolder());
    QVERIFY(c.addChild(emoji.repeated(40), 2));
    const QList<Child> back = readBack(h);
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].name, emoji.repeated(40));
}

void TestClass::aFullDiskIsSaidAtWhoIsPlayingAndAtTheEnd() {
    Harness h;
    Program &m = classOnPets(h);
    MainForm &f = m.mainForm();
    QVERIFY(m.whoIsPlaying().isVisible() && !m.whoIsPlaying().problem->isVisible());
    QTest::mouseClick(m.whoIsPlaying().faces[0], Qt::LeftButton);

    // The disk fills while Léa plays: no file may grow past a few bytes.
    const rlimit old = fillTheDisk(16);
    playQuiz(h, f, {QList<int>{}, {}, {}, {}});
    // The next child sees it said; she plays all the same.
    m.mainForm().mnuTopic_Click();
    h.clock.advance(20);
    m.topicChooser().FileTitle_Click(Pets);
    m.topicChooser().FileTitle_DblClick(Pets);
    h.clock.advance(20);
    WhoIsPlaying &who = m.whoIsPlaying();
    QVERIFY(who.isVisible() && who.problem->isVisible());
    QVERIFY2(who.problem->text().startsWith(QStringLiteral("Progress could not be kept: The class folder")),
             qPrintable(who.problem->text()));
    QTest::mouseClick(who.faces[1], Qt::LeftButton);
    QCOMPARE(m.Class.player()->name, QStringLiteral("Tom"));

    // Ending the program says what is lost before it ends.
    QSignalSpy ended(&f, &MainForm::ended);
    f.close();
    const QStringList shown = visibleMessages();
    QVERIFY2(shown.size() == 1 && shown[0].startsWith(QStringLiteral("What the children played")),
             qPrintable(shown.join(QLatin1Char('|'))));
    QCOMPARE(ended.count(), 0);
    setrlimit(RLIMIT_FSIZE, &old);
    acceptMessages();
    QCOMPARE(ended.count(), 1);
    QVERIFY(readBack(h)[0].topics.isEmpty());
}

void TestClass::threeChildrenInARowEachHaveTheirOwnTopics() {
    Harness h;
    twoChildren(h);
    {
        Classroom c(h.clock);
        c.open(h.classFolder());
        QVERIFY(c.addChild(QStringLiteral("Zoé"), 9));
    }
    constexpr int Colours = 1, Fruit = 3;
    for (const char *code : {"Pets", "Colour", "Fruit"}) {
        h.writeTopic(QLatin1String(code), 4);
        petsVoices(h, QLatin1String(code));
    }
    Program &m = h.startWithTopic(Pets, 4, 0, NoShuffle);
    MainForm &f = m.mainForm();
    h.clock.advance(4000);
    QTest::mouseClick(m.whoIsPlaying().faces[0], Qt::LeftButton);
    playQuiz(h, f, {QList<int>{2}, {}, {}, {}});
    // Each next child takes some seconds to come to the screen.
    // Who plays shows in the page's corner while she plays.
    QVERIFY(f.playerBadge->isVisible());
    QCOMPARE(f.playerName->text(), QStringLiteral("Léa"));
    chooseTopicAs(h, m, 1, Colours, 6000);
    playQuiz(h, f, {QList<int>{1}, {}, {}, {}});
    QCOMPARE(f.playerName->text(), QStringLiteral("Tom"));
    chooseTopicAs(h, m, 2, Fruit, 6000);
    playQuiz(h, f, {QList<int>{}, {3}, {}, {}});
    QCOMPARE(f.playerName->text(), QStringLiteral("Zoé"));

    QVERIFY(m.mainForm().mnuClassReport_Click());
    const QList<Child> kept = readBack(h);
    const QStringList codes{"Pets", "Colour", "Fruit"}, titles{"Les animaux familiers", "Les couleurs", "Les fruits"};
    const QString html = QString::fromUtf8(fileContents(h.classFolder() + QStringLiteral("/class-report.html")));
    for (int i = 0; i < 3; ++i) {
        // Only the topic she played: the seconds while the next child came to the
        // screen are nobody's.
        QCOMPARE(kept[i].topics.keys(), QStringList{codes[i]});
        const DayStats day = kept[i].topics.value(codes[i]).days.value(QDate(2026, 9, 1));
        QCOMPARE(day.asked, 4);
        QVERIFY(day.seconds >= 1);
        const qsizetype from = html.indexOf(QStringLiteral("id=\"%1\"").arg(kept[i].id));
        const QString page = html.mid(from, html.indexOf(QStringLiteral("</section>"), from) - from);
        QVERIFY(from > 0);
        for (int t = 0; t < 3; ++t)
            QVERIFY2(page.contains(titles[t]) == (t == i), qPrintable(kept[i].name + QLatin1Char(' ') + titles[t]));
    }
    // Her wrong click named on the card: the picture chosen instead.
    QVERIFY(html.contains(QStringLiteral("chose un mot 2 1 time")));
    // A line per activity: each played a Quiz.
    QCOMPARE(html.count(QStringLiteral("<b>Quiz</b>: 3 of 4 right at the first try")), 3);

    // Nobody plays: the corner is empty.
    m.mainForm().mnuTopic_Click();
    h.clock.advance(20);
    m.topicChooser().FileTitle_Click(Pets);
    m.topicChooser().FileTitle_DblClick(Pets);
    h.clock.advance(20);
    m.whoIsPlaying().nobodyButton->click();
    QVERIFY(!f.playerBadge->isVisible());
}

QTEST_MAIN(TestClass)
#include "test_class.moc"
