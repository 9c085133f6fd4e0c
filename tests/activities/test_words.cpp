/*
 * Drives the Words page of the running program through the test harness, which supplies scripted
 * random draws, a manual clock, recorded sounds, and settings and topic files written on the fly.
 * Each test starts a Program with a chosen topic and word count, then reaches the page through
 * mainForm(). The tests check where pictures are placed, how they are shuffled, the sound each
 * click plays and the input lock it imposes, the caption over the clicked picture, and the menu
 * toggles that save settings. Time passes only when a test advances the clock, so InputReady is
 * checked at exact millisecond edges. The last test registers an extra activity row and shows that
 * it shares the Words page with Quiz without taking Quiz's clicks.
 */
#include <QAction>
#include <QtTest>

#include "activities/picturegrid.h"
#include "activities/questioncycle.h"
#include "activities/words.h"
#include "app/mainform.h"
#include "app/picturemenu.h"
#include "help/help.h"
#include "platform/desktop.h"
#include "support/harness.h"
#include "topics/topicchooser.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
using Slots = QList<QPair<int, int>>;

// An activity of the test's own on the Words page: it keeps the pictures clicked.
class Echo : public ActivityUnit {
public:
    explicit Echo(Frame &frame) : ActivityUnit(frame) {}
    void start() override {
        enter(Page::Words);
        // Sets InputReady itself so the Words page passes clicks on as soon as Echo's turn begins;
        // the last test relies on its first click reaching wordsPictureClicked.
        m.InputReady = true;
    }
    // Records each index in the order it arrives, so a test can compare the whole click history at
    // once.
    void wordsPictureClicked(int i) override { clicked.push_back(i); }
    std::vector<int> clicked;
};

// The first record is Shuffle, 0 for off and -1 for on, as togglesApplyAndSave reads back; with it
// off, pictures keep their designed slots.
const QByteArray ShuffleOff = "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n";

// Starts the program with Shuffle as asked and chooses topic t.
Program &startWithTopic(Harness &h, int t, int words, bool shuffle = false) {
    // The two settings blocks differ only in that first record.
    return h.startWithTopic(t, words, 0, shuffle ? QByteArray("-1\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n") : ShuffleOff);
}
} // namespace

class TestWords : public QObject {
    Q_OBJECT
private slots:
    void designedSlots_data();
    void designedSlots();
    void genericRowsNeverOverlap();
    void shuffleIsAPermutation();
    void clickPlaysTheWordAndWaitsForIt();
    void captionOverThePicture();
    void captionHeldOnThePage_data();
    void captionHeldOnThePage();
    void colourShowsTheLastWordOnly();
    void captionClickReplaysTheLastWord();
    void togglesApplyAndSave();
    void farmColoursThePage();
    void oneRowAddsAnActivitySharingThePage();
};

// Gives the expected left and top of each picture in twips, for the word counts that have a
// designed layout. Rows sit at tops 300, 3120 and 5940; with 7 words, for example, two pictures
// sit above three and two below.
void TestWords::designedSlots_data() {
    QTest::addColumn<int>("words");
    QTest::addColumn<Slots>("places");
    QTest::newRow("7") << 7 << Slots{{2790, 300},  {7410, 300},  {480, 3120}, {5100, 3120},
                                     {9720, 3120}, {2790, 5940}, {7410, 5940}};
    QTest::newRow("8") << 8 << Slots{{480, 300},   {5100, 300},  {9720, 300}, {480, 3120},
                                     {5100, 3120}, {9720, 3120}, {480, 5940}, {9720, 5940}};
    QTest::newRow("9") << 9 << Slots{{480, 300},   {5100, 300}, {9720, 300},  {480, 3120}, {5100, 3120},
                                     {9720, 3120}, {480, 5940}, {5100, 5940}, {9720, 5940}};
    QTest::newRow("10") << 10 << Slots{{1995, 300},  {5520, 300},   {9340, 300},  {285, 3120},  {3795, 3120},
                                       {7300, 3120}, {10840, 3120}, {1995, 5940}, {5520, 5940}, {9340, 5940}};
    QTest::newRow("12") << 12
                        << Slots{{285, 300},   {3795, 300},   {7300, 300}, {10840, 300}, {285, 3120},  {3795, 3120},
                                 {7300, 3120}, {10840, 3120}, {285, 5940}, {3795, 5940}, {7300, 5940}, {10840, 5940}};
}

