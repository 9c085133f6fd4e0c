/*
 * Measures how word pictures look to a child, whole and through the Puzzle's box. A picture is
 * placed unscaled at the top left of a white box, blurred by scaling to a third of its size, and
 * compared either by mean channel difference or by CIE76 distance to the cover colour. Piece
 * rectangles, given in twips by PieceRects, become pixel rectangles, and the masks and cell lists
 * built from them decide which blurred cells count. FirstStepMeasure works out once, from a fixed
 * seed, the cells each random draw of starting pieces is sure to show, and both of its measures
 * keep the value a draw near the tenth percentile gives. firstStepLikeness runs these measures
 * over a topic's pictures and turns low values into fault sentences, while firstStepView and
 * contentShare serve the viewing and checking of single boxes.
 */
#include "puzzleview.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <random>

namespace lirabel::content {

namespace {

// Piece rectangles and box sizes are given in twips, 15 to a pixel; the integer divisions below
// truncate, so a 2730-twip height becomes 182 pixels.
constexpr int Twips = 15;
constexpr int BoxHeightTwips = 2730;
// Blur: the pictures are compared at a third of their size.
constexpr int Coarse = 3;

// Finds the picture's background as the commonest colour along its edges, counting colours in
// coarse bins so that slightly varying shades of one background add up together.
QColor edgeBackground(const QImage &img, QSize pictureSize) {
    QHash<int, int> counts;
    // Only the picture's own area is looked at, not the white the box adds around a smaller
    // picture.
    const int w = std::min(img.width(), pictureSize.width()), h = std::min(img.height(), pictureSize.height());
    constexpr int Frame = 3;
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Skips the interior, keeping a frame 3 pixels wide on each side; a picture 6 pixels
            // wide or narrower is frame throughout.
            if (x >= Frame && x < w - Frame && y >= Frame && y < h - Frame)
                continue;
            const QRgb c = line[x];
            // Each channel keeps its top 4 bits, packed red, green, blue into a 12-bit key:
            // (200,100,50) falls in bins 12, 6 and 3.
            ++counts[(qRed(c) >> 4) << 8 | (qGreen(c) >> 4) << 4 | (qBlue(c) >> 4)];
        }
    }
    int best = 0, bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    // Returns the centre of the winning bin, each channel its bin times 16 plus 8: bins 12, 6 and
    // 3 give (200,104,56).
    return QColor(((best >> 8) & 15) * 16 + 8, ((best >> 4) & 15) * 16 + 8, (best & 15) * 16 + 8);
}

QSize coarseSize(QSize size) {
    // Integer division with a floor of 1: a 250 x 182 box gives 83 x 60 cells, and a side of 2
    // pixels still gives 1 cell.
    return QSize(std::max(1, size.width() / Coarse), std::max(1, size.height() / Coarse));
}

QImage coarse(const QImage &img, QSize size) {
    // Cropping to the common size first makes two pictures of different sizes map cell for cell;
    // the smooth downscale averages the pixels under each cell and so acts as the blur.
    return img.copy(QRect(QPoint(), size))
        .convertToFormat(QImage::Format_RGB32)
        .scaled(coarseSize(size), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The cells of the coarse grid wholly inside a mask: the blur must not carry in
// what lies under a piece that stays covered.
std::vector<uchar> coarseCells(const QImage &mask, QSize size) {
    const QSize small = coarseSize(size);
    // Smooth scaling averages the mask, so a cell reads near white only when the pixels under it
    // lie inside the mask.
    const QImage cm = mask.copy(QRect(QPoint(), size)).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::vector<uchar> cells(std::size_t(small.width() * small.height()), 0);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            cells[std::size_t(y * small.width() + x)] = cm.constScanLine(y)[x] >= 250;
    return cells;
}

// The mean absolute difference of two coarse pictures' colours over the given
// cells (every cell when there are none given).
double meanCellDifference(const QImage &ca, const QImage &cb, const std::vector<uchar> &cells, QSize small) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < small.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(ca.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(cb.constScanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            // An empty cell list means every cell counts; a non-empty list whose cells are all
            // zero leaves n at 0 and gives 0.
            if (!cells.empty() && !cells[std::size_t(y * small.width() + x)])
                continue;
            // Each cell's difference is the mean of its three channel differences, so the result
            // stays within 0 to 255.
            sum += (std::abs(qRed(la[x]) - qRed(lb[x])) + std::abs(qGreen(la[x]) - qGreen(lb[x])) +
                    std::abs(qBlue(la[x]) - qBlue(lb[x]))) /
                   3.0;
            ++n;
        }
    }
    return n ? sum / n : 0;
}

// CIE L*a*b* (D65) of an sRGB colour: its distance to another (CIE76) follows
// how different two colours look far better than the channels do, which
// matters among greens.
struct Lab {
    double l, a, b;
};

// Undoes the sRGB transfer curve, converts to XYZ, divides by the D65 white and applies the L*a*b*
// cube-root function: white comes out at L about 100 with a and b about 0, and black at L 0.
Lab toLab(QRgb c) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double r = linear(qRed(c)), g = linear(qGreen(c)), b = linear(qBlue(c));
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Plain Euclidean distance in L*a*b*; white to black is about 100.
double deltaE(const Lab &p, const Lab &q) {
    return std::hypot(p.l - q.l, p.a - q.a, p.b - q.b);
}

} // namespace

