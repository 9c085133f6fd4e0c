/*
 * Walks Program's start-up on Harness's manual clock: the splash, the main window at 2000 ms,
 * music 20 ms later, and the topic chooser at 5000 ms. When the chooser closes, the picture menu
 * follows. Tests move time with clock.advance and check visibility, played sounds and settings
 * bytes at each step. Others cover the scene chosen at start, menus that mirror stored options,
 * the Ctrl+P scene key, a missing scene picture, ending the program, and window decorations.
 */
#include <QApplication>
#include <QMessageBox>
#include <QtTest>

#include "app/mainform.h"
#include "app/startform.h"
#include "support/harness.h"
#include "topics/topicchooser.h"

using namespace lirabel;
using namespace lirabel::test;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void timeLine();
    void splashComesBeforeTheMainWindowIsMade();
    void sceneAtStart_data();
    void sceneAtStart();
    void menusFollowTheStoredOptions();
    void ctrlPPagesScenesOnTheTitlePageOnly();
    void missingScenePictureLeavesTheTitlePageWhite();
    void endingClosesEveryWindow();
    void windowBorders();
};

void TestStartup::timeLine() {
    Harness h;
    // Only Scene2 exists; with the stored scene 1, Main moves to scene 2, so the title page gets a
    // picture.
    h.writePicture(QStringLiteral("Pictures/Scene2.bmp"), 20, 20);
    h.writeSettings("-1\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n");
    for (int n = 1; n <= 4; ++n)
        h.writeSound(QStringLiteral("Music%1.wav").arg(n), 100);
    Program &m = h.make();
    h.random.push(0.6); // the tune: floor(0.6 x 4) + 1 = 3
    m.Main();
    MainForm &f = m.mainForm();
    // After Main only the splash shows; the main window already has its title picture but stays
    // hidden.
    QVERIFY(m.start()->isVisible());
    QVERIFY(!f.isVisible());
    QVERIFY(!f.page(Page::Title)->picture().isNull());

    // The hand-over happens exactly at 2000 ms: at 1999 the main window is still hidden.
    h.clock.advance(1999);
    QVERIFY(!f.isVisible());
    h.clock.advance(1);
    QVERIFY(f.isVisible());
    // The splash is gone once the main window shows, and no music has played yet.
    QVERIFY(!m.start());
    QVERIFY(h.sound.played.isEmpty());

    // Music starts 20 ms after the hand-over, at 2020 ms.
    h.clock.advance(19);
    QVERIFY(h.sound.played.isEmpty());
    h.clock.advance(1);
    QCOMPARE(h.sound.played, QStringList{m.SoundsPath + QStringLiteral("Music3.wav")});

    // The chooser's timer started with the music's, when the main window showed.
    QVERIFY(!m.topicChooser().isVisible());
    // 2020 + 2979 = 4999 ms: the chooser is still hidden, and it shows one millisecond later.
    h.clock.advance(2979);
    QVERIFY(!m.topicChooser().isVisible());
    h.clock.advance(1);
    QCOMPARE(h.clock.nowMs(), qint64(5000));
    QVERIFY(m.topicChooser().isVisible());
    QVERIFY(!f.pictureMenu());
    // The chooser's own set-up runs 20 ms after it shows.
    QVERIFY(!m.topicChooser().okButton->isEnabled());

    // After the first chooser closes, the picture menu follows.
    m.topicChooser().cancelButton->click();
    QVERIFY(!m.topicChooser().isVisible());
    QVERIFY(f.pictureMenu() && f.pictureMenu()->isVisible());
    QCOMPARE(m.CurrentActivity, Activity::None);
    QCOMPARE(f.windowTitle(), QStringLiteral("Lirabel"));
    QVERIFY(!f.mnuActivity->menuAction()->isEnabled());
    QVERIFY(!f.page(Page::Words)->isVisible());
    // Nothing of the program is left waiting on the title page.
    QCOMPARE(h.clock.armedCount(), 0);
}

namespace {
// Notes, at the splash's first paint, whether the main window had been made.
struct FirstPaint : QObject {
    const Program &m;
    int paints = 0;
    bool mainFormMade = false;
    explicit FirstPaint(const Program &module) : m(module) {}
    // Records only on the first paint event, and returns false so the splash still paints.
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint && paints++ == 0)
            mainFormMade = m.hasMainForm();
        return false;
    }
};
} // namespace

