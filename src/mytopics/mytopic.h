#pragma once
// A teacher's own topic as she types it: a title, 7 to 12 words, each with its
// definite and indefinite forms (one form where the topic has no article, as the
// numbers), up to 9 sentences, and a picture per word and per sentence. It is kept
// as a content folder of its own (mytopicstore.h), read back by the program's
// ordinary readers.

#include <QImage>
#include <QList>
#include <QString>

namespace lirabel::mytopics {

// The counts a page lays out, as for the bundled topics.
constexpr int MinWords = 7;
constexpr int MaxWords = 12;
constexpr int MinSentences = 4;
constexpr int MaxSentences = 9;
// Lengths a caption strip shows whole.
constexpr int MaxTitleLength = 40;
constexpr int MaxWordLength = 40;
constexpr int MaxSentenceLength = 80;
// My1 to My999.
constexpr int MaxCodeNumber = 999;

struct MyWord {
    QString definite;   // "le chat"; the only form when the topic has no article
    QString indefinite; // "un chat"
    // The word's picture, upright and cut to the word pictures' shape, at the sharp
    // size (twice the page's); null until she gives one.
    QImage picture;
};

struct MySentence {
    QString statement; // "Le chat dort."
    QString question;  // "Où est le chat qui dort ?"
    QImage picture;    // as a word's, in the sentence pictures' shape
};

struct MyTopic {
    QString code; // "My1"; given by the store when the topic is first saved
    QString title;
    bool articles = true;
    QList<MyWord> words;
    QList<MySentence> sentences;
};

// Whether code names a teacher's topic: "My" and 1 to 3 digits, without a leading 0.
bool isMyTopicCode(const QString &code);
// The number of such a code, or 0.
int myTopicNumber(const QString &code);

// Why the topic cannot be kept as it stands, in a teacher's words; empty when it
// can. Pictures are not judged here (a topic is saved with them all).
QString refusal(const MyTopic &topic);
// The same, and every word and sentence must have its picture.
QString refusalWithPictures(const MyTopic &topic);

// The definite and indefinite texts a topic file holds for a word: both forms, or
// the one form twice where the topic has no article.
QString definiteText(const MyTopic &topic, int word);
QString indefiniteText(const MyTopic &topic, int word);

} // namespace lirabel::mytopics
