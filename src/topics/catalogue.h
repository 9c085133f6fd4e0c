#pragma once
// The 32 topics: caption, tooltip, code, the rules each topic brings, and where
// its caption stands in the chooser.

#include <array>

namespace lirabel {

struct TopicEntry {
    const char *caption; // French, UTF-8
    const char *tooltip;
    const char *code;
    bool ordered;       // Shuffle is forced off while the topic is chosen
    int feedbackVariant;
    int snapCap;        // 0: no cap
    int left, top;      // twips, in the chooser
};

constexpr int TopicCount = 32;
extern const std::array<TopicEntry, TopicCount> Topics;

// Index of a code in the catalogue, or -1.
int topicIndexOfCode(const char *code);

} // namespace lirabel
