/*
 * Holds the fixed table of catalogue topics and the small rules read from a topic code: which
 * Puzzle sounds a topic uses, the caption of a word question, and the lookup from a code to its
 * index. puzzleWordDigit is built on puzzleQuestionDigit, so changing the question rules also
 * changes which word form is spoken.
 */
#include "topics/catalogue.h"

#include <cstring>

namespace lirabel {

// The position of an entry is its topic index: topicIndexOfCode returns it, and SelectTopic reads
// the entry at TopicIndex, so reordering entries changes which topic an index means. The fields
// follow TopicEntry's order.
const std::array<TopicEntry, TopicCount> Topics = {{
    {"Les animaux familiers", " Pets ", "Pets", false, 1, 0, 360, 600},
    {"Les couleurs", " Colours ", "Colour", false, 1, 0, 360, 120},
    {"Les nombres de 1 à 10", " Numbers 1 - 10 ", "Numbers1", true, 2, 0, 6360, 120},
    {"Les fruits", " Fruit ", "Fruit", false, 1, 0, 360, 1080},
    {"L'heure (1)", " Time (on the hour) ", "Time1", true, 2, 0, 6360, 3000},
    {"Les nombres de 11 à 20", " Numbers 11 - 20 ", "Numbers2", true, 1, 0, 6360, 600},
    {"Les gens", " People ", "People", false, 1, 8, 360, 2520},
    {"Les nombres de 21 à 30", " Numbers 21 - 30 ", "Numbers3", true, 1, 0, 6360, 1080},
    {"L'heure (2)", " Time (past the hour) ", "Time2", true, 2, 0, 6360, 3480},
    {"Les mois", " The months ", "Months", true, 1, 0, 3360, 2520},
    {"La salle de classe", " The classroom ", "Classroom", false, 1, 0, 360, 1560},
    {"Les boissons", " Drinks ", "Drinks", false, 1, 0, 360, 3000},
    {"L'école", " School ", "School", false, 1, 0, 360, 2040},
    {"La famille", " Family ", "Family", false, 2, 0, 360, 3960},
    {"Les vêtements", " Clothes ", "Clothes", false, 1, 0, 360, 4440},
    {"L'heure (3)", " Time (to the hour) ", "Time3", true, 1, 0, 6360, 3960},
    {"Les nombres de 31 à 60", " Numbers 31 - 60 ", "Numbers4", true, 1, 0, 6360, 1560},
    {"Les nombres de 61 à 80", " Numbers 61 - 80 ", "Numbers5", true, 1, 0, 6360, 2040},
    {"Les nombres de 81 à 100", " Numbers 81 - 100 ", "Numbers6", true, 1, 0, 6360, 2520},
    {"L'heure (4)", " Time (24-hour) ", "Time4", true, 1, 0, 6360, 4440},
    {"La nourriture", " Food ", "Food", false, 1, 0, 360, 3480},
    {"Le corps", " The body ", "Body", false, 1, 0, 360, 5400},
    {"La tête", " The head ", "Head", false, 1, 0, 360, 5880},
    {"La ferme", " The farm ", "Farm", false, 2, 0, 3360, 3000},
    {"Le zoo", " The zoo ", "Zoo", false, 1, 0, 3360, 3480},
    {"Les sports", " Sports ", "Sport", false, 1, 0, 360, 4920},
    {"Le temps", " The weather ", "Weather", false, 1, 0, 3360, 4440},
    {"Les transports", " Transport ", "Transport", false, 1, 0, 3360, 4920},
    {"Les loisirs", " Hobbies ", "Leisure", false, 1, 0, 3360, 3960},
    {"Les métiers (1)", " Jobs ", "Jobs1", false, 1, 0, 3360, 5400},
    {"Les métiers (2)", " Jobs ", "Jobs2", false, 1, 0, 3360, 5880},
    {"Les jours", " Days ", "Days", true, 2, 7, 3360, 2040},
}};

int puzzleQuestionDigit(const QString &code) {
    // Matched by prefix, so "Numbers1" to "Numbers6", "Time1" to "Time4" and "Family" all give 3,
    // as would any other code beginning with one of these words.
    for (const char *prefix : {"Numbers", "Time", "Family"})
        if (code.startsWith(QLatin1String(prefix)))
            return 3;
    // These must match exactly: "Jobs1" or "Food" fall through to 4.
    for (const char *c : {"Body", "Head", "Days", "Sport", "Leisure", "Months", "School"})
        if (code == QLatin1String(c))
            return 3;
    return 4;
}

int puzzleWordDigit(const QString &code) {
    // Each topic whose question uses digit 3 also gets word digit 1. "Weather" is the one
    // exception: it asks with 4 but names the item with 1. For example, "Fruit" gives question 4
    // and word 2.
    if (puzzleQuestionDigit(code) == 3 || code == QLatin1String("Weather"))
        return 1;
    return 2;
}

QString wordQuestionCaption(const QString &word) {
    return QStringLiteral("Trouve ") + word + QLatin1Char('.');
}

// A linear, case-sensitive search of all 32 codes, so a teacher's own code that is not in the
// table gives -1.
int topicIndexOfCode(const char *code) {
    for (int t = 0; t < TopicCount; ++t)
        if (std::strcmp(Topics[t].code, code) == 0)
            return t;
    return -1;
}

} // namespace lirabel
