/*
 * Maps a colour row to its stored 0x00BBGGRR value, to a QColor, and to the background its name is
 * written on.
 */
#include "players/colours.h"

#include <array>

#include "core/state.h"

namespace lirabel {

namespace {
constexpr std::array<quint32, ColourCount> Table{0x000000FF, 0x00FF0000, 0x00FF00FF, 0x0000FFFF,
                                                 0x00FFFF00, 0x0000C000, 0x000080FF};
} // namespace

quint32 colourTableValue(int index) {
    // Any index outside 0 to ColourCount-1 falls back to row 0.
    return index >= 0 && index < ColourCount ? Table[static_cast<std::size_t>(index)] : Table[0];
}

QColor colourFromValue(quint32 value) {
    // The low byte is red, the next green, the third blue; the top byte is ignored.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QColor playerColour(int index) {
    return colourFromValue(colourTableValue(index));
}

QColor nameBackground(int index) {
    // Negative indexes also get white.
    return index < 3 ? QColor(Qt::white) : QColor(Qt::black);
}

void LookUpColour(SharedState &m, int index) {
    if (index >= 0 && index < ColourCount)
        m.ColourValue = Table[static_cast<std::size_t>(index)];
}

} // namespace lirabel
