/*
 * Tests the two-player Snap activity end to end through the test harness. Each test builds a topic
 * with its sound and picture files (snapTopic), opens the main form, triggers Snap, and drives the
 * game with the start/stop button, player keys, board buttons and the harness clock. By default
 * the clock makes a side change every 1500 ms. arrange overwrites the rules' two sides, the stake
 * and both scores, so that a single key press can be judged from a known state; it always keeps
 * Score1 + Score2 + stake at 50. One test plays SnapRules on its own with a seeded StdRandom and
 * no widgets.
 */
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>
#include <random>
#include <set>

#include "activities/snap.h"
#include "activities/snapoptions.h"
#include "app/continueprompt.h"
#include "app/mainform.h"
#include "players/playersdialog.h"
#include "support/harness.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
// Index into Topics of the topic most tests use; Colour is used only for the labels test.
constexpr int Pets = 0;
constexpr int Colour = 1;

// Writes the general sounds a game may play (a judgement, a finish, a draw) and two small
// pictures, so no test hits a missing file.
void writeSnapFiles(Harness &h) {
    for (const char *s : {"dingdong.wav", "uhu.wav", "success.wav", "complete.wav", "FG001.wav", "FG003.wav"})
        h.writeSound(QString::fromLatin1(s), 100);
    h.writePicture(QStringLiteral("Pictures/start.jpg"), 40, 40, Qt::green);
    h.writePicture(QStringLiteral("Pictures/pause.jpg"), 40, 40, Qt::red);
}

// A topic on the Words page, players Anne (Q, red) and Paul (M, blue) known.
Program &snapTopic(Harness &h, int words, int topic = Pets) {
    writeSnapFiles(h);
    // One sound per word, named from the topic code and the word index. For example, nine Pets
    // words give Pets/Pets0.wav to Pets/Pets8.wav; the first test finds the played word by the
    // same pattern.
    for (int w = 0; w < words; ++w)
        h.writeSound(QStringLiteral("%1/%1%2.wav").arg(QString::fromLatin1(Topics[topic].code)).arg(w), 100);
    Program &m = h.startWithTopic(topic, words);
    m.Player1Name = QStringLiteral("Anne");
    m.Player2Name = QStringLiteral("Paul");
    m.Player1Key = 'Q';
    m.Player2Key = 'M';
    return m;
}

// Sends the press synchronously to the given widget. The typed text is set apart from the key
// code, so a test can make Key_A type "q".
void keyEvent(QWidget *w, int key, const QString &text, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(w, &press);
}

// The game as a test sets it up: input taken, the stake and the two sides given.
void arrange(Program &m, Snap &s, int left, int right, int stake, int score1) {
    // left == right makes a right snap; the values are word indices, as the side's caption and
    // sound use them.
    s.rules().left = static_cast<qint16>(left);
    s.rules().right = static_cast<qint16>(right);
    s.rules().stake = static_cast<qint16>(stake);
    m.Score1 = static_cast<qint16>(score1);
    // Player 2 gets whatever keeps the total at 50. For example, stake 7 with score1 20 gives
    // Score2 23.
    m.Score2 = static_cast<qint16>(50 - stake - score1);
    // A judgement closes input, so this reopens it and lets the next key count.
    m.InputReady = true;
}
} // namespace

// Each private slot is one Qt Test case, and each *_data slot feeds rows to the slot of the same
// name.
class TestSnap : public QObject {
    Q_OBJECT
private slots:
    void startAndTheFirstPictures();
    void judging_data();
    void judging();
    void aPlayerWithNoPointsMakesTheOtherPay();
    void theRulesPlayWithoutWidgets();
    void fiftyInTheStakeAndNobodyWins();
    void keysByTheLetterTyped();
    void boardButtonsActAsThePlayersKeys();
    void randomPlayKeepsFiftyPoints();
    void optionsDialog();
    void optionsMenuPausesForGood();
    void colourTopicLabelsAndSmallTopics();
    void missingPlayersOpenTheDialogInSnapForm();
};