void TestWords::designedSlots() {
    QFETCH(int, words);
    QFETCH(Slots, places);
    Harness h;
    Program &m = startWithTopic(h, 3, words);
    MainForm &f = m.mainForm();
    QVERIFY(f.page(Page::Words)->isVisible());
    for (int i = 0; i < words; ++i) {
        // With Shuffle off, picture i must sit in slot i, so the i-th expected place belongs to
        // picture i.
        QCOMPARE(f.words().grid.PictureSlot[i], i);
        QCOMPARE(qMakePair(f.words().pictureBoxes[i]->leftTwips(), f.words().pictureBoxes[i]->topTwips()), places[i]);
        QVERIFY(f.words().pictureBoxes[i]->isVisible());
    }
}

void TestWords::genericRowsNeverOverlap() {
    // These counts have no designed layout; each picture must lie wholly on the page and overlap
    // none before it.
    for (int words : {1, 2, 3, 4, 5, 6, 11}) {
        Harness h;
        Program &m = startWithTopic(h, 3, words);
        MainForm &f = m.mainForm();
        for (int i = 0; i < words; ++i) {
            const QRect r = f.words().pictureBoxes[i]->geometry();
            QVERIFY2(f.words().pictureBoxes[i]->isVisible(), qPrintable(QString::number(words)));
            QVERIFY(f.page(Page::Words)->rect().contains(r));
            for (int j = 0; j < i; ++j)
                QVERIFY2(!r.intersects(f.words().pictureBoxes[j]->geometry()),
                         qPrintable(QStringLiteral("%1 words").arg(words)));
        }
    }
}

void TestWords::shuffleIsAPermutation() {
    Harness h;
    Program &m = startWithTopic(h, 0, 7, true);
    MainForm &f = m.mainForm();
    // Slot 2; 2 again, drawn anew as 0; 6; 1; the rest from the fallback generator.
    for (double r : {0.30, 0.30, 0.0, 0.99, 0.15})
        h.random.push(r);
    // ArrangePictures is called again after start-up, so the pushed draws alone decide the first
    // four slots.
    f.words().ArrangePictures();
    // The draws agree with slot = floor(r × 7): 0.30 × 7 = 2.1 gives 2, 0.0 gives 0, 0.99 × 7 =
    // 6.93 gives 6, and 0.15 × 7 = 1.05 gives 1.
    QCOMPARE(f.words().grid.PictureSlot[0], 2);
    QCOMPARE(f.words().grid.PictureSlot[1], 0);
    QCOMPARE(f.words().grid.PictureSlot[2], 6);
    QCOMPARE(f.words().grid.PictureSlot[3], 1);
    QSet<int> seen, places;
    for (int i = 0; i < 7; ++i) {
        seen.insert(f.words().grid.PictureSlot[i]);
        // Packs left and top into one number; tops stay far below 100000, so different places give
        // different keys, and seven keys mean seven distinct places.
        places.insert(f.words().pictureBoxes[i]->leftTwips() * 100000 + f.words().pictureBoxes[i]->topTwips());
    }
    // Whatever the fallback generator drew for pictures 4 to 6, the slots must still be a
    // permutation of 0 to 6.
    QCOMPARE(seen.size(), 7);
    QCOMPARE(places.size(), 7);
}

