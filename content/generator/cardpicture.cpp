// Sentence and menu pictures: the subject on a light card.

#include "drawing.h"

#include "drawkit.h"
#include "emoji.h"
#include "recipe.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace lirabel::content {

namespace draw {

// Background of the card when a recipe names none; drawRecipe falls back to it through value_or.
const QColor Card(255, 248, 231);

// The card every word, sentence and menu picture sits on; returns the area the
// subject may use.
QRectF drawCard(QPainter &p, QSize size, QColor bg) {
    // The shorter side scales both the corner radius and the padding, so a 200×100 picture gets a
    // radius of 9 and a padding of 8, or 3 at menu size.
    const double m = std::min(size.width(), size.height());
    // The chooser shows a menu picture a quarter of its size: its subject
    // takes all the card it can.
    const bool menu = size == PictureSize::Menu;
    // The 2-pixel pen straddles the card's edge by 1 pixel each way, so an inset of 1.5 or 2.5
    // keeps the whole outline inside the picture.
    const double inset = menu ? 1.5 : 2.5;
    const QRectF card = QRectF(0, 0, size.width(), size.height()).adjusted(inset, inset, -inset, -inset);
    const double radius = m * 0.09;
    // The fill runs from 4% lighter at the card's top to the plain colour at its bottom, and the
    // outline is a darker shade of the same colour.
    QLinearGradient g(card.topLeft(), card.bottomLeft());
    g.setColorAt(0, bg.lighter(104));
    g.setColorAt(1, bg);
    p.setPen(QPen(bg.darker(118), 2));
    p.setBrush(g);
    p.drawRoundedRect(card, radius, radius);
    const double pad = m * (menu ? 0.03 : 0.08);
    return card.adjusted(pad, pad, -pad, -pad);
}

// The first emoji gets a full side, each later one 0.62 of it, with a gap of 0.06 of a side after
// each, so `units` is the row's width in sides: three emoji give 1 + 1.24 + 0.12 = 2.36, and an
// area of 236×80 gives side min(80, 100) = 80 and a row 188.8 wide. An empty list draws nothing.
void drawEmojiRow(QPainter &p, EmojiFont &font, const QStringList &emoji, const QRectF &area) {
    constexpr double Secondary = 0.62, Gap = 0.06;
    const auto k = emoji.size();
    const double units = 1 + Secondary * double(k - 1) + Gap * double(k - 1);
    const double side = std::min(area.height(), area.width() / units);
    // x is the left edge of the centred row, and each glyph is placed by its centre at x + s/2.
    double x = area.center().x() - side * units / 2;
    for (qsizetype i = 0; i < k; ++i) {
        const double s = i == 0 ? side : side * Secondary;
        drawGlyph(p, font, emoji[i], QPointF(x + s / 2, area.center().y()), s);
        x += s + side * Gap;
    }
}

// The colour cycles through Bright by n. Zero shows only its numeral, 10% shorter at top and
// bottom. Other numbers put the numeral above their quantity, with a gap of 0.08 of the height
// between them.
void drawNumber(QPainter &p, int n, const QRectF &area) {
    const QColor colour = Bright[std::size_t(n) % Bright.size()];
    if (n == 0) {
        drawNumeral(p, QStringLiteral("0"), area.adjusted(0, area.height() * 0.1, 0, -area.height() * 0.1), colour);
        return;
    }
    // For n = 12 in an area 100 high, the numeral gets 52, and the quantity starts at 60 and gets
    // 40.
    const double split = n <= 10 ? 0.62 : 0.52;
    const QRectF top(area.left(), area.top(), area.width(), area.height() * split);
    const QRectF bottom(area.left(), area.top() + area.height() * (split + 0.08), area.width(),
                        area.height() * (1 - split - 0.08));
    const QString text = QString::number(n);
    // Each digit may take 0.75 of the numeral's height, capped at the area's width, so "12" in a
    // band 52 high is 78 wide.
    const double w = std::min(top.width(), top.height() * 0.75 * text.size());
    drawNumeral(p, text, QRectF(top.center().x() - w / 2, top.top(), w, top.height()), colour);
    drawQuantity(p, n, bottom);
}

void drawMonth(QPainter &p, EmojiFont &font, int month, const QRectF &area) {
    const double h = area.height(), w = std::min(area.width(), h * 1.3);
    // The page is at most 1.3 times as wide as it is high. It starts 6% below the area's top, and
    // the rings drawn above it reach back up to that top.
    const QRectF page(area.center().x() - w / 2, area.top() + h * 0.06, w, h * 0.94);
    const double radius = h * 0.07;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 35));
    // The shadow is drawn first, with no pen, and offset down and right, so the page covers all of
    // it but a sliver.
    p.drawRoundedRect(page.translated(h * 0.02, h * 0.025), radius, radius);
    p.setPen(QPen(QColor(200, 200, 205), std::max(1.0, h * 0.01)));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, radius, radius);
    const QRectF band(page.left(), page.top(), page.width(), page.height() * 0.24);
    QPainterPath top;
    top.addRoundedRect(band, radius, radius);
    // The plain rectangle over the band's lower half squares its bottom corners, so only the top
    // ones follow the page's rounding; simplified() merges the two shapes into one outline.
    top.addRect(band.adjusted(0, band.height() / 2, 0, 0));
    p.fillPath(top.simplified(), QColor(232, 80, 91));
    for (double fx : {0.28, 0.72}) {
        const QRectF ring(page.left() + page.width() * fx - h * 0.03, page.top() - h * 0.06, h * 0.06, h * 0.16);
        p.setPen(QPen(QColor(120, 120, 130), std::max(1.0, h * 0.012)));
        p.setBrush(QColor(210, 210, 215));
        p.drawRoundedRect(ring, h * 0.03, h * 0.03);
    }
    const QRectF body(page.left(), band.bottom(), page.width(), page.bottom() - band.bottom());
    const QRectF numeralBox =
        body.adjusted(body.width() * 0.07, body.height() * 0.14, -body.width() * 0.36, -body.height() * 0.14);
    drawNumeral(p, QString::number(month), numeralBox, Ink);
    const double side = std::min(body.height() * 0.55, body.width() * 0.28);
    drawGlyph(p, font, seasonOf(month), QPointF(body.right() - body.width() * 0.18, body.center().y()), side);
}

