#pragma once
// The program's own pictures, drawn by code: the splash picture, the window icon,
// the picture menu's buttons, the recorder buttons, the Sentences arrows and
// the hand pointer of links.

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace lirabel::Artwork {

QPixmap splash(int size);
QIcon windowIcon();
// The program's icon at size x size pixels (also installed as the desktop's icon).
QImage iconImage(int size);
// 84 x 52: 0 topic, 1 words, 2 quiz, 3 puzzle, 4 memory 1, 5 memory 2, 6 snap, 7 sentences.
QPixmap menuButton(int index);
QPixmap recorderButton();
// 32 x 32: the Sentences back (false) and next (true) buttons.
QPixmap arrowButton(bool forward);

// 36 x 36: the voice recorder's buttons.
enum class RecorderFace { Record, Stop, Play };
QPixmap recorderFace(RecorderFace face);
// A pointing hand for links, with its hot spot at the fingertip.
QCursor handPointer();

} // namespace lirabel::Artwork
