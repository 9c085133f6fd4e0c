// Word pictures: the subject fills the box edge to edge on a coloured ground,
// because the Puzzle shows a picture only through its outer pieces, and a
// child must name it from what those show.

#include "drawing.h"
#include "drawkit.h"
#include "emoji.h"
#include "puzzleview.h"
#include "recipe.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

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

using namespace draw;

namespace {

// The subject as large as the box allows: a quarter larger than what would fit
// whole, cropped by the box, but always leaving some ground along two edges,
// which is what tells the subject from its ground.
void drawFilling(QPainter &p, const QImage &glyph, const QRectF &region) {
    if (glyph.isNull())
        return;
    const double gw = glyph.width(), gh = glyph.height();
    const double contain = std::min(region.width() * 0.96 / gw, region.height() * 0.96 / gh);
    const double cover = std::max(region.width() / gw, region.height() / gh);
    const double s = std::min(contain * 1.25, cover * 0.93);
    const QImage g =
        glyph.scaled(int(gw * s + 0.5), int(gh * s + 0.5), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawImage(QPointF(region.center().x() - g.width() / 2.0, region.center().y() - g.height() / 2.0), g);
}

// A prop in a corner, ringed in white so that it stands out from the subject.
void drawProp(QPainter &p, EmojiFont &font, const QString &emoji, QPointF centre, double side) {
    const QImage g = fitGlyph(font.glyph(emoji), side);
    if (g.isNull())
        return;
    QImage halo = g;
    {
        QPainter h(&halo);
        h.setCompositionMode(QPainter::CompositionMode_SourceIn);
        h.fillRect(halo.rect(), Qt::white);
    }
    const QPointF at(centre.x() - g.width() / 2.0, centre.y() - g.height() / 2.0);
    const double ring = std::max(2.0, side * 0.05);
    for (int k = 0; k < 12; ++k) {
        const double a = k * std::numbers::pi / 6;
        p.drawImage(at + QPointF(std::cos(a), std::sin(a)) * ring, halo);
    }
    p.drawImage(at, g);
}

// The props go to the left, whose pieces the Puzzle uncovers in every topic.
void drawEmojiFill(QPainter &p, EmojiFont &font, const QStringList &emoji, const QRectF &box) {
    if (emoji.size() == 1) {
        drawFilling(p, font.glyph(emoji.first()), box);
        return;
    }
    const double side = box.height() * 0.46;
    drawFilling(p, font.glyph(emoji.first()), box.adjusted(side * 0.45, 0, 0, 0));
    for (qsizetype i = 1; i < emoji.size(); ++i)
        drawProp(p, font, emoji[i],
                 QPointF(box.left() + side * 0.56, i == 1 ? box.top() + side * 0.56 : box.bottom() - side * 0.56),
                 side);
}

QColor numberColour(int n) {
    return Bright[std::size_t(n) % Bright.size()].darker(115);
}

void drawNumberFill(QPainter &p, int n, const QRectF &box) {
    const QColor colour = numberColour(n);
    const QString text = QString::number(n);
    if (n == 0) {
        drawNumeral(p, text, box.adjusted(0, box.height() * 0.04, 0, -box.height() * 0.04), colour);
        return;
    }
    const double split = 0.6;
    const QRectF top(box.left() + box.width() * 0.03, box.top() + box.height() * 0.03, box.width() * 0.94,
                     box.height() * (split - 0.03));
    const double w = std::min(top.width(), top.height() * 0.8 * text.size());
    drawNumeral(p, text, QRectF(top.center().x() - w / 2, top.top(), w, top.height()), colour);
    drawQuantity(p, n,
                 QRectF(box.left() + box.width() * 0.03, box.top() + box.height() * (split + 0.04), box.width() * 0.94,
                        box.height() * (0.96 - split - 0.04)));
}

// A calendar page over the whole box: its band in the month's colour, the
// numeral, and the season in the corner the Puzzle always shows.
void drawMonthFill(QPainter &p, EmojiFont &font, int month, const QRectF &box) {
    const QColor band = QColor::fromHsl(((month - 1) * 30 + 200) % 360, 170, 120);
    const double m = box.height() * 0.04;
    const QRectF page = box.adjusted(m, m, -m, -m);
    p.setPen(QPen(QColor(200, 200, 205), std::max(1.0, m * 0.3)));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, m * 2, m * 2);
    const QRectF top(page.left(), page.top(), page.width(), page.height() * 0.22);
    QPainterPath bandPath;
    bandPath.addRoundedRect(top, m * 2, m * 2);
    bandPath.addRect(top.adjusted(0, top.height() / 2, 0, 0));
    p.fillPath(bandPath.simplified(), band);
    const QRectF body(page.left(), top.bottom(), page.width(), page.bottom() - top.bottom());
    const double side = body.height() * 0.5;
    drawNumeral(p, QString::number(month),
                body.adjusted(side * 0.85, body.height() * 0.06, -body.width() * 0.03, -body.height() * 0.06), band);
    drawGlyph(p, font, seasonOf(month), QPointF(body.left() + side * 0.55, body.bottom() - side * 0.6), side);
}

// Where the subject leaves a piece the Puzzle may uncover empty, a small copy
// of it goes there, under the subject, so that whichever pieces a child
// uncovers, one of them names the picture. The box the picture is made for
// tells the topic's size: the narrow one is the Puzzle's above nine words.
void fillEmptyPieces(const QImage &layer, const std::function<void(QPointF, double)> &sticker) {
    const int words = layer.width() >= puzzleBoxSize(9).width() ? 9 : 12;
    for (int piece = 0; piece < PuzzlePieces; ++piece) {
        if (!puzzleMayUncover(piece, words))
            continue;
        const QImage mask = puzzleMask(words, piece);
        double covered = 0, empty = 0, sx = 0, sy = 0;
        int x0 = layer.width(), x1 = -1, y0 = layer.height(), y1 = -1;
        for (int y = 0; y < std::min(layer.height(), mask.height()); ++y) {
            const uchar *m = mask.constScanLine(y);
            const auto *l = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
            for (int x = 0; x < std::min(layer.width(), mask.width()); ++x) {
                if (!m[x])
                    continue;
                if (qAlpha(l[x]) > 128) {
                    ++covered;
                    continue;
                }
                ++empty, sx += x, sy += y;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        // well above what the checker asks, since a subject's pale edges may
        // not stand out from the ground
        if (empty == 0 || covered / (covered + empty) >= 0.15)
            continue;
        const double side = std::min({std::sqrt(empty) * 0.8, (x1 - x0) * 0.9, (y1 - y0) * 0.9});
        if (side >= 12)
            sticker(QPointF(sx / empty, sy / empty), side);
    }
}

// The time as a small dial: the hour it names in the middle, and the minutes
// shaded as on the face, so that a badge alone tells the whole time.
void drawHourBadge(QPainter &p, int hour, int minute, const QRectF &badge) {
    const double side = badge.width();
    const QRectF disc = badge.adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04);
    p.setPen(QPen(hourTint(hour, minute, 110), side * 0.08));
    p.setBrush(Qt::white);
    p.drawEllipse(disc);
    if (minute != 0) {
        const double from = minute <= 30 ? 0 : minute * 6, span = minute <= 30 ? minute * 6 : 360 - minute * 6;
        const QRectF inner = disc.adjusted(side * 0.05, side * 0.05, -side * 0.05, -side * 0.05);
        QPainterPath wedge(inner.center());
        wedge.arcTo(inner, 90 - from, -span);
        wedge.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 40, 57, 70));
        p.drawPath(wedge);
    }
    const QString t = QString::number(minute > 30 ? hour % 12 + 1 : hour);
    const double w = side * 0.3 * double(t.size());
    p.fillPath(numeralPath(t, QRectF(badge.center().x() - w / 2, badge.top() + side * 0.25, w, side * 0.5)), Ink);
}

} // namespace

