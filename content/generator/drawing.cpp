/*
 * Paints the generator's pictures with QPainter: word, sentence and menu cards from a Recipe,
 * scenes, the two buttons and two fixed tiles. drawRecipe draws a card with drawCard, then
 * switches on the recipe's kind to one helper that fits its subject into the padded area drawCard
 * returns. The helpers share drawGlyph for emoji and numeralPath for figures, so every numeral is
 * a path scaled to its box. Scenes are rendered as two layers: a flattened picture for display,
 * and the emoji alone, which sceneBitmap passes on for quantizing. Finished pictures are converted
 * to RGB32, dropping alpha.
 */
#include "drawing.h"

#include "bmp.h"
#include "drawkit.h"
#include "emoji.h"
#include "recipe.h"
#include "sources.h"

#include <QFontInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace lirabel::content {

namespace draw {

// Card colour used when a recipe names no background.
const QColor Card(255, 248, 231);

// Asks for Comic Neue and checks, through QFontInfo, the family actually resolved; any other
// family means DejaVu Sans. Bold is set again because the fallback is a fresh QFont. The pixel
// size only sets the path's base scale, since numeralPath rescales it to each box.
QFont numeralFont() {
    QFont f(QStringLiteral("Comic Neue"));
    f.setBold(true);
    if (QFontInfo(f).family() != QLatin1String("Comic Neue"))
        f = QFont(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(100);
    return f;
}

QImage blank(QSize size, QColor fill) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

void prepare(QPainter &p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The card every word, sentence and menu picture sits on; returns the area the
// subject may use.
QRectF drawCard(QPainter &p, QSize size, QColor bg) {
    // m is the shorter side. The card is inset 2.5 pixels so its 2-pixel outline stays inside the
    // image. The corner radius is 9% of m and the padding 8%: a 200 x 150 picture gets a radius of
    // 13.5 and 12 pixels of padding.
    const double m = std::min(size.width(), size.height());
    const QRectF card = QRectF(0, 0, size.width(), size.height()).adjusted(2.5, 2.5, -2.5, -2.5);
    const double radius = m * 0.09;
    QLinearGradient g(card.topLeft(), card.bottomLeft());
    g.setColorAt(0, bg.lighter(104));
    g.setColorAt(1, bg);
    p.setPen(QPen(bg.darker(118), 2));
    p.setBrush(g);
    p.drawRoundedRect(card, radius, radius);
    const double pad = m * 0.08;
    return card.adjusted(pad, pad, -pad, -pad);
}

void drawGlyph(QPainter &p, EmojiFont &font, const QString &emoji, QPointF centre, double side) {
    // The glyph is scaled by fitGlyph and centred by its own scaled size, not by side.
    const QImage g = fitGlyph(font.glyph(emoji), side);
    p.drawImage(QPointF(centre.x() - g.width() / 2.0, centre.y() - g.height() / 2.0), g);
}

// The text of a numeral as a path scaled to fit box, centred in it.
QPainterPath numeralPath(const QString &text, const QRectF &box) {
    QPainterPath path;
    path.addText(0, 0, numeralFont(), text);
    const QRectF b = path.boundingRect();
    // One scale for both axes keeps the numeral's proportions. The transform first moves the
    // path's own centre to the origin, scales it, then moves it to the box centre, so the glyph's
    // bounding box is centred whatever the font's baseline.
    const double s = std::min(box.width() / b.width(), box.height() / b.height());
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(s, s);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(path);
}

void drawNumeral(QPainter &p, const QString &text, const QRectF &box, QColor colour) {
    const QPainterPath path = numeralPath(text, box);
    p.save();
    // Shadow first: the same path offset down-right by about 3% of the box height at low alpha.
    // The numeral and its darker outline are then drawn over it.
    p.translate(box.height() * 0.025, box.height() * 0.03);
    p.fillPath(path, QColor(0, 0, 0, 40));
    p.restore();
    p.setPen(QPen(colour.darker(140), std::max(1.0, box.height() * 0.025), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colour);
    p.drawPath(path);
}

void drawEmojiRow(QPainter &p, EmojiFont &font, const QStringList &emoji, const QRectF &area) {
    // The first emoji is full size, each other one 62% of it, with gaps of 6%. units measures the
    // row in first-glyph sides: three emoji give 1 + 1.24 + 0.12 = 2.36, so side = min(height,
    // width / 2.36).
    constexpr double Secondary = 0.62, Gap = 0.06;
    const auto k = emoji.size();
    const double units = 1 + Secondary * double(k - 1) + Gap * double(k - 1);
    const double side = std::min(area.height(), area.width() / units);
    double x = area.center().x() - side * units / 2;
    for (qsizetype i = 0; i < k; ++i) {
        const double s = i == 0 ? side : side * Secondary;
        drawGlyph(p, font, emoji[i], QPointF(x + s / 2, area.center().y()), s);
        x += s + side * Gap;
    }
}

void drawCount(QPainter &p, EmojiFont &font, int n, const QString &emoji, const QRectF &area) {
    // Tries every column count and keeps the one giving the largest square cell. A later count
    // must beat it by more than 0.01 pixels, so ties keep fewer columns. For example, 6 glyphs in
    // 300 x 200 give cells of 33.3, 66.7, 100 and 75 for 1 to 4 columns, so 3 columns of 2 rows
    // with cells of 100. n of zero or less draws nothing.
    int bestCols = 1;
    double bestCell = 0;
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
        // Each glyph takes 86% of its cell, leaving a margin between neighbours.
        drawGlyph(p, font, emoji, QPointF(cx, cy), bestCell * 0.86);
    }
}

void drawDot(QPainter &p, QPointF c, double d, QColor colour) {
    p.setPen(QPen(colour.darker(135), std::max(1.0, d * 0.08)));
    // The light centre is offset up and left, giving each dot a lit side.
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
    // Dots sit 1.35 diameters apart, with 0.8 more after every fifth. For 7 dots: groups = 2 and
    // units = 7 + 6 * 0.35 + 0.8 = 9.9. The loop spans exactly that: the first centre at half a
    // diameter, the last at 0.5 + 6 * 1.35 + 0.8 = 8.9 diameters in.
    if (n <= 10) {
        const int groups = (n + 4) / 5;
        const double units = n + (n - 1) * 0.35 + (groups - 1) * 0.8;
        const double d = std::min(area.height() * 0.8, area.width() / units);
        double x = area.center().x() - units * d / 2 + d / 2;
        for (int i = 0; i < n; ++i) {
            drawDot(p, QPointF(x, area.center().y()), d, DotColour);
            x += d * 1.35 + ((i % 5 == 4) ? d * 0.8 : 0);
        }
        return;
    }
    // A bar stands for ten: ten segments, as tall as two columns of five dots.
    const int tens = n / 10, ones = n % 10;
    const int oneCols = (ones + 4) / 5;
    // Each rod is one c wide with 0.45 c after it; the ones add a 0.8 c gap, then columns of five
    // dots 0.3 c apart. For 23: units = 2 + 0.45 + 0.8 + 1 = 4.25, and c = min(height / 5, width /
    // 4.25).
    const double units = tens * 1.0 + (tens - 1) * 0.45 + (ones ? 0.8 + oneCols + (oneCols - 1) * 0.3 : 0);
    const double c = std::min(area.height() / 5, area.width() / units);
    double x = area.center().x() - units * c / 2;
    const double top = area.center().y() - 2.5 * c;
    for (int t = 0; t < tens; ++t) {
        const QRectF bar(x, top, c, 5 * c);
        p.setPen(QPen(RodColour.darker(140), std::max(1.0, c * 0.08)));
        p.setBrush(RodColour);
        p.drawRoundedRect(bar, c * 0.2, c * 0.2);
        p.setPen(QPen(RodColour.lighter(150), std::max(1.0, c * 0.06)));
        // Nine lines split the 5 c rod into ten cells of half a dot's height.
        for (int k = 1; k < 10; ++k)
            p.drawLine(QPointF(bar.left() + c * 0.2, top + k * c / 2), QPointF(bar.right() - c * 0.2, top + k * c / 2));
        x += c * 1.45;
    }
    if (ones) {
        // The last rod already left a 0.45 c gap; 0.35 more makes the 0.8 c gap that units
        // counted.
        x += c * (0.8 - 0.45);
        for (int i = 0; i < ones; ++i) {
            const int col = i / 5, row = i % 5;
            // Units fill from the bottom, five to a column, so the last column stands on the rods'
            // baseline.
            drawDot(p, QPointF(x + col * c * 1.3 + c / 2, top + 5 * c - (row + 0.5) * c), c * 0.9, DotColour);
        }
    }
}

void drawNumber(QPainter &p, int n, const QRectF &area) {
    // The colour cycles through Bright by n. Zero has no quantity to show, so its numeral takes
    // the whole area less 10% at top and bottom.
    const QColor colour = Bright[std::size_t(n) % Bright.size()];
    if (n == 0) {
        drawNumeral(p, QStringLiteral("0"), area.adjusted(0, area.height() * 0.1, 0, -area.height() * 0.1), colour);
        return;
    }
    // The numeral takes 62% of the height up to ten and 52% above, where the rods need more room.
    // An 8% gap follows, and the rest holds the quantity.
    const double split = n <= 10 ? 0.62 : 0.52;
    const QRectF top(area.left(), area.top(), area.width(), area.height() * split);
    const QRectF bottom(area.left(), area.top() + area.height() * (split + 0.08), area.width(),
                        area.height() * (1 - split - 0.08));
    const QString text = QString::number(n);
    // At most 0.75 of the band's height per character, so a one-digit numeral is not stretched
    // across a wide card.
    const double w = std::min(top.width(), top.height() * 0.75 * text.size());
    drawNumeral(p, text, QRectF(top.center().x() - w / 2, top.top(), w, top.height()), colour);
    drawQuantity(p, n, bottom);
}

// Seven segments a to g, clockwise from the top, then the middle one.
void drawDigit(QPainter &p, int digit, const QRectF &cell, QColor on) {
    // Bit s of a digit's entry lights rects[s]. digit must be 0 to 9.
    static const std::array<int, 10> Segments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // t is the segment thickness, 26% of the cell width. Segments overlap the cell's corners by
    // 0.6 t, so neighbours meet without gaps.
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
    for (int s = 0; s < 7; ++s)
        if ((Segments[std::size_t(digit)] >> s) & 1)
            p.drawRoundedRect(rects[std::size_t(s)], t / 2, t / 2);
}

void drawSplash(QPainter &p, QColor colour, const QRectF &area) {
    // Seeded with the colour's value, so each colour always gets the same blob and droplets.
    std::mt19937 rng(colour.rgb());
    std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi);
    const double p1 = phase(rng), p2 = phase(rng), p3 = phase(rng);
    const QPointF c = area.center();
    const double r = std::min(area.width(), area.height()) * 0.37;
    QPainterPath blob;
    constexpr int Steps = 240;
    for (int i = 0; i <= Steps; ++i) {
        const double a = 2 * std::numbers::pi * i / Steps;
        // The radius wobbles with three sine waves of 5, 9 and 3 lobes, at most 19% either way,
        // and the shape is stretched 1.12 times horizontally.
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
    // Five droplets, one in each fifth of the circle with some jitter, 1.32 to 1.5 radii out. They
    // are drawn with the blob's outline and fill.
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * std::numbers::pi * (i + unit(rng) * 0.6) / 5;
        const double dist = r * (1.32 + 0.18 * unit(rng));
        const double dr = r * (0.06 + 0.08 * unit(rng));
        p.drawEllipse(c + QPointF(std::cos(a) * dist * 1.12, std::sin(a) * dist), dr, dr);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(c + QPointF(-r * 0.38, -r * 0.38), r * 0.28, r * 0.16);
}

QString seasonOf(int month) {
    static const std::array<const char *, 12> Emoji = {"⛄",      "❄️",  "🌱", "🌷", "🌸", "🍓",
                                                       "☀️", "🏖️", "🍎", "🍂", "🍄", "🎄"};
    // month must be 1 to 12.
    return QString::fromUtf8(Emoji[std::size_t(month - 1)]);
}

void drawMonth(QPainter &p, EmojiFont &font, int month, const QRectF &area) {
    // The page is at most 1.3 times as wide as the area is tall, and is lowered by 6% so the rings
    // above it stay inside the area.
    const double h = area.height(), w = std::min(area.width(), h * 1.3);
    const QRectF page(area.center().x() - w / 2, area.top() + h * 0.06, w, h * 0.94);
    const double radius = h * 0.07;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 35));
    p.drawRoundedRect(page.translated(h * 0.02, h * 0.025), radius, radius);
    p.setPen(QPen(QColor(200, 200, 205), std::max(1.0, h * 0.01)));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, radius, radius);
    const QRectF band(page.left(), page.top(), page.width(), page.height() * 0.24);
    QPainterPath top;
    top.addRoundedRect(band, radius, radius);
    // The union of the rounded band and a plain lower half, simplified, rounds only the band's top
    // corners so it meets the page's body squarely.
    top.addRect(band.adjusted(0, band.height() / 2, 0, 0));
    p.fillPath(top.simplified(), QColor(232, 80, 91));
    for (double fx : {0.28, 0.72}) {
        const QRectF ring(page.left() + page.width() * fx - h * 0.03, page.top() - h * 0.06, h * 0.06, h * 0.16);
        p.setPen(QPen(QColor(120, 120, 130), std::max(1.0, h * 0.012)));
        p.setBrush(QColor(210, 210, 215));
        p.drawRoundedRect(ring, h * 0.03, h * 0.03);
    }
    const QRectF body(page.left(), band.bottom(), page.width(), page.bottom() - band.bottom());
    // The numeral takes the left part of the body, leaving its right third for the season's emoji.
    const QRectF numeralBox =
        body.adjusted(body.width() * 0.07, body.height() * 0.14, -body.width() * 0.36, -body.height() * 0.14);
    drawNumeral(p, QString::number(month), numeralBox, Ink);
    const double side = std::min(body.height() * 0.55, body.width() * 0.28);
    drawGlyph(p, font, seasonOf(month), QPointF(body.right() - body.width() * 0.18, body.center().y()), side);
}

