// The drawing pieces shared by the card pictures and the word pictures: the
// blank canvas, glyphs, numerals, counts and quantities, digits and splashes.

#include "drawkit.h"

#include "emoji.h"

#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace lirabel::content {

namespace draw {

// Falls back to DejaVu Sans when Comic Neue is not installed, as QFontInfo then reports another
// family. The pixel size is only a starting point, because numeralPath rescales the outline to its
// box.
QFont numeralFont() {
    QFont f(QStringLiteral("Comic Neue"));
    f.setBold(true);
    if (QFontInfo(f).family() != QLatin1String("Comic Neue"))
        f = QFont(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(100);
    return f;
}

QImage blank(QSize size, QColor fill, int scale) {
    // The image holds size × scale pixels, but setting the device pixel ratio makes a painter on
    // it work in points of `size`. At scale 2, 250×177 points become 500×354 pixels.
    QImage img(size * scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(fill);
    return img;
}

QImage finished(QImage img) {
    // Dropping alpha and resetting the ratio to 1 makes the saved file report its real pixel
    // count.
    img = img.convertToFormat(QImage::Format_RGB32);
    img.setDevicePixelRatio(1);
    return img;
}

void prepare(QPainter &p) {
    p.setRenderHint(QPainter::Antialiasing);
    // Smooth pixmap transforms matter because glyph images are drawn scaled.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

double pixelRatio(const QPainter &p) {
    // Defaults to 1 when the painter has no device.
    return p.device() ? p.device()->devicePixelRatio() : 1.0;
}

QImage glyphFor(const QPainter &p, const QImage &glyph, double side) {
    // Fitted at the pixels it will cover, so that a larger canvas gets a
    // sharper glyph rather than the small one enlarged.
    const double ratio = pixelRatio(p);
    // At scale 2, a 60-point glyph is fitted at 120 pixels, then tagged with ratio 2 so it still
    // covers 60 points.
    QImage g = fitGlyph(glyph, side * ratio);
    g.setDevicePixelRatio(ratio);
    return g;
}

void drawGlyph(QPainter &p, EmojiFont &font, const QString &emoji, QPointF centre, double side) {
    const QImage g = glyphFor(p, font.glyph(emoji), side);
    // The glyph's size is taken in points, so the centring is right at any scale.
    const QSizeF at = g.deviceIndependentSize();
    p.drawImage(QPointF(centre.x() - at.width() / 2.0, centre.y() - at.height() / 2.0), g);
}

// The text of a numeral as a path scaled to fit box, centred in it.
QPainterPath numeralPath(const QString &text, const QRectF &box) {
    QPainterPath path;
    path.addText(0, 0, numeralFont(), text);
    const QRectF b = path.boundingRect();
    // The same factor s is used for both axes, so the numeral keeps its shape. The smaller ratio
    // wins: a 50×70 outline in a 100×100 box gets s = min(2, 1.43) = 1.43.
    const double s = std::min(box.width() / b.width(), box.height() / b.height());
    // The steps apply last-first. The outline's centre goes to the origin, is scaled, and then
    // moves to the box centre.
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(s, s);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(path);
}

void drawNumeral(QPainter &p, const QString &text, const QRectF &box, QColor colour) {
    const QPainterPath path = numeralPath(text, box);
    // The shadow is filled offset down-right by a small share of the box height. save/restore
    // keeps that shift off the real numeral.
    p.save();
    p.translate(box.height() * 0.025, box.height() * 0.03);
    p.fillPath(path, QColor(0, 0, 0, 40));
    p.restore();
    // The outline is never thinner than one point.
    p.setPen(QPen(colour.darker(140), std::max(1.0, box.height() * 0.025), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    p.drawPath(path);
}

void drawCount(QPainter &p, EmojiFont &font, int n, const QString &emoji, const QRectF &area) {
    int bestCols = 1;
    double bestCell = 0;
    // Every column count from 1 to n is tried, and the one giving the largest square cell is kept.
    // The 0.01 margin keeps the fewer columns on a tie. For n = 5 in 300×100, 3 and 4 columns both
    // give 50. 5 columns give min(60, 100) = 60 and win.
    for (int cols = 1; cols <= n; ++cols) {
        const int rows = (n + cols - 1) / cols;
        const double cell = std::min(area.width() / cols, area.height() / rows);
        if (cell > bestCell + 0.01) {
            bestCell = cell;
            bestCols = cols;
        }
    }
    const int rows = (n + bestCols - 1) / bestCols;
    for (int i = 0; i < n; ++i) {
        const int r = i / bestCols, c = i % bestCols;
        const int inRow = std::min(bestCols, n - r * bestCols); // the last row is centred
        const double cx = area.center().x() + (c - (inRow - 1) / 2.0) * bestCell;
        const double cy = area.center().y() + (r - (rows - 1) / 2.0) * bestCell;
        // The glyph spans 0.86 of the cell, leaving a gap between neighbours.
        drawGlyph(p, font, emoji, QPointF(cx, cy), bestCell * 0.86);
    }
}

void drawDot(QPainter &p, QPointF c, double d, QColor colour) {
    p.setPen(QPen(colour.darker(135), std::max(1.0, d * 0.08)));
    // The gradient's centre sits up-left of the dot's centre, which gives it a lit highlight.
    QRadialGradient g(c - QPointF(d * 0.15, d * 0.15), d * 0.6);
    g.setColorAt(0, colour.lighter(125));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.drawEllipse(c, d / 2, d / 2);
}

// Up to ten: dots in groups of five. Above: one rod of ten cells per ten, and
// the units as dots of the same size, so a child can count that a rod is ten.
void drawQuantity(QPainter &p, int n, const QRectF &area) {
    if (n <= 0)
        return;
    if (n <= 10) {
        const int groups = (n + 4) / 5;
        // The width is counted in dot diameters: n dots, a 0.35 gap between dots, and 0.8 more
        // between groups. For 7 this is 7 + 2.1 + 0.8 = 9.9.
        const double units = n + (n - 1) * 0.35 + (groups - 1) * 0.8;
        const double d = std::min(area.height() * 0.8, area.width() / units);
        // The first dot's centre is half a diameter in from the left edge of the centred row.
        double x = area.center().x() - units * d / 2 + d / 2;
        for (int i = 0; i < n; ++i) {
            drawDot(p, QPointF(x, area.center().y()), d, DotColour);
            // After every fifth dot the extra group gap is added.
            x += d * 1.35 + ((i % 5 == 4) ? d * 0.8 : 0);
        }
        return;
    }
    // A bar stands for ten: ten segments, as tall as two columns of five dots.
    const int tens = n / 10, ones = n % 10;
    const int oneCols = (ones + 4) / 5;
    // The width is counted in rod widths: each rod is 1, with a 0.45 gap between rods. The units
    // add a 0.8 gap, one per column of five, and 0.3 between columns. For 23 this is 2 + 0.45 +
    // 0.8 + 1 = 4.25.
    const double units = tens * 1.0 + (tens - 1) * 0.45 + (ones ? 0.8 + oneCols + (oneCols - 1) * 0.3 : 0);
    // Rods are 5c tall, so c also fits the height.
    const double c = std::min(area.height() / 5, area.width() / units);
    double x = area.center().x() - units * c / 2;
    const double top = area.center().y() - 2.5 * c;
    for (int t = 0; t < tens; ++t) {
        const QRectF bar(x, top, c, 5 * c);
        p.setPen(QPen(RodColour.darker(140), std::max(1.0, c * 0.08)));
        p.setBrush(RodColour);
        p.drawRoundedRect(bar, c * 0.2, c * 0.2);
        p.setPen(QPen(RodColour.lighter(150), std::max(1.0, c * 0.06)));
        for (int k = 1; k < 10; ++k)
            p.drawLine(QPointF(bar.left() + c * 0.2, top + k * c / 2), QPointF(bar.right() - c * 0.2, top + k * c / 2));
        x += c * 1.45;
    }
    if (ones) {
        // The loop left x one 0.45 gap past the last rod. Adding 0.35 makes the 0.8 gap that the
        // width allowed for.
        x += c * (0.8 - 0.45);
        for (int i = 0; i < ones; ++i) {
            const int col = i / 5, row = i % 5;
            // Units fill from the bottom up, in columns 1.3c apart, at 0.9c so neighbours do not
            // touch.
            drawDot(p, QPointF(x + col * c * 1.3 + c / 2, top + 5 * c - (row + 0.5) * c), c * 0.9, DotColour);
        }
    }
}

// Seven segments a to g, clockwise from the top, then the middle one.
void drawDigit(QPainter &p, int digit, const QRectF &cell, QColor on) {
    static const std::array<int, 10> Segments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The segment thickness is 26% of the cell width. The vertical segments each take about half
    // the height, split around the middle bar.
    const double w = cell.width(), h = cell.height(), t = w * 0.26;
    const double x = cell.left(), y = cell.top();
    const std::array<QRectF, 7> rects = {QRectF(x + t * 0.6, y, w - t * 1.2, t),                     // a
                                         QRectF(x + w - t, y + t * 0.6, t, h / 2 - t * 0.9),         // b
                                         QRectF(x + w - t, y + h / 2 + t * 0.3, t, h / 2 - t * 0.9), // c
                                         QRectF(x + t * 0.6, y + h - t, w - t * 1.2, t),             // d
                                         QRectF(x, y + h / 2 + t * 0.3, t, h / 2 - t * 0.9),         // e
                                         QRectF(x, y + t * 0.6, t, h / 2 - t * 0.9),                 // f
                                         QRectF(x + t * 0.6, y + h / 2 - t / 2, w - t * 1.2, t)};    // g
    // Unlit segments are left out: their ghost of an 8 confuses young readers.
    p.setPen(Qt::NoPen);
    p.setBrush(on);
    // Bit s of the digit's entry lights rects[s].
    for (int s = 0; s < 7; ++s)
        if ((Segments[std::size_t(digit)] >> s) & 1)
            p.drawRoundedRect(rects[std::size_t(s)], t / 2, t / 2);
}

void drawSplash(QPainter &p, QColor colour, const QRectF &area) {
    // The generator is seeded from the colour, so the same colour gives the same splash on every
    // run.
    std::mt19937 rng(colour.rgb());
    std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
    const double p1 = phase(rng), p2 = phase(rng), p3 = phase(rng);
    const QPointF c = area.center();
    const double r = std::min(area.width(), area.height()) * 0.37;
    QPainterPath blob;
    constexpr int Steps = 240;
    for (int i = 0; i <= Steps; ++i) {
        const double a = 2 * std::numbers::pi * i / Steps;
        // Three ripples change the radius by at most 19%. The x stretch of 1.12 makes the blob
        // wider than tall.
        const double k = 1 + 0.10 * std::sin(5 * a + p1) + 0.05 * std::sin(9 * a + p2) + 0.04 * std::sin(3 * a + p3);
        const QPointF pt = c + QPointF(std::cos(a) * r * k * 1.12, std::sin(a) * r * k);
        i == 0 ? blob.moveTo(pt) : blob.lineTo(pt);
    }
    blob.closeSubpath();
    const QPen outline(colour.darker(135), std::max(1.5, r * 0.035));
    p.setPen(outline);
    p.setBrush(colour);
    p.drawPath(blob);
    std::uniform_real_distribution<double> unit(0, 1);
    // Five droplets, one per fifth of the circle with some jitter, sit 1.32 to 1.5 radii out. They
    // share the blob's pen and brush.
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * std::numbers::pi * (i + unit(rng) * 0.6) / 5;
        const double dist = r * (1.32 + 0.18 * unit(rng));
        const double dr = r * (0.06 + 0.08 * unit(rng));
        p.drawEllipse(c + QPointF(std::cos(a) * dist * 1.12, std::sin(a) * dist), dr, dr);
    }
    p.setPen(Qt::NoPen);
    // A translucent white ellipse up-left of the centre adds a shine.
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(c + QPointF(-r * 0.38, -r * 0.38), r * 0.28, r * 0.16);
}

QString seasonOf(int month) {
    static const std::array<const char *, 12> Emoji = {"⛄",      "❄️",  "🌱", "🌷", "🌸", "🍓",
                                                       "☀️", "🏖️", "🍎", "🍂", "🍄", "🎄"};
    // Months run 1 to 12 and index from 0.
    return QString::fromUtf8(Emoji[std::size_t(month - 1)]);
}

} // namespace draw

} // namespace lirabel::content
