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
constexpr int Pets = 0;
constexpr int Colour = 1;

void writeSnapFiles(Harness &h) {
    for (const char *s : {"dingdong.wav", "uhu.wav", "success.wav", "complete.wav", "FG001.wav", "FG003.wav"})
        h.writeSound(QString::fromLatin1(s), 100);
    h.writePicture(QStringLiteral("Pictures/start.jpg"), 40, 40, Qt::green);
    h.writePicture(QStringLiteral("Pictures/pause.jpg"), 40, 40, Qt::red);
}

// A topic on the Words page, players Anne (Q, red) and Paul (M, blue) known.
Program &snapTopic(Harness &h, int words, int topic = Pets) {
    writeSnapFiles(h);
    for (int w = 0; w < words; ++w)
        h.writeSound(QStringLiteral("%1/%1%2.wav").arg(QString::fromLatin1(Topics[topic].code)).arg(w), 100);
    Program &m = h.startWithTopic(topic, words);
    m.Player1Name = QStringLiteral("Anne");
    m.Player2Name = QStringLiteral("Paul");
    m.Player1Key = 'Q';
    m.Player2Key = 'M';
    return m;
}

void keyEvent(QWidget *w, int key, const QString &text, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
    QApplication::sendEvent(w, &press);
}

// The game as a test sets it up: input taken, the stake and the two sides given.
void arrange(Program &m, Snap &s, int left, int right, int stake, int score1) {
    s.LeftWord = static_cast<qint16>(left);
    s.RightWord = static_cast<qint16>(right);
    s.PointsAtStake = static_cast<qint16>(stake);
    m.Score1 = static_cast<qint16>(score1);
    m.Score2 = static_cast<qint16>(50 - stake - score1);
    m.InputReady = true;
}
} // namespace

class TestSnap : public QObject {
    Q_OBJECT
private slots:
    void startAndTheFirstPictures();
    void judging_data();
    void judging();
    void aPlayerWithNoPointsMakesTheOtherPay();
    void fiftyInTheStakeAndNobodyWins();
    void keysByTheLetterTyped();
    void randomPlayKeepsFiftyPoints();
    void optionsDialog();
    void optionsMenuPausesForGood();
    void colourTopicLabelsAndSmallTopics();
    void missingPlayersOpenTheDialogInSnapForm();
};

void TestSnap::startAndTheFirstPictures() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.activityItem(Activity::Snap)->trigger();
    QCOMPARE(m.CurrentActivity, Activity::Snap);
    QVERIFY(f.activityItem(Activity::Snap)->isChecked() && f.mnuPlayers->isEnabled() && f.keyPreview());
    QVERIFY(!m.InputReady && !s.SnapRunning && !s.ComStartStop->isHidden());
    QCOMPARE(s.PlayA->text(), QStringLiteral("Anne (Q) :"));
    QCOMPARE(s.PlayB->text(), QStringLiteral("Paul (M) :"));
    QCOMPARE(s.ScoreBox[0]->x(), s.PlayA->x() + s.PlayA->width() + 8);
    QCOMPARE(s.ScoreBox[1]->text(), QStringLiteral("25"));
    QCOMPARE(s.Played->text(), QStringLiteral("0"));
    // Seven different words of the nine, the rest of the list unused.
    std::set<int> list(s.SnapWordList.begin(), s.SnapWordList.begin() + 7);
    QCOMPARE(int(list.size()), 7);
    QCOMPARE(s.SnapWordList[7], qint16(-1));

    // A key before the first picture changes nothing.
    f.Form_KeyPress('Q');
    QCOMPARE(m.Score1, 25);

    s.ComStartStop->click();
    QVERIFY(s.SnapRunning && m.InputReady);
    QVERIFY(!s.Image1[0]->picture().isNull() && s.Image1[1]->picture().isNull());
    QCOMPARE(s.SnapWord[0]->text(), QStringLiteral("un mot %1").arg(s.LeftWord));
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("Pets/Pets%1.wav").arg(s.LeftWord)));
    QCOMPARE(s.PointsAtStake, 1);
    QCOMPARE(m.Score1, 24);
    QCOMPARE(h.clock.nextDueIn(), 1500);
    h.clock.advance(1500);
    QVERIFY(!s.Image1[1]->picture().isNull());
    QCOMPARE(s.PointsAtStake, 2);
    QCOMPARE(m.Score2, 24);
    QCOMPARE(s.Played->text(), QStringLiteral("2"));

    // The button pauses; a key during the pause is judged like any other.
    s.ComStartStop->click();
    QVERIFY(!s.SnapRunning && !f.timers().named(QStringLiteral("snapTurn")).enabled());
    h.clock.advance(5000);
    QCOMPARE(s.PointsAtStake, 2);
}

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
    s.ComStartStop->click();
    arrange(m, s, 2, same ? 2 : 3, stake, score1);
    f.Form_KeyPress(key);
    QCOMPARE(m.Score1, expected1);
    QCOMPARE(m.Score2, expected2);
    QCOMPARE(s.PointsAtStake, 0);
    QCOMPARE(s.Played->text(), QStringLiteral("0"));
    QCOMPARE(h.sound.played.last(), h.soundPath(sound));
    QVERIFY(!m.InputReady && !s.SnapRunning && !f.timers().named(QStringLiteral("snapTurn")).enabled());
    // A second key in the same moment does not count.
    f.Form_KeyPress(key == 'Q' ? 'M' : 'Q');
    QCOMPARE(m.Score1, expected1);
    CaptionStrip &c = f.caption();
    if (sound != QLatin1String("success.wav")) {
        QVERIFY(!s.ComStartStop->isHidden());
        QVERIFY(!c.LabelFrame->isVisible());
        return;
    }
    QVERIFY(s.ComStartStop->isHidden());
    const bool anne = expected1 == 50;
    QCOMPARE(c.Label->text(), anne ? QStringLiteral(" Anne wins. ") : QStringLiteral(" Paul wins. "));
    QCOMPARE(c.Label->palette().color(QPalette::WindowText), anne ? QColor(255, 0, 0) : QColor(0, 255, 255));
    QCOMPARE(c.Label->palette().color(QPalette::Window), anne ? QColor(Qt::white) : QColor(Qt::black));
    QCOMPARE(c.LabelFrame->topTwips(), 9999 - 2340);
    QVERIFY(c.LabelFrame->isVisible());
    h.clock.advance(400);
    QVERIFY(!c.LabelFrame->isVisible());
    h.clock.advance(3600);
    QVERIFY(f.continueBox().isVisible());
}

