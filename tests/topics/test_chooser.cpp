/*
 * Tests the topic chooser: how it lays out pictures and captions, and how clicks, taps, double
 * taps and held presses choose or load a topic. It also checks the shuffle, feedback and snap
 * settings a topic brings, and how Cancel and OK restore or reload the topic in force. Each test
 * makes its own Harness, so folders, clock and recorded sounds start fresh. Most tests open the
 * chooser through startToChooser. They drive it through FileTitle_Click/DblClick or simulated
 * mouse, touch and key input, then check the Program's fields, caption colours and played sounds.
 * Timed behaviour, such as the box filling itself or a held press, is reached by advancing the
 * manual clock.
 */
#include <QtTest>

#include "app/mainform.h"
#include "core/widgets.h"
#include "support/harness.h"
#include "topics/catalogue.h"
#include "topics/topicchooser.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
QColor captionColour(TopicChooser &c, int t) {
    // A caption's WindowText colour marks the chosen topic: Green for it, black for the rest, as
    // the tests below check.
    return c.FileTitle[t]->palette().color(QPalette::WindowText);
}
const QColor Green(0, 128, 0);

// The chooser open on a folder that has Fruit's menu picture and title.
Program &fruitInTheChooser(Harness &h) {
    // Topic 3 is Fruit. The 100-byte title sound is a real silent WAV, and the 166 pixel width is
    // what the demo picture checks later expect.
    h.writePicture(QStringLiteral("Pictures/Menu/Fruit.jpg"), 166, 120);
    h.writeSound(QStringLiteral("Menu/Title3.wav"), 100);
    return h.startToChooser();
}
} // namespace

class TestChooser : public QObject {
    Q_OBJECT
private slots:
    void catalogueLaysOutThreeColumns();
    void picturesBesideTheTitles();
    // QtTest runs the slot of the same name once for each row added here.
    void loadedByATapTwiceOrAHeldPress_data();
    void loadedByATapTwiceOrAHeldPress();
    void selectTopicRules_data();
    void selectTopicRules();
    void orderedTopicsAndSavedShuffle();
    void snapCaps();
    void firstOpeningAndCancel();
    void clickSelectsAndSpeaksOnly();
    void cancelRestoresTheTopicInForce_data();
    void cancelRestoresTheTopicInForce();
    void reopeningShowsTheTopicAndOkReloadsIt();
    void cancelAfterATopicReturnsToItsWordsPage();
    void aTopicWithNoWordsSaysSo_data();
    void aTopicWithNoWordsSaysSo();
};

void TestChooser::catalogueLaysOutThreeColumns() {
    Harness h;
    Program &m = h.make();
    TopicChooser &c = m.topicChooser();
    QSet<int> lefts;
    for (int t = 0; t < TopicCount; ++t) {
        // Each topic's picture first, its caption beside it, level with it.
        const QRect picture = c.topicPictures[t]->geometry(), caption = c.FileTitle[t]->geometry();
        lefts.insert(picture.x());
        QCOMPARE(c.FileTitle[t]->text(), QString::fromUtf8(Topics[t].caption));
        QVERIFY(c.FileTitle[t]->width() > 0);
        // The caption starts right of its picture with a gap under 8 pixels; the message shows
        // both edges when it does not.
        QVERIFY2(caption.left() > picture.right() && caption.left() - picture.right() < 8,
                 qPrintable(QStringLiteral("%1 %2").arg(caption.left()).arg(picture.right())));
        QVERIFY(caption.center().y() - picture.center().y() <= 1);
        QVERIFY(c.FileTitle[t]->geometry().right() < c.width());
        QVERIFY(c.FileTitle[t]->geometry().bottom() < c.height());
        for (int u = 0; u < t; ++u)
            QVERIFY(!picture.intersects(c.topicPictures[u]->geometry()) &&
                    !caption.intersects(c.FileTitle[u]->geometry()) && !picture.intersects(c.FileTitle[u]->geometry()));
        QVERIFY(!picture.intersects(c.DemoPicture->geometry()) && !caption.intersects(c.DemoPicture->geometry()));
    }
    // Three distinct picture x positions mean exactly three columns.
    QCOMPARE(lefts.size(), 3);
}

