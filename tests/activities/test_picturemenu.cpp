#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryFile>
#include <QtTest>

#include "app/mainform.h"
#include "app/picturemenu.h"
#include "support/harness.h"
#include "topics/catalogue.h"
#include "topics/topicchooser.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
// A classroom's usual screen: too narrow for the window and the menu side by
// side when the window is centred alone.
constexpr int ScreenWidth = 1280;
const int ScreenHeight = qEnvironmentVariableIntValue("LIRABEL_TEST_SCREEN_HEIGHT") == 720 ? 720 : 1024;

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
    void namesTheActivityBeforeStartingIt();
    void memoryAndSentencesOnlyWhenEnabled();
    void openingStopsEveryActivityTimer();
    void oneMenuWhateverTheOpenings();
    void unavailableActivitiesDimmed();
    void wholeOnALowScreen();
};

void TestPictureMenu::placedBesideTheMainWindow() {
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, ScreenWidth, ScreenHeight));
    Harness h;
    Program &m = h.make();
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
    Program &m = h.startToChooser();
    m.topicChooser().cancelClicked();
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
    Program &m = h.make();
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
    Program &m = h.make();
    m.Main();
    h.clock.advance(2000);
    MainForm &f = m.mainForm();
    f.showMaximized();
    QTRY_COMPARE(f.frameGeometry().width(), ScreenWidth);
    f.mnuStars->trigger();
    const QRect page(f.page(Page::Title)->mapToGlobal(QPoint(0, 0)), f.page(Page::Title)->size());
    PictureMenu *menu = f.pictureMenu();
    const QRect side = menu->frameGeometry();
    QCOMPARE(side.top(), page.y() + 47);
    // No room for the menu beside the page centred on this screen: the menu
    // stands at the screen's right edge, the page in the room left of it.
    QCOMPARE(side.right() + 1, ScreenWidth);
    QVERIFY(page.right() + 16 < side.left());
    QVERIFY(page.left() > 0);

    // Restored, the window keeps its own size and the menu opens beside it again.
    f.showNormal();
    QTRY_VERIFY(f.frameGeometry().width() < ScreenWidth);
    f.move(50, 50);
    f.mnuStars->trigger();
    QCOMPARE(menu->frameGeometry().topLeft(), f.frameGeometry().topRight() + QPoint(1 + 16, 0));
}

void TestPictureMenu::nothingButTopicBeforeATopic() {
    Harness h;
    Program &m = h.startToChooser();
    m.topicChooser().cancelButton->click();
    MainForm &f = m.mainForm();
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(menu);
    f.caption().SetCaption(QStringLiteral("x"));
    f.caption().LabelFrame->show();
    for (int k = 1; k < 8; ++k) {
        QTest::mouseClick(menu->Button[k], Qt::LeftButton);
        QVERIFY(!f.launchTimer(k).enabled());
    }
    QVERIFY(f.caption().LabelFrame->isVisible());
    QTest::mouseClick(menu->Button[0], Qt::LeftButton);
    QVERIFY(!m.topicChooser().isVisible());
    h.clock.advance(20);
    QVERIFY(m.topicChooser().isVisible());
    QVERIFY(!f.caption().LabelFrame->isVisible());
}

void TestPictureMenu::launchesThroughTheDeferredTimers() {
    Harness h;
    Program &m = h.startWithTopic(0, 9, 4);
    MainForm &f = m.mainForm();
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(menu && menu->isVisible());
    m.NameActivityFirst = false;
    m.CurrentActivity = Activity::Memory1;
    f.ShowPage(Page::Memory);
    QTest::mouseClick(menu->Button[1], Qt::LeftButton);
    // Nothing starts inside the click itself.
    QCOMPARE(m.CurrentActivity, Activity::Memory1);
    QVERIFY(f.launchTimer(1).enabled());
    h.clock.advance(20);
    QCOMPARE(m.CurrentActivity, Activity::Words);
    QVERIFY(f.page(Page::Words)->isVisible());
    QVERIFY(menu->isVisible());
}

