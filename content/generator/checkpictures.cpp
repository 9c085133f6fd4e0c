// The checker's judgement of pictures: each decodes as the program decodes it,
// within the topic's budget, and a topic's word pictures tell apart.

#include "checking.h"
#include "contentformat/names.h"
#include "contentformat/safefile.h"
#include "core/picturesizes.h"
#include "puzzleview.h"

#include <QSet>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace lirabel::content {

// A child tells the word pictures of a topic apart at a glance, whole on
// the Words page and through the pieces the Puzzle uncovers, and every
// such piece shows something of its picture.
void Checker::checkLikeness(const QString &topic, int words, const QList<std::pair<QString, QImage>> &pictures) {
    const QImage mask = puzzleMask(words);
    std::array<QImage, PuzzlePieces> pieceMasks;
    for (int piece = 0; piece < PuzzlePieces; ++piece)
        pieceMasks[std::size_t(piece)] = puzzleMask(words, piece);
    QList<QImage> boxes;
    for (const auto &[name, img] : pictures)
        boxes << inPuzzleBox(img, words);
    const QString where = QStringLiteral("Pictures/%1/").arg(topic);
    // Pictures already said to look alike, whole or through the pieces: said once.
    QSet<QString> alike;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            const double whole = pictureDifference(pictures[i].second, pictures[j].second);
            const double puzzle = pictureDifference(boxes[i], boxes[j], mask);
            if (whole < MinWholeDifference || puzzle < MinPuzzleDifference)
                alike << pictures[i].first;
            if (whole < MinWholeDifference)
                warn(topic, where + pictures[i].first,
                     QStringLiteral("looks almost the same as %1 (difference %2; at least %3)")
                         .arg(pictures[j].first)
                         .arg(whole, 0, 'f', 1)
                         .arg(MinWholeDifference, 0, 'f', 0));
            else if (puzzle < MinPuzzleDifference)
                warn(topic, where + pictures[i].first,
                     QStringLiteral("through the Puzzle's pieces looks almost the same as %1 (difference %2; at "
                                    "least %3)")
                         .arg(pictures[j].first)
                         .arg(puzzle, 0, 'f', 1)
                         .arg(MinPuzzleDifference, 0, 'f', 0));
        }
        QStringList empty;
        for (int piece = 0; piece < PuzzlePieces; ++piece)
            if (puzzleMayUncover(piece, words) &&
                contentShare(boxes[i], pieceMasks[std::size_t(piece)], pictures[i].second.size()) < MinPieceContent)
                empty << QString::number(piece);
        // A picture that is all ground, a colour filling the box, shows its
        // subject in every piece.
        if (!empty.isEmpty()) {
            QImage whole(pictures[i].second.size(), QImage::Format_Grayscale8);
            whole.fill(255);
            if (contentShare(pictures[i].second, whole, whole.size()) < MinPieceContent)
                empty.clear();
        }
        if (!empty.isEmpty())
            warn(topic, where + pictures[i].first,
                 QStringLiteral("the Puzzle's piece(s) %1 show only background").arg(empty.join(QStringLiteral(", "))));
    }
    // What the first step shows is what a child must tell apart: a topic
    // failing there is unfit, as the generator refuses to make it.
    const FirstStepLikeness first = firstStepLikeness(topic, words, pictures);
    for (const QString &f : first.faults) {
        const qsizetype colon = f.indexOf(QLatin1String(": "));
        if (!alike.contains(f.left(colon)))
            fault(topic, where + f.left(colon), f.mid(colon + 2));
    }
    if (!pictures.isEmpty())
        report_.puzzleMeasures << QStringLiteral("%1 %2 %3 (%4) %5 (%6)")
                                      .arg(topic)
                                      .arg(words)
                                      .arg(first.leastDifference, 0, 'f', 1)
                                      .arg(first.leastPair)
                                      .arg(first.leastContrast, 0, 'f', 1)
                                      .arg(first.leastContrastOf);
}