// The splash is painted first; the main window, with its title page, and the
// recorder are loaded behind it, and in any case by the hand-over.
void TestStartup::splashComesBeforeTheMainWindowIsMade() {
    // Runs once with the event loop painting the splash and once with only the manual clock, which
    // must still build the main window by 2000 ms.
    for (const bool painted : {true, false}) {
        Harness h;
        h.writePicture(QStringLiteral("Pictures/Scene2.bmp"), 20, 20);
        h.writeSettings("0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n");
        Program &m = h.make();
        m.Main();
        QVERIFY(m.start()->isVisible());
        FirstPaint watch(m);
        m.start()->installEventFilter(&watch);
        if (painted) {
            // Once the splash is exposed and painted, the main window is made behind it; the watch
            // shows it did not exist at the first paint.
            QVERIFY(QTest::qWaitForWindowExposed(m.start()));
            QTRY_VERIFY(m.hasMainForm());
            QVERIFY(watch.paints > 0);
            QVERIFY(!watch.mainFormMade);
            QVERIFY(m.loadedRecorder());
            QVERIFY(!m.mainForm().isVisible());
        } else {
            QVERIFY(!m.hasMainForm());
            // With no paint at all, the 2000 ms hand-over must still build the main window and the
            // recorder.
            h.clock.advance(2000);
        }
        MainForm &f = m.mainForm();
        QVERIFY(m.loadedRecorder());
        QCOMPARE(f.page(Page::Title)->picture().width(), 20);
        // The menus follow the stored file: Captions on, Shuffle off.
        QVERIFY(f.mnuCaptions->isChecked());
        QVERIFY(!f.mnuShuffle->isChecked());
        // In the painted run the clock has not moved yet, so the 2000 ms hand-over happens here.
        h.clock.advance(painted ? 2000 : 0);
        QVERIFY(f.isVisible());
    }
}

void TestStartup::sceneAtStart_data() {
    QTest::addColumn<QByteArray>("stored"); // empty: no settings file
    QTest::addColumn<double>("draw");
    QTest::addColumn<int>("scene");
    // With no file, one random draw picks the scene: floor(0.0 x 6) + 1 = 1 and floor(0.999 x 6) +
    // 1 = 6.
    QTest::newRow("first start draws 1") << QByteArray() << 0.0 << 1;
    QTest::newRow("first start draws 6") << QByteArray() << 0.999 << 6;
    // A stored scene moves on by one, and 6 wraps to 1.
    QTest::newRow("1 gives 2") << QByteArray("1") << 0.0 << 2;
    QTest::newRow("6 gives 1") << QByteArray("6") << 0.0 << 1;
    QTest::newRow("9 gives 1") << QByteArray("9") << 0.0 << 1;
    // Numbers no scene has start again from the first, never a white page.
    QTest::newRow("7 gives 1") << QByteArray("7") << 0.0 << 1;
    QTest::newRow("-3 gives 1") << QByteArray("-3") << 0.0 << 1;
    QTest::newRow("32767 gives 1") << QByteArray("32767") << 0.0 << 1;
    // A stored 0 draws as at a first start: floor(0.5 x 6) + 1 = 4.
    QTest::newRow("0 draws as at a first start") << QByteArray("0") << 0.5 << 4;
}

void TestStartup::sceneAtStart() {
    QFETCH(QByteArray, stored);
    QFETCH(double, draw);
    QFETCH(int, scene);
    Harness h;
    if (!stored.isEmpty())
        h.writeSettings("-1\r\n-1\r\n5\r\n7\r\n1500\r\n" + stored + "\r\n0\r\n");
    h.random.push(draw);
    Program &m = h.make();
    m.Main();
    QCOMPARE(int(m.SceneNumber), scene);
    // The random source is seeded once only when a scene is drawn.
    QCOMPARE(h.random.seeds, stored.isEmpty() || stored == "0" ? 1 : 0);
    // Main saves the settings at once with the new scene.
    QCOMPARE(h.readSettings(), "-1 \r\n-1 \r\n 5 \r\n 7 \r\n 1500 \r\n " + QByteArray::number(scene) + " \r\n 0 \r\n");
}

void TestStartup::menusFollowTheStoredOptions() {
    Harness h;
    h.writeSettings("0\r\n0\r\n5\r\n7\r\n1500\r\n1\r\n-1\r\n");
    Program &m = h.make();
    m.Main();
    MainForm &f = m.mainForm();
    QVERIFY(!f.mnuShuffle->isChecked());
    QVERIFY(!f.mnuCaptions->isChecked());
    QVERIFY(!f.mnuRecorder->isChecked());
    h.clock.advance(2020);
    QVERIFY(f.mnuRecorder->isChecked()); // the music timer checks it
    QVERIFY(!m.SavedShuffle);
}

