#pragma once
// The faces the children of a class pick from, as pictures at a given size. A
// content folder without them (a teacher's own) shows each face's number on a
// coloured disc instead.

#include <QPixmap>
#include <QSize>

namespace lirabel {

class SharedState;

// Face n (1 to FaceCount) read for a box shown `scale` times its designed size:
// decoded at the shown size and marked so, so that it stays sharp.
QPixmap facePicture(const SharedState &m, int face, QSize designed, double scale = 1);

} // namespace lirabel
