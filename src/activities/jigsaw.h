#pragma once
// The jigsaw, the same in every puzzle box: twelve interlocking pieces cut from a
// 250 x 180 pixel picture.

#include <QPixmap>
#include <QPolygonF>
#include <QRect>

#include "activities/jigsawpieces.h"

namespace lirabel {

// Piece j's rectangle inside the box in twips, its outline as a polygon in pixels
// of the box, and its two pictures (the cover, of the given colour as 0xRRGGBB,
// and the black outline, transparent outside the piece), each the size of the
// rectangle.
QRect pieceRectTwips(int j);
QPolygonF pieceOutline(int j);
QPixmap coverPicture(int j, unsigned rgb = CoverRgb);
QPixmap outlinePicture(int j);

// How many pieces a series starts with: the setting, held to the choices the
// pieces dialog offers (a damaged settings file can hold anything).
int startingPieces(int setting);

} // namespace lirabel
