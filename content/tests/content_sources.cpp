// Reading the authored sources: what a teacher writes wrong must stop the build
// with one line naming the file, the line and the fault.

#include "checker.h"
#include "contentformat/cp1252.h"
#include "emoji.h"
#include "pack.h"
#include "sources.h"

#include <QFile>
#include <QtTest>

using namespace lirabel::content;

namespace {

// Fixtures live under CONTENT_FIXTURES/source/. A missing one aborts the whole run through qFatal
// instead of failing a single test.
QByteArray fixture(const QString &rel) {
    QFile f(QStringLiteral(CONTENT_FIXTURES "/source/") + rel);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(rel));
    return f.readAll();
}

// A valid 7-word topic; tests replace or add lines to break it.
QString days() {
    // Decoded from UTF-8 so that tests can edit it as text; it is encoded back before parsing.
    return QString::fromUtf8(fixture(QStringLiteral("topics/Days.topic")));
}

} // namespace

// One EmojiFont is shared by every parse, so the emoji recipes and the emoji names are checked
// against the same installed font.
class TestSources : public QObject {
    Q_OBJECT
    EmojiFont font;

private slots:
    // A failure in initTestCase makes QtTest skip every other test, so a missing font shows as
    // this one message.
    void initTestCase() { QVERIFY2(font.available(), "Noto Color Emoji is not installed"); }

