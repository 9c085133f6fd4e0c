/*
 * Runs the Quiz activity through a test harness with a manual clock and scripted random choices,
 * and checks when questions, wrong-click words, praises and the closing prompt are heard. Each
 * test builds a Pets topic with petsQuiz, which writes sound files whose lengths set the waits,
 * and then starts the program. Scripted choices must be queued before the code that draws them, in
 * the order the draws happen. Time moves only through h.clock.advance, msUntilHeard and
 * untilReady, so every asserted delay is exact to the millisecond. Other tests check that menus,
 * StopAllTimers and restarts leave the cycle halted, resumed or started afresh.
 */
#include <QtTest>
#include <random>

#include "activities/puzzle.h"
#include "activities/questioncycle.h"
#include "activities/words.h"
#include "app/continueprompt.h"
#include "app/mainform.h"
#include "support/harness.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
// Settings bytes passed to startWithTopic by most tests. captionReplayShuffleAndMenus passes
// different settings and then checks that shuffle is on.
const QByteArray NoShuffle = "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n";
// Topic index of Pets, passed to startWithTopic.
constexpr int Pets = 0;

// Two-digit word number used in file names: word 4 gives the question file "Pets/Pets304.wav"
// asserted in firstQuestionThenAWrongClick.
QString nn(int w) {
    return twoDigits(w);
}

// Pets with `words` words, every question 800 ms long, every wrong-click word
// 700 ms, every praise 600 ms.
Program &petsQuiz(Harness &h, int words, const QByteArray &settings = NoShuffle) {
    // Word w's question file is "Pets3" plus nn(w), and the word said after a wrong click is
    // "Pets1" plus nn(w). The second argument scales with the delay named in the comment above,
    // e.g. 50 * 800 for 800 ms.
    for (int w = 0; w < words; ++w) {
        h.writeSound(QStringLiteral("Pets/Pets3%1.wav").arg(nn(w)), 50 * 800);
        h.writeSound(QStringLiteral("Pets/Pets1%1.wav").arg(nn(w)), 35 * 700);
    }
    // Praise files gen101 to gen109, one per praise number 1 to 9; gen110 is heard after the last
    // right answer and FG001 with the prompt.
    for (int d = 1; d <= 9; ++d)
        h.writeSound(QStringLiteral("gen10%1.wav").arg(d), 30 * 600);
    for (const char *s : {"gen110.wav", "FG001.wav"})
        h.writeSound(QString::fromLatin1(s), 1000);
    // The word count may be zero; topicWithoutWordsGoesToThePrompt relies on that.
    return h.startWithTopic(Pets, words, 0, settings);
}

// Answers the question being asked, once input is taken.
void answerRight(Harness &h, MainForm &f) {
    // untilReady advances the clock until InputReady, so the click is never dropped for coming too
    // early.
    h.untilReady();
    f.words().pictureClicked(f.cycle().askedItem());
}
} // namespace

// Each private slot is a QtTest case; a slot ending in _data feeds rows to the slot of the same
// name without that suffix.
class TestQuiz : public QObject {
    Q_OBJECT
private slots:
    void firstQuestionThenAWrongClick();
    void seriesEndsWithThePrompt();
    void praiseIsNeverARepeat_data();
    void praiseIsNeverARepeat();
    void praiseRememberedAcrossSeriesAndActivities();
    void topicWithoutWordsGoesToThePrompt();
    void stormOfClicksNeverStalls();
    void stopAllTimersHaltsAnywhere();
    void captionReplayShuffleAndMenus();
    void aMenuClosedWithoutACommandResumes_data();
    void aMenuClosedWithoutACommandResumes();
};

