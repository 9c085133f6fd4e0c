#pragma once
// The help pages about the activities, one for each group of activities; the
// activity rows name them, and the help window shows each once, in the rows'
// order. An activity with a page of its own gives its text the same way.

#include <QString>

namespace lirabel {

QString wordsQuizPuzzleHelp();
QString memorySnapHelp();
QString sentencesHelp();

} // namespace lirabel
