// Keyboard and one-switch play: the arrows, Space and Enter, Tab to the picture
// menu, the boxes a child answers, and switch scanning, through the real windows
// on the manual clock.
#include <QtTest>
#include <algorithm>

#include "activities/memory.h"
#include "activities/puzzle.h"
#include "activities/questioncycle.h"
#include "activities/sentences.h"
#include "activities/words.h"
#include "app/continueprompt.h"
#include "app/keyboardfocus.h"
#include "app/mainform.h"
#include "app/picturemenu.h"
#include "app/speaker.h"
#include "classroom/classroom.h"
#include "players/whoisplaying.h"
#include "support/harness.h"
#include "topics/topicchooser.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
constexpr int Pets = 0;
const QByteArray NoShuffle = "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n";

// The files of Pets with `words` words: a voice for each word, its questions and
// its Memory picture, the praises and closing sounds, and the chooser's titles.
void petsFiles(Harness &h, int words) {
    for (int w = 0; w < words; ++w) {
        h.writeSound(QStringLiteral("Pets/Pets%1.wav").arg(w), 50 * 400);
        for (int digit : {3, 4})
            h.writeSound(QStringLiteral("Pets/Pets%1%2.wav").arg(digit).arg(twoDigits(w)), 50 * 800);
        for (int digit : {1, 2})
            h.writeSound(QStringLiteral("Pets/Pets%1%2.wav").arg(digit).arg(twoDigits(w)), 35 * 700);
        h.writePicture(QStringLiteral("Pictures/Pets/Pets%1a.jpg").arg(w), 185, 139, Qt::green);
    }
    h.writePicture(QStringLiteral("Pictures/santa fe stucco.bmp"), 185, 139, Qt::darkYellow);
    for (int d = 1; d <= 9; ++d)
        h.writeSound(QStringLiteral("gen10%1.wav").arg(d), 30 * 600);
    for (const char *s :
         {"gen110.wav", "FG001.wav", "success.wav", "uhu.wav", "dingdong.wav", "who01.wav", "gen001.wav", "gen002.wav"})
        h.writeSound(QString::fromLatin1(s), 1000);
    for (int t = 0; t < TopicCount; ++t)
        h.writeSound(QStringLiteral("Menu/Title%1.wav").arg(t), 1000);
}

Program &pets(Harness &h, int words) {
    petsFiles(h, words);
    return h.startWithTopic(Pets, words, 0, NoShuffle);
}

// Start-up to the chooser, with Pets of `words` words and a class of two.
Program &petsWithAClass(Harness &h, int words, bool scanning) {
    petsFiles(h, words);
    h.writeSettings(NoShuffle);
    if (scanning)
        putFile(h.settingsFolder() + QStringLiteral("/lirabel.ini"), "[Options]\nSwitchScanning=1\n");
    h.writeTopic(QString::fromLatin1(Topics[Pets].code), words);
    Classroom c(h.clock);
    c.open(h.classFolder());
    c.addChild(QStringLiteral("Léa"), 3);
    c.addChild(QStringLiteral("Tom"), 7);
    return h.startToChooser();
}

// A key pressed and let go, as the keyboard sends it: to the widget with the
// focus, else to the active window.
void press(MainForm &f, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget *to = QApplication::focusWidget()         ? QApplication::focusWidget()
                  : QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                      : &f;
    QTest::keyClick(to, key, mods);
}

// The arrows towards `target`, one press at a time, until the frame is on it:
// up or down to its row first, then along it; along first where that way comes
// round again (over a blank or past boxes left out).
bool arrowTo(MainForm &f, QWidget *target) {
    KeyboardFocus &k = f.keyboard();
    QHash<QWidget *, int> seen;
    for (int step = 0; step < 30; ++step) {
        QWidget *at = k.focused();
        if (at == target)
            return true;
        if (!at) {
            press(f, Qt::Key_Right);
            continue;
        }
        const QPoint d = target->mapToGlobal(QPoint(0, 0)) - at->mapToGlobal(QPoint(0, 0));
        const bool along = std::abs(d.y()) <= 2 || (++seen[at] > 1 && std::abs(d.x()) > 2);
        press(f, along ? (d.x() > 0 ? Qt::Key_Right : Qt::Key_Left) : (d.y() > 0 ? Qt::Key_Down : Qt::Key_Up));
    }
    return false;
}

