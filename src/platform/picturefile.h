#pragma once
// Reading a picture file. JPEG, the common case, is decoded straight into the
// screen's pixel format, already scaled down by libjpeg; anything else goes through
// Qt's image readers.
//
// A picture is never decoded larger than it is shown, and the pictures of one topic
// share a budget: a content folder comes from other people, and a few hundred bytes
// of header can otherwise claim gigabytes and seconds of a frozen window.

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

namespace lirabel {

// No file is read past this many bytes: the largest picture a page shows is a
// scene of 929 x 667, a few hundred kB even as an uncompressed BMP.
constexpr qint64 MaxPictureFileBytes = qint64(32) << 20;
// A picture that declares more than this on a side is refused before anything is
// allocated for it.
constexpr int MaxPictureSide = 4096;
// The most one decoder may allocate for one picture (Qt's allocation limit, and
// libjpeg's working memory).
constexpr int MaxDecodedMegabytes = 64;
// What one topic's pictures may cost together.
constexpr qint64 TopicPictureBudgetBytes = qint64(64) << 20;

// Bytes of decoded pixels a topic's pictures may still take. What is counted is
// what the decoder fills at full resolution, not only what is kept: Qt's readers
// (PNG, GIF, BMP, icons...) decode a picture whole before it is scaled down, and
// a progressive JPEG keeps every coefficient of the whole picture; a baseline
// JPEG costs only the pixels libjpeg writes at its reduced scale.
//
// Once a picture does not fit, the budget is spent: that picture and every later
// one are refused and show blank, as a missing file does, until reset() (each
// topic load).
class PictureBudget {
public:
    explicit PictureBudget(qint64 bytes = TopicPictureBudgetBytes) : size_(bytes), left_(bytes) {}
    void reset() {
        left_ = size_;
        held_.clear();
    }
    // Takes bytes when they fit; otherwise spends what is left and returns false.
    bool take(qint64 bytes) {
        if (bytes > left_) {
            left_ = 0;
            return false;
        }
        left_ -= bytes;
        return true;
    }
    // A picture read again (the page's scale changed) replaces the copy read
    // before: each picture is counted once, by name. release() gives back what
    // the name holds (nothing once the budget is spent) and returns it; hold()
    // records what it holds now.
    qint64 release(const QString &name) {
        const qint64 bytes = held_.take(name);
        if (spent())
            return 0;
        left_ += bytes;
        return bytes;
    }
    void hold(const QString &name, qint64 bytes) { held_.insert(name, bytes); }
    bool spent() const { return left_ <= 0; }
    qint64 left() const { return left_; }
    qint64 size() const { return size_; }

private:
    qint64 size_;
    qint64 left_;
    QHash<QString, qint64> held_;
};

// The size a picture of `picture` pixels is decoded at when shown in a box of
// `shown` pixels: scaled down to fit inside it with its proportions kept, never
// enlarged, at least 1 x 1. An invalid `shown` leaves the picture's own size.
QSize fitWithin(QSize picture, QSize shown);

// The size a picture file declares, from its header alone (nothing is decoded):
// invalid when the file is not a regular file, is larger than
// MaxPictureFileBytes or declares no size.
QSize pictureFileSize(const QString &path);

// A null image when the file is missing, is not a regular file, is larger than
// MaxPictureFileBytes, cannot be decoded, is over the limits above, or does not
// fit in what is left of `budget` (when one is given). The picture comes back no
// larger than `shown` (when valid); why it was refused, in a few words, goes to
// `why` when given.
QImage readPictureFile(const QString &path, QSize shown = {}, PictureBudget *budget = nullptr, QString *why = nullptr);

} // namespace lirabel
