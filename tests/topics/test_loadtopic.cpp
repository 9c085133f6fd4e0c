/*
 * Tests what choosing a topic from the chooser does to the program. A harness writes topic files
 * with a given number of words and sentences and starts the program at the chooser, and a click
 * then double click on a catalogue index loads the topic. Each test then checks the enabled menu
 * items, the visible picture boxes and their sizes, and the loaded texts. For a file that cannot
 * load, it checks instead the one visible message and the single line on standard error. Tests
 * that load a second topic first trigger the Topic menu and advance the harness clock by 20.
 */
#include <QRadioButton>
#include <QtTest>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "activities/snapoptions.h"
#include "app/mainform.h"
#include "support/harness.h"
#include "topics/topicchooser.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {
// Chooses a topic by its catalogue index, as a double click does.
void choose(Program &m, int t) {
    // Both events go to the same index, in the order a mouse sends them: the click first, then the
    // double click.
    m.topicChooser().FileTitle_Click(t);
    m.topicChooser().FileTitle_DblClick(t);
}

// What a call writes on standard error.
template <class Call> QByteArray standardError(Call call) {
    // If no temporary file opens, the call is never made and a marker with no newline comes back,
    // which fails the caller's one-line check.
    QTemporaryFile file;
    if (!file.open())
        return "<no temporary file>";
    // This flush sends text already buffered for the real standard error there, not into the file;
    // the second flush pushes what the call wrote into the file before descriptor 2 is restored.
    std::fflush(stderr);
    // The duplicate keeps the real standard error open so that dup2 can put it back on descriptor
    // 2 after the call.
    const int saved = ::dup(2);
    ::dup2(file.handle(), 2);
    call();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // Descriptor 2 shared this file's offset, which now sits after the written text, so it must go
    // back to the start before reading.
    file.seek(0);
    return file.readAll();
}
} // namespace

// Each private slot is one test run by QTEST_MAIN; a slot ending in _data feeds its rows to the
// test of the same name.
class TestLoadTopic : public QObject {
    Q_OBJECT
private slots:
    void menusAndWidthsByWordCount_data();
    void menusAndWidthsByWordCount();
    void time2HasNarrowPicturesAndWidePuzzleBoxes();
    void twelveAfterSevenAndBack();
    void noSentencesDisablesSentences();
    void picturesFromEitherFormOrNone();
    void aTopicFileThatDoesNotLoadSaysWhy_data();
    void aTopicFileThatDoesNotLoadSaysWhy();
};

// The rows sit at the thresholds. Memory opens at 9 words, and the snap choices at positions 4 and
// 5 open at 8 and 9 words. Picture width drops from 3750 to 2820 at 10 words.
void TestLoadTopic::menusAndWidthsByWordCount_data() {
    QTest::addColumn<int>("words");
    QTest::addColumn<bool>("memory");
    QTest::addColumn<bool>("snap8");
    QTest::addColumn<bool>("snap9");
    QTest::addColumn<int>("width");
    QTest::newRow("7") << 7 << false << false << false << 3750;
    QTest::newRow("8") << 8 << false << true << false << 3750;
    QTest::newRow("9") << 9 << true << true << true << 3750;
    QTest::newRow("10") << 10 << true << true << true << 2820;
    QTest::newRow("12") << 12 << true << true << true << 2820;
}