// Lets the clock run, touching nothing, until switch scanning has framed `target`.
bool scanTo(Harness &h, MainForm &f, QWidget *target) {
    for (int t = 0; t < 60000 && f.keyboard().focused() != target; t += 100)
        h.clock.advance(100);
    return f.keyboard().focused() == target;
}

// The clock run until the page takes clicks again (the scanning's timer never
// lets the clock run dry, so the harness's untilReady would not stop).
bool readyWithin(Harness &h, Program &m, int ms = 20000) {
    for (int t = 0; t < ms && !m.InputReady; t += 50)
        h.clock.advance(50);
    return m.InputReady;
}

int partner(const MemoryGame &g, int b) {
    for (int o = 0; o < 18; ++o)
        if (o != b && g.board().wordOf(o) == g.board().wordOf(b))
            return o;
    return -1;
}

// Memory to its end with the switch alone: each box framed by the scanning,
// then Space. Once pairs are found, a whole round of the frame passes them by.
void playMemoryBySwitch(Harness &h, Program &m) {
    MainForm &f = m.mainForm();
    KeyboardFocus &k = f.keyboard();
    MemoryGame &g = f.memory();
    bool roundChecked = false;
    for (int b = 0; b < 18; ++b) {
        // The last pair ends the game: no input comes back after it.
        if (!readyWithin(h, m) && m.PairsFound == 9)
            break;
        if (g.board().found(b))
            continue;
        if (m.PairsFound == 4 && !roundChecked) {
            roundChecked = true;
            for (int step = 0; step < 18; ++step) {
                h.clock.advance(1500);
                for (int o = 0; o < 18; ++o)
                    QVERIFY2(!g.board().found(o) || k.focused() != g.boxes[std::size_t(o)],
                             qPrintable(QString::number(o)));
            }
        }
        for (int box : {b, partner(g, b)}) {
            QVERIFY(readyWithin(h, m));
            QVERIFY2(scanTo(h, f, g.boxes[std::size_t(box)]), qPrintable(QString::number(box)));
            press(f, Qt::Key_Space);
            QVERIFY(!g.board().mayOpen(box));
        }
    }
    QVERIFY(roundChecked);
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void arrowsAndSpacePlayAQuizSeries();
    void arrowsGoToTheNearestNeighbour_data();
    void arrowsGoToTheNearestNeighbour();
    void puzzlePicturesAreFramedWhole();
    void sentencesByTheArrowButtonsAndPictures();
    void tabReachesThePictureMenu_data();
    void tabReachesThePictureMenu();
    void chooserAndWhoIsPlayingByKeys();
    void keysAloneFromStartUpToQuizAndMemory();
    void switchScanningPlaysWordsAndMemory();
    void switchAloneFromStartUpToQuizAndMemory();
};

