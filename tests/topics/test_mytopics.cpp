// A teacher's own topics as the store keeps them: what it refuses, what it
// writes (read back through the program's own readers), and that a save is all
// or nothing.

#include <QImageReader>
#include <QtTest>

#include "contentformat/topicfile.h"
#include "mytopics/mytopicstore.h"
#include "mytopics/topicphoto.h"
#include "platform/picturefile.h"

using namespace lirabel;
using namespace lirabel::mytopics;

namespace {

// A solid image in one colour, by default at the size sharp gives for a word picture; the
// sentences pass the sentence size instead.
QImage plain(QColor colour, QSize size = sharp(PictureShape::Word)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Builds a topic that passes every check, with up to 12 distinct farm nouns, each taking "le" and
// "un" forms. Word i gets hue i * 30, so word 5 is 150. Sentence s uses noun s, so asking for more
// than 12 words or sentences would index past the list.
MyTopic farm(int words = 9, int sentences = 0) {
    const QStringList nouns{QStringLiteral("vache"),  QStringLiteral("cochon"),   QStringLiteral("mouton"),
                            QStringLiteral("chèvre"), QStringLiteral("cheval"),   QStringLiteral("poule"),
                            QStringLiteral("coq"),    QStringLiteral("canard"),   QStringLiteral("poussin"),
                            QStringLiteral("dinde"),  QStringLiteral("tracteur"), QStringLiteral("fermier")};
    MyTopic t;
    t.title = QStringLiteral("Notre sortie à la ferme");
    for (int i = 0; i < words; ++i)
        t.words.append({QStringLiteral("le ") + nouns[i], QStringLiteral("un ") + nouns[i],
                        plain(QColor::fromHsv(i * 30, 200, 200))});
    for (int s = 0; s < sentences; ++s)
        t.sentences.append({QStringLiteral("Le %1 dort.").arg(nouns[s]),
                            QStringLiteral("Où est le %1 qui dort ?").arg(nouns[s]),
                            plain(Qt::darkGreen, sharp(PictureShape::Sentence))});
    return t;
}

// Only the image header is read. A missing or unreadable file gives an invalid QSize, which fails
// the compare.
QSize pictureSize(const QString &path) {
    return QImageReader(path).size();
}

} // namespace

class TestMyTopics : public QObject {
    Q_OBJECT

private slots:
    // A valid code is "My" followed by 1 to 999 with no leading zero. Lower case, zero, extra
    // characters, signs and path parts are all refused.
    void codes() {
        for (const char *good : {"My1", "My9", "My10", "My999"})
            QVERIFY2(isMyTopicCode(QLatin1String(good)), good);
        for (const char *bad : {"My", "My0", "My01", "My1000", "my1", "Farm", "My1a", "My-1", "../My1"})
            QVERIFY2(!isMyTopicCode(QLatin1String(bad)), bad);
    }