// Entering Snap waits for the button. Starting shows the left side at once and takes a point from
// player 1; 1500 ms later the right side appears and takes one from player 2.
void TestSnap::startAndTheFirstPictures() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.activityItem(Activity::Snap)->trigger();
    QCOMPARE(m.CurrentActivity, Activity::Snap);
    QVERIFY(f.activityItem(Activity::Snap)->isChecked() && f.mnuPlayers->isEnabled() && f.keyPreview());
    QVERIFY(!m.InputReady && !s.running() && !s.startStopButton->isHidden());
    QCOMPARE(s.playerNames[0]->text(), QStringLiteral("Anne (Q) :"));
    QCOMPARE(s.playerNames[1]->text(), QStringLiteral("Paul (M) :"));
    // The score box sits 8 pixels right of its name label.
    QCOMPARE(s.scoreBoxes[0]->x(), s.playerNames[0]->x() + s.playerNames[0]->width() + 8);
    // The 50 points start split evenly, 25 each, with nothing in the stake.
    QCOMPARE(s.scoreBoxes[1]->text(), QStringLiteral("25"));
    QCOMPARE(s.stakeBox->text(), QStringLiteral("0"));
    // Seven different words of the nine, the rest of the list unused.
    std::set<int> list(s.rules().chosen.begin(), s.rules().chosen.begin() + 7);
    QCOMPARE(int(list.size()), 7);
    QCOMPARE(s.rules().chosen[7], qint16(-1));

    // A key before the first picture changes nothing.
    f.Form_KeyPress('Q');
    QCOMPARE(m.Score1, 25);

    s.startStopButton->click();
    QVERIFY(s.running() && m.InputReady);
    // After the first turn only the left picture is shown.
    QVERIFY(!s.sidePictures[0]->picture().isNull() && s.sidePictures[1]->picture().isNull());
    QCOMPARE(s.sideWords[0]->text(), QStringLiteral("un mot %1").arg(s.rules().left));
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("Pets/Pets%1.wav").arg(s.rules().left)));
    QCOMPARE(s.rules().stake, 1);
    QCOMPARE(m.Score1, 24);
    // The next side change is due 1500 ms later.
    QCOMPARE(h.clock.nextDueIn(), 1500);
    h.clock.advance(1500);
    QVERIFY(!s.sidePictures[1]->picture().isNull());
    QCOMPARE(s.rules().stake, 2);
    QCOMPARE(m.Score2, 24);
    QCOMPARE(s.stakeBox->text(), QStringLiteral("2"));

    // The button pauses; a key during the pause is judged like any other.
    s.startStopButton->click();
    // Pausing disables the turn timer, so 5000 ms later the stake is still 2.
    QVERIFY(!s.running() && !f.timers().named(QStringLiteral("snapTurn")).enabled());
    h.clock.advance(5000);
    QCOMPARE(s.rules().stake, 2);
}

// Columns: whether the sides match, the key pressed, the stake, Anne's score before, both scores
// after, and the sound played. Anne's right snap: 20 + 7 = 27, Paul keeps 23. Her wrong snap pays
// Paul: 23 + 7 = 30. A right snap from 40 with stake 10 reaches 50. A wrong snap with stake 30
// gives Paul 20 + 30 = 50.
void TestSnap::judging_data() {
    QTest::addColumn<bool>("same");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("stake");
    QTest::addColumn<int>("score1");
    QTest::addColumn<int>("expected1");
    QTest::addColumn<int>("expected2");
    QTest::addColumn<QString>("sound");
    QTest::newRow("right snap, player 1") << true << int('Q') << 7 << 20 << 27 << 23 << "dingdong.wav";
    QTest::newRow("right snap, player 2") << true << int('M') << 7 << 20 << 20 << 30 << "dingdong.wav";
    QTest::newRow("wrong snap pays the other") << false << int('Q') << 7 << 20 << 20 << 30 << "uhu.wav";
    QTest::newRow("a snap to 50 wins") << true << int('Q') << 10 << 40 << 50 << 0 << "success.wav";
    QTest::newRow("a wrong snap to 50 loses") << false << int('Q') << 30 << 0 << 0 << 50 << "success.wav";
}

