/*
 * Draws the program's own pictures at run time with QPainter rather than loading image files.
 * Buttons share a rounded tile shaded from top to bottom, made by tile(), and several put a colour
 * emoji on it through drawEmoji. The icon is drawn on a 64-unit grid and scaled, so windowIcon can
 * ask for it at several sizes. Each function returns a new pixmap, image or cursor and keeps no
 * state between calls.
 */
#include "core/artwork.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace lirabel::Artwork {

namespace {

// Sky is shared by the splash and the icon; Sun and Grass are used only by the splash.
const QColor Sky(120, 190, 255);
const QColor Sun(255, 200, 40);
const QColor Grass(110, 200, 90);

// Emoji drawn from the colour emoji font, which must be named explicitly: through
// fallback some come out as black outlines.
void drawEmoji(QPainter &p, const QRectF &box, const QString &emoji) {
    QFont f(QStringLiteral("Noto Color Emoji"));
    // The emoji is 80% of the box height, truncated: a 44-pixel box gives 35 pixels.
    f.setPixelSize(static_cast<int>(box.height() * 0.8));
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, emoji);
}

QPixmap tile(int w, int h, const QColor &top, const QColor &bottom) {
    QPixmap pm(w, h);
    // The transparent fill keeps the corners outside the rounded rectangle clear; the 1-pixel
    // inset keeps the 1.5-pixel border inside the pixmap.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(bottom.darker(130), 1.5));
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 8, 8);
    return pm;
}

} // namespace

QPixmap splash(int size) {
    // No transparent fill is needed: the sky gradient covers every pixel.
    QPixmap pm(size, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size);
    sky.setColorAt(0, Sky.lighter(120));
    sky.setColorAt(1, Sky);
    p.fillRect(pm.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(Sun);
    p.drawEllipse(QPointF(size * 0.78, size * 0.2), size * 0.09, size * 0.09);
    p.setBrush(Grass);
    QPainterPath hill;
    hill.moveTo(0, size * 0.75);
    // The hill rises from 75% of the height on the left to 70% on the right and is closed along
    // the bottom edge.
    hill.cubicTo(size * 0.3, size * 0.62, size * 0.7, size * 0.85, size, size * 0.7);
    hill.lineTo(size, size);
    hill.lineTo(0, size);
    p.drawPath(hill);
    // A small flag in the French colours on the hill.
    const qreal fx = size * 0.2, fy = size * 0.5, fw = size * 0.18, fh = size * 0.12;
    p.setBrush(QColor(90, 70, 50));
    // The pole is a fixed 4 pixels wide and sits 3 pixels left of the flag, whatever the size.
    p.drawRect(QRectF(fx - 3, fy, 4, size * 0.22));
    const QColor flag[3] = {QColor(0, 85, 164), Qt::white, QColor(239, 65, 53)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(flag[i]);
        // Each stripe is half a pixel wider than a third, so antialiasing leaves no seam between
        // them.
        p.drawRect(QRectF(fx + i * fw / 3, fy, fw / 3 + 0.5, fh));
    }
    return pm;
}

QImage iconImage(int size) {
    // A premultiplied ARGB image cleared to transparent keeps the rounded corners see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 64-unit square, whatever the size asked for.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Sky);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    p.setBrush(Qt::white);
    // A speech bubble, whose three dots at x 22, 32 and 42 lie inside the ellipse spanning 10 to
    // 54.
    p.drawEllipse(QRectF(10, 14, 44, 30));
    QPainterPath tail;
    tail.moveTo(20, 38);
    tail.lineTo(14, 54);
    tail.lineTo(32, 42);
    p.drawPath(tail);
    const QColor dots[3] = {QColor(0, 85, 164), QColor(120, 120, 120), QColor(239, 65, 53)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(QPointF(22 + i * 10, 29), 4, 4);
    }
    return image;
}

QIcon windowIcon() {
    QIcon icon;
    // Several sizes let QIcon pick the closest one for each place the icon is shown.
    for (int size : {16, 32, 64})
        icon.addPixmap(QPixmap::fromImage(iconImage(size)));
    return icon;
}

QPixmap menuButton(const MenuFace &face) {
    QPixmap pm = tile(84, 52, face.top, face.bottom);
    QPainter p(&pm);
    // The emoji box is inset 2 pixels at the sides and 4 at the top of the 84 x 52 tile.
    drawEmoji(p, QRectF(2, 4, 80, 44), QString::fromUtf8(face.emoji));
    return pm;
}

QPixmap topicButton() {
    return menuButton({QColor(255, 236, 170), QColor(250, 200, 90), "\U0001F4DA"}); // books
}

QPixmap recorderButton() {
    QPixmap pm = tile(30, 30, QColor(255, 240, 240), QColor(240, 180, 180));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 40, 40));
    p.drawEllipse(QPointF(15, 15), 7, 7);
    return pm;
}