void TestSnap::aPlayerWithNoPointsMakesTheOtherPay() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.activityItem(Activity::Snap)->trigger();
    s.ComStartStop->click(); // left side shown, right next
    arrange(m, s, s.LeftWord, -1, 20, 30);
    m.Score2 = 0;
    h.clock.advance(1500);
    QCOMPARE(m.Score1, 29);
    QCOMPARE(m.Score2, 0);
    QCOMPARE(s.PointsAtStake, 21);
}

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
    s.ComStartStop->click();
    h.clock.advance(49 * 1500);
    QCOMPARE(s.PointsAtStake, 50);
    QCOMPARE(m.Score1 + m.Score2, 0);
    QVERIFY(c.LabelFrame->isHidden());
    h.clock.advance(1500);
    QCOMPARE(c.Label->text(), QStringLiteral(" No-one wins. "));
    QCOMPARE(c.Label->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(c.Label->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(c.LabelFrame->isVisible() && s.ComStartStop->isHidden());
    QVERIFY(s.Image1[0]->picture().isNull() && s.SnapWord[1]->text().isEmpty());
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("complete.wav")));
    f.Form_KeyPress('Q');
    QCOMPARE(s.PointsAtStake, 50);
    h.clock.advance(2000);
    QVERIFY(f.continueBox().isVisible());
}

void TestSnap::keysByTheLetterTyped() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.show();
    f.activityItem(Activity::Snap)->trigger();
    s.ComStartStop->click();
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    arrange(m, s, 1, 1, 5, 20);

    // Not keys: a digit, a space, an accented letter, a held key's repeats.
    keyEvent(target, Qt::Key_5, QStringLiteral("5"));
    keyEvent(target, Qt::Key_Space, QStringLiteral(" "));
    keyEvent(target, Qt::Key_E, QString(QChar(0xE9)));
    keyEvent(target, Qt::Key_Q, QStringLiteral("q"), true);
    QCOMPARE(s.PointsAtStake, 5);
    QVERIFY(m.InputReady);

    // The key that types "q" is player 1's Q wherever it lies on the keyboard.
    keyEvent(target, Qt::Key_A, QStringLiteral("q"));
    QCOMPARE(m.Score1, 25);
    QCOMPARE(s.PointsAtStake, 0);

    // Both players' keys in one batch: only the first counts.
    s.ComStartStop->click();
    arrange(m, s, 1, 1, 6, 20);
    QKeyEvent *first = new QKeyEvent(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
    QKeyEvent *second = new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("Q"));
    QApplication::postEvent(target, first);
    QApplication::postEvent(target, second);
    QApplication::processEvents();
    QCOMPARE(m.Score1, 20);
    QCOMPARE(m.Score2, 30);

    // In another activity a player's key does nothing.
    f.activityItem(Activity::Words)->trigger();
    const int heard = h.sound.played.size();
    m.InputReady = true;
    f.Form_KeyPress('Q');
    QCOMPARE(h.sound.played.size(), heard);
    QCOMPARE(m.Score2, 30);
}

