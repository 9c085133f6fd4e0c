#include <QScreen>
#include <QTemporaryFile>
#include <QtTest>

#include "platform/desktop.h"
#include "support/harness.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
constexpr int Pets = 0;
// A large screen and, to its right, one narrower than the page.
const QRect Large(0, 0, 1600, 1200);
const QRect Narrow(1600, 0, 800, 600);

// Where every page must stand in the window as it is now.
QPoint expectedPageTopLeft(const MainForm &f) {
    if (!f.isMaximized())
        return {0, 0};
    const QRect outer = f.frameGeometry();
    return {(pxToTwips(outer.width()) - PageWidth) / 2, (pxToTwips(outer.height()) - 11430) / 2};
}

void checkPages(MainForm &f) {
    const QPoint at = expectedPageTopLeft(f);
    for (int p = 0; p < PageCount; ++p) {
        QCOMPARE(f.page(p)->leftTwips(), at.x());
        QCOMPARE(f.page(p)->topTwips(), at.y());
        QCOMPARE(f.page(p)->widthTwips(), PageWidth);
    }
}

void maximise(MainForm &f) {
    f.showMaximized();
    QTRY_VERIFY(f.isMaximized());
    QTRY_VERIFY(f.page(0)->leftTwips() != 0 || f.page(0)->topTwips() != 0);
}

void restore(MainForm &f) {
    f.showNormal();
    QTRY_VERIFY(!f.isMaximized());
    QTRY_COMPARE(f.page(0)->leftTwips(), 0);
}

Module1 &petsWithSentences(Harness &h) {
    return h.startWithTopic(Pets, 9, 6, "0\r\n-1\r\n5\r\n7\r\n1500\r\n1\r\n0\r\n");
}
} // namespace

class TestResize : public QObject {
    Q_OBJECT
private slots:
    void pagesMoveTogether();
    void captionStripReturnsToItsPlace_data();
    void captionStripReturnsToItsPlace();
    void aHiddenStripStaysWhereItIs();
    void narrowerScreenCutsThePageEqually();
};

void TestResize::pagesMoveTogether() {
    Harness h;
    Module1 &m = petsWithSentences(h);
    MainForm &f = m.mainForm();
    for (Activity a : {Activity::Words, Activity::Quiz, Activity::Puzzle, Activity::Sentences}) {
        f.StartActivity(a);
        maximise(f);
        checkPages(f);
        QVERIFY(f.page(0)->leftTwips() > 0 && f.page(0)->topTwips() > 0);
        // The page's own pictures do not move inside it.
        QCOMPARE(f.words().Picture1[0]->parentWidget(), f.BackGround_1);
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
    Module1 &m = petsWithSentences(h);
    MainForm &f = m.mainForm();
    const PictureBox *strip = f.caption().LabelFrame;
    if (activity == QLatin1String("words")) {
        f.StartActivity(Activity::Words);
        // The picture at the page's right edge: the strip is not pulled back.
        const int edge = f.words().grid.PictureSlot[2] == 2 ? 2 : 0;
        f.words().Picture1_Click(edge);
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
        const PictureBox *page1 = f.BackGround_1, *page5 = f.Background_5;
        if (activity == QLatin1String("words")) {
            const PictureBox *p = f.words().Picture1[f.words().LastClickedPicture];
            QCOMPARE(strip->leftTwips(),
                     f.Background_0->leftTwips() + p->leftTwips() + (p->widthTwips() - strip->widthTwips()) / 2);
            QCOMPARE(strip->topTwips(), f.Background_0->topTwips() + p->topTwips() - 90);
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
    Module1 &m = petsWithSentences(h);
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

void TestResize::narrowerScreenCutsThePageEqually() {
    Harness h;
    Module1 &m = petsWithSentences(h);
    MainForm &f = m.mainForm();
    f.setScreen(QGuiApplication::screens().at(1));
    f.move(Narrow.topLeft() + QPoint(10, 10));
    maximise(f);
    QCOMPARE(f.frameGeometry().width(), Narrow.width());
    checkPages(f);
    const int left = f.page(0)->leftTwips();
    QVERIFY(left < 0);
    // As much of the page lies beyond the window's right as before its left.
    QVERIFY(std::abs(pxToTwips(f.frameGeometry().width()) - (left + PageWidth) - left) <= 1);
    restore(f);
    checkPages(f);
}

int main(int argc, char **argv) {
    QTemporaryFile config(QDir::tempPath() + QStringLiteral("/lirabel-screens-XXXXXX.json"));
    config.open();
    auto screen = [](const char *name, const QRect &r) {
        return QStringLiteral(R"({"name": "%1", "x": %2, "y": %3, "width": %4, "height": %5, "logicalDpi": 96,
            "logicalBaseDpi": 96, "dpr": 1})")
            .arg(QLatin1String(name))
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    config.write(QStringLiteral(R"({"windowFrameMargins": false, "screens": [%1, %2]})")
                     .arg(screen("large", Large), screen("narrow", Narrow))
                     .toUtf8());
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestResize t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_resize.moc"