// Where the time's badges go round a face in a Puzzle-sized picture: one in
// every piece the Puzzle may uncover, unless a badge already placed lies wholly
// in what that piece shows; all of one size, a little smaller only where the
// ground there is narrow.
BadgeLayout puzzleBadgeLayout(QSize size) {
    const double radius = std::min(size.width(), size.height()) * 0.34;
    const QRectF face(QRectF(QPointF(), QSizeF(size)).center() - QPointF(radius, radius),
                      QSizeF(radius * 2, radius * 2));
    const int words = size.width() >= puzzleBoxSize(9).width() ? 9 : 12;
    const int w = size.width(), h = size.height();
    const QPointF c = face.center();
    const double clear = face.width() / 2 + 2;
    QList<QRectF> badges;
    auto inside = [&](const QImage &mask, const QRectF &b) {
        for (int y = int(b.top()); y < int(std::ceil(b.bottom())); ++y)
            for (int x = int(b.left()); x < int(std::ceil(b.right())); ++x)
                if (x < 0 || y < 0 || x >= std::min(w, mask.width()) || y >= std::min(h, mask.height()) ||
                    mask.constScanLine(y)[x] < 128)
                    return false;
        return true;
    };
    for (int piece = 0; piece < PuzzlePieces; ++piece) {
        if (!puzzleMayUncover(piece, words))
            continue;
        const QImage mask = puzzleMask(words, piece);
        if (std::any_of(badges.cbegin(), badges.cend(), [&](const QRectF &b) { return inside(mask, b); }))
            continue;
        // Chessboard distance to the nearest pixel a badge may not cover: the
        // piece's edge, the face, the picture's edge or a badge already there.
        const int mw = std::min(w, mask.width()), mh = std::min(h, mask.height());
        std::vector<int> dist(std::size_t(mw * mh), 0);
        auto at = [&](int x, int y) -> int & { return dist[std::size_t(y * mw + x)]; };
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x) {
                const bool free = mask.constScanLine(y)[x] >= 128 &&
                                  std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) > clear &&
                                  std::none_of(badges.cbegin(), badges.cend(),
                                               [&](const QRectF &b) { return b.contains(x + 0.5, y + 0.5); });
                at(x, y) = free ? 1 << 20 : 0;
            }
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x) {
                int &d = at(x, y);
                d = std::min(d, x == 0 || y == 0 ? 1 : 1 + std::min({at(x - 1, y), at(x, y - 1), at(x - 1, y - 1)}));
                if (x + 1 < mw && y > 0)
                    d = std::min(d, 1 + at(x + 1, y - 1));
            }
        int bx = -1, by = -1, best = 0;
        for (int y = mh - 1; y >= 0; --y)
            for (int x = mw - 1; x >= 0; --x) {
                int &d = at(x, y);
                d = std::min(
                    d, x + 1 == mw || y + 1 == mh ? 1 : 1 + std::min({at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)}));
                if (x > 0 && y + 1 < mh)
                    d = std::min(d, 1 + at(x - 1, y + 1));
                if (d > best)
                    best = d, bx = x, by = y;
            }
        const double full = std::min(w, h) * 0.18, side = std::min(2.0 * best - 1, full);
        if (side >= full * 0.7)
            badges.append(QRectF(bx + 0.5 - side / 2, by + 0.5 - side / 2, side, side));
    }
    return {face, badges};
}

