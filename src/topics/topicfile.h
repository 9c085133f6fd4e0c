#pragma once
// Reading a topic file: the word count, (definite, indefinite) per word, the
// sentence count, (statement, question) per sentence. Fields are separated by
// commas or line ends; a text field may be quoted.

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace lirabel {

constexpr int MaxWords = 12;
constexpr int MaxSentences = 9;
// A topic file is a few kilobytes; nothing a topic needs lies past this.
constexpr qint64 MaxTopicFileBytes = 1 << 20;

struct TopicContent {
    int wordCount = 0;
    std::array<QString, MaxWords> definite;
    std::array<QString, MaxWords> indefinite;
    int sentenceCount = 0;
    std::array<QString, MaxSentences> statements;
    std::array<QString, MaxSentences> questions;
};

// Windows-1252 text, unless the bytes are valid UTF-8 and not plain ASCII (a file
// edited in a Linux editor), which are read as UTF-8.
QString decodeTopicText(const QByteArray &bytes);

std::optional<TopicContent> parseTopicFile(const QByteArray &bytes, QString *error = nullptr);

// Reads and parses a file; fails on a missing or unreadable file as on bad data,
// and on anything but a regular file (a FIFO would never end). error says why.
std::optional<TopicContent> readTopicFile(const QString &path, QString *error = nullptr);

} // namespace lirabel
