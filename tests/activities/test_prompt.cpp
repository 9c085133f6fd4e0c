/*
 * Tests the prompt that follows the end of a Quiz, Puzzle or Sentences activity: it asks after a
 * wait, takes Oui or Non, and then restarts the activity or goes back to the Words page. Each test
 * builds a Harness with a fake clock and a sound log and starts the Pets topic. endActivity then
 * arms the prompt's continueAsking timer, and the test drives the clock, clicks and keys. Along
 * the way it checks the sounds played, whether the box is shown and which timers are left armed.
 * FG001.wav marks the question being asked, gen002.wav a Oui and gen001.wav a Non.
 */
#include <QPushButton>
#include <QtTest>

#include "activities/puzzle.h"
#include "activities/questioncycle.h"
#include "activities/sentences.h"
#include "app/continueprompt.h"
#include "app/mainform.h"
#include "core/modalbox.h"
#include "core/widgets.h"
#include "support/harness.h"
#include "topics/topicchooser.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
constexpr int Pets = 0;

// Writes the three sounds the prompt plays, each given 1000 in writeSound, so the question and
// both answers can be heard, then starts on the Pets topic with a fixed settings text.
Program &petsWithSounds(Harness &h) {
    for (const char *s : {"FG001.wav", "gen001.wav", "gen002.wav"})
        h.writeSound(QString::fromLatin1(s), 1000);
    return h.startWithTopic(Pets, 9, 4, "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n");
}

// Starts an activity and ends it at once, arming the prompt as its end does.
void endActivity(Harness &h, MainForm &f, int activity, int waitMs = 3000) {
    f.StartActivity(Activity(activity));
    // Activity 6 is Sentences; for it the harness presents all sentences first, and
    // theLastAnswerWithinASecondCounts later checks that a restart begins a series without them.
    if (activity == 6)
        h.presentAllSentences();
    // Stopping every timer before continueAsking is armed leaves the prompt as the one pending
    // step, so later clock advances trigger nothing else; clearing the sound log lets tests count
    // plays from zero.
    f.StopAllTimers();
    f.m.InputReady = false;
    h.sound.played.clear();
    // With the default 3000 ms the prompt asks 3000 ms after this call; cancelledWhileWaiting
    // passes 2000 and stops 1 ms short of it.
    f.timers().named(QStringLiteral("continueAsking")).setInterval(waitMs);
    f.timers().named(QStringLiteral("continueAsking")).setEnabled(true);
}

// A Quiz ended: the prompt asks, 3 s on.
ContinueBox &promptAfterQuiz(Harness &h, MainForm &f) {
    endActivity(h, f, 1);
    h.clock.advance(3000);
    return f.continueBox();
}

// Returns the one checked activity item among the seven, -1 when none is checked and -2 when
// several are; with items 0 and 3 checked, found becomes 0, then -2, and stays -2 for any later
// checked item.
int checkedActivity(MainForm &f) {
    int found = -1;
    const auto items = f.activityItems();
    for (int a = 0; a < 7; ++a) {
        if (items[a]->isChecked())
            found = found == -1 ? a : -2; // -2: more than one
    }
    return found;
}
} // namespace

class TestPrompt : public QObject {
    Q_OBJECT
private slots:
    void theLastAnswerWithinASecondCounts_data();
    void theLastAnswerWithinASecondCounts();
    void theQuestionCanBeHeardAgain();
    void cancelledWhileWaiting_data();
    void cancelledWhileWaiting();
    void enterPressesTheFocusedButton();
    void aTickForOuiACrossForNonScaledWithTheBox();
};

void TestPrompt::theLastAnswerWithinASecondCounts_data() {
    QTest::addColumn<int>("activity");
    // Each row lists the answers clicked in order, and again says whether the activity restarts;
    // it follows the last answer alone, so "Non then Oui" restarts while "Oui then Non" does not.
    QTest::addColumn<QString>("answers"); // Y or N, one every 300 ms
    QTest::addColumn<bool>("again");
    QTest::newRow("Quiz, Oui") << 1 << "Y" << true;
    QTest::newRow("Quiz, Oui then Non") << 1 << "YN" << false;
    QTest::newRow("Quiz, Non then Oui") << 1 << "NY" << true;
    QTest::newRow("Puzzle, Non") << 2 << "N" << false;
    QTest::newRow("Puzzle, Oui three times") << 2 << "YYY" << true;
    QTest::newRow("Sentences, Oui") << 6 << "Y" << true;
    QTest::newRow("Sentences, Oui Non Oui Non") << 6 << "YNYN" << false;
}