// A child who cannot read the captions goes by the pictures: a tap on one chooses
// its topic and says its title, as a click on the caption does; a double tap or a
// press held for a moment loads it, as a double click does.
void TestChooser::picturesBesideTheTitles() {
    Harness h;
    Program &m = fruitInTheChooser(h);
    TopicChooser &c = m.topicChooser();
    // The folder has only Fruit's menu picture, so topic 3 shows one scaled to fit and topic 0
    // none.
    QVERIFY(!c.topicPictures[3]->picture().isNull());
    QVERIFY(c.topicPictures[3]->picture().width() <= c.topicPictures[3]->width());
    QVERIFY(c.topicPictures[0]->picture().isNull()); // no picture in this folder
    h.sound.played.clear();
    QTest::mouseClick(c.topicPictures[3], Qt::LeftButton);
    QCOMPARE(m.TopicIndex, qint16(3));
    QCOMPARE(captionColour(c, 3), Green);
    // The path is SoundsPath plus the name under Sounds/, as soundPath builds it.
    QCOMPARE(h.sound.played, QStringList{m.SoundsPath + QStringLiteral("Menu/Title3.wav")});
    QVERIFY(c.isVisible());

    // On a class's screen the box is shown larger: the pictures are read for the
    // size they are shown at, and still fit their places.
    const int designed = c.topicPictures[3]->width();
    c.cancelButton->click();
    // The scale is set before the chooser is reopened, so the box is laid out at twice its size.
    // It is reset once the box is up, and the box keeps the scaled layout.
    ModalBox::setBoxScale(2);
    m.mainForm().mnuTopic->trigger();
    // Twenty milliseconds let the reopened box fill itself, as in the rows of
    // cancelRestoresTheTopicInForce.
    h.clock.advance(20);
    // A picture no larger than its box as designed fills the box as shown.
    c.FileTitle_Click(3);
    const QPixmap &demo = c.DemoPicture->picture();
    // deviceIndependentSize is the pixel size over the pixel ratio; doubled, it must equal the
    // widget's size.
    QCOMPARE((demo.deviceIndependentSize() * 2).toSize(), c.DemoPicture->size());
    ModalBox::setBoxScale(1);
    QVERIFY(c.isVisible());
    const QPixmap &shown = c.topicPictures[3]->picture();
    QCOMPARE(c.topicPictures[3]->width(), 2 * designed);
    // At scale 2 the pixmap holds more pixels than the designed width but no more than the doubled
    // box, with a pixel ratio of 2.
    QVERIFY2(shown.width() > designed && shown.width() <= 2 * designed, qPrintable(QString::number(shown.width())));
    QCOMPARE(shown.devicePixelRatio(), 2.0);

    // Every title whole, whatever the scale (a font does not grow in step).
    for (double scale : {1.13, 1.37, 1.58, 2.0}) {
        c.cancelButton->click();
        ModalBox::setBoxScale(scale);
        m.mainForm().mnuTopic->trigger();
        h.clock.advance(20);
        ModalBox::setBoxScale(1);
        for (const ClickLabel *title : c.FileTitle)
            QVERIFY2(title->width() >= title->sizeHint().width() && title->geometry().right() < c.width(),
                     qPrintable(QStringLiteral("%1 at %2").arg(title->text()).arg(scale)));
    }
}

void TestChooser::loadedByATapTwiceOrAHeldPress_data() {
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("onPicture");
    QTest::addColumn<bool>("loads");
    QTest::newRow("double tap on the caption") << "double tap" << false << true;
    QTest::newRow("double tap on the picture") << "double tap" << true << true;
    QTest::newRow("double click on the picture") << "double click" << true << true;
    QTest::newRow("press held on the picture") << "hold" << true << true;
    QTest::newRow("press held on the caption") << "hold" << false << true;
    // Only the press length differs from the hold row, so the hold threshold lies between 500 and
    // 800 ms.
    QTest::newRow("a short press is a click") << "short press" << true << false;
}

