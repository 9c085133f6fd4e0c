// Where a clock's or a day's badges go round its face in a Puzzle-sized word
// picture.

#include "drawing.h"

#include "puzzleview.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lirabel::content {

FreeSquare largestFreeSquare(const std::vector<uchar> &free, int w, int h) {
    // Chessboard distance to the nearest pixel that is not free (or the edge),
    // in two passes.
    std::vector<int> dist(std::size_t(w * h), 0);
    auto at = [&](int x, int y) -> int & { return dist[std::size_t(y * w + x)]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int &d = at(x, y);
            d = free[std::size_t(y * w + x)] ? 1 << 20 : 0;
            d = std::min(d, x == 0 || y == 0 ? 1 : 1 + std::min({at(x - 1, y), at(x, y - 1), at(x - 1, y - 1)}));
            if (x + 1 < w && y > 0)
                d = std::min(d, 1 + at(x + 1, y - 1));
        }
    int bx = -1, by = -1, best = 0;
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            int &d = at(x, y);
            d = std::min(d,
                         x + 1 == w || y + 1 == h ? 1 : 1 + std::min({at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)}));
            if (x > 0 && y + 1 < h)
                d = std::min(d, 1 + at(x - 1, y + 1));
            if (d > best)
                best = d, bx = x, by = y;
        }
    if (best == 0)
        return {};
    return {QPointF(bx + 0.5, by + 0.5), 2.0 * best - 1};
}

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
        // The badge may not cover the piece's edge, the face, the picture's
        // edge or a badge already there.
        const int mw = std::min(w, mask.width()), mh = std::min(h, mask.height());
        std::vector<uchar> free(std::size_t(mw * mh), 0);
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x)
                free[std::size_t(y * mw + x)] =
                    mask.constScanLine(y)[x] >= 128 && std::hypot(x + 0.5 - c.x(), y + 0.5 - c.y()) > clear &&
                    std::none_of(badges.cbegin(), badges.cend(),
                                 [&](const QRectF &b) { return b.contains(x + 0.5, y + 0.5); });
        const FreeSquare square = largestFreeSquare(free, mw, mh);
        const double full = std::min(w, h) * 0.18, side = std::min(square.side, full);
        if (side >= full * 0.7)
            badges.append(QRectF(square.centre.x() - side / 2, square.centre.y() - side / 2, side, side));
    }
    return {face, badges};
}

} // namespace lirabel::content
