// The clocks: a face with hands in the hour's own colour, and a 24-hour display.

#include "drawkit.h"

#include "puzzleview.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace lirabel::content {

namespace draw {

int hourHue(int hour) {
    // Round the colour wheel in steps of 150 degrees: twelve different hues,
    // and hours next to each other far apart on it.
    return (hour % 12) * 150 % 360;
}

QColor hourTint(int hour, int minute, int lightness) {
    const int named = minute > 30 ? hour % 12 + 1 : hour;
    return QColor::fromHsl(hourHue(named), 190, lightness);
}

namespace {

QPointF onDial(QPointF c, double deg, double r) {
    const double a = deg * std::numbers::pi / 180;
    return c + QPointF(std::sin(a), -std::cos(a)) * r;
}

void drawHand(QPainter &p, QPointF c, double deg, double length, double width, QColor colour) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(onDial(c, deg + 180, length * 0.12), onDial(c, deg, length));
}

} // namespace

void drawClock(QPainter &p, int hour, int minute, const QRectF &area) {
    const QPointF c = area.center();
    const double r = std::min(area.width(), area.height()) / 2;
    const QColor face = hourTint(hour, minute, 228), rim = hourTint(hour, minute, 110);
    const QColor minuteColour(214, 40, 57);
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawEllipse(c, r, r);
    p.setBrush(face);
    p.drawEllipse(c, r * 0.92, r * 0.92);

    // The minutes past the hour, or still to go before the next, shaded: a
    // quarter of the face for "et quart", three for "moins le quart".
    if (minute != 0) {
        const double from = minute <= 30 ? 0 : minute * 6, span = minute <= 30 ? minute * 6 : 360 - minute * 6;
        QPainterPath wedge(c);
        const QRectF disc(c.x() - r * 0.92, c.y() - r * 0.92, r * 1.84, r * 1.84);
        wedge.arcTo(disc, 90 - from, -span);
        wedge.closeSubpath();
        p.setBrush(QColor(minuteColour.red(), minuteColour.green(), minuteColour.blue(), 55));
        p.drawPath(wedge);
    }
    for (int m = 0; m < 60; ++m) {
        const bool hourMark = m % 5 == 0;
        p.setPen(
            QPen(hourMark ? Ink : Ink.lighter(250), hourMark ? r * 0.035 : r * 0.018, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(onDial(c, m * 6, r * (hourMark ? 0.8 : 0.85)), onDial(c, m * 6, r * 0.9));
    }
    // The long hand reaches the rim, under the numerals so that none is hidden.
    drawHand(p, c, minute * 6, r * 0.95, r * 0.085, minuteColour);
    for (int h = 1; h <= 12; ++h) {
        const QPointF at = onDial(c, h * 30, r * 0.64);
        const double hgt = r * 0.21;
        const QString t = QString::number(h);
        const QPainterPath path =
            numeralPath(t, QRectF(at.x() - hgt * t.size(), at.y() - hgt / 2, hgt * 2 * t.size(), hgt));
        p.strokePath(path, QPen(face, r * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.fillPath(path, Ink);
    }
    drawHand(p, c, (hour % 12 + minute / 60.0) * 30, r * 0.55, r * 0.14, Ink);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(c, r * 0.09, r * 0.09);
}

void drawClock24(QPainter &p, EmojiFont &font, int hour, int minute, const QRectF &area) {
    const bool day = hour >= 7 && hour < 20;
    const int hue = hourHue(hour);
    p.fillRect(area, day ? QColor::fromHsl(hue, 170, 205) : QColor::fromHsl(hue, 90, 70));
    const double m = std::min(area.width(), area.height()) * 0.04;
    const QRectF panel = area.adjusted(m, m, -m, -m);
    // The display in the hour's own colour, deep enough for light digits: hours
    // five apart have neighbouring hues, told apart only where it is strong.
    p.setPen(QPen(QColor::fromHsl(hue, 120, 25), std::max(1.5, m * 0.6)));
    // (A green as strong as the Puzzle's covers would blend into them: that
    // hour's display stays dark.)
    const QColor strong = QColor::fromHsl(hue, 170, 105);
    p.setBrush(coverDifference(strong.rgb()) < MinCoverContrast + 10 ? QColor::fromHsl(hue, 110, 45) : strong);
    p.drawRoundedRect(panel, m * 2.5, m * 2.5);

    // Hours above minutes: as large as the box allows, so that even the
    // Puzzle's outer pieces show the digits.
    const QColor on = QColor::fromHsl(hue, 240, 236);
    const double rowH = panel.height() * 0.42, gap = panel.height() * 0.06;
    const double dw = std::min(rowH / 1.7, panel.width() * 0.3);
    const std::array<std::array<int, 2>, 2> rows = {{{hour / 10, hour % 10}, {minute / 10, minute % 10}}};
    for (std::size_t row = 0; row < 2; ++row) {
        const double top = panel.top() + gap + double(row) * (rowH + gap * 0.8);
        const double width = dw * 2 + dw * 0.35;
        double x = panel.left() + panel.width() * 0.42 - width / 2;
        for (int d : rows[row]) {
            drawDigit(p, d, QRectF(x, top, dw, rowH), on);
            x += dw * 1.35;
        }
    }
    // Two dots between the rows, as between the hours and minutes of a display.
    p.setPen(Qt::NoPen);
    p.setBrush(on);
    const double cy = panel.top() + gap + rowH + gap * 0.4;
    for (double fx : {0.33, 0.51})
        p.drawEllipse(QPointF(panel.left() + panel.width() * fx, cy), dw * 0.11, dw * 0.11);
    const double side = std::min(panel.width() * 0.3, panel.height() * 0.34);
    drawGlyph(p, font, day ? QStringLiteral("☀️") : QStringLiteral("🌙"),
              QPointF(panel.right() - side * 0.62, panel.top() + side * 0.62), side);
}

} // namespace draw

} // namespace lirabel::content