void TestPrompt::theLastAnswerWithinASecondCounts() {
    QFETCH(int, activity);
    QFETCH(QString, answers);
    QFETCH(bool, again);
    Harness h;
    Program &m = petsWithSounds(h);
    MainForm &f = m.mainForm();
    ContinueBox &box = f.continueBox();
    endActivity(h, f, activity);
    // The question is heard 3000 ms after the end, which shows it came from the continueAsking
    // wait set in endActivity.
    QCOMPARE(h.msUntilHeard(QStringLiteral("FG001.wav")), 3000);
    QVERIFY(box.isVisible());
    QVERIFY(box.isModal());
    QCOMPARE(box.focusWidget(), box.yesButton);
    // 227 x 122 is the box at scale 1; aTickForOuiACrossForNonScaledWithTheBox expects exactly
    // double at scale 2.
    QCOMPARE(box.size(), QSize(227, 122));
    QCOMPARE(m.CurrentActivity, Activity(activity));

    // Answers come 300 ms apart, each inside the one-second window left by the one before, and
    // each click plays its own answer sound at once.
    for (int i = 0; i < answers.size(); ++i) {
        if (i > 0)
            h.clock.advance(300);
        const bool yes = answers[i] == QLatin1Char('Y');
        QTest::mouseClick(yes ? box.yesButton : box.noButton, Qt::LeftButton);
        QCOMPARE(h.sound.played.last(), h.soundPath(QString::fromLatin1(yes ? "gen002.wav" : "gen001.wav")));
    }
    // The box stays up while the answer is said: one second after the last one.
    h.clock.advance(999);
    QVERIFY(box.isVisible());
    QCOMPARE(m.CurrentActivity, Activity(activity));
    // For "YN" the Non comes at 300 ms, so the box closes 1300 ms after the first click and the
    // Non decides.
    h.clock.advance(1);
    QVERIFY(!box.isVisible());
    QVERIFY(!box.yesAnswer.enabled() && !box.noAnswer.enabled());
    if (!again) {
        // The Words page alone at once, while the box closes, and its mark alone.
        QCOMPARE(m.CurrentActivity, Activity::Words);
        QVERIFY(!f.page(Page::Words)->isHidden());
        for (int p = 2; p < PageCount; ++p)
            QVERIFY(f.page(pageAt(p))->isHidden());
        QCOMPARE(checkedActivity(f), 0);
        QVERIFY(!f.caption().LabelFrame->isVisible());
    }
    // 20 ms after the close, continueStart must not be left enabled, whichever answer won.
    h.clock.advance(20);
    QVERIFY(!f.timers().named(QStringLiteral("continueStart")).enabled());
    if (again) {
        QCOMPARE(m.CurrentActivity, Activity(activity));
        QCOMPARE(checkedActivity(f), activity);
        // Oui restarts the series at question 0 with the first question 750 ms away on the
        // nextQuestion timer.
        QCOMPARE(f.cycle().CurrentQuestion, 0);
        QCOMPARE(h.clock.nextDueIn(), 750);
        QVERIFY(f.timers().named(QStringLiteral("nextQuestion")).enabled());
        if (activity == 6) {
            // A new question series, without the statements.
            QCOMPARE(f.sentences().SentenceShown, 4);
            QVERIFY(f.sentences().SentencePicture[12]->isHidden() && f.sentences().ComNext->isHidden());
        }
    } else {
        QCOMPARE(m.CurrentActivity, Activity::Words);
        QCOMPARE(checkedActivity(f), 0);
        QVERIFY(!f.mnuPlayers->isEnabled());
        QVERIFY(!f.page(Page::Words)->isHidden());
        QVERIFY(f.page(Page::Puzzle)->isHidden() && f.page(Page::Sentences)->isHidden());
        // Non leaves input open on Words with no timer armed at all.
        QVERIFY(m.InputReady);
        QCOMPARE(h.clock.armedCount(), 0);
    }
}

