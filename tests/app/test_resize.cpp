#include <QGraphicsView>
#include <QProcess>
#include <QScreen>
#include <QTemporaryFile>
#include <QtTest>

#include "activities/memory.h"
#include "activities/puzzle.h"
#include "activities/sentences.h"
#include "activities/snap.h"
#include "activities/snapoptions.h"
#include "activities/words.h"
#include "app/fitview.h"
#include "app/picturemenu.h"
#include "platform/desktop.h"
#include "recorder/voicerecorder.h"
#include "support/harness.h"
#include "topics/topicchooser.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
constexpr int Pets = 0;
// A large screen and, to its right, one narrower than the page.
const QRect Large(0, 0, 1600, 1200);
const QRect Narrow(1600, 0, 800, 600);
// Windows framed at once, as the offscreen platform does by default; or never, as
// on a display that has no window manager (a run of its own).
const bool Framed = qEnvironmentVariableIntValue("LIRABEL_TEST_UNFRAMED") != 1;
// Class screens, further to the right.
const QRect ClassScreens[] = {{2400, 0, 1280, 720}, {3680, 0, 1280, 800}, {4960, 0, 1366, 768}, {6326, 0, 1920, 1080}};
// From a netbook's to an 8K board's, and a screen turned upright.
const QRect OtherScreens[] = {
    {8246, 0, 1024, 600}, {9270, 0, 1024, 768}, {10294, 0, 1080, 1920}, {11374, 0, 3840, 2160}, {15214, 0, 7680, 4320}};

// Where every page must stand in the window as it is now.
QPoint expectedPageTopLeft(const MainForm &f) {
    if (!f.isMaximized())
        return {0, 0};
    const QRect outer = f.frameGeometry();
    return {(pxToTwips(outer.width()) - PageWidth) / 2, (pxToTwips(outer.height()) - 11430) / 2};
}

QScreen *screenOf(const QRect &geometry) {
    for (QScreen *s : QGuiApplication::screens())
        if (s->geometry() == geometry)
            return s;
    qFatal("no screen at %d,%d", geometry.x(), geometry.y());
    return nullptr;
}

void checkPages(MainForm &f) {
    const QPoint at = expectedPageTopLeft(f);
    for (int p = 0; p < PageCount; ++p) {
        QCOMPARE(f.page(pageAt(p))->leftTwips(), at.x());
        QCOMPARE(f.page(pageAt(p))->topTwips(), at.y());
        QCOMPARE(f.page(pageAt(p))->widthTwips(), PageWidth);
    }
}

void maximise(MainForm &f) {
    f.showMaximized();
    QTRY_VERIFY(f.isMaximized());
    // Centred in the larger window, or (on a smaller screen) shown scaled.
    QTRY_VERIFY(f.fitView() || f.page(Page::Title)->leftTwips() != 0 || f.page(Page::Title)->topTwips() != 0);
}

void restore(MainForm &f) {
    f.showNormal();
    QTRY_VERIFY(!f.isMaximized());
    QTRY_COMPARE(f.page(Page::Title)->leftTwips(), 0);
}

// The settings' last record: the voice recorder shown or not.
Program &petsWithSentences(Harness &h, bool showRecorder = false) {
    return h.startWithTopic(Pets, 9, 6,
                            showRecorder ? "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n-1\r\n"
                                         : "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n");
}

QString describe(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// What the pupil sees of the page: the page and every control on it, in global
// coordinates, cut to the part inside the client area.
QList<QPair<QWidget *, QRect>> pageControls(MainForm &f) {
    QList<QPair<QWidget *, QRect>> out;
    const QRect client(f.client->mapToGlobal(QPoint(0, 0)), f.client->size());
    for (QWidget *w : f.client->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        const QRect r = QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) & client;
        if (!r.isEmpty())
            out.append({w, r});
    }
    return out;
}
} // namespace

class TestResize : public QObject {
    Q_OBJECT
private slots:
    void pagesMoveTogether();
    void captionStripReturnsToItsPlace_data();
    void captionStripReturnsToItsPlace();
    void aHiddenStripStaysWhereItIs();
    void sideWindowsHideNoPageControl_data();
    void sideWindowsHideNoPageControl();
    void sideWindowsOnADisplayThatFramesNothing();
    void fitToScreen_data();
    void fitToScreen();
    void fittedForAClass_data();
    void fittedForAClass();
    void picturesAreSharpWhenFitted();
};