// For a child who cannot read the captions: the first press of a button in a topic
// says its activity's name, the second starts it; a new topic names them again.
// Turned off, the first press starts it.
void TestPictureMenu::namesTheActivityBeforeStartingIt() {
    Harness h;
    for (int a = 1; a <= 6; ++a) // Sentences' name is not in this content folder
        h.writeSound(QStringLiteral("act%1.wav").arg(a, 2, 10, QLatin1Char('0')), 2000);
    Program &m = h.startWithTopic(0, 9, 4);
    MainForm &f = m.mainForm();
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(m.NameActivityFirst); // a new installation names them
    const auto press = [&](int k) {
        h.sound.played.clear();
        QTest::mouseClick(menu->Button[k], Qt::LeftButton);
        h.clock.advance(20);
    };
    press(3); // Puzzle
    QCOMPARE(h.sound.played, QStringList{h.soundPath(QStringLiteral("act03.wav"))});
    QCOMPARE(m.CurrentActivity, Activity::Words);
    QVERIFY(menu->Button[3]->border());
    press(2); // Quiz is named too, and takes the frame
    QCOMPARE(h.sound.played, QStringList{h.soundPath(QStringLiteral("act02.wav"))});
    QVERIFY(menu->Button[2]->border() && !menu->Button[3]->border());
    press(3); // the second press of Puzzle starts it
    QCOMPARE(m.CurrentActivity, Activity::Puzzle);
    QVERIFY(!menu->Button[3]->border());
    QVERIFY(!h.sound.played.contains(h.soundPath(QStringLiteral("act03.wav"))));

    h.writeTopic(QStringLiteral("Pets"), 9, 4);
    f.mnuTopic_Click();
    m.topicChooser().FileTitle_DblClick(topicIndexOfCode("Pets"));
    press(3);
    QCOMPARE(h.sound.played, QStringList{h.soundPath(QStringLiteral("act03.wav"))});
    QCOMPARE(m.CurrentActivity, Activity::Words);

    press(7); // Sentences has no name to say: it starts at once
    QCOMPARE(m.CurrentActivity, Activity::Sentences);

    f.mnuNameFirst->trigger();
    QVERIFY(!m.NameActivityFirst);
    press(4); // Memory, never named: starts at once
    QVERIFY(!h.sound.played.contains(h.soundPath(QStringLiteral("act04.wav"))));
    QCOMPARE(m.CurrentActivity, Activity::Memory1);
}

void TestPictureMenu::memoryAndSentencesOnlyWhenEnabled() {
    Harness h;
    Program &m = h.startWithTopic(6, 8, 0); // "Les gens": 8 words, no sentences
    MainForm &f = m.mainForm();
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(!f.activityItem(Activity::Memory1)->isEnabled());
    QVERIFY(!f.activityItem(Activity::Sentences)->isEnabled());
    for (int k : {4, 5, 7}) {
        m.CurrentActivity = Activity::Words;
        f.caption().SetCaption(QStringLiteral("x"));
        f.caption().LabelFrame->show();
        QTest::mouseClick(menu->Button[k], Qt::LeftButton);
        QVERIFY(f.caption().LabelFrame->isVisible()); // a dimmed button does nothing at all
        m.CurrentActivity = Activity(42);
        h.clock.advance(20);
        QCOMPARE(m.CurrentActivity, Activity(42));
        QVERIFY(!f.launchTimer(k).enabled());
    }
}

void TestPictureMenu::openingStopsEveryActivityTimer() {
    Harness h;
    Program &m = h.startWithTopic(0, 9, 0);
    MainForm &f = m.mainForm();
    for (Timer *t : f.timers().all())
        t->setEnabled(true);
    f.welcomeMusic().setEnabled(true);
    f.launchTimer(2).setEnabled(true);
    f.mnuStars->trigger();
    for (Timer *t : f.timers().all())
        QVERIFY(!t->enabled());
    QVERIFY(f.welcomeMusic().enabled());
    QVERIFY(f.launchTimer(2).enabled());
}