void TestQuiz::firstQuestionThenAWrongClick() {
    Harness h;
    Program &m = petsQuiz(h, 9);
    MainForm &f = m.mainForm();
    // 4 is drawn twice: the second draw is drawn again.
    h.scriptChoices({4, 4, 2, 0, 1, 3, 5, 6, 7, 8}, 9);
    f.activityItem(Activity::Quiz)->trigger();
    QCOMPARE(m.CurrentActivity, Activity::Quiz);
    QVERIFY(f.activityItem(Activity::Quiz)->isChecked() && !f.activityItem(Activity::Words)->isChecked());
    QVERIFY(!f.page(Page::Words)->isHidden() && f.wordsRecorderButton->isHidden());
    QCOMPARE(f.page(Page::Words)->backColor(), QColor(Qt::white));
    // Nine words fill only the first nine entries; the brace list zero-fills the last three, which
    // must match for the array comparison to pass.
    const std::array<int, 12> order{4, 2, 0, 1, 3, 5, 6, 7, 8};
    QCOMPARE(f.cycle().QuestionOrder, order);
    // With Shuffle off the pictures keep their word order.
    QCOMPARE(f.words().pictureBoxes[4]->leftTwips(), 5100);

    // The first question is heard 750 ms after the trigger, and its caption names the asked word.
    QCOMPARE(h.msUntilHeard(QStringLiteral("Pets/Pets304.wav")), 750);
    QCOMPARE(f.caption().Label->text(), QStringLiteral(" Trouve un mot 4. "));
    QVERIFY(f.caption().LabelFrame->isVisible());
    QCOMPARE(f.caption().LabelFrame->leftTwips(), (f.widthTwips() - f.caption().LabelFrame->widthTwips()) / 2);
    // A word caption is centred and sits 990 twips above the 9999-twip bottom.
    QCOMPARE(f.caption().LabelFrame->topTwips(), 9999 - 990);

    // Input is taken once the question's delay (800 ms) is over, not before.
    const int heard = h.sound.played.size();
    // At 799 ms the click is dropped: no sound is played and the question does not move.
    h.clock.advance(799);
    QTest::mouseClick(f.words().pictureBoxes[4], Qt::LeftButton);
    QCOMPARE(h.sound.played.size(), heard);
    QCOMPARE(f.cycle().CurrentQuestion, 0);
    h.clock.advance(1);
    QVERIFY(m.InputReady);

    // A wrong click: the caption goes, the clicked word 100 ms later, then the
    // same question once the word's delay (700 ms) is over.
    QTest::mouseClick(f.words().pictureBoxes[7], Qt::LeftButton);
    QVERIFY(!f.caption().LabelFrame->isVisible());
    QVERIFY(!m.InputReady);
    QCOMPARE(h.sound.played.size(), heard);
    // msUntilHeard advances the clock, so the 700 ms is counted from the moment the wrong word is
    // heard, not from the click.
    QCOMPARE(h.msUntilHeard(QStringLiteral("Pets/Pets107.wav")), 100);
    QCOMPARE(h.msUntilHeard(QStringLiteral("Pets/Pets304.wav")), 700);
    QCOMPARE(f.cycle().CurrentQuestion, 0);
    QVERIFY(f.caption().LabelFrame->isVisible());
}

void TestQuiz::seriesEndsWithThePrompt() {
    Harness h;
    Program &m = petsQuiz(h, 7);
    MainForm &f = m.mainForm();
    // Seven words, asked in reverse word order 6 down to 0.
    h.scriptChoices({6, 5, 4, 3, 2, 1, 0}, 7);
    f.StartActivity(Activity::Quiz);
    // After 750 ms the first question is heard; answerRight then waits out the rest of its delay.
    h.clock.advance(750);
    for (int q = 0; q < 6; ++q) {
        answerRight(h, f);
        // Every right answer except the last is followed by a praise file.
        QVERIFY2(h.sound.played.last().contains(QStringLiteral("/gen10")), qPrintable(h.sound.played.last()));
        QCOMPARE(f.cycle().CurrentQuestion, q + 1);
        // The next question once the praise's delay is over.
        QCOMPARE(h.msUntilHeard(QStringLiteral("Pets/Pets3%1.wav").arg(nn(5 - q))), 600);
    }
    // Counting the praises so far lets the next checks prove that the last answer adds none.
    const int praises = h.sound.played.filter(QStringLiteral("/gen10")).size();
    answerRight(h, f);
    // The last right answer plays gen110 instead, and CurrentQuestion stays on 6, the last index
    // for seven words.
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("gen110.wav")));
    QCOMPARE(h.sound.played.filter(QStringLiteral("/gen10")).size(), praises); // no praise with it
    QCOMPARE(f.cycle().CurrentQuestion, 6);
    QVERIFY(!m.InputReady);
    // The prompt appears exactly 3000 ms after the last right answer, together with FG001.
    h.clock.advance(2999);
    QVERIFY(!f.continueBox().isVisible());
    h.clock.advance(1);
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("FG001.wav")));
    QVERIFY(f.continueBox().isVisible());
    // Yes starts a new Quiz series: after 1020 ms, question 0 is due 750 ms later.
    f.continueBox().yesClicked();
    h.clock.advance(1000 + 20);
    QCOMPARE(m.CurrentActivity, Activity::Quiz);
    QCOMPARE(f.cycle().CurrentQuestion, 0);
    QCOMPARE(h.clock.nextDueIn(), 750);
}

