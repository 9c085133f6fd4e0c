#pragma once
// The 32 topics: caption, tooltip, code, the rules each topic brings, and where
// its caption stands in the chooser.

#include <QString>
#include <array>

namespace lirabel {

struct TopicEntry {
    const char *caption; // French, UTF-8
    const char *tooltip;
    const char *code;
    bool ordered; // Shuffle is forced off while the topic is chosen
    int feedbackVariant;
    int snapCap;   // 0: no cap
    int left, top; // twips, in the chooser
};

constexpr int TopicCount = 32;
extern const std::array<TopicEntry, TopicCount> Topics;

// Index of a code in the catalogue, or -1.
int topicIndexOfCode(const char *code);

// The sounds the Puzzle uses for a topic: its question asks with the indefinite
// ("3") or the definite ("4") text, and after a wrong answer the clicked item is
// named in the indefinite ("1") or definite ("2") form.
int puzzleQuestionDigit(const QString &topicCode);
int puzzleWordDigit(const QString &topicCode);

// The caption of a word question, "Trouve " + word + "."; the Quiz passes the
// indefinite text, the Puzzle the definite one. The content generator speaks
// exactly this text, so what a child hears is what the caption shows.
QString wordQuestionCaption(const QString &word);

} // namespace lirabel