QSize puzzleBoxSize(int words) {
    // Nine words or fewer give 3750 / 15 = 250 pixels of width, more give 188; the height is 182
    // either way.
    return QSize((words <= 9 ? 3750 : 2820) / Twips, BoxHeightTwips / Twips);
}

QRect puzzlePieceRect(int piece) {
    // An out-of-range piece is clamped to the first or last entry instead of reading past the
    // table; each entry is left, top, width and height in twips.
    const auto &r = PieceRects[std::clamp(piece, 0, PuzzlePieces - 1)];
    return QRect(r[0] / Twips, r[1] / Twips, r[2] / Twips, r[3] / Twips);
}

QImage inPuzzleBox(const QImage &picture, int words) {
    // Whatever part of the picture lies beyond the box is clipped, and a smaller picture leaves
    // white along its right and bottom.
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
    // The first pass whitens every piece that may be uncovered, or only `piece` when it is 0 or
    // more.
    for (int j = 0; j < PuzzlePieces; ++j)
        if (puzzleMayUncover(j, words) && (piece < 0 || piece == j))
            p.fillRect(puzzlePieceRect(j), Qt::white);
    // The second pass must come after the first, so that where a never-uncovered piece's rectangle
    // overlaps an open one the overlap ends black; swapping the passes would mark pixels that may
    // stay covered as visible.
    for (int j = 0; j < PuzzlePieces; ++j)
        if (!puzzleMayUncover(j, words))
            p.fillRect(puzzlePieceRect(j), Qt::black);
    p.end();
    return mask;
}

double pictureDifference(const QImage &a, const QImage &b, const QImage &mask) {
    // Compares over the size both pictures share, and the mask is cut to that size too, so all
    // three grids line up.
    const QSize size = a.size().boundedTo(b.size());
    const QSize small = coarseSize(size);
    const QImage ca = coarse(a, size), cb = coarse(b, size);
    const std::vector<uchar> cells = mask.isNull() ? std::vector<uchar>() : coarseCells(mask, size);
    return meanCellDifference(ca, cb, cells, small);
}

// Builds masks_ once: for each of `draws` random sets of starting pieces, the coarse cells sure to
// show, which every later measure reuses.
FirstStepMeasure::FirstStepMeasure(int words, unsigned coverRgb, int shown, int draws)
    : small_(coarseSize(puzzleBoxSize(words))), coverRgb_(coverRgb) {
    // Which pieces' rectangles hold each pixel of the box.
    const QSize box = puzzleBoxSize(words);
    // One bit per piece in an unsigned, so PuzzlePieces must fit within its bits; 0 means that no
    // piece's rectangle reaches the pixel.
    std::vector<unsigned> holders(std::size_t(box.width() * box.height()), 0);
    for (int j = 0; j < PuzzlePieces; ++j) {
        // Clipping to the box keeps the writes inside holders.
        const QRect r = puzzlePieceRect(j).intersected(QRect(QPoint(), box));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                holders[std::size_t(y * box.width() + x)] |= 1u << j;
    }
    std::vector<int> candidates;
    for (int j = 0; j < PuzzlePieces; ++j)
        if (puzzleMayUncover(j, words))
            candidates.push_back(j);
    // Opens at least one piece and never more than may be uncovered.
    shown = std::clamp(shown, 1, int(candidates.size()));
    // A fixed seed gives the same sequence of draws each time a measure is made, so pictures
    // measured by separate measures still see the same pieces.
    std::mt19937 rng(1);
    for (int d = 0; d < draws; ++d) {
        // Each draw opens the first `shown` pieces of a fresh shuffle.
        std::shuffle(candidates.begin(), candidates.end(), rng);
        unsigned open = 0;
        for (int k = 0; k < shown; ++k)
            open |= 1u << candidates[std::size_t(k)];
        // A covered piece's rectangle is larger than the piece: only a pixel
        // inside an open piece's rectangle and outside every covered one's is
        // sure to show, and a cell only when all its pixels are.
        std::vector<int> cells;
        // Cells cover only whole 3 x 3 blocks: a width of 250 pixels gives 83 cells reaching x
        // 248, so column 249 is never looked at.
        for (int cy = 0; cy < small_.height(); ++cy)
            for (int cx = 0; cx < small_.width(); ++cx) {
                bool seen = true;
                for (int y = cy * Coarse; seen && y < (cy + 1) * Coarse; ++y)
                    for (int x = cx * Coarse; seen && x < (cx + 1) * Coarse; ++x) {
                        const unsigned h = holders[std::size_t(y * box.width() + x)];
                        // A pixel is sure to show when some open piece's rectangle holds it and no
                        // covered piece's rectangle does; a pixel in no rectangle (h of 0) fails,
                        // and one failing pixel ends the cell's loops.
                        seen = (h & open) && !(h & ~open);
                    }
                if (seen)
                    cells.push_back(cy * small_.width() + cx);
            }
        masks_.push_back(std::move(cells));
    }
}