void TestResize::pagesMoveTogether() {
    Harness h;
    Program &m = petsWithSentences(h);
    MainForm &f = m.mainForm();
    for (Activity a : {Activity::Words, Activity::Quiz, Activity::Puzzle, Activity::Sentences}) {
        f.StartActivity(a);
        maximise(f);
        checkPages(f);
        QVERIFY(f.page(Page::Title)->leftTwips() > 0 && f.page(Page::Title)->topTwips() > 0);
        // The page's own pictures do not move inside it.
        QCOMPARE(f.words().pictureBoxes[0]->parentWidget(), f.page(Page::Words));
        restore(f);
        checkPages(f);
    }
}

void TestResize::captionStripReturnsToItsPlace_data() {
    QTest::addColumn<QString>("activity");
    QTest::newRow("Words") << "words";
    QTest::newRow("Quiz") << "quiz";
    QTest::newRow("Puzzle") << "puzzle";
    QTest::newRow("Sentences, statements") << "statements";
    QTest::newRow("Sentences, questions") << "questions";
}

void TestResize::captionStripReturnsToItsPlace() {
    QFETCH(QString, activity);
    Harness h;
    Program &m = petsWithSentences(h);
    MainForm &f = m.mainForm();
    const PictureBox *strip = f.caption().LabelFrame;
    if (activity == QLatin1String("words")) {
        f.StartActivity(Activity::Words);
        // The picture at the page's right edge: the strip is not pulled back.
        const int edge = f.words().grid.PictureSlot[2] == 2 ? 2 : 0;
        f.words().pictureClicked(edge);
    } else if (activity == QLatin1String("quiz")) {
        f.StartActivity(Activity::Quiz);
    } else if (activity == QLatin1String("puzzle")) {
        f.StartActivity(Activity::Puzzle);
    } else {
        f.StartActivity(Activity::Sentences);
        if (activity == QLatin1String("questions"))
            h.presentAllSentences();
    }
    h.clock.advance(750);
    QVERIFY(strip->isVisible());
    for (bool maximised : {true, false}) {
        if (maximised)
            maximise(f);
        else
            restore(f);
        const int centred = (f.widthTwips() - strip->widthTwips()) / 2;
        const PictureBox *page1 = f.page(Page::Words), *page5 = f.page(Page::Sentences);
        if (activity == QLatin1String("words")) {
            const PictureBox *p = f.words().pictureBoxes[f.words().LastClickedPicture];
            QCOMPARE(strip->leftTwips(),
                     f.page(Page::Title)->leftTwips() + p->leftTwips() + (p->widthTwips() - strip->widthTwips()) / 2);
            QCOMPARE(strip->topTwips(), f.page(Page::Title)->topTwips() + p->topTwips() - 90);
        } else if (activity == QLatin1String("statements")) {
            QCOMPARE(strip->leftTwips(), centred);
            QCOMPARE(strip->topTwips(), page5->topTwips() + page5->heightTwips() - 3900);
        } else if (activity == QLatin1String("questions")) {
            QCOMPARE(strip->leftTwips(), centred);
            QCOMPARE(strip->topTwips(), page5->topTwips() + page5->heightTwips() - 1620);
        } else {
            QCOMPARE(strip->leftTwips(), centred - 45);
            QCOMPARE(strip->topTwips(), page1->topTwips() + page1->heightTwips() - 1020);
        }
    }
}

void TestResize::aHiddenStripStaysWhereItIs() {
    Harness h;
    Program &m = petsWithSentences(h);
    MainForm &f = m.mainForm();
    f.StartActivity(Activity::Quiz);
    f.mnuCaptions->trigger(); // off
    h.clock.advance(750);
    const PictureBox *strip = f.caption().LabelFrame;
    QVERIFY(!strip->isVisible());
    const QPoint before(strip->leftTwips(), strip->topTwips());
    maximise(f);
    checkPages(f);
    QCOMPARE(QPoint(strip->leftTwips(), strip->topTwips()), before);
}

