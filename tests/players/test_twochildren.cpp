// Memory for two and Snap played by two children of the class: "Qui joue ?"
// asked twice, by clicks and by keys, the typed box when a child says
// "Nobody", the winner's face, name and praise at the end, and the game kept in
// both children's files.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "activities/captionstrip.h"
#include "activities/memory.h"
#include "activities/memoryboard.h"
#include "activities/snap.h"
#include "app/continueprompt.h"
#include "app/keyboardfocus.h"
#include "app/mainform.h"
#include "classroom/classroom.h"
#include "core/widgets.h"
#include "players/endfaces.h"
#include "players/playersdialog.h"
#include "players/whoisplaying.h"
#include "support/harness.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
const QByteArray NoShuffle = "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n";
constexpr int Pets = 0;
// Léa, Tom and Zoé, in the class's order, with their faces.
constexpr int LeaFace = 3, TomFace = 7, ZoeFace = 12;
constexpr std::size_t Lea = 0, Tom = 1, Zoe = 2;

// A class of three on Pets (nine words with pictures and voices), "Qui joue ?"
// answered by Léa after the topic was chosen.
Program &classOnPets(Harness &h) {
    Classroom c(h.clock);
    c.open(h.classFolder());
    for (auto [name, face] : {std::pair{"Léa", LeaFace}, {"Tom", TomFace}, {"Zoé", ZoeFace}})
        if (!c.addChild(QString::fromUtf8(name), face))
            qFatal("the class cannot be made");
    for (int face : {LeaFace, TomFace, ZoeFace})
        h.writePicture(QStringLiteral("Pictures/Faces/face%1.jpg").arg(face, 2, 10, QLatin1Char('0')), 120, 120,
                       face == LeaFace ? Qt::yellow : Qt::cyan);
    for (int w = 0; w < 9; ++w) {
        h.writePicture(QStringLiteral("Pictures/Pets/Pets%1a.jpg").arg(w), 185, 139, Qt::green);
        h.writeSound(QStringLiteral("Pets/Pets%1.wav").arg(w), 22050);
    }
    for (const char *s : {"who01.wav", "success.wav", "complete.wav", "dingdong.wav", "uhu.wav", "FG001.wav"})
        h.writeSound(QString::fromLatin1(s), 44100);
    h.writeSound(QString::fromLatin1(EndFaces::Praise), 30000);
    Program &m = h.startWithTopic(Pets, 9, 0, NoShuffle);
    h.clock.advance(20);
    QTest::mouseClick(m.whoIsPlaying().faces[Lea], Qt::LeftButton);
    h.untilReady();
    return m;
}

// "Qui joue ?" is up again and has filled itself: the voice asks, and the faces
// offered are those listed.
void expectAsked(Harness &h, Program &m, std::initializer_list<std::size_t> offered) {
    const qsizetype heard = h.sound.played.size();
    h.clock.advance(20);
    WhoIsPlaying &who = m.whoIsPlaying();
    QVERIFY(who.isVisible());
    QVERIFY(!m.mainForm().players().playersDialog().isVisible());
    QCOMPARE(h.sound.played.mid(heard), QStringList{h.soundPath(QStringLiteral("who01.wav"))});
    for (std::size_t i : {Lea, Tom, Zoe}) {
        const bool shown = std::find(offered.begin(), offered.end(), i) != offered.end();
        QCOMPARE(who.faces[i]->isVisible(), shown);
        QCOMPARE(who.names[i]->isVisible(), shown);
    }
}

// Plays a started Memory for two to its end, every turn finding a pair: the
// player who has the first turn wins all nine.
void playMemoryToTheEnd(Harness &h, MemoryGame &g) {
    for (int b = 0; b < MemoryBoard::Boxes; ++b)
        for (int o = b + 1; o < MemoryBoard::Boxes && !g.board().found(b); ++o)
            if (g.board().wordOf(o) == g.board().wordOf(b)) {
                for (int box : {b, o}) {
                    h.untilReady();
                    QTest::mouseClick(g.boxes[std::size_t(box)], Qt::LeftButton);
                }
                while (!g.board().found(b) && h.clock.advanceToNext()) {
                }
            }
}

