/*
 * Tests the Puzzle activity, where each word's picture sits in a box under twelve jigsaw covers
 * and the player answers a spoken question by clicking a box. puzzleOf writes the sounds a topic
 * needs, with known lengths, and starts the program with a chosen piece setting. openPieces reads
 * which covers of a box are lifted, and the tests compare that with the setting, the reveal
 * animation, solved boxes and restarts. The harness clock drives all timing. A clicked box is
 * revealed one piece per 75 ms tick and judged at 975 ms, and then a wrong word's name or a praise
 * follows.
 */
#include <QRadioButton>
#include <QtTest>

#include "activities/puzzle.h"
#include "activities/questioncycle.h"
#include "activities/words.h"
#include "app/continueprompt.h"
#include "app/mainform.h"
#include "platform/desktop.h"
#include "support/harness.h"
#include "topics/catalogue.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
// Indexes into Topics, the same values passed to startWithTopic and FileTitle_Click.
constexpr int Pets = 0, Colours = 1, Body = 21, Weather = 26;

QByteArray settingsWithPieces(int pieces) {
    // The third line of this settings text is the piece count; piecesDialog reads that line back
    // after OK.
    return "0\r\n-1\r\n" + QByteArray::number(pieces) + "\r\n7\r\n1500\r\n1\r\n0\r\n";
}

// A Puzzle of topic t whose every sound exists: questions 800 ms, the names of
// clicked words 700 ms, praises 600 ms.
Program &puzzleOf(Harness &h, int t, int words, int pieces = 5) {
    // Sound paths join the topic code, a digit and the word number in two digits, so for Pets,
    // digit 4 and word 3 the path is Pets/Pets403.wav, the form revealThenCoverAgain spells as
    // Pets40 plus the number.
    const QString code = QString::fromLatin1(Topics[t].code);
    for (int w = 0; w < words; ++w) {
        // Both question digits and both name digits are written for each word, since which one of
        // each pair is used differs by topic, as soundDigitsByTopic checks.
        for (int digit : {3, 4})
            h.writeSound(QStringLiteral("%1/%1%2%3.wav").arg(code).arg(digit).arg(twoDigits(w)), 50 * 800);
        for (int digit : {1, 2})
            h.writeSound(QStringLiteral("%1/%1%2%3.wav").arg(code).arg(digit).arg(twoDigits(w)), 35 * 700);
    }
    // gen101 to gen109 are the praises heard after a right answer; gen110 follows the last
    // question, and FG001.wav is the continue prompt's question.
    for (int d = 1; d <= 9; ++d)
        h.writeSound(QStringLiteral("gen10%1.wav").arg(d), 30 * 600);
    for (const char *s : {"gen110.wav", "FG001.wav"})
        h.writeSound(QString::fromLatin1(s), 1000);
    return h.startWithTopic(t, words, 0, settingsWithPieces(pieces));
}

// Which pieces of box k show their picture; -1 for a piece showing both or
// neither of its cover and its outline, which no comparison accepts.
QList<int> openPieces(Puzzle &p, int k) {
    // Piece j of box k sits at 12 * k + j in both Cover and Piece; an open piece has its cover
    // hidden while its picture piece shows, and is listed by j.
    QList<int> open;
    for (int j = 0; j < 12; ++j) {
        if (p.Cover[12 * k + j]->isHidden() == p.Piece[12 * k + j]->isHidden())
            open << -1;
        else if (p.Cover[12 * k + j]->isHidden())
            open << j;
    }
    return open;
}

} // namespace

class TestPuzzle : public QObject {
    Q_OBJECT
private slots:
    void piecesCoverThePictureExactly();
    void coversGreyInTheColoursTopicOnly();
    void soundDigitsByTopic_data();
    void soundDigitsByTopic();
    void startingPieces_data();
    void startingPieces();
    void revealThenCoverAgain();
    void solvedBoxesAndTheEnd();
    void haltedMidRevealThenStartedAgain();
    void piecesDialog();
};