// After any judgement the stake is empty, input is closed and the turn timer stops until the
// button is pressed again.
void TestSnap::judging() {
    QFETCH(bool, same);
    QFETCH(int, key);
    QFETCH(int, stake);
    QFETCH(int, score1);
    QFETCH(int, expected1);
    QFETCH(int, expected2);
    QFETCH(QString, sound);
    Harness h;
    Program &m = snapTopic(h, 9);
    m.Player2Colour = 4; // cyan: written on black
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.activityItem(Activity::Snap)->trigger();
    s.startStopButton->click();
    // Left shows word 2, and right shows 2 for a right snap or 3 for a wrong one.
    arrange(m, s, 2, same ? 2 : 3, stake, score1);
    f.Form_KeyPress(key);
    QCOMPARE(m.Score1, expected1);
    QCOMPARE(m.Score2, expected2);
    QCOMPARE(s.rules().stake, 0);
    QCOMPARE(s.stakeBox->text(), QStringLiteral("0"));
    QCOMPARE(h.sound.played.last(), h.soundPath(sound));
    QVERIFY(!m.InputReady && !s.running() && !f.timers().named(QStringLiteral("snapTurn")).enabled());
    // A second key in the same moment does not count.
    f.Form_KeyPress(key == 'Q' ? 'M' : 'Q');
    // The second key finds input closed, so Anne's score stays as judged.
    QCOMPARE(m.Score1, expected1);
    CaptionStrip &c = f.caption();
    // Only a finished game, heard as success.wav, hides the button and shows a caption.
    if (sound != QLatin1String("success.wav")) {
        QVERIFY(!s.startStopButton->isHidden());
        QVERIFY(!c.LabelFrame->isVisible());
        return;
    }
    QVERIFY(s.startStopButton->isHidden());
    // In the finishing rows, Anne at 50 means she won; otherwise Paul holds all 50.
    const bool anne = expected1 == 50;
    QCOMPARE(c.Label->text(), anne ? QStringLiteral(" Anne wins. ") : QStringLiteral(" Paul wins. "));
    // The message takes the winner's colours: Anne red on white, Paul cyan on black.
    QCOMPARE(c.Label->palette().color(QPalette::WindowText), anne ? QColor(255, 0, 0) : QColor(0, 255, 255));
    QCOMPARE(c.Label->palette().color(QPalette::Window), anne ? QColor(Qt::white) : QColor(Qt::black));
    QCOMPARE(c.LabelFrame->topTwips(), 9999 - 2340);
    QVERIFY(c.LabelFrame->isVisible());
    // The caption is gone 400 ms after the result, and the continue prompt shows by 4000 ms.
    h.clock.advance(400);
    QVERIFY(!c.LabelFrame->isVisible());
    h.clock.advance(3600);
    QVERIFY(f.continueBox().isVisible());
}

// When the side due belongs to a player with no points, the other player pays: Anne goes from 30
// to 29, the stake from 20 to 21, and Paul stays at 0.
void TestSnap::aPlayerWithNoPointsMakesTheOtherPay() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.activityItem(Activity::Snap)->trigger();
    s.startStopButton->click(); // left side shown, right next
    // Right set to -1 with left kept as it is; the right side is the next to change.
    arrange(m, s, s.rules().left, -1, 20, 30);
    m.Score2 = 0;
    h.clock.advance(1500);
    QCOMPARE(m.Score1, 29);
    QCOMPARE(m.Score2, 0);
    QCOMPARE(s.rules().stake, 21);
}

// SnapRules works on the two score variables passed by reference, so the test reads them directly.
void TestSnap::theRulesPlayWithoutWidgets() {
    qint16 score1 = 0, score2 = 0;
    SnapRules rules(score1, score2);
    StdRandom random(3);
    // Picks 3 distinct words of 9; the seeded generator makes the run repeatable.
    rules.choose(9, 3, random);
    QCOMPARE(rules.pictures(), 3);
    QCOMPARE(std::set<int>(rules.chosen.begin(), rules.chosen.begin() + 3).size(), std::size_t(3));
    QCOMPARE(rules.chosen[3], qint16(-1));
    // newGame leaves the two scores summing to 50.
    rules.newGame();
    QCOMPARE(score1 + score2, 50);
    // The sides take turns, each shows a new word of the three, and the side's
    // player pays a point into the stake.
    for (int t = 0; t < 10; ++t) {
        // Even turns change the left side (0) and odd turns the right (1).
        const int due = t % 2;
        const int before = rules.wordOn(due);
        const qint16 ownerBefore = due == 0 ? score1 : score2;
        QCOMPARE(rules.turn(random), due);
        QVERIFY(rules.wordOn(due) != before);
        QVERIFY(std::find(rules.chosen.begin(), rules.chosen.begin() + 3, rules.wordOn(due)) !=
                rules.chosen.begin() + 3);
        QCOMPARE(due == 0 ? score1 : score2, ownerBefore - 1);
        QCOMPARE(rules.stake, t + 1);
    }
    // A wrong snap by player 1 gives the stake to player 2; a right one by
    // player 2 that reaches fifty wins.
    rules.left = 0;
    rules.right = 1;
    // After ten turns each player has paid 5, so Paul has 20 and the stake is 10. Anne's wrong
    // snap gives Paul 30, and judge returns 0 because nobody reached fifty.
    QCOMPARE(rules.judge(true), 0);
    QCOMPARE(score2, 30);
    QCOMPARE(rules.stake, 0);
    rules.right = 0;
    rules.stake = 20;
    score1 = 0;
    // Player 2's right snap takes the stake of 20 to 30 + 20 = 50, and judge returns 2.
    QCOMPARE(rules.judge(false), 2);
    QCOMPARE(score2, 50);
}

