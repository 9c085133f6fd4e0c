/*
 * Tests the Memory activity through a Harness that supplies a test clock, a record of played
 * sounds and a random source. Across the tests they check that every deal is nine words twice,
 * that topics under nine words are refused, that MemoryBoard keeps its rules without widgets, and
 * the one-player and two-player flows with their timings. Further tests cover ignored clicks,
 * timer lengths taken from the sound files, the players dialog and the colour lookup. petsMemory
 * builds a topic and starts it, and open waits for input before each click. shown, partner and
 * stranger read the board's state to choose which boxes to click.
 */
#include <QLineEdit>
#include <QtTest>
#include <set>

#include "activities/memory.h"
#include "app/continueprompt.h"
#include "app/mainform.h"
#include "players/colours.h"
#include "players/playersdialog.h"
#include "support/harness.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
// This index is the topic passed to startWithTopic.
constexpr int Pets = 0;

// Pets with `words` words; every word's recording is 50 x 400 bytes, so the
// first box waits 400 ms and the second 333 ms.
Program &petsMemory(Harness &h, int words) {
    for (int w = 0; w < words; ++w) {
        h.writeSound(QStringLiteral("Pets/Pets%1.wav").arg(w), 50 * 400);
        h.writePicture(QStringLiteral("Pictures/Pets/Pets%1a.jpg").arg(w), 185, 139, Qt::green);
    }
    // These two pictures show as dark yellow on closed boxes and as blue on pairs found in
    // one-player games.
    h.writePicture(QStringLiteral("Pictures/santa fe stucco.bmp"), 185, 139, Qt::darkYellow);
    h.writePicture(QStringLiteral("Pictures/blue.jpg"), 185, 139, Qt::blue);
    // Each of the game's own sounds gets a 100-byte file.
    for (const char *s : {"uhu.wav", "dingdong.wav", "success.wav", "FG001.wav", "FG003.wav"})
        h.writeSound(QString::fromLatin1(s), 100);
    return h.startWithTopic(Pets, words);
}

