// The help pages: plain English for the teacher, with the French examples the
// pupils hear.

#include <QStringList>

#include "help/help.h"
#include "help/helptext.h"

#ifndef LIRABEL_VERSION
// The build may define LIRABEL_VERSION itself; only when it does not does the About page show this
// value.
#define LIRABEL_VERSION "0.1"
#endif

namespace lirabel {

namespace {

// Puts a newline between each pair of lines and none after the last, so each empty QString entry
// becomes a blank line; a list that starts with QString() gives a page whose text begins with a
// newline.
QString joined(const QStringList &lines) {
    return lines.join(QLatin1Char('\n'));
}

// Lines of the "General" page, the first page of the help window; the empty entries separate its
// paragraphs once the lines are joined.
QStringList general() {
    return {
        QString(),
        QStringLiteral("Lirabel is made for very young learners: no reading ability is needed."),
        QString(),
        QStringLiteral("The program starts by showing one of several French scenes. A topic must be chosen"),
        QStringLiteral("before any activity can start, so the list of topics opens by itself after a few"),
        QStringLiteral("seconds."),
        QString(),
        QStringLiteral("To talk about the picture with your pupils first, click \"Cancel\"; clicking \"Topic\""),
        QStringLiteral("on the menu bar brings the list back. Press Ctrl and \"P\" to see the other scenes"),
        QStringLiteral("while no activity has started."),
        QString(),
        QStringLiteral("The topics follow no progression and may be taken in any order, except the numbers"),
        QStringLiteral("and the time. The language of each topic, word by word and sentence by sentence,"),
        QStringLiteral("with its pictures, is on the vocabulary sheet: vocabulary.html, in the folder that"),
        QStringLiteral("holds the Pictures folder. Open it in a web browser to print it, one A4 page a topic."),
        QString(),
        QStringLiteral("Click ***** on the menu bar to show a picture menu of the activities."),
    };
}

// Lines of the "Options" page, the second page. It only describes the options and reads none of
// them.
QStringList options() {
    return {
        QString(),
        QStringLiteral("\"Options\""),
        QString(),
        QStringLiteral("Once a topic has been chosen, \"Options\" lets you show the pictures of the Words"),
        QStringLiteral("and Quiz pages always in the same order (\"Shuffle\" off) or in a new order each"),
        QStringLiteral("time (\"Shuffle\" on). Some topics, such as the numbers, are in order by default, but"),
        QStringLiteral("they may be shuffled too."),
        QString(),
        QStringLiteral("On the Puzzle page the pictures are always shuffled."),
        QString(),
        QStringLiteral("\"Captions\" chooses whether the text of what is heard is shown, in every"),
        QStringLiteral("activity."),
        QString(),
        QStringLiteral("When the text is shown, clicking it says it again."),
    };
}

// Lines of the About page. The version is filled in by arg on each call, so the page shows the
// LIRABEL_VERSION the file was built with.
QStringList about() {
    return {
        QString(),
        QStringLiteral("Lirabel, version %1: French words for children who cannot read yet.")
            .arg(QLatin1String(LIRABEL_VERSION)),
        QStringLiteral("It is free software under the GNU General Public License, version 3 or any"),
        QStringLiteral("later version: you may share and change it; it comes with no warranty."),
        QString(),
        QStringLiteral("Voices: espeak-ng, French voice (GNU General Public License, version 3)."),
        QStringLiteral("Pictures: drawn with the Noto Color Emoji font, (c) Google (SIL Open Font"),
        QStringLiteral("License 1.1). Fonts: Comic Neue, Liberation Sans and DejaVu Sans (free font"),
        QStringLiteral("licences). Tunes: traditional French children's songs in the public domain."),
        QString(),
        QStringLiteral("The guide below tells how to change the words, pictures and voices, and lists"),
        QStringLiteral("the credits and licences in full."),
    };
}

} // namespace

// Builds the help window's pages in order: "General" and "Options", then the activity pages as
// given, then "About Lirabel" last. Three activity pages give six pages in all, and an empty
// argument gives just the three fixed pages.
std::vector<HelpPage> helpPagesAround(std::vector<HelpPage> activityPages) {
    std::vector<HelpPage> pages{{QStringLiteral("General"), joined(general())},
                                {QStringLiteral("Options"), joined(options())}};
    // activityPages is a copy taken by value, so moving its pages out leaves the caller's vector
    // untouched.
    for (HelpPage &p : activityPages)
        pages.push_back(std::move(p));
    // Always last, whatever activity pages came before.
    pages.push_back({QStringLiteral("About Lirabel"), joined(about())});
    return pages;
}

// The activities' pages, which the activity rows name.
namespace {

// Text of the page shared by Words, Quiz and Puzzle, which wordsQuizPuzzleHelp joins into one
// string.
QStringList wordsQuizPuzzleLines() {
    return {
        QString(),
        QStringLiteral("Words: the page shown when a new topic has been chosen. Clicking a picture says"),
        QStringLiteral("the French word."),
        QString(),
        QStringLiteral("Quiz: the same page, but the pupil is asked to find an item and click it, for"),
        QStringLiteral("example \"Trouve un chat.\""),
        QString(),
        QStringLiteral("Words and Quiz use the indefinite article (un / une / des)."),
        QString(),
        QStringLiteral("Puzzle: again an item is to be found, but the pictures are jigsaw puzzles with"),
        QStringLiteral("only some of their pieces in place. Here the definite article (le / la / les) is"),
        QStringLiteral("used, for example \"Trouve le chat.\""),
        QString(),
        QStringLiteral("The number of pieces shown at the start, under \"Options\" and \"Puzzle\", makes the"),
        QStringLiteral("Puzzle easier or harder."),
    };
}

// Page shared by Memory and Snap. Its numbers (18 boxes, nine items, 25 and 50 points) are written
// here as plain text, so a change to those games must be made in this text as well.
QStringList memorySnapLines() {
    return {
        QString(),
        QStringLiteral("Memory: find the matching pairs among the 18 boxes. Nine items are drawn at random"),
        QStringLiteral("from the topic each time. Memory is not available with \"Les gens\" and \"Les"),
        QStringLiteral("jours\", which have fewer than nine words."),
        QStringLiteral("Click a box to see its picture and hear its word, then look for its pair."),
        QString(),
        QStringLiteral("In the two-player game the pupils take turns. A player who finds a pair plays"),
        QStringLiteral("again; the player with the most boxes wins."),
        QString(),
        QStringLiteral("Snap: each player chooses a key and starts with 25 points. Two pictures are shown"),
        QStringLiteral("and change in turn; each change puts one point into the stake, from each player in"),
        QStringLiteral("turn. When the pictures match, the first player to press his or her key wins the"),
        QStringLiteral("stake. A key pressed when the pictures do not match gives the stake to the other"),
        QStringLiteral("player. The winner is the one who takes all 50 points; if the stake reaches all 50,"),
        QStringLiteral("no-one wins."),
        QString(),
        QStringLiteral("How fast the pictures change and how many pictures are used are set under"),
        QStringLiteral("\"Options\" and \"Snap\"."),
    };
}

// Page for Sentences; its heading line keeps the trailing space as typed.
QStringList sentencesLines() {
    return {
        QString(),
        QStringLiteral("\"Sentences\" "),
        QString(),
        QStringLiteral("This activity uses the topic's words in meaningful sentences, and brings in new"),
        QStringLiteral("parts of the language along the way."),
        QString(),
        QStringLiteral("First a statement is made about each of a series of pictures of the topic; the"),
        QStringLiteral("pupil steps through them with the arrow buttons. Then the pupil answers spoken"),
        QStringLiteral("questions by clicking the right pictures."),
        QString(),
        QStringLiteral("Every statement and question, with its picture, is on the vocabulary sheet"),
        QStringLiteral("(vocabulary.html, in the folder that holds the Pictures folder)."),
        QString(),
        QStringLiteral("It is available in every topic except \"L'heure (3)\" and some of the number topics."),
    };
}

} // namespace

// Each of the three public functions joins its lines afresh on every call; nothing is cached.
QString wordsQuizPuzzleHelp() {
    return joined(wordsQuizPuzzleLines());
}

QString memorySnapHelp() {
    return joined(memorySnapLines());
}

QString sentencesHelp() {
    return joined(sentencesLines());
}

} // namespace lirabel