// Each row gives the question index, LastPraise, PraiseBeforeLast, the draws as praise numbers 1
// to 9, and the praise expected. A draw is refused if it equals LastPraise or PraiseBeforeLast, or
// if it is 8 at question index 1.
void TestQuiz::praiseIsNeverARepeat_data() {
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("beforeLast");
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<int>("praise");
    QTest::newRow("the last two are drawn again") << 0 << 3 << 5 << QList<int>{3, 5, 3, 7} << 7;
    QTest::newRow("8 is drawn again at the second question") << 1 << 0 << 0 << QList<int>{8, 8, 2} << 2;
    QTest::newRow("8 is fine at the first question") << 0 << 0 << 0 << QList<int>{8} << 8;
    QTest::newRow("8 is fine at the third question") << 2 << 1 << 2 << QList<int>{8} << 8;
    // Trace: 9 equals PraiseBeforeLast, 8 falls at question 1 and 3 equals LastPraise, so 1 is
    // taken.
    QTest::newRow("all three rules at once") << 1 << 3 << 9 << QList<int>{9, 8, 3, 1} << 1;
}

void TestQuiz::praiseIsNeverARepeat() {
    QFETCH(int, question);
    QFETCH(int, last);
    QFETCH(int, beforeLast);
    QFETCH(QList<int>, draws);
    QFETCH(int, praise);
    Harness h;
    Program &m = petsQuiz(h, 8);
    MainForm &f = m.mainForm();
    QuestionCycle &c = f.cycle();
    // No praise number is 0, so this starting state refuses no draw.
    QCOMPARE(c.LastPraise, 0); // nothing praised yet in this run
    QCOMPARE(c.PraiseBeforeLast, 0);
    f.StartActivity(Activity::Quiz);
    h.clock.advance(750);
    // Setting the cycle state after the first question is heard lets a single right answer test
    // the row.
    c.CurrentQuestion = question;
    c.LastPraise = last;
    c.PraiseBeforeLast = beforeLast;
    QList<int> picks;
    // The script takes zero-based picks over a range of 9, so 1 is subtracted from each praise
    // number.
    for (int d : draws)
        picks << d - 1;
    h.scriptChoices(picks, 9);
    answerRight(h, f);
    // An empty script proves that exactly the listed draws were made, with none left over and none
    // extra.
    QVERIFY(h.random.script.empty());
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("gen10%1.wav").arg(praise)));
    QCOMPARE(c.LastPraise, praise);
    // The praises shift back: the old LastPraise becomes PraiseBeforeLast.
    QCOMPARE(c.PraiseBeforeLast, last);
    QCOMPARE(c.CurrentQuestion, question + 1);
}

void TestQuiz::praiseRememberedAcrossSeriesAndActivities() {
    Harness h;
    Program &m = petsQuiz(h, 7);
    MainForm &f = m.mainForm();
    f.StartActivity(Activity::Quiz);
    h.clock.advance(750);
    // Pick 4 is praise 5, and pick 1 below is praise 2.
    h.scriptChoices({4}, 9);
    answerRight(h, f); // praise 5
    h.scriptChoices({1}, 9);
    answerRight(h, f); // praise 2
    QCOMPARE(f.cycle().LastPraise, 2);
    // A new Quiz, then a Puzzle: 5 and 2 are still the two before.
    f.StartActivity(Activity::Quiz);
    h.clock.advance(750);
    // In the new series 5 (before last) and 2 (last) are refused, so pick 6 gives praise 7.
    h.scriptChoices({4, 1, 6}, 9);
    answerRight(h, f);
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("gen107.wav")));
    f.StartActivity(Activity::Puzzle);
    h.clock.advance(750);
    h.untilReady();
    // The memory carries into the Puzzle: 2 is now before last and 7 is last, so both are refused
    // and pick 0 gives praise 1, heard 975 ms after the cover click.
    h.scriptChoices({1, 6, 0}, 9);
    f.puzzle().Cover_Click(12 * f.cycle().askedItem());
    QCOMPARE(h.msUntilHeard(QStringLiteral("gen101.wav")), 975);
}

