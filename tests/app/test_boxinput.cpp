/*
 * Opens each modal box from its menu over the Words page and checks that InputReady drops while
 * the box is up and stays down as time passes. It must come back once Escape closes the box, after
 * which a picture click plays its word. A second test shows that opening Help cancels a
 * picture-menu launch still waiting on its timer.
 */
#include <QtTest>

#include "activities/jigsawbox.h"
#include "activities/snapoptions.h"
#include "activities/words.h"
#include "app/picturemenu.h"
#include "help/help.h"
#include "support/harness.h"

using namespace lirabel;
using namespace lirabel::test;

// A box opened over a page that takes clicks: the page takes none while the box
// is up, and takes them again once it is closed.
class TestBoxInput : public QObject {
    Q_OBJECT
private slots:
    void noInputWhileABoxIsUp_data();
    void noInputWhileABoxIsUp();
    void aLaunchClickedBeforeABoxIsDropped();
};

namespace {
enum class Box { Help, Pieces, SnapOptions };

// Triggers the menu action that shows the chosen box and returns that box, so the test can send
// keys to it.
QDialog *openBox(Program &m, Box which) {
    MainForm &f = m.mainForm();
    switch (which) {
    case Box::Help:
        f.mnuHelp->trigger();
        return &f.help();
    case Box::Pieces:
        f.mnuJigsaw->trigger();
        return &f.puzzle().jigsawBox();
    case Box::SnapOptions:
        f.mnuSnapOptions->trigger();
        return &m.snapOptions();
    }
    // Reached only for a value outside the three enumerators.
    return nullptr;
}
} // namespace

void TestBoxInput::noInputWhileABoxIsUp_data() {
    QTest::addColumn<Box>("box");
    QTest::newRow("help") << Box::Help;
    QTest::newRow("puzzle pieces") << Box::Pieces;
    QTest::newRow("snap options") << Box::SnapOptions;
}

void TestBoxInput::noInputWhileABoxIsUp() {
    QFETCH(Box, box);
    Harness h;
    h.writeSound(QStringLiteral("Pets/Pets0.wav"), 8000);
    Program &m = h.startWithTopic(0, 9);
    QVERIFY(m.InputReady);
    QDialog *dialog = openBox(m, box);
    QVERIFY(dialog->isVisible());
    QVERIFY(!m.InputReady);
    // Time alone does not give input back while the box stays open.
    h.clock.advance(20);
    QVERIFY(!m.InputReady);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QVERIFY(m.InputReady);
    m.mainForm().words().pictureClicked(0);
    QCOMPARE(h.sound.played.last(), h.soundPath(QStringLiteral("Pets/Pets0.wav")));
}

void TestBoxInput::aLaunchClickedBeforeABoxIsDropped() {
    Harness h;
    Program &m = h.startWithTopic(0, 9);
    MainForm &f = m.mainForm();
    m.NameActivityFirst = false;
    // With NameActivityFirst off, the first press launches Quiz after a 20 ms timer. Help opened
    // before the timer fires disables it, so Quiz never starts, not even once Help is closed.
    QTest::mouseClick(f.pictureMenu()->Button[2], Qt::LeftButton); // Quiz, 20 ms on
    f.mnuHelp->trigger();
    h.clock.advance(100);
    QCOMPARE(m.CurrentActivity, Activity::Words);
    QVERIFY(!f.launchTimer(2).enabled());
    QTest::keyClick(&f.help(), Qt::Key_Escape);
    h.clock.advance(1000);
    QCOMPARE(m.CurrentActivity, Activity::Words);
    QVERIFY(f.page(Page::Words)->isVisible());
}

QTEST_MAIN(TestBoxInput)
#include "test_boxinput.moc"