    // parseTopic appends to errors rather than throwing. The question helpers put "Trouve " before
    // the word and a full stop after it, so "un chien" becomes "Trouve un chien.".
    void fixtureTopicReads() {
        QList<SourceError> errors;
        const Topic t =
            parseTopic(QStringLiteral("Pets.topic"), fixture(QStringLiteral("topics/Pets.topic")), font, errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).text()));
        QCOMPARE(t.index, 0);
        QCOMPARE(t.words.size(), 9);
        QCOMPARE(t.sentences.size(), 4);
        QCOMPARE(t.words[1].questionIndefinite(), QStringLiteral("Trouve un chien."));
        QCOMPARE(t.words[1].questionDefinite(), QStringLiteral("Trouve le chien."));
        QCOMPARE(t.words[8].picture.background, QColor(0xE8, 0xF4, 0xFF));
        QCOMPARE(t.sentences[0].picture.emoji, QStringList({QStringLiteral("🐱"), QStringLiteral("💤")}));

        // errors is known to be empty from the check above, so any entry here comes from Days. Its
        // words have no article, so both question forms come out identical.
        const Topic d = parseTopic(QStringLiteral("Days.topic"), days().toUtf8(), font, errors);
        QVERIFY(errors.isEmpty());
        QCOMPARE(d.words[6].questionIndefinite(), QStringLiteral("Trouve dimanche."));
        QCOMPARE(d.words[6].questionDefinite(), QStringLiteral("Trouve dimanche."));
    }

    // A say: line placed right after a word changes only the spoken texts. The written word and
    // its caption keep "lundi", while the spoken question is built from "lundi matin".
    void sayChangesOnlyWhatIsSpoken() {
        QList<SourceError> errors;
        QString text = days();
        text.replace(QStringLiteral("word: lundi | lundi | day 1\n"),
                     QStringLiteral("word: lundi | lundi | day 1\nsay: lundi matin | lundi matin\n"));
        const Topic t = parseTopic(QStringLiteral("Days.topic"), text.toUtf8(), font, errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).text()));
        QCOMPARE(t.words[0].indefinite, QStringLiteral("lundi"));
        QCOMPARE(t.words[0].spokenIndefinite(), QStringLiteral("lundi matin"));
        QCOMPARE(t.words[0].questionDefinite(), QStringLiteral("Trouve lundi."));
        QCOMPARE(t.words[0].spokenQuestionDefinite(), QStringLiteral("Trouve lundi matin."));
    }

    // Each row replaces from with to in the valid Days fixture. line is where the single error
    // must point, and fault is a piece of its text.
    void faultyTopicStopsWithFileLineAndFault_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("fault");
        const QString monday = QStringLiteral("word: lundi | lundi | day 1");
        QTest::newRow("missing field") << monday << QStringLiteral("word: lundi | lundi") << 3 << "a word needs";
        // The questions follow the caption rule; a written one could only differ from it.
        QTest::newRow("question written out")
            << monday << QStringLiteral("word: lundi | lundi | day 1 | Montre lundi.") << 3 << "and no more";
        QTest::newRow("empty field") << monday << QStringLiteral("word: lundi |  | day 1") << 3
                                     << "empty indefinite text";
        QTest::newRow("unknown emoji") << monday << QStringLiteral("word: lundi | lundi | emoji lundi") << 3
                                       << "unknown emoji 'lundi'";
        QTest::newRow("two emoji in one")
            << monday << QStringLiteral("word: lundi | lundi | emoji 🐱🐶") << 3 << "unknown emoji";
        QTest::newRow("unknown recipe") << monday << QStringLiteral("word: lundi | lundi | calendar 1") << 3
                                        << "unknown picture recipe 'calendar'";
        QTest::newRow("clock out of range")
            << monday << QStringLiteral("word: lundi | lundi | clock 13:00") << 3 << "is not a time";
        QTest::newRow("count out of range")
            << monday << QStringLiteral("word: lundi | lundi | count 13 🍎") << 3 << "1 to 12";
        QTest::newRow("bad background") << monday << QStringLiteral("word: lundi | lundi | bg blue ; day 1") << 3
                                        << "not a colour";
        QTest::newRow("outside Windows-1252")
            << monday << QStringLiteral("word: lundi ☀ | lundi | day 1") << 3 << "no place in Windows-1252";
        QTest::newRow("double quote") << monday << QStringLiteral("word: \"lundi\" | lundi | day 1") << 3
                                      << "double quote";
        QTest::newRow("same word twice") << monday << QStringLiteral("word: mardi | mardi | day 1") << 4
                                         << "already the word of line 3";
        QTest::newRow("unknown key") << monday << QStringLiteral("mot: lundi | lundi | day 1") << 3
                                     << "unknown line 'mot:'";
        // The Puzzle of the days plays the Quiz's question under the definite caption.
        QTest::newRow("two forms where the Puzzle asks the Quiz's question")
            << monday << QStringLiteral("word: le lundi | lundi | day 1") << 3 << "write both alike";
        QTest::newRow("two spellings where the Puzzle asks the Quiz's question")
            << monday << QStringLiteral("word: lundi | lundi | day 1\nsay: lundi | le lundi") << 3
            << "write both alike";
        QTest::newRow("say with no item") << QStringLiteral("menu: day 3") << QStringLiteral("menu: day 3\nsay: trois")
                                          << 3 << "'say:' must come right after";
        QTest::newRow("title differs") << QStringLiteral("title: Les jours") << QStringLiteral("title: Les journées")
                                       << 1 << "differs from the catalogue";
        QTest::newRow("six words") << monday << QString() << 8 << "6 words: the program lays out 7, 8, 9, 10 or 12";
        QTest::newRow("eleven words")
            << monday
            << monday + QStringLiteral(
                            "\nword: a | a | day 1\nword: c | c | day 2\nword: e | e | day 3\nword: g | g | day 4")
            << 13 << "11 words";
        QTest::newRow("two sentences") << QStringLiteral("word: dimanche")
                                       << QStringLiteral(
                                              "sentence: a. | b ? | day 1\nsentence: c. | d ? | day 2\nword: dimanche")
                                       << 10 << "2 sentences: a topic has none or 4 to 9";
    }

    void faultyTopicStopsWithFileLineAndFault() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, line);
        QFETCH(QString, fault);
        QString text = days();
        QVERIFY(text.contains(from));
        // Only the first occurrence is replaced. When to is empty, one extra character, the line
        // break, is removed too, so later lines move up instead of leaving a blank line.
        text.replace(text.indexOf(from), from.size() + (to.isEmpty() ? 1 : 0), to);
        QList<SourceError> errors;
        parseTopic(QStringLiteral("content/topics/Days.topic"), text.toUtf8(), font, errors);
        // Exactly one error is expected, so a single fault must not set off more errors further
        // down.
        QCOMPARE(errors.size(), 1);
        // Every error starts with the path exactly as passed to parseTopic, then a colon, the line
        // number, a colon and a space.
        const QString expected = QStringLiteral("content/topics/Days.topic:%1: ").arg(line);
        QVERIFY2(errors[0].text().startsWith(expected) && errors[0].text().contains(fault),
                 qPrintable(errors[0].text()));
    }

    void topicOfUnknownCodeIsRefused() {
        QList<SourceError> errors;
        // The content is the valid Days text, so the refusal can only come from the code taken
        // from the file name. Its message carries no line number.
        parseTopic(QStringLiteral("topics/Dinosaurs.topic"), days().toUtf8(), font, errors);
        QVERIFY(!errors.isEmpty());
        QCOMPARE(errors[0].text(),
                 QStringLiteral("topics/Dinosaurs.topic: 'Dinosaurs' is not a topic code of the catalogue"));
    }

    // Builds a topic in memory with apostrophes, a ligature and a comma inside a field, writes it
    // to bytes, and then reads it back with the program's reader.
    void topicFileIsWindows1252WithCrLfAndReadsBackAsWritten() {
        Topic t;
        t.code = QStringLiteral("School");
        for (const char *w : {"l'école", "le cœur", "l’élève", "a, b", "e", "f", "g"})
            t.words.append(Word{0, QString::fromUtf8(w), QStringLiteral("un ") + QString::fromUtf8(w), {}, {}, {}});
        t.sentences.append(Sentence{0, QStringLiteral("Où est Zoé ?"), QStringLiteral("Montre Zoé."), {}, {}, {}});
        const QByteArray bytes = topicFileBytes(t);
        // The word count comes first, then one quoted line per word, definite before indefinite. é
        // is written as 0xE9 and œ as 0x9C, as Windows-1252 places them.
        QVERIFY(bytes.startsWith("7\r\n\"l'\xE9"
                                 "cole\",\"un l'\xE9"
                                 "cole\"\r\n\"le c\x9C"
                                 "ur\""));
        // The typographic apostrophe becomes 0x92, while the plain one in "l'école" stays as it
        // is.
        QVERIFY(bytes.contains("\"l\x92\xE9l\xE8ve\""));
        QVERIFY(bytes.endsWith("1\r\n\"O\xF9 est Zo\xE9 ?\",\"Montre Zo\xE9.\"\r\n"));
        // Every line feed is part of a CRLF, and the file holds no blank lines.
        QVERIFY(!bytes.contains("\n\n") && bytes.count('\n') == bytes.count("\r\n"));

        TopicFile back;
        QCOMPARE(readTopicFile(bytes, back), QString());
        QCOMPARE(back.words, 7);
        QCOMPARE(back.definite[1], QStringLiteral("le cœur"));
        // The comma in "a, b" survives because the field is quoted.
        QCOMPARE(back.definite[3], QStringLiteral("a, b"));
        QCOMPARE(back.statements, QStringList{QStringLiteral("Où est Zoé ?")});
    }

    // The code page both ways, as the topic files carry it: every byte a text
    // may hold comes back as it was written, the five unassigned ones read as
    // U+FFFD, and what the page cannot carry is named.
    void windows1252BothWays() {
        // Every byte from 0x20 to 0xFF except DEL and the five bytes the page leaves unassigned.
        QByteArray printable;
        for (int b = 0x20; b <= 0xFF; ++b)
            if (b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
                printable += char(b);
        const QString text = lirabel::fromCp1252(printable);
        // One character per byte, so indexOf on the bytes also finds the matching position in the
        // text.
        QCOMPARE(text.size(), printable.size());
        // Bytes 0x80 to 0x9F carry the page's own letters, such as € and Ÿ. Bytes from 0xA0 up
        // match Latin-1, as é shows.
        QCOMPARE(text[printable.indexOf('\x80')], QChar(0x20AC));
        QCOMPARE(text[printable.indexOf('\x9C')], QChar(0x0153));
        QCOMPARE(text[printable.indexOf('\x9F')], QChar(0x0178));
        QCOMPARE(text[printable.indexOf('\xE9')], QChar(0x00E9));
        QByteArray back;
        QVERIFY(lirabel::toCp1252(text, back));
        QCOMPARE(back, printable);
        // The unassigned bytes decode to U+FFFD and do not round-trip, which is why the loop above
        // leaves them out.
        QCOMPARE(lirabel::fromCp1252("\x81\x8D\x8F\x90\x9D"), QString(5, QChar::ReplacementCharacter));

        // For each text the encoder must refuse, bad is the first UTF-16 unit it rejects. A
        // character beyond U+FFFF is therefore named by its high surrogate, and a decoded U+FFFD
        // cannot be written back either.
        const struct {
            const char *text;
            char16_t bad;
        } refused[] = {{"l'\xC3\xA9t\xC3\xA9 \xE2\x98\x80 \xE2\x98\x82", 0x2600},
                       {"un\tdeux", u'\t'},
                       {"\xC2\x81", 0x81},
                       {"\xEF\xBF\xBD", 0xFFFD},
                       {"\xF0\x9F\x90\xB1", 0xD83D}};
        for (const auto &r : refused) {
            // Pre-filled so the check below shows that a refused text leaves the output buffer
            // untouched.
            QByteArray out = "kept";
            QChar bad;
            QVERIFY2(!lirabel::toCp1252(QString::fromUtf8(r.text), out, &bad), r.text);
            QCOMPARE(bad, QChar(r.bad));
            QCOMPARE(out, QByteArray("kept"));
        }
    }

    void programReaderRulesOfTopicFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("words");
        // seven is the strict form: quoted fields and CRLF endings. unquoted uses bare fields, LF
        // endings and spaces after the comma, which the reader must also accept.
        QByteArray seven, unquoted;
        for (int i = 0; i < 7; ++i) {
            seven += "\"le " + QByteArray::number(i) + "\",\"un " + QByteArray::number(i) + "\"\r\n";
            unquoted += "le " + QByteArray::number(i) + ",   un " + QByteArray::number(i) + "\n";
        }
        QByteArray thirteen;
        for (int i = 0; i < 13; ++i)
            thirteen += "a,b\r\n";
        QTest::newRow("no sentences") << "7\r\n" + seven + "0\r\n" << QString() << 7;
        QTest::newRow("unquoted, LF ends, spaces before fields") << "7\n" + unquoted + " 0\n" << QString() << 7;
        // A refused word count leaves words at 0, whereas faults found after the count keep the
        // count already read, 7.
        QTest::newRow("thirteen words") << "13\r\n" + thirteen + "0\r\n"
                                        << "13 words" << 0;
        QTest::newRow("eleven words") << QByteArray("11\r\n") << "11 words" << 0;
        QTest::newRow("ten sentences") << "7\r\n" + seven + "10\r\n"
                                       << "10 sentences" << 7;
        QTest::newRow("ends inside the sentences") << "7\r\n" + seven + "4\r\n\"a\",\"b\"\r\n"
                                                   << "ends early, in sentence 1 of 4" << 7;
        QTest::newRow("ends inside the words")
            << QByteArray("7\r\n\"a\",\"b\"\r\n") << "ends early, in word 1 of 7" << 7;
        // Without a leading count the reader stops before it records any words.
        QTest::newRow("no count") << QByteArray("\"a\",\"b\"\r\n") << "does not start with the word count" << 0;
    }

    void programReaderRulesOfTopicFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QString, fault);
        QFETCH(int, words);
        TopicFile tf;
        const QString got = readTopicFile(file, tf);
        if (fault.isEmpty())
            QCOMPARE(got, QString());
        else
            QVERIFY2(got.startsWith(fault), qPrintable(got));
        QCOMPARE(tf.words, words);
        // On success, the seventh word's second field must come back as "un 6", with the spaces of
        // the unquoted row trimmed away.
        if (fault.isEmpty())
            QCOMPARE(tf.indefinite.value(6), QStringLiteral("un 6"));
    }

    void tunesReadNotesAndLengths() {
        QList<SourceError> errors;
        const QList<Tune> tunes = parseTunes(QStringLiteral("tunes.txt"), fixture(QStringLiteral("tunes.txt")), errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).text()));
        // Tunes keep their order in the file, so index 4 is where the fixture places "success".
        const Tune &success = tunes[4];
        QCOMPARE(success.name, QStringLiteral("success"));
        QCOMPARE(success.notes[0].midi, 72); // C5
        QCOMPARE(success.notes[0].length, 0.125);
        // A dot adds half the note's length: a quarter becomes 0.375.
        QCOMPARE(success.notes[3].length, 0.375); // C6/4. is dotted
        QVERIFY(tunes[0].seconds() >= 10 && tunes[0].seconds() <= 20);

        errors.clear();
        // At 120 per minute a whole note lasts 2 s. The first tune adds up to 0.25 + 0.75 + 0.5 =
        // 1.5 whole notes, which is 3.0 s. Music1's single whole note lasts 2.0 s, so it gets an
        // error and is left out of the result.
        const QList<Tune> other =
            parseTunes(QStringLiteral("t"), "success | 120 | Bb3/4 F#4/3/4 R/2\nMusic1 | 120 | C4/1\n", errors);
        QCOMPARE(other.size(), 1);
        QCOMPARE(other[0].notes[0].midi, 58);
        QCOMPARE(other[0].notes[1].midi, 66);
        // A length written as "/3/4" is read as three quarters of a whole note, 0.75.
        QCOMPARE(other[0].notes[1].length, 0.75);
        // R is a rest, stored with midi -1.
        QCOMPARE(other[0].notes[2].midi, -1);
        QCOMPARE(other[0].seconds(), 3.0);
        QCOMPARE(errors.value(0).text(), QStringLiteral("t:2: Music1 lasts 2.0 s; a tune lasts 10 to 20 s"));
    }

    // Each row edits one fixture and expects one error starting with the given text. Where the
    // fault is a missing entry, the text has a file name but no line.
    void faultyPhrasesTunesAndScenesNameTheirLine_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("fault");
        QTest::newRow("unknown phrase") << "phrases.txt"
                                        << "gen103 | Super !"
                                        << "gen113 | Super !"
                                        << "phrases.txt:3: unknown phrase 'gen113'";
        QTest::newRow("missing phrase") << "phrases.txt"
                                        << "FG003 | Écris vos noms, s'il vous plaît."
                                        << ""
                                        << "phrases.txt: missing phrase 'FG003'";
        QTest::newRow("bad note") << "tunes.txt"
                                  << "E5/4 C5/4"
                                  << "E5/4 H5/4"
                                  << "tunes.txt:7: note 'H5/4'";
        QTest::newRow("long jingle") << "tunes.txt"
                                     << "G4/4 E4/4"
                                     << "G4/1 E4/1 G4/1"
                                     << "tunes.txt:8: uhu lasts 7.2 s";
        // Commenting out the tune's line with # hides it, so the tune counts as missing rather
        // than faulty.
        QTest::newRow("missing tune") << "tunes.txt"
                                      << "complete |"
                                      << "# complete |"
                                      << "tunes.txt: missing tune 'complete'";
        QTest::newRow("placement outside") << "scenes.txt"
                                           << "🐶@460,340,260"
                                           << "🐶@1460,340,260"
                                           << "scenes.txt:2: placement '🐶@1460,340,260' lies outside";
        QTest::newRow("unknown scene emoji") << "scenes.txt"
                                             << "🍎@460"
                                             << "apple@460"
                                             << "scenes.txt:3: unknown emoji 'apple'";
        QTest::newRow("missing scene") << "scenes.txt"
                                       << "Scene6 |"
                                       << "# Scene6 |"
                                       << "scenes.txt: missing Scene6";
    }

    void faultyPhrasesTunesAndScenesNameTheirLine() {
        QFETCH(QString, file);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, fault);
        QString text = QString::fromUtf8(fixture(file));
        QVERIFY(text.contains(from));
        // Unlike the topic test, this replaces every occurrence of from, so each from must be
        // unique in its fixture for the expected line to hold.
        text.replace(from, to);
        QList<SourceError> errors;
        // The parser is picked by fixture name. Only scenes need the emoji font.
        if (file == QLatin1String("phrases.txt"))
            parsePhrases(file, text.toUtf8(), errors);
        else if (file == QLatin1String("tunes.txt"))
            parseTunes(file, text.toUtf8(), errors);
        else
            parseScenes(file, text.toUtf8(), font, errors);
        // Exactly one error, and it must start with the expected text, including the file, the
        // line and the fault.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].text().startsWith(fault), qPrintable(errors[0].text()));
    }
};

// Unlike the pack test, which runs without a GUI application, this one uses QTEST_MAIN.
QTEST_MAIN(TestSources)
#include "content_sources.moc"
