/*
 * Turns an RGB scene with a coverage mask into an 8-bit indexed image, then writes that image as
 * an RLE8-compressed BMP. quantizeScene reserves the first GradientLevels palette entries for a
 * stepped vertical gradient between two colours. Uncovered pixels take their row's gradient entry
 * directly, and gradientRow gives the same stepped colour for any row. Covered pixels are mapped
 * to median-cut colours of the covered area, with Floyd-Steinberg error kept among covered pixels.
 * encodeRle8Bmp then writes the headers, a 256-entry colour table and the run-length rows from the
 * bottom up.
 */
#include "bmp.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace lirabel::content {

namespace {

// Maps the top row to level 0 and the bottom row to GradientLevels-1, rounding in between. A
// height of 1 or less gives 0 and avoids a division by zero.
int levelOf(int y, int height) {
    return height > 1 ? int(std::lround(double(y) * (GradientLevels - 1) / (height - 1))) : 0;
}

// Blends each channel linearly and rounds: t=0 gives a and t=1 gives b. The alpha of a and b is
// not kept.
QColor mix(QColor a, QColor b, double t) {
    return QColor(int(std::lround(a.red() + (b.red() - a.red()) * t)),
                  int(std::lround(a.green() + (b.green() - a.green()) * t)),
                  int(std::lround(a.blue() + (b.blue() - a.blue()) * t)));
}

struct Box {
    std::vector<std::size_t> bins; // indexes into the 15-bit histogram
};

// Median cut over a 5-bit-per-channel histogram; each colour is the mean of the
// pixels that fell in its box.
std::vector<QRgb> medianCut(const std::vector<QRgb> &pixels, int colours) {
    // There are 32768 bins with 5 bits per channel. For example, (255,128,0) goes to 31<<10 |
    // 16<<5 | 0 = 32256. The per-bin sums let each palette colour be a true mean.
    constexpr std::size_t Bins = 1 << 15;
    std::vector<double> count(Bins, 0), sr(Bins, 0), sg(Bins, 0), sb(Bins, 0);
    for (QRgb c : pixels) {
        const std::size_t bin = std::size_t((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3));
        count[bin] += 1;
        sr[bin] += qRed(c);
        sg[bin] += qGreen(c);
        sb[bin] += qBlue(c);
    }
    std::vector<Box> boxes(1);
    for (std::size_t b = 0; b < Bins; ++b)
        if (count[b] > 0)
            boxes[0].bins.push_back(b);
    // With no covered pixels, the palette contributes no colours.
    if (boxes[0].bins.empty())
        return {};
    // Channel 0 is red (bits 10–14), 1 is green (bits 5–9) and 2 is blue (bits 0–4).
    auto channel = [](std::size_t bin, int ch) { return int(bin >> (10 - 5 * ch)) & 31; };
    while (int(boxes.size()) < colours) {
        // split the box whose widest channel, weighted by its pixels, is largest
        double bestScore = 0;
        std::size_t best = 0;
        int bestCh = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // A box of one bin cannot be split.
            if (boxes[i].bins.size() < 2)
                continue;
            double pixelsIn = 0;
            for (std::size_t b : boxes[i].bins)
                pixelsIn += count[b];
            for (int ch = 0; ch < 3; ++ch) {
                int lo = 31, hi = 0;
                for (std::size_t b : boxes[i].bins) {
                    lo = std::min(lo, channel(b, ch));
                    hi = std::max(hi, channel(b, ch));
                }
                // The range is weighted by the square root of the pixel count, so large boxes are
                // preferred without pixel count dominating over spread.
                const double score = (hi - lo) * std::sqrt(pixelsIn);
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                    bestCh = ch;
                }
            }
        }
        // When no box has any spread left, the loop ends early and the palette holds fewer colours
        // than asked.
        if (bestScore <= 0)
            break;
        auto &bins = boxes[best].bins;
        std::sort(bins.begin(), bins.end(),
                  [&](std::size_t a, std::size_t b) { return channel(a, bestCh) < channel(b, bestCh); });
        double total = 0, half = 0;
        for (std::size_t b : bins)
            total += count[b];
        std::size_t cut = 0;
        // Bins are taken until the running count reaches half. With counts 1,1,10 (total 12), the
        // loop stops with cut=2, and the clamp turns 3 into 2, giving the boxes [1,1] and [10].
        // The clamp keeps both halves non-empty.
        while (cut + 1 < bins.size() && (half += count[bins[cut]]) < total / 2)
            ++cut;
        cut = std::clamp<std::size_t>(cut + 1, 1, bins.size() - 1);
        Box other;
        other.bins.assign(bins.begin() + std::ptrdiff_t(cut), bins.end());
        bins.resize(cut);
        boxes.push_back(std::move(other));
    }
    std::vector<QRgb> palette;
    for (const Box &box : boxes) {
        double n = 0, r = 0, g = 0, b = 0;
        for (std::size_t bin : box.bins) {
            n += count[bin];
            r += sr[bin];
            g += sg[bin];
            b += sb[bin];
        }
        // n is positive, since every bin in a box has a count above zero.
        palette.push_back(qRgb(int(std::lround(r / n)), int(std::lround(g / n)), int(std::lround(b / n))));
    }
    return palette;
}

