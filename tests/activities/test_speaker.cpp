/*
 * Tests the speaker picture that appears on the page of an activity that asks something. The test
 * checks that it is the one speaker shown, how big it is, that it stays clear of other widgets,
 * that a click replays what was last asked, that it is hidden where nothing is asked, and that it
 * follows the page's scale in fitted view. pets writes every word, statement and question sound,
 * and starts with the CaptionsOff settings text and both players set. visibleSpeakers collects the
 * shown speakers across all pages.
 */
#include <QGraphicsView>
#include <QtTest>

#include "activities/questioncycle.h"
#include "activities/sentences.h"
#include "app/continueprompt.h"
#include "app/fitview.h"
#include "app/mainform.h"
#include "app/speaker.h"
#include "support/harness.h"
#include "topics/catalogue.h"
#include "topics/topicchooser.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
constexpr int Pets = 0;
// Settings text for startWithTopic under which captions start off, as the first test asserts.
const QByteArray CaptionsOff = "0\r\n0\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n";

// Pets with nine words and `sentences` sentences, every voice written, captions
// off; the players known, for the two-player games.
Program &pets(Harness &h, int sentences) {
    const QString code = QStringLiteral("Pets");
    // Word sounds for digits 1 and 3 and the puzzle's two digits, each with a two-digit index, as
    // Quiz and Puzzle look them up.
    for (int digit : {1, 3, puzzleWordDigit(code), puzzleQuestionDigit(code)})
        for (int w = 0; w < 9; ++w)
            h.writeSound(QStringLiteral("Pets/Pets%1%2.wav").arg(digit).arg(twoDigits(w)), 50 * 800);
    // Sentence statements (Pets2) and questions (Pets3) take a one-digit index, which is how
    // Sentences names what it asks.
    for (int s = 0; s < sentences; ++s) {
        h.writeSound(QStringLiteral("Pets/Pets2%1.wav").arg(s), 42 * 1000);
        h.writeSound(QStringLiteral("Pets/Pets3%1.wav").arg(s), 56 * 900);
    }
    for (const char *s : {"FG001.wav", "gen001.wav", "gen002.wav"})
        h.writeSound(QString::fromLatin1(s), 1000);
    Program &m = h.startWithTopic(Pets, 9, sentences, CaptionsOff);
    m.Player1Name = QStringLiteral("Anne");
    m.Player2Name = QStringLiteral("Paul");
    m.Player1Key = 'Q';
    m.Player2Key = 'M';
    return m;
}

// A widget's place in the window's client area.
QRect inClient(const MainForm &f, const QWidget *w) {
    // Mapping into the client lets rectangles from different parents be compared.
    return {w->mapTo(f.client, QPoint(0, 0)), w->size()};
}

// A page may have no speaker, so null entries are skipped; only visible ones are kept.
QList<PictureBox *> visibleSpeakers(const MainForm &f) {
    QList<PictureBox *> shown;
    for (int p = 0; p < PageCount; ++p)
        if (PictureBox *s = f.speakers().on(pageAt(p)); s && s->isVisible())
            shown.append(s);
    return shown;
}
} // namespace

class TestSpeaker : public QObject {
    Q_OBJECT
private slots:
    void saysTheQuestionAgainWithCaptionsOff_data();
    void saysTheQuestionAgainWithCaptionsOff();
    void hiddenWhereNothingIsAsked_data();
    void hiddenWhereNothingIsAsked();
    void noneOnTheTitlePage();
    void scalesWithTheFittedPage();
};

// Activity ids as ints: 1 Quiz, 2 Puzzle, 6 Sentences. The presenting row checks the first
// statement before any question is asked.
void TestSpeaker::saysTheQuestionAgainWithCaptionsOff_data() {
    QTest::addColumn<int>("activity");
    QTest::addColumn<int>("sentences");
    QTest::addColumn<bool>("presenting");
    QTest::newRow("Quiz") << 1 << 4 << false;
    QTest::newRow("Puzzle") << 2 << 4 << false;
    QTest::newRow("Sentences, a statement") << 6 << 9 << true;
    // Each count lays the pictures out its own way.
    for (int n : {3, 4, 5, 6, 7, 8, 9})
        QTest::addRow("Sentences, %d questions", n) << 6 << n << false;
}

