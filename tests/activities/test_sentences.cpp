/*
 * Runs the Sentences activity through the test harness. It checks a presentation phase, where each
 * sentence's picture and statement are shown with Next and Back, and a question phase, where the
 * pupil clicks the picture that matches each spoken question. sentencesOf writes statement,
 * question and feedback sounds plus one picture per sentence for a topic, and the helpers build
 * those file names. As in the Quiz tests, the manual clock and scripted choices make timings and
 * layouts exact; presentAllSentences moves past the presentation phase. Tests cover layouts for
 * one to nine pictures, right and wrong answers per topic, the series end and "Oui", captions,
 * random clicks and Help.
 */
#include <QPushButton>
#include <QtTest>
#include <random>

#include "activities/questioncycle.h"
#include "activities/sentences.h"
#include "activities/words.h"
#include "app/continueprompt.h"
#include "app/mainform.h"
#include "help/help.h"
#include "support/harness.h"
#include "topics/catalogue.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
// Topic indexes into Topics; each topic's code is read from the catalogue.
constexpr int Pets = 0, Months = 9, Farm = 23;
// The two settings differ only in their second line; captionsOffAndReplay checks that line in the
// saved settings after toggling captions.
const QByteArray CaptionsOn = "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n";
const QByteArray CaptionsOff = "0\r\n0\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n";
using Places = QList<QPair<int, int>>;

// "Pets/Pets23.wav": the statement (2) or question (3) of sentence s.
QString sentenceFile(const QString &code, int kind, int s, const char *ending) {
    // Digits are joined with no padding, so kind 3 and sentence 1 of "Pets" give
    // "Pets/Pets31.wav".
    return code + QLatin1Char('/') + code + QString::number(kind) + QString::number(s) + QLatin1Char('.') +
           QLatin1String(ending);
}

// Topic t with `count` sentences: statements of 1000 ms (1167 ms at the feedback
// divisor), except sentence 0's of 3000 ms; questions of 900 ms. The picture of
// sentence s is 20 + s pixels wide, to tell them apart.
Program &sentencesOf(Harness &h, int t, int count, const QByteArray &settings = CaptionsOn) {
    const QString code = QString::fromLatin1(Topics[t].code);
    for (int s = 0; s < count; ++s) {
        // Sentence 0's statement is three times as long, so tests can tell the wait after it (3500
        // ms) from the others (1167 ms).
        h.writeSound(sentenceFile(code, 2, s, "wav"), 42 * (s == 0 ? 3000 : 1000));
        h.writeSound(sentenceFile(code, 3, s, "wav"), 56 * 900);
    }
    for (const char *s : {"gen001.wav", "gen002.wav", "gen001a.wav", "gen002a.wav", "success.wav", "FG001.wav"})
        h.writeSound(QString::fromLatin1(s), 1000);
    // Pictures are written once the program has started: "Pictures/" plus the statement's name
    // with a .jpg ending, 12 pixels high.
    Program &m = h.startWithTopic(t, 9, count, settings);
    for (int s = 0; s < count; ++s)
        h.writePicture(QStringLiteral("Pictures/") + sentenceFile(code, 2, s, "jpg"), 20 + s, 12);
    return m;
}

// The wait after a statement heard as feedback (divisor 36).
qint64 afterStatement(int s) {
    // In integer arithmetic 42 * 3000 / 36 is 3500; for the other sentences 42 * 1000 / 36 is
    // 1166.67, written here as 1167.
    return s == 0 ? 42 * 3000 / 36 : 1167;
}

QString statement(Program &m, int s) {
    return sentenceFile(m.TopicCode, 2, s, "wav");
}
QString question(Program &m, int s) {
    return sentenceFile(m.TopicCode, 3, s, "wav");
}

} // namespace

class TestSentences : public QObject {
    Q_OBJECT
private slots:
    void presentation();
    void questionLayouts_data();
    void questionLayouts();
    void answers_data();
    void answers();
    void seriesEndAndOui();
    void captionsOffAndReplay();
    void stormOfClicksNeverStalls();
    void helpDuringTheSeriesLetsItGoOn();
};

