/*
 * Turns a topic file's bytes into a TopicContent. decodeTopicText picks the encoding, FieldReader
 * hands out one comma- or line-separated field at a time, and parseTopicFile pulls the counts and
 * text pairs from it in file order through readCount and readText, which put a sentence in error
 * on failure. readTopicFile opens the file and parses at most MaxTopicFileBytes of it.
 */
#include "topics/topicfile.h"

#include <QFile>
#include <QStringDecoder>

#include "platform/safefile.h"

namespace lirabel {

namespace {

// 0x80..0x9F of Windows-1252; the rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                     0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Each byte becomes exactly one character: bytes 0x80..0x9F index the 32-entry table at b - 0x80,
// and every other byte is taken as its own code point.
QString decodeCp1252(const QByteArray &bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(Cp1252High[b - 0x80]) : QChar(b));
    }
    return out;
}

// Holds a reference to the text rather than a copy, so the text must outlive the reader; each
// next() leaves pos_ just past the field's separator.
class FieldReader {
public:
    explicit FieldReader(const QString &text) : s_(text) {}

    // One field; nullopt when the data has ended.
    std::optional<QString> next() {
        while (pos_ < s_.size() && (s_[pos_] == u' ' || s_[pos_] == u'\t'))
            ++pos_;
        // Blank lines hold no field.
        while (pos_ < s_.size() && (s_[pos_] == u'\r' || s_[pos_] == u'\n')) {
            ++pos_;
            while (pos_ < s_.size() && (s_[pos_] == u' ' || s_[pos_] == u'\t'))
                ++pos_;
        }
        if (pos_ >= s_.size())
            return std::nullopt;
        QString field;
        if (s_[pos_] == u'"') {
            // The closing quote is searched across line ends, so a quoted text may span lines and
            // keeps its spaces; no quote is escaped, so "a""b" gives a, and the rest up to the
            // separator is dropped.
            const qsizetype close = s_.indexOf(u'"', pos_ + 1);
            if (close < 0)
                return std::nullopt; // an unclosed quote: the data ended inside it
            field = s_.mid(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            // Whatever follows the closing quote up to the separator is not part of it.
            while (pos_ < s_.size() && s_[pos_] != u',' && s_[pos_] != u'\r' && s_[pos_] != u'\n')
                ++pos_;
        } else {
            const qsizetype start = pos_;
            while (pos_ < s_.size() && s_[pos_] != u',' && s_[pos_] != u'\r' && s_[pos_] != u'\n')
                ++pos_;
            field = s_.mid(start, pos_ - start);
            // Only trailing blanks remain to trim; leading ones were skipped above.
            while (!field.isEmpty() && (field.back() == u' ' || field.back() == u'\t'))
                field.chop(1);
        }
        skipSeparator();
        return field;
    }

private:
    void skipSeparator() {
        if (pos_ >= s_.size())
            return;
        if (s_[pos_] == u',') {
            ++pos_;
        } else if (s_[pos_] == u'\r') {
            ++pos_;
            if (pos_ < s_.size() && s_[pos_] == u'\n')
                ++pos_;
        } else if (s_[pos_] == u'\n') {
            ++pos_;
        }
    }

    const QString &s_;
    qsizetype pos_ = 0;
};

// A count is one field, trimmed and read as an integer in 0..max: "3 " with max 12 gives 3, while
// "13", "-1" or "x" fail with a message quoting at most 40 characters of the field.
std::optional<int> readCount(FieldReader &r, int max, const char *what, QString *error) {
    const auto f = r.next();
    if (!f) {
        if (error)
            *error = QStringLiteral("the data ends before the %1").arg(QLatin1String(what));
        return std::nullopt;
    }
    bool ok = false;
    const int n = f->trimmed().toInt(&ok);
    if (!ok || n < 0 || n > max) {
        if (error)
            *error = QStringLiteral("bad %1: \"%2\"").arg(QLatin1String(what), f->left(40));
        return std::nullopt;
    }
    return n;
}

bool readText(FieldReader &r, QString &into, QString *error) {
    auto f = r.next();
    if (!f) {
        if (error)
            *error = QStringLiteral("the data ends in the middle of the texts");
        return false;
    }
    into = std::move(*f);
    return true;
}

} // namespace

QString decodeTopicText(const QByteArray &bytes) {
    // Plain ASCII reads the same in every candidate encoding, so UTF-8 is not tried for it.
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(bytes);
    // Bytes that are not valid UTF-8 as a whole fall back to Windows-1252, whose decoding here
    // maps every byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeCp1252(bytes);
}

std::optional<TopicContent> parseTopicFile(const QByteArray &bytes, QString *error) {
    const QString text = decodeTopicText(bytes);
    FieldReader r(text);
    TopicContent t;
    const auto words = readCount(r, MaxWords, "word count", error);
    if (!words)
        return std::nullopt;
    // The count fixes how many pairs follow: a file that ends early fails rather than giving fewer
    // words, and anything after the last question is never read.
    t.wordCount = *words;
    for (int i = 0; i < t.wordCount; ++i)
        if (!readText(r, t.definite[i], error) || !readText(r, t.indefinite[i], error))
            return std::nullopt;
    const auto sentences = readCount(r, MaxSentences, "sentence count", error);
    if (!sentences)
        return std::nullopt;
    t.sentenceCount = *sentences;
    for (int s = 0; s < t.sentenceCount; ++s)
        if (!readText(r, t.statements[s], error) || !readText(r, t.questions[s], error))
            return std::nullopt;
    return t;
}

std::optional<TopicContent> readTopicFile(const QString &path, QString *error) {
    QFile f;
    if (QString why; !openRegularFile(f, path, &why)) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    // A longer file is cut at MaxTopicFileBytes and parsed as far as that.
    return parseTopicFile(f.read(MaxTopicFileBytes), error);
}

} // namespace lirabel
