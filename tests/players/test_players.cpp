/*
 * Exercises the players dialog through simulated typing, clicks and key presses. Each test builds
 * a Harness and starts a nine-word topic with a known sound file. It then opens the dialog the way
 * Memory (2 players) or Snap would, and compares the dialog's boxes, buttons, beep counter and
 * focus with the Program's shared player fields. The dialog is reached through
 * mainForm().players(), and tests keep using the returned reference after it closes, for example
 * to reopen it. After each opening the harness clock is advanced 20 before anything is checked.
 */
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "activities/memory.h"
#include "activities/snap.h"
#include "app/mainform.h"
#include "players/playersdialog.h"
#include "support/harness.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
// Topic index given to startWithTopic; every test uses this one topic.
constexpr int Pets = 0;

// A nine-word topic on the Words page; the dialog opened as `activity` would.
PlayersDialog &openDialog(Harness &h, Program &m, Activity activity) {
    // CurrentActivity is set before opening. open's first argument is true only for Snap, which
    // shows the two key boxes (TextBox[2], TextBox[3]) and their labels; Memory hides them.
    m.CurrentActivity = activity;
    PlayersDialog &box = m.mainForm().players().playersDialog();
    m.mainForm().players().open(activity == Activity::Snap, {});
    // Focus and the opening sound are checked only after this advance.
    h.clock.advance(20);
    return box;
}

Program &topic(Harness &h) {
    // The sound file is written before the topic starts, so it exists when the first opening plays
    // it.
    h.writeSound(QStringLiteral("FG003.wav"), 100);
    return h.startWithTopic(Pets, 9);
}

// Clicks OK on every visible message box, such as the key refusal message, so none stays open past
// the test.
void closeMessages() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
            b->button(QMessageBox::Ok)->click();
}
} // namespace

class TestPlayers : public QObject {
    Q_OBJECT
private slots:
    void firstOpeningFromMemory();
    void namesAreCapitalised_data();
    void namesAreCapitalised();
    void oddNames();
    void keyBoxRules();
    void theOtherPlayersKeyIsRefused_data();
    void theOtherPlayersKeyIsRefused();
    void coloursExcludeEachOther();
    void cancelKeepsTheSharedState();
    void enterMovesThroughTheFields();
    void playersMenuRestartsTheGame();
};

// With no shared names, the dialog opens blank. Player 1 starts on colour 0 and player 2 on colour
// 1, each colour is disabled in the other player's row, and focus is on the first name.
void TestPlayers::firstOpeningFromMemory() {
    Harness h;
    Program &m = topic(h);
    PlayersDialog &box = openDialog(h, m, Activity::Memory2);
    QVERIFY(box.isVisible());
    QVERIFY(box.TextBox[0]->text().isEmpty() && box.TextBox[1]->text().isEmpty());
    QVERIFY(box.TextBox[2]->isHidden() && box.TextBox[3]->isHidden() && box.player1KeyLabel->isHidden() &&
            box.player2KeyLabel->isHidden());
    QVERIFY(box.player1Colours[0]->isChecked() && box.player2Colours[1]->isChecked());
    QVERIFY(!box.player2Colours[0]->isEnabled() && !box.player1Colours[1]->isEnabled());
    QVERIFY(box.player1Colours[2]->isEnabled() && box.player2Colours[6]->isEnabled());
    QCOMPARE(box.focusWidget(), box.TextBox[0]);
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("FG003.wav")));
    // OK stays disabled until both names are filled.
    QVERIFY(!box.okButton->isEnabled());

    // OK in Memory (2 players) stores the keys as the hidden boxes hold them.
    m.Player1Key = 'Z';
    QTest::keyClicks(box.TextBox[0], QStringLiteral("anne"));
    QTest::keyClicks(box.TextBox[1], QStringLiteral("paul"));
    QVERIFY(box.okButton->isEnabled());
    box.okButton->click();
    QVERIFY(!box.isVisible());
    // The typed 'anne' is stored capitalised, by the rule tested in namesAreCapitalised.
    QCOMPARE(m.Player1Name, QStringLiteral("Anne"));
    // Player1Key was 'Z', but the hidden key box was empty, so OK writes 0.
    QCOMPARE(m.Player1Key, 0);
    // Player 2's opening colour of 1 is stored unchanged.
    QCOMPARE(m.Player2Colour, 1);
}