// Clicking the question text replays the question sound, while Escape and close() leave the box
// up, so only an answer takes it down.
void TestPrompt::theQuestionCanBeHeardAgain() {
    Harness h;
    Program &m = petsWithSounds(h);
    MainForm &f = m.mainForm();
    ContinueBox &box = f.continueBox();
    endActivity(h, f, 1);
    h.clock.advance(3000);
    QCOMPARE(box.question->text(), QStringLiteral("Encore une fois?"));
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(box.question, Qt::LeftButton);
        h.clock.advance(700);
    }
    // One play when the prompt appeared plus one per click; the log was cleared in endActivity, so
    // all six are FG001.wav.
    QCOMPARE(h.sound.played.size(), 6);
    QCOMPARE(h.sound.played.filter(QStringLiteral("FG001.wav")).size(), 6);
    // Nothing but "Oui" or "Non" leaves it.
    QTest::keyClick(&box, Qt::Key_Escape);
    box.close();
    // Ten seconds on, the box is still up and no timer is armed, so nothing will close it by
    // itself.
    h.clock.advance(10000);
    QVERIFY(box.isVisible());
    QCOMPARE(h.clock.armedCount(), 0);
    QCOMPARE(m.CurrentActivity, Activity::Quiz);
    box.noClicked();
    // 1000 ms for the answer to be said plus the 20 ms continueStart step, after which Words is
    // current.
    h.clock.advance(1020);
    QCOMPARE(m.CurrentActivity, Activity::Words);
}

void TestPrompt::cancelledWhileWaiting_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("Activity menu") << "activity menu";
    QTest::newRow("Options menu") << "options menu";
    QTest::newRow("picture menu") << "picture menu";
    QTest::newRow("Words") << "words";
    QTest::newRow("Quiz") << "quiz";
    QTest::newRow("Sentences") << "sentences";
    QTest::newRow("pieces dialog, Cancel") << "pieces";
    QTest::newRow("Topic, Cancel") << "topic";
}

// Arms the prompt for 2000 ms after a Puzzle, stops 1 ms before it and performs one of eight user
// actions; each must cancel the pending prompt, so a minute later the question was not played and
// the box is hidden.
void TestPrompt::cancelledWhileWaiting() {
    QFETCH(QString, what);
    Harness h;
    Program &m = petsWithSounds(h);
    MainForm &f = m.mainForm();
    endActivity(h, f, 2, 2000);
    h.clock.advance(1999);
    if (what == QLatin1String("activity menu"))
        emit f.mnuActivity->aboutToShow();
    else if (what == QLatin1String("options menu"))
        emit f.mnuSettings->aboutToShow();
    else if (what == QLatin1String("picture menu"))
        f.mnuStars->trigger();
    else if (what == QLatin1String("words"))
        f.activityItem(Activity::Words)->trigger();
    else if (what == QLatin1String("quiz"))
        f.activityItem(Activity::Quiz)->trigger();
    else if (what == QLatin1String("sentences"))
        f.activityItem(Activity::Sentences)->trigger();
    else if (what == QLatin1String("pieces")) {
        // Opening the pieces dialog and cancelling it, like opening the topic chooser and
        // cancelling, still counts as cancelling the prompt.
        f.mnuJigsaw->trigger();
        f.puzzle().jigsawBox().ComCancel_Click();
    } else {
        f.mnuTopic->trigger();
        m.topicChooser().cancelClicked();
    }
    h.clock.advance(60000);
    QCOMPARE(h.sound.played.filter(QStringLiteral("FG001.wav")).size(), 0);
    QVERIFY(!f.continueBox().isVisible());
}