void TestLoadTopic::menusAndWidthsByWordCount() {
    QFETCH(int, words);
    QFETCH(bool, memory);
    QFETCH(bool, snap8);
    QFETCH(bool, snap9);
    QFETCH(int, width);
    Harness h;
    // The third argument is the sentence count, so question 4 is the last question loaded; Fruit
    // sits at catalogue index 3.
    h.writeTopic(QStringLiteral("Fruit"), words, 5);
    Program &m = h.startToChooser();
    choose(m, 3);
    MainForm &f = m.mainForm();
    QCOMPARE(int(m.WordCount), words);
    QCOMPARE(f.activityItem(Activity::Memory1)->isEnabled(), memory);
    QCOMPARE(f.activityItem(Activity::Memory2)->isEnabled(), memory);
    QCOMPARE(m.snapOptions().pictureChoices[4]->isEnabled(), snap8);
    QCOMPARE(m.snapOptions().pictureChoices[5]->isEnabled(), snap9);
    QVERIFY(f.activityItem(Activity::Sentences)->isEnabled());
    QVERIFY(f.mnuActivity->menuAction()->isEnabled());
    // All 12 boxes are checked, not only the loaded ones. With 8 words, boxes 0 to 7 must show and
    // boxes 8 to 11 must be hidden.
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(f.words().pictureBoxes[i]->isVisible(), i < words);
        if (i < words) {
            QCOMPARE(f.words().pictureBoxes[i]->widthTwips(), width);
            QCOMPARE(f.puzzle().PictureBox_[i]->widthTwips(), width);
            // Heights stay the same whatever the word count: 2655 on the Words page, 2730 in the
            // puzzle.
            QCOMPARE(f.words().pictureBoxes[i]->heightTwips(), 2655);
            QCOMPARE(f.puzzle().PictureBox_[i]->heightTwips(), 2730);
            QVERIFY(!f.words().pictureBoxes[i]->border());
        }
    }
    // The last word loaded is at index words - 1. With 7 words, DefiniteWords[6] must read "le mot
    // 6".
    QCOMPARE(m.DefiniteWords[words - 1], QStringLiteral("le mot %1").arg(words - 1));
    QCOMPARE(m.SentenceQuestions[4], QStringLiteral("Question 4 ?"));
}

// Time2 (index 8) breaks the width rule: 9 words would give 3750 on both pages, but its Words
// boxes are 2820 while its puzzle boxes stay 3750.
void TestLoadTopic::time2HasNarrowPicturesAndWidePuzzleBoxes() {
    Harness h;
    h.writeTopic(QStringLiteral("Time2"), 9);
    Program &m = h.startToChooser();
    choose(m, 8);
    QCOMPARE(m.mainForm().words().pictureBoxes[0]->widthTwips(), 2820);
    QCOMPARE(m.mainForm().puzzle().PictureBox_[0]->widthTwips(), 3750);
}

// Days is index 31 and Classroom index 10. Loading 12 words between two loads of 7 checks that
// each load resets the visibility and width the previous one left.
void TestLoadTopic::twelveAfterSevenAndBack() {
    Harness h;
    h.writeTopic(QStringLiteral("Days"), 7);
    h.writeTopic(QStringLiteral("Classroom"), 12);
    Program &m = h.startToChooser();
    MainForm &f = m.mainForm();
    choose(m, 31);
    // This reopens the chooser and lets 20 pass on the harness clock before the next choice, the
    // same pair used at every change of topic here.
    f.mnuTopic->trigger();
    h.clock.advance(20);
    choose(m, 10);
    for (int i = 0; i < 12; ++i) {
        QVERIFY(f.words().pictureBoxes[i]->isVisible());
        QCOMPARE(f.words().pictureBoxes[i]->widthTwips(), 2820);
    }
    f.mnuTopic->trigger();
    h.clock.advance(20);
    choose(m, 31);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(f.words().pictureBoxes[i]->isVisible(), i < 7);
        if (i < 7)
            QCOMPARE(f.words().pictureBoxes[i]->widthTwips(), 3750);
    }
}