namespace {

// A colour as a child paints it over the whole card: broad strokes of it, a
// shade lighter and darker, so that every piece the Puzzle uncovers shows it.
void drawPaintFill(QPainter &p, QColor colour, const QRectF &box) {
    p.fillRect(box, colour);
    p.setBrush(Qt::NoBrush);
    const double w = box.height() * 0.16;
    for (int i = -3; i < 9; ++i) {
        p.setPen(QPen(i % 2 ? colour.lighter(112) : colour.darker(108), w, Qt::SolidLine, Qt::RoundCap));
        const double x = box.left() + i * box.width() * 0.16;
        QPainterPath stroke(QPointF(x, box.bottom() + w));
        stroke.cubicTo(x + box.width() * 0.1, box.center().y(), x + box.width() * 0.05, box.center().y(),
                       x + box.width() * 0.25, box.top() - w);
        p.drawPath(stroke);
    }
    // an edge a shade darker, so that white paint still shows on a white page
    const double edge = std::max(1.5, box.height() * 0.015);
    p.setPen(QPen(colour.darker(125), edge));
    p.drawRect(box.adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2));
}

// Each day's own colour, the same in all its pictures: seven hues far apart,
// and far from the green of the Puzzle's covers.
QColor dayColour(int day) {
    static constexpr std::array<QRgb, 7> Colours = {0xE53935, 0xF57C00, 0xF9C80E, 0x1E88E5,
                                                    0x8E24AA, 0xEC407A, 0x00897B};
    return QColor::fromRgb(Colours[std::size_t(std::clamp(day, 1, 7) - 1)]);
}