void TestSentences::presentation() {
    Harness h;
    Program &m = sentencesOf(h, Pets, 4);
    MainForm &f = m.mainForm();
    Sentences &st = f.sentences();
    QVERIFY(f.activityItem(Activity::Sentences)->isEnabled());
    f.activityItem(Activity::Sentences)->trigger();
    QCOMPARE(m.CurrentActivity, Activity::Sentences);
    QVERIFY(f.activityItem(Activity::Sentences)->isChecked() && !f.activityItem(Activity::Words)->isChecked());
    QVERIFY(!f.page(Page::Sentences)->isHidden() && f.page(Page::Words)->isHidden());
    QCOMPARE(st.SentenceShown, 0);
    // During the presentation the large picture at index 12 is shown, and pictures 0 to 8 stay
    // hidden.
    PictureBox *big = f.sentences().SentencePicture[12];
    QVERIFY(big->isVisible());
    // A width of 20 identifies sentence 0's picture.
    QCOMPARE(big->picture().width(), 20);
    QCOMPARE(QRect(big->leftTwips(), big->topTwips(), big->widthTwips(), big->heightTwips()),
             QRect(4920, 2640, 4110, 2970));
    for (int s = 0; s < 9; ++s)
        QVERIFY(f.sentences().SentencePicture[s]->isHidden());
    QCOMPARE(f.caption().Label->text(), QStringLiteral(" Phrase 0. "));
    QVERIFY(f.caption().LabelFrame->isVisible());
    QCOMPARE(f.caption().LabelFrame->topTwips(), 9999 - 3900);
    QCOMPARE(f.caption().LabelFrame->leftTwips(), (f.widthTwips() - f.caption().LabelFrame->widthTwips()) / 2);
    // Next is shown but disabled, and Back is disabled, while the statement plays.
    QVERIFY(st.ComNext->isVisible() && !st.ComNext->isEnabled() && !st.ComBack->isEnabled());

    // Sentence 0: heard after 400 ms, the buttons back when its 3000 ms are over.
    QCOMPARE(h.msUntilHeard(statement(m, 0)), 400);
    h.clock.advance(2999);
    QVERIFY(!st.ComNext->isEnabled());
    // A click on the large picture during the presentation adds no answer sound.
    st.SentencePicture_Click(12); // never an answer
    QCOMPARE(h.sound.played.last(), h.soundPath(statement(m, 0)));
    h.clock.advance(1);
    QVERIFY(st.ComNext->isEnabled() && !st.ComBack->isEnabled());
    // Called directly while disabled at sentence 0, Back changes nothing.
    st.ComBack_Click(); // disabled: nothing
    QCOMPARE(st.SentenceShown, 0);

    // Sentence 1: heard 20 ms after its picture; back becomes possible.
    QTest::mouseClick(st.ComNext, Qt::LeftButton);
    QCOMPARE(st.SentenceShown, 1);
    QCOMPARE(big->picture().width(), 21);
    QCOMPARE(f.caption().Label->text(), QStringLiteral(" Phrase 1. "));
    QVERIFY(!st.ComNext->isEnabled());
    QCOMPARE(h.msUntilHeard(statement(m, 1)), 20);
    h.clock.advance(1000);
    QVERIFY(st.ComNext->isEnabled() && st.ComBack->isEnabled());

    // Back to sentence 0: the buttons return 2000 ms after the click at the
    // latest, although its statement runs for 3000 ms; back is off again at 0.
    QTest::mouseClick(st.ComBack, Qt::LeftButton);
    QCOMPARE(st.SentenceShown, 0);
    QCOMPARE(big->picture().width(), 20);
    QCOMPARE(h.msUntilHeard(statement(m, 0)), 20);
    // msUntilHeard has already used 20 ms, so 20 + 1979 + 1 reaches the 2000 ms cap.
    h.clock.advance(1979);
    QVERIFY(!st.ComNext->isEnabled());
    h.clock.advance(1);
    QVERIFY(st.ComNext->isEnabled() && !st.ComBack->isEnabled());
    h.clock.advance(1020);
    QVERIFY(st.ComNext->isEnabled() && !st.ComBack->isEnabled());
    // Once the buttons are back, no timer is left armed.
    QCOMPARE(h.clock.armedCount(), 0);

    // Halted during a statement, the buttons stay off; a new start presents
    // sentence 0 again.
    QTest::mouseClick(st.ComNext, Qt::LeftButton);
    h.clock.advance(500);
    // Opening the Options menu mid-statement disarms its timer, so the buttons never come back on.
    emit f.mnuSettings->aboutToShow();
    QCOMPARE(h.clock.armedCount(), 0);
    h.clock.advance(10000);
    QVERIFY(!st.ComNext->isEnabled() && !st.ComBack->isEnabled());
    // Triggering the activity again restarts the presentation at sentence 0.
    f.activityItem(Activity::Sentences)->trigger();
    QCOMPARE(st.SentenceShown, 0);
    QCOMPARE(h.msUntilHeard(statement(m, 0)), 400);
}