// With no snaps, every turn moves one point into the stake. The click's turn plus 49 timed turns
// make a stake of 50, and the next tick ends the game as a draw.
void TestSnap::fiftyInTheStakeAndNobodyWins() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    CaptionStrip &c = f.caption();
    f.activityItem(Activity::Snap)->trigger();
    // Left from an earlier message: the end message sets its own colours.
    c.SetCaptionTextColour(Qt::yellow);
    c.SetCaptionBackColour(Qt::black);
    s.startStopButton->click();
    h.clock.advance(49 * 1500);
    QCOMPARE(s.rules().stake, 50);
    QCOMPARE(m.Score1 + m.Score2, 0);
    QVERIFY(c.LabelFrame->isHidden());
    h.clock.advance(1500);
    QCOMPARE(c.Label->text(), QStringLiteral(" No-one wins. "));
    QCOMPARE(c.Label->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(c.Label->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(c.LabelFrame->isVisible() && s.startStopButton->isHidden());
    QVERIFY(s.sidePictures[0]->picture().isNull() && s.sideWords[1]->text().isEmpty());
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("complete.wav")));
    // After the end, a key press changes nothing.
    f.Form_KeyPress('Q');
    QCOMPARE(s.rules().stake, 50);
    // The continue prompt follows the draw within 2000 ms.
    h.clock.advance(2000);
    QVERIFY(f.continueBox().isVisible());
}

// On a board, with the page fitted to the screen: one large button for each
// player, in the bottom corners, that acts as the player's key.
void TestSnap::boardButtonsActAsThePlayersKeys() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    // With FitToScreen the buttons appear only once the window is actually fitted, not when the
    // activity opens.
    m.FitToScreen = true;
    f.activityItem(Activity::Snap)->trigger();
    QVERIFY(s.playerButtons[0]->isHidden() && s.playerButtons[1]->isHidden());
    f.showMaximized();
    // Waits, processing events, until the form reports it is fitted.
    QTRY_VERIFY(f.fitted());
    QVERIFY(s.playerButtons[0]->isVisible() && s.playerButtons[1]->isVisible());
    QCOMPARE(s.playerButtons[0]->text(), QStringLiteral("Anne\nQ"));
    QCOMPARE(s.playerButtons[1]->text(), QStringLiteral("Paul\nM"));

    s.startStopButton->click();
    // Both sides show word 1 and the stake is 6, so Paul's right snap takes him from 24 to 30.
    arrange(m, s, 1, 1, 6, 20);
    QTest::mouseClick(s.playerButtons[1], Qt::LeftButton); // Paul's right snap
    QCOMPARE(m.Score2, 30);
    QCOMPARE(s.rules().stake, 0);
    QVERIFY(h.sound.played.last().endsWith(QStringLiteral("dingdong.wav")));
    s.startStopButton->click();
    // Stake 4, Anne 20, Paul 26; Anne's wrong snap gives Paul 30.
    arrange(m, s, 1, 2, 4, 20);
    QTest::mouseClick(s.playerButtons[0], Qt::LeftButton); // Anne's wrong one pays Paul
    QCOMPARE(m.Score1, 20);
    QCOMPARE(m.Score2, 30);
    QVERIFY(h.sound.played.last().endsWith(QStringLiteral("uhu.wav")));

    f.showNormal();
    QTRY_VERIFY(!f.fitted());
    QVERIFY(s.playerButtons[0]->isHidden() && s.playerButtons[1]->isHidden());
}