// Runs `measure` on every draw's cells and returns the value at index size / 10 after a partial
// sort: with 100 draws that is the 11th lowest, so nine in ten draws do at least as well. With no
// draws it returns 0.
double FirstStepMeasure::poorDraw(const std::function<double(const std::vector<int> &)> &measure) const {
    std::vector<double> values;
    values.reserve(masks_.size());
    for (const auto &cells : masks_)
        values.push_back(measure(cells));
    if (values.empty())
        return 0;
    const auto tenth = values.begin() + std::ptrdiff_t(values.size() / 10);
    std::nth_element(values.begin(), tenth, values.end());
    return *tenth;
}

double FirstStepMeasure::difference(const QImage &boxA, const QImage &boxB) const {
    const QSize size = boxA.size().boundedTo(boxB.size());
    const QImage ca = coarse(boxA, size), cb = coarse(boxB, size);
    // Cells beyond the coarse pictures, when these are smaller than the box's grid, stay 0.
    std::vector<float> cell(std::size_t(small_.width() * small_.height()), 0);
    for (int y = 0; y < small_.height() && y < ca.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(ca.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(cb.constScanLine(y));
        for (int x = 0; x < small_.width() && x < ca.width(); ++x)
            cell[std::size_t(y * small_.width() + x)] =
                float(std::abs(qRed(la[x]) - qRed(lb[x])) + std::abs(qGreen(la[x]) - qGreen(lb[x])) +
                      std::abs(qBlue(la[x]) - qBlue(lb[x]))) /
                3.0f;
    }
    // A draw with no sure cells scores 0, and that 0 can become the poor draw.
    return poorDraw([&](const std::vector<int> &cells) {
        double sum = 0;
        for (int k : cells)
            sum += cell[std::size_t(k)];
        return cells.empty() ? 0.0 : sum / double(cells.size());
    });
}

double coverDifference(QRgb colour, unsigned coverRgb) {
    return deltaE(toLab(colour), toLab(coverRgb));
}

// Colour differences to the cover are computed once per cell; each draw then takes the median over
// its cells, and poorDraw keeps the tenth-percentile draw.
double FirstStepMeasure::coverContrast(const QImage &box) const {
    const QImage cb = coarse(box, box.size());
    std::vector<float> cell(std::size_t(small_.width() * small_.height()), 0);
    for (int y = 0; y < small_.height() && y < cb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(cb.constScanLine(y));
        for (int x = 0; x < small_.width() && x < cb.width(); ++x)
            cell[std::size_t(y * small_.width() + x)] = float(coverDifference(line[x], coverRgb_));
    }
    // Reused across draws, so each draw only clears it instead of allocating a new vector.
    std::vector<float> seen;
    return poorDraw([&](const std::vector<int> &cells) {
        seen.clear();
        for (int k : cells)
            seen.push_back(cell[std::size_t(k)]);
        if (seen.empty())
            return 0.0;
        // the median: a picture whose pieces mostly look like covers blends in
        // whatever its other pieces show
        const auto middle = seen.begin() + std::ptrdiff_t(seen.size() / 2);
        std::nth_element(seen.begin(), middle, seen.end());
        return double(*middle);
    });
}

QImage firstStepView(const QImage &box, int words, unsigned coverRgb, const std::vector<int> &open) {
    // Each pixel inside the box goes to the containing rectangle with the nearest centre; if that
    // piece is not in `open`, or no rectangle holds the pixel (nearest stays -1, unless `open`
    // holds -1), the pixel gets the opaque cover colour. Pixels beyond the box are left as they
    // are.
    QImage out = box.convertToFormat(QImage::Format_RGB32);
    const QSize size = puzzleBoxSize(words);
    for (int y = 0; y < std::min(size.height(), out.height()); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < std::min(size.width(), out.width()); ++x) {
            int nearest = -1;
            double best = 1e9;
            for (int j = 0; j < PuzzlePieces; ++j) {
                const QRect r = puzzlePieceRect(j);
                if (!r.contains(x, y))
                    continue;
                // Distance to QRect::center(), whose coordinates are integers.
                const double d = std::hypot(r.center().x() - x, r.center().y() - y);
                if (d < best)
                    best = d, nearest = j;
            }
            if (std::find(open.begin(), open.end(), nearest) == open.end())
                line[x] = 0xff000000 | coverRgb;
        }
    }
    return out;
}

