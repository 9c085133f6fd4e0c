/*
 * Turns a photo file into the JPEG pictures that a topic, or a teacher's own picture for a word,
 * is drawn from. readPhoto checks the file and decodes it once, upright, at the smallest size that
 * covers what will be cut from it. cropRect and cutToShape take the largest part of that image
 * with a page picture's proportions and scale it. writePicturePair writes each cut at page size
 * and at twice it, and writeWordPictures does this for a word's picture and its Memory card.
 * changeWordPicture writes those four files in a work folder of the process and renames them into
 * place; restoreWordPicture deletes them.
 */
#include "mytopics/topicphoto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "contentformat/names.h"
#include "contentformat/safefile.h"

namespace lirabel::mytopics {

namespace {

constexpr int JpegQuality = 85;

// The three-quarter-turn orientations also carry this bit, so true means width and height swap
// once the image is turned upright.
bool rotatesQuarter(QImageIOHandler::Transformations t) {
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

// A caller that passes no why gets nothing written.
void say(QString *why, const QString &text) {
    if (why)
        *why = text;
}

} // namespace

QImage readPhoto(const QString &path, QSize cover, QString *why) {
    QFile file;
    QString reason;
    if (!openRegularFile(file, path, &reason)) {
        say(why, reason);
        return {};
    }
    if (file.size() > MaxPhotoFileBytes) {
        say(why, QStringLiteral("is larger than %1 MB").arg(MaxPhotoFileBytes >> 20));
        return {};
    }
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // Only the header is read here, so an oversized declared picture is refused before any pixel
    // is decoded.
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        say(why, QStringLiteral("is not a picture this program can read"));
        return {};
    }
    if (stored.width() > MaxPhotoSide || stored.height() > MaxPhotoSide) {
        say(why, QStringLiteral("is larger than %1 pixels on a side").arg(MaxPhotoSide));
        return {};
    }
    // The reduced size is asked for in the file's own orientation; the turn comes
    // after decoding.
    const QSize upright = rotatesQuarter(reader.transformation()) ? stored.transposed() : stored;
    QSize reduced = stored;
    if (cover.isValid()) {
        // The larger ratio is taken so both sides still cover, and the cap at 1 never enlarges.
        // Example: stored 4032x3024 with no turn, cover 500x354: scale = max(0.124, 0.117) =
        // 500/4032, reduced = 500x375.
        const double scale =
            std::min(1.0, std::max(double(cover.width()) / upright.width(), double(cover.height()) / upright.height()));
        reduced = QSize(std::max(1, int(std::ceil(stored.width() * scale))),
                        std::max(1, int(std::ceil(stored.height() * scale))));
    }
    // JPEG decodes straight at a reduced scale. Other readers decode the whole
    // picture whatever is asked, and Qt would then smooth it down in one slow
    // pass: a quick halving first to twice the size, then the smooth pass.
    const bool decodesReduced = reader.supportsOption(QImageIOHandler::ScaledSize);
    // Without a reduction, the picture is decoded at its stored size.
    if (decodesReduced && reduced != stored)
        reader.setScaledSize(reduced);
    QImage image = reader.read();
    if (image.isNull()) {
        say(why, QStringLiteral("cannot be read (%1)").arg(reader.errorString()));
        return {};
    }
    // Here the image is already turned by autoTransform, so the target is turned the same way.
    // Example: 6000 wide with a 500 target: 6000 > 2000, so a fast pass to 1000, then a smooth one
    // to 500.
    if (!decodesReduced && reduced != stored) {
        const QSize target = rotatesQuarter(reader.transformation()) ? reduced.transposed() : reduced;
        if (image.width() > 4 * target.width())
            image = image.scaled(target * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// Proportions are compared by cross-multiplying in 64 bits, with no division until a side is cut.
// Example: image 500x375, shape 250x177: 88500 < 93750, so the height becomes 354 and the top is
// lround(21 * 0.5) = 11 at offset 0. Equal proportions keep the whole image.
QRect cropRect(QSize image, QSize shape, double offset) {
    if (image.isEmpty() || shape.isEmpty())
        return {};
    offset = std::clamp(offset, -1.0, 1.0);
    // Compared across: image.w / image.h against shape.w / shape.h.
    const qint64 imageCross = qint64(image.width()) * shape.height();
    const qint64 shapeCross = qint64(shape.width()) * image.height();
    QRect r(QPoint(0, 0), image);
    if (imageCross > shapeCross) {
        // At least one pixel is kept even for an extreme shape.
        r.setWidth(std::max(1, int(shapeCross / shape.height())));
        r.moveLeft(int(std::lround((image.width() - r.width()) * (offset + 1) / 2)));
    } else if (imageCross < shapeCross) {
        r.setHeight(std::max(1, int(imageCross / shape.width())));
        r.moveTop(int(std::lround((image.height() - r.height()) * (offset + 1) / 2)));
    }
    return r;
}

QImage cutToShape(const QImage &photo, QSize size, double offset) {
    const QRect r = cropRect(photo.size(), size, offset);
    // An empty image or shape yields a null picture, which writePicturePair then fails to write.
    if (r.isEmpty())
        return {};
    return photo.copy(r).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool writePicturePair(const QImage &picture, QSize page, const QString &stem, QString *why) {
    for (int scale : {1, 2}) {
        const QString path = stem + (scale == 2 ? QStringLiteral("@2x.jpg") : QStringLiteral(".jpg"));
        QImageWriter writer(path, "jpg");
        writer.setQuality(JpegQuality);
        writer.setOptimizedWrite(true);
        // Each size is cut afresh from picture, always in the middle.
        if (!writer.write(cutToShape(picture, page * scale))) {
            say(why, QStringLiteral("%1 cannot be written (%2)").arg(path, writer.errorString()));
            return false;
        }
    }
    return true;
}

QStringList wordPictureFiles(const QString &code, int word) {
    const QString jpg = QStringLiteral(".jpg");
    const QString w = names::wordPicture(code, word), a = names::memoryPicture(code, word);
    return {w + jpg, names::sharpPicture(w) + jpg, a + jpg, names::sharpPicture(a) + jpg};
}

// One cut at twice the word shape is made first. The Memory card is cut again from it to its own
// proportions, so both come from the same part of the photo.
bool writeWordPictures(const QString &pictures, const QString &code, int word, int wordCount, const QImage &picture,
                       QString *why) {
    const QSize shape = wordPictureSize(wordCount);
    const QImage cut = cutToShape(picture, sharp(shape));
    return writePicturePair(cut, shape, pictures + names::wordPicture(code, word), why) &&
           writePicturePair(cut, PictureShape::Memory, pictures + names::memoryPicture(code, word), why);
}

bool changeWordPicture(const QString &ownPictures, const QString &code, int word, int wordCount, const QImage &picture,
                       QString *why) {
    // Named by process id, so two running copies never share it. It is emptied first, in case a
    // process with the same id left it behind.
    const QString work = ownPictures + QStringLiteral(".changing-%1/").arg(::getpid());
    QDir(work).removeRecursively();
    const bool written = QDir().mkpath(work + code) && QDir().mkpath(ownPictures + code) &&
                         staysInside(ownPictures, ownPictures + code) &&
                         writeWordPictures(work, code, word, wordCount, picture, why);
    bool moved = written;
    // Once one rename fails, the && skips the rest. Each rename replaces any file already at that
    // name.
    for (const QString &name : wordPictureFiles(code, word))
        moved = moved && std::rename(QFile::encodeName(work + name).constData(),
                                     QFile::encodeName(ownPictures + name).constData()) == 0;
    QDir(work).removeRecursively();
    // A reason already set by writeWordPictures is kept; the generic one is used only when why is
    // still empty.
    if (written && !moved)
        say(why, QStringLiteral("%1 cannot be written").arg(ownPictures + code));
    else if (!written && why && why->isEmpty())
        say(why, QStringLiteral("%1 cannot be made").arg(ownPictures + code));
    return moved;
}

// Files that are missing count as done. The loop goes on after a failure, so why holds the last
// file that could not be removed.
bool restoreWordPicture(const QString &ownPictures, const QString &code, int word, QString *why) {
    bool ok = true;
    for (const QString &name : wordPictureFiles(code, word)) {
        const QString path = ownPictures + name;
        if (QFileInfo::exists(path) && staysInside(ownPictures, path) && !QFile::remove(path)) {
            say(why, QStringLiteral("%1 cannot be removed").arg(path));
            ok = false;
        }
    }
    return ok;
}

} // namespace lirabel::mytopics