// A teacher at the keyboard answers with Enter as with Space, on the button that
// shows the focus.
void TestPrompt::enterPressesTheFocusedButton() {
    Harness h;
    Program &m = petsWithSounds(h);
    MainForm &f = m.mainForm();
    ContinueBox &box = promptAfterQuiz(h, f);
    QVERIFY(box.isVisible());
    // hasFocus reports true only for a widget in the active window, so the box is made active
    // first.
    QApplication::setActiveWindow(&box);
    QCOMPARE(box.focusWidget(), box.yesButton);
    QVERIFY(box.yesButton->hasFocus());
    // The focused button looks different from the same button without the focus.
    const QImage focused = box.yesButton->grab().toImage();
    box.noButton->setFocus();
    QVERIFY(box.noButton->hasFocus());
    QVERIFY(box.yesButton->grab().toImage() != focused);
    box.yesButton->setFocus();
    QCOMPARE(box.yesButton->grab().toImage(), focused);

    QTest::keyClick(box.yesButton, Qt::Key_Return);
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("gen002.wav")));
    // Tab moves the focus to Non; Enter there plays the Non sound, and as the last answer it sends
    // the program to Words after 1020 ms.
    QTest::keyClick(&box, Qt::Key_Tab);
    QCOMPARE(box.focusWidget(), box.noButton);
    QTest::keyClick(box.noButton, Qt::Key_Enter);
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("gen001.wav")));
    h.clock.advance(1020);
    QVERIFY(!box.isVisible());
    QCOMPARE(m.CurrentActivity, Activity::Words);
}

namespace {
// Of an icon as a button shows it: how much of it is drawn, and how much of that is red.
struct Ink {
    // drawn counts pixels with alpha of at least 128; red counts those among them with red above
    // 180 and green and blue below 100, so a pixel (200, 50, 50, 255) adds to both.
    int drawn = 0, red = 0;
};
Ink inkOf(const QPushButton *b) {
    // Renders the icon at the button's icon size and counts its ink pixel by pixel, skipping any
    // pixel with alpha below 128 as background.
    const QImage im = b->icon().pixmap(b->iconSize()).toImage();
    Ink ink;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const QRgb p = im.pixel(x, y);
            if (qAlpha(p) < 128)
                continue;
            ++ink.drawn;
            if (qRed(p) > 180 && qGreen(p) < 100 && qBlue(p) < 100)
                ++ink.red;
        }
    return ink;
}
} // namespace

void TestPrompt::aTickForOuiACrossForNonScaledWithTheBox() {
    Harness h;
    Program &m = petsWithSounds(h);
    MainForm &f = m.mainForm();
    ContinueBox &box = promptAfterQuiz(h, f);
    QVERIFY(box.isVisible());
    QCOMPARE(box.yesButton->text(), QStringLiteral("Oui"));
    QCOMPARE(box.noButton->text(), QStringLiteral("Non"));
    const QSize designed = box.yesButton->iconSize();
    for (QPushButton *b : {box.yesButton, box.noButton}) {
        QVERIFY(!b->icon().isNull());
        QCOMPARE(b->iconSize(), designed);
        // Big enough for the back of the class, and whole on its button.
        QVERIFY(designed.width() >= 32 && designed.height() >= 32);
        QVERIFY(b->height() > designed.height() && b->width() > 2 * designed.width());
    }
    // The cross is red; the tick has none of it.
    const Ink tick = inkOf(box.yesButton), cross = inkOf(box.noButton);
    const int area = designed.width() * designed.height();
    // With a 32 x 32 icon the area is 1024, so each sign needs more than 128 drawn pixels; fewer
    // means the icon rendered empty.
    QVERIFY2(tick.drawn > area / 8 && cross.drawn > area / 8, "nothing drawn: is the emoji font there?");
    QCOMPARE(tick.red, 0);
    QVERIFY(cross.red > cross.drawn / 2);

    // Fitted to a screen twice the page's size, the box and its signs double.
    box.yesClicked();
    h.clock.advance(1020);
    QVERIFY(!box.isVisible());
    ModalBox::setBoxScale(2);
    f.StopAllTimers();
    box.askAfter(10);
    h.clock.advance(10);
    // The scale is set back to 1 before the checks, yet the box stays at twice 227 x 122, so the
    // scale is applied when the box is shown; resetting first also keeps a failed check from
    // leaving it at 2.
    ModalBox::setBoxScale(1);
    QVERIFY(box.isVisible());
    QCOMPARE(box.size(), QSize(454, 244));
    for (QPushButton *b : {box.yesButton, box.noButton}) {
        QCOMPARE(b->iconSize(), designed * 2);
        QVERIFY(b->height() > 2 * designed.height());
    }
    QCOMPARE(box.yesButton->text(), QStringLiteral("Oui"));
    QCOMPARE(box.noButton->text(), QStringLiteral("Non"));
}

QTEST_MAIN(TestPrompt)
#include "test_prompt.moc"