// Months (index 9, six sentences) fills sentence picture 5. Time3 (index 15, no sentences) must
// then disable Sentences and hide that picture rather than leave it showing.
void TestLoadTopic::noSentencesDisablesSentences() {
    Harness h;
    h.writeTopic(QStringLiteral("Months"), 12, 6);
    h.writeTopic(QStringLiteral("Time3"), 9, 0);
    Program &m = h.startToChooser();
    MainForm &f = m.mainForm();
    choose(m, 9);
    QVERIFY(f.activityItem(Activity::Sentences)->isEnabled());
    QVERIFY(!f.sentences().SentencePicture[5]->picture().isNull());
    f.mnuTopic->trigger();
    h.clock.advance(20);
    choose(m, 15);
    QVERIFY(!f.activityItem(Activity::Sentences)->isEnabled());
    QCOMPARE(m.SentenceCount, qint16(0));
    QVERIFY(!f.sentences().SentencePicture[5]->isVisible());
}

// Only two pictures are written by hand: word 0 as a .jpg 30 wide and word 1 as a .bmp 40 wide.
// The distinct widths show which file each box read.
void TestLoadTopic::picturesFromEitherFormOrNone() {
    Harness h;
    h.writeTopic(QStringLiteral("Pets"), 9, 0, false);
    h.writePicture(QStringLiteral("Pictures/Pets/Pets0.jpg"), 30, 20);
    h.writePicture(QStringLiteral("Pictures/Pets/Pets1.bmp"), 40, 20);
    Program &m = h.startToChooser();
    choose(m, 0);
    MainForm &f = m.mainForm();
    QCOMPARE(f.words().pictureBoxes[0]->picture().width(), 30);
    QCOMPARE(f.puzzle().PictureBox_[0]->picture().width(), 30);
    QCOMPARE(f.words().pictureBoxes[1]->picture().width(), 40);
    // Word 2 has no picture file: its box stays visible but empty, and no message appears.
    QVERIFY(f.words().pictureBoxes[2]->picture().isNull());
    QVERIFY(f.words().pictureBoxes[2]->isVisible());
    QVERIFY(visibleMessages().isEmpty());
}

// The chooser keeps its one message; why goes to standard error, naming the file.
// A FIFO in place of the file would otherwise hold the program for good.
void TestLoadTopic::aTopicFileThatDoesNotLoadSaysWhy_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("FIFO") << "fifo"
                          << "is a FIFO";
    QTest::newRow("folder") << "folder"
                            << "is a folder";
    QTest::newRow("link leading out") << "link"
                                      << "leads out of";
    QTest::newRow("missing") << "missing"
                             << "does not exist";
    QTest::newRow("bad data") << "bad"
                              << "bad word count";
}

void TestLoadTopic::aTopicFileThatDoesNotLoadSaysWhy() {
    QFETCH(QString, kind);
    QFETCH(QString, why);
    Harness h;
    const QString file = h.appFolder() + QStringLiteral("/Data/Pets.txt");
    // The link row points into this folder, so it must outlive the load below.
    QTemporaryDir elsewhere;
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(file));
    } else if (kind == QLatin1String("link")) {
        QFile good(elsewhere.path() + QStringLiteral("/Pets.txt"));
        QVERIFY(good.open(QIODevice::WriteOnly));
        // The target holds valid data, 9 words and no sentences, so only the link's leading out of
        // the folder can make the load fail.
        good.write(Harness::topicFileBytes(9, 0));
        good.close();
        QVERIFY(QFile::link(good.fileName(), file));
    } else if (kind == QLatin1String("bad")) {
        h.writeFile(QStringLiteral("Data/Pets.txt"), "nine\r\n");
    }
    Program &m = h.startToChooser();
    // Only the choice is captured, so anything written during startup stays out of the checked
    // text.
    const QByteArray said = standardError([&] { choose(m, 0); });
    QCOMPARE(visibleMessages(), QStringList{QStringLiteral("There was an error loading the file!")});
    QVERIFY(m.TopicCode.isEmpty());
    // Exactly one newline means one line is written for the failed load.
    QCOMPARE(said.count('\n'), 1);
    QVERIFY2(said.startsWith("lirabel: ") && said.contains("Pets.txt: ") && said.contains(why.toUtf8()),
             said.constData());
    acceptMessages();
}

QTEST_MAIN(TestLoadTopic)
#include "test_loadtopic.moc"