void TestResize::sideWindowsHideNoPageControl_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QString>("side");
    for (const QRect &r : ClassScreens) {
        for (const char *side : {"menu opened", "menu already open", "recorder from Words", "recorder from Options"})
            QTest::addRow("%dx%d, %s", r.width(), r.height(), side) << r << side;
    }
}

// On a classroom's screen, the maximised window with the picture menu and the
// voice recorder beside its page: neither side window stands over the page or
// anything the pupil clicks on it, or over the other, and both are wholly on the
// screen.
void TestResize::sideWindowsHideNoPageControl() {
    QFETCH(QRect, screen);
    QFETCH(QString, side);
    const bool recorder = side.startsWith(QLatin1String("recorder"));
    Harness h;
    if (recorder)
        h.audio.inputs = {QStringLiteral("Built-in microphone")};
    Program &m = petsWithSentences(h, side == QLatin1String("recorder from Words"));
    MainForm &f = m.mainForm();
    QScreen *s = screenOf(screen);
    const QRect avail = s->availableGeometry();
    // Put on that screen as at start-up, the picture menu beside it.
    f.setScreen(s);
    f.placeOnScreen();
    f.mnuStars->trigger();
    if (side == QLatin1String("menu already open")) {
        maximise(f);
    } else {
        maximise(f);
        f.mnuStars->trigger();
        if (side == QLatin1String("recorder from Words"))
            f.activityItem(Activity::Words)->trigger();
        else if (side == QLatin1String("recorder from Options"))
            f.mnuRecorder->trigger();
    }
    QCOMPARE(f.frameGeometry(), avail);
    QCOMPARE(m.CurrentActivity, Activity::Words);

    QList<QWidget *> sides{f.pictureMenu()};
    if (recorder)
        sides.append(m.loadedRecorder());
    const auto controls = pageControls(f);
    // The page and its nine pictures at least.
    QVERIFY2(controls.size() >= 10, qPrintable(QString::number(controls.size())));
    for (QWidget *w : sides) {
        QVERIFY(w && w->isVisible());
        const QRect frame = w->frameGeometry();
        QVERIFY2(avail.contains(frame),
                 qPrintable(QStringLiteral("%1 at %2 is not wholly on %3")
                                .arg(QLatin1String(w->metaObject()->className()), describe(frame), describe(avail))));
        for (const auto &[control, r] : controls)
            QVERIFY2(!frame.intersects(r),
                     qPrintable(QStringLiteral("%1 at %2 stands over a %3 at %4")
                                    .arg(QLatin1String(w->metaObject()->className()), describe(frame),
                                         QLatin1String(control->metaObject()->className()), describe(r))));
    }
    // Nor does the recorder cover the menu's lower buttons.
    if (recorder)
        QVERIFY(!sides[0]->frameGeometry().intersects(sides[1]->frameGeometry()));
    // The page is centred on the screen where it leaves the side windows room
    // as it is; otherwise in the room left of their column (within the few
    // pixels of the frames' borders).
    const QRect page(f.page(Page::Title)->mapToGlobal(QPoint(0, 0)), f.page(Page::Title)->size());
    const int leftOfPage = page.left() - avail.left();
    const int column = f.pictureMenu()->frameGeometry().left() - PictureMenu::gapPx();
    QVERIFY2(
        std::abs(leftOfPage - (avail.right() - page.right())) <= 8 ||
            std::abs(leftOfPage - (column - 1 - page.right())) <= 8,
        qPrintable(
            QStringLiteral("page at %1, menu at %2").arg(describe(page), describe(f.pictureMenu()->frameGeometry()))));
}

