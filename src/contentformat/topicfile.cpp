/*
 * Turns a topic file's bytes into a TopicContent. The bytes are decoded to text first (pure ASCII
 * as Latin-1, valid UTF-8 as UTF-8, anything else as Windows-1252), then a FieldReader hands out
 * one comma- or line-separated field at a time. readTopicBytes takes the word count, that many
 * pairs, the sentence count and that many pairs, and stops at the first fault, keeping what it
 * read and the fault in error. Fields after the last sentence are ignored. readTopicPath opens
 * only a regular file and caps the read; parseTopicFile and readTopicFile reduce a TopicReading to
 * optional content.
 */
#include "contentformat/topicfile.h"

#include <QFile>
#include <QStringDecoder>

#include "contentformat/cp1252.h"
#include "contentformat/safefile.h"

namespace lirabel {

namespace {

// Holds a reference to the text, not a copy, so the string must outlive the reader; pos_ only
// moves forward.
class FieldReader {
public:
    explicit FieldReader(const QString &text) : s_(text) {}

    // One field; nullopt when the data has ended, or ended inside a quote.
    std::optional<QString> next() {
        // Leading blanks go first, then any line ends with the indentation after each, so
        // "3,\r\n\r\n  chat" yields "3" and then "chat".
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
            // A quoted field runs to the very next quote, with no escape for a quote inside it;
            // blanks inside the quotes are kept, so " le " stays padded.
            const qsizetype close = s_.indexOf(u'"', pos_ + 1);
            if (close < 0) {
                unclosed_ = true;
                return std::nullopt;
            }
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
            // Only unquoted fields lose trailing blanks.
            while (!field.isEmpty() && (field.back() == u' ' || field.back() == u'\t'))
                field.chop(1);
        }
        // One comma or one line end is consumed (CR LF counts as one), so "a,,b" yields "a", ""
        // and "b", while "a,\nb" yields only "a" and "b".
        skipSeparator();
        return field;
    }

    // Whether the data ended inside a quoted field.
    bool unclosed() const { return unclosed_; }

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
    bool unclosed_ = false;
};

QString unclosedQuote(const QString &where) {
    return QStringLiteral("the quote opened in %1 is never closed").arg(where);
}

// A count; `written` receives it when it is a number, in range or not.
std::optional<int> readCount(FieldReader &r, int max, const QString &missing, const QString &what,
                             std::optional<int> &written, QString &error) {
    const auto f = r.next();
    if (!f) {
        // An open quote at the end consumes the rest of the text, so it is reported in place of
        // the caller's plain missing-count message.
        error = r.unclosed() ? unclosedQuote(QStringLiteral("the %1 count").arg(what)) : missing;
        return std::nullopt;
    }
    bool ok = false;
    const int n = f->trimmed().toInt(&ok);
    if (!ok) {
        error = QStringLiteral("%1: \"%2\" is a bad %3 count").arg(missing, f->left(40), what);
        return std::nullopt;
    }
    // Set before the range check, so a file writing 15 words reports 15 to the caller while
    // failing with "15 words: a topic holds 0 to 12".
    written = n;
    if (n < 0 || n > max) {
        error = QStringLiteral("%1 %2s: a topic holds 0 to %3").arg(n).arg(what).arg(max);
        return std::nullopt;
    }
    return n;
}

// The pair of texts of item i of n ("word", "sentence").
bool readPair(FieldReader &r, QString &first, QString &second, const char *item, int i, int n, QString &error) {
    // The first text is read before the second; messages number items from 0, as in "ends early,
    // in word 2 of 3".
    for (QString *into : {&first, &second}) {
        auto f = r.next();
        if (!f) {
            const QString where = QStringLiteral("%1 %2 of %3").arg(QLatin1String(item)).arg(i).arg(n);
            error = r.unclosed() ? unclosedQuote(where) : QStringLiteral("ends early, in ") + where;
            return false;
        }
        *into = std::move(*f);
    }
    return true;
}

} // namespace

QString decodeTopicText(const QByteArray &bytes) {
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    // ASCII bytes and Latin-1 give the same characters, so no codec is needed.
    if (ascii)
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence falls back to Windows-1252 for the whole file.
    if (!utf8.hasError())
        return text;
    return fromCp1252(bytes);
}

TopicReading readTopicBytes(const QByteArray &bytes) {
    TopicReading out;
    const QString text = decodeTopicText(bytes);
    FieldReader r(text);
    TopicContent &t = out.content;
    const auto words = readCount(r, MaxWords, QStringLiteral("does not start with the word count"),
                                 QStringLiteral("word"), out.wordsWritten, out.error);
    if (!words)
        return out;
    // wordCount is set only after readCount has checked its range, so content never claims more
    // entries than its arrays hold.
    t.wordCount = *words;
    for (int i = 0; i < t.wordCount; ++i)
        if (!readPair(r, t.definite[i], t.indefinite[i], "word", i, t.wordCount, out.error))
            return out;
    const auto sentences =
        readCount(r, MaxSentences, QStringLiteral("no sentence count after the %1 words").arg(*words),
                  QStringLiteral("sentence"), out.sentencesWritten, out.error);
    if (!sentences)
        return out;
    t.sentenceCount = *sentences;
    for (int s = 0; s < t.sentenceCount; ++s)
        if (!readPair(r, t.statements[s], t.questions[s], "sentence", s, t.sentenceCount, out.error))
            return out;
    return out;
}

TopicReading readTopicPath(const QString &path) {
    QFile f;
    if (QString why; !openRegularFile(f, path, &why)) {
        TopicReading out;
        out.error = why;
        return out;
    }
    // Asking for one byte past the limit tells a longer file from one of exactly 1,048,576 bytes.
    QByteArray bytes = f.read(MaxTopicFileBytes + 1);
    const bool larger = bytes.size() > MaxTopicFileBytes;
    bytes.truncate(MaxTopicFileBytes);
    TopicReading out = readTopicBytes(bytes);
    // What lies past the limit is not read: a file whose topic needs it fails.
    if (!out.ok() && larger)
        out.error = QStringLiteral("larger than 1 MB, of which only the first is read: %1").arg(out.error);
    return out;
}

std::optional<TopicContent> parseTopicFile(const QByteArray &bytes, QString *error) {
    TopicReading r = readTopicBytes(bytes);
    // Written even on success, then empty, so a caller's earlier message is cleared.
    if (error)
        *error = r.error;
    if (!r.ok())
        return std::nullopt;
    return std::move(r.content);
}

std::optional<TopicContent> readTopicFile(const QString &path, QString *error) {
    TopicReading r = readTopicPath(path);
    if (error)
        *error = r.error;
    if (!r.ok())
        return std::nullopt;
    return std::move(r.content);
}

} // namespace lirabel