// What the class folder holds now, read as the program reads it.
QList<Child> readBack(Harness &h) {
    Classroom c(h.clock);
    c.open(h.classFolder());
    return c.children();
}

// The end shows these children's faces and names, in this order.
void expectEndFaces(const EndFaces &e, const QList<std::pair<QString, QColor>> &children) {
    QVERIFY(e.isVisible());
    for (std::size_t i = 0; i < e.faces.size(); ++i) {
        const bool used = qsizetype(i) < children.size();
        QCOMPARE(e.faces[i]->isVisible(), used);
        if (!used)
            continue;
        QCOMPARE(e.names[i]->text(), children[qsizetype(i)].first);
        const QImage face = e.faces[i]->picture().toImage();
        QVERIFY(!face.isNull());
        QCOMPARE(face.pixelColor(face.width() / 2, face.height() / 2).rgb(), children[qsizetype(i)].second.rgb());
    }
}

// The praise comes after the closing sound, before the continue prompt.
void expectPraiseAfter(Harness &h, const QString &closing, qsizetype from) {
    const QStringList heard = h.sound.played.mid(from);
    const qsizetype close = heard.indexOf(h.soundPath(closing));
    QVERIFY2(close >= 0, qPrintable(heard.join(QLatin1Char(' '))));
    QCOMPARE(heard.mid(close + 1, 1), QStringList{h.soundPath(QString::fromLatin1(EndFaces::Praise))});
}

// A key pressed as the user would: to the control with the focus, else the box
// that is up, else the main window.
void press(MainForm &f, Qt::Key key) {
    QWidget *to = QApplication::focusWidget()         ? QApplication::focusWidget()
                  : QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                      : &f;
    QTest::keyClick(to, key);
}
} // namespace

class TestTwoChildren : public QObject {
    Q_OBJECT
private slots:
    void memoryForTwoByTheirFaces();
    void snapByKeysWithTheDefaultKeys();
    void nobodyOnEitherAskOpensTheTypedBox();
};

void TestTwoChildren::memoryForTwoByTheirFaces() {
    Harness h;
    Program &m = classOnPets(h);
    MainForm &f = m.mainForm();

    // Tom taps first, then Zoé; Tom's face is not offered the second time.
    f.StartActivity(Activity::Memory2);
    expectAsked(h, m, {Lea, Tom, Zoe});
    QTest::mouseClick(m.whoIsPlaying().faces[Tom], Qt::LeftButton);
    expectAsked(h, m, {Lea, Zoe});
    // A tap where Tom's face stood chooses nobody.
    m.whoIsPlaying().choose(int(Tom));
    QVERIFY(m.whoIsPlaying().isVisible());
    QTest::mouseClick(m.whoIsPlaying().names[Zoe], Qt::LeftButton);
    QVERIFY(!m.whoIsPlaying().isVisible());
    QCOMPARE(m.Player1Name, QStringLiteral("Tom"));
    QCOMPARE(m.Player2Name, QStringLiteral("Zoé"));
    QCOMPARE(m.Class.player()->name, QStringLiteral("Tom"));
    QCOMPARE(m.Class.partner()->name, QStringLiteral("Zoé"));
    // The corner shows the first player now.
    QCOMPARE(f.playerName->text(), QStringLiteral("Tom"));

    MemoryGame &g = f.memory();
    h.untilReady();
    QVERIFY(!g.endFaces->isVisible());
    const int first = g.board().currentPlayer();
    const qsizetype heard = h.sound.played.size();
    playMemoryToTheEnd(h, g);
    QCOMPARE(first == 1 ? m.Score1 : m.Score2, 9);
    const QString winner = first == 1 ? QStringLiteral("Tom") : QStringLiteral("Zoé");
    QCOMPARE(f.caption().Label->text().trimmed(), winner + QStringLiteral(" wins."));
    expectEndFaces(*g.endFaces, {{winner, Qt::cyan}});
    while (!f.continueBox().isVisible() && h.clock.advanceToNext()) {
    }
    expectPraiseAfter(h, QStringLiteral("success.wav"), heard);

    // Each child's record holds the game with the pairs she won; Léa's none.
    const QList<Child> kept = readBack(h);
    for (auto [who, pairs] : {std::pair{Tom, int(m.Score1)}, {Zoe, int(m.Score2)}}) {
        QCOMPARE(kept[qsizetype(who)].games.size(), 1);
        QCOMPARE(kept[qsizetype(who)].games[0].kind, GameResult::Memory);
        QCOMPARE(kept[qsizetype(who)].games[0].pairs, pairs);
        QCOMPARE(kept[qsizetype(who)].games[0].topic, QStringLiteral("Pets"));
    }
    QVERIFY(kept[qsizetype(Lea)].games.isEmpty());

    // "Encore une fois ?": the same two play again, unasked, on a clean board.
    f.continueBox().yesClicked();
    h.untilReady();
    QVERIFY(m.InputReady && !m.whoIsPlaying().isVisible());
    QCOMPARE(m.CurrentActivity, Activity::Memory2);
    QVERIFY(!g.endFaces->isVisible());
    QCOMPARE(m.Score1 + m.Score2, 0);
}