void drawDay(QPainter &p, int day, const QRectF &area) {
    const double gapUnits = 0.18;
    // Seven box widths and six gaps of 0.18, plus 0.3 spare for the enlarged chosen box. Height is
    // limited to 1 / 1.7 of the area so the tall boxes fit.
    const double bw = std::min(area.width() / (7 + 6 * gapUnits + 0.3), area.height() / 1.7);
    const double bh = bw * 1.3;
    const double total = 7 * bw + 6 * gapUnits * bw;
    double x = area.center().x() - total / 2;
    const double y = area.center().y() - bh / 2;
    for (int d = 1; d <= 7; ++d) {
        QRectF box(x, y, bw, bh);
        const bool chosen = d == day;
        // Days 6 and 7 get a green tint. A day outside 1 to 7 leaves no box chosen.
        const bool weekend = d >= 6;
        if (chosen)
            box = box.adjusted(-bw * 0.14, -bh * 0.28, bw * 0.14, bh * 0.28);
        const QColor fill = chosen ? QColor(245, 150, 35) : weekend ? QColor(220, 240, 222) : Qt::white;
        p.setPen(QPen(chosen ? fill.darker(140) : QColor(180, 180, 190), std::max(1.0, bw * (chosen ? 0.08 : 0.05))));
        p.setBrush(fill);
        p.drawRoundedRect(box, bw * 0.2, bw * 0.2);
        const QString t = QString::number(d);
        const QRectF numeralBox =
            box.adjusted(box.width() * 0.22, box.height() * 0.25, -box.width() * 0.22, -box.height() * 0.25);
        p.fillPath(numeralPath(t, numeralBox), chosen ? QColor(Qt::white) : QColor(120, 120, 135));
        x += bw * (1 + gapUnits);
    }
}

} // namespace draw

