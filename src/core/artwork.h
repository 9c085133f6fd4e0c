#pragma once
// The program's own pictures, drawn by code: the splash picture, the window icon,
// the picture menu's buttons, the recorder buttons, the Sentences arrows, the
// speaker, the continue prompt's tick and cross and the hand pointer of links.

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace lirabel::Artwork {

QPixmap splash(int size);
QIcon windowIcon();
// The program's icon at size x size pixels (also installed as the desktop's icon).
QImage iconImage(int size);
// A picture-menu button's face: a tile shaded from top to bottom, and its emoji.
struct MenuFace {
    QColor top, bottom;
    const char *emoji;
};
// 84 x 52: a picture-menu button; the topic chooser's has its own face.
QPixmap menuButton(const MenuFace &face);
QPixmap topicButton();
QPixmap recorderButton();
// 32 x 32: the Sentences back (false) and next (true) buttons.
QPixmap arrowButton(bool forward);

// size x size: the speaker that says the question again, a loudspeaker on a
// round face shaded like the picture menu's.
QPixmap speakerButton(int size);
// size x size: an emoji alone on a clear ground (the continue prompt's tick and cross).
QPixmap emoji(const char *text, int size);

// 36 x 36: the voice recorder's buttons.
enum class RecorderFace { Record, Stop, Play };
QPixmap recorderFace(RecorderFace face);
// A pointing hand for links, with its hot spot at the fingertip.
QCursor handPointer();

} // namespace lirabel::Artwork
