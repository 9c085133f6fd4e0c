#pragma once
// The program's own pictures, drawn by code: the splash picture, the window icon,
// the picture menu's buttons, the recorder button and the Sentences arrows.

#include <QIcon>
#include <QPixmap>

namespace lirabel::Artwork {

QPixmap splash(int size);
QIcon windowIcon();
// 84 x 52: 0 topic, 1 words, 2 quiz, 3 puzzle, 4 memory 1, 5 memory 2, 6 snap, 7 sentences.
QPixmap menuButton(int index);
QPixmap recorderButton();
// 32 x 32: the Sentences back (false) and next (true) buttons.
QPixmap arrowButton(bool forward);

} // namespace lirabel::Artwork
