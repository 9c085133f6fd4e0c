#pragma once
// Photos as a phone makes them, for the tests of a teacher's topics: large,
// baseline or progressive JPEG or PNG, and turned by an EXIF orientation rather
// than in their pixels.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

namespace lirabel::test {

// A photo of `size` whose top-left quarter is `mark` and the rest `ground`: its
// orientation shows in where the mark lands.
inline QImage markedPhoto(QSize size, QColor mark, QColor ground) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height() / 2, mark);
    return image;
}

enum class PhotoFormat { Baseline, Progressive, Png };

inline QByteArray encodePhoto(const QImage &image, PhotoFormat format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == PhotoFormat::Png ? "png" : "jpg");
    if (format != PhotoFormat::Png)
        writer.setQuality(90);
    writer.setProgressiveScanWrite(format == PhotoFormat::Progressive);
    writer.write(image);
    return bytes;
}

// The JPEG with an EXIF segment (APP1) that says how the picture is to be turned
// to be seen upright (orientation 1 to 8; 6: turned a quarter clockwise, as a
// phone held upright writes it), placed after the JFIF segment.
inline QByteArray withExifOrientation(const QByteArray &jpeg, int orientation) {
    const QByteArray tiff = QByteArray("MM\x00\x2a\x00\x00\x00\x08", 8)         // big-endian, IFD at 8
                            + QByteArray("\x00\x01", 2)                         // one entry
                            + QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8) // Orientation, SHORT, 1
                            + QByteArray(1, '\0') + QByteArray(1, char(orientation)) + QByteArray(2, '\0') +
                            QByteArray(4, '\0'); // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    const int length = int(payload.size()) + 2;
    const QByteArray segment = QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + payload;
    // After the SOI marker and, when there is one, the APP0 (JFIF) segment.
    int at = 2;
    if (jpeg.size() > 6 && uchar(jpeg[2]) == 0xff && uchar(jpeg[3]) == 0xe0)
        at = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    return jpeg.left(at) + segment + jpeg.mid(at);
}

} // namespace lirabel::test