void TestWords::clickPlaysTheWordAndWaitsForIt() {
    Harness h;
    h.writeSound(QStringLiteral("Pets/Pets4.wav"), 45 * 800); // 800 ms at divisor 45
    // This 300 ms sound for picture 0 is the one the click storm below plays.
    h.writeSound(QStringLiteral("Pets/Pets0.wav"), 45 * 300);
    Program &m = startWithTopic(h, 0, 9);
    MainForm &f = m.mainForm();
    QVERIFY(m.InputReady);
    // Forgets the sounds played during start-up so the counts below see only clicks.
    h.sound.played.clear();
    QTest::mouseClick(f.words().pictureBoxes[4], Qt::LeftButton);
    QCOMPARE(h.sound.played, QStringList{m.SoundsPath + QStringLiteral("Pets/Pets4.wav")});
    // The page stays locked for the length of the word's sound.
    QVERIFY(!m.InputReady);
    QTest::mouseClick(f.words().pictureBoxes[5], Qt::LeftButton); // during the word: ignored
    // Neither a single nor a double click counts while locked, so there is still only one sound.
    QTest::mouseDClick(f.words().pictureBoxes[5], Qt::LeftButton);
    QCOMPARE(h.sound.played.size(), 1);
    // At 799 ms the lock holds; the 800th millisecond releases it, matching the sound's length
    // exactly.
    h.clock.advance(799);
    QVERIFY(!m.InputReady);
    h.clock.advance(1);
    QVERIFY(m.InputReady);
    // A word without its sound is silent, and the page is ready again after 500 ms.
    QTest::mouseClick(f.words().pictureBoxes[5], Qt::LeftButton);
    QCOMPARE(h.sound.played.size(), 1);
    QCOMPARE(f.words().LastClickedPicture, 5);
    h.clock.advance(500);
    QVERIFY(m.InputReady);
    // A storm of clicks never queues sounds.
    for (int round = 0; round < 50; ++round)
        for (int i = 0; i < 9; ++i)
            f.words().pictureClicked(i);
    // Of the 450 calls, only the first, picture 0, gets through; it locks input for Pets0's 300
    // ms, so the other 449 are dropped.
    QCOMPARE(h.sound.played.size(), 2);
    QCOMPARE(h.sound.played.last(), m.SoundsPath + QStringLiteral("Pets/Pets0.wav"));
    h.clock.advance(300);
    QVERIFY(m.InputReady);
}

void TestWords::captionOverThePicture() {
    Harness h;
    Program &m = startWithTopic(h, 0, 9);
    MainForm &f = m.mainForm();
    // No caption shows before any click.
    QVERIFY(!f.caption().LabelFrame->isVisible());
    f.words().pictureClicked(4);
    // The caption holds the clicked picture's word, padded with one space on each side.
    QCOMPARE(f.caption().Label->text(), QStringLiteral(" un mot 4 "));
    QVERIFY(f.caption().LabelFrame->isVisible());
    // The frame is exactly as wide as the label, converted from pixels to twips.
    QCOMPARE(f.caption().LabelFrame->widthTwips(), pxToTwips(f.caption().Label->width()));
    // Picture 4 of nine sits at (5100, 3120), as designedSlots lists; the frame's top is 90 twips
    // above the picture's, and the frame is centred over a 3750-twip span starting at the
    // picture's left.
    QCOMPARE(f.caption().LabelFrame->topTwips(), 3120 - 90);
    QCOMPARE(f.caption().LabelFrame->leftTwips(), 5100 + (3750 - f.caption().LabelFrame->widthTwips()) / 2);
    // The caption uses the form's own text colour.
    QCOMPARE(f.caption().Label->palette().color(QPalette::WindowText), f.palette().color(QPalette::WindowText));
}

void TestWords::captionHeldOnThePage_data() {
    // Each row takes a picture at one end of the top row and names the page edge that should hold
    // its caption.
    QTest::addColumn<int>("picture");
    QTest::addColumn<bool>("leftEdge");
    QTest::newRow("left edge starts at 30") << 0 << true;
    QTest::newRow("right edge ends at 13905") << 3 << false;
}

void TestWords::captionHeldOnThePage() {
    QFETCH(int, picture);
    QFETCH(bool, leftEdge);
    Harness h;
    // Shuffle off keeps picture 0 at the far left and picture 3 at the far right of the 12-word
    // top row, at 285 and 10840 twips in designedSlots.
    h.writeSettings("0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n");
    // The topic file holds a count, that many quoted word-and-caption pairs, and a closing 0;
    // every caption here is long.
    QByteArray topic = "12\r\n";
    for (int i = 0; i < 12; ++i)
        topic += "\"le x\",\"une tr\xe8s tr\xe8s longue l\xe9gende pour ce mot-l\xe0\"\r\n";
    topic += "0\r\n";
    h.writeFile(QStringLiteral("Data/Classroom.txt"), topic);
    Program &m = h.startToChooser();
    // A click and then a double-click on a chooser title open that topic.
    m.topicChooser().FileTitle_Click(10);
    m.topicChooser().FileTitle_DblClick(10);
    MainForm &f = m.mainForm();
    f.words().pictureClicked(picture);
    // The long caption makes the frame wider than 3400 twips. Instead of being centred, its edge
    // is then held at 30 on the left or at 13905 on the right.
    QVERIFY(f.caption().LabelFrame->widthTwips() > 3400);
    if (leftEdge)
        QCOMPARE(f.caption().LabelFrame->leftTwips(), 30);
    else
        QCOMPARE(f.caption().LabelFrame->leftTwips() + f.caption().LabelFrame->widthTwips(), 13905);
}

