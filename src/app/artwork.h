#pragma once
// The program's own pictures, drawn by code: the splash picture, the window icon,
// the picture menu's buttons and the recorder button.

#include <QIcon>
#include <QPixmap>

namespace lirabel::Artwork {

QPixmap splash(int size);
QIcon windowIcon();
// 84 x 52: 0 topic, 1 words, 2 quiz, 3 puzzle, 4 memory 1, 5 memory 2, 6 snap, 7 sentences.
QPixmap menuButton(int index);
QPixmap recorderButton();

} // namespace lirabel::Artwork