// A topic picture: the ".bmp" name first, then the same name with ".jpg".
// Returns the file the program shows, when it decodes, and in `decoded` the
// picture as it shows it.
std::optional<QString> Checker::picture(const QString &topic, const QString &stem, QSize shownAt, PictureBudget *budget,
                                        QImage *decoded) {
    const QString bmp = QStringLiteral("Pictures/%1.bmp").arg(stem);
    const QString jpg = QStringLiteral("Pictures/%1.jpg").arg(stem);
    const auto bmpPath = files_.find(bmp);
    if (bmpPath) {
        const QString why = decodeFault(*bmpPath, shownAt, budget, decoded);
        if (why.isEmpty()) {
            sharpCopy(topic, stem, *bmpPath);
            return bmpPath;
        }
        if (!files_.find(jpg)) {
            fault(topic, bmp, why);
            return std::nullopt;
        }
        warn(topic, bmp, why + QStringLiteral("; the program falls back to the .jpg"));
    }
    const auto jpgPath = files_.find(jpg);
    if (!jpgPath) {
        fault(topic, jpg,
              files_.why() == QLatin1String("missing") ? QStringLiteral("missing (and no .bmp either)") : files_.why());
        return std::nullopt;
    }
    if (const QString why = decodeFault(*jpgPath, shownAt, budget, decoded); !why.isEmpty()) {
        fault(topic, jpg, why);
        return std::nullopt;
    }
    sharpCopy(topic, stem, *jpgPath);
    return jpgPath;
}

void Checker::sharpCopy(const QString &topic, const QString &stem, const QString &shown) {
    const QString rel = QStringLiteral("Pictures/%1.jpg").arg(names::sharpPicture(stem));
    const auto path = files_.find(rel);
    if (!path) {
        if (files_.why() != QLatin1String("missing"))
            fault(topic, rel, files_.why());
        return;
    }
    QImage sharp;
    if (const QString why = decodeFault(*path, {}, nullptr, &sharp); !why.isEmpty()) {
        fault(topic, rel, why);
        return;
    }
    // The program takes the copy only when it is exactly twice the size.
    const QString name = QFileInfo(shown).fileName();
    const QSize own = pictureFileSize(shown);
    if (sharp.size() != own * 2) {
        warn(topic, rel,
             QStringLiteral("is %1 x %2, not twice %3's %4 x %5: the program shows %3 enlarged instead")
                 .arg(sharp.width())
                 .arg(sharp.height())
                 .arg(name)
                 .arg(own.width())
                 .arg(own.height()));
    }
}

void Checker::checkFaces() {
    // Without the folder, the class list shows numbers.
    QString at = folder_;
    for (const QString &name : {QStringLiteral("Pictures"), QStringLiteral("Faces")}) {
        const QStringList folders = QDir(at).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const auto it = std::find_if(folders.begin(), folders.end(),
                                     [&](const QString &d) { return d.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == folders.end())
            return;
        at += QLatin1Char('/') + *it;
    }
    for (int n = 1; n <= names::FaceCount; ++n)
        picture(QStringLiteral("faces"), names::facePicture(n), shownSize::Page, nullptr);
}

void Checker::fixedPicture(const QString &topic, const QString &name, QSize shownAt) {
    const QString rel = QStringLiteral("Pictures/") + name;
    const auto path = files_.find(rel);
    if (!path)
        fault(topic, rel, files_.why());
    else if (const QString why = decodeFault(*path, shownAt, nullptr); !why.isEmpty())
        fault(topic, rel, why);
}

// The program's own reader with its limits, at the size the picture is
// shown: what it refuses (a file too large, a picture declaring more than
// the program decodes, one past the topic's budget) shows blank there.
QString Checker::decodeFault(const QString &path, QSize shownAt, PictureBudget *budget, QImage *decoded) {
    QString why;
    const QImage img = readPictureFile(path, shownAt, budget, &why);
    if (img.isNull())
        return why;
    if (decoded)
        *decoded = img;
    // The JPEG decoder shows a cut-off file with its missing part in grey
    // and calls it a success; a whole JPEG ends with the end-of-image mark.
    QFile f;
    if (!openRegularFile(f, path))
        return {};
    const QByteArray head = f.read(3);
    f.seek(qMax<qint64>(0, f.size() - 64));
    if (head == QByteArrayLiteral("\xFF\xD8\xFF") && !f.read(64).contains("\xFF\xD9"))
        return QStringLiteral("truncated (no end-of-image mark)");
    return {};
}
} // namespace lirabel::content
