/*
 * Builds the table of activities once, on the first call, as seven rows in menu order. Each row
 * gives the captions, the spoken name's file, the menu face, the page, then the twoPlayers,
 * recorder and speaker flags in that order, the report name, the help page and a make function.
 * Words' make returns the shared Words page itself. Every other make builds a new unit, stores it
 * in UnitParts::kept, and passes it the shared parts it needs. The two Memory rows build the same
 * class and differ by the player count, 1 or 2. Quiz plays on the Words page.
 */
#include "activities/activitytable.h"

#include "activities/memory.h"
#include "activities/puzzle.h"
#include "activities/quiz.h"
#include "activities/sentences.h"
#include "activities/snap.h"
#include "activities/words.h"
#include "help/helptext.h"

namespace lirabel {

const std::vector<ActivityRow> &activityTable() {
    // A static local is initialised once, safely even across threads, so every caller gets
    // references into the same rows for the life of the program.
    static const std::vector<ActivityRow> rows{
        {"Words",
         "Words",
         "act01.wav",
         {QColor(200, 235, 255), QColor(120, 190, 250), "\U0001F5E3\uFE0F"}, // speaking head
         Page::Words,
         false,
         true,
         false,
         nullptr,
         "Words/Quiz/Puzzle",
         wordsQuizPuzzleHelp,
         [](UnitParts &p) -> ActivityUnit & { return p.words; }},
        {"Quiz",
         "Quiz",
         "act02.wav",
         {QColor(255, 215, 230), QColor(245, 150, 185), "\u2753"}, // question mark
         Page::Words,
         false,
         false,
         true,
         "quiz",
         "Words/Quiz/Puzzle",
         wordsQuizPuzzleHelp,
         [](UnitParts &p) -> ActivityUnit & { return p.keep<Quiz>(p.frame, p.words, p.cycle); }},
        {"Puzzle",
         "Puzzle",
         "act03.wav",
         {QColor(215, 245, 200), QColor(140, 210, 110), "\U0001F9E9"}, // puzzle piece
         Page::Puzzle,
         false,
         false,
         true,
         "puzzle",
         "Words/Quiz/Puzzle",
         wordsQuizPuzzleHelp,
         [](UnitParts &p) -> ActivityUnit & { return p.keep<Puzzle>(p.frame, p.words, p.cycle); }},
        {"Memory (1 player)",
         "Memory 1",
         "act04.wav",
         {QColor(235, 220, 255), QColor(180, 150, 240), "\U0001F0CF\U0001F9D2"},
         Page::Memory,
         false,
         false,
         false,
         "memory",
         "Memory/Snap",
         memorySnapHelp,
         [](UnitParts &p) -> ActivityUnit & { return p.keep<Memory>(p.frame, p.memory, p.players, 1); }},
        {"Memory (2 players)",
         "Memory2",
         "act05.wav",
         {QColor(235, 220, 255), QColor(180, 150, 240), "\U0001F0CF\U0001F46B"},
         Page::Memory,
         true,
         false,
         false,
         "memory",
         "Memory/Snap",
         memorySnapHelp,
         [](UnitParts &p) -> ActivityUnit & { return p.keep<Memory>(p.frame, p.memory, p.players, 2); }},
        {"Snap (2 players)",
         "Snap",
         "act06.wav",
         {QColor(255, 225, 205), QColor(250, 160, 110), "\u26A1\U0001F0CF"},
         Page::Snap,
         true,
         false,
         false,
         "snap",
         "Memory/Snap",
         memorySnapHelp,
         [](UnitParts &p) -> ActivityUnit & { return p.keep<Snap>(p.frame, p.words, p.players); }},
        {"Sentences",
         "Sentences",
         "act07.wav",
         {QColor(205, 245, 245), QColor(120, 210, 210), "\U0001F5BC\uFE0F\U0001F4AC"},
         Page::Sentences,
         false,
         true,
         true,
         "sentences",
         "Sentences",
         sentencesHelp,
         [](UnitParts &p) -> ActivityUnit & { return p.keep<Sentences>(p.frame, p.cycle); }},
    };
    // Rows reach the menus by index, so moving a row changes the menus' order and which row
    // activityAt(i) returns.
    return rows;
}

} // namespace lirabel