// The day as its number on a token of its colour, on a lighter ground of the
// same colour. The Puzzle never uncovers the middle, where the token stands:
// its picture repeats the number in a badge inside every piece it may uncover.
void drawDayFill(QPainter &p, int day, const QRectF &box, bool puzzle) {
    const QColor strong = dayColour(day);
    p.fillRect(box, QColor::fromRgbF(0.72f + 0.28f * strong.redF(), 0.72f + 0.28f * strong.greenF(),
                                     0.72f + 0.28f * strong.blueF()));
    const QString t = QString::number(day);
    const QColor ink = qGray(strong.rgb()) > 160 ? QColor(0x5D, 0x40, 0x37) : QColor(Qt::white);
    auto token = [&](const QRectF &r, bool round) {
        p.setPen(QPen(strong.darker(130), std::max(1.0, r.width() * 0.05)));
        p.setBrush(strong);
        if (round)
            p.drawEllipse(r);
        else
            p.drawRoundedRect(r, r.width() * 0.22, r.width() * 0.22);
        const double h = r.height() * 0.62, w = h * 0.62;
        p.fillPath(numeralPath(t, QRectF(r.center().x() - w / 2, r.center().y() - h / 2, w, h)), ink);
    };
    if (puzzle) {
        const BadgeLayout layout = puzzleBadgeLayout(box.size().toSize());
        token(layout.face, true);
        for (const QRectF &badge : layout.badges)
            token(badge, false);
    } else {
        const double side = std::min(box.width(), box.height()) * 0.8;
        token(QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side), true);
    }
}

} // namespace