void TestKeyboard::arrowsAndSpacePlayAQuizSeries() {
    Harness h;
    Program &m = pets(h, 7);
    MainForm &f = m.mainForm();
    KeyboardFocus &k = f.keyboard();
    h.scriptChoices({3, 6, 0, 5, 1, 4, 2}, 7);
    f.activityItem(Activity::Quiz)->trigger();
    // Mouse users never see the frame.
    h.untilReady();
    QVERIFY(!k.focused());
    QVERIFY(!f.findChild<QWidget *>(QStringLiteral("keyboardFocusFrame")));
    // Seven pictures stand 2, 3 and 2, the middle row set half a picture
    // aside: down from the first goes to the middle row, not past it.
    press(f, Qt::Key_Right);
    const QWidget *first = k.focused();
    QVERIFY(first);
    press(f, Qt::Key_Down);
    QVERIFY(k.focused() && k.focused() != first);
    const int dy = k.focused()->mapToGlobal(QPoint(0, 0)).y() - first->mapToGlobal(QPoint(0, 0)).y();
    QVERIFY2(dy > 0 && dy < 2 * first->height(), qPrintable(QString::number(dy)));

    for (int q = 0; q < 7; ++q) {
        h.untilReady();
        QWidget *asked = f.words().pictureBoxes[std::size_t(f.cycle().askedItem())];
        QVERIFY2(arrowTo(f, asked), qPrintable(QStringLiteral("question %1").arg(q)));
        // The frame is drawn over the picture, visibly.
        auto *frame = f.findChild<QWidget *>(QStringLiteral("keyboardFocusFrame"));
        QVERIFY(frame && frame->isVisible() && frame->parentWidget() == asked);
        QCOMPARE(frame->size(), asked->size());
        const int heard = h.sound.played.size();
        press(f, q % 2 ? Qt::Key_Return : Qt::Key_Space);
        QCOMPARE(f.cycle().CurrentQuestion, std::min(q + 1, 6));
        QVERIFY(h.sound.played.size() > heard);
    }
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("gen110.wav")));
    QVERIFY(h.msUntilHeard(QStringLiteral("FG001.wav")) > 0);
    QVERIFY(f.continueBox().isVisible());

    // Past the series, a mouse click hides the frame; the next arrow shows it
    // again where it was, without moving it.
    f.continueBox().yesClicked();
    h.untilReady();
    QWidget *was = k.focused();
    QVERIFY(was);
    QTest::mouseClick(f.page(Page::Words), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!k.focused());
    press(f, Qt::Key_Left);
    QCOMPARE(k.focused(), was);
    // Without the frame, Space clicks nothing.
    QTest::mouseClick(f.page(Page::Words), Qt::LeftButton, {}, QPoint(2, 2));
    const int question = f.cycle().CurrentQuestion;
    const int heard = h.sound.played.size();
    press(f, Qt::Key_Space);
    h.clock.advance(100);
    QCOMPARE(f.cycle().CurrentQuestion, question);
    QCOMPARE(h.sound.played.size(), heard);
}

// Memory's board: five boxes a row, the blank centre block in the middle
// column of rows 1 and 2.
//    0  1  2  3  4
//    5  6  .  7  8
//    9 10  . 11 12
//   13 14 15 16 17
void TestKeyboard::arrowsGoToTheNearestNeighbour_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("box");
    const int L = Qt::Key_Left, R = Qt::Key_Right, U = Qt::Key_Up, D = Qt::Key_Down;
    QTest::newRow("the first arrow shows the frame on the first box") << QList<int>{D} << 0;
    QTest::newRow("along a row") << QList<int>{R, R, R} << 2;
    QTest::newRow("down a column") << QList<int>{R, D, D, D} << 13;
    QTest::newRow("across the blank centre") << QList<int>{R, D, R, R} << 7;
    QTest::newRow("down over the blank centre") << QList<int>{R, R, R, D} << 15;
    QTest::newRow("back up over it") << QList<int>{R, R, R, D, U} << 2;
    QTest::newRow("from beside the centre, down the same column") << QList<int>{R, D, R, D} << 10;
    QTest::newRow("nothing further: the frame stays") << QList<int>{R, L, U, L} << 0;
    QTest::newRow("the last box, then no further") << QList<int>{R, R, R, R, R, D, D, D, R, D} << 17;
}

void TestKeyboard::arrowsGoToTheNearestNeighbour() {
    QFETCH(QList<int>, keys);
    QFETCH(int, box);
    Harness h;
    Program &m = pets(h, 9);
    MainForm &f = m.mainForm();
    f.activityItem(Activity::Memory1)->trigger();
    QCOMPARE(m.CurrentActivity, Activity::Memory1);
    for (int key : keys)
        press(f, Qt::Key(key));
    QCOMPARE(f.keyboard().focused(), f.memory().boxes[std::size_t(box)]);
    // Space opens the framed box as a click would: its word is said.
    const QString sound = h.soundPath(m.topicSound(QString::number(f.memory().board().wordOf(box))));
    press(f, Qt::Key_Space);
    QCOMPARE(h.sound.played.last(), sound);
    QCOMPARE(f.memory().board().first(), box);
}