void TestPuzzle::piecesCoverThePictureExactly() {
    // Every pixel of the 250 x 180 picture lies under exactly one cover, and each
    // cover stays inside its rectangle.
    QList<QList<int>> owners(250, QList<int>(180, 0));
    for (int j = 0; j < 12; ++j) {
        const QRect t = pieceRectTwips(j);
        const QRect r = twipsRect(t.x(), t.y(), t.width(), t.height());
        QVERIFY(QRectF(r).contains(pieceOutline(j).boundingRect()));
        const QImage cover = coverPicture(j).toImage();
        const QImage outline = outlinePicture(j).toImage();
        QCOMPARE(cover.size(), r.size());
        QCOMPARE(outline.size(), r.size());
        int inside = 0, black = 0;
        for (int y = 0; y < r.height(); ++y) {
            for (int x = 0; x < r.width(); ++x) {
                const QColor c = cover.pixelColor(x, y);
                // Cover pixels must be fully transparent or the cover green (0, 192, 0), and
                // outline pixels transparent or black, so no blended edge pixels are allowed.
                QVERIFY(c.alpha() == 0 || c == QColor(0, 192, 0));
                if (c.alpha() != 0) {
                    ++inside;
                    if (r.x() + x < 250 && r.y() + y < 180)
                        ++owners[r.x() + x][r.y() + y];
                }
                const QColor o = outline.pixelColor(x, y);
                QVERIFY(o.alpha() == 0 || o == QColor(Qt::black));
                black += o.alpha() != 0;
            }
        }
        // A jigsaw piece, not its rectangle: tabs and blanks leave corners free.
        QVERIFY2(inside < r.width() * r.height() * 0.9, qPrintable(QString::number(j)));
        // The outline needs more black pixels than its rectangle's width plus height, so a few
        // stray pixels cannot pass.
        QVERIFY(black > r.width() + r.height());
    }
    for (int x = 0; x < 250; ++x)
        for (int y = 0; y < 180; ++y)
            QVERIFY2(owners[x][y] == 1, qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(owners[x][y])));
}

void TestPuzzle::soundDigitsByTopic_data() {
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("questionDigit");
    QTest::addColumn<int>("wordDigit");
    QTest::newRow("Body") << Body << 3 << 1;
    QTest::newRow("Weather") << Weather << 4 << 1;
    QTest::newRow("Pets") << Pets << 4 << 2;
}

// The question and the clicked word's name use different digits by topic: Body asks with 3,
// Weather and Pets with 4; Body and Weather name a word with 1, Pets with 2.
void TestPuzzle::soundDigitsByTopic() {
    QFETCH(int, topic);
    QFETCH(int, questionDigit);
    QFETCH(int, wordDigit);
    Harness h;
    Program &m = puzzleOf(h, topic, 9);
    MainForm &f = m.mainForm();
    const QString code = m.TopicCode;
    f.activityItem(Activity::Puzzle)->trigger();
    QVERIFY(f.activityItem(Activity::Puzzle)->isChecked());
    const int asked = f.cycle().askedItem();
    const int wrong = (asked + 1) % 9;
    const QString question = QStringLiteral("%1/%1%2%3.wav").arg(code).arg(questionDigit).arg(twoDigits(asked));
    // The first question comes 750 ms after the Puzzle starts, and clicking the caption replays
    // it.
    QCOMPARE(h.msUntilHeard(question), 750);
    QCOMPARE(f.caption().Label->text(), QStringLiteral(" Trouve le mot %1. ").arg(asked));
    QCOMPARE(f.caption().LabelFrame->topTwips(), 9999 - 990);
    QTest::mouseClick(f.caption().Label, Qt::LeftButton);
    QCOMPARE(h.sound.played.last(), h.soundPath(question));
    h.untilReady();
    f.puzzle().Cover_Click(12 * wrong + 7);
    // The wrong box is revealed for 975 ms and its name follows 100 ms later; the question comes
    // again 700 ms after that, the length puzzleOf gives name sounds.
    QCOMPARE(h.msUntilHeard(QStringLiteral("%1/%1%2%3.wav").arg(code).arg(wordDigit).arg(twoDigits(wrong))), 975 + 100);
    QCOMPARE(h.msUntilHeard(question), 700);
}

