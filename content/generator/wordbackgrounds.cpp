// The grounds of a topic's word pictures.

#include "drawing.h"

#include "emoji.h"
#include "puzzleview.h"
#include "recipe.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace lirabel::content {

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