void TestKeyboard::puzzlePicturesAreFramedWhole() {
    Harness h;
    Program &m = pets(h, 9);
    MainForm &f = m.mainForm();
    Puzzle &p = f.puzzle();
    f.activityItem(Activity::Puzzle)->trigger();
    h.untilReady();
    // Each picture under its twelve covers is one stop of the arrows, not twelve;
    // the speaker, which says the question again, is one more.
    const auto targets = f.keyboard().pageTargets();
    QCOMPARE(int(targets.size()), 10);
    QVERIFY(std::count(targets.begin(), targets.end(), f.speakers().on(Page::Puzzle)) == 1);
    const int asked = f.cycle().askedItem();
    QVERIFY(arrowTo(f, p.PictureBox_[std::size_t(asked)]));
    press(f, Qt::Key_Space);
    QCOMPARE(p.LastClickedPicture, asked);
    h.clock.advance(975);
    QVERIFY(p.BoxSolved[std::size_t(asked)]);
}

// Sentences: the presentation stepped with its arrow button, then every question
// answered on its picture, all from the keyboard.
void TestKeyboard::sentencesByTheArrowButtonsAndPictures() {
    Harness h;
    for (int s = 0; s < 4; ++s)
        for (int kind : {2, 3})
            h.writeSound(QStringLiteral("Pets/Pets%1%2.wav").arg(kind).arg(s), 42 * 1000);
    for (const char *s : {"gen001.wav", "gen002.wav", "gen001a.wav", "gen002a.wav", "success.wav", "FG001.wav"})
        h.writeSound(QString::fromLatin1(s), 1000);
    Program &m = h.startWithTopic(Pets, 9, 4, NoShuffle);
    MainForm &f = m.mainForm();
    Sentences &st = f.sentences();
    f.activityItem(Activity::Sentences)->trigger();
    while (st.SentenceShown < m.SentenceCount) {
        while (!st.ComNext->isEnabled() && h.clock.advanceToNext()) {
        }
        const int shown = st.SentenceShown;
        QVERIFY(arrowTo(f, st.ComNext));
        press(f, Qt::Key_Space);
        QCOMPARE(st.SentenceShown, shown + 1);
    }
    QuestionCycle &c = f.cycle();
    for (int q = 0; q < 4; ++q) {
        h.untilReady();
        QVERIFY(arrowTo(f, st.SentencePicture[std::size_t(c.askedItem())]));
        press(f, Qt::Key_Enter);
    }
    QVERIFY(h.msUntilHeard(QStringLiteral("success.wav")) > 0);
    QCOMPARE(c.CurrentQuestion, 4);
}

void TestKeyboard::tabReachesThePictureMenu_data() {
    QTest::addColumn<bool>("fitted");
    QTest::newRow("floating menu") << false;
    QTest::newRow("fitted: the page scaled, the menu docked") << true;
}