    // An empty refusal means the topic must pass. The counts sit at the edges: 7 and 12 words and
    // 4 and 9 sentences pass, while 6 and 11 words and 3 sentences fail.
    void refusals_data() {
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("sentences");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refused");
        QTest::newRow("fine") << 9 << 4 << ""
                              << "";
        QTest::newRow("seven words") << 7 << 0 << ""
                                     << "";
        QTest::newRow("twelve words, nine sentences") << 12 << 9 << ""
                                                      << "";
        QTest::newRow("six words") << 6 << 0 << ""
                                   << "7 to 12 words";
        QTest::newRow("eleven words") << 11 << 0 << ""
                                      << "7, 8, 9, 10 or 12";
        QTest::newRow("three sentences") << 9 << 3 << ""
                                         << "4 to 9";
        QTest::newRow("no title") << 9 << 0 << "title="
                                  << "The title is empty";
        QTest::newRow("spaces round the title") << 9 << 0 << "title= La ferme"
                                                << "starts or ends with a space";
        // Messages number words from 1, so the change to word3 shows up in the refusal as "Word
        // 4".
        QTest::newRow("a quote") << 9 << 0 << "word3=le \"coq\""
                                 << "Word 4 (le, la, les) has a \"";
        QTest::newRow("no indefinite form") << 9 << 0 << "indefinite2="
                                            << "Word 3 (un, une, des) is empty";
        // Without articles an empty indefinite form is accepted, though the row above refuses the
        // same change with articles.
        QTest::newRow("no article, one form") << 9 << 0 << "noarticles indefinite2="
                                              << "";
        // Word 5 becomes "le vache", equal to word 0, and is reported as Word 1 and Word 6.
        QTest::newRow("twice the same word") << 9 << 0 << "word5=le vache"
                                             << "Word 1 and Word 6 are the same";
        QTest::newRow("a line break") << 9 << 4 << "statement1=Le coq\nchante."
                                      << "cannot be shown";
        // 41 letters is one past the 40 the refusal names.
        QTest::newRow("long word") << 9 << 0 << "word0=" + QString(41, u'a') << "longer than 40";
        QTest::newRow("a bundled code") << 9 << 0 << "code=Farm"
                                        << "not the code";
        QTest::newRow("a picture missing") << 9 << 0 << "nopicture4"
                                           << "Word 5 has no picture";
    }
    void refusals() {
        QFETCH(int, words);
        QFETCH(int, sentences);
        QFETCH(QString, change);
        QFETCH(QString, refused);
        // farm stops at 12 words; any further words are copies of the last one.
        MyTopic t = farm(std::min(words, 12), sentences);
        while (t.words.size() < words)
            t.words.append(t.words.back());
        // "noarticles " is 11 characters with its space, so mid(11) leaves the change after it,
        // such as "indefinite2=".
        if (change.startsWith(QLatin1String("noarticles"))) {
            t.articles = false;
            change = change.mid(11);
        }
        // section with only a start of 1 keeps everything after the first '=', including any later
        // '=' characters.
        const QString value = change.section(u'=', 1);
        // The word, indefinite and statement changes take one digit after the prefix as the index,
        // so only 0 to 9 can be reached. The nopicture change reads all of its trailing digits.
        if (change.startsWith(QLatin1String("title=")))
            t.title = value;
        else if (change.startsWith(QLatin1String("word")))
            t.words[change.mid(4, 1).toInt()].definite = value;
        else if (change.startsWith(QLatin1String("indefinite")))
            t.words[change.mid(10, 1).toInt()].indefinite = value;
        else if (change.startsWith(QLatin1String("statement")))
            t.sentences[change.mid(9, 1).toInt()].statement = value;
        else if (change.startsWith(QLatin1String("code=")))
            t.code = value;
        else if (change.startsWith(QLatin1String("nopicture")))
            t.words[change.mid(9).toInt()].picture = QImage();
        // An empty string means the topic is accepted; otherwise it holds the reason.
        const QString why = refusalWithPictures(t);
        if (refused.isEmpty())
            QCOMPARE(why, QString());
        else
            QVERIFY2(why.contains(refused), qPrintable(why));
        // A refused topic leaves nothing behind.
        QTemporaryDir dir;
        // saveTopic must succeed exactly when no refusal is expected. A refused save must leave
        // the folder empty, with hidden entries checked too, so no work folder remains.
        QString saveWhy;
        QCOMPARE(saveTopic(dir.path(), t, &saveWhy), refused.isEmpty());
        if (!refused.isEmpty())
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // Saved, the topic is a content folder the program's readers load: its topic
    // file, its pictures at their sizes, its said list, its title.
    void savedTopicReadsAsContent() {
        // The first save into an empty root takes code My1 and writes it back into t.code, as the
        // check below shows.
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        MyTopic t = farm(9, 4);
        // A feminine pair sets word 3 apart from the other "le"/"un" pairs, so the reads below can
        // pick out its forms.
        t.words[3].definite = QStringLiteral("la chèvre");
        t.words[3].indefinite = QStringLiteral("une chèvre");
        QString why;
        QVERIFY2(saveTopic(root, t, &why), qPrintable(why));
        QCOMPARE(t.code, QStringLiteral("My1"));

        // readTopicFile returns an optional; the reason is written into why when it is empty.
        const auto content = readTopicFile(root + QStringLiteral("Data/My1.txt"), &why);
        QVERIFY2(content, qPrintable(why));
        QCOMPARE(content->wordCount, 9);
        QCOMPARE(content->definite[3], QStringLiteral("la chèvre"));
        QCOMPARE(content->indefinite[3], QStringLiteral("une chèvre"));
        QCOMPARE(content->sentenceCount, 4);
        QCOMPARE(content->questions[1], QStringLiteral("Où est le cochon qui dort ?"));

        const QString p = root + QStringLiteral("Pictures/");
        // Each picture is checked at both sizes, the @2x file twice the plain one: 250x177 and
        // 500x354 for My13, 166x120 and 332x240 for the menu picture.
        QCOMPARE(pictureSize(p + QStringLiteral("My1/My13.jpg")), QSize(250, 177));
        QCOMPARE(pictureSize(p + QStringLiteral("My1/My13@2x.jpg")), QSize(500, 354));
        QCOMPARE(pictureSize(p + QStringLiteral("My1/My18a.jpg")), QSize(185, 139));
        QCOMPARE(pictureSize(p + QStringLiteral("My1/My18a@2x.jpg")), QSize(370, 278));
        QCOMPARE(pictureSize(p + QStringLiteral("My1/My123.jpg")), QSize(274, 198));
        QCOMPARE(pictureSize(p + QStringLiteral("Menu/My1.jpg")), QSize(166, 120));
        QCOMPARE(pictureSize(p + QStringLiteral("Menu/My1@2x.jpg")), QSize(332, 240));
        // Each word keeps its own picture, through the program's picture reader.
        const QImage word5 = readPictureFile(p + QStringLiteral("My1/My15.jpg"), PictureShape::Word);
        // Word 5 was filled with hue 5 * 30 = 150. The pixel at (125, 88), near the centre of a
        // 250x177 picture, must read back within 8 of it.
        QVERIFY(qAbs(word5.pixelColor(125, 88).hue() - 150) <= 8);

        QFile said(root + QStringLiteral("said/topic-My1.txt"));
        QVERIFY(said.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(said.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // One title line, five lines per word and two per sentence, with blank lines skipped: 1 +
        // 45 + 8 = 54 lines for 9 words and 4 sentences.
        QCOMPARE(lines.size(), 1 + 9 * 5 + 4 * 2);
        // Each line is a sound path, a tab, then the text. These three check that the edited word
        // 3 and sentence 1's question reached the list.
        QVERIFY(lines.contains(QStringLiteral("Sounds/My1/My1303.wav\tTrouve une chèvre.")));
        QVERIFY(lines.contains(QStringLiteral("Sounds/My1/My1403.wav\tTrouve la chèvre.")));
        QVERIFY(lines.contains(QStringLiteral("Sounds/My1/My131.wav\tOù est le cochon qui dort ?")));

        const QList<MyTopicEntry> list = listTopics(root);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].title, QStringLiteral("Notre sortie à la ferme"));

        // readTopic rebuilds the topic from the saved folder, and its word pictures come back at
        // the @2x size, 500x354.
        const auto back = readTopic(root, QStringLiteral("My1"), &why);
        QVERIFY2(back, qPrintable(why));
        QCOMPARE(back->words[3].indefinite, QStringLiteral("une chèvre"));
        QCOMPARE(back->words[0].picture.size(), QSize(500, 354));
        QCOMPARE(back->sentences.size(), 4);
    }

    // Without articles one form is written twice; a text outside Windows-1252 is
    // written in UTF-8, and both read back as typed.
    void oneFormAndUtf8() {
        // With articles off and every indefinite form cleared, the topic file repeats the definite
        // form in its place. The file reader therefore sees "le coq" for word 6, while readTopic
        // gives back articles false and an empty form.
        QTemporaryDir dir;
        MyTopic t = farm(7);
        t.articles = false;
        for (MyWord &w : t.words)
            w.indefinite.clear();
        t.words[0].definite = QStringLiteral("Ĉapelo"); // no place in Windows-1252
        QString why;
        QVERIFY2(saveTopic(dir.path(), t, &why), qPrintable(why));
        const auto content = readTopicFile(dir.path() + QStringLiteral("/Data/My1.txt"));
        QVERIFY(content);
        // The character outside Windows-1252 must come back unchanged through both the topic file
        // reader and readTopic.
        QCOMPARE(content->definite[0], QStringLiteral("Ĉapelo"));
        QCOMPARE(content->indefinite[0], QStringLiteral("Ĉapelo"));
        QCOMPARE(content->indefinite[6], QStringLiteral("le coq"));
        const auto back = readTopic(dir.path(), QStringLiteral("My1"));
        QVERIFY(back);
        QVERIFY(!back->articles);
        QCOMPARE(back->words[6].indefinite, QString());
    }

    // An edit replaces the topic whole: ten words make narrower pictures, and the
    // pictures of words taken away go with the old folder.
    void editReplacesWhole() {
        // A second topic saved in between takes My2. The later save of t must keep its own code
        // My1 rather than take the next free one.
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        MyTopic t = farm(12);
        QVERIFY(saveTopic(root, t));
        MyTopic second = farm(8);
        QVERIFY(saveTopic(root, second));
        QCOMPARE(second.code, QStringLiteral("My2"));
        // Cutting t from 12 to 10 words keeps it valid, since 10 is allowed and 11 is not. Word
        // 9's picture becomes 188x177, narrower than the 250x177 of a 9-word topic, and the
        // picture of word 11 goes.
        t.words.resize(10);
        QVERIFY(saveTopic(root, t));
        QCOMPARE(t.code, QStringLiteral("My1"));
        QCOMPARE(pictureSize(root + QStringLiteral("Pictures/My1/My19.jpg")), QSize(188, 177));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("Pictures/My1/My111.jpg")));
        QCOMPARE(readTopicFile(root + QStringLiteral("Data/My1.txt"))->wordCount, 10);
        QCOMPARE(listTopics(root).size(), 2);
        // A finished save leaves no hidden .saving-* work folder behind.
        QCOMPARE(QDir(root).entryList({QStringLiteral(".saving-*")}, QDir::Dirs | QDir::Hidden), QStringList());