int nearest(const QList<QRgb> &palette, int r, int g, int b) {
    // The distance weights red by 2, green by 4 and blue by 3. On a tie the lower index wins, so
    // gradient entries win over median-cut entries.
    int best = 0, bestD = INT32_MAX;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
        const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

// The BMP header fields are little-endian.
void put16(QByteArray &b, quint16 v) {
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}
void put32(QByteArray &b, quint32 v) {
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

} // namespace

// Gives the same stepped colour that quantizeScene assigns to uncovered pixels of row y.
QColor gradientRow(QColor top, QColor bottom, int y, int height) {
    return mix(top, bottom, double(levelOf(y, height)) / (GradientLevels - 1));
}

QImage quantizeScene(const QImage &rgbIn, const QImage &coverIn, QColor top, QColor bottom) {
    // The conversions let scanlines be read as QRgb, and the mask needs an alpha channel.
    const QImage rgb = rgbIn.convertToFormat(QImage::Format_RGB32);
    const QImage cover = coverIn.convertToFormat(QImage::Format_ARGB32);
    const int w = rgb.width(), h = rgb.height();

    QList<QRgb> palette;
    // Because the gradient comes first, a level number is also its palette index, which the
    // uncovered branch relies on.
    for (int k = 0; k < GradientLevels; ++k)
        palette << mix(top, bottom, double(k) / (GradientLevels - 1)).rgb();
    // Only pixels with non-zero alpha in the mask shape the median-cut colours.
    std::vector<QRgb> covered;
    for (int y = 0; y < h; ++y) {
        const auto *c = reinterpret_cast<const QRgb *>(cover.constScanLine(y));
        const auto *p = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qAlpha(c[x]) > 0)
                covered.push_back(p[x]);
    }
    for (QRgb c : medianCut(covered, 256 - GradientLevels))
        palette << c;
    // Unused slots are filled with black, so the table always has 256 entries.
    while (palette.size() < 256)
        palette << qRgb(0, 0, 0);

    QImage out(w, h, QImage::Format_Indexed8);
    out.setColorTable(palette);
    // Floyd-Steinberg, with the error kept inside the covered pixels.
    std::vector<std::array<double, 3>> err(std::size_t(w + 2) * 2, {0, 0, 0});
    for (int y = 0; y < h; ++y) {
        auto *row = out.scanLine(y);
        const auto *c = reinterpret_cast<const QRgb *>(cover.constScanLine(y));
        const auto *p = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        auto *cur = &err[std::size_t(y % 2) * std::size_t(w + 2)];
        auto *next = &err[std::size_t((y + 1) % 2) * std::size_t(w + 2)];
        std::fill(next, next + w + 2, std::array<double, 3>{0, 0, 0});
        const int level = levelOf(y, h);
        for (int x = 0; x < w; ++x) {
            // Uncovered pixels take the gradient index and neither receive nor pass on any error.
            if (qAlpha(c[x]) == 0) {
                row[x] = uchar(level);
                continue;
            }
            const auto &e = cur[x + 1];
            const int r = std::clamp(int(std::lround(qRed(p[x]) + e[0])), 0, 255);
            const int g = std::clamp(int(std::lround(qGreen(p[x]) + e[1])), 0, 255);
            const int b = std::clamp(int(std::lround(qBlue(p[x]) + e[2])), 0, 255);
            const int idx = nearest(palette, r, g, b);
            row[x] = uchar(idx);
            // The error is measured from the clamped value, not from the original pixel.
            const std::array<double, 3> q = {double(r - qRed(palette[idx])), double(g - qGreen(palette[idx])),
                                             double(b - qBlue(palette[idx]))};
            auto spread = [&](std::array<double, 3> &to, double f) {
                for (int k = 0; k < 3; ++k)
                    to[std::size_t(k)] += q[std::size_t(k)] * f;
            };
            // The 7/16, 3/16, 5/16 and 1/16 shares go only to covered neighbours. Shares toward
            // uncovered pixels are dropped, so no error bleeds into the gradient.
            if (x + 1 < w && qAlpha(c[x + 1]) > 0)
                spread(cur[x + 2], 7.0 / 16);
            if (y + 1 < h) {
                const auto *below = reinterpret_cast<const QRgb *>(cover.constScanLine(y + 1));
                if (x > 0 && qAlpha(below[x - 1]) > 0)
                    spread(next[x], 3.0 / 16);
                if (qAlpha(below[x]) > 0)
                    spread(next[x + 1], 5.0 / 16);
                if (x + 1 < w && qAlpha(below[x + 1]) > 0)
                    spread(next[x + 2], 1.0 / 16);
            }
        }
    }
    return out;
}