void TestWords::colourShowsTheLastWordOnly() {
    Harness h;
    h.writeSettings("0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n");
    // Nine entries: two word-and-caption pairs to check, then seven fillers.
    h.writeFile(QStringLiteral("Data/Colour.txt"), "9\r\n\"le rouge\",\"du rouge\"\r\n\"le bleu\",\"bleu\"\r\n" +
                                                       QByteArray("\"a\",\"b\"\r\n").repeated(7) + "0\r\n");
    Program &m = h.startToChooser();
    m.topicChooser().FileTitle_Click(1);
    m.topicChooser().FileTitle_DblClick(1);
    MainForm &f = m.mainForm();
    f.words().pictureClicked(0);
    // Of the caption "du rouge" only the last word shows.
    QCOMPARE(f.caption().Label->text(), QStringLiteral(" rouge "));
    // Without a sound file the page stays locked for 500 ms, so the clock must move before the
    // next click counts.
    h.clock.advance(500);
    f.words().pictureClicked(1);
    QCOMPARE(f.caption().Label->text(), QStringLiteral(" bleu "));
}

void TestWords::captionClickReplaysTheLastWord() {
    Harness h;
    // 45000 bytes gives 1000 ms at the same divisor of 45, which the lock below waits out.
    h.writeSound(QStringLiteral("Pets/Pets2.wav"), 45000);
    Program &m = startWithTopic(h, 0, 9);
    MainForm &f = m.mainForm();
    f.words().pictureClicked(2);
    h.sound.played.clear();
    // Each click on the caption replays the last clicked word, even while input is locked.
    QTest::mouseClick(f.caption().Label, Qt::LeftButton);
    QTest::mouseClick(f.caption().Label, Qt::LeftButton);
    QCOMPARE(h.sound.played.size(), 2);
    QCOMPARE(h.sound.played.last(), m.SoundsPath + QStringLiteral("Pets/Pets2.wav"));
    // The replay neither waits nor blocks: the word's own delay still runs.
    QVERIFY(!m.InputReady);
    h.clock.advance(1000);
    QVERIFY(m.InputReady);
    // On pages that have nothing to replay, a click plays nothing.
    m.CurrentActivity = Activity::Snap;
    f.Label_Click();
    QCOMPARE(h.sound.played.size(), 2);
}

void TestWords::togglesApplyAndSave() {
    Harness h;
    // Ten pictures of topic 2 in their own order; switching Shuffle on must rearrange them at
    // once.
    Program &m = startWithTopic(h, 2, 10); // an ordered topic
    MainForm &f = m.mainForm();
    QVERIFY(!m.ShuffleOn);
    QVERIFY(!f.mnuShuffle->isChecked());
    QVERIFY(!h.readSettings().startsWith("-1"));
    // 0.95 × 10 = 9.5, so picture 0 takes slot 9.
    h.random.push(0.95); // picture 0 goes to the last slot
    f.mnuShuffle->trigger();
    QVERIFY(m.ShuffleOn);
    QVERIFY(m.SavedShuffle);
    QCOMPARE(f.words().grid.PictureSlot[0], 9);
    // The menu toggle rewrites the settings file straight away, with -1 for on.
    QVERIFY(h.readSettings().startsWith("-1 \r\n"));

    f.words().pictureClicked(0);
    QVERIFY(f.caption().LabelFrame->isVisible());
    // Switching captions off hides the frame already shown and saves 0 as the second record.
    f.mnuCaptions->trigger();
    QVERIFY(!m.CaptionsOn);
    QVERIFY(!f.caption().LabelFrame->isVisible());
    QCOMPARE(h.readSettings().split('\n').value(1), QByteArray(" 0 \r"));
    // Switching captions back on shows the last word's caption again without a new click.
    f.mnuCaptions->trigger();
    QVERIFY(f.caption().LabelFrame->isVisible());
    QCOMPARE(f.caption().Label->text(), QStringLiteral(" un mot 0 "));
    QCOMPARE(h.readSettings().split('\n').value(1), QByteArray("-1 \r"));
}

void TestWords::farmColoursThePage() {
    Harness h;
    Program &m = startWithTopic(h, 23, 9);
    // Choosing topic 23 must give the Words page exactly this background colour.
    QCOMPARE(m.mainForm().page(Page::Words)->backColor(), QColor(0, 255, 115));
}