void TestKeyboard::tabReachesThePictureMenu() {
    QFETCH(bool, fitted);
    Harness h;
    Program &m = pets(h, 7);
    MainForm &f = m.mainForm();
    KeyboardFocus &k = f.keyboard();
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(menu && menu->isVisible());
    if (fitted) {
        f.showMaximized();
        QTRY_VERIFY(f.fillsScreen());
        f.mnuFitToScreen->trigger();
        QVERIFY(f.fitView() && menu->docked());
    }
    QCOMPARE(m.CurrentActivity, Activity::Words);

    press(f, Qt::Key_Down);
    QWidget *onPage = k.focused();
    QCOMPARE(onPage, f.words().pictureBoxes[0]);
    // Tab goes over to the menu, whose buttons the arrows walk; one Tab goes back
    // to the picture last framed on the page, from any of them.
    press(f, Qt::Key_Tab);
    QCOMPARE(k.focused(), menu->Button[0]);
    press(f, Qt::Key_Down);
    QCOMPARE(k.focused(), menu->Button[2]);
    press(f, Qt::Key_Tab);
    QCOMPARE(k.focused(), onPage);
    // Shift+Tab goes to the last button taking clicks: those greyed for this
    // topic (Memory, Sentences) are passed over.
    press(f, Qt::Key_Tab, Qt::ShiftModifier);
    auto lastOn = std::find_if(menu->Button.rbegin(), menu->Button.rend(), [](QWidget *b) { return b->isEnabled(); });
    QVERIFY(lastOn != menu->Button.rbegin());
    QCOMPARE(k.focused(), *lastOn);
    press(f, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(k.focused(), onPage);

    // Enter on the Quiz button starts Quiz as its click would.
    press(f, Qt::Key_Tab);
    QVERIFY(arrowTo(f, menu->Button[1 + activityIndex(Activity::Quiz)]));
    press(f, Qt::Key_Enter);
    h.clock.advance(20);
    QCOMPARE(m.CurrentActivity, Activity::Quiz);
}

// The chooser and "Qui joue ?" from the keyboard: nothing is pressed before the
// frame shows where it is, the frame says each topic's title, Space loads.
void TestKeyboard::chooserAndWhoIsPlayingByKeys() {
    Harness h;
    Program &m = petsWithAClass(h, 9, false);
    MainForm &f = m.mainForm();
    KeyboardFocus &k = f.keyboard();
    TopicChooser &chooser = m.topicChooser();
    QVERIFY(chooser.isVisible());
    QVERIFY(!k.focused());
    // Return first only shows the frame, on the first topic: not Cancel.
    press(f, Qt::Key_Return);
    QVERIFY(chooser.isVisible() && !m.TopicCancelled);
    QWidget *first = k.focused();
    QVERIFY(first && first->parentWidget() == &chooser);
    const int firstTopic = int(std::find(chooser.topicPictures.begin(), chooser.topicPictures.end(), first) -
                               chooser.topicPictures.begin());
    QVERIFY(firstTopic < TopicCount);
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("Menu/Title%1.wav").arg(firstTopic)));
    // Each topic framed says its title, as when clicked, and becomes the chosen one.
    press(f, Qt::Key_Down);
    const int below = int(std::find(chooser.topicPictures.begin(), chooser.topicPictures.end(), k.focused()) -
                          chooser.topicPictures.begin());
    QVERIFY(below < TopicCount && below != firstTopic);
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("Menu/Title%1.wav").arg(below)));
    QCOMPARE(m.TopicIndex, below);
    // Tab walks every control of the box, OK and Cancel too, and round again.
    QSet<QWidget *> tabbed;
    for (int i = 0; i < TopicCount + 2; ++i) {
        press(f, Qt::Key_Tab);
        tabbed.insert(k.focused());
    }
    QCOMPARE(tabbed.size(), TopicCount + 2);
    QVERIFY(tabbed.contains(chooser.cancelButton) && tabbed.contains(chooser.okButton));
    QCOMPARE(k.focused(), chooser.topicPictures[std::size_t(below)]);

    QVERIFY(arrowTo(f, chooser.topicPictures[Pets]));
    press(f, Qt::Key_Space);
    h.clock.advance(20);
    QVERIFY(!chooser.isVisible());
    QCOMPARE(m.TopicIndex, Pets);

    // "Qui joue ?": Space first shows the frame on the first face, not on "Nobody".
    WhoIsPlaying &who = m.whoIsPlaying();
    QVERIFY(who.isVisible());
    press(f, Qt::Key_Space);
    QCOMPARE(k.focused(), who.faces[0]);
    QVERIFY(who.isVisible());
    press(f, Qt::Key_Right);
    QCOMPARE(k.focused(), who.faces[1]);
    press(f, Qt::Key_Space);
    QVERIFY(!who.isVisible());
    QVERIFY(m.Class.player() && m.Class.player()->name == QStringLiteral("Tom"));
    // Back on the page, the arrows frame its pictures.
    h.untilReady();
    press(f, Qt::Key_Right);
    QCOMPARE(k.focused(), f.words().pictureBoxes[0]);
}

