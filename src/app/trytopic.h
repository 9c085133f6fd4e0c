#pragma once
// A check of an installed program, for the package's tests: with the content the
// program found, load a topic as the chooser does, click the first picture of its
// Words page and wait until the sound server has taken that word's samples.

#include <QString>

namespace lirabel {

class Program;
class PcmSoundPlayer;

// Prints one line saying what loaded and what played, or why not (to standard
// error); returns the program's exit status.
int tryTopic(Program &m, PcmSoundPlayer &sound, const QString &code);

} // namespace lirabel
