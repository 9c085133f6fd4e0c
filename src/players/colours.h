#pragma once
// The seven colours the players choose from, and the background a name written
// in one of them needs to be read: the light colours go on black.

#include <QColor>
#include <QtGlobal>

namespace lirabel {

class SharedState;

constexpr int ColourCount = 7;

// Row index of the table (0 red, 1 blue, 2 magenta, 3 yellow, 4 cyan, 5 green,
// 6 orange) to its value, written 0x00BBGGRR as the state keeps colours.
quint32 colourTableValue(int index);
// A 0x00BBGGRR value as a colour.
QColor colourFromValue(quint32 value);
// The colour of row index; red for an index outside the table.
QColor playerColour(int index);
// White behind red, blue and magenta, black behind the others.
QColor nameBackground(int index);

// Sets ColourValue to row index of the table; any other index leaves it as it was.
void LookUpColour(SharedState &m, int index);

} // namespace lirabel
