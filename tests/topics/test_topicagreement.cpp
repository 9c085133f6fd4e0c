// The program and the content checker read a topic file with one reader: what
// the program refuses, the checker reports in the reader's own words, and what
// the program loads, the checker passes.

#include <QProcess>
#include <QtTest>

#include "app/mainform.h"
#include "contentformat/topicfile.h"
#include "support/harness.h"
#include "topics/topicchooser.h"

using namespace lirabel;
using namespace lirabel::test;

namespace {

// The word count and seven word pairs, the first as given.
QByteArray words(const QByteArray &firstPair, const QByteArray &between = "\r\n") {
    QByteArray out = "7" + between + firstPair + between;
    for (int i = 1; i < 7; ++i)
        out += "\"le mot " + QByteArray::number(i) + "\",\"un mot " + QByteArray::number(i) + "\"" + between;
    return out;
}

// The words, then one sentence whose question is "Où est le chat ?" (in
// Windows-1252 unless told).
QByteArray topic(const QByteArray &firstPair, const QByteArray &between = "\r\n", const QByteArray &ou = "O\xF9") {
    return words(firstPair, between) + "1" + between + "\"Le chat dort.\",\"" + ou + " est le chat ?\"" + between;
}

// The checker's lines about the topic file, without the folder's other faults
// (this folder has no pictures or sounds).
QStringList checkerLines(const QString &folder) {
    QProcess p;
    p.start(QStringLiteral(CONTENT_TOOL), {QStringLiteral("--check"), folder});
    if (!p.waitForFinished(120000))
        qFatal("the checker did not finish");
    QStringList lines;
    const QString prefix = QStringLiteral("Pets: Data/Pets.txt: ");
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            lines << line.mid(prefix.size());
    return lines;
}

} // namespace

class TestTopicAgreement : public QObject {
    Q_OBJECT
private slots:
    void programAndCheckerAgree_data();
    void programAndCheckerAgree();
};

void TestTopicAgreement::programAndCheckerAgree_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault"); // empty: the topic loads
    QTest::addColumn<QString>("firstWord");

    const QString elephant = QStringLiteral("l'éléphant");
    const QByteArray utf8 = "\"l'\xC3\xA9l\xC3\xA9phant\",\"un \xC3\xA9l\xC3\xA9phant\"";
    const QByteArray cp1252 = "\"l'\xE9l\xE9phant\",\"un \xE9l\xE9phant\"";
    QTest::newRow("UTF-8 with accents") << topic(utf8, "\r\n", "O\xC3\xB9") << QString() << elephant;
    QTest::newRow("Windows-1252") << topic(cp1252) << QString() << elephant;
    QTest::newRow("UTF-8 byte-order mark") << "\xEF\xBB\xBF" + topic(utf8, "\n", "O\xC3\xB9") << QString() << elephant;
    QTest::newRow("blank lines") << topic(cp1252, "\r\n\r\n") << QString() << elephant;
    QTest::newRow("blank lines with spaces, LF ends") << topic(cp1252, "\n  \n") << QString() << elephant;
    QTest::newRow("unclosed quote in a text")
        << topic(cp1252).chopped(3) << QStringLiteral("the quote opened in sentence 0 of 1 is never closed")
        << QString();
    QTest::newRow("unclosed quote at the sentence count")
        << words(cp1252) + "\"1\r\nLe chat dort., O\xF9 est le chat ?\r\n"
        << QStringLiteral("the quote opened in the sentence count is never closed") << QString();
    QTest::newRow("data ends in a word") << words(cp1252).left(words(cp1252).indexOf("\"le mot 3"))
                                         << QStringLiteral("ends early, in word 3 of 7") << QString();

    // Only the first megabyte is read: what lies past it may as well not be there.
    const QByteArray big = "\"" + QByteArray(MaxTopicFileBytes, 'a') + "\",\"un a\"";
    QTest::newRow("over 1 MB, a text past the first")
        << topic(big)
        << QStringLiteral("larger than 1 MB, of which only the first is read: the quote opened in word 0 of 7 "
                          "is never closed")
        << QString();
    QTest::newRow("over 1 MB, the topic within the first")
        << topic(cp1252) + QByteArray(MaxTopicFileBytes, ' ') << QString() << elephant;
}

void TestTopicAgreement::programAndCheckerAgree() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);
    QFETCH(QString, firstWord);
    Harness h;
    h.writeFile(QStringLiteral("Data/Pets.txt"), bytes);

    // The teacher chooses the topic.
    Program &m = h.startToChooser();
    TopicChooser &chooser = m.topicChooser();
    chooser.FileTitle_Click(0);
    chooser.FileTitle_DblClick(0);
    if (fault.isEmpty()) {
        QVERIFY(visibleMessages().isEmpty());
        QCOMPARE(m.TopicCode, QStringLiteral("Pets"));
        QCOMPARE(m.WordCount, qint16(7));
        QCOMPARE(m.DefiniteWords[0], firstWord);
        QCOMPARE(m.DefiniteWords[6], QStringLiteral("le mot 6"));
        QCOMPARE(m.SentenceCount, qint16(1));
        QCOMPARE(m.SentenceQuestions[0], QStringLiteral("Où est le chat ?"));
    } else {
        QCOMPARE(visibleMessages(), QStringList{QStringLiteral("There was an error loading the file!")});
        QVERIFY(m.TopicCode.isEmpty());
        acceptMessages();
    }
    // Why, as the program tells it on its error output.
    QString why;
    QCOMPARE(readTopicFile(h.appFolder() + QStringLiteral("/Data/Pets.txt"), &why).has_value(), fault.isEmpty());
    QCOMPARE(why, fault);

    // The checker on the same folder.
    QCOMPARE(checkerLines(h.appFolder()), fault.isEmpty() ? QStringList() : QStringList{fault});
}

QTEST_MAIN(TestTopicAgreement)
#include "test_topicagreement.moc"
