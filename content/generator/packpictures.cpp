#include "packpictures.h"

#include "contentformat/names.h"
#include "drawing.h"
#include "emoji.h"
#include "pack.h"
#include "puzzleview.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace lirabel::content {

namespace {

constexpr int JpegQuality = 85;

// A picture drawn at its size and again at twice its size in each direction;
// draw(scale) draws it at `scale` pixels a point.
template <typename Draw> bool saveSharp(const QString &pictures, const QString &stem, Draw draw, QString *error) {
    const QString jpg = QStringLiteral(".jpg");
    if (!saveImage(draw(1), pictures + stem + jpg, error))
        return false;
    // With Huffman tables of its own (still a baseline JPEG, which the program
    // decodes straight at the size it shows): a tenth smaller, the same picture.
    const QString sharp = pictures + names::sharpPicture(stem) + jpg;
    QImageWriter writer(sharp, "jpg");
    writer.setQuality(JpegQuality);
    writer.setOptimizedWrite(true);
    if (writer.write(draw(2)))
        return true;
    if (error)
        *error = QStringLiteral("%1: cannot be written").arg(sharp);
    return false;
}

} // namespace

QStringList withSharp(const QString &stem) {
    const QString P = QStringLiteral("Pictures/"), jpg = QStringLiteral(".jpg");
    return {P + stem + jpg, P + names::sharpPicture(stem) + jpg};
}

QStringList faceOutputs() {
    QStringList o;
    for (int n = 1; n <= names::FaceCount; ++n)
        o << withSharp(names::facePicture(n));
    return o;
}

bool saveImage(const QImage &img, const QString &path, QString *error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool bmp = path.endsWith(QLatin1String(".bmp"));
    if (img.save(path, bmp ? "BMP" : "JPG", bmp ? -1 : JpegQuality))
        return true;
    if (error)
        *error = QStringLiteral("%1: cannot be written").arg(path);
    return false;
}

bool saveTopicPictures(const Topic &t, const QString &pictures, EmojiFont &font, QString *error) {
    using namespace names;
    const QString c = t.code;
    auto card = [&](const Recipe &r, QSize size) {
        return [&r, size, &font](int scale) { return drawRecipe(r, size, font, scale); };
    };
    if (!saveSharp(pictures, menuPicture(c), card(t.menu, PictureSize::Menu), error))
        return false;
    const QSize wordSize = wordPictureSize(t);
    const QList<QColor> grounds = wordBackgrounds(t.pictures(), font);
    QList<std::pair<QString, QImage>> drawn;
    for (int i = 0; i < t.words.size(); ++i) {
        auto word = [&](QSize size) {
            return [&, size](int scale) { return drawWordPicture(t.words[i].picture, size, font, grounds[i], scale); };
        };
        auto kept = [&](int scale) {
            QImage img = word(wordSize)(scale);
            if (scale == 1)
                drawn.append({wordPicture(c, i) + QStringLiteral(".jpg"), img});
            return img;
        };
        if (!saveSharp(pictures, wordPicture(c, i), kept, error) ||
            !saveSharp(pictures, memoryPicture(c, i), word(PictureSize::Memory), error))
            return false;
    }
    // A topic whose pictures a child cannot tell apart as the Puzzle starts is
    // not made.
    if (const FirstStepLikeness first = firstStepLikeness(c, int(t.words.size()), drawn); !first.faults.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 cannot be told apart as the Puzzle starts: %2")
                         .arg(c, first.faults.join(QStringLiteral("; ")));
        return false;
    }
    for (int s = 0; s < t.sentences.size(); ++s)
        if (!saveSharp(pictures, sentencePicture(c, s), card(t.sentences[s].picture, PictureSize::Sentence), error))
            return false;
    return true;
}

bool saveFaces(const QString &pictures, EmojiFont &font, QString *error) {
    for (int n = 1; n <= names::FaceCount; ++n) {
        // A face the font cannot draw would be an empty disc.
        if (font.glyph(faceAnimal(n)).isNull()) {
            if (error)
                *error = QStringLiteral("%1: the emoji font has no %2").arg(names::facePicture(n), faceAnimal(n));
            return false;
        }
        if (!saveSharp(
                pictures, names::facePicture(n), [&](int scale) { return drawFace(n, font, scale); }, error))
            return false;
    }
    return true;
}

} // namespace lirabel::content