// From start-up to a finished Quiz, then to a finished Memory, with keys alone.
void TestKeyboard::keysAloneFromStartUpToQuizAndMemory() {
    Harness h;
    Program &m = petsWithAClass(h, 9, false);
    MainForm &f = m.mainForm();
    QVERIFY(arrowTo(f, m.topicChooser().topicPictures[Pets]));
    press(f, Qt::Key_Enter);
    h.clock.advance(20);
    QVERIFY(m.whoIsPlaying().isVisible());
    press(f, Qt::Key_Down);
    press(f, Qt::Key_Enter);
    QVERIFY(!m.whoIsPlaying().isVisible());
    QVERIFY(m.Class.player());
    QCOMPARE(m.Class.player()->name, QStringLiteral("Léa"));
    h.untilReady();
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(menu && menu->isVisible());

    press(f, Qt::Key_Tab);
    QVERIFY(arrowTo(f, menu->Button[1 + activityIndex(Activity::Quiz)]));
    press(f, Qt::Key_Space);
    h.clock.advance(20);
    QCOMPARE(m.CurrentActivity, Activity::Quiz);
    // One Tab back to the page.
    press(f, Qt::Key_Tab);
    QVERIFY(!menu->isAncestorOf(f.keyboard().focused()));
    for (int q = 0; q < 20 && !f.continueBox().isVisible(); ++q) {
        h.untilReady();
        QVERIFY(arrowTo(f, f.words().pictureBoxes[std::size_t(f.cycle().askedItem())]));
        press(f, Qt::Key_Space);
        while (!m.InputReady && !f.continueBox().isVisible() && h.clock.advanceToNext()) {
        }
    }
    QVERIFY(f.continueBox().isVisible());
    // "Non", found with the arrows, goes back to the Words page.
    press(f, Qt::Key_Space);
    QCOMPARE(f.keyboard().focused(), f.continueBox().yesButton);
    press(f, Qt::Key_Right);
    QCOMPARE(f.keyboard().focused(), f.continueBox().noButton);
    press(f, Qt::Key_Space);
    h.clock.advance(1100);
    QVERIFY(!f.continueBox().isVisible());
    QCOMPARE(m.CurrentActivity, Activity::Words);

    h.untilReady();
    press(f, Qt::Key_Tab);
    QVERIFY(arrowTo(f, menu->Button[1 + activityIndex(Activity::Memory1)]));
    press(f, Qt::Key_Space);
    h.clock.advance(20);
    QCOMPARE(m.CurrentActivity, Activity::Memory1);
    press(f, Qt::Key_Tab);
    MemoryGame &g = f.memory();
    for (int b = 0; b < 18; ++b) {
        h.untilReady();
        if (g.board().found(b))
            continue;
        for (int box : {b, partner(g, b)}) {
            h.untilReady();
            QVERIFY2(arrowTo(f, g.boxes[std::size_t(box)]), qPrintable(QString::number(box)));
            press(f, Qt::Key_Space);
        }
    }
    QCOMPARE(m.PairsFound, 9);
    while (!f.continueBox().isVisible() && h.clock.advanceToNext()) {
    }
    QVERIFY(f.continueBox().isVisible());
}

