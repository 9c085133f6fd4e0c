#pragma once
// The six title scenes must be BMP files (the program tries no other name), and
// six 24-bit scenes would weigh 11 MB. A scene is a vertical gradient with some
// emoji on it, so it is stored with 256 colours in run-length coded rows: the
// gradient rows become a few bytes each.

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace lirabel::content {

constexpr int GradientLevels = 96; // steps below one level of 8-bit colour each

// The background colour of row y of a gradient picture of the given height.
QColor gradientRow(QColor top, QColor bottom, int y, int height);

// Reduces a scene to 256 colours: the gradient's levels, exactly, and for the
// pixels the emoji cover (those with cover alpha above 0) a palette of their own,
// dithered within the emoji so that no noise touches the plain background.
QImage quantizeScene(const QImage &rgb, const QImage &cover, QColor top, QColor bottom);

// A Format_Indexed8 picture as a BI_RLE8 Windows bitmap file.
QByteArray encodeRle8Bmp(const QImage &indexed);

} // namespace lirabel::content
