/*
 * Checks how topic files are parsed and what the program shows when one fails to load. A topic
 * file holds a word count, that many pairs of definite and indefinite texts, then a sentence count
 * and that many pairs. The first test parses bytes directly. The others write a file through the
 * harness, open it from the topic chooser, and check the message, window title, menus, pages and
 * program counts that follow.
 */
#include <QtTest>

#include "app/mainform.h"
#include "contentformat/topicfile.h"
#include "support/harness.h"
#include "topics/topicchooser.h"

using namespace lirabel;
using namespace lirabel::test;

class TestTopicFile : public QObject {
    Q_OBJECT
private slots:
    void fieldsAndEncodings();
    void badFilesFailOnceWithTheMessage_data();
    void badFilesFailOnceWithTheMessage();
    void failedLoadKeepsTheEarlierTopicWhole();
};

void TestTopicFile::fieldsAndEncodings() {
    // Quoted texts keep commas and spaces; unquoted ones lose trailing spaces;
    // fields may share a line; anything after the last pair is not read.
    const QByteArray bytes = "2\r\n\"le chat, noir\", un chat   \r\n la souris,\"une souris \"\r\n"
                             "1\r\n\"Le chat dort.\",\"O\xf9 est le chat ?\"\r\nrest, not, read\r\n";
    const auto t = parseTopicFile(bytes);
    QVERIFY(t);
    QCOMPARE(t->wordCount, 2);
    QCOMPARE(t->definite[0], QStringLiteral("le chat, noir"));
    QCOMPARE(t->indefinite[0], QStringLiteral("un chat"));
    // The space after the comma is dropped too, so an unquoted text loses leading spaces as well
    // as trailing ones.
    QCOMPARE(t->definite[1], QStringLiteral("la souris"));
    // Quoted, so the trailing space inside the quotes is kept.
    QCOMPARE(t->indefinite[1], QStringLiteral("une souris "));
    QCOMPARE(t->sentenceCount, 1);
    QCOMPARE(t->questions[0], QStringLiteral("Où est le chat ?")); // Windows-1252
    // No encoding is given beside the bytes: this input must come out as UTF-8 and the next as
    // Windows-1252, so the parser chooses from the bytes alone.
    const auto utf8 = parseTopicFile("1\n\"l'\xc3\xa9l\xc3\xa9phant\",\"un \xc3\xa9l\xc3\xa9phant\"\n0\n");
    QVERIFY(utf8);
    QCOMPARE(utf8->definite[0], QStringLiteral("l'éléphant"));
    const auto cp1252 = parseTopicFile("1\n\"\x9cuf \x80\",\"x\"\n0\n");
    QVERIFY(cp1252);
    QCOMPARE(cp1252->definite[0], QStringLiteral("œuf €"));
}

void TestTopicFile::badFilesFailOnceWithTheMessage_data() {
    QTest::addColumn<QByteArray>("bytes"); // "<missing>" for no file
    QTest::newRow("missing") << QByteArray("<missing>");
    QTest::newRow("empty") << QByteArray();
    // Both this row and the next must fail, so the word and sentence counts each have an upper
    // bound; the rows below cut a well-formed file so that it ends inside a pair or before the
    // sentence count.
    QTest::newRow("13 words") << Harness::topicFileBytes(13, 0);
    QTest::newRow("10 sentences") << Harness::topicFileBytes(9, 10);
    QTest::newRow("ends in a word pair") << Harness::topicFileBytes(9, 0).left(60);
    QTest::newRow("ends in a sentence pair") << Harness::topicFileBytes(9, 4).chopped(20);
    QTest::newRow("no sentence count") << Harness::topicFileBytes(9, 0).chopped(3);
    QTest::newRow("negative count") << QByteArray("-3\r\n0\r\n");
    QTest::newRow("count not a number") << QByteArray("nine\r\n");
    QTest::newRow("unclosed quote") << QByteArray("1\r\n\"le chat,\"un chat\"\r\n0\r\n\"");
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 131 + 7) % 256);
    QTest::newRow("binary garbage") << garbage;
    QByteArray big = "9\r\n\"";
    // 50 << 20 is 52,428,800 bytes in one field whose quote never closes.
    big += QByteArray(50 << 20, 'a');
    QTest::newRow("50 MB in one field") << big;
}

void TestTopicFile::badFilesFailOnceWithTheMessage() {
    QFETCH(QByteArray, bytes);
    Harness h;
    if (bytes != "<missing>")
        h.writeFile(QStringLiteral("Data/Pets.txt"), bytes);
    Program &m = h.startToChooser();
    TopicChooser &chooser = m.topicChooser();
    // A click selects the first title and the double-click loads it; exactly one message must
    // follow, not one per failing step.
    chooser.FileTitle_Click(0);
    chooser.FileTitle_DblClick(0);
    QCOMPARE(visibleMessages(), QStringList{QStringLiteral("There was an error loading the file!")});
    // A failed load leaves no topic code behind.
    QVERIFY(m.TopicCode.isEmpty());
    // The chooser closes once the message has been read.
    QVERIFY(chooser.isVisible());
    acceptMessages();
    QVERIFY(visibleMessages().isEmpty());
    QVERIFY(!chooser.isVisible());
    MainForm &f = m.mainForm();
    QCOMPARE(f.windowTitle(), QStringLiteral("Lirabel"));
    QVERIFY(!f.mnuActivity->menuAction()->isEnabled());
    QVERIFY(!f.page(Page::Words)->isVisible());
    QCOMPARE(m.WordCount, qint16(0));
}

// The first load of 9 words and 4 sentences succeeds; the second file is cut 25 bytes short and
// fails, and the program's texts must still be the first topic's.
void TestTopicFile::failedLoadKeepsTheEarlierTopicWhole() {
    Harness h;
    h.writeTopic(QStringLiteral("Pets"), 9, 4);
    h.writeFile(QStringLiteral("Data/Colour.txt"), Harness::topicFileBytes(12, 3).chopped(25));
    Program &m = h.startToChooser();
    TopicChooser &chooser = m.topicChooser();
    chooser.FileTitle_Click(0);
    chooser.FileTitle_DblClick(0);
    QCOMPARE(m.TopicCode, QStringLiteral("Pets"));

    m.mainForm().mnuTopic->trigger();
    h.clock.advance(20);
    chooser.FileTitle_Click(1);
    chooser.FileTitle_DblClick(1);
    acceptMessages();
    QVERIFY(m.TopicCode.isEmpty());
    // The texts of the earlier topic were not half overwritten.
    QCOMPARE(m.WordCount, qint16(9));
    QCOMPARE(m.SentenceCount, qint16(4));
    // Index 8 is the ninth and last word written for Pets.
    QCOMPARE(m.IndefiniteWords[8], QStringLiteral("un mot 8"));

    // Cancel at the next opening does not bring the failed topic back.
    m.mainForm().mnuTopic->trigger();
    h.clock.advance(20);
    // At this opening OK starts disabled, so Cancel is the only way out.
    QVERIFY(!chooser.okButton->isEnabled());
    chooser.cancelButton->click();
    QVERIFY(m.TopicCode.isEmpty());
    // -1 is the index when no topic is chosen.
    QCOMPARE(m.TopicIndex, qint16(-1));
    QCOMPARE(m.mainForm().windowTitle(), QStringLiteral("Lirabel"));
    QVERIFY(!m.mainForm().page(Page::Words)->isVisible());
    QVERIFY(!m.mainForm().mnuActivity->menuAction()->isEnabled());
}

QTEST_MAIN(TestTopicFile)
#include "test_topicfile.moc"