void TestSentences::questionLayouts_data() {
    // Each row gives the picture count, the expected top-left of each slot in twips indexed by
    // slot, and the caption top. With 5 and 7 pictures the middle of a row is left empty.
    QTest::addColumn<int>("count");
    QTest::addColumn<Places>("places");
    QTest::addColumn<int>("captionTop");
    QTest::newRow("1") << 1 << Places{{4912, 1050}} << 4620;
    QTest::newRow("2") << 2 << Places{{2640, 1050}, {7185, 1050}} << 4620;
    QTest::newRow("3") << 3 << Places{{367, 1050}, {4912, 1050}, {9457, 1050}} << 4620;
    QTest::newRow("4") << 4 << Places{{1750, 1050}, {7980, 1050}, {1750, 4560}, {7980, 4560}} << 9999 - 1620;
    QTest::newRow("5") << 5 << Places{{375, 1050}, {4920, 1050}, {9465, 1050}, {375, 4560}, {9465, 4560}}
                       << 9999 - 2200;
    QTest::newRow("6") << 6 << Places{{375, 1050}, {4920, 1050}, {9465, 1050}, {375, 4560}, {4920, 4560}, {9465, 4560}}
                       << 9999 - 1620;
    QTest::newRow("7") << 7 << Places{{375, 90},    {4920, 90},  {9465, 90},  {375, 3330},
                                      {9465, 3330}, {375, 6570}, {9465, 6570}}
                       << 9999 - 5700;
    QTest::newRow("8") << 8 << Places{{375, 90},    {4920, 90},  {9465, 90},   {375, 3330},
                                      {9465, 3330}, {375, 6570}, {4920, 6570}, {9465, 6570}}
                       << 9999 - 5700;
    QTest::newRow("9") << 9 << Places{{375, 90},    {4920, 90},  {9465, 90},   {375, 3090}, {4920, 3090},
                                      {9465, 3090}, {375, 6090}, {4920, 6090}, {9465, 6090}}
                       << 9999 - 820;
}

void TestSentences::questionLayouts() {
    QFETCH(int, count);
    QFETCH(Places, places);
    QFETCH(int, captionTop);
    Harness h;
    Program &m = sentencesOf(h, Pets, count);
    MainForm &f = m.mainForm();
    f.StartActivity(Activity::Sentences);
    // After the presentation the large picture, both buttons and the caption are hidden, and
    // SentenceShown equals the count.
    h.presentAllSentences();
    QVERIFY(f.sentences().SentencePicture[12]->isHidden());
    QVERIFY(f.sentences().ComNext->isHidden() && f.sentences().ComBack->isHidden());
    QVERIFY(!f.caption().LabelFrame->isVisible());
    QCOMPARE(f.sentences().SentenceShown, count);

    // Laid out again with known slots, as "Oui" would: sentence i in slot
    // count - 1 - i.
    QList<int> slotOf;
    for (int i = 0; i < count; ++i)
        slotOf << count - 1 - i;
    // Sentence i takes slot count - 1 - i, so places is read at that index.
    h.scriptChoices(slotOf, count);
    f.sentences().ArrangeSentencePictures();
    const QRect page(0, 0, 13935, 9999);
    QList<QRect> rects;
    for (int i = 0; i < count; ++i) {
        PictureBox *p = f.sentences().SentencePicture[i];
        QVERIFY(p->isVisible());
        QCOMPARE(qMakePair(p->leftTwips(), p->topTwips()), places[count - 1 - i]);
        const QRect r(p->leftTwips(), p->topTwips(), p->widthTwips(), p->heightTwips());
        // Every picture is 4110 by 2970 twips, lies inside the page and overlaps none placed
        // before it.
        QCOMPARE(r.size(), QSize(4110, 2970));
        QVERIFY(page.contains(r));
        for (const QRect &o : rects)
            QVERIFY(!r.intersects(o));
        rects << r;
    }
    // Pictures past the count stay hidden.
    for (int i = count; i < 9; ++i)
        QVERIFY(f.sentences().SentencePicture[i]->isHidden());

    // The question caption: its height by count, and it hides no picture.
    QVERIFY(h.msUntilHeard(question(m, f.cycle().askedItem())) > 0);
    QVERIFY(f.caption().LabelFrame->isVisible());
    QCOMPARE(f.caption().LabelFrame->topTwips(), captionTop);
    // Question captions are centred and then moved 45 twips left.
    QCOMPARE(f.caption().LabelFrame->leftTwips(), (f.widthTwips() - f.caption().LabelFrame->widthTwips()) / 2 - 45);
    const QRect strip(f.caption().LabelFrame->leftTwips(), f.caption().LabelFrame->topTwips(),
                      f.caption().LabelFrame->widthTwips(), f.caption().LabelFrame->heightTwips());
    for (const QRect &r : rects)
        QVERIFY(!strip.intersects(r));
    QVERIFY(page.contains(strip));
}