// A new activity is its unit and one row: the frame offers it in the Activity menu
// the picture menu and Help, and a second unit on the Words page gets its own clicks
// while Quiz keeps Quiz's.
void TestWords::oneRowAddsAnActivitySharingThePage() {
    Harness h;
    Echo *echo = nullptr;
    // The row is registered before the program starts, and every check after start expects the
    // menus, the picture menu and Help to include it.
    h.addedActivities.push_back({"Echo",
                                 "Echo",
                                 nullptr, // no spoken name: its button starts it at once
                                 {Qt::white, Qt::gray, "E"},
                                 Page::Words,
                                 false,
                                 false,
                                 false,
                                 nullptr, // not in the class report
                                 "Echo",
                                 [] { return QStringLiteral("\nEcho: every picture says its word twice."); },
                                 [&echo](UnitParts &p) -> ActivityUnit & {
                                     // Builds Echo through p.keep and keeps a pointer for the
                                     // test; echo stays null until the program asks for the unit.
                                     ActivityUnit &u = p.keep<Echo>(p.frame);
                                     echo = static_cast<Echo *>(&u);
                                     return u;
                                 }});
    Program &m = startWithTopic(h, 0, 9);
    MainForm &f = m.mainForm();
    // Start-up must have called the factory.
    QVERIFY(echo);
    // The table's own rows plus the added Echo row.
    const std::size_t rows = activityTable().size() + 1;
    QCOMPARE(f.activityItems().size(), rows);
    QAction *item = f.activityItems().back();
    QCOMPARE(item->text(), QStringLiteral("Echo"));
    QVERIFY(item->isEnabled());
    // The picture menu has one button more than there are rows, because a topic button comes
    // first, and it grows taller to fit Echo's.
    QCOMPARE(f.pictureMenu()->Button.size(), rows + 1);
    QCOMPARE(f.pictureMenu()->Caption.back()->text(), QStringLiteral("Echo"));
    QVERIFY(f.pictureMenu()->height() > twipsToPx(4890));
    // Its help page comes after the other activities' and before About.
    const Help &help = f.help();
    // Echo's page is second to last, with About last.
    const int echoPage = help.pageCount() - 2;
    QCOMPARE(help.pageAt(echoPage).caption, QStringLiteral("Echo"));
    QCOMPARE(help.pageAt(echoPage).text, QStringLiteral("\nEcho: every picture says its word twice."));
    QCOMPARE(help.pageItems.back()->text(), QStringLiteral("About Lirabel"));
    // Adding Echo to the Words page still leaves a single shared Words/Quiz/Puzzle help item.
    QCOMPARE(std::count_if(help.pageItems.begin(), help.pageItems.end(),
                           [](const QAction *a) { return a->text() == QLatin1String("Words/Quiz/Puzzle"); }),
             1);

    // Echo's turn, from its picture-menu button (at the first press: it has no
    // spoken name): the page's clicks are its own.
    QVERIFY(m.NameActivityFirst);
    // Button index rows is the last one, Echo's; the 20 ms advance lets its launch timer fire.
    f.pictureMenu()->Button_Click(int(rows));
    h.clock.advance(20);
    QCOMPARE(m.CurrentActivity, activityAt(int(rows) - 1));
    // The Activity menu marks Echo as current.
    QVERIFY(item->isChecked());
    h.sound.played.clear();
    QTest::mouseClick(f.words().pictureBoxes[2], Qt::LeftButton);
    QCOMPARE(echo->clicked, std::vector<int>{2});
    // Only Echo handled the click, so the page's own word sound was not played.
    QVERIFY(h.sound.played.isEmpty());

    // Quiz's turn: a click is Quiz's answer and Echo hears nothing of it.
    f.activityItem(Activity::Quiz)->trigger();
    // Waits until Quiz has asked its question and accepts clicks.
    h.untilReady();
    const int asked = f.cycle().askedItem();
    QTest::mouseClick(f.words().pictureBoxes[asked], Qt::LeftButton);
    // Clicking the asked picture moves Quiz to its next question, while Echo's history stays as it
    // was.
    QCOMPARE(f.cycle().CurrentQuestion, 1);
    QCOMPARE(echo->clicked, std::vector<int>{2});
}

QTEST_MAIN(TestWords)
#include "test_words.moc"