void TestPuzzle::startingPieces_data() {
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("open");
    // open is how many pieces each box should show, and never lists pieces kept covered, more of
    // them above nine words; settings below 1 are held to 1 and above 6 to 6.
    QTest::addColumn<QList<int>>("never");
    QTest::newRow("12 words, 6 pieces") << 12 << 6 << 6 << QList<int>{3, 5, 6, 7, 11};
    QTest::newRow("10 words, 1 piece") << 10 << 1 << 1 << QList<int>{3, 5, 6, 7, 11};
    QTest::newRow("8 words, 6 pieces") << 8 << 6 << 6 << QList<int>{5, 6};
    QTest::newRow("9 words, 3 pieces") << 9 << 3 << 3 << QList<int>{5, 6};
    QTest::newRow("damaged 0 is held to 1") << 7 << 0 << 1 << QList<int>{5, 6};
    QTest::newRow("damaged -3 is held to 1") << 7 << -3 << 1 << QList<int>{5, 6};
    QTest::newRow("damaged 40 is held to 6") << 12 << 40 << 6 << QList<int>{3, 5, 6, 7, 11};
}

void TestPuzzle::startingPieces() {
    QFETCH(int, words);
    QFETCH(int, setting);
    QFETCH(int, open);
    QFETCH(QList<int>, never);
    Harness h;
    Program &m = puzzleOf(h, Pets, words, setting);
    MainForm &f = m.mainForm();
    Puzzle &p = f.puzzle();
    QList<QList<int>> first;
    int withSliver = 0;
    // Two series are started so each box's openings can be compared; first keeps the lists from
    // series 0 and is emptied for any box drawn differently in series 1.
    for (int series = 0; series < 2; ++series) {
        f.StartActivity(Activity::Puzzle);
        QVERIFY(!f.page(Page::Puzzle)->isHidden() && f.page(Page::Words)->isHidden());
        QSet<int> places;
        for (int k = 0; k < words; ++k) {
            QList<int> shown = openPieces(p, k);
            // In a narrow box the right column's sliver is open exactly when the
            // piece to its left is: never a strip of covers alone down the edge.
            for (const auto &[left, right] : {std::pair{2, 3}, {6, 7}, {10, 11}})
                if (words > 9) {
                    QVERIFY2(shown.contains(left) == shown.contains(right),
                             qPrintable(QStringLiteral("box %1 pieces %2 and %3").arg(k).arg(left).arg(right)));
                    // removeAll returns how many sliver entries it took out, so slivers add to
                    // withSliver but not to the count compared with open.
                    withSliver += shown.removeAll(right);
                }
            QCOMPARE(shown.size(), open);
            for (int j : never)
                QVERIFY2(!shown.contains(j), qPrintable(QStringLiteral("box %1 piece %2").arg(k).arg(j)));
            if (series == 0)
                first << shown;
            else if (shown != first[k])
                first[k].clear(); // drawn anew
            QVERIFY(!f.puzzle().PictureBox_[k]->isHidden());
            // Each box's place becomes one key, left times 100000 plus top, so the set's size
            // shows that no two boxes share a place.
            places.insert(f.puzzle().PictureBox_[k]->leftTwips() * 100000 + f.puzzle().PictureBox_[k]->topTwips());
        }
        QCOMPARE(places.size(), words);
        // Boxes past the word count stay hidden.
        for (int k = words; k < 12; ++k)
            QVERIFY(f.puzzle().PictureBox_[k]->isHidden());
    }
    if (open < 6 || words <= 9) // with 6 of 7 possible, two series may well agree
        QVERIFY(std::any_of(first.begin(), first.end(), [](const QList<int> &l) { return l.isEmpty(); }));
    QCOMPARE(m.PuzzlePieces, setting); // used held, not stored
    // Among 20 or more boxes, a piece by the sliver opened at least once.
    if (words > 9 && open >= 5)
        QVERIFY(withSliver > 0);
}