void TestSentences::answers_data() {
    // Each row gives a topic's right and wrong answer sounds, and whether the statement after a
    // wrong answer is the asked sentence's (Months) rather than the clicked one's.
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<bool>("wrongNamesTheAnswer");
    QTest::newRow("Pets") << Pets << "gen002.wav"
                          << "gen001.wav" << false;
    QTest::newRow("Months") << Months << "gen002.wav"
                            << "gen001.wav" << true;
    QTest::newRow("Farm, variant 2") << Farm << "gen002a.wav"
                                     << "gen001a.wav" << false;
}

void TestSentences::answers() {
    QFETCH(int, topic);
    QFETCH(QString, right);
    QFETCH(QString, wrong);
    QFETCH(bool, wrongNamesTheAnswer);
    Harness h;
    Program &m = sentencesOf(h, topic, 5);
    MainForm &f = m.mainForm();
    f.StartActivity(Activity::Sentences);
    h.presentAllSentences();
    QuestionCycle &c = f.cycle();
    const int asked = c.askedItem();
    // The question is heard 750 ms after the presentation ends, with a caption naming the asked
    // sentence.
    QCOMPARE(h.msUntilHeard(question(m, asked)), 750);
    QCOMPARE(f.caption().Label->text(), QStringLiteral(" Question %1 ? ").arg(asked));
    // Clicks while the question is prepared are ignored.
    emit f.sentences().SentencePicture[asked]->clicked();
    QVERIFY(!f.timers().named(QStringLiteral("statementAnswer")).enabled());
    h.clock.advance(900);
    QVERIFY(m.InputReady);

    // With five sentences, (asked + 1) % 5 is always a different one.
    const int other = (asked + 1) % 5;
    QTest::mouseClick(f.sentences().SentencePicture[other], Qt::LeftButton);
    QVERIFY(!f.caption().LabelFrame->isVisible());
    QCOMPARE(h.sound.played.last(), h.soundPath(wrong));
    QCOMPARE(f.cycle().ChosenItem, other);
    const int said = wrongNamesTheAnswer ? asked : other;
    QCOMPARE(h.msUntilHeard(statement(m, said)), 800);
    QCOMPARE(c.CurrentQuestion, 0);
    // The same question comes again after the statement's wait, e.g. 3500 ms if said is 0,
    // otherwise 1167.
    QCOMPARE(h.msUntilHeard(question(m, asked)), afterStatement(said)); // the same question
    h.clock.advance(900);

    // A right answer plays its own sound, the asked statement 800 ms later, then the next question
    // after that statement's wait.
    f.sentences().SentencePicture_Click(asked);
    QCOMPARE(h.sound.played.last(), h.soundPath(right));
    QCOMPARE(h.msUntilHeard(statement(m, asked)), 800);
    QCOMPARE(c.CurrentQuestion, 1);
    QCOMPARE(h.msUntilHeard(question(m, c.askedItem())), afterStatement(asked));
}