// Which of the test's pictures a box shows (JPEG shifts the colours a little).
QColor shown(const PictureBox *b) {
    // A null picture gives an invalid QColor, which never equals any of the three expected
    // colours.
    if (b->picture().isNull())
        return {};
    const QColor c = b->picture().toImage().pixelColor(5, 5);
    QColor best;
    int bestDistance = 1 << 30;
    // Picks the nearest of the three test colours by summed channel distance.
    for (QColor k : {QColor(Qt::green), QColor(Qt::darkYellow), QColor(Qt::blue)}) {
        const int d = std::abs(c.red() - k.red()) + std::abs(c.green() - k.green()) + std::abs(c.blue() - k.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    // Past a distance of 40 the raw colour is returned, so a failing comparison shows what was
    // really there.
    return bestDistance < 40 ? best : c;
}

// The box that holds the same word as b.
int partner(const MemoryGame &g, int b) {
    // Returns -1 when no other box holds the word.
    for (int o = 0; o < 18; ++o)
        if (o != b && g.board().wordOf(o) == g.board().wordOf(b))
            return o;
    return -1;
}

// A box of another word than b's, not yet found.
int stranger(const MemoryGame &g, int b) {
    // Returns the lowest-numbered box that is neither b, nor its partner, nor already found.
    for (int o = 0; o < 18; ++o)
        if (o != b && o != partner(g, b) && !g.board().found(o))
            return o;
    return -1;
}

void open(Harness &h, MemoryGame &g, int b) {
    // Waits for the game to take input first, because clicks made while it is not ready are
    // ignored.
    h.untilReady();
    QTest::mouseClick(g.boxes[b], Qt::LeftButton);
}

// Opens a pair and lets it be judged and cleared.
void findPair(Harness &h, MemoryGame &g, int b) {
    open(h, g, b);
    open(h, g, partner(g, b));
    h.untilReady();
}

// Names chosen earlier in the run.
void namePlayers(Program &m, int colour1 = 0, int colour2 = 1) {
    // Setting names in advance lets Memory2 deal without opening the players dialog.
    m.Player1Name = QStringLiteral("Anne");
    m.Player2Name = QStringLiteral("Paul");
    // The indexes follow the table in nameBackgrounds_data: 0 is red and 1 is blue.
    m.Player1Colour = static_cast<qint16>(colour1);
    m.Player2Colour = static_cast<qint16>(colour2);
}
} // namespace

class TestMemory : public QObject {
    Q_OBJECT
private slots:
    void everyDealIsNineWordsTwice_data();
    void everyDealIsNineWordsTwice();
    void aTopicTooSmallIsRefusedWhateverTheRoute();
    void theBoardKeepsTheRulesWithoutWidgets();
    void onePlayerWrongPairAndEnd();
    void clicksThatAreIgnored();
    void delaysFollowTheSoundAndAMissingFileStillGoesOn();
    void twoPlayersTurnsColoursAndWinner();
    void nextGameOpenedByTheLoser();
    void noNamesOpensTheDialogAndCancelGoesToWords();
    void nameBackgrounds_data();
    void nameBackgrounds();
};

void TestMemory::everyDealIsNineWordsTwice_data() {
    QTest::addColumn<int>("words");
    QTest::newRow("nine words, all of them") << 9;
    QTest::newRow("twelve words") << 12;
}

void TestMemory::everyDealIsNineWordsTwice() {
    QFETCH(int, words);
    Harness h;
    Program &m = petsMemory(h, words);
    MemoryGame &g = m.mainForm().memory();
    std::set<std::vector<int>> orders;
    const int seedsBefore = h.random.seeds;
    // In each of 1000 deals, each box must be unfound and nine distinct words must appear exactly
    // twice.
    for (int game = 0; game < 1000; ++game) {
        g.newBoard();
        std::map<int, int> count;
        std::vector<int> order;
        for (int b = 0; b < 18; ++b) {
            ++count[g.board().wordOf(b)];
            order.push_back(g.board().wordOf(b));
            QVERIFY(!g.board().found(b));
        }
        QCOMPARE(int(count.size()), 9);
        for (auto [word, n] : count) {
            QVERIFY(word >= 0 && word < words);
            QCOMPARE(n, 2);
        }
        orders.insert(order);
    }
    // Seeded once a game, and each game deals a new order.
    QCOMPARE(h.random.seeds - seedsBefore, 1000);
    // Allows a few repeated orders among the 1000 deals.
    QVERIFY(orders.size() > 990);
}

void TestMemory::aTopicTooSmallIsRefusedWhateverTheRoute() {
    Harness h;
    Program &m = petsMemory(h, 8);
    MainForm &f = m.mainForm();
    QVERIFY(!f.activityItem(Activity::Memory1)->isEnabled() && !f.activityItem(Activity::Memory2)->isEnabled());
    namePlayers(m);
    for (Activity a : {Activity::Memory1, Activity::Memory2}) {
        // Both start and startAgain must fall back to Words with the Memory page hidden.
        f.unit(a).start();
        f.unit(a).startAgain();
        QCOMPARE(m.CurrentActivity, Activity::Words);
        QVERIFY(f.page(Page::Memory)->isHidden());
    }
}

void TestMemory::theBoardKeepsTheRulesWithoutWidgets() {
    MemoryBoard board;
    // A fixed seed makes the deal repeatable.
    StdRandom random(7);
    board.deal(12, random);
    auto partnerOf = [&](int b) {
        for (int o = 0; o < MemoryBoard::Boxes; ++o)
            if (o != b && board.wordOf(o) == board.wordOf(b))
                return o;
        return -1;
    };
    // miss is the first box whose word differs from box 0's word.
    int miss = 1;
    while (board.wordOf(miss) == board.wordOf(0))
        ++miss;
    // open returns false for the first box of a pair and true once two boxes are open.
    QVERIFY(!board.open(0));
    QVERIFY(!board.mayOpen(0));
    QVERIFY(board.open(miss));
    QVERIFY(!board.openPairMatches());
    // Nothing more opens until the pair is judged.
    QVERIFY(!board.mayOpen(partnerOf(miss)));
    // On a miss keepSecondOpen closes the first box and returns its index; the second box becomes
    // first.
    QCOMPARE(board.keepSecondOpen(), 0);
    QCOMPARE(board.first(), miss);
    QVERIFY(board.open(partnerOf(miss)));
    QVERIFY(board.openPairMatches());
    // keepOpenPair marks both boxes found and clears first to -1.
    board.keepOpenPair();
    QVERIFY(board.found(miss) && board.found(partnerOf(miss)) && !board.found(0));
    // Boxes itself is out of range and may not be opened.
    QVERIFY(!board.mayOpen(miss) && board.mayOpen(0) && !board.mayOpen(MemoryBoard::Boxes));
    QCOMPARE(board.first(), -1);

    // The winner of 5 to 4 lets the other player open the next game.
    QCOMPARE(board.settleWinner(5, 4), 1);
    // firstTurn gives the next game to the player who did not win.
    board.firstTurn();
    QCOMPARE(board.currentPlayer(), 2);
    board.passTurn();
    QCOMPARE(board.currentPlayer(), 1);
    QCOMPARE(board.settleWinner(4, 5), 2);
    board.firstTurn();
    QCOMPARE(board.currentPlayer(), 1);
}

void TestMemory::onePlayerWrongPairAndEnd() {
    Harness h;
    Program &m = petsMemory(h, 9);
    MainForm &f = m.mainForm();
    MemoryGame &g = f.memory();
    f.activityItem(Activity::Memory1)->trigger();
    QCOMPARE(m.CurrentActivity, Activity::Memory1);
    // In one-player mode the Players menu is disabled.
    QVERIFY(f.activityItem(Activity::Memory1)->isChecked() && !f.mnuPlayers->isEnabled() &&
            !f.page(Page::Memory)->isHidden());
    QVERIFY(m.InputReady);
    for (int b = 0; b < 18; ++b)
        QCOMPARE(shown(g.boxes[b]), QColor(Qt::darkYellow));

    // A wrong pair: the first box closes, the second stays open and pairs with
    // its partner opened next.
    const int a = 0, b = stranger(g, 0);
    open(h, g, a);
    QCOMPARE(shown(g.boxes[a]), QColor(Qt::green));
    open(h, g, b);
    h.untilReady();
    QCOMPARE(shown(g.boxes[a]), QColor(Qt::darkYellow));
    QCOMPARE(shown(g.boxes[b]), QColor(Qt::green));
    QCOMPARE(g.board().first(), b);
    open(h, g, partner(g, b));
    h.untilReady();
    QVERIFY(g.board().found(b) && g.board().found(partner(g, b)));
    QCOMPARE(shown(g.boxes[b]), QColor(Qt::blue));
    QCOMPARE(m.PairsFound, 1);

    // Finding a box's partner also marks the partner found, so the loop skips it later.
    for (int box = 0; box < 18; ++box)
        if (!g.board().found(box) && m.PairsFound < 8)
            findPair(h, g, box);
    QCOMPARE(m.PairsFound, 8);
    // last is the first box still unfound; it and its partner make the ninth pair.
    int last = 0;
    while (g.board().found(last))
        ++last;
    open(h, g, last);
    open(h, g, partner(g, last));
    // Only words are heard until the end: no sound of its own for a pair.
    QVERIFY(h.sound.played.filter(QStringLiteral("dingdong")).isEmpty());
    QVERIFY(h.sound.played.filter(QStringLiteral("uhu")).isEmpty());
    QVERIFY(h.msUntilHeard(QStringLiteral("success.wav")) > 0);
    for (int box = 0; box < 18; ++box)
        QCOMPARE(shown(g.boxes[box]), QColor(Qt::blue));
    QVERIFY(!m.InputReady);
    // The continue box appears 4000 ms after the final pair is opened, not at 3999.
    h.clock.advance(3999);
    QVERIFY(!f.continueBox().isVisible());
    h.clock.advance(1);
    QVERIFY(f.continueBox().isVisible());
}

void TestMemory::clicksThatAreIgnored() {
    Harness h;
    Program &m = petsMemory(h, 9);
    MainForm &f = m.mainForm();
    MemoryGame &g = f.memory();
    f.activityItem(Activity::Memory1)->trigger();
    findPair(h, g, 0);
    const int found = 0;
    const int heard = h.sound.played.size();
    // A click on a found box or on boxes[18] must play nothing and leave input open.
    QTest::mouseClick(g.boxes[found], Qt::LeftButton);
    QTest::mouseClick(g.boxes[18], Qt::LeftButton);
    QCOMPARE(h.sound.played.size(), heard);
    QVERIFY(m.InputReady);

    const int a = stranger(g, found);
    open(h, g, a);
    h.untilReady();
    QTest::mouseClick(g.boxes[a], Qt::LeftButton); // the box already open
    // Opening a box plays one sound, and clicking it again while it is open plays nothing more.
    QCOMPARE(h.sound.played.size(), heard + 1);
    QVERIFY(m.InputReady);

    // A storm of clicks while the second box is judged: one judgement only.
    const int b = stranger(g, a);
    QTest::mouseClick(g.boxes[b], Qt::LeftButton);
    // Every click during the judgement is dropped: only b's sound is added.
    for (int box = 0; box < 18; ++box)
        QTest::mouseClick(g.boxes[box], Qt::LeftButton);
    QCOMPARE(h.sound.played.size(), heard + 2);
    QCOMPARE(g.board().second(), b);
    QVERIFY(f.timers().named(QStringLiteral("pairJudge")).enabled());
    h.untilReady();
    // After the miss, b is kept open as the first box and the second slot is empty again.
    QCOMPARE(g.board().first(), b);
    QCOMPARE(g.board().second(), -1);
}

void TestMemory::delaysFollowTheSoundAndAMissingFileStillGoesOn() {
    Harness h;
    Program &m = petsMemory(h, 9);
    MainForm &f = m.mainForm();
    MemoryGame &g = f.memory();
    f.activityItem(Activity::Memory1)->trigger();
    open(h, g, 0);
    // Both intervals come from the lengths of the recordings written by petsMemory.
    QCOMPARE(f.timers().named(QStringLiteral("inputDelay")).interval(), 400);
    open(h, g, stranger(g, 0));
    QCOMPARE(f.timers().named(QStringLiteral("pairJudge")).interval(), 333);

    // Without the recordings the game waits 500 ms each time and goes on.
    for (int w = 0; w < 9; ++w)
        QVERIFY(QFile::remove(h.soundPath(QStringLiteral("Pets/Pets%1.wav").arg(w))));
    // Triggering Memory1 again starts a fresh game.
    f.activityItem(Activity::Memory1)->trigger();
    open(h, g, 0);
    QCOMPARE(f.timers().named(QStringLiteral("inputDelay")).interval(), 500);
    open(h, g, partner(g, 0));
    QCOMPARE(f.timers().named(QStringLiteral("pairJudge")).interval(), 500);
    h.untilReady();
    // A pair is still found without any recordings.
    QCOMPARE(m.PairsFound, 1);
}

void TestMemory::twoPlayersTurnsColoursAndWinner() {
    Harness h;
    Program &m = petsMemory(h, 9);
    // Index 3 is yellow and index 2 is magenta, as in nameBackgrounds_data.
    namePlayers(m, 3, 2); // yellow and magenta
    MainForm &f = m.mainForm();
    MemoryGame &g = f.memory();
    CaptionStrip &c = f.caption();
    f.activityItem(Activity::Memory2)->trigger();
    QCOMPARE(m.CurrentActivity, Activity::Memory2);
    QVERIFY(f.mnuPlayers->isEnabled());
    QCOMPARE(g.board().currentPlayer(), 1);
    QCOMPARE(c.Label->text(), QStringLiteral(" Anne "));
    QVERIFY(c.LabelFrame->isVisible());
    // Yellow takes a black background, following nameBackground.
    QCOMPARE(c.Label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    QCOMPARE(c.Label->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(c.LabelFrame->topTwips(), 9999 - 1140);
    QCOMPARE(c.LabelFrame->leftTwips(), (f.widthTwips() - c.LabelFrame->widthTwips()) / 2);

    // A pair for Anne: her colour, the ding-dong, and she plays again.
    open(h, g, 0);
    open(h, g, partner(g, 0));
    // The ding-dong comes 833 ms after the second box: 333 ms of judgement plus 500.
    QCOMPARE(h.msUntilHeard(QStringLiteral("dingdong.wav")), 333 + 500);
    // In a two-player game a found box shows no picture, only the finder's colour.
    QVERIFY(g.boxes[0]->picture().isNull());
    QCOMPARE(g.boxes[0]->backColor(), QColor(255, 255, 0));
    QCOMPARE(m.Score1, 1);
    QCOMPARE(g.board().currentPlayer(), 1);

    // A miss: "uhu" 700 ms after the judgement, both closed a second later, and
    // the turn passes to Paul in magenta on white.
    const int a = stranger(g, 0), b = stranger(g, a);
    open(h, g, a);
    open(h, g, b);
    QCOMPARE(h.msUntilHeard(QStringLiteral("uhu.wav")), 333 + 700);
    // Unlike a one-player miss, both boxes close here.
    h.clock.advance(999);
    QCOMPARE(shown(g.boxes[a]), QColor(Qt::green));
    h.clock.advance(1);
    QCOMPARE(shown(g.boxes[a]), QColor(Qt::darkYellow));
    QCOMPARE(shown(g.boxes[b]), QColor(Qt::darkYellow));
    QCOMPARE(g.board().currentPlayer(), 2);
    QVERIFY(m.InputReady);
    QCOMPARE(c.Label->text(), QStringLiteral(" Paul "));
    QCOMPARE(c.Label->palette().color(QPalette::WindowText), QColor(255, 0, 255));
    QCOMPARE(c.Label->palette().color(QPalette::Window), QColor(Qt::white));

    // Paul finds four pairs, then misses; Anne finds the last four: 5 to 4.
    for (int n = 0; n < 4; ++n) {
        int box = 0;
        while (g.board().found(box))
            ++box;
        findPair(h, g, box);
    }
    QCOMPARE(m.Score2, 4);
    int x = 0;
    while (g.board().found(x))
        ++x;
    open(h, g, x);
    // Paul's miss hands the turn to Anne.
    open(h, g, stranger(g, x));
    h.untilReady();
    QCOMPARE(g.board().currentPlayer(), 1);
    for (int n = 0; n < 4; ++n) {
        int box = 0;
        while (g.board().found(box))
            ++box;
        open(h, g, box);
        open(h, g, partner(g, box));
        // No wait after the last pair, so the end sequence is watched from its start.
        if (n < 3)
            h.untilReady();
    }
    QVERIFY(h.msUntilHeard(QStringLiteral("success.wav")) > 0);
    QCOMPARE(m.Score1, 5);
    QCOMPARE(g.board().lastWinner(), 1);
    QCOMPARE(c.Label->text(), QStringLiteral(" Anne wins. "));
    QCOMPARE(c.LabelFrame->topTwips(), 9999 - 2340);
    // Hidden at first, then flashing every 400 ms.
    QVERIFY(!c.LabelFrame->isVisible());
    h.clock.advance(400);
    QVERIFY(c.LabelFrame->isVisible());
    h.clock.advance(400);
    QVERIFY(!c.LabelFrame->isVisible());
    // The continue box comes by 4000 ms after the end, counting the 800 ms already advanced.
    h.clock.advance(4000 - 800);
    QVERIFY(f.continueBox().isVisible());
}

void TestMemory::nextGameOpenedByTheLoser() {
    Harness h;
    Program &m = petsMemory(h, 9);
    namePlayers(m);
    MainForm &f = m.mainForm();
    MemoryGame &g = f.memory();
    f.activityItem(Activity::Memory2)->trigger();
    // Player 1 finds everything.
    for (int n = 0; n < 9; ++n) {
        int box = 0;
        while (g.board().found(box))
            ++box;
        open(h, g, box);
        open(h, g, partner(g, box));
        // Each step covers the judgement and the ding-dong, so Anne keeps the turn and finds all
        // nine pairs.
        h.clock.advance(333 + 500);
    }
    QCOMPARE(g.board().lastWinner(), 1);
    QVERIFY(g.boxes[0]->picture().isNull());
    f.continueBox().yesClicked();
    // Clicking Yes deals a new game 1020 ms later.
    h.clock.advance(1000 + 20);
    QCOMPARE(m.CurrentActivity, Activity::Memory2);
    // Player 2 lost, so player 2 opens.
    QCOMPARE(g.board().currentPlayer(), 2);
    QVERIFY(!f.timers().named(QStringLiteral("captionFlash")).enabled());
    // Every box has its own background back under the cover.
    const QColor window = f.palette().color(QPalette::Window);
    for (int b = 0; b < 18; ++b) {
        QCOMPARE(g.boxes[b]->backColor(), window);
        QCOMPARE(shown(g.boxes[b]), QColor(Qt::darkYellow));
    }
    // Both scores are reset by the new game.
    QCOMPARE(m.Score1 + m.Score2, 0);
    // With player 2 marked as the winner, the next game goes to player 1.
    g.board().setLastWinner(2);
    f.activityItem(Activity::Memory2)->trigger();
    QCOMPARE(g.board().currentPlayer(), 1);
}

void TestMemory::noNamesOpensTheDialogAndCancelGoesToWords() {
    Harness h;
    Program &m = petsMemory(h, 9);
    MainForm &f = m.mainForm();
    f.activityItem(Activity::Memory2)->trigger();
    PlayersDialog &box = f.players().playersDialog();
    // While the dialog is open, the game takes no input.
    QVERIFY(box.isVisible());
    QVERIFY(!m.InputReady);
    h.clock.advance(20);
    box.cancelClicked();
    // Cancelling returns to Words and disables the Players menu again.
    QCOMPARE(m.CurrentActivity, Activity::Words);
    QVERIFY(f.activityItem(Activity::Words)->isChecked());
    QVERIFY(!f.mnuPlayers->isEnabled());

    // With names given, the game deals at once.
    f.activityItem(Activity::Memory2)->trigger();
    h.clock.advance(20);
    // The names are typed in lower case and stored capitalised.
    QTest::keyClicks(box.TextBox[0], QStringLiteral("anne"));
    QTest::keyClicks(box.TextBox[1], QStringLiteral("paul"));
    box.okClicked();
    QCOMPARE(m.CurrentActivity, Activity::Memory2);
    QCOMPARE(m.Player1Name, QStringLiteral("Anne"));
    QVERIFY(m.InputReady);
    QCOMPARE(f.caption().Label->text(), QStringLiteral(" Anne "));
}

void TestMemory::nameBackgrounds_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("back");
    const QColor white(Qt::white), black(Qt::black);
    QTest::newRow("red") << 0 << QColor(255, 0, 0) << white;
    QTest::newRow("blue") << 1 << QColor(0, 0, 255) << white;
    QTest::newRow("magenta") << 2 << QColor(255, 0, 255) << white;
    QTest::newRow("yellow") << 3 << QColor(255, 255, 0) << black;
    QTest::newRow("cyan") << 4 << QColor(0, 255, 255) << black;
    QTest::newRow("green") << 5 << QColor(0, 192, 0) << black;
    QTest::newRow("orange") << 6 << QColor(255, 128, 0) << black;
}

void TestMemory::nameBackgrounds() {
    QFETCH(int, index);
    QFETCH(QColor, colour);
    QFETCH(QColor, back);
    Harness h;
    Program &m = h.make();
    // A marker value shows whether LookUpColour changed anything.
    m.ColourValue = 0x123456;
    // Indexes 7 and -1 leave ColourValue as it was.
    LookUpColour(m, 7);
    LookUpColour(m, -1);
    QCOMPARE(m.ColourValue, 0x123456u);
    LookUpColour(m, index);
    QCOMPARE(colourFromValue(m.ColourValue), colour);
    // Red, blue and magenta take white; the other colours take black.
    QCOMPARE(nameBackground(index), back);
}

QTEST_MAIN(TestMemory)
#include "test_memory.moc"