// The colour a box's covers show, read off the picture of the first covered
// piece; none when every piece is open.
QColor shownCover(Puzzle &p, int k) {
    // Returns the first fully opaque pixel of the first covered piece's picture, scanning row by
    // row; a default QColor, equal to neither expected colour, comes back when nothing is covered.
    for (int j = 0; j < 12; ++j)
        if (!p.Cover[12 * k + j]->isHidden()) {
            const QImage cover = p.Cover[12 * k + j]->picture().toImage();
            for (int y = 0; y < cover.height(); ++y)
                for (int x = 0; x < cover.width(); ++x)
                    if (cover.pixelColor(x, y).alpha() == 255)
                        return cover.pixelColor(x, y);
        }
    return {};
}

void TestPuzzle::coversGreyInTheColoursTopicOnly() {
    // "Trouve le vert." must not be asked among boxes all green with covers;
    // and the next topic gets its green covers back.
    Harness h;
    // A Pets topic on disk lets the test switch to it through the topic chooser after the Colours
    // run.
    h.writeTopic(QStringLiteral("Pets"), 9, 0);
    Program &m = puzzleOf(h, Colours, 10);
    MainForm &f = m.mainForm();
    f.StartActivity(Activity::Puzzle);
    h.untilReady();
    for (int k = 0; k < 10; ++k)
        QCOMPARE(shownCover(f.puzzle(), k), QColor(0x80, 0x80, 0x80));
    // A click and then a double click on the Pets title load that topic, after which the covers
    // are green (0, 192, 0) again.
    m.topicChooser().FileTitle_Click(Pets);
    m.topicChooser().FileTitle_DblClick(Pets);
    f.StartActivity(Activity::Puzzle);
    h.untilReady();
    for (int k = 0; k < 9; ++k)
        QCOMPARE(shownCover(f.puzzle(), k), QColor(0, 192, 0));
}

void TestPuzzle::revealThenCoverAgain() {
    Harness h;
    Program &m = puzzleOf(h, Pets, 9, 3);
    MainForm &f = m.mainForm();
    Puzzle &p = f.puzzle();
    f.StartActivity(Activity::Puzzle);
    h.untilReady();
    const int asked = f.cycle().askedItem();
    const int wrong = (asked + 1) % 9;
    const QList<int> before = openPieces(p, wrong);
    // A real click on a cover of the wrong box.
    QTest::mouseClick(p.Cover[12 * wrong + 5], Qt::LeftButton);
    // The click blocks input and records the wrong box as the last one clicked.
    QVERIFY(!m.InputReady);
    QCOMPARE(f.puzzle().LastClickedPicture, wrong);
    const int heard = h.sound.played.size();
    for (int tick = 1; tick <= 12; ++tick) {
        h.clock.advance(75);
        for (int j = 0; j < 12; ++j)
            QCOMPARE(p.Cover[12 * wrong + j]->isHidden(), j < tick || before.contains(j));
        // Nothing else can be clicked meanwhile.
        p.Cover_Click(12 * asked);
        // A click on the asked box during the reveal leaves LastClickedPicture on the wrong box.
        QCOMPARE(f.puzzle().LastClickedPicture, wrong);
    }
    QCOMPARE(h.sound.played.size(), heard);
    QVERIFY(f.timers().named(QStringLiteral("pieceReveal")).enabled());
    // Twelve ticks make 900 ms, and the caption still shows 74 ms later; at 975 ms it is hidden
    // and wrongWord takes over from pieceReveal.
    h.clock.advance(74);
    QVERIFY(f.caption().LabelFrame->isVisible());
    h.clock.advance(1); // 975 ms: judged
    QVERIFY(!f.timers().named(QStringLiteral("pieceReveal")).enabled());
    QVERIFY(!f.caption().LabelFrame->isVisible());
    QVERIFY(f.timers().named(QStringLiteral("wrongWord")).enabled());
    p.Cover_Click(12 * asked);
    h.clock.advance(100);
    // 100 ms after judgement the wrong word's name plays with the whole picture open; Pets names
    // use digit 2.
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("Pets/Pets20%1.wav").arg(wrong)));
    QCOMPARE(openPieces(p, wrong).size(), 12); // the whole wrong picture while its name is said
    p.Cover_Click(12 * asked);
    QCOMPARE(f.puzzle().LastClickedPicture, wrong);
    h.clock.advance(700);
    // After the 700 ms name the box returns to exactly the pieces open before the click, the
    // question is asked again, and the box is not marked solved.
    QCOMPARE(openPieces(p, wrong), before);
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("Pets/Pets40%1.wav").arg(asked)));
    QVERIFY(!p.BoxSolved[wrong]);
}