FirstStepLikeness firstStepLikeness(const QString &topicCode, int words,
                                    const QList<std::pair<QString, QImage>> &pictures) {
    // One measure serves all pictures, so every pair and every contrast is judged through the same
    // draws.
    const FirstStepMeasure measure(words, coverRgbOf(topicCode.toStdString()));
    QList<QImage> boxes;
    for (const auto &named : pictures)
        boxes << inPuzzleBox(named.second, words);
    FirstStepLikeness r;
    // Both start above any value they can take: a difference is at most 255, and 1000 lies far
    // above the CIE76 distance between any two sRGB colours.
    r.leastDifference = 255;
    r.leastContrast = 1000;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QString &name = pictures[i].first;
        // j < i visits each unordered pair once, with the earlier picture named first in
        // leastPair.
        for (qsizetype j = 0; j < i; ++j) {
            const double d = measure.difference(boxes[i], boxes[j]);
            if (d < r.leastDifference) {
                r.leastDifference = d;
                r.leastPair = pictures[j].first + QLatin1Char('/') + name;
            }
            if (d < MinFirstStepDifference)
                r.faults << QStringLiteral("%1: as the Puzzle starts (%2 pieces in place) looks almost the same as "
                                           "%3 (difference %4; at least %5)")
                                .arg(name)
                                .arg(DefaultStartingPieces)
                                .arg(pictures[j].first)
                                .arg(d, 0, 'f', 1)
                                .arg(MinFirstStepDifference, 0, 'f', 0);
        }
        // Each picture's contrast is measured once, inside the pair loop's outer pass.
        const double contrast = measure.coverContrast(boxes[i]);
        if (contrast < r.leastContrast) {
            r.leastContrast = contrast;
            r.leastContrastOf = name;
        }
        if (contrast < MinCoverContrast)
            r.faults << QStringLiteral("%1: as the Puzzle starts, its pieces look almost like the covers around them "
                                       "(colour difference %2; at least %3)")
                            .arg(name)
                            .arg(contrast, 0, 'f', 1)
                            .arg(MinCoverContrast, 0, 'f', 0);
    }
    // With fewer than two pictures there is no pair, so 0 replaces the starting 255; leastContrast
    // stays at 1000 when there are no pictures.
    if (pictures.size() < 2)
        r.leastDifference = 0;
    return r;
}

// Counts the mask's non-zero pixels and, among those inside the picture's own area, the ones whose
// largest channel difference from the edge background exceeds 48; mask pixels beyond the picture
// count in the total but never as content.
double contentShare(const QImage &boxPicture, const QImage &mask, QSize pictureSize) {
    const QImage img = boxPicture.convertToFormat(QImage::Format_RGB32);
    const QColor bg = edgeBackground(img, pictureSize);
    constexpr int Distinct = 48;
    int content = 0, total = 0;
    for (int y = 0; y < std::min(img.height(), mask.height()); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        const uchar *m = mask.constScanLine(y);
        for (int x = 0; x < std::min(img.width(), mask.width()); ++x) {
            // The mask is read one byte per pixel, so it must be 8-bit grey.
            if (!m[x])
                continue;
            ++total;
            if (x >= pictureSize.width() || y >= pictureSize.height())
                continue;
            const QRgb c = line[x];
            // Against a background of (200,104,56), the pixel (250,104,56) differs by 50 in red
            // and counts, while a pixel within 48 on every channel does not.
            if (std::max({std::abs(qRed(c) - bg.red()), std::abs(qGreen(c) - bg.green()),
                          std::abs(qBlue(c) - bg.blue())}) > Distinct)
                ++content;
        }
    }
    // An empty mask gives 0 rather than a division by zero.
    return total ? double(content) / total : 0;
}

} // namespace lirabel::content