void TestChooser::loadedByATapTwiceOrAHeldPress() {
    QFETCH(QString, gesture);
    QFETCH(bool, onPicture);
    QFETCH(bool, loads);
    Harness h;
    h.writeTopic(QStringLiteral("Fruit"), 9);
    Program &m = h.startToChooser();
    TopicChooser &c = m.topicChooser();
    // The cast gives both branches of the conditional one type.
    QWidget *target = onPicture ? static_cast<QWidget *>(c.topicPictures[3]) : c.FileTitle[3];
    const QPoint at = target->rect().center();
    // Touch events need a registered touch device.
    QPointingDevice *screen = QTest::createTouchDevice();
    const auto tap = [&] {
        // Touch points are given in window coordinates, hence mapTo from the target.
        QTest::touchEvent(target->window(), screen).press(0, target->mapTo(target->window(), at), target->window());
        QTest::touchEvent(target->window(), screen).release(0, target->mapTo(target->window(), at), target->window());
    };
    if (gesture == QLatin1String("double tap")) {
        tap();
        tap();
    } else if (gesture == QLatin1String("double click")) {
        QTest::mouseDClick(target, Qt::LeftButton, {}, at);
    } else {
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        h.clock.advance(gesture == QLatin1String("hold") ? 800 : 500);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
        // After release the clock runs on a full second, so a timer the press started fires before
        // the checks.
        h.clock.advance(1000);
    }
    QCOMPARE(m.TopicIndex, qint16(3));
    QCOMPARE(!c.isVisible(), loads);
    // WordCount stays 0 when nothing loads, and is 9 from the topic file when it does.
    QCOMPARE(m.WordCount, qint16(loads ? 9 : 0));
    if (loads)
        QCOMPARE(m.TopicTitle, QString::fromUtf8(Topics[3].caption));
}

// Each row gives a catalogue index, its code, and the shuffle and feedback variant SelectTopic
// should set.
void TestChooser::selectTopicRules_data() {
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("shuffle");
    QTest::addColumn<int>("feedback");
    QTest::newRow("Pets") << 0 << "Pets" << true << 1;
    QTest::newRow("Numbers1") << 2 << "Numbers1" << false << 2;
    QTest::newRow("Time1") << 4 << "Time1" << false << 2;
    QTest::newRow("Numbers2") << 5 << "Numbers2" << false << 1;
    QTest::newRow("Months") << 9 << "Months" << false << 1;
    QTest::newRow("Family") << 13 << "Family" << true << 2;
    QTest::newRow("Farm") << 23 << "Farm" << true << 2;
    QTest::newRow("Days") << 31 << "Days" << false << 2;
}

void TestChooser::selectTopicRules() {
    QFETCH(int, topic);
    QFETCH(QString, code);
    QFETCH(bool, shuffle);
    QFETCH(int, feedback);
    Harness h;
    Program &m = h.make();
    // SelectTopic is called straight after Main, without the clock advancing or the chooser being
    // used.
    m.Main();
    m.TopicIndex = static_cast<qint16>(topic);
    m.SelectTopic();
    QCOMPARE(m.TopicCode, code);
    QCOMPARE(m.ShuffleOn, shuffle);
    // SavedShuffle stays true in every row, so a topic's own shuffle setting shows through.
    QVERIFY(m.SavedShuffle);
    QCOMPARE(int(m.FeedbackVariant), feedback);
}

void TestChooser::orderedTopicsAndSavedShuffle() {
    Harness h;
    Program &m = h.startToChooser();
    TopicChooser &c = m.topicChooser();
    // An ordered topic turns shuffle off while the saved choice stays on; a shuffled topic turns
    // it back on, menu item included.
    c.FileTitle_Click(2); // "Les nombres de 1 à 10"
    QVERIFY(!m.ShuffleOn);
    QVERIFY(m.SavedShuffle);
    QCOMPARE(m.FeedbackVariant, qint16(2));
    c.FileTitle_Click(0); // "Les animaux familiers"
    QVERIFY(m.ShuffleOn);
    QVERIFY(m.mainForm().mnuShuffle->isChecked());
    QCOMPARE(m.FeedbackVariant, qint16(1));

    // A user who turned Shuffle off keeps it off through any topic.
    m.SavedShuffle = false;
    c.FileTitle_Click(2);
    c.FileTitle_Click(3);
    QVERIFY(!m.ShuffleOn);
}

void TestChooser::snapCaps() {
    Harness h;
    Program &m = h.startToChooser();
    m.SavedSnapPictures = 9;
    TopicChooser &c = m.topicChooser();
    // With 9 saved, Days gives 7, People 8 and Fruit 9. With 5 saved, Days keeps 5: in these cases
    // the result is the smaller of the saved count and the topic's cap.
    c.FileTitle_Click(31); // "Les jours"
    QCOMPARE(m.SnapPictures, qint16(7));
    c.FileTitle_Click(6); // "Les gens"
    QCOMPARE(m.SnapPictures, qint16(8));
    c.FileTitle_Click(3); // "Les fruits"
    QCOMPARE(m.SnapPictures, qint16(9));
    m.SavedSnapPictures = 5;
    c.FileTitle_Click(31);
    QCOMPARE(m.SnapPictures, qint16(5));
}