// Player keys are matched by the letter typed, in either case, not by the key code.
void TestSnap::keysByTheLetterTyped() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.show();
    f.activityItem(Activity::Snap)->trigger();
    s.startStopButton->click();
    // Sends to the focused widget, falling back to the form, as a real key press would.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    arrange(m, s, 1, 1, 5, 20);

    // Not keys: a digit, a space, an accented letter, a held key's repeats.
    keyEvent(target, Qt::Key_5, QStringLiteral("5"));
    keyEvent(target, Qt::Key_Space, QStringLiteral(" "));
    keyEvent(target, Qt::Key_E, QString(QChar(0xE9)));
    keyEvent(target, Qt::Key_Q, QStringLiteral("q"), true);
    // None of the four was judged: the stake is still 5 and input is still open.
    QCOMPARE(s.rules().stake, 5);
    QVERIFY(m.InputReady);

    // The key that types "q" is player 1's Q wherever it lies on the keyboard.
    keyEvent(target, Qt::Key_A, QStringLiteral("q"));
    // Right snap: 20 + 5.
    QCOMPARE(m.Score1, 25);
    QCOMPARE(s.rules().stake, 0);

    // Both players' keys in one batch: only the first counts.
    s.startStopButton->click();
    arrange(m, s, 1, 1, 6, 20);
    // Qt takes ownership of posted events, so they are created with new. Both are queued and
    // delivered in one processEvents: Paul's "m" wins the stake of 6 (24 + 6 = 30), and the "Q"
    // finds input closed.
    QKeyEvent *first = new QKeyEvent(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
    QKeyEvent *second = new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("Q"));
    QApplication::postEvent(target, first);
    QApplication::postEvent(target, second);
    QApplication::processEvents();
    QCOMPARE(m.Score1, 20);
    QCOMPARE(m.Score2, 30);

    // In another activity a player's key does nothing.
    f.activityItem(Activity::Words)->trigger();
    // Counts the sounds so far; the key must add none outside Snap.
    const int heard = h.sound.played.size();
    m.InputReady = true;
    f.Form_KeyPress('Q');
    QCOMPARE(h.sound.played.size(), heard);
    QCOMPARE(m.Score2, 30);
}

// Runs 10000 seeded random steps: timer ticks, key presses and button clicks. After each step it
// checks that the points total 50 and each score stays in 0 to 50. When a game ends, shown by a
// hidden button, Snap is re-entered and restarted.
void TestSnap::randomPlayKeepsFiftyPoints() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.activityItem(Activity::Snap)->trigger();
    std::mt19937 rng(7);
    int games = 1;
    s.startStopButton->click();
    for (int step = 0; step < 10000; ++step) {
        const qint16 left = s.rules().left, right = s.rules().right;
        const bool rightDue = s.rules().nextRight;
        // 0 and 1 advance the clock, 2 presses a key, and 3 toggles the button.
        switch (rng() % 4) {
        case 0:
        case 1:
            h.clock.advance(1500);
            // Only a tick that really played a turn, in Snap with points in play, is checked for a
            // changed side.
            if (s.running() && m.CurrentActivity == Activity::Snap && s.rules().stake > 0) {
                // The side that changed never shows its word again at once.
                if (rightDue)
                    QVERIFY(s.rules().right != right);
                else
                    QVERIFY(s.rules().left != left);
            }
            break;
        case 2:
            // The lower-case 'q' checks that letter case does not matter.
            f.Form_KeyPress(rng() % 2 ? 'q' : 'M');
            break;
        default:
            if (!s.startStopButton->isHidden())
                s.startStopButton->click();
            break;
        }
        QCOMPARE(m.Score1 + m.Score2 + s.rules().stake, 50);
        QVERIFY(m.Score1 >= 0 && m.Score1 <= 50 && m.Score2 >= 0 && m.Score2 <= 50);
        if (s.startStopButton->isHidden()) {
            ++games;
            f.activityItem(Activity::Snap)->trigger();
            s.startStopButton->click();
        }
    }
    // At least one game finished during the run.
    QVERIFY(games > 1);
}

