// The program's own buttons and tiles: Start and Pause, the blue tile and the
// stucco back of a Memory box.

#include "drawing.h"

#include "drawkit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <random>
#include <vector>

namespace lirabel::content {

using namespace draw;

namespace {
// Draws a round button in the given colour with a white Pause sign when pause is set, else a white
// Play triangle, all in fixed pixel coordinates around the centre (20, 20).
QImage drawButton(QColor colour, bool pause) {
    QImage img = blank(PictureSize::Button);
    QPainter p(&img);
    prepare(p);
    const QPointF c(20, 20);
    p.setPen(QPen(colour.darker(130), 1.5));
    // The gradient's focus sits 5 left of and 6 above the centre, so the lighter colour falls on
    // the upper left like a highlight.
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
    // The result is returned as RGB32, a format with no alpha channel.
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
    // fillRect then covers the whole rect with the vertical gradient, light blue at the top to
    // deeper blue at the bottom.
    QImage img = blank(PictureSize::Tile, QColor(74, 134, 200));
    QPainter p(&img);
    prepare(p);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(120, 170, 225));
    g.setColorAt(1, QColor(70, 128, 196));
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
    // A fixed seed draws the same plaster on every build; the three layers and the per-pixel grain
    // all take values from this one generator in turn, so reordering them changes every pixel.
    std::mt19937 rng(1987);
    std::uniform_real_distribution<double> unit(-1, 1);
    auto layer = [&](int cell) {
        // One random value per cell corner; the two extra columns and rows keep ix + 1 and iy + 1
        // inside the grid, since ix is at most width / cell.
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
                // Smoothstep eases the blend between corners: tx 0.25 gives 0.15625 and tx 0.5
                // gives 0.5, so cell edges show no creases.
                const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
                auto at = [&](int gx, int gy) { return grid[std::size_t(gy * gw + gx)]; };
                const double top = at(ix, iy) * (1 - sx) + at(ix + 1, iy) * sx;
                const double bottom = at(ix, iy + 1) * (1 - sx) + at(ix + 1, iy + 1) * sx;
                out[std::size_t(y * size.width() + x)] = top * (1 - sy) + bottom * sy;
            }
        }
        return out;
    };
    const auto coarse = layer(23), middle = layer(7), fine = layer(2);
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const std::size_t i = std::size_t(y * size.width() + x);
            // v mixes cells of 23, 7 and 2 pixels plus grain; v 0 gives the base (214, 160, 118),
            // v 1 gives (240, 184, 140), each channel clamped to 0..255.
            const double v = 0.55 * coarse[i] + 0.3 * middle[i] + 0.25 * fine[i] + 0.12 * unit(rng);
            auto ch = [&](double base, double amp) { return std::clamp(int(base + amp * v), 0, 255); };
            line[x] = qRgb(ch(214, 26), ch(160, 24), ch(118, 22));
        }
    }
    // Memory's boxes touch: a light margin and a dark frame round each back
    // make eighteen cards of what would read as one brown wall.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(QPointF(), QSizeF(size)).adjusted(3, 3, -3, -3);
    QPainterPath margin;
    margin.addRect(QRectF(QPointF(), QSizeF(size)));
    QPainterPath inside;
    inside.addRoundedRect(card, 8, 8);
    // The 3-pixel band outside the rounded card is filled light, parting neighbouring backs.
    p.fillPath(margin.subtracted(inside), QColor(250, 244, 232));
    p.setPen(QPen(QColor(96, 58, 34), 3));
    p.setBrush(Qt::NoBrush);
    // Insetting by half the pen width keeps the 3-pixel frame inside the card's edge; a thin light
    // line follows just inside it.
    p.drawRoundedRect(card.adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
    p.setPen(QPen(QColor(238, 200, 160), 1));
    p.drawRoundedRect(card.adjusted(3.5, 3.5, -3.5, -3.5), 5, 5);
    p.end();
    return img;
}

} // namespace lirabel::content
