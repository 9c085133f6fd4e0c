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
#include <numbers>
#include <utility>

namespace lirabel::content {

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
    const double s = std::min(contain * 1.25, cover * 0.93) * pixelRatio(p);
    QImage g = glyph.scaled(int(gw * s + 0.5), int(gh * s + 0.5), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    g.setDevicePixelRatio(pixelRatio(p));
    const QSizeF at = g.deviceIndependentSize();
    p.drawImage(QPointF(region.center().x() - at.width() / 2.0, region.center().y() - at.height() / 2.0), g);
}

// A prop in a corner, ringed in white so that it stands out from the subject.
void drawProp(QPainter &p, EmojiFont &font, const QString &emoji, QPointF centre, double side) {
    const QImage g = glyphFor(p, font.glyph(emoji), side);
    if (g.isNull())
        return;
    QImage halo = g;
    {
        QPainter h(&halo);
        h.setCompositionMode(QPainter::CompositionMode_SourceIn);
        h.fillRect(QRectF(QPointF(), halo.deviceIndependentSize()), Qt::white);
    }
    const QSizeF size = g.deviceIndependentSize();
    const QPointF at(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0);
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
// of it goes there, so that whichever pieces a child uncovers, one of them
// names the picture: where each copy goes and its side. With clearOfSubject
// (a number's numeral) a copy lies wholly in the piece's empty part, clear of
// the subject (the counting dots) and of the picture's edges, never drawn over
// them nor cut; an emoji's goes under the subject. The box the
// picture is made for tells the topic's size: the narrow one is the Puzzle's
// above nine words. `layer` is the subject alone, at one pixel a point.
QList<std::pair<QPointF, double>> emptyPieceStickers(const QImage &layer, bool clearOfSubject) {
    // Room kept between a numeral and the subject or the edge, for its outline
    // and shadow.
    constexpr int Clearance = 3;
    QList<std::pair<QPointF, double>> stickers;
    const int words = layer.width() >= puzzleBoxSize(9).width() ? 9 : 12;
    for (int piece = 0; piece < PuzzlePieces; ++piece) {
        if (!puzzleMayUncover(piece, words))
            continue;
        const QImage mask = puzzleMask(words, piece);
        const int w = std::min(layer.width(), mask.width()), h = std::min(layer.height(), mask.height());
        double covered = 0, empty = 0, sx = 0, sy = 0;
        int x0 = w, x1 = -1, y0 = h, y1 = -1;
        std::vector<uchar> free(std::size_t(w * h), 0);
        for (int y = 0; y < h; ++y) {
            const uchar *m = mask.constScanLine(y);
            const auto *l = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                if (!m[x])
                    continue;
                if (qAlpha(l[x]) > 128) {
                    ++covered;
                    continue;
                }
                free[std::size_t(y * w + x)] = 1;
                ++empty, sx += x, sy += y;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        // well above what the checker asks, since a subject's pale edges may
        // not stand out from the ground
        if (empty == 0 || covered / (covered + empty) >= 0.15)
            continue;
        if (!clearOfSubject) {
            // an emoji's copy goes under the subject, at the middle of what is empty
            const double side = std::min({std::sqrt(empty) * 0.8, (x1 - x0) * 0.9, (y1 - y0) * 0.9});
            if (side >= 12)
                stickers.append({QPointF(sx / empty, sy / empty), side});
            continue;
        }
        const FreeSquare square = largestFreeSquare(free, w, h);
        const double side = square.side - 2 * Clearance;
        if (side >= 12)
            stickers.append({square.centre, side});
    }
    return stickers;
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

QImage drawWordPicture(const Recipe &r, QSize size, EmojiFont &font, QColor background, int scale) {
    const QColor bg = r.background.value_or(background);
    QImage img = blank(size, bg, scale);
    const QRectF box(0, 0, size.width(), size.height());
    // Subjects drawn on their own layer first, to see which pieces they leave empty.
    const bool puzzle = size.height() == PictureSize::Word.height();
    if (r.kind == Recipe::Kind::Emoji || r.kind == Recipe::Kind::Number) {
        auto subject = [&](int at) {
            QImage layer = blank(size, Qt::transparent, at);
            QPainter lp(&layer);
            prepare(lp);
            if (r.kind == Recipe::Kind::Emoji)
                drawEmojiFill(lp, font, r.emoji, box);
            else
                drawNumberFill(lp, r.n, box);
            lp.end();
            return layer;
        };
        const QImage layer = subject(scale);
        QPainter p(&img);
        prepare(p);
        // Which pieces are empty is judged on the picture at one pixel a point,
        // so that the sharper picture is the same picture.
        if (puzzle)
            for (const auto &[at, side] :
                 emptyPieceStickers(scale == 1 ? layer : subject(1), r.kind == Recipe::Kind::Number)) {
                if (r.kind == Recipe::Kind::Emoji) {
                    drawGlyph(p, font, r.emoji.first(), at, side);
                } else {
                    // the numeral's width, in its height, stays within the square
                    const QString t = QString::number(r.n);
                    const double aspect = 0.62 * double(t.size()), high = side / std::max(1.0, aspect);
                    drawNumeral(p, t, QRectF(at.x() - high * aspect / 2, at.y() - high / 2, high * aspect, high),
                                numberColour(r.n));
                }
            }
        p.drawImage(0, 0, layer);
        p.end();
        return finished(img);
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
    return finished(img);
}

} // namespace lirabel::content