void TestPuzzle::solvedBoxesAndTheEnd() {
    Harness h;
    Program &m = puzzleOf(h, Pets, 7);
    MainForm &f = m.mainForm();
    Puzzle &p = f.puzzle();
    f.StartActivity(Activity::Puzzle);
    // QuestionOrder gives the box asked at each step, so order[q] is the right answer to question
    // q.
    const std::array<int, 12> order = f.cycle().QuestionOrder;
    for (int q = 0; q < 7; ++q) {
        h.untilReady();
        if (q > 0) {
            // A solved box: nothing happens, and the question still waits.
            p.Cover_Click(12 * order[q - 1] + 3);
            p.Piece_Click(12 * order[q - 1] + 3);
            QVERIFY(m.InputReady);
            QVERIFY(!f.timers().named(QStringLiteral("pieceReveal")).enabled());
        }
        // Clicking piece 11 of the right box starts the same reveal, silent until it is judged at
        // 975 ms.
        p.Piece_Click(12 * order[q] + 11);
        const int heard = h.sound.played.size();
        h.clock.advance(974);
        QCOMPARE(h.sound.played.size(), heard);
        h.clock.advance(1);
        const QString said = h.sound.played.last();
        if (q < 6) {
            // A path as long as gen101.wav's that contains /gen10 is gen10 plus one character and
            // .wav, so a praise from that set.
            QVERIFY2(said.contains(QStringLiteral("/gen10")) &&
                         said.size() == h.soundPath(QStringLiteral("gen101.wav")).size(),
                     qPrintable(said));
            QVERIFY(p.BoxSolved[order[q]]);
            QCOMPARE(openPieces(p, order[q]).size(), 12);
        } else {
            // The seventh and last right answer plays gen110.wav instead, and the prompt asks 3000
            // ms later.
            QCOMPARE(said, h.soundPath(QStringLiteral("gen110.wav")));
        }
        // Clicks during the praise are ignored.
        p.Cover_Click(12 * order[std::min(q + 1, 6)]);
        QVERIFY(!f.timers().named(QStringLiteral("pieceReveal")).enabled());
    }
    QCOMPARE(h.msUntilHeard(QStringLiteral("FG001.wav")), 3000);
    QVERIFY(f.continueBox().isVisible());
    // "Oui" gives a fresh series: every box partly covered again, none solved.
    f.continueBox().yesClicked();
    h.clock.advance(1020);
    QCOMPARE(m.CurrentActivity, Activity::Puzzle);
    for (int k = 0; k < 7; ++k) {
        QVERIFY(!p.BoxSolved[k]);
        // Five pieces are open per box, the setting puzzleOf uses by default.
        QCOMPARE(openPieces(p, k).size(), 5);
    }
}

void TestPuzzle::haltedMidRevealThenStartedAgain() {
    Harness h;
    Program &m = puzzleOf(h, Pets, 9);
    MainForm &f = m.mainForm();
    Puzzle &p = f.puzzle();
    f.StartActivity(Activity::Puzzle);
    h.untilReady();
    // Four past the asked box, modulo the nine words, so the click reveals a wrong box.
    const int box = (f.cycle().askedItem() + 4) % 9;
    p.Cover_Click(12 * box);
    // 300 ms is four 75 ms ticks into the reveal.
    h.clock.advance(300);
    emit f.mnuActivity->aboutToShow(); // the Activity menu stops everything
    QCOMPARE(h.clock.armedCount(), 0);
    const QList<int> halfway = openPieces(p, box);
    const int heard = h.sound.played.size();
    // Twenty seconds on, no cover has moved and no sound has played; input stays blocked until an
    // activity is chosen again.
    h.clock.advance(20000);
    QCOMPARE(openPieces(p, box), halfway);
    QCOMPARE(h.sound.played.size(), heard);
    QVERIFY(!m.InputReady);
    // Choosing Puzzle again deals a fresh series with five open pieces per box and asks its first
    // question after 750 ms.
    f.activityItem(Activity::Puzzle)->trigger();
    for (int k = 0; k < 9; ++k)
        QCOMPARE(openPieces(p, k).size(), 5);
    QCOMPARE(h.msUntilHeard(QStringLiteral("Pets/Pets4%1.wav").arg(twoDigits(f.cycle().askedItem()))), 750);
}