void TestPlayers::namesAreCapitalised_data() {
    // Each row gives the first name's starting text, the keys typed with the caret at 0, and the
    // text expected in the box.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("each word") << ""
                               << "anne marie"
                               << "Anne Marie";
    QTest::newRow("not after a hyphen") << ""
                                        << "jean-luc"
                                        << "Jean-luc";
    // The caret is at position 0, yet 'x' stays lowercase because the box already holds 'Anne'.
    // Capitalising follows the existing text, not the caret position.
    QTest::newRow("at the start of a name: by the text, not the caret") << "Anne"
                                                                        << "x"
                                                                        << "xAnne";
    // All 26 letters are typed but only 25 are kept, so the 'z' is dropped.
    QTest::newRow("25 characters at most") << ""
                                           << "abcdefghijklmnopqrstuvwxyz"
                                           << "Abcdefghijklmnopqrstuvwxy";
}

void TestPlayers::namesAreCapitalised() {
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Harness h;
    Program &m = topic(h);
    m.Player1Name = before;
    PlayersDialog &box = openDialog(h, m, Activity::Memory2);
    // The caret is set to 0, so every row types in front of any starting text.
    box.TextBox[0]->setCursorPosition(0);
    QTest::keyClicks(box.TextBox[0], typed);
    QCOMPARE(box.TextBox[0]->text(), shown);
    // EditName1 follows the box while typing, before any OK.
    QCOMPARE(box.EditName1, shown);
}

void TestPlayers::oddNames() {
    Harness h;
    Program &m = topic(h);
    PlayersDialog &box = openDialog(h, m, Activity::Memory2);
    // Spaces only name nobody.
    QTest::keyClicks(box.TextBox[0], QStringLiteral("   "));
    QTest::keyClicks(box.TextBox[1], QStringLiteral("paul"));
    // A name of only spaces leaves OK disabled even though player 2 is named.
    QVERIFY(!box.okButton->isEnabled());
    // Markup, right-to-left and emoji are names like any other, shown as typed.
    box.TextBox[0]->setText(QStringLiteral("<b>x</b> \u05E9\u05E8\u05D4 \U0001F600"));
    box.okButton->click();
    QCOMPARE(m.Player1Name, QStringLiteral("<b>x</b> \u05E9\u05E8\u05D4 \U0001F600"));
    // Triggering Memory2's menu item shows the caption, which pads the name with one space on each
    // side.
    m.mainForm().activityItem(Activity::Memory2)->trigger();
    QCOMPARE(m.mainForm().caption().Label->text(), QStringLiteral(" <b>x</b> \u05E9\u05E8\u05D4 \U0001F600 "));
    // Plain text format keeps the markup visible as characters instead of rendering it.
    QCOMPARE(m.mainForm().caption().Label->textFormat(), Qt::PlainText);
}

