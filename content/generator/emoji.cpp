/*
 * Draws single emoji from one colour font and keeps the results. The constructor opens the font at
 * its native bitmap size with fallback turned off, and records whether the system resolved that
 * family. knows() shapes a string and accepts it only as one real glyph of that font. glyph()
 * calls knows(), paints the emoji on a canvas twice the native size, crops it to its covered
 * pixels and caches the result per string. fitGlyph() then scales such a crop to a requested box.
 */
#include "emoji.h"

#include <QCryptographicHash>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace lirabel::content {

namespace {
const QString Family = QStringLiteral("Noto Color Emoji");
// The font is a CBDT bitmap font with a single strike; any other size is a
// blurry rescale of that strike done by the font engine.
constexpr int NativePixels = 109;

// Gives the smallest rectangle holding every pixel with alpha above 4, or a null QRect when no
// pixel qualifies. It reads pixels as QRgb, so it expects a 32-bit image such as the one glyph()
// paints.
QRect opaqueBounds(const QImage &img) {
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(line[x]) > 4) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}
} // namespace

EmojiFont::EmojiFont() : font_(Family) {
    font_.setPixelSize(NativePixels);
    font_.setStyleStrategy(QFont::NoFontMerging);
    // With NoFontMerging, a missing family resolves to some other family, so comparing the
    // resolved name tells whether the font is installed.
    available_ = QFontInfo(font_).family() == Family;
}

QString EmojiFont::version() {
    static const QString version = [] {
        const EmojiFont font;
        if (!font.available_)
            return QStringLiteral("none");
        // The 'head' table holds the font's revision, its modification date
        // and the checksum of the whole file: any other build of the font
        // changes it.
        const QByteArray head = QRawFont::fromFont(font.font_).fontTable("head");
        const QByteArray hash = QCryptographicHash::hash(head, QCryptographicHash::Sha256).toHex().left(16);
        return QStringLiteral("%1 %2").arg(Family, QString::fromLatin1(hash));
    }();
    return version;
}

bool EmojiFont::knows(const QString &text) const {
    if (!available_ || text.isEmpty())
        return false;
    QTextLayout layout(text, font_);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        if (run.rawFont().familyName() != Family)
            return false;
        for (quint32 index : run.glyphIndexes()) {
            // Glyph index 0 is the font's missing-glyph mark.
            if (index == 0)
                return false;
            ++glyphs;
        }
    }
    return glyphs == 1;
}

QImage EmojiFont::glyph(const QString &text) {
    if (auto it = cache_.constFind(text); it != cache_.constEnd())
        return *it;
    QImage cropped;
    if (knows(text)) {
        const int side = NativePixels * 2;
        QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setFont(font_);
        p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, text);
        p.end();
        const QRect r = opaqueBounds(img);
        if (r.isValid())
            cropped = img.copy(r);
    }
    // Refused and blank strings are cached as null images too, so they are not shaped again.
    cache_.insert(text, cropped);
    return cropped;
}

QImage fitGlyph(const QImage &glyph, double size) {
    if (glyph.isNull() || size < 1)
        return {};
    const double scale = size / std::max(glyph.width(), glyph.height());
    const int w = std::max(1, int(glyph.width() * scale + 0.5));
    const int h = std::max(1, int(glyph.height() * scale + 0.5));
    return glyph.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace lirabel::content
