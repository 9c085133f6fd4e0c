#pragma once
// The drawing pieces the card pictures (cardpicture.cpp) and the word pictures
// (wordpicture.cpp) share; drawkit.cpp and clocks.cpp draw them.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QString>

#include <algorithm>
#include <array>

class QPainter;

namespace lirabel::content {

class EmojiFont;

namespace draw {

inline const QColor Ink(45, 49, 66);
// Numerals take these; orange is kept for the dots so that the two never merge.
inline const std::array<QColor, 6> Bright = {QColor(232, 80, 91),  QColor(74, 144, 226), QColor(63, 163, 77),
                                             QColor(155, 89, 182), QColor(20, 160, 150), QColor(224, 86, 155)};
inline const QColor DotColour(245, 150, 35);
// Each day's own colour, the same in all its pictures: seven hues far apart,
// and far from the green of the Puzzle's covers.
inline QColor dayColour(int day) {
    constexpr std::array<QRgb, 7> Colours = {0xE53935, 0xF57C00, 0xF9C80E, 0x1E88E5, 0x8E24AA, 0xEC407A, 0x00897B};
    return QColor::fromRgb(Colours[std::size_t(std::clamp(day, 1, 7) - 1)]);
}
inline const QColor RodColour(74, 144, 226);

// A canvas of `size` points at `scale` pixels a point (2: the @2x picture),
// painted in points: the same drawing at any scale.
QImage blank(QSize size, QColor fill = Qt::white, int scale = 1);
// The canvas as the file takes it: RGB, its pixels counted as they are.
QImage finished(QImage img);
void prepare(QPainter &p);
// The pixels a point of what p paints on.
double pixelRatio(const QPainter &p);
// An emoji's glyph scaled to `side` points, in the pixels of what p paints on.
QImage glyphFor(const QPainter &p, const QImage &glyph, double side);
void drawGlyph(QPainter &p, EmojiFont &font, const QString &emoji, QPointF centre, double side);
QPainterPath numeralPath(const QString &text, const QRectF &box);
void drawNumeral(QPainter &p, const QString &text, const QRectF &box, QColor colour);
void drawQuantity(QPainter &p, int n, const QRectF &area);
void drawCount(QPainter &p, EmojiFont &font, int n, const QString &emoji, const QRectF &area);
void drawDigit(QPainter &p, int digit, const QRectF &cell, QColor on);
void drawSplash(QPainter &p, QColor colour, const QRectF &area);
QString seasonOf(int month);
// The colour of the hour a time names in French ("trois heures moins le
// quart" names three): every picture of that hour wears it, so that clocks
// differ at a glance even where the Puzzle hides their hands.
QColor hourTint(int hour, int minute, int lightness = 215);
int hourHue(int hour);
// A clock face filling `area`, tinted by the hour it names, with a long hand
// that reaches the rim and the minutes gone (or to go) shaded.
void drawClock(QPainter &p, int hour, int minute, const QRectF &area);
// A 24-hour display filling `area`: the hours above the minutes.
void drawClock24(QPainter &p, EmojiFont &font, int hour, int minute, const QRectF &area);

} // namespace draw
} // namespace lirabel::content