void TestQuiz::topicWithoutWordsGoesToThePrompt() {
    Harness h;
    Program &m = petsQuiz(h, 0);
    MainForm &f = m.mainForm();
    // Clearing the log lets the count below see only what the Quiz plays.
    h.sound.played.clear();
    f.activityItem(Activity::Quiz)->trigger();
    // With no words nothing is asked: FG001, heard 750 + 2000 ms after the trigger, is the only
    // sound, and the prompt shows.
    QCOMPARE(h.msUntilHeard(QStringLiteral("FG001.wav")), 750 + 2000);
    QCOMPARE(h.sound.played.size(), 1); // nothing asked
    QVERIFY(f.continueBox().isVisible());
}

void TestQuiz::stormOfClicksNeverStalls() {
    Harness h;
    // Half the sounds are missing: each waits the 500 ms a missing sound is given.
    Program &m = petsQuiz(h, 12);
    // Removes the question files of the even-numbered words and praise file gen103.
    for (int w = 0; w < 12; w += 2)
        QFile::remove(h.soundPath(QStringLiteral("Pets/Pets3%1.wav").arg(nn(w))));
    QFile::remove(h.soundPath(QStringLiteral("gen103.wav")));
    MainForm &f = m.mainForm();
    f.StartActivity(Activity::Quiz);
    // A fixed seed makes every run produce the same clicks.
    std::mt19937 pupil(7);
    int judged = 0;
    qint64 ms = 0;
    // The 600000 ms cap ends the loop if the series stalls; the check right after the loop then
    // fails.
    while (!f.continueBox().isVisible() && ms < 600000) {
        h.clock.advance(1);
        ++ms;
        for (int c = 0; c < 3; ++c) {
            const bool ready = m.InputReady;
            const int question = f.cycle().CurrentQuestion;
            const int heard = h.sound.played.size();
            // About one click in three is on the asked word. Otherwise a second draw picks any of
            // the 12 words, so both right and wrong answers occur.
            const int pick = pupil() % 3 == 0 ? f.cycle().askedItem() : static_cast<int>(pupil() % 12);
            f.words().pictureClicked(pick);
            // A click made while input is off must leave the question and the sound log unchanged.
            if (!ready) {
                QCOMPARE(f.cycle().CurrentQuestion, question);
                QCOMPARE(h.sound.played.size(), heard);
            } else {
                ++judged;
            }
        }
        // One step of the cycle at a time, whatever the clicks.
        int pending = 0;
        // Five named timers carry the cycle. At most one may be enabled, and when none is, the
        // cycle must be waiting for input or showing the prompt; otherwise nothing would ever move
        // it on.
        for (Timer *t :
             {&f.timers().named(QStringLiteral("nextQuestion")), &f.timers().named(QStringLiteral("wrongWord")),
              &f.timers().named(QStringLiteral("afterFeedback")), &f.timers().named(QStringLiteral("inputDelay")),
              &f.timers().named(QStringLiteral("continueAsking"))})
            pending += t->enabled();
        QVERIFY(pending <= 1);
        QVERIFY(pending == 1 || m.InputReady || f.continueBox().isVisible());
    }
    QVERIFY(f.continueBox().isVisible());
    // Each of the 12 questions needs at least one judged right answer.
    QVERIFY(judged >= 12);
    // The series ends with CurrentQuestion on the last index, 11, and gen110 heard once.
    QCOMPARE(f.cycle().CurrentQuestion, 11);
    QCOMPARE(h.sound.played.filter(QStringLiteral("gen110.wav")).size(), 1);
}