void TestPictureMenu::oneMenuWhateverTheOpenings() {
    Harness h;
    Program &m = h.startWithTopic(0, 9, 0);
    MainForm &f = m.mainForm();
    f.mnuTopic->trigger();
    h.clock.advance(20);
    m.topicChooser().FileTitle_DblClick(0);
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

// "Les jours" has seven words: the Memory buttons are dimmed as the Activity menu
// greys its items, and come back with a topic of nine words.
void TestPictureMenu::unavailableActivitiesDimmed() {
    Harness h;
    Program &m = h.startWithTopic(topicIndexOfCode("Pets"), 9, 4);
    MainForm &f = m.mainForm();
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(menu && menu->isVisible());
    QList<QImage> faces;
    for (int k = 0; k < 8; ++k) {
        QVERIFY(menu->Button[k]->isEnabled());
        faces << menu->Button[k]->grab().toImage();
    }

    h.writeTopic(QStringLiteral("Days"), 7, 5);
    f.mnuTopic_Click();
    m.topicChooser().FileTitle_DblClick(topicIndexOfCode("Days"));
    QCOMPARE(m.TopicCode, QStringLiteral("Days"));
    QVERIFY(!f.activityItem(Activity::Memory1)->isEnabled() && !f.activityItem(Activity::Memory2)->isEnabled());
    for (int k = 0; k < 8; ++k) {
        const bool memory = k == 4 || k == 5;
        QCOMPARE(menu->Button[k]->isEnabled(), !memory);
        QCOMPARE(menu->Caption[k]->isEnabled(), !memory);
        const QImage now = menu->Button[k]->grab().toImage();
        QCOMPARE(now == faces[k], !memory);
        if (memory) {
            // Paler: no darker anywhere, lighter somewhere.
            const auto lightness = [](const QImage &i) {
                qint64 sum = 0;
                for (int y = 0; y < i.height(); ++y)
                    for (int x = 0; x < i.width(); ++x)
                        sum += qGray(i.pixel(x, y));
                return sum;
            };
            QVERIFY(lightness(now) > lightness(faces[k]));
        }
    }
    QTest::mouseClick(menu->Button[4], Qt::LeftButton);
    QVERIFY(!f.launchTimer(4).enabled());

    h.writeTopic(QStringLiteral("Pets"), 9, 4);
    f.mnuTopic_Click();
    m.topicChooser().FileTitle_DblClick(topicIndexOfCode("Pets"));
    for (int k = 0; k < 8; ++k) {
        QVERIFY(menu->Button[k]->isEnabled());
        QCOMPARE(menu->Button[k]->grab().toImage(), faces[k]);
    }
}

// A 1280 x 720 screen is lower than the window and its title bar: both the window
// and the menu stay wholly on it, title bars included. Run in a child of its own,
// on a screen of that size.
void TestPictureMenu::wholeOnALowScreen() {
    if (qEnvironmentVariableIntValue("LIRABEL_TEST_SCREEN_HEIGHT") != 720) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LIRABEL_TEST_SCREEN_HEIGHT"), QStringLiteral("720"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("wholeOnALowScreen")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        return;
    }
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(avail, QRect(0, 0, 1280, 720));
    Harness h;
    Program &m = h.startToChooser();
    m.topicChooser().cancelClicked();
    MainForm &f = m.mainForm();
    QVERIFY(f.frameGeometry().height() > 0);
    QVERIFY2(avail.contains(f.frameGeometry().topLeft()),
             qPrintable(QStringLiteral("window at %1,%2").arg(f.frameGeometry().left()).arg(f.frameGeometry().top())));
    PictureMenu *menu = f.pictureMenu();
    QVERIFY(menu && menu->isVisible());
    QVERIFY(avail.contains(menu->frameGeometry()));
    // Moved anywhere, even half off the screen, the window's menu comes back on it.
    for (const QPoint at : {QPoint(1000, -200), QPoint(-300, 500), QPoint(200, 600)}) {
        f.move(at);
        f.mnuStars->trigger();
        QVERIFY2(avail.contains(menu->frameGeometry()), qPrintable(QStringLiteral("menu at %1,%2 %3x%4")
                                                                       .arg(menu->frameGeometry().left())
                                                                       .arg(menu->frameGeometry().top())
                                                                       .arg(menu->frameGeometry().width())
                                                                       .arg(menu->frameGeometry().height())));
    }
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