void TestSentences::seriesEndAndOui() {
    Harness h;
    Program &m = sentencesOf(h, Pets, 4);
    MainForm &f = m.mainForm();
    f.StartActivity(Activity::Sentences);
    h.presentAllSentences();
    QuestionCycle &c = f.cycle();
    for (int q = 0; q < 4; ++q) {
        h.untilReady();
        // Four right answers in a row finish the series.
        f.sentences().SentencePicture_Click(c.askedItem());
    }
    QCOMPARE(h.msUntilHeard(statement(m, c.QuestionOrder[3])), 800);
    // Here CurrentQuestion reaches the count, 4, after the last answer.
    QCOMPARE(c.CurrentQuestion, 4);
    // success follows the last statement's wait, and FG001 comes 3600 ms after success.
    QCOMPARE(h.msUntilHeard(QStringLiteral("success.wav")), afterStatement(c.QuestionOrder[3]));
    QCOMPARE(h.msUntilHeard(QStringLiteral("FG001.wav")), 3600);

    // "Oui": a new series at once, in new places and order, without statements.
    const int statementsHeard = h.sound.played.filter(QStringLiteral("/Pets2")).size();
    // For "Oui" the picture slots are drawn before the question order: sentence i in slot i, then
    // questions 3, 2, 1, 0.
    h.scriptChoices({0, 1, 2, 3}, 4);
    h.scriptChoices({3, 2, 1, 0}, 4);
    QTest::mouseClick(f.continueBox().yesButton, Qt::LeftButton);
    h.clock.advance(1000 + 20);
    QVERIFY(!f.continueBox().isVisible());
    // SentenceShown stays 4 and no Pets2 statement is played again: the presentation is skipped.
    QCOMPARE(f.sentences().SentenceShown, 4);
    QCOMPARE(c.CurrentQuestion, 0);
    const std::array<int, 12> order{3, 2, 1, 0};
    QCOMPARE(c.QuestionOrder, order);
    // Slot 1 of the four-picture layout is at (7980, 1050).
    QCOMPARE(f.sentences().SentencePicture[1]->leftTwips(), 7980);
    QVERIFY(f.sentences().SentencePicture[12]->isHidden() && f.sentences().ComNext->isHidden());
    QCOMPARE(h.msUntilHeard(question(m, 3)), 750);
    QCOMPARE(h.sound.played.filter(QStringLiteral("/Pets2")).size(), statementsHeard);
}

void TestSentences::captionsOffAndReplay() {
    Harness h;
    Program &m = sentencesOf(h, Pets, 6, CaptionsOff);
    MainForm &f = m.mainForm();
    f.StartActivity(Activity::Sentences);
    // With captions off, statement 0 is still heard after 400 ms, but no caption shows.
    QCOMPARE(h.msUntilHeard(statement(m, 0)), 400);
    QVERIFY(!f.caption().LabelFrame->isVisible());
    // The caption, when turned on, replays the statement being presented.
    f.mnuCaptions->trigger();
    QVERIFY(f.caption().LabelFrame->isVisible());
    // Captions turned on mid-statement sit at 9999 - 3840 and are moved 45 twips left, unlike the
    // 9999 - 3900 centred caption in presentation().
    QCOMPARE(f.caption().LabelFrame->topTwips(), 9999 - 3840);
    QCOMPARE(f.caption().LabelFrame->leftTwips(), (f.widthTwips() - f.caption().LabelFrame->widthTwips()) / 2 - 45);
    QTest::mouseClick(f.caption().Label, Qt::LeftButton);
    QCOMPARE(h.sound.played.last(), h.soundPath(statement(m, 0)));
    f.mnuCaptions->trigger();
    QVERIFY(!f.caption().LabelFrame->isVisible());

    h.presentAllSentences();
    const int asked = f.cycle().askedItem();
    QCOMPARE(h.msUntilHeard(question(m, asked)), 750);
    QVERIFY(!f.caption().LabelFrame->isVisible());
    f.mnuCaptions->trigger();
    // The six-picture question caption top matches row "6" of questionLayouts.
    QCOMPARE(f.caption().LabelFrame->topTwips(), 9999 - 1620);
    QTest::mouseClick(f.caption().Label, Qt::LeftButton);
    QCOMPARE(h.sound.played.last(), h.soundPath(question(m, asked)));
    // Three toggles from CaptionsOff end with captions on, and the saved settings' second line
    // then reads "-1 ", as in CaptionsOn.
    QCOMPARE(h.readSettings().split('\n').value(1), QByteArray("-1 \r"));
}