using namespace draw;

QImage drawRecipe(const Recipe &r, QSize size, EmojiFont &font) {
    QImage img = blank(size);
    QPainter p(&img);
    prepare(p);
    const QRectF area = drawCard(p, size, r.background.value_or(Card));
    switch (r.kind) {
    case Recipe::Kind::Emoji:
        // A single emoji fills the area's shorter side; several go through drawEmojiRow.
        if (r.emoji.size() == 1)
            drawGlyph(p, font, r.emoji.first(), area.center(), std::min(area.width(), area.height()));
        else
            drawEmojiRow(p, font, r.emoji, area);
        break;
    case Recipe::Kind::Count:
        drawCount(p, font, r.n, r.emoji.first(), area);
        break;
    case Recipe::Kind::Number:
        drawNumber(p, r.n, area);
        break;
    case Recipe::Kind::Clock:
        // The clock's area is enlarged by 4% of its height on every side, into the card's padding,
        // so the dial is a little larger than other subjects.
        drawClock(
            p, r.hour, r.minute,
            area.adjusted(-area.height() * 0.04, -area.height() * 0.04, area.height() * 0.04, area.height() * 0.04));
        break;
    case Recipe::Kind::Clock24:
        drawClock24(p, font, r.hour, r.minute, area);
        break;
    case Recipe::Kind::Colour:
        drawSplash(p, r.colour, area);
        break;
    case Recipe::Kind::Month:
        drawMonth(p, font, r.n, area);
        break;
    case Recipe::Kind::Day:
        drawDay(p, r.n, area);
        break;
    }
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

namespace {
struct SceneLayers {
    QImage picture;
    QImage cover; // the emoji alone, on transparent
};

SceneLayers renderScene(const Scene &scene, EmojiFont &font) {
    SceneLayers l;
    // The emoji layer stays transparent around the glyphs; quantizeScene receives it beside the
    // flattened picture.
    l.cover = QImage(SceneWidth, SceneHeight, QImage::Format_ARGB32_Premultiplied);
    l.cover.fill(Qt::transparent);
    QPainter p(&l.cover);
    prepare(p);
    for (const Placement &pl : scene.placements)
        drawGlyph(p, font, pl.emoji, QPointF(pl.x, pl.y), pl.size);
    p.end();
    // The gradient in the steps the stored bitmap can hold, so that what a
    // contact sheet shows is what the program shows.
    l.picture = QImage(SceneWidth, SceneHeight, QImage::Format_RGB32);
    // The background is filled row by row with gradientRow's colour, then the emoji layer is drawn
    // over it.
    for (int y = 0; y < SceneHeight; ++y) {
        const QRgb c = gradientRow(scene.top, scene.bottom, y, SceneHeight).rgb();
        std::fill_n(reinterpret_cast<QRgb *>(l.picture.scanLine(y)), SceneWidth, c);
    }
    QPainter q(&l.picture);
    q.drawImage(0, 0, l.cover);
    q.end();
    return l;
}
} // namespace

QImage drawScene(const Scene &scene, EmojiFont &font) {
    return renderScene(scene, font).picture;
}

QByteArray sceneBitmap(const Scene &scene, EmojiFont &font) {
    const SceneLayers l = renderScene(scene, font);
    return encodeRle8Bmp(quantizeScene(l.picture, l.cover, scene.top, scene.bottom));
}

namespace {
QImage drawButton(QColor colour, bool pause) {
    // Coordinates are fixed pixels: a circle of radius 18 centred at (20, 20), with a play
    // triangle or two pause bars in white.
    QImage img = blank(PictureSize::Button);
    QPainter p(&img);
    prepare(p);
    const QPointF c(20, 20);
    p.setPen(QPen(colour.darker(130), 1.5));
    QRadialGradient g(c - QPointF(5, 6), 22);
    g.setColorAt(0, colour.lighter(125));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.drawEllipse(c, 18, 18);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    if (pause) {
        p.drawRoundedRect(QRectF(13.5, 12, 4.5, 16), 1.5, 1.5);
        p.drawRoundedRect(QRectF(22, 12, 4.5, 16), 1.5, 1.5);
    } else {
        const QPointF tri[3] = {QPointF(16, 12), QPointF(16, 28), QPointF(29, 20)};
        p.drawPolygon(tri, 3);
    }
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}
} // namespace

QImage drawStartButton() {
    return drawButton(QColor(76, 175, 80), false);
}
QImage drawPauseButton() {
    return drawButton(QColor(245, 150, 35), true);
}

QImage drawFoundTile() {
    QImage img = blank(PictureSize::Tile, QColor(74, 134, 200));
    QPainter p(&img);
    prepare(p);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(120, 170, 225));
    g.setColorAt(1, QColor(70, 128, 196));
    // The gradient covers the whole tile, replacing the blank fill, before the inset white outline
    // is drawn.
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 110), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(img.rect()).adjusted(6, 6, -6, -6), 12, 12);
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage drawStucco() {
    // Warm plaster: a few octaves of smoothed noise over a terracotta beige.
    const QSize size = PictureSize::Tile;
    // A fixed seed gives the same tile on every run.
    std::mt19937 rng(1987);
    std::uniform_real_distribution<double> unit(-1, 1);
    auto layer = [&](int cell) {
        // Value noise: random values on a grid every cell pixels. Two extra points per axis keep
        // ix + 1 and iy + 1 inside the grid at the right and bottom edges.
        const int gw = size.width() / cell + 2, gh = size.height() / cell + 2;
        std::vector<double> grid(std::size_t(gw * gh));
        for (double &v : grid)
            v = unit(rng);
        std::vector<double> out(std::size_t(size.width() * size.height()));
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const double fx = double(x) / cell, fy = double(y) / cell;
                const int ix = int(fx), iy = int(fy);
                const double tx = fx - ix, ty = fy - iy;
                // Smoothstep weights soften the blend between grid points, so cell edges do not
                // show as creases.
                const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
                auto at = [&](int gx, int gy) { return grid[std::size_t(gy * gw + gx)]; };
                const double top = at(ix, iy) * (1 - sx) + at(ix + 1, iy) * sx;
                const double bottom = at(ix, iy + 1) * (1 - sx) + at(ix + 1, iy + 1) * sx;
                out[std::size_t(y * size.width() + x)] = top * (1 - sy) + bottom * sy;
            }
        }
        return out;
    };
    // Grids of 23, 7 and 2 pixels give broad patches, mottling and grain.
    const auto coarse = layer(23), middle = layer(7), fine = layer(2);
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const std::size_t i = std::size_t(y * size.width() + x);
            // The weighted layers plus per-pixel grain lie within about plus or minus 1.22. Each
            // channel moves by its own amplitude around its base and is clamped to 0 to 255.
            const double v = 0.55 * coarse[i] + 0.3 * middle[i] + 0.25 * fine[i] + 0.12 * unit(rng);
            auto ch = [&](double base, double amp) { return std::clamp(int(base + amp * v), 0, 255); };
            line[x] = qRgb(ch(214, 26), ch(160, 24), ch(118, 22));
        }
    }
    return img;
}

} // namespace lirabel::content
