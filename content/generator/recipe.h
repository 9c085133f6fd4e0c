#pragma once
// A picture recipe as written in the content sources (see content/FORMAT.md).

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace lirabel::content {

class EmojiFont;

struct Recipe {
    enum class Kind { Emoji, Count, Number, Clock, Clock24, Colour, Month, Day };
    Kind kind = Kind::Emoji;
    std::optional<QColor> background;
    QStringList emoji; // Emoji: one to three; Count: one
    int n = 0;         // Count, Number, Month, Day
    int hour = 0, minute = 0;
    QColor colour;
    QString text; // as written
};

// Parses one recipe; on failure returns nothing and says why in fault.
std::optional<Recipe> parseRecipe(const QString &text, const EmojiFont &font, QString &fault);

} // namespace lirabel::content
