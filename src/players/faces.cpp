/*
 * Loads face n's picture, decoded at the shown size. When it is missing, it draws the number on a
 * disc instead, with a hue that depends on the face.
 */
#include "players/faces.h"

#include <QPainter>

#include "contentformat/names.h"
#include "core/state.h"

namespace lirabel {

QPixmap facePicture(const SharedState &m, int face, QSize designed, double scale) {
    const QSize shown = (QSizeF(designed) * scale).toSize();
    // Decoded straight at the shown pixel size rather than scaled afterwards.
    QPixmap p = m.LoadPictureExact(m.PicturesPath + names::facePicture(face) + QStringLiteral(".jpg"), shown);
    if (p.isNull()) {
        QImage img(shown, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing);
        // The hue steps by 47 degrees per face: face 3 gets 141, face 8 gets 16 (376 mod 360).
        painter.setBrush(QColor::fromHsv((face * 47) % 360, 90, 245));
        painter.setPen(Qt::NoPen);
        const int side = std::min(shown.width(), shown.height());
        const QRect disc((shown.width() - side) / 2, (shown.height() - side) / 2, side, side);
        painter.drawEllipse(disc);
        QFont f = painter.font();
        f.setPixelSize(std::max(8, side / 2));
        f.setBold(true);
        painter.setFont(f);
        painter.setPen(Qt::black);
        painter.drawText(disc, Qt::AlignCenter, QString::number(face));
        painter.end();
        p = QPixmap::fromImage(img);
    }
    // The ratio makes the pixmap lay out at the designed size while keeping its extra pixels.
    p.setDevicePixelRatio(scale);
    return p;
}

} // namespace lirabel