void TestPlayers::keyBoxRules() {
    Harness h;
    Program &m = topic(h);
    PlayersDialog &box = openDialog(h, m, Activity::Snap);
    QVERIFY(!box.TextBox[2]->isHidden() && !box.player2KeyLabel->isHidden());
    QLineEdit *key = box.TextBox[2];
    // A digit, a space and an accented letter are each refused with a beep, which accounts for the
    // three beeps checked below.
    QTest::keyClick(key, Qt::Key_5, Qt::NoModifier);
    QTest::keyClick(key, Qt::Key_Space, Qt::NoModifier);
    // The event is built by hand so that it carries é as its text.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QString(QChar(0xE9)));
    QApplication::sendEvent(key, &accented);
    QVERIFY(key->text().isEmpty());
    QCOMPARE(box.beeps, 3);
    QTest::keyClicks(key, QStringLiteral("q"));
    // A lowercase letter is shown in uppercase and stored as the character 'Q'.
    QCOMPARE(key->text(), QStringLiteral("Q"));
    QCOMPARE(box.EditKey1, 'Q');
    // Backspace resets the key to 0 without beeping.
    QTest::keyClick(key, Qt::Key_Backspace);
    QVERIFY(key->text().isEmpty());
    QCOMPARE(box.EditKey1, 0);
    QCOMPARE(box.beeps, 3);
    // OK needs both keys in Snap; Enter in player 2's key box then only beeps.
    QTest::keyClicks(box.TextBox[0], QStringLiteral("anne"));
    QTest::keyClicks(box.TextBox[1], QStringLiteral("paul"));
    QTest::keyClicks(key, QStringLiteral("q"));
    QVERIFY(!box.okButton->isEnabled());
    // Player 2's key is still empty, so Return only beeps (the fourth beep) and the dialog stays
    // open.
    QTest::keyClick(box.TextBox[3], Qt::Key_Return);
    QCOMPARE(box.beeps, 4);
    QTest::keyClicks(box.TextBox[3], QStringLiteral("M"));
    // With both names and both keys set, Return in player 2's key box accepts, just as OK does.
    QTest::keyClick(box.TextBox[3], Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(m.Player1Key, 'Q');
    QCOMPARE(m.Player2Key, 'M');
}

void TestPlayers::theOtherPlayersKeyIsRefused_data() {
    // The refusal message names player 1 by the shared Player1Name first, then by the text in
    // player 1's box. Only when both are empty does it say "the other player".
    QTest::addColumn<QString>("confirmed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("the name confirmed earlier") << "Anne"
                                                << "Annie"
                                                << "Anne chose that key.";
    QTest::newRow("the name typed") << ""
                                    << "Annie"
                                    << "Annie chose that key.";
    QTest::newRow("no name") << ""
                             << ""
                             << "The other player chose that key.";
}

void TestPlayers::theOtherPlayersKeyIsRefused() {
    QFETCH(QString, confirmed);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Harness h;
    Program &m = topic(h);
    m.Player1Name = confirmed;
    PlayersDialog &box = openDialog(h, m, Activity::Snap);
    box.TextBox[0]->setText(typed);
    QTest::keyClicks(box.TextBox[2], QStringLiteral("k"));
    QTest::keyClicks(box.TextBox[1], QStringLiteral("paul"));
    // Player 2 types the key player 1 already holds. It is refused with one beep, the message
    // appears, and player 2's box and EditKey2 are cleared.
    QTest::keyClicks(box.TextBox[3], QStringLiteral("k"));
    QCOMPARE(box.beeps, 1);
    QVERIFY(box.keyMessage() && box.keyMessage()->isVisible());
    QCOMPARE(box.keyMessage()->text(), message);
    QCOMPARE(box.keyMessage()->textFormat(), Qt::PlainText);
    QCOMPARE(box.keyMessage()->windowTitle(), QStringLiteral("Lirabel"));
    QVERIFY(box.TextBox[3]->text().isEmpty());
    QCOMPARE(box.EditKey2, 0);
    QVERIFY(!box.okButton->isEnabled());
    // The refusal box stays open until this helper clicks its OK.
    closeMessages();
}

void TestPlayers::coloursExcludeEachOther() {
    Harness h;
    Program &m = topic(h);
    PlayersDialog &box = openDialog(h, m, Activity::Memory2);
    // When player 2 takes colour 2, that colour is disabled for player 1 and player 2's former
    // colour 1 becomes available to player 1 again.
    box.player2Colours[2]->click(); // magenta for player 2
    QCOMPARE(box.EditColour2, 2);
    QVERIFY(!box.player1Colours[2]->isEnabled() && box.player1Colours[1]->isEnabled());
    // A colour bar selects its row when its button is enabled.
    box.ColourBar_Click(1, 5);
    QVERIFY(box.player1Colours[5]->isChecked());
    QCOMPARE(box.EditColour1, 5);
    QVERIFY(!box.player2Colours[5]->isEnabled() && box.player2Colours[0]->isEnabled());
    // A real mouse click on a bar works the same way as calling ColourBar_Click.
    QTest::mouseClick(box.player2Bars[0], Qt::LeftButton); // the red one of the first row too
    QVERIFY(box.player2Colours[0]->isChecked());
    QCOMPARE(box.EditColour2, 0);
    // Player 1's colour 0 button is now disabled, so the bar click is ignored and EditColour1
    // stays at 5.
    box.ColourBar_Click(1, 0); // now player 2's: nothing
    QCOMPARE(box.EditColour1, 5);
    QVERIFY(box.player1Colours[5]->isChecked());
}

// Escape closes the dialog like Cancel. The key, name and colour edits stay in the dialog only,
// and the Program's fields keep their earlier values.
void TestPlayers::cancelKeepsTheSharedState() {
    Harness h;
    Program &m = topic(h);
    m.Player1Name = QStringLiteral("Anne");
    m.Player2Name = QStringLiteral("Paul");
    m.Player1Key = 'Q';
    m.Player2Key = 0;
    PlayersDialog &box = openDialog(h, m, Activity::Snap);
    QCOMPARE(box.TextBox[2]->text(), QStringLiteral("Q"));
    QVERIFY(box.TextBox[3]->text().isEmpty()); // key 0: an empty box
    // Focus goes to the first empty field. Both names and player 1's key are filled, so it lands
    // on player 2's key box.
    QCOMPARE(box.focusWidget(), box.TextBox[3]);
    // The sound count is taken here so the reopening can be shown to play nothing.
    const int sounds = h.sound.played.size();
    QTest::keyClicks(box.TextBox[3], QStringLiteral("w"));
    box.TextBox[0]->setText(QStringLiteral("Zoe"));
    box.player1Colours[4]->click();
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(!box.isVisible());
    QCOMPARE(m.Player1Name, QStringLiteral("Anne"));
    QCOMPARE(m.Player2Key, 0);
    QCOMPARE(m.Player1Colour, 0);
    // The next opening shows the shared values again, and says nothing.
    box.showBox({});
    h.clock.advance(20);
    QCOMPARE(box.TextBox[0]->text(), QStringLiteral("Anne"));
    QVERIFY(box.TextBox[3]->text().isEmpty());
    QVERIFY(box.player1Colours[0]->isChecked());
    QCOMPARE(h.sound.played.size(), sounds);
    QVERIFY(!box.keyMessage());
}

void TestPlayers::enterMovesThroughTheFields() {
    Harness h;
    Program &m = topic(h);
    PlayersDialog &box = openDialog(h, m, Activity::Memory2);
    // Return in a name box moves focus to the next field, whether or not the box is empty.
    QTest::keyClick(box.TextBox[0], Qt::Key_Return);
    QCOMPARE(box.focusWidget(), box.TextBox[1]);
    QTest::keyClick(box.TextBox[1], Qt::Key_Return); // OK not possible: back to the first name
    QCOMPARE(box.focusWidget(), box.TextBox[0]);
    QVERIFY(box.isVisible());
    QTest::keyClicks(box.TextBox[0], QStringLiteral("anne"));
    QTest::keyClicks(box.TextBox[1], QStringLiteral("paul"));
    // With both names filled, Return in the last name box accepts.
    QTest::keyClick(box.TextBox[1], Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(m.Player2Name, QStringLiteral("Paul"));

    PlayersDialog &snap = openDialog(h, m, Activity::Snap);
    // The names are kept from the Memory opening, so Snap focuses player 1's empty key box.
    QCOMPARE(snap.focusWidget(), snap.TextBox[2]);
    // Return in a filled name box moves to the first empty field, which is still player 1's key
    // box.
    QTest::keyClick(snap.TextBox[0], Qt::Key_Return);
    QCOMPARE(snap.focusWidget(), snap.TextBox[2]);
    QTest::keyClick(snap.TextBox[2], Qt::Key_Return);
    QCOMPARE(snap.focusWidget(), snap.TextBox[3]);
    QTest::keyClick(snap.TextBox[1], Qt::Key_Return);
    QCOMPARE(snap.focusWidget(), snap.TextBox[3]);
}

// The Players menu pauses the game: input is not ready, key preview is off, the caption is hidden
// and the inputDelay timer is stopped. Closing the dialog, by Cancel or OK, restarts the current
// activity.
void TestPlayers::playersMenuRestartsTheGame() {
    Harness h;
    Program &m = topic(h);
    MainForm &f = m.mainForm();
    m.Player1Name = QStringLiteral("Anne");
    m.Player2Name = QStringLiteral("Paul");
    m.Player1Key = 'Q';
    m.Player2Key = 'M';
    f.activityItem(Activity::Memory2)->trigger();
    MemoryGame &g = f.memory();
    // One box is clicked so the Memory game is under way before the menu opens.
    g.boxClicked(0);
    f.mnuPlayers->trigger();
    PlayersDialog &box = f.players().playersDialog();
    QVERIFY(box.isVisible() && !m.InputReady && !f.keyPreview());
    QVERIFY(!f.caption().LabelFrame->isVisible());
    QVERIFY(!f.timers().named(QStringLiteral("inputDelay")).enabled());
    h.clock.advance(20);
    box.cancelClicked(); // even after Cancel
    QCOMPARE(m.CurrentActivity, Activity::Memory2);
    // After Cancel, the board's first entry is -1 and input is ready again, with Memory2 still
    // current.
    QCOMPARE(g.board().first(), -1);
    QVERIFY(m.InputReady);

    f.activityItem(Activity::Snap)->trigger();
    // A Snap game is started before the menu interrupts it.
    f.snap().startStopButton->click();
    f.mnuPlayers->trigger();
    // Opening the menu blanks the player name labels, hides start/stop and sets the scores to "0".
    QVERIFY(f.snap().playerNames[0]->text().isEmpty() && f.snap().startStopButton->isHidden());
    QCOMPARE(f.snap().scoreBoxes[0]->text(), QStringLiteral("0"));
    h.clock.advance(20);
    box.TextBox[0]->setText(QStringLiteral("Zoe"));
    box.okClicked();
    QCOMPARE(m.CurrentActivity, Activity::Snap);
    // OK stores the new name, and Snap labels player 1 with that name and their key, as in "Zoe
    // (Q) :".
    QCOMPARE(f.snap().playerNames[0]->text(), QStringLiteral("Zoe (Q) :"));
    QVERIFY(f.keyPreview() && !f.snap().startStopButton->isHidden());
}

QTEST_MAIN(TestPlayers)
#include "test_players.moc"