void TestSentences::stormOfClicksNeverStalls() {
    Harness h;
    Program &m = sentencesOf(h, Months, 9);
    QFile::remove(h.soundPath(statement(m, 4))); // a missing statement waits 500 ms
    // Question 2 is removed too, so both phases meet a missing file.
    QFile::remove(h.soundPath(question(m, 2)));
    MainForm &f = m.mainForm();
    Sentences &st = f.sentences();
    f.StartActivity(Activity::Sentences);
    std::mt19937 pupil(3);
    qint64 ms = 0;
    while (!f.continueBox().isVisible() && ms < 600000) {
        h.clock.advance(1);
        ++ms;
        for (int c = 0; c < 4; ++c) {
            // Each of the four actions per millisecond is Next, Back, or, half the time, a picture
            // click.
            switch (pupil() % 4) {
            case 0:
                st.ComNext_Click();
                break;
            case 1:
                st.ComBack_Click();
                break;
            default: {
                const bool ready = m.InputReady;
                const int heard = h.sound.played.size();
                // One click in three is on the asked picture; otherwise a second draw picks any of
                // 13 indexes, including the large picture at 12.
                const int pick = pupil() % 3 == 0 ? f.cycle().askedItem() : static_cast<int>(pupil() % 13);
                st.SentencePicture_Click(pick);
                if (!ready)
                    QCOMPARE(h.sound.played.size(), heard);
            }
            }
            // However Next and Back are pressed, SentenceShown stays within 0 to 9.
            QVERIFY(st.SentenceShown >= 0 && st.SentenceShown <= 9);
        }
    }
    QVERIFY(f.continueBox().isVisible());
    // Nine sentences end with CurrentQuestion at 9 and success heard once.
    QCOMPARE(f.cycle().CurrentQuestion, 9);
    QCOMPARE(h.sound.played.filter(QStringLiteral("success.wav")).size(), 1);
}

// The teacher opens Help while the pupil's answer is being told, and again
// while the next question is prepared: when Help closes the series goes on from
// where it was, whichever timers carried it.
void TestSentences::helpDuringTheSeriesLetsItGoOn() {
    Harness h;
    Program &m = sentencesOf(h, Pets, 5);
    MainForm &f = m.mainForm();
    f.StartActivity(Activity::Sentences);
    h.presentAllSentences();
    QuestionCycle &c = f.cycle();
    // Help is visible 20 ms after its menu item; 60000 ms with it open play nothing, and Close
    // hides it.
    auto helpOpenAndClosed = [&] {
        f.mnuHelp->trigger();
        h.clock.advance(20);
        QVERIFY(f.help().isVisible());
        const qsizetype heard = h.sound.played.size();
        h.clock.advance(60000);
        QCOMPARE(h.sound.played.size(), heard); // nothing goes on under Help
        f.help().ComClose->click();
        QVERIFY(!f.help().isVisible());
    };
    h.untilReady();
    const int asked = c.askedItem();
    // Help opens 100 ms after the right answer, before the statement that is due 800 ms after it.
    f.sentences().SentencePicture_Click(asked);
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("gen002.wav")));
    h.clock.advance(100);
    helpOpenAndClosed();
    // After Help closes, the statement still comes and the question index has moved to 1.
    QVERIFY(h.msUntilHeard(statement(m, asked)) > 0);
    QCOMPARE(c.CurrentQuestion, 1);
    // Help opens again 100 ms into the wait after the statement; once it closes, the next question
    // still comes and input becomes ready.
    h.clock.advance(100);
    helpOpenAndClosed();
    QVERIFY(h.msUntilHeard(question(m, c.askedItem())) > 0);
    h.untilReady();
    QVERIFY(m.InputReady);
}

QTEST_MAIN(TestSentences)
#include "test_sentences.moc"