void TestKeyboard::switchScanningPlaysWordsAndMemory() {
    Harness h;
    Program &m = pets(h, 9);
    MainForm &f = m.mainForm();
    KeyboardFocus &k = f.keyboard();
    QVERIFY(!m.SwitchScanning && !k.scanningItem()->isChecked());
    k.scanningItem()->trigger();
    QVERIFY(m.SwitchScanning);
    QVERIFY(fileContents(h.settingsFolder() + QStringLiteral("/lirabel.ini")).contains("SwitchScanning=1"));

    // Words: a step every 1.5 s of the clock, in reading order.
    f.activityItem(Activity::Words)->trigger();
    h.clock.advance(1499);
    QVERIFY(!k.focused());
    h.clock.advance(1);
    QCOMPARE(k.focused(), f.words().pictureBoxes[0]);
    h.clock.advance(1500);
    QCOMPARE(k.focused(), f.words().pictureBoxes[1]);
    // A menu open holds it.
    f.haltTimers();
    h.clock.advance(6000);
    QCOMPARE(k.focused(), f.words().pictureBoxes[1]);
    f.resumeHaltedTimers();
    QVERIFY(scanTo(h, f, f.words().pictureBoxes[4]));
    press(f, Qt::Key_Space);
    QCOMPARE(h.sound.played.last(), h.soundPath(m.topicSound(QStringLiteral("4"))));

    // Memory to its end, with the switch alone.
    f.activityItem(Activity::Memory1)->trigger();
    QCOMPARE(m.CurrentActivity, Activity::Memory1);
    playMemoryBySwitch(h, m);
    QCOMPARE(m.PairsFound, 9);
    h.clock.advance(5000);
    QVERIFY(h.sound.played.contains(h.soundPath(QStringLiteral("success.wav"))));
    QVERIFY(f.continueBox().isVisible());
}

// From start-up to a finished Quiz, then to a finished Memory, with one switch:
// the chooser, "Qui joue ?", the picture menu on the Words page and the continue
// prompt are scanned too.
void TestKeyboard::switchAloneFromStartUpToQuizAndMemory() {
    Harness h;
    Program &m = petsWithAClass(h, 9, true);
    MainForm &f = m.mainForm();
    QVERIFY(m.SwitchScanning);
    TopicChooser &chooser = m.topicChooser();
    QVERIFY(chooser.isVisible());
    // Each topic the scanning frames says its title.
    QVERIFY(scanTo(h, f, chooser.topicPictures[Pets]));
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("Menu/Title%1.wav").arg(Pets)));
    press(f, Qt::Key_Space);
    h.clock.advance(20);
    QVERIFY(!chooser.isVisible());
    QVERIFY(scanTo(h, f, m.whoIsPlaying().faces[1]));
    press(f, Qt::Key_Space);
    QVERIFY(m.Class.player());
    QCOMPARE(m.Class.player()->name, QStringLiteral("Tom"));
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(menu && menu->isVisible());

    QVERIFY(scanTo(h, f, menu->Button[1 + activityIndex(Activity::Quiz)]));
    press(f, Qt::Key_Space);
    h.clock.advance(20);
    QCOMPARE(m.CurrentActivity, Activity::Quiz);
    // Within an activity, the scanning keeps to the page.
    for (int q = 0; q < 20 && !f.continueBox().isVisible(); ++q) {
        QVERIFY(readyWithin(h, m));
        QVERIFY(scanTo(h, f, f.words().pictureBoxes[std::size_t(f.cycle().askedItem())]));
        press(f, Qt::Key_Space);
        for (int t = 0; t < 20000 && !m.InputReady && !f.continueBox().isVisible(); t += 50)
            h.clock.advance(50);
        QVERIFY(!menu->isAncestorOf(f.keyboard().focused()));
    }
    QVERIFY(f.continueBox().isVisible());
    QVERIFY(scanTo(h, f, f.continueBox().noButton));
    press(f, Qt::Key_Space);
    h.clock.advance(1100);
    QCOMPARE(m.CurrentActivity, Activity::Words);

    QVERIFY(scanTo(h, f, menu->Button[1 + activityIndex(Activity::Memory1)]));
    press(f, Qt::Key_Space);
    h.clock.advance(20);
    QCOMPARE(m.CurrentActivity, Activity::Memory1);
    playMemoryBySwitch(h, m);
    QCOMPARE(m.PairsFound, 9);
    h.clock.advance(5000);
    QVERIFY(f.continueBox().isVisible());
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
