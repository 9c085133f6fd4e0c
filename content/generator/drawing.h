#pragma once
// Every picture of the pack, drawn with QPainter. One style for all: a soft
// rounded light card, one clear subject in the middle, no letters (numerals only).

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>

#include <vector>

namespace lirabel::content {

class EmojiFont;
struct Recipe;
struct Scene;

// The boxes the program shows pictures in, in pixels (15 twips each).
namespace PictureSize {
constexpr QSize Word{250, 177};       // topics of 7 to 9 words
constexpr QSize NarrowWord{188, 177}; // topics of 10 or 12 words, and Time2
constexpr QSize Memory{185, 139};
constexpr QSize Sentence{274, 198};
constexpr QSize Menu{166, 120};
constexpr QSize Button{40, 40};
constexpr QSize Tile{185, 139}; // blue.jpg and the stucco back of a Memory box
constexpr QSize Face{160, 160};
} // namespace PictureSize

// A topic's pictures are drawn at `size` and again at `scale` 2, for the
// program to show when the page is fitted to a large screen (the "@2x" files):
// the same drawing, laid out at `size`, at twice as many pixels.
//
// A sentence or menu picture: the subject on a light card.
QImage drawRecipe(const Recipe &recipe, QSize size, EmojiFont &font, int scale = 1);
// A word picture (the Words page, Quiz, Puzzle and Memory): the subject fills
// the box edge to edge on `background`, unless the recipe names its own.
QImage drawWordPicture(const Recipe &recipe, QSize size, EmojiFont &font, QColor background, int scale = 1);
// A clock or a day in a Puzzle-sized word picture: the face, and round it the
// badges that repeat it, one wholly inside every piece the Puzzle may uncover.
struct BadgeLayout {
    QRectF face;
    QList<QRectF> badges;
};
BadgeLayout puzzleBadgeLayout(QSize size);
// The largest square wholly of free pixels (free[y * w + x] non-zero): its
// centre and side, a side of 0 when no pixel is free.
struct FreeSquare {
    QPointF centre;
    double side = 0;
};
FreeSquare largestFreeSquare(const std::vector<uchar> &free, int w, int h);
// The background of each word picture of a topic: all different, each far from
// its subject's colour.
QList<QColor> wordBackgrounds(const QList<Recipe> &pictures, EmojiFont &font);
QImage drawScene(const Scene &scene, EmojiFont &font);
// The scene as the file the program loads: a 256-colour run-length coded BMP.
QByteArray sceneBitmap(const Scene &scene, EmojiFont &font);
QImage drawStartButton();
QImage drawPauseButton();
QImage drawFoundTile();
QImage drawStucco();
// A child's face for a class list: friendly animal n (1 to names::FaceCount)
// on a round soft disc, on a light ground of its own colour.
QImage drawFace(int n, EmojiFont &font, int scale = 1);
QString faceAnimal(int n);

} // namespace lirabel::content
