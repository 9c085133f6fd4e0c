// The scenes: the backgrounds behind the activities, drawn as the program
// loads them.

#include "drawing.h"

#include "bmp.h"
#include "drawkit.h"
#include "emoji.h"
#include "sources.h"

#include <QPainter>

#include <algorithm>

namespace lirabel::content {

using namespace draw;

namespace {
struct SceneLayers {
    QImage picture;
    QImage cover; // the emoji alone, on transparent
};

SceneLayers renderScene(const Scene &scene, EmojiFont &font) {
    SceneLayers l;
    l.cover = QImage(SceneWidth, SceneHeight, QImage::Format_ARGB32_Premultiplied);
    l.cover.fill(Qt::transparent);
    QPainter p(&l.cover);
    prepare(p);
    for (const Placement &pl : scene.placements)
        drawGlyph(p, font, pl.emoji, QPointF(pl.x, pl.y), pl.size);
    p.end();
    // The gradient in the steps the stored bitmap can hold, so that what a
    // contact sheet shows is what the program shows.
    l.picture = QImage(SceneWidth, SceneHeight, QImage::Format_RGB32);
    for (int y = 0; y < SceneHeight; ++y) {
        const QRgb c = gradientRow(scene.top, scene.bottom, y, SceneHeight).rgb();
        std::fill_n(reinterpret_cast<QRgb *>(l.picture.scanLine(y)), SceneWidth, c);
    }
    QPainter q(&l.picture);
    q.drawImage(0, 0, l.cover);
    q.end();
    return l;
}
} // namespace

QImage drawScene(const Scene &scene, EmojiFont &font) {
    return renderScene(scene, font).picture;
}

QByteArray sceneBitmap(const Scene &scene, EmojiFont &font) {
    const SceneLayers l = renderScene(scene, font);
    return encodeRle8Bmp(quantizeScene(l.picture, l.cover, scene.top, scene.bottom));
}

} // namespace lirabel::content