void TestTwoChildren::snapByKeysWithTheDefaultKeys() {
    Harness h;
    Program &m = classOnPets(h);
    MainForm &f = m.mainForm();
    KeyboardFocus &k = f.keyboard();

    // By keys: Space shows the frame on the first face, the arrow moves it to
    // Tom's, Space chooses him; the second time the frame starts on Léa's.
    f.StartActivity(Activity::Snap);
    expectAsked(h, m, {Lea, Tom, Zoe});
    press(f, Qt::Key_Space);
    QCOMPARE(k.focused(), m.whoIsPlaying().faces[Lea]);
    press(f, Qt::Key_Right);
    QCOMPARE(k.focused(), m.whoIsPlaying().faces[Tom]);
    press(f, Qt::Key_Space);
    expectAsked(h, m, {Lea, Zoe});
    press(f, Qt::Key_Space);
    QCOMPARE(k.focused(), m.whoIsPlaying().faces[Lea]);
    press(f, Qt::Key_Space);
    QVERIFY(!m.whoIsPlaying().isVisible());

    // The keys are the default ones, shown by the names.
    Snap &snap = f.snap();
    QCOMPARE(snap.playerNames[0]->text(), QStringLiteral("Tom (A) :"));
    QCOMPARE(snap.playerNames[1]->text(), QStringLiteral("Léa (L) :"));

    // The stake grows to 49; Léa takes it with her key and holds all 50.
    snap.startStopClicked();
    while (snap.rules().stake < 49 && h.clock.advanceToNext()) {
    }
    QCOMPARE(snap.rules().stake, 49);
    QVERIFY(m.InputReady);
    const qsizetype heard = h.sound.played.size();
    press(f, snap.rules().sidesMatch() ? Qt::Key_L : Qt::Key_A);
    QCOMPARE(m.Score2, 50);
    expectEndFaces(*snap.endFaces, {{QStringLiteral("Léa"), Qt::yellow}});
    while (!f.continueBox().isVisible() && h.clock.advanceToNext()) {
    }
    expectPraiseAfter(h, QStringLiteral("success.wav"), heard);
    const QList<Child> kept = readBack(h);
    QCOMPARE(kept[qsizetype(Lea)].games.size(), 1);
    QVERIFY(kept[qsizetype(Lea)].games[0].won && kept[qsizetype(Lea)].games[0].score == 50);
    QCOMPARE(kept[qsizetype(Tom)].games.size(), 1);
    QVERIFY(!kept[qsizetype(Tom)].games[0].won && kept[qsizetype(Tom)].games[0].otherScore == 50);

    // Again, and nobody presses: nobody wins, both faces show, nothing praises.
    f.continueBox().yesClicked();
    while (!snap.startStopButton->isVisible() && h.clock.advanceToNext()) {
    }
    QVERIFY(!m.whoIsPlaying().isVisible() && !snap.endFaces->isVisible());
    snap.startStopClicked();
    const qsizetype again = h.sound.played.size();
    while (!f.continueBox().isVisible() && h.clock.advanceToNext()) {
    }
    expectEndFaces(*snap.endFaces, {{QStringLiteral("Tom"), Qt::cyan}, {QStringLiteral("Léa"), Qt::yellow}});
    QVERIFY(h.sound.played.mid(again).contains(h.soundPath(QStringLiteral("complete.wav"))));
    QVERIFY(!h.sound.played.mid(again).contains(h.soundPath(QString::fromLatin1(EndFaces::Praise))));
    QCOMPARE(readBack(h)[qsizetype(Tom)].games.size(), 2);
    QCOMPARE(readBack(h)[qsizetype(Lea)].games.size(), 2);

    // The teacher changes a key in the Players box; the names stay the children's.
    f.mnuPlayers_Click();
    h.clock.advance(20);
    PlayersDialog &box = f.players().playersDialog();
    QVERIFY(box.isVisible() && box.TextBox[0]->isReadOnly());
    box.TextBox[3]->clear();
    QTest::keyClicks(box.TextBox[3], QStringLiteral("p"));
    box.okClicked();
    h.clock.advance(20);
    QVERIFY(!m.whoIsPlaying().isVisible());
    QCOMPARE(snap.playerNames[1]->text(), QStringLiteral("Léa (P) :"));
}

