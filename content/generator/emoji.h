#pragma once
// Emoji come from Noto Color Emoji only. Through font fallback some emoji come out
// as black outline glyphs of another font, so the font is named explicitly and
// merging is turned off: an emoji the font lacks is refused, never substituted.

#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>

namespace lirabel::content {

class EmojiFont {
public:
    EmojiFont();

    bool available() const { return available_; }
    // Names the installed font file's revision: a new font draws other emoji.
    static QString version();
    // True when text is exactly one emoji (one glyph after shaping) of the font.
    bool knows(const QString &text) const;
    // The emoji drawn at the font's native bitmap size, cropped to what it
    // covers; a null image for an emoji the font lacks.
    QImage glyph(const QString &text);

private:
    QFont font_;
    bool available_ = false;
    QHash<QString, QImage> cache_;
};

// Smoothly scales a cropped glyph to fit a box of side `size`, keeping its shape.
QImage fitGlyph(const QImage &glyph, double size);

} // namespace lirabel::content