QPixmap arrowButton(bool forward) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A fat arrow with a rounded tail, pointing the way the pupil will go.
    QPainterPath arrow;
    // Traced on the 32-pixel grid with the tip at (29, 16).
    arrow.moveTo(3, 12);
    arrow.lineTo(16, 12);
    arrow.lineTo(16, 4);
    arrow.lineTo(29, 16);
    arrow.lineTo(16, 28);
    arrow.lineTo(16, 20);
    arrow.lineTo(3, 20);
    arrow.closeSubpath();
    if (!forward)
        arrow = QTransform(-1, 0, 0, 1, 32, 0).map(arrow);
    QLinearGradient g(0, 4, 0, 28);
    g.setColorAt(0, forward ? QColor(120, 220, 110) : QColor(255, 190, 90));
    g.setColorAt(1, forward ? QColor(40, 160, 50) : QColor(230, 120, 30));
    p.setBrush(g);
    p.setPen(QPen(QColor(60, 60, 60), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
    return pm;
}

QPixmap speakerButton(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor top(255, 240, 190), bottom(250, 195, 90);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(bottom.darker(130), 1.5));
    // The circle is inset 1 pixel so its border fits; the emoji box runs from 12% to 88% of the
    // height.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    drawEmoji(p, QRectF(0, size * 0.12, size, size * 0.76), QStringLiteral("\U0001F50A")); // speaker, high volume
    return pm;
}

QPixmap emoji(const char *text, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawEmoji(p, QRectF(0, 0, size, size), QString::fromUtf8(text));
    return pm;
}

QPixmap recorderFace(RecorderFace face) {
    QPixmap pm = tile(36, 36, QColor(250, 250, 255), QColor(205, 215, 235));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    // Each face is drawn centred on (18, 18) of the 36 x 36 tile.
    switch (face) {
    case RecorderFace::Record:
        p.setBrush(QColor(220, 40, 40));
        p.drawEllipse(QPointF(18, 18), 9, 9);
        break;
    case RecorderFace::Stop:
        p.setBrush(QColor(70, 80, 100));
        p.drawRoundedRect(QRectF(10, 10, 16, 16), 2, 2);
        break;
    case RecorderFace::Play: {
        QPainterPath triangle;
        triangle.moveTo(12, 9);
        triangle.lineTo(27, 18);
        triangle.lineTo(12, 27);
        triangle.closeSubpath();
        p.setBrush(QColor(40, 160, 50));
        p.drawPath(triangle);
        break;
    }
    }
    return pm;
}

QCursor handPointer() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A hand with the index finger up; the tip is the hot spot.
    QPainterPath hand;
    hand.addRoundedRect(QRectF(11, 2, 6, 16), 3, 3);    // index finger
    hand.addRoundedRect(QRectF(8, 14, 18, 14), 5, 5);   // palm and folded fingers
    hand.addRoundedRect(QRectF(4, 15, 7, 5), 2.5, 2.5); // thumb
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(255, 220, 180));
    // simplified() merges the overlapping shapes into one outline, so no border is drawn where
    // finger, palm and thumb meet.
    p.drawPath(hand.simplified());
    // (14, 2) is the top middle of the finger, which spans x 11 to 17 from y 2.
    return QCursor(pm, 14, 2);
}

} // namespace lirabel::Artwork
