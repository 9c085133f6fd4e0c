#pragma once
// Word pictures as a child sees them: whole on the Words page, and in the
// Puzzle only through the pieces it may uncover. Used by the checker to find
// pictures a child cannot tell apart, and by the contact sheets to show what
// the Puzzle shows.

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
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
// uncover, drawn at random for every box, and its covers (of the topic's
// colour, coverRgbOf()) elsewhere. The
// measure draws the starting pieces many times over (the same draws for every
// picture, from a fixed seed) and keeps what a poor draw, one in ten, still
// shows: how different two pictures look through the same pieces, and how
// clearly a picture's pieces stand out from the covers around them.
class FirstStepMeasure {
public:
    explicit FirstStepMeasure(int words, unsigned coverRgb = CoverRgb, int shown = DefaultStartingPieces,
                              int draws = 100);
    // Both pictures as inPuzzleBox() makes them.
    double difference(const QImage &boxA, const QImage &boxB) const;
    double coverContrast(const QImage &box) const;

private:
    double poorDraw(const std::function<double(const std::vector<int> &)> &measure) const;
    QSize small_;
    unsigned coverRgb_;
    std::vector<std::vector<int>> masks_; // per draw, the cells sure to be seen
};

// A box as the first step of the Puzzle shows it, for a person to look at:
// the picture through the `open` pieces and the covers of `coverRgb` over the
// rest. A pixel two rectangles share goes to the piece whose centre is nearer
// (the pieces themselves are known to the program only).
QImage firstStepView(const QImage &box, int words, unsigned coverRgb, const std::vector<int> &open);

// What a topic's first step shows: the least difference of two of its pictures
// and the least contrast of a picture with the covers, each with the pictures
// it was found for, and a sentence for each picture a child cannot tell apart
// there (from another, or from the covers). `pictures` are the word pictures
// by file name, as drawn or read.
struct FirstStepLikeness {
    double leastDifference = 0;
    QString leastPair;
    double leastContrast = 0;
    QString leastContrastOf;
    QStringList faults; // "Colour3.jpg: ..."
};
FirstStepLikeness firstStepLikeness(const QString &topicCode, int words,
                                    const QList<std::pair<QString, QImage>> &pictures);

// How different a colour looks from the Puzzle's covers (CIE76 colour
// difference).
double coverDifference(QRgb colour, unsigned coverRgb = CoverRgb);

// Thresholds, calibrated on pairs a person tells apart at a glance (see
// content/FORMAT.md).
constexpr double MinWholeDifference = 10;
constexpr double MinPuzzleDifference = 12;
constexpr double MinPieceContent = 0.05;
constexpr double MinFirstStepDifference = 12;
constexpr double MinCoverContrast = 35;

} // namespace lirabel::content