// A side window placed while it has no frame waits for one, to be placed again:
// placed again and again without ever getting one, it stays whole and in its
// place. The table again, in a child of its own whose windows have no frames.
void TestResize::sideWindowsOnADisplayThatFramesNothing() {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LIRABEL_TEST_UNFRAMED"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("sideWindowsHideNoPageControl")});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

void TestResize::fitToScreen_data() {
    QTest::addColumn<QRect>("screen");
    QTest::newRow("1600x1200") << Large;
    QTest::newRow("800x600, narrower than the page") << Narrow;
    for (const QRect &r : ClassScreens)
        QTest::addRow("%dx%d", r.width(), r.height()) << r;
    for (const QRect &r : OtherScreens)
        QTest::addRow("%dx%d", r.width(), r.height()) << r;
}

// With Fit to screen, a window that fills its screen shows the page scaled as one,
// up or down, to the largest size that fits with the docked picture menu, both
// wholly on the screen, the menu and the boxes (one up already too) scaled with
// it; a tap where the child sees a picture is that picture's; restored, or with
// the option off, the page is as it always was, but on a screen smaller than
// the pages, where it is still shown whole, scaled.
void TestResize::fitToScreen() {
    QFETCH(QRect, screen);
    Harness h;
    Program &m = petsWithSentences(h);
    MainForm &f = m.mainForm();
    const QRect avail = screenOf(screen)->availableGeometry();
    f.setScreen(screenOf(screen));
    f.placeOnScreen();
    QVERIFY2(avail.contains(f.frameGeometry()), qPrintable(describe(f.frameGeometry()) + " " + describe(avail)));
    f.mnuStars->trigger();
    f.activityItem(Activity::Words)->trigger();
    PictureMenu &menu = *f.pictureMenu();
    const QSize page(twipsToPx(PageWidth), twipsToPx(PageHeight));
    const QSize menuDesigned(PictureMenu::widthPx(), PictureMenu::heightPx(int(f.rows().size())));
    // The whole page and the menu in view, side by side or one above the other,
    // wholly in the client, the menu at the page's scale; nothing else in view.
    const auto wholeAndScaled = [&] {
        QVERIFY(f.fitView());
        const FitView &v = *f.fitView();
        const QRect client(QPoint(0, 0), f.client->size());
        const QRect shown = v.view()->geometry();
        const QRect menuAt = menu.geometry();
        QVERIFY(menu.docked() && menu.isVisible() && menu.parentWidget() == f.client);
        QVERIFY2(client.contains(shown) && client.contains(menuAt) && !shown.intersects(menuAt),
                 qPrintable(QStringLiteral("page %1, menu %2").arg(describe(shown), describe(menuAt))));
        QVERIFY(std::abs(menuAt.width() - menuDesigned.width() * v.scale()) <= 1);
        const QPoint far = v.view()->mapFromScene(QPointF(page.width(), page.height()));
        QVERIFY(std::abs(far.x() - shown.width()) <= 1 && std::abs(far.y() - shown.height()) <= 1);
        QVERIFY(std::abs(v.scale() - double(shown.height()) / page.height()) < 0.005);
        QVERIFY2(avail.contains(f.frameGeometry()), qPrintable(describe(f.frameGeometry())));
    };
    // Maximised without the option: where the page stands, as it always has,
    // unless the screen is smaller than the pages.
    maximise(f);
    QTRY_COMPARE(f.frameGeometry(), avail);
    const bool cramped = f.client->width() < twipsToPx(ClientWidth) || f.client->height() < twipsToPx(ClientHeight);
    QCOMPARE(cramped, screen.width() < 1000 || screen.height() < 700);
    const QPoint unfitted(f.page(Page::Title)->leftTwips(), f.page(Page::Title)->topTwips());
    if (cramped)
        wholeAndScaled();
    else
        QVERIFY(!f.fitView() && !menu.docked());

    // A box up as the option is turned on follows the page's scale.
    TopicChooser &chooser = m.topicChooser();
    const QSize chooserDesigned = chooser.size();
    f.mnuTopic_Click();
    h.clock.advance(20);
    QVERIFY(chooser.isVisible());
    f.mnuFitToScreen->trigger();
    QVERIFY(m.FitToScreen);
    wholeAndScaled();
    const FitView &v = *f.fitView();
    const QRect shown = v.view()->geometry();
    const QRect client(QPoint(0, 0), f.client->size());
    const QRect menuAt = menu.geometry();
    // The largest the client allows: the page takes its whole height, or its
    // whole width but the menu's margin, or (the menu below it) the reverse.
    const int across = menuAt.width() + 2 * PictureMenu::gapPx(), down = menuAt.height() + 2 * PictureMenu::gapPx();
    QVERIFY2(shown.height() >= client.height() - 1 || shown.width() >= client.width() - across - 1 ||
                 shown.width() >= client.width() - 1 || shown.height() >= client.height() - down - 1,
             qPrintable(QStringLiteral("page %1, menu %2").arg(describe(shown), describe(menuAt))));
    QCOMPARE(f.page(Page::Words)->window(), v.stage());
    QCOMPARE(f.caption().LabelFrame->window(), v.stage());
    QVERIFY(std::abs(chooser.width() - chooserDesigned.width() * std::max(0.5, v.scale())) <= 1);
    QVERIFY2(avail.contains(chooser.geometry()), qPrintable(describe(chooser.geometry())));
    chooser.cancelClicked();
    h.clock.advance(20);

    // The child taps the fifth picture where it is seen: it is that picture's.
    h.untilReady();
    QCOMPARE(m.CurrentActivity, Activity::Words);
    const PictureBox *picture = f.words().pictureBoxes[4];
    const QPoint seen = v.view()->mapFromScene(QPointF(picture->mapTo(v.stage(), picture->rect().center())));
    f.words().LastClickedPicture = -1;
    QTest::mouseClick(v.view()->viewport(), Qt::LeftButton, {}, seen);
    QCOMPARE(f.words().LastClickedPicture, 4);
    QVERIFY(!m.InputReady); // the word is being said

    // The option off: the page stands where it stood, the menu floats again.
    f.mnuFitToScreen->trigger();
    if (cramped) {
        wholeAndScaled();
    } else {
        QVERIFY(!f.fitView() && !menu.docked() && menu.isVisible());
        QCOMPARE(menu.size(), menuDesigned);
        QCOMPARE(f.page(Page::Words)->parentWidget(), f.client);
        QCOMPARE(QPoint(f.page(Page::Title)->leftTwips(), f.page(Page::Title)->topTwips()), unfitted);
    }
    // On again, then restored: as in any normal window, wholly on the screen.
    f.mnuFitToScreen->trigger();
    QVERIFY(f.fitView() && menu.docked());
    f.showNormal();
    QTRY_VERIFY(!f.isMaximized());
    QTRY_VERIFY(avail.contains(f.frameGeometry()));
    if (cramped) {
        wholeAndScaled();
    } else {
        QTRY_VERIFY(!f.fitView());
        QVERIFY(!menu.docked());
        checkPages(f);
    }
    QVERIFY(f.page(Page::Words)->isVisible() && !f.page(Page::Puzzle)->isVisible());
}

void TestResize::fittedForAClass_data() {
    QTest::addColumn<QRect>("screen");
    QTest::newRow("1920x1080") << ClassScreens[3];
    QTest::newRow("1366x768") << ClassScreens[2];
}

// On a board's screen with the page fitted: nothing a child must hit is smaller
// than 48 x 48 pixels as seen, a tap acts as a click, and the boxes grow with the
// page.
void TestResize::fittedForAClass() {
    QFETCH(QRect, screen);
    Harness h;
    Program &m = petsWithSentences(h);
    m.Player1Name = QStringLiteral("Anne");
    m.Player2Name = QStringLiteral("Paul");
    m.Player1Key = 'Q';
    m.Player2Key = 'M';
    MainForm &f = m.mainForm();
    f.setScreen(screenOf(screen));
    f.placeOnScreen();
    f.mnuFitToScreen->trigger();
    f.mnuStars->trigger();
    f.activityItem(Activity::Words)->trigger();
    f.showMaximized();
    QTRY_VERIFY(f.fitView());
    const FitView &v = *f.fitView();
    const double s = v.scale();

    // A tap on the fourth picture, where the child sees it.
    h.untilReady();
    const PictureBox *picture = f.words().pictureBoxes[3];
    const QPoint seen = v.view()->mapFromScene(QPointF(picture->mapTo(v.stage(), picture->rect().center())));
    QPointingDevice *touch = QTest::createTouchDevice();
    f.words().LastClickedPicture = -1;
    QTest::touchEvent(v.view()->viewport(), touch).press(0, seen);
    QTest::touchEvent(v.view()->viewport(), touch).release(0, seen);
    QTRY_COMPARE(f.words().LastClickedPicture, 3);

    // Every control a child hits on each page, as seen.
    const auto smallest = [&](Page p) {
        QSize least(10000, 10000);
        for (QWidget *w : f.page(p)->findChildren<QWidget *>()) {
            if (!w->isVisible() || !w->isEnabled() ||
                !(qobject_cast<PictureBox *>(w) || qobject_cast<QAbstractButton *>(w)))
                continue;
            least = least.boundedTo(QSize(qFloor(w->width() * s), qFloor(w->height() * s)));
        }
        return least;
    };
    for (Activity a : {Activity::Words, Activity::Puzzle, Activity::Memory1, Activity::Snap, Activity::Sentences}) {
        f.activityItem(a)->trigger();
        h.untilReady();
        const QSize least = smallest(f.unit(a).page());
        if (screen.width() >= 1920)
            QVERIFY2(
                least.width() >= 48 && least.height() >= 48,
                qPrintable(
                    QStringLiteral("%1: a control of %2 x %3").arg(int(a)).arg(least.width()).arg(least.height())));
    }
    for (const PictureBox *b : f.pictureMenu()->Button)
        QVERIFY(b->width() >= 48 && b->height() >= 48);

    // A box opened now is as much larger as the page; restored, as designed.
    SnapOptions &box = m.snapOptions();
    const QSize designed = box.size();
    f.mnuSnapOptions->trigger();
    QVERIFY(box.isVisible());
    QVERIFY(std::abs(box.width() - designed.width() * s) <= 1 && std::abs(box.height() - designed.height() * s) <= 1);
    box.cancelClicked();
    f.showNormal();
    QTRY_VERIFY(!f.fitView());
    f.mnuSnapOptions->trigger();
    QCOMPARE(box.size(), designed);
    box.cancelClicked();
}

namespace {
// A word picture of 250 x 177 in one colour, and its sharp copy: stripes eight
// pixels wide, four of the picture's, that only the copy shows.
void writeSharpPicture(Harness &h, const QString &stem, QSize sharpSize) {
    QImage own(250, 177, QImage::Format_RGB32);
    own.fill(QColor(120, 160, 220));
    QVERIFY(own.save(h.appFolder() + QStringLiteral("/Pictures/") + stem + QStringLiteral(".jpg")));
    if (sharpSize.isEmpty())
        return;
    QImage sharp(sharpSize, QImage::Format_RGB32);
    for (int x = 0; x < sharp.width(); ++x)
        for (int y = 0; y < sharp.height(); ++y)
            sharp.setPixel(x, y, (x / 8) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    QVERIFY(sharp.save(h.appFolder() + QStringLiteral("/Pictures/") + stem + QStringLiteral("@2x.jpg"), "JPG", 95));
}

// Across the middle of a picture as the view shows it: how often it turns from
// dark to light or back.
int stripesSeen(const FitView &v, const PictureBox *box) {
    const QImage shot = v.view()->viewport()->grab().toImage();
    const QRect r = v.view()->mapFromScene(QRectF(box->mapTo(v.stage(), QPoint(0, 0)), box->size())).boundingRect();
    int turns = 0;
    for (int x = r.left() + 3; x < r.right() - 3; ++x)
        turns += (qGray(shot.pixel(x, r.center().y())) < 128) != (qGray(shot.pixel(x + 1, r.center().y())) < 128);
    return turns;
}
} // namespace

// With the page fitted to a large screen, a word picture with a sharp copy
// twice its size is read at the size the page shows it and drawn at its own
// size, every pixel of it seen; without one, or with one of another size, the
// picture is read as it always was. Shown at the page's own size again, all
// are read as before, and however often the scale changes, the topic's pictures
// are counted once.
void TestResize::picturesAreSharpWhenFitted() {
    Harness h;
    h.writeSettings("0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n");
    h.writeTopic(QStringLiteral("Pets"), 9, 6);
    for (int i = 0; i < 9; ++i)
        writeSharpPicture(h, QStringLiteral("Pets/Pets%1").arg(i),
                          i == 8   ? QSize()
                          : i == 7 ? QSize(400, 283)
                                   : QSize(500, 354));
    Program &m = h.startToChooser();
    m.topicChooser().FileTitle_Click(Pets);
    m.topicChooser().FileTitle_DblClick(Pets);
    MainForm &f = m.mainForm();
    f.setScreen(screenOf(ClassScreens[3]));
    f.placeOnScreen();
    f.mnuFitToScreen->trigger();
    f.mnuStars->trigger();
    f.activityItem(Activity::Words)->trigger();
    QCOMPARE(m.PageScale, 1.0);
    const QSize designed(250, 177);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(f.words().wordPicture(i).size(), designed);
    f.showMaximized();
    QTRY_VERIFY(f.fitView());
    const FitView &v = *f.fitView();
    const double s = v.scale();
    QVERIFY(s > 1.4);
    QCOMPARE(m.PageScale, s);
    h.untilReady();

    for (int i = 0; i < 9; ++i) {
        const QPixmap &p = f.words().wordPicture(i);
        const QString which = QStringLiteral("picture %1: %2 x %3 at %4, page at %5")
                                  .arg(i)
                                  .arg(p.width())
                                  .arg(p.height())
                                  .arg(p.devicePixelRatio())
                                  .arg(s);
        QCOMPARE(f.words().pictureBoxes[i]->picture().cacheKey(), p.cacheKey());
        QCOMPARE(f.puzzle().PictureBox_[i]->picture().cacheKey(), p.cacheKey());
        if (i >= 7) {
            QVERIFY2(p.size() == designed && p.devicePixelRatio() == 1, qPrintable(which));
            continue;
        }
        QVERIFY2(std::abs(p.devicePixelRatio() - s) < 0.01, qPrintable(which));
        // Read at the size it is shown, within the rounding of a scaled decode.
        QVERIFY2(p.width() <= designed.width() * s + 0.5 && p.width() >= designed.width() * s - 2 &&
                     p.height() <= designed.height() * s + 0.5 && p.height() >= designed.height() * s - 2,
                 qPrintable(which));
        const QSizeF own = p.deviceIndependentSize();
        QVERIFY2(std::abs(own.width() - 250) < 1 && std::abs(own.height() - 177) < 1, qPrintable(which));
    }
    // What the child sees: every stripe of the copy, at its own width; none
    // where the picture has no copy.
    const int turns = stripesSeen(v, f.words().pictureBoxes[0]);
    QVERIFY2(std::abs(turns - 2 * 250 / 8) <= 4, qPrintable(QString::number(turns)));
    QCOMPARE(stripesSeen(v, f.words().pictureBoxes[8]), 0);

    // The page at its own size again: read as they always were.
    const qint64 left = m.TopicPictures.left();
    f.mnuFitToScreen->trigger();
    QVERIFY(!f.fitView());
    QCOMPARE(m.PageScale, 1.0);
    for (int i = 0; i < 9; ++i) {
        const QPixmap &p = f.words().wordPicture(i);
        QVERIFY(p.devicePixelRatio() == 1 && p.size() == designed);
        QCOMPARE(p.toImage(),
                 m.LoadPicture(m.topicPicturePath(QString::number(i)), shownSize::WordPicture, false).toImage());
    }
    for (int round = 0; round < 3; ++round) {
        f.mnuFitToScreen->trigger();
        QVERIFY(f.fitView());
        QCOMPARE(m.TopicPictures.left(), left);
        f.mnuFitToScreen->trigger();
    }
    QVERIFY(!m.TopicPictures.spent());
}

int main(int argc, char **argv) {
    QTemporaryFile config(QDir::tempPath() + QStringLiteral("/lirabel-screens-XXXXXX.json"));
    config.open();
    auto screen = [](const QString &name, const QRect &r) {
        return QStringLiteral(R"({"name": "%1", "x": %2, "y": %3, "width": %4, "height": %5, "logicalDpi": 96,
            "logicalBaseDpi": 96, "dpr": 1})")
            .arg(name)
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    QStringList screens{screen(QStringLiteral("large"), Large), screen(QStringLiteral("narrow"), Narrow)};
    // The platform lists the screens by name: "large" first, the primary screen.
    for (const QRect &r : ClassScreens)
        screens << screen(QStringLiteral("room-%1x%2").arg(r.width()).arg(r.height()), r);
    for (const QRect &r : OtherScreens)
        screens << screen(QStringLiteral("other-%1x%2").arg(r.width()).arg(r.height()), r);
    // Frames as a window manager draws them: a side window is wider than its client.
    config.write(QStringLiteral(R"({"windowFrameMargins": %1, "screens": [%2]})")
                     .arg(QLatin1String(Framed ? "true" : "false"), screens.join(QLatin1Char(',')))
                     .toUtf8());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    if (QGuiApplication::primaryScreen()->geometry() != Large)
        qFatal("the large screen is not the primary one");
    TestResize t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_resize.moc"