void TestPuzzle::piecesDialog() {
    Harness h;
    Program &m = puzzleOf(h, Pets, 9, 3);
    MainForm &f = m.mainForm();
    Puzzle &p = f.puzzle();
    f.StartActivity(Activity::Puzzle);
    h.clock.advance(300); // the first question is still to come
    f.mnuJigsaw->trigger();
    JigsawBox &box = p.jigsawBox();
    QVERIFY(box.isVisible());
    // The open dialog holds the pending question: nextQuestion is off while it shows.
    QVERIFY(!f.timers().named(QStringLiteral("nextQuestion")).enabled());
    h.clock.advance(20);
    // After 20 ms the dialog shows the current setting, 3, checked.
    QVERIFY(box.pieceChoices[3]->isChecked());
    // Escape works as Cancel.
    box.pieceChoices[1]->setChecked(true);
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(!box.isVisible());
    QCOMPARE(m.PuzzlePieces, 3);
    QVERIFY(f.wordsRecorderButton->isHidden() && f.sentencesRecorderButton->isHidden());
    // The pending question step is taken up again.
    const QString first = QStringLiteral("Pets/Pets40%1.wav").arg(f.cycle().askedItem());
    // The question still comes a full 750 ms after the cancel, though 320 ms had passed before the
    // dialog opened.
    QCOMPARE(h.msUntilHeard(first), 750);

    // OK during a Puzzle: stored, and a new series with that many pieces.
    h.clock.advance(300);
    f.mnuJigsaw->trigger();
    h.clock.advance(20);
    box.pieceChoices[2]->setChecked(true);
    QTest::mouseClick(box.ComOK, Qt::LeftButton);
    QCOMPARE(m.PuzzlePieces, 2);
    // Splitting on newline leaves the carriage return, so the third stored line reads " 2 \r".
    QCOMPARE(h.readSettings().split('\n').value(2), QByteArray(" 2 \r"));
    // OK during a Puzzle restarts at question 0 with the first question 750 ms away and deals two
    // open pieces to each of the nine boxes.
    QCOMPARE(f.cycle().CurrentQuestion, 0);
    QCOMPARE(h.clock.nextDueIn(), 750);
    for (int k = 0; k < 9; ++k)
        QCOMPARE(openPieces(p, k).size(), 2);

    // OK on another page starts nothing and restores nothing.
    f.StartActivity(Activity::Words);
    // A picture click on Words arms inputDelay; after OK outside a Puzzle no timer is left armed,
    // inputDelay included, and Words stays current.
    f.words().pictureClicked(0);
    QVERIFY(f.timers().named(QStringLiteral("inputDelay")).enabled());
    f.mnuJigsaw->trigger();
    h.clock.advance(20);
    QVERIFY(box.pieceChoices[2]->isChecked());
    box.pieceChoices[6]->setChecked(true);
    box.ComOK_Click();
    QCOMPARE(m.PuzzlePieces, 6);
    QCOMPARE(m.CurrentActivity, Activity::Words);
    QCOMPARE(h.clock.armedCount(), 0);

    // A damaged setting opens the dialog on the nearest choice.
    m.PuzzlePieces = 17;
    f.mnuJigsaw->trigger();
    h.clock.advance(20);
    QVERIFY(box.pieceChoices[6]->isChecked());
    box.ComCancel_Click();
    QCOMPARE(m.PuzzlePieces, 17);
}

QTEST_MAIN(TestPuzzle)
#include "test_puzzle.moc"
