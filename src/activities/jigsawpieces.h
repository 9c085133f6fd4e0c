#pragma once
// Where the jigsaw's pieces lie in a puzzle box, and which of them a series may
// start with in place. Header only: the content checker judges the pictures by
// the very pieces the Puzzle shows.

#include <string_view>

namespace lirabel {

constexpr int PiecesPerBox = 12;
// Pieces in place in each box as a series starts, unless the teacher chose otherwise.
constexpr int DefaultStartingPieces = 5;
// The covers over the pieces not yet in place, as 0xRRGGBB: green, but a
// neutral grey in the colours topic, where a green cover would hide "le vert"
// behind its own colour and give every box the colour asked for.
constexpr unsigned CoverRgb = 0x00C000;
constexpr unsigned NeutralCoverRgb = 0x808080;
constexpr char ColoursTopic[] = "Colour";

constexpr unsigned coverRgbOf(std::string_view topicCode) {
    return topicCode == ColoursTopic ? NeutralCoverRgb : CoverRgb;
}

// The rectangles each piece (with its tabs) must stay inside, in twips of the box:
// left, top, width, height.
constexpr int PieceRects[PiecesPerBox][4] = {
    {0, 0, 1020, 885},    {720, 0, 1410, 885},    {1848, 0, 960, 1140},     {2490, 0, 1260, 900},
    {0, 675, 1020, 1305}, {645, 645, 1200, 1155}, {1545, 900, 1260, 1125},  {2595, 675, 1155, 1125},
    {0, 1800, 1170, 900}, {930, 1590, 930, 1110}, {1620, 1680, 1290, 1020}, {2505, 1515, 1245, 1185},
};

// The two middle pieces would give the picture away; above nine words the boxes
// are too narrow to show the right column.
constexpr bool puzzleMayUncover(int piece, int words) {
    if (piece == 5 || piece == 6)
        return false;
    return words <= 9 || (piece != 3 && piece != 7 && piece != 11);
}

// In a box too narrow for the right column, the part of it that shows goes with
// the piece to its left, uncovered and covered with it: on its own it would stay
// covered through the whole series, a strip of the covers' colour down the
// picture's right edge in every box. The piece that goes with `piece`, or -1.
constexpr int puzzleOpensWith(int piece, int words) {
    if (words <= 9)
        return -1;
    return piece == 2 ? 3 : piece == 6 ? 7 : piece == 10 ? 11 : -1;
}

} // namespace lirabel