QImage drawWordPicture(const Recipe &r, QSize size, EmojiFont &font, QColor background) {
    const QColor bg = r.background.value_or(background);
    QImage img = blank(size, bg);
    const QRectF box(0, 0, size.width(), size.height());
    // Subjects drawn on their own layer first, to see which pieces they leave empty.
    const bool puzzle = size.height() == PictureSize::Word.height();
    if (r.kind == Recipe::Kind::Emoji || r.kind == Recipe::Kind::Number) {
        QImage layer = blank(size, Qt::transparent);
        QPainter lp(&layer);
        prepare(lp);
        if (r.kind == Recipe::Kind::Emoji)
            drawEmojiFill(lp, font, r.emoji, box);
        else
            drawNumberFill(lp, r.n, box);
        lp.end();
        QPainter p(&img);
        prepare(p);
        if (puzzle)
            fillEmptyPieces(layer, [&](QPointF at, double side) {
                if (r.kind == Recipe::Kind::Emoji) {
                    drawGlyph(p, font, r.emoji.first(), at, side);
                } else {
                    const QString t = QString::number(r.n);
                    const double w = side * 0.62 * double(t.size());
                    drawNumeral(p, t, QRectF(at.x() - w / 2, at.y() - side / 2, w, side), numberColour(r.n));
                }
            });
        p.drawImage(0, 0, layer);
        p.end();
        return img.convertToFormat(QImage::Format_RGB32);
    }
    QPainter p(&img);
    prepare(p);
    switch (r.kind) {
    case Recipe::Kind::Emoji:
    case Recipe::Kind::Number:
        break;
    case Recipe::Kind::Count:
        drawCount(p, font, r.n, r.emoji.first(), box.adjusted(-2, -2, 2, 2));
        break;
    case Recipe::Kind::Clock: {
        if (!r.background)
            p.fillRect(box, hourTint(r.hour, r.minute, 185));
        if (!puzzle) {
            drawClock(p, r.hour, r.minute, box.adjusted(1, 1, -1, -1));
            const double side = std::min(size.width(), size.height()) * 0.2;
            drawHourBadge(p, r.hour, r.minute, QRectF(2, 2, side, side));
            break;
        }
        // In the Puzzle the hands lie under the middle pieces, which stay
        // covered: a smaller face, and round it the time once more as a badge
        // in every piece that may be uncovered.
        const BadgeLayout layout = puzzleBadgeLayout(size);
        drawClock(p, r.hour, r.minute, layout.face);
        for (const QRectF &badge : layout.badges)
            drawHourBadge(p, r.hour, r.minute, badge);
        break;
    }
    case Recipe::Kind::Clock24:
        drawClock24(p, font, r.hour, r.minute, box);
        break;
    case Recipe::Kind::Colour:
        drawPaintFill(p, r.colour, box);
        break;
    case Recipe::Kind::Month:
        drawMonthFill(p, font, r.n, box);
        break;
    case Recipe::Kind::Day:
        drawDayFill(p, r.n, box, puzzle);
        break;
    }
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

QList<QColor> wordBackgrounds(const QList<Recipe> &pictures, EmojiFont &font) {
    // Far enough apart that two pictures of a topic differ at a glance even
    // where their subjects look alike; each light, or deep under a pale subject.
    static const std::array<QColor, 12> Palette = {
        QColor(0xFF, 0xD8, 0x9E), QColor(0xB8, 0xDE, 0xFF), QColor(0xC4, 0xEE, 0xB8), QColor(0xF7, 0xC3, 0xDE),
        QColor(0xDB, 0xCB, 0xFF), QColor(0xFF, 0xF2, 0x9E), QColor(0xAE, 0xEC, 0xE2), QColor(0xFF, 0xBF, 0xAE),
        QColor(0xD6, 0xE6, 0x9E), QColor(0xC2, 0xCB, 0xF7), QColor(0xEE, 0xD3, 0xB6), QColor(0xE4, 0xE4, 0xE4)};
    auto deep = [](const QColor &c) {
        return QColor::fromHsl(c.hslHue() < 0 ? 0 : c.hslHue(), std::min(255, c.hslSaturation()), 120);
    };
    const QColor Neutral(0xF2, 0xF2, 0xF0); // under a paint colour, no other colour
    QList<QColor> out;
    std::array<bool, Palette.size()> used{};
    for (const Recipe &r : pictures) {
        if (r.kind == Recipe::Kind::Colour) {
            out << Neutral;
            continue;
        }
        // The subject's own colours, to pick the ground it stands out from most.
        QList<QRgb> subject;
        if (r.kind == Recipe::Kind::Emoji || r.kind == Recipe::Kind::Count) {
            const QImage g = font.glyph(r.emoji.first());
            for (int y = 0; y < g.height(); y += 3)
                for (int x = 0; x < g.width(); x += 3)
                    if (const QRgb c = g.pixel(x, y); qAlpha(c) > 200)
                        subject << c;
        }
        auto standsOut = [&](const QColor &ground) {
            if (subject.isEmpty())
                return 1.0;
            int n = 0;
            for (QRgb c : subject)
                n += std::max({std::abs(qRed(c) - ground.red()), std::abs(qGreen(c) - ground.green()),
                               std::abs(qBlue(c) - ground.blue())}) > 60;
            return double(n) / double(subject.size());
        };
        const bool allUsed = std::find(used.begin(), used.end(), false) == used.end();
        std::size_t best = 0;
        QColor bestColour = Palette[0];
        double bestScore = -1e9;
        for (std::size_t k = 0; k < Palette.size(); ++k) {
            if (used[k] && !allUsed)
                continue;
            // a light ground unless a deep one serves the subject clearly better
            for (const auto &[c, bonus] : {std::pair{Palette[k], 0.08}, std::pair{deep(Palette[k]), 0.0}}) {
                // a ground like the covers would make the uncovered pieces blend in
                if (coverDifference(c.rgb()) < MinCoverContrast + 10)
                    continue;
                const double score = standsOut(c) + bonus - double(k) * 0.002;
                if (score > bestScore) {
                    bestScore = score;
                    best = k;
                    bestColour = c;
                }
            }
        }
        used[best] = true;
        out << bestColour;
    }
    return out;
}

} // namespace lirabel::content
