#include "puzzleview.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lirabel::content {

namespace {

constexpr int Twips = 15;
constexpr int BoxHeightTwips = 2730;
// Blur: the pictures are compared at a third of their size.
constexpr int Coarse = 3;

QColor edgeBackground(const QImage &img, QSize pictureSize) {
    QHash<int, int> counts;
    const int w = std::min(img.width(), pictureSize.width()), h = std::min(img.height(), pictureSize.height());
    constexpr int Frame = 3;
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (x >= Frame && x < w - Frame && y >= Frame && y < h - Frame)
                continue;
            const QRgb c = line[x];
            ++counts[(qRed(c) >> 4) << 8 | (qGreen(c) >> 4) << 4 | (qBlue(c) >> 4)];
        }
    }
    int best = 0, bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    return QColor(((best >> 8) & 15) * 16 + 8, ((best >> 4) & 15) * 16 + 8, (best & 15) * 16 + 8);
}

} // namespace

QSize puzzleBoxSize(int words) {
    return QSize((words <= 9 ? 3750 : 2820) / Twips, BoxHeightTwips / Twips);
}

QRect puzzlePieceRect(int piece) {
    const auto &r = PieceRects[std::clamp(piece, 0, PuzzlePieces - 1)];
    return QRect(r[0] / Twips, r[1] / Twips, r[2] / Twips, r[3] / Twips);
}

QImage inPuzzleBox(const QImage &picture, int words) {
    QImage box(puzzleBoxSize(words), QImage::Format_RGB32);
    box.fill(Qt::white);
    QPainter p(&box);
    p.drawImage(0, 0, picture);
    p.end();
    return box;
}

QImage puzzleMask(int words, int piece) {
    QImage mask(puzzleBoxSize(words), QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter p(&mask);
    for (int j = 0; j < PuzzlePieces; ++j)
        if (puzzleMayUncover(j, words) && (piece < 0 || piece == j))
            p.fillRect(puzzlePieceRect(j), Qt::white);
    for (int j = 0; j < PuzzlePieces; ++j)
        if (!puzzleMayUncover(j, words))
            p.fillRect(puzzlePieceRect(j), Qt::black);
    p.end();
    return mask;
}

double pictureDifference(const QImage &a, const QImage &b, const QImage &mask) {
    const QSize size = a.size().boundedTo(b.size());
    const QSize small(std::max(1, size.width() / Coarse), std::max(1, size.height() / Coarse));
    auto coarse = [&](const QImage &img) {
        return img.copy(QRect(QPoint(), size))
            .convertToFormat(QImage::Format_RGB32)
            .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage ca = coarse(a), cb = coarse(b);
    const QImage cm =
        mask.isNull() ? QImage()
                      : mask.copy(QRect(QPoint(), size)).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0, weight = 0;
    for (int y = 0; y < small.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(ca.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(cb.constScanLine(y));
        const uchar *lm = cm.isNull() ? nullptr : cm.constScanLine(y);
        for (int x = 0; x < small.width(); ++x) {
            // only cells wholly inside the mask: the blur must not carry in
            // what lies under a piece that stays covered
            const double w = lm ? (lm[x] >= 250 ? 1.0 : 0.0) : 1.0;
            if (w == 0)
                continue;
            const double d = (std::abs(qRed(la[x]) - qRed(lb[x])) + std::abs(qGreen(la[x]) - qGreen(lb[x])) +
                              std::abs(qBlue(la[x]) - qBlue(lb[x]))) /
                             3.0;
            sum += d * w;
            weight += w;
        }
    }
    return weight > 0 ? sum / weight : 0;
}

double contentShare(const QImage &boxPicture, const QImage &mask, QSize pictureSize) {
    const QImage img = boxPicture.convertToFormat(QImage::Format_RGB32);
    const QColor bg = edgeBackground(img, pictureSize);
    constexpr int Distinct = 48;
    int content = 0, total = 0;
    for (int y = 0; y < std::min(img.height(), mask.height()); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        const uchar *m = mask.constScanLine(y);
        for (int x = 0; x < std::min(img.width(), mask.width()); ++x) {
            if (!m[x])
                continue;
            ++total;
            if (x >= pictureSize.width() || y >= pictureSize.height())
                continue;
            const QRgb c = line[x];
            if (std::max({std::abs(qRed(c) - bg.red()), std::abs(qGreen(c) - bg.green()),
                          std::abs(qBlue(c) - bg.blue())}) > Distinct)
                ++content;
        }
    }
    return total ? double(content) / total : 0;
}

} // namespace lirabel::content