void TestTwoChildren::nobodyOnEitherAskOpensTheTypedBox() {
    Harness h;
    Program &m = classOnPets(h);
    MainForm &f = m.mainForm();
    PlayersDialog &box = f.players().playersDialog();

    // "Nobody" first: the typed box; its Cancel goes back to the Words page and
    // nobody plays.
    f.StartActivity(Activity::Memory2);
    expectAsked(h, m, {Lea, Tom, Zoe});
    m.whoIsPlaying().nobodyButton->click();
    h.clock.advance(20);
    QVERIFY(box.isVisible() && !box.TextBox[0]->isReadOnly());
    QVERIFY(!m.Class.player());
    box.cancelClicked();
    QCOMPARE(m.CurrentActivity, Activity::Words);

    // Zoé, then "Nobody": she plays against a grown-up whose name is typed.
    f.StartActivity(Activity::Memory2);
    expectAsked(h, m, {Lea, Tom, Zoe});
    QTest::mouseClick(m.whoIsPlaying().faces[Zoe], Qt::LeftButton);
    expectAsked(h, m, {Lea, Tom});
    m.whoIsPlaying().nobodyButton->click();
    h.clock.advance(20);
    QVERIFY(box.isVisible());
    QCOMPARE(box.TextBox[0]->text(), QStringLiteral("Zoé"));
    QCOMPARE(box.TextBox[1]->text(), QString());
    QTest::keyClicks(box.TextBox[1], QStringLiteral("papa"));
    box.okClicked();
    MemoryGame &g = f.memory();
    h.untilReady();
    QCOMPARE(m.Player2Name, QStringLiteral("Papa"));
    playMemoryToTheEnd(h, g);
    // Zoé's face shows only if she won; the game is hers alone.
    QCOMPARE(g.endFaces->isVisible(), m.Score1 == 9);
    const QList<Child> kept = readBack(h);
    QCOMPARE(kept[qsizetype(Zoe)].games.size(), 1);
    QCOMPARE(kept[qsizetype(Zoe)].games[0].pairs, int(m.Score1));
    QVERIFY(kept[qsizetype(Lea)].games.isEmpty() && kept[qsizetype(Tom)].games.isEmpty());

    // Once more: the typed players hold until another child or topic is chosen.
    while (!f.continueBox().isVisible() && h.clock.advanceToNext()) {
    }
    f.continueBox().yesClicked();
    h.untilReady();
    QVERIFY(m.InputReady && !m.whoIsPlaying().isVisible() && !box.isVisible());
    QCOMPARE(m.CurrentActivity, Activity::Memory2);
}

QTEST_MAIN(TestTwoChildren)
#include "test_twochildren.moc"