void TestChooser::firstOpeningAndCancel() {
    Harness h;
    Program &m = h.startToChooser();
    TopicChooser &c = m.topicChooser();
    for (int t = 0; t < TopicCount; ++t)
        QCOMPARE(captionColour(c, t), QColor(Qt::black));
    QVERIFY(c.DemoPicture->picture().isNull());
    QVERIFY(!c.okButton->isEnabled());
    c.cancelButton->click();
    // Cancel with no topic loaded leaves index -1, sets TopicCancelled and shows no Words page;
    // the title stays plain and the Activity menu disabled.
    QCOMPARE(m.TopicIndex, qint16(-1));
    QVERIFY(m.TopicCancelled);
    QVERIFY(!m.mainForm().page(Page::Words)->isVisible());
    QCOMPARE(m.mainForm().windowTitle(), QStringLiteral("Lirabel"));
    QVERIFY(!m.mainForm().mnuActivity->menuAction()->isEnabled());
}

void TestChooser::clickSelectsAndSpeaksOnly() {
    Harness h;
    Program &m = fruitInTheChooser(h);
    TopicChooser &c = m.topicChooser();
    h.sound.played.clear();
    QTest::mouseClick(c.FileTitle[3], Qt::LeftButton);
    QCOMPARE(m.TopicIndex, qint16(3));
    QCOMPARE(m.TopicCode, QStringLiteral("Fruit"));
    // A click only chooses: the code is set, but no title or words are loaded.
    QVERIFY(m.TopicTitle.isEmpty());
    QCOMPARE(m.WordCount, qint16(0));
    QCOMPARE(c.DemoPicture->picture().width(), 166);
    QCOMPARE(captionColour(c, 3), Green);
    QCOMPARE(captionColour(c, 0), QColor(Qt::black));
    QCOMPARE(h.sound.played, QStringList{m.SoundsPath + QStringLiteral("Menu/Title3.wav")});
    QVERIFY(c.okButton->isEnabled());
    QVERIFY(c.isVisible());

    // OK has the focus, and Enter presses it as a click would.
    h.writeTopic(QStringLiteral("Fruit"), 9);
    // Focus is only reported for a widget in the active window.
    QApplication::setActiveWindow(&c);
    QVERIFY(c.okButton->hasFocus());
    QTest::keyClick(c.okButton, Qt::Key_Return);
    QVERIFY(!c.isVisible());
    QCOMPARE(m.TopicCode, QStringLiteral("Fruit"));
    QCOMPARE(m.WordCount, qint16(9));
}

void TestChooser::cancelRestoresTheTopicInForce_data() {
    QTest::addColumn<bool>("filled");
    QTest::newRow("after the box filled itself") << true;
    QTest::newRow("before the box filled itself") << false;
}

void TestChooser::cancelRestoresTheTopicInForce() {
    QFETCH(bool, filled);
    Harness h;
    // Pets, topic 0, is the topic in force before the chooser is reopened.
    h.writeTopic(QStringLiteral("Pets"), 9);
    for (int t = 0; t < TopicCount; ++t)
        h.writeSound(QStringLiteral("Menu/Title%1.wav").arg(t), 100);
    Program &m = h.startToChooser();
    TopicChooser &c = m.topicChooser();
    c.FileTitle_Click(0);
    c.FileTitle_DblClick(0);
    m.mainForm().mnuTopic->trigger();
    if (filled)
        h.clock.advance(20);
    c.FileTitle_Click(2);
    c.FileTitle_Click(31);
    h.sound.played.clear();
    c.cancelButton->click();
    // Cancel puts back Pets with its shuffle on and feedback 1, as in selectTopicRules, along with
    // its Words page and snap count, and clears the demo picture.
    QCOMPARE(m.TopicIndex, qint16(0));
    QCOMPARE(m.TopicCode, QStringLiteral("Pets"));
    QCOMPARE(m.CurrentActivity, Activity::Words);
    QVERIFY(m.mainForm().page(Page::Words)->isVisible());
    QVERIFY(m.ShuffleOn);
    QCOMPARE(m.FeedbackVariant, qint16(1));
    QCOMPARE(m.SnapPictures, qint16(7));
    QVERIFY(h.sound.played.isEmpty());
    QVERIFY(c.DemoPicture->picture().isNull());
}