QByteArray encodeRle8Bmp(const QImage &img) {
    const int w = img.width(), h = img.height();
    QByteArray bits;
    // A BMP with a positive height stores its rows bottom first.
    for (int y = h - 1; y >= 0; --y) { // bottom-up
        const uchar *row = img.constScanLine(y);
        // Runs are capped at 255, the largest one-byte count.
        auto runAt = [&](int i) {
            int n = 1;
            while (i + n < w && n < 255 && row[i + n] == row[i])
                ++n;
            return n;
        };
        int i = 0;
        while (i < w) {
            const int run = runAt(i);
            // Runs of three or more are written as a count byte followed by an index byte.
            if (run >= 3) {
                bits.append(char(run)).append(char(row[i]));
                i += run;
                continue;
            }
            // a stretch of short runs goes out as literal bytes
            int j = i;
            // Gathers short runs into one literal stretch of at most 255 bytes, stopping before
            // any run of three or more.
            while (j < w && j - i < 255) {
                const int r = runAt(j);
                if (r >= 3)
                    break;
                j += std::min(r, 255 - (j - i));
            }
            const int len = j - i;
            // Absolute mode needs at least 3 bytes, because a count of 0, 1 or 2 after a 0 byte is
            // an escape. Shorter stretches are written as runs of length 1.
            if (len < 3) {
                for (int k = i; k < j; ++k)
                    bits.append(char(1)).append(char(row[k]));
            } else {
                bits.append(char(0)).append(char(len));
                bits.append(reinterpret_cast<const char *>(row + i), len);
                // Literal data is padded to an even length.
                if (len & 1)
                    bits.append(char(0));
            }
            i = j;
        }
        bits.append(char(0)).append(char(0)); // end of line
    }
    bits.append(char(0)).append(char(1)); // end of bitmap

    // 14 bytes of file header, 40 of info header and 1024 of colour table give 1078.
    const quint32 offset = 14 + 40 + 256 * 4;
    QByteArray out;
    out.append("BM");
    put32(out, offset + quint32(bits.size()));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, quint32(w));
    put32(out, quint32(h));
    put16(out, 1);
    put16(out, 8);
    put32(out, 1); // BI_RLE8
    put32(out, quint32(bits.size()));
    // 2835 pixels per metre is about 72 dpi, horizontally and vertically.
    put32(out, 2835);
    put32(out, 2835);
    // Declares all 256 colours as used; 0 important colours means all of them.
    put32(out, 256);
    put32(out, 0);
    const QList<QRgb> table = img.colorTable();
    for (int k = 0; k < 256; ++k) {
        // Entries are stored as blue, green, red and a zero byte, and entries missing from the
        // table are written as zero.
        const QRgb c = k < table.size() ? table[k] : 0;
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(0));
    }
    out.append(bits);
    return out;
}

} // namespace lirabel::content