// Opening the options pauses the game and blanks the player names. Cancel puts back the names and
// scores unchanged; OK applies the new speed and picture count, saves the settings and starts a
// new game.
void TestSnap::optionsDialog() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.activityItem(Activity::Snap)->trigger();
    SnapOptions &box = m.snapOptions();
    // With nine words, the sixth picture choice is offered.
    QVERIFY(box.pictureChoices[5]->isEnabled());

    // Cancel: nothing changes, the names and scores come back.
    s.startStopButton->click();
    f.mnuSnapOptions->trigger();
    QVERIFY(box.isVisible() && s.playerNames[0]->text().isEmpty());
    h.clock.advance(20);
    // The bar reads 2000 while the interval is 1500 ms. At 2500 the bar gives 1000 ms, so a higher
    // value means a faster game.
    QCOMPARE(box.speedBar->value(), 2000);
    // Choice 3 is checked for the current seven pictures; choice 0 gives four.
    QVERIFY(box.pictureChoices[3]->isChecked());
    box.pictureChoices[0]->click();
    box.speedBar->setValue(2500);
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(!box.isVisible());
    // Escape cancels, and neither setting moves.
    QCOMPARE(m.SnapInterval, 1500);
    QCOMPARE(m.SnapPictures, 7);
    QCOMPARE(s.playerNames[0]->text(), QStringLiteral("Anne (Q) :"));
    QCOMPARE(s.scoreBoxes[0]->text(), QString::number(m.Score1));

    // OK with the bar at its right end: 1000 ms, 4 pictures, saved, a new game.
    const QByteArray before = h.readSettings();
    f.mnuSnapOptions->trigger();
    h.clock.advance(20);
    box.pictureChoices[0]->click();
    box.speedBar->setValue(2500);
    box.okButton->click();
    QCOMPARE(m.SnapInterval, 1000);
    QCOMPARE(m.SnapPictures, 4);
    QCOMPARE(m.SavedSnapPictures, 4);
    // OK rewrites the settings file.
    QVERIFY(h.readSettings() != before);
    QCOMPARE(m.Score1, 25);
    // Only four words are chosen now, so slot 4 holds -1.
    QCOMPARE(s.rules().chosen[4], qint16(-1));
    QCOMPARE(f.timers().named(QStringLiteral("snapTurn")).interval(), 1000);
}

// Opening the settings menu pauses the game, and closing it does not resume: ten turns' worth of
// time leaves the stake at 1.
void TestSnap::optionsMenuPausesForGood() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.activityItem(Activity::Snap)->trigger();
    s.startStopButton->click();
    // Emitting aboutToShow directly acts as opening the menu without a popup.
    emit f.mnuSettings->aboutToShow();
    QVERIFY(!s.running());
    emit f.mnuSettings->aboutToHide();
    h.clock.advance(10 * 1500);
    QCOMPARE(s.rules().stake, 1);
    QVERIFY(!f.timers().named(QStringLiteral("snapTurn")).enabled());
}

// Each case gets its own harness, so the second starts from a fresh program.
void TestSnap::colourTopicLabelsAndSmallTopics() {
    {
        Harness h;
        Program &m = snapTopic(h, 5, Colour);
        MainForm &f = m.mainForm();
        Snap &s = f.snap();
        f.activityItem(Activity::Snap)->trigger();
        // The picture count drops from the default seven to the topic's five words.
        QCOMPARE(m.SnapPictures, 5); // the topic's five words
        s.startStopButton->click();
        // The colour topic labels a side with the word's number rather than "un mot".
        QCOMPARE(s.sideWords[0]->text(), QString::number(s.rules().left));
    }
    {
        // One word cannot change a side: the game refuses the topic.
        Harness h;
        Program &m = snapTopic(h, 1);
        MainForm &f = m.mainForm();
        // With one word the menu item is disabled, and even a direct start stays on Words.
        QVERIFY(!f.activityItem(Activity::Snap)->isEnabled());
        f.snap().start();
        QCOMPARE(m.CurrentActivity, Activity::Words);
    }
}

// A player key of 0 counts as unset, so entering Snap opens the players dialog with the focus in
// TextBox[2]; cancelling returns to Words.
void TestSnap::missingPlayersOpenTheDialogInSnapForm() {
    Harness h;
    Program &m = snapTopic(h, 9);
    m.Player1Key = 0;
    MainForm &f = m.mainForm();
    f.activityItem(Activity::Snap)->trigger();
    PlayersDialog &box = f.players().playersDialog();
    QVERIFY(box.isVisible());
    h.clock.advance(20);
    QVERIFY(!box.TextBox[2]->isHidden() && !box.player1KeyLabel->isHidden());
    QCOMPARE(box.focusWidget(), box.TextBox[2]);
    box.cancelClicked();
    QCOMPARE(m.CurrentActivity, Activity::Words);
}

QTEST_MAIN(TestSnap)
#include "test_snap.moc"
