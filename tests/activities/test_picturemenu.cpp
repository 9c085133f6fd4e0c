#include <QApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <QtTest>

#include "app/mainform.h"
#include "app/picturemenu.h"
#include "support/harness.h"
#include "topics/getwords.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
// A classroom's usual screen: too narrow for the window and the menu side by
// side when the window is centred alone.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;

} // namespace

class TestPictureMenu : public QObject {
    Q_OBJECT
private slots:
    void placedBesideTheMainWindow();
    void windowAndMenuSideBySideAtStart();
    void pulledBackAtTheRightEdge();
    void placedBesideThePageWhenMaximised();
    void nothingButTopicBeforeATopic();
    void launchesThroughTheDeferredTimers();
    void memoryAndSentencesOnlyWhenEnabled();
    void openingStopsEveryActivityTimer();
    void oneMenuWhateverTheOpenings();
};

void TestPictureMenu::placedBesideTheMainWindow() {
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, ScreenWidth, ScreenHeight));
    Harness h;
    Module1 &m = h.make();
    m.Main();
    h.clock.advance(2000);
    MainForm &f = m.mainForm();
    f.move(100, 50);
    f.mnuStars->trigger();
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(menu && menu->isVisible());
    QVERIFY(menu->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(menu->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(menu->size(), QSize(198, 326));
    QCOMPARE(menu->frameGeometry().left(), f.frameGeometry().left() + f.frameGeometry().width() + 16);
    QCOMPARE(menu->frameGeometry().top(), f.frameGeometry().top());
}

void TestPictureMenu::windowAndMenuSideBySideAtStart() {
    Harness h;
    Module1 &m = h.startToChooser();
    m.getWords().Command2_Click();
    MainForm &f = m.mainForm();
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(menu && menu->isVisible());
    const QRect main = f.frameGeometry(), side = menu->frameGeometry();
    // The menu stands wholly beside the window, on the screen, and the pair is
    // centred.
    QCOMPARE(side.left(), main.right() + 1 + 16);
    QVERIFY(side.right() < ScreenWidth);
    QVERIFY(main.left() >= 0);
    QVERIFY(std::abs(main.left() - (ScreenWidth - 1 - side.right())) <= 1);
    QVERIFY(std::abs(main.center().y() - ScreenHeight / 2) <= 2);
}

void TestPictureMenu::pulledBackAtTheRightEdge() {
    Harness h;
    Module1 &m = h.make();
    m.Main();
    h.clock.advance(2000);
    MainForm &f = m.mainForm();
    f.move(ScreenWidth - f.frameGeometry().width(), 0);
    f.mnuStars->trigger();
    PictureMenu *menu = f.pictureMenu();
    QCOMPARE(menu->frameGeometry().right() + 1, ScreenWidth);
}

void TestPictureMenu::placedBesideThePageWhenMaximised() {
    Harness h;
    Module1 &m = h.make();
    m.Main();
    h.clock.advance(2000);
    MainForm &f = m.mainForm();
    f.showMaximized();
    QTRY_VERIFY(f.isMaximized());
    f.mnuStars->trigger();
    const QPoint page = f.Background_0->mapToGlobal(QPoint(0, 0));
    PictureMenu *menu = f.pictureMenu();
    QCOMPARE(menu->frameGeometry().top(), page.y() + 47);
    const int beside = page.x() + f.Background_0->width() + 16;
    QCOMPARE(menu->frameGeometry().left(), std::min(beside, ScreenWidth - menu->frameGeometry().width()));
}

void TestPictureMenu::nothingButTopicBeforeATopic() {
    Harness h;
    Module1 &m = h.startToChooser();
    m.getWords().Command2->click();
    MainForm &f = m.mainForm();
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(menu);
    f.caption().SetCaption(QStringLiteral("x"));
    f.caption().LabelFrame->show();
    for (int k = 1; k < 8; ++k) {
        QTest::mouseClick(menu->Button[k], Qt::LeftButton);
        QVERIFY(!f.TimerControl(k).enabled());
    }
    QVERIFY(f.caption().LabelFrame->isVisible());
    QTest::mouseClick(menu->Button[0], Qt::LeftButton);
    QVERIFY(!m.getWords().isVisible());
    h.clock.advance(20);
    QVERIFY(m.getWords().isVisible());
    QVERIFY(!f.caption().LabelFrame->isVisible());
}

void TestPictureMenu::launchesThroughTheDeferredTimers() {
    Harness h;
    Module1 &m = h.startWithTopic(0, 9, 4);
    MainForm &f = m.mainForm();
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(menu && menu->isVisible());
    m.CurrentActivity = Activity::Memory1;
    f.ShowPage(3);
    QTest::mouseClick(menu->Button[1], Qt::LeftButton);
    // Nothing starts inside the click itself.
    QCOMPARE(m.CurrentActivity, Activity::Memory1);
    QVERIFY(f.TimerControl(1).enabled());
    h.clock.advance(20);
    QCOMPARE(m.CurrentActivity, Activity::Words);
    QVERIFY(f.BackGround_1->isVisible());
    QVERIFY(menu->isVisible());
}

void TestPictureMenu::memoryAndSentencesOnlyWhenEnabled() {
    Harness h;
    Module1 &m = h.startWithTopic(6, 8, 0); // "Les gens": 8 words, no sentences
    MainForm &f = m.mainForm();
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(!f.mnuMemory1->isEnabled());
    QVERIFY(!f.mnuSentences->isEnabled());
    for (int k : {4, 5, 7}) {
        m.CurrentActivity = Activity::Words;
        f.caption().SetCaption(QStringLiteral("x"));
        f.caption().LabelFrame->show();
        QTest::mouseClick(menu->Button[k], Qt::LeftButton);
        QVERIFY(!f.caption().LabelFrame->isVisible()); // the click still hides the caption
        m.CurrentActivity = Activity(42);
        h.clock.advance(20);
        QCOMPARE(m.CurrentActivity, Activity(42));
        QVERIFY(!f.TimerControl(k).enabled());
    }
}

void TestPictureMenu::openingStopsEveryActivityTimer() {
    Harness h;
    Module1 &m = h.startWithTopic(0, 9, 0);
    MainForm &f = m.mainForm();
    for (Timer *t : f.timers().activityTimers())
        t->setEnabled(true);
    f.timers().TimerMusic.setEnabled(true);
    f.TimerControl(2).setEnabled(true);
    f.mnuStars->trigger();
    for (Timer *t : f.timers().activityTimers())
        QVERIFY(!t->enabled());
    QVERIFY(f.timers().TimerMusic.enabled());
    QVERIFY(f.TimerControl(2).enabled());
}

void TestPictureMenu::oneMenuWhateverTheOpenings() {
    Harness h;
    Module1 &m = h.startWithTopic(0, 9, 0);
    MainForm &f = m.mainForm();
    f.mnuTopic->trigger();
    h.clock.advance(20);
    m.getWords().FileTitle_DblClick(0);
    f.mnuStars->trigger();
    int menus = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        menus += qobject_cast<PictureMenu *>(w) && w->isVisible();
    QCOMPARE(menus, 1);
    // Closing it discards the window; the next opening makes a new one.
    f.pictureMenu()->close();
    QTRY_VERIFY(!f.pictureMenu());
    f.mnuStars->trigger();
    QVERIFY(f.pictureMenu() && f.pictureMenu()->isVisible());
}

int main(int argc, char **argv) {
    // A screen of a known size, with window frames, for the placement rules.
    QTemporaryFile config(QDir::tempPath() + QStringLiteral("/lirabel-screen-XXXXXX.json"));
    config.open();
    config.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "test", "x": 0, "y": 0,
        "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(ScreenWidth)
                     .arg(ScreenHeight)
                     .toUtf8());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestPictureMenu t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_picturemenu.moc"