void TestSpeaker::saysTheQuestionAgainWithCaptionsOff() {
    QFETCH(int, activity);
    QFETCH(int, sentences);
    QFETCH(bool, presenting);
    Harness h;
    Program &m = pets(h, sentences);
    MainForm &f = m.mainForm();
    QVERIFY(!m.CaptionsOn);
    f.StartActivity(Activity(activity));
    QString said = QStringLiteral("Pets/Pets20.wav"); // the first statement
    if (!presenting) {
        // Moves Sentences past its statements so that a question is being asked.
        if (activity == 6)
            h.presentAllSentences();
        const int asked = f.cycle().askedItem();
        const int digit = activity == 2 ? puzzleQuestionDigit(QStringLiteral("Pets")) : 3;
        said = QStringLiteral("Pets/Pets%1%2.wav")
                   .arg(digit)
                   .arg(activity == 6 ? QString::number(asked) : twoDigits(asked));
    }
    // The expected sound must have been played.
    QVERIFY(h.msUntilHeard(said) >= 0);
    const QString heard = h.soundPath(said);
    QCOMPARE(visibleSpeakers(f).size(), 1);
    PictureBox *speaker = visibleSpeakers(f).first();
    const PictureBox *page = f.page(f.unit(Activity(activity)).page());
    QCOMPARE(speaker->parentWidget(), page);

    // Big enough for a child's finger, whole in the window, and over nothing the
    // page offers to click.
    QVERIFY(speaker->width() >= 48 && speaker->height() >= 48);
    QVERIFY(QRect(QPoint(0, 0), f.client->size()).contains(inClient(f, speaker)));
    // Only the page's direct children can overlap the speaker in its own coordinates.
    for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != speaker && w->isVisible())
            QVERIFY2(!w->geometry().intersects(speaker->geometry()), w->metaObject()->className());

    // Pressed, it says again what was asked, and nothing else.
    h.untilReady();
    const qsizetype before = h.sound.played.size();
    QTest::mouseClick(speaker, Qt::LeftButton);
    QCOMPARE(h.sound.played.size(), before + 1);
    QCOMPARE(h.sound.played.last(), heard);

    // With captions on the strip says the same, and the two stand apart.
    f.mnuCaptions->trigger();
    QVERIFY(f.caption().LabelFrame->isVisible() && speaker->isVisible());
    QVERIFY(!inClient(f, f.caption().LabelFrame).intersects(inClient(f, speaker)));
    QTest::mouseClick(f.caption().Label, Qt::LeftButton);
    QTest::mouseClick(speaker, Qt::LeftButton);
    QCOMPARE(h.sound.played.mid(before + 1), QStringList({heard, heard}));
}

void TestSpeaker::hiddenWhereNothingIsAsked_data() {
    QTest::addColumn<QString>("then");
    QTest::newRow("Words after Quiz, on the same page") << "Words";
    QTest::newRow("Non in the continue prompt") << "Non";
    QTest::newRow("Memory 1") << "Memory (1 player)";
    QTest::newRow("Memory 2") << "Memory (2 players)";
    QTest::newRow("Snap") << "Snap (2 players)";
}

// Quiz shows a speaker 750 ms in. Each row then leaves for somewhere that asks nothing, and the
// speaker must stay hidden, even after 5000 ms more.
void TestSpeaker::hiddenWhereNothingIsAsked() {
    QFETCH(QString, then);
    Harness h;
    Program &m = pets(h, 4);
    MainForm &f = m.mainForm();
    f.activityItem(Activity::Quiz)->trigger();
    h.clock.advance(750);
    QCOMPARE(visibleSpeakers(f).size(), 1);

    if (then == QLatin1String("Non")) {
        // Stops the timers so only the continue prompt runs.
        f.StopAllTimers();
        f.continueBox().askAfter(10);
        h.clock.advance(10);
        QVERIFY(f.continueBox().isVisible());
        QTest::mouseClick(f.continueBox().noButton, Qt::LeftButton);
        h.clock.advance(1000);
        QCOMPARE(m.CurrentActivity, Activity::Words);
        // Already hidden the moment Words returns, before the box finishes closing.
        QVERIFY(visibleSpeakers(f).isEmpty()); // at once, while the box closes
        h.clock.advance(20);
    } else {
        const auto items = f.activityItems();
        const auto item = std::find_if(items.begin(), items.end(), [&](QAction *a) { return a->text() == then; });
        QVERIFY(item != items.end());
        (*item)->trigger();
        QCOMPARE((*item)->isChecked(), true);
    }
    QVERIFY(visibleSpeakers(f).isEmpty());
    h.clock.advance(5000);
    QVERIFY(visibleSpeakers(f).isEmpty());
}

// Cancelling the topic chooser leaves the title page, which has no speaker.
void TestSpeaker::noneOnTheTitlePage() {
    Harness h;
    Program &m = h.startToChooser();
    m.topicChooser().cancelClicked();
    h.clock.advance(5000);
    MainForm &f = m.mainForm();
    QVERIFY(f.page(Page::Title)->isVisible() && !f.page(Page::Words)->isVisible());
    QVERIFY(visibleSpeakers(f).isEmpty());
}

// In fitted view the page sits on a graphics stage. The speaker's on-screen width is its own width
// times the view scale, to within 2 pixels, and a click where it is seen replays the question.
void TestSpeaker::scalesWithTheFittedPage() {
    Harness h;
    Program &m = pets(h, 4);
    MainForm &f = m.mainForm();
    f.activityItem(Activity::Quiz)->trigger();
    h.clock.advance(750);
    const QString question = h.sound.played.last();
    f.mnuFitToScreen->trigger();
    f.showMaximized();
    QTRY_VERIFY(f.fitView());
    const FitView &v = *f.fitView();
    PictureBox *speaker = f.speakers().on(Page::Words);
    QVERIFY(speaker->isVisible());
    QCOMPARE(speaker->window(), v.stage());

    // The child taps the speaker where it is seen, at the page's scale.
    const QPoint seen = v.view()->mapFromScene(QPointF(speaker->mapTo(v.stage(), speaker->rect().center())));
    const QRect seenRect =
        v.view()->mapFromScene(QRectF(speaker->mapTo(v.stage(), QPoint(0, 0)), speaker->size())).boundingRect();
    QVERIFY(std::abs(seenRect.width() - speaker->width() * v.scale()) <= 2);
    h.untilReady();
    h.sound.played.clear();
    // Clicks the view's viewport at the mapped point, so the press goes through the scene to the
    // speaker.
    QTest::mouseClick(v.view()->viewport(), Qt::LeftButton, {}, seen);
    QCOMPARE(h.sound.played, QStringList{question});
}

QTEST_MAIN(TestSpeaker)
#include "test_speaker.moc"