void TestQuiz::stopAllTimersHaltsAnywhere() {
    Harness h;
    Program &m = petsQuiz(h, 3);
    MainForm &f = m.mainForm();
    // Every 45 ms through a series where each question is first answered wrongly:
    // asking, waiting, correcting, praising, the end and the prompt's wait.
    bool prompted = false;
    // stopAt grows by 45 ms each round until a run reaches the prompt, so the halt is tried at
    // points through every stage of the series.
    for (int stopAt = 0; !prompted; stopAt += 45) {
        // Each round restarts the Quiz from the beginning before running for stopAt ms.
        f.StartActivity(Activity::Quiz);
        bool wrongNext = true;
        for (qint64 t = 0; t < stopAt && !prompted; ++t) {
            h.clock.advance(1);
            if (m.InputReady) {
                const int asked = f.cycle().askedItem();
                // With three words, (asked + 1) % 3 is always a different word, so each question
                // gets a wrong click and then a right one.
                f.words().pictureClicked(wrongNext ? (asked + 1) % 3 : asked);
                wrongNext = !wrongNext;
            }
            prompted = f.continueBox().isVisible();
        }
        if (prompted)
            break;
        // After the halt no timer is armed. Then 20000 ms pass with no sound, no change of
        // question or InputReady, and no prompt.
        f.StopAllTimers();
        QCOMPARE(h.clock.armedCount(), 0);
        const int heard = h.sound.played.size();
        const int question = f.cycle().CurrentQuestion;
        const bool ready = m.InputReady;
        h.clock.advance(20000);
        QCOMPARE(h.sound.played.size(), heard);
        QCOMPARE(f.cycle().CurrentQuestion, question);
        QCOMPARE(m.InputReady, ready);
        QVERIFY(!f.continueBox().isVisible());
    }
    // No returns to Words once 1020 ms have passed.
    f.continueBox().noClicked();
    h.clock.advance(1020);
    QCOMPARE(m.CurrentActivity, Activity::Words);
    // And a new start runs as the first did.
    f.StartActivity(Activity::Quiz);
    // After all the halts, the first question is still heard 750 ms after a new start.
    QCOMPARE(h.msUntilHeard(QStringLiteral("Pets/Pets3%1.wav").arg(nn(f.cycle().QuestionOrder[0]))), 750);
}

void TestQuiz::captionReplayShuffleAndMenus() {
    Harness h;
    // Uses settings other than NoShuffle; the next line checks that shuffle is then on.
    Program &m = petsQuiz(h, 9, QByteArray());
    MainForm &f = m.mainForm();
    QVERIFY(m.ShuffleOn);
    // With shuffle on, the picture slots are drawn before the question order, so the scripts are
    // queued in that order. Word 0 takes slot 8.
    h.scriptChoices({8, 7, 6, 5, 4, 3, 2, 1, 0}, 9); // the pictures' slots
    h.scriptChoices({3, 1, 2, 0, 4, 5, 6, 7, 8}, 9); // the questions
    f.StartActivity(Activity::Quiz);
    // Slot 8 lies at (9720, 5940) twips.
    QCOMPARE(f.words().pictureBoxes[0]->leftTwips(), 9720); // slot 8
    QCOMPARE(f.words().pictureBoxes[0]->topTwips(), 5940);
    h.clock.advance(750);
    const QString question = h.soundPath(QStringLiteral("Pets/Pets303.wav"));
    QCOMPARE(h.sound.played.last(), question);
    // A click on the caption says the question again, and blocks nothing.
    QTest::mouseClick(f.caption().Label, Qt::LeftButton);
    // The caption click replays the question that was already last, with no other sound.
    QCOMPARE(h.sound.played.last(), question);
    h.clock.advance(800);
    QVERIFY(m.InputReady);

    // Shuffle during a Quiz: a new series, new order, at once.
    h.scriptChoices({7, 0, 1, 2, 3, 4, 5, 6, 8}, 9);
    f.mnuShuffle->trigger(); // off: the pictures go back to word order
    QVERIFY(!m.ShuffleOn);
    QCOMPARE(f.words().pictureBoxes[0]->leftTwips(), 480);
    QCOMPARE(f.cycle().QuestionOrder[0], 7);
    QCOMPARE(f.cycle().CurrentQuestion, 0);
    QVERIFY(!m.InputReady);
    // The new series asks its first question 750 ms later.
    QCOMPARE(h.clock.nextDueIn(), 750);

    // The Options menu, while it is open, halts the Quiz during a praise.
    h.clock.advance(750 + 800);
    answerRight(h, f);
    QVERIFY(f.timers().named(QStringLiteral("nextQuestion")).enabled());
    // While the Options menu is open, 30000 ms pass with no sound and input still off: the praise
    // never leads on to the next question.
    emit f.mnuSettings->aboutToShow();
    const int heard = h.sound.played.size();
    h.clock.advance(30000);
    QCOMPARE(h.sound.played.size(), heard);
    QVERIFY(!m.InputReady);

    // Farm's Quiz is on a green page.
    m.TopicCode = QStringLiteral("Farm");
    f.StartActivity(Activity::Quiz);
    QCOMPARE(f.page(Page::Words)->backColor(), QColor(0, 255, 115));
}