        // Removing a topic deletes its picture folder, menu picture and said list. freeCode then
        // hands out My1 again, the lowest free code, ahead of My3.
        QVERIFY(removeTopic(root, QStringLiteral("My1")));
        QCOMPARE(listTopics(root).size(), 1);
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("Pictures/My1")));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("Pictures/Menu/My1.jpg")));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("said/topic-My1.txt")));
        // The freed code is taken again first.
        QCOMPARE(freeCode(root), QStringLiteral("My1"));
    }

    // A save stopped before it was whole is thrown away; one stopped after is
    // finished by the next reader, whatever it had already moved.
    void stoppedSaves() {
        // Each stopped save is imitated by saving another topic elsewhere and renaming it to
        // .saving-My1. Whether that folder holds a "ready" file decides what the next listTopics
        // does with it.
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        MyTopic t = farm(9);
        QVERIFY(saveTopic(root, t));
        // Stopped while writing: an unmarked folder, with a topic file of 8 words.
        MyTopic other = farm(8);
        QVERIFY(saveTopic(root + QStringLiteral("elsewhere"), other));
        // With no "ready" file, listTopics must delete this folder and keep the 9-word My1 as it
        // was.
        QVERIFY(QDir().rename(root + QStringLiteral("elsewhere"), root + QStringLiteral(".saving-My1")));
        const auto list = listTopics(root);
        QCOMPARE(list.size(), 1);
        QCOMPARE(readTopicFile(root + QStringLiteral("Data/My1.txt"))->wordCount, 9);
        QVERIFY(!QFileInfo::exists(root + QStringLiteral(".saving-My1")));

        // Stopped after the pictures were moved: the rest follows.
        QVERIFY(saveTopic(root + QStringLiteral("elsewhere"), other));
        const QString work = root + QStringLiteral(".saving-My1/");
        QVERIFY(QDir().rename(root + QStringLiteral("elsewhere"), work));
        // The empty "ready" file marks the work folder as whole. Pictures/My1 is then moved by
        // hand, as if the stop came partway through the move.
        QFile ready(work + QStringLiteral("ready"));
        QVERIFY(ready.open(QIODevice::WriteOnly));
        ready.close();
        QVERIFY(QDir(root + QStringLiteral("Pictures/My1")).removeRecursively());
        QVERIFY(QDir().rename(work + QStringLiteral("Pictures/My1"), root + QStringLiteral("Pictures/My1")));
        // listTopics completes the move. The topic file now has 8 words, word 8's picture is gone,
        // word 7's remains, and the work folder is removed.
        QCOMPARE(listTopics(root).size(), 1);
        QCOMPARE(readTopicFile(root + QStringLiteral("Data/My1.txt"))->wordCount, 8);
        QVERIFY(!QFileInfo::exists(work));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("Pictures/My1/My18.jpg")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("Pictures/My1/My17.jpg")));
    }

    // Topics folders come from other people: a topic file that does not read, a
    // title missing, a name that is not a code are passed over; a link out of
    // the folder is not followed.
    void foreignFolders() {
        // My01 is not a code, and My2 has an ini but a topic file that does not read. My3's topic
        // file is a link to a copy outside the root, and My4 has a topic file with no ini beside
        // it. Of all these, only My1 may be listed.
        QTemporaryDir dir, outside;
        const QString root = dir.path() + QLatin1Char('/');
        MyTopic t = farm(9);
        QVERIFY(saveTopic(root, t));
        QVERIFY(QFile::copy(root + QStringLiteral("Data/My1.txt"), root + QStringLiteral("Data/My01.txt")));
        QVERIFY(QFile::copy(root + QStringLiteral("Data/My1.ini"), root + QStringLiteral("Data/My01.ini")));
        QVERIFY(QFile::copy(root + QStringLiteral("Data/My1.ini"), root + QStringLiteral("Data/My2.ini")));
        QFile bad(root + QStringLiteral("Data/My2.txt"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // A word count of 5 with one pair: below 7 words, so this topic file does not read.
        bad.write("5\r\n\"le chat\",\"un chat\"\r\n");
        bad.close();
        QVERIFY(QFile::copy(root + QStringLiteral("Data/My1.txt"), outside.path() + QStringLiteral("/My3.txt")));
        QVERIFY(QFile::link(outside.path() + QStringLiteral("/My3.txt"), root + QStringLiteral("Data/My3.txt")));
        QVERIFY(QFile::copy(root + QStringLiteral("Data/My1.ini"), root + QStringLiteral("Data/My3.ini")));
        QVERIFY(QFile::copy(root + QStringLiteral("Data/My1.txt"), root + QStringLiteral("Data/My4.txt")));
        const auto list = listTopics(root);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].code, QStringLiteral("My1"));
        QString why;
        // The link is refused, and the reason must mention "outside" or "link".
        QVERIFY(!readTopic(root, QStringLiteral("My3"), &why));
        QVERIFY2(why.contains(QLatin1String("outside")) || why.contains(QLatin1String("link")), qPrintable(why));
        // Codes in use, even by a topic that does not read, are not given again.
        QCOMPARE(freeCode(root), QStringLiteral("My5"));
    }
};

QTEST_MAIN(TestMyTopics)
#include "test_mytopics.moc"
