#pragma once
// Word pictures as a child sees them: whole on the Words page, and in the
// Puzzle only through the pieces it may uncover. Used by the checker to find
// pictures a child cannot tell apart, and by the contact sheets to show what
// the Puzzle shows.

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

#include "activities/jigsawpieces.h"

namespace lirabel::content {

constexpr int PuzzlePieces = PiecesPerBox;

// The Puzzle's box for a topic of `words` words (wide up to nine words).
QSize puzzleBoxSize(int words);
// The rectangle, in pixels of the box, each piece (tabs included) stays inside.
QRect puzzlePieceRect(int piece);
// The pieces the Puzzle may uncover: puzzleMayUncover(), shared with the program.

// The picture as the Puzzle's box shows it: drawn at the top left, unscaled, on
// the box's white.
QImage inPuzzleBox(const QImage &picture, int words);

// Which pixels of the box can ever be seen: inside a piece the Puzzle may
// uncover and outside every piece it never does (a piece's rectangle is larger
// than the piece, so only that much is sure). With `piece` >= 0, only that
// piece's part of it.
QImage puzzleMask(int words, int piece = -1);

// How different two pictures look, 0 to 255: the mean absolute difference of
// their colours, after blurring away what is finer than a child takes in at a
// glance, over the pixels of `mask` (all of them when the mask is null).
double pictureDifference(const QImage &a, const QImage &b, const QImage &mask = {});

// The share of a mask's pixels where a picture shows something other than its
// background (its commonest colour along its edges).
double contentShare(const QImage &boxPicture, const QImage &mask, QSize pictureSize);

// The Puzzle as a series starts: each box shows `shown` of the pieces it may
// uncover, drawn at random for every box, and its green covers elsewhere. The
// measure draws the starting pieces many times over (the same draws for every
// picture, from a fixed seed) and keeps what a poor draw, one in ten, still
// shows: how different two pictures look through the same pieces, and how
// clearly a picture's pieces stand out from the covers around them.
class FirstStepMeasure {
public:
    explicit FirstStepMeasure(int words, int shown = DefaultStartingPieces, int draws = 100);
    // Both pictures as inPuzzleBox() makes them.
    double difference(const QImage &boxA, const QImage &boxB) const;
    double coverContrast(const QImage &box) const;

private:
    double poorDraw(const std::function<double(const std::vector<int> &)> &measure) const;
    QSize small_;
    std::vector<std::vector<int>> masks_; // per draw, the cells sure to be seen
};

// How different a colour looks from the Puzzle's green covers (CIE76 colour
// difference).
double coverDifference(QRgb colour);

// Thresholds, calibrated on pairs a person tells apart at a glance (see
// content/FORMAT.md).
constexpr double MinWholeDifference = 10;
constexpr double MinPuzzleDifference = 12;
constexpr double MinPieceContent = 0.05;
constexpr double MinFirstStepDifference = 12;
constexpr double MinCoverContrast = 35;

} // namespace lirabel::content