void TestStartup::ctrlPPagesScenesOnTheTitlePageOnly() {
    Harness h;
    // Scene pictures differ in width, 11 to 16, so the title picture's width tells which scene
    // shows.
    for (int n = 1; n <= 6; ++n)
        h.writePicture(QStringLiteral("Pictures/Scene%1.bmp").arg(n), 10 + n, 10);
    h.writeSettings("-1\r\n-1\r\n5\r\n7\r\n1500\r\n5\r\n0\r\n");
    h.writeTopic(QStringLiteral("Pets"), 9);
    Program &m = h.make();
    m.Main();
    MainForm &f = m.mainForm();
    h.clock.advance(2000);
    // The stored 5 moves to 6 at start, and Ctrl+P then wraps it to scene 1.
    QCOMPARE(int(m.SceneNumber), 6);
    QCOMPARE(f.page(Page::Title)->picture().width(), 16);
    QTest::keyClick(&f, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(int(m.SceneNumber), 1);
    QCOMPARE(f.page(Page::Title)->picture().width(), 11);
    QTest::keyClick(&f, Qt::Key_P); // a plain p is not the key
    QCOMPARE(int(m.SceneNumber), 1);
    // Not saved at once: the next save of any kind stores it.
    QVERIFY(h.readSettings().contains(" 6 \r\n"));

    // Reaches the chooser and picks the first topic, leaving the title page for the Words
    // activity, where Ctrl+P changes nothing.
    h.clock.advance(3020);
    m.topicChooser().FileTitle_Click(0);
    m.topicChooser().FileTitle_DblClick(0);
    QCOMPARE(m.CurrentActivity, Activity::Words);
    QTest::keyClick(&f, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(int(m.SceneNumber), 1);
}

void TestStartup::missingScenePictureLeavesTheTitlePageWhite() {
    Harness h;
    // Scene1.bmp holds no picture and the stored 6 wraps to scene 1, so the title page stays white
    // and start-up goes on.
    h.writeFile(QStringLiteral("Pictures/Scene1.bmp"), "not a picture");
    h.writeSettings("-1\r\n-1\r\n5\r\n7\r\n1500\r\n6\r\n0\r\n");
    Program &m = h.make();
    m.Main();
    QVERIFY(m.mainForm().page(Page::Title)->picture().isNull());
    QCOMPARE(m.mainForm().page(Page::Title)->backColor(), QColor(Qt::white));
    h.clock.advance(2000);
    QVERIFY(m.mainForm().isVisible());
}

void TestStartup::endingClosesEveryWindow() {
    Harness h;
    Program &m = h.startToChooser();
    MainForm &f = m.mainForm();
    m.topicChooser().cancelButton->click();
    // Ending emits ended once, hides every top-level window, stops the sound once, and writes no
    // settings.
    QSignalSpy ended(&f, &MainForm::ended);
    const QByteArray settingsBefore = h.readSettings();
    f.mnuEnd->trigger();
    QCOMPARE(ended.count(), 1);
    QVERIFY(!f.isVisible());
    QCOMPARE(h.sound.stops, 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->metaObject()->className()));
    QCOMPARE(h.readSettings(), settingsBefore);
}

// The splash has no title bar; the windows without a caption of their own do not
// show the program's name; the main window keeps its size unless maximised.
void TestStartup::windowBorders() {
    Harness h;
    Program &m = h.make();
    m.Main();
    const Qt::WindowFlags splash = m.start()->windowFlags();
    QVERIFY(splash.testFlag(Qt::FramelessWindowHint));
    QVERIFY(!splash.testFlag(Qt::WindowTitleHint) && !splash.testFlag(Qt::WindowCloseButtonHint));
    // Advances to the chooser: 2000 ms hand-over, 3000 ms more, and 20 ms of set-up.
    h.clock.advance(2000 + 3000 + 20);
    MainForm &f = m.mainForm();
    QVERIFY(m.topicChooser().isVisible());
    QStringList titles{m.topicChooser().windowTitle()};
    m.topicChooser().cancelClicked();
    QVERIFY(f.pictureMenu());
    titles << f.pictureMenu()->windowTitle();
    m.ShowMessage(QStringLiteral("There was an error loading the file!"));
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            titles << box->windowTitle();
    QCOMPARE(titles.size(), 3);
    for (const QString &t : titles)
        QVERIFY2(!t.isEmpty() && t.trimmed().isEmpty(), qPrintable(t));
    acceptMessages();

    const QSize natural = f.size();
    // The main window has a fixed size, so the resize request is ignored.
    f.resize(natural + QSize(200, 150));
    QCOMPARE(f.size(), natural);
    f.showMaximized();
    QTRY_VERIFY(f.isMaximized());
    f.showNormal();
    // Restoring from maximised brings back the same size.
    QTRY_COMPARE(f.size(), natural);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