namespace {

// The day in a menu picture, seen a quarter of its size in the chooser: the
// day before, the day and the day after as tokens of their own strong colours,
// the day's the largest.
void drawMenuDay(QPainter &p, int day, const QRectF &area) {
    // This gap leaves four equal spaces: one at each end, and one between each small token and the
    // large one.
    const double side = std::min(area.height(), area.width() / 2.3);
    const double small = side * 0.62;
    const double gap = (area.width() - side - 2 * small) / 4;
    auto token = [&](int d, QPointF centre, double s) {
        // The formula wraps neighbours into 1..7, so the day before day 1 (0) shows 7 and the day
        // after day 7 (8) shows 1.
        const QColor c = dayColour((d + 6) % 7 + 1);
        const QRectF r(centre.x() - s / 2, centre.y() - s / 2, s, s);
        p.setPen(QPen(c.darker(135), std::max(1.0, s * 0.05)));
        p.setBrush(c);
        p.drawRoundedRect(r, s * 0.2, s * 0.2);
        const double h = s * 0.6, w = h * 0.62;
        // The numeral is dark brown on a light token (grey level above 160) and white on a dark
        // one, so it reads on either.
        p.fillPath(numeralPath(QString::number((d + 6) % 7 + 1), QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h)),
                   qGray(c.rgb()) > 160 ? QColor(0x5D, 0x40, 0x37) : QColor(Qt::white));
    };
    const double y = area.center().y();
    token(day - 1, QPointF(area.left() + gap + small / 2, y), small);
    token(day + 1, QPointF(area.right() - gap - small / 2, y), small);
    // The day's token is drawn last, so it covers any overlap with its neighbours.
    token(day, area.center(), side);
}

} // namespace

void drawDay(QPainter &p, int day, const QRectF &area) {
    const double gapUnits = 0.18;
    // The extra 0.3 in the width budget leaves room for the chosen box, which widens by 0.14 of a
    // box on each side. An area of 300×100 gives bw = min(300/8.38, 100/1.7) ≈ 35.8.
    const double bw = std::min(area.width() / (7 + 6 * gapUnits + 0.3), area.height() / 1.7);
    const double bh = bw * 1.3;
    const double total = 7 * bw + 6 * gapUnits * bw;
    double x = area.center().x() - total / 2;
    const double y = area.center().y() - bh / 2;
    for (int d = 1; d <= 7; ++d) {
        QRectF box(x, y, bw, bh);
        const bool chosen = d == day;
        // Days 6 and 7 are the weekend and get a pale green fill unless chosen.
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

// Paints a white picture, lays the card on it and then draws the recipe's subject in the area the
// card leaves.
QImage drawRecipe(const Recipe &r, QSize size, EmojiFont &font, int scale) {
    QImage img = blank(size, Qt::white, scale);
    QPainter p(&img);
    prepare(p);
    const QRectF area = drawCard(p, size, r.background.value_or(Card));
    switch (r.kind) {
    case Recipe::Kind::Emoji:
        // A lone emoji fills the shorter side of the area; several go in a row.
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
        // At menu size the day shows as three large tokens, because the week strip would be too
        // small in the chooser.
        if (size == PictureSize::Menu)
            drawMenuDay(p, r.n, area);
        else
            drawDay(p, r.n, area);
        break;
    }
    // The painter must end before the image is handed on, since it paints on the image until then.
    p.end();
    return finished(img);
}

} // namespace lirabel::content
