#pragma once
// Reading a topic file: the word count, (definite, indefinite) per word, the
// sentence count, (statement, question) per sentence. Fields are separated by
// commas or line ends; blank lines hold no field; a text field may be quoted.
// The program loads topics with it, and the content checker judges a folder
// with it, so that what one refuses the other reports, in the same words.

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace lirabel {

constexpr int MaxWords = 12;
constexpr int MaxSentences = 9;
// A topic file is a few kilobytes; nothing a topic needs lies past this, and
// only this much of a file is read.
constexpr qint64 MaxTopicFileBytes = 1 << 20;

struct TopicContent {
    int wordCount = 0;
    std::array<QString, MaxWords> definite;
    std::array<QString, MaxWords> indefinite;
    int sentenceCount = 0;
    std::array<QString, MaxSentences> statements;
    std::array<QString, MaxSentences> questions;
};

// A file read as far as it goes. content holds what was read before a fault:
// its counts are set once they are read and in range.
struct TopicReading {
    TopicContent content;
    // The counts as the file writes them, in range or not.
    std::optional<int> wordsWritten, sentencesWritten;
    // Empty when the topic loads; else the fault, in a teacher's words.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Windows-1252 text, unless the bytes are valid UTF-8 and not plain ASCII (a file
// edited in a Linux editor), which are read as UTF-8 without its byte-order mark.
QString decodeTopicText(const QByteArray &bytes);

TopicReading readTopicBytes(const QByteArray &bytes);
// The first MaxTopicFileBytes of a file; fails on a missing or unreadable file as
// on bad data, and on anything but a regular file (a FIFO would never end).
TopicReading readTopicPath(const QString &path);

// The same, for whoever needs only the topic or why not.
std::optional<TopicContent> parseTopicFile(const QByteArray &bytes, QString *error = nullptr);
std::optional<TopicContent> readTopicFile(const QString &path, QString *error = nullptr);

} // namespace lirabel
