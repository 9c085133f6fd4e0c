// The faces a child of a class takes as theirs: a friendly animal on a round
// soft disc, each on a light ground of its own colour.

#include "drawing.h"

#include "contentformat/names.h"
#include "drawkit.h"
#include "emoji.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace lirabel::content {

using namespace draw;

namespace {

constexpr std::array<const char *, names::FaceCount> Animals = {
    "🐶", "🐱", "🐭", "🐹",    "🐰", "🦊", "🐻", "🐼", "🐨", "🐯", "🦁", "🐮", "🐷", "🐸", "🐵", "🐔",
    "🐧", "🐦", "🐤", "🦉", "🐴", "🦄", "🐝", "🐞", "🐢", "🐙", "🦋", "🐳", "🐘", "🐺", "🐑", "🐬"};

// The hue an emoji is mostly drawn in, weighted by how coloured each pixel is;
// none for a grey one (the panda).
std::optional<double> mainHue(const QImage &glyph) {
    double x = 0, y = 0, weight = 0;
    for (int py = 0; py < glyph.height(); py += 2)
        for (int px = 0; px < glyph.width(); px += 2) {
            const QColor c = QColor::fromRgba(glyph.pixel(px, py));
            if (c.alpha() < 200 || c.hslHue() < 0)
                continue;
            const double s = c.hslSaturationF(), a = c.hslHueF() * 2 * std::numbers::pi;
            x += s * std::cos(a);
            y += s * std::sin(a);
            weight += s;
        }
    if (weight <= 0 || std::hypot(x, y) < weight * 0.15)
        return std::nullopt;
    const double deg = std::atan2(y, x) * 180 / std::numbers::pi;
    return deg < 0 ? deg + 360 : deg;
}

// Each face its own place on the wheel of hues, as far as the ones still free
// allow from the animal's own colour, so that a green frog does not sit on a
// green disc.
const std::array<int, names::FaceCount> &faceSlots(EmojiFont &font) {
    static const std::array<int, names::FaceCount> hues = [&] {
        std::array<int, names::FaceCount> out{};
        std::array<bool, names::FaceCount> used{};
        for (std::size_t i = 0; i < Animals.size(); ++i) {
            const std::optional<double> own = mainHue(font.glyph(QString::fromUtf8(Animals[i])));
            std::size_t best = 0;
            double bestDistance = -1;
            for (std::size_t k = 0; k < used.size(); ++k) {
                if (used[k])
                    continue;
                const double hue = double(k) * 360 / double(used.size());
                const double d = own ? 180 - std::abs(std::fmod(std::abs(hue - *own), 360) - 180) : 180 - double(k);
                if (d > bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            used[best] = true;
            out[i] = int(best);
        }
        return out;
    }();
    return hues;
}

} // namespace

QString faceAnimal(int n) {
    return QString::fromUtf8(Animals[std::size_t(std::clamp(n, 1, names::FaceCount) - 1)]);
}

QImage drawFace(int n, EmojiFont &font, int scale) {
    const std::size_t i = std::size_t(std::clamp(n, 1, names::FaceCount) - 1);
    const int slot = faceSlots(font)[i];
    const int hue = slot * 360 / names::FaceCount;
    // Neighbours on the wheel are close on so light a ground: every other one is
    // a shade darker, so that no two grounds look alike.
    const int ground = slot % 2 ? 220 : 234;
    const QSize size = PictureSize::Face;
    QImage img = blank(size, QColor::fromHsl(hue, 150, ground), scale);
    QPainter p(&img);
    prepare(p);
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const double r = std::min(size.width(), size.height()) * 0.45;
    QRadialGradient disc(c - QPointF(r * 0.3, r * 0.35), r * 1.3);
    disc.setColorAt(0, QColor::fromHsl(hue, 150, 224));
    disc.setColorAt(1, QColor::fromHsl(hue, 130, 196));
    p.setPen(QPen(QColor::fromHsl(hue, 100, 160), r * 0.04));
    p.setBrush(disc);
    p.drawEllipse(c, r, r);
    drawGlyph(p, font, faceAnimal(n), c, r * 1.3);
    p.end();
    return finished(img);
}

} // namespace lirabel::content