void TestQuiz::aMenuClosedWithoutACommandResumes_data() {
    // Each row names what is done with the menu and whether the interrupted series should resume.
    // Only choosing Quiz again starts over; even OK in the jigsaw box resumes.
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("resumes");
    QTest::newRow("Options, nothing chosen") << "options" << true;
    QTest::newRow("Activity, nothing chosen") << "activity" << true;
    QTest::newRow("Captions off") << "captions" << true;
    QTest::newRow("Puzzle pieces, Cancel") << "pieces cancel" << true;
    QTest::newRow("Puzzle pieces, OK") << "pieces ok" << true;
    QTest::newRow("Quiz chosen again") << "quiz" << false;
}

// A teacher looks into a menu in the middle of a praise: once the menu closes,
// the next question comes as it would have, unless the menu started something.
void TestQuiz::aMenuClosedWithoutACommandResumes() {
    QFETCH(QString, what);
    QFETCH(bool, resumes);
    Harness h;
    Program &m = petsQuiz(h, 9);
    MainForm &f = m.mainForm();
    f.StartActivity(Activity::Quiz);
    // answerRight waits for input, so the right answer starts a praise with nextQuestion armed.
    answerRight(h, f);
    QVERIFY(f.timers().named(QStringLiteral("nextQuestion")).enabled());
    QCOMPARE(f.cycle().CurrentQuestion, 1);
    const QString next = QStringLiteral("Pets/Pets3%1.wav").arg(nn(f.cycle().QuestionOrder[1]));

    // The activity and quiz rows use the Activity menu; all the others use the Options menu.
    QMenu *menu = what == QLatin1String("activity") || what == QLatin1String("quiz") ? f.mnuActivity : f.mnuSettings;
    emit menu->aboutToShow();
    // Opening a menu disarms every timer, so the 5000 ms it stays open change nothing.
    QCOMPARE(h.clock.armedCount(), 0);
    h.clock.advance(5000);
    emit menu->aboutToHide();
    if (what == QLatin1String("captions")) {
        f.mnuCaptions->trigger();
        QVERIFY(!m.CaptionsOn);
    } else if (what == QLatin1String("quiz")) {
        f.activityItem(Activity::Quiz)->trigger();
    } else if (what.startsWith(QLatin1String("pieces"))) {
        // The jigsaw box keeps nextQuestion off for as long as it is shown, even after the menu
        // has closed.
        f.mnuJigsaw->trigger();
        JigsawBox &box = f.puzzle().jigsawBox();
        h.clock.advance(5000);
        QVERIFY(box.isVisible() && !f.timers().named(QStringLiteral("nextQuestion")).enabled());
        if (what.endsWith(QLatin1String("ok")))
            box.ComOK->click();
        else
            box.ComCancel->click();
        QVERIFY(!box.isVisible());
    }
    if (resumes) {
        // A resumed series still asks question index 1 later, with no restart, and input then
        // becomes ready.
        QVERIFY(h.msUntilHeard(next) > 0);
        QCOMPARE(f.cycle().CurrentQuestion, 1);
        h.untilReady();
        QVERIFY(m.InputReady);
    } else {
        // Choosing Quiz restarts the series: back to question 0, with the asked word heard 750 ms
        // later.
        QCOMPARE(f.cycle().CurrentQuestion, 0);
        QCOMPARE(h.msUntilHeard(QStringLiteral("Pets/Pets3%1.wav").arg(nn(f.cycle().askedItem()))), 750);
    }
}

QTEST_MAIN(TestQuiz)
#include "test_quiz.moc"
