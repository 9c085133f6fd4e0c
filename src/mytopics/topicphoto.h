#pragma once
// A teacher's photo made into a topic's pictures. A phone photo is large (4032 x
// 3024, 5 MB): it is decoded once, at the smallest size that still covers the
// sharpest picture made from it, turned upright by its EXIF orientation, and cut
// to the shape of the page's picture (in the middle unless she moves the cut).
// Only the small pictures are kept; the photo itself never reaches the program.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace lirabel::mytopics {

// The pictures' sizes on the page, as the bundled topics draw them; each is kept
// at this size and at twice it ("@2x").
namespace PictureShape {
constexpr QSize Word{250, 177};       // topics of 7 to 9 words
constexpr QSize NarrowWord{188, 177}; // topics of 10 or 12 words
constexpr QSize Memory{185, 139};
constexpr QSize Sentence{274, 198};
constexpr QSize Menu{166, 120};
} // namespace PictureShape

constexpr QSize sharp(QSize page) {
    return page * 2;
}
inline QSize wordPictureSize(int wordCount) {
    return wordCount >= 10 ? PictureShape::NarrowWord : PictureShape::Word;
}

// No photo file is read past this size; a phone's are a few megabytes.
constexpr qint64 MaxPhotoFileBytes = qint64(64) << 20;
// Nor one that declares more than this many pixels on a side.
constexpr int MaxPhotoSide = 16384;

// The photo at path, upright, decoded no larger than needed to cover `cover`
// whole (its proportions kept, never enlarged). A null image when it is not a
// regular file, is too large, or cannot be read; why says which, for a teacher.
QImage readPhoto(const QString &path, QSize cover, QString *why = nullptr);

// The largest part of a picture of `image` pixels that has the proportions of
// `shape`; offset from -1 to 1 moves it from one edge to the other along the side
// that has room to spare (0: the middle).
QRect cropRect(QSize image, QSize shape, double offset = 0);

// The photo cut to shape (cropRect) and scaled to `size`, smoothly.
QImage cutToShape(const QImage &photo, QSize size, double offset = 0);

// Writes the picture at `page` size to stem + ".jpg" and at twice it to stem +
// "@2x.jpg" (stem: a path without extension), both cut from `picture` to the
// shape of page in the middle. False, and why, when a file cannot be written.
bool writePicturePair(const QImage &picture, QSize page, const QString &stem, QString *why = nullptr);

// A word's picture, cut from `picture`, and its Memory card, each at both sizes,
// under a Pictures/ folder ("<code>/<code><word>.jpg", "<code>/<code><word>a.jpg").
bool writeWordPictures(const QString &pictures, const QString &code, int word, int wordCount, const QImage &picture,
                       QString *why = nullptr);

// A teacher's own picture for a word of any topic, in her pictures folder
// (platform/ownpictures.h): written whole beside its place, then moved in; taken
// away again by restoreWordPicture. False, and why, when it cannot be written.
bool changeWordPicture(const QString &ownPictures, const QString &code, int word, int wordCount, const QImage &picture,
                       QString *why = nullptr);
bool restoreWordPicture(const QString &ownPictures, const QString &code, int word, QString *why = nullptr);
// The files a word's pictures are kept in, relative to a Pictures/ folder.
QStringList wordPictureFiles(const QString &code, int word);

} // namespace lirabel::mytopics