void TestChooser::reopeningShowsTheTopicAndOkReloadsIt() {
    Harness h;
    h.writeTopic(QStringLiteral("Zoo"), 10);
    // The menu picture is a BMP, so a picture is found whatever its format.
    h.writePicture(QStringLiteral("Pictures/Menu/Zoo.bmp"), 166, 120);
    Program &m = h.startToChooser();
    TopicChooser &c = m.topicChooser();
    c.FileTitle_Click(24);
    QTest::mouseDClick(c.FileTitle[24], Qt::LeftButton);
    QCOMPARE(m.TopicTitle, QStringLiteral("Le zoo"));
    QVERIFY(!c.isVisible());

    m.mainForm().mnuTopic->trigger();
    QVERIFY(c.isVisible());
    // Once filled, the reopened box shows the topic in force: green caption, its demo picture and
    // OK enabled.
    h.clock.advance(20);
    QCOMPARE(captionColour(c, 24), Green);
    QCOMPARE(c.DemoPicture->picture().width(), 166);
    QVERIFY(c.okButton->isEnabled());
    // OK reloads the same topic, from a changed file.
    h.writeTopic(QStringLiteral("Zoo"), 12);
    c.okButton->click();
    QVERIFY(!c.isVisible());
    QCOMPARE(m.WordCount, qint16(12));
    QCOMPARE(m.mainForm().windowTitle(), QStringLiteral("Lirabel - Le zoo"));
}

void TestChooser::aTopicWithNoWordsSaysSo_data() {
    QTest::addColumn<QByteArray>("file");
    // Both files declare 0 words; the second still has one sentence.
    QTest::newRow("nothing at all") << QByteArray("0\r\n0\r\n");
    QTest::newRow("sentences only") << QByteArray("0\r\n1\r\n\"Le chat dort.\",\"Qui dort ?\"\r\n");
}

// A file that reads but names no word would give blank pages: the chooser says
// what is wrong instead, and no page is loaded.
void TestChooser::aTopicWithNoWordsSaysSo() {
    QFETCH(QByteArray, file);
    Harness h;
    // Pets is loaded first, so the Words page holds a picture to compare against afterwards.
    h.writeTopic(QStringLiteral("Pets"), 9);
    h.writeFile(QStringLiteral("Data/Zoo.txt"), file);
    Program &m = h.startToChooser();
    TopicChooser &c = m.topicChooser();
    c.FileTitle_DblClick(0);
    MainForm &f = m.mainForm();
    const QPixmap before = f.words().pictureBoxes[0]->picture();
    QVERIFY(!before.isNull());
    f.mnuTopic->trigger();
    h.clock.advance(20);
    c.FileTitle_Click(24);
    // Zoo, topic 24, reads the file written above.
    c.FileTitle_DblClick(24);
    QCOMPARE(visibleMessages(), QStringList{QStringLiteral("This topic has no words.")});
    // The code is already cleared while the message is up.
    QVERIFY(m.TopicCode.isEmpty());
    acceptMessages();
    QVERIFY(!c.isVisible());
    QCOMPARE(f.windowTitle(), QStringLiteral("Lirabel"));
    QVERIFY(!f.mnuActivity->menuAction()->isEnabled());
    QVERIFY(!f.page(Page::Words)->isVisible());
    // The pages were not given the empty topic.
    QCOMPARE(f.words().pictureBoxes[0]->picture().cacheKey(), before.cacheKey());
}

void TestChooser::cancelAfterATopicReturnsToItsWordsPage() {
    Harness h;
    h.writeTopic(QStringLiteral("Pets"), 9);
    Program &m = h.startToChooser();
    MainForm &f = m.mainForm();
    TopicChooser &c = m.topicChooser();
    c.FileTitle_Click(0);
    c.FileTitle_DblClick(0);
    QCOMPARE(m.CurrentActivity, Activity::Words);
    // Whatever runs when the chooser opens, Cancel comes back to the Words page.
    m.CurrentActivity = Activity::Snap;
    f.ShowPage(Page::Snap);
    f.activityItem(Activity::Words)->setChecked(false);
    f.mnuTopic->trigger();
    // Key preview is off once the chooser is open.
    QVERIFY(!f.keyPreview());
    h.clock.advance(20);
    c.cancelButton->click();
    QCOMPARE(m.CurrentActivity, Activity::Words);
    QVERIFY(f.page(Page::Words)->isVisible());
    QVERIFY(!f.page(Page::Snap)->isVisible());
    QVERIFY(f.activityItem(Activity::Words)->isChecked());
    QCOMPARE(f.windowTitle(), QStringLiteral("Lirabel - Les animaux familiers"));
    // The picture menu comes back as it does after a load.
    QVERIFY(f.pictureMenu() && f.pictureMenu()->isVisible());
}

// QTEST_MAIN creates the application and runs every private slot, each data row once.
QTEST_MAIN(TestChooser)
#include "test_chooser.moc"