void TestSnap::randomPlayKeepsFiftyPoints() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.activityItem(Activity::Snap)->trigger();
    std::mt19937 rng(7);
    int games = 1;
    s.ComStartStop->click();
    for (int step = 0; step < 10000; ++step) {
        const qint16 left = s.LeftWord, right = s.RightWord;
        const bool rightDue = s.NextSideRight;
        switch (rng() % 4) {
        case 0:
        case 1:
            h.clock.advance(1500);
            if (s.SnapRunning && m.CurrentActivity == Activity::Snap && s.PointsAtStake > 0) {
                // The side that changed never shows its word again at once.
                if (rightDue)
                    QVERIFY(s.RightWord != right);
                else
                    QVERIFY(s.LeftWord != left);
            }
            break;
        case 2:
            f.Form_KeyPress(rng() % 2 ? 'q' : 'M');
            break;
        default:
            if (!s.ComStartStop->isHidden())
                s.ComStartStop->click();
            break;
        }
        QCOMPARE(m.Score1 + m.Score2 + s.PointsAtStake, 50);
        QVERIFY(m.Score1 >= 0 && m.Score1 <= 50 && m.Score2 >= 0 && m.Score2 <= 50);
        if (s.ComStartStop->isHidden()) {
            ++games;
            f.activityItem(Activity::Snap)->trigger();
            s.ComStartStop->click();
        }
    }
    QVERIFY(games > 1);
}

void TestSnap::optionsDialog() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.activityItem(Activity::Snap)->trigger();
    SnapOptions &box = m.snapOptions();
    QVERIFY(box.pictureChoices[5]->isEnabled());

    // Cancel: nothing changes, the names and scores come back.
    s.ComStartStop->click();
    f.mnuSnapOptions->trigger();
    QVERIFY(box.isVisible() && s.PlayA->text().isEmpty());
    h.clock.advance(20);
    QCOMPARE(box.speedBar->value(), 2000);
    QVERIFY(box.pictureChoices[3]->isChecked());
    box.pictureChoices[0]->click();
    box.speedBar->setValue(2500);
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(!box.isVisible());
    QCOMPARE(m.SnapInterval, 1500);
    QCOMPARE(m.SnapPictures, 7);
    QCOMPARE(s.PlayA->text(), QStringLiteral("Anne (Q) :"));
    QCOMPARE(s.ScoreBox[0]->text(), QString::number(m.Score1));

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
    QVERIFY(h.readSettings() != before);
    QCOMPARE(m.Score1, 25);
    QCOMPARE(s.SnapWordList[4], qint16(-1));
    QCOMPARE(f.timers().named(QStringLiteral("snapTurn")).interval(), 1000);
}

void TestSnap::optionsMenuPausesForGood() {
    Harness h;
    Program &m = snapTopic(h, 9);
    MainForm &f = m.mainForm();
    Snap &s = f.snap();
    f.activityItem(Activity::Snap)->trigger();
    s.ComStartStop->click();
    emit f.mnuSettings->aboutToShow();
    QVERIFY(!s.SnapRunning);
    emit f.mnuSettings->aboutToHide();
    h.clock.advance(10 * 1500);
    QCOMPARE(s.PointsAtStake, 1);
    QVERIFY(!f.timers().named(QStringLiteral("snapTurn")).enabled());
}

void TestSnap::colourTopicLabelsAndSmallTopics() {
    {
        Harness h;
        Program &m = snapTopic(h, 5, Colour);
        MainForm &f = m.mainForm();
        Snap &s = f.snap();
        f.activityItem(Activity::Snap)->trigger();
        QCOMPARE(m.SnapPictures, 5); // the topic's five words
        s.ComStartStop->click();
        QCOMPARE(s.SnapWord[0]->text(), QString::number(s.LeftWord));
    }
    {
        // One word cannot change a side: the game refuses the topic.
        Harness h;
        Program &m = snapTopic(h, 1);
        MainForm &f = m.mainForm();
        QVERIFY(!f.activityItem(Activity::Snap)->isEnabled());
        f.snap().start();
        QCOMPARE(m.CurrentActivity, Activity::Words);
    }
}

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
