// A teacher's photos made into a topic's pictures: read upright at a reduced
// size whatever their format, cut to the page's shape, refused with a reason.

#include <QImageReader>
#include <QtTest>
#include <sys/stat.h>

#include "mytopics/topicphoto.h"
#include "support/photofixtures.h"

using namespace lirabel;
using namespace lirabel::mytopics;
using namespace lirabel::test;

namespace {

// Each channel may differ by up to 39, because JPEG coding and downscaling blur the mark's edges
// and colours.
bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

// Returns an empty path if the file cannot be opened or the write is short; readPhoto then
// receives that empty path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return f.fileName();
}

} // namespace

// phone_ is a 4032 x 3024 landscape picture that every row encodes; when it is upright, red shows
// at the first sample point, top left, and blue at the other two.
class TestTopicPhoto : public QObject {
    Q_OBJECT

    QImage phone_ = markedPhoto({4032, 3024}, Qt::red, Qt::blue);

private slots:
    // Orientation 0 adds no EXIF block, as PNG rows do. In EXIF, 1 means upright, 6 needs a
    // quarter turn clockwise to show upright, and 3 needs a half turn.
    void phonePhotos_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("orientation");
        QTest::newRow("baseline JPEG") << int(PhotoFormat::Baseline) << 1;
        QTest::newRow("progressive JPEG") << int(PhotoFormat::Progressive) << 1;
        QTest::newRow("PNG") << int(PhotoFormat::Png) << 0;
        QTest::newRow("held upright (EXIF 6)") << int(PhotoFormat::Baseline) << 6;
        QTest::newRow("progressive, held upright") << int(PhotoFormat::Progressive) << 6;
        QTest::newRow("upside down (EXIF 3)") << int(PhotoFormat::Baseline) << 3;
    }
    // A photo comes back upright and small, its mark where the eye sees it.
    void phonePhotos() {
        QFETCH(int, format);
        QFETCH(int, orientation);
        QTemporaryDir dir;
        QByteArray bytes = encodePhoto(phone_, PhotoFormat(format));
        if (orientation > 0)
            bytes = withExifOrientation(bytes, orientation);
        const QString path = writeFile(dir, QStringLiteral("photo"), bytes);
        // cover is the smallest size the reduced photo may have on each side.
        const QSize cover = sharp(PictureShape::Sentence);
        // A JPEG is decoded reduced, never whole: a whole 4032 x 3024 picture
        // would need 48 MB.
        const int limit = QImageReader::allocationLimit();
        // QImageReader takes its limit in megabytes, so 16 fails any full decode of this JPEG. PNG
        // rows keep the usual limit because only JPEG is required to decode reduced.
        if (PhotoFormat(format) != PhotoFormat::Png)
            QImageReader::setAllocationLimit(16);
        QString why;
        const QImage photo = readPhoto(path, cover, &why);
        // The limit is restored before any check, because a failing QVERIFY returns at once and
        // would otherwise leave the lower limit on for the rows after it.
        QImageReader::setAllocationLimit(limit);
        QVERIFY2(!photo.isNull(), qPrintable(why));

        const bool turned = orientation == 6;
        // A quarter turn makes the landscape photo portrait; upright and half-turned photos stay
        // wider than tall.
        QCOMPARE(photo.width() > photo.height(), !turned);
        QVERIFY(photo.width() >= cover.width() && photo.height() >= cover.height());
        // At least one side must be within twice the cover, so the photo was reduced rather than
        // kept at 4032 x 3024.
        QVERIFY2(photo.width() <= 2 * cover.width() || photo.height() <= 2 * cover.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(photo.width()).arg(photo.height())));
        const int w = photo.width(), h = photo.height();
        const QPoint topLeft(w / 8, h / 8), topRight(w * 7 / 8, h / 8), bottomRight(w * 7 / 8, h * 7 / 8);
        // A clockwise quarter turn takes the top-left mark to the top right, and a half turn takes
        // it to the bottom right; the bottom-left point is never sampled.
        const QPoint marked = orientation == 6 ? topRight : orientation == 3 ? bottomRight : topLeft;
        for (QPoint p : {topLeft, topRight, bottomRight})
            QVERIFY2(near(photo.pixelColor(p), p == marked ? QColor(Qt::red) : QColor(Qt::blue)),
                     qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }

    void refusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing"
                                 << "does not exist";
        QTest::newRow("a folder") << "folder"
                                  << "folder";
        QTest::newRow("a FIFO") << "fifo"
                                << "FIFO";
        QTest::newRow("not a picture") << "text"
                                       << "not a picture";
        QTest::newRow("too large") << "huge"
                                   << "larger than 64 MB";
        QTest::newRow("cut short") << "short"
                                   << "cannot be read";
    }
    void refusals() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("photo"));
        // Opening a FIFO for reading with no writer blocks, so this row would hang unless
        // readPhoto refuses it by its kind before reading.
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("text"))
            path = writeFile(dir, QStringLiteral("photo"), "le chat\n");
        else if (kind == QLatin1String("huge")) {
            // The start of the file is a real JPEG and resize pads it past the limit, so only the
            // size can cause the refusal.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(encodePhoto(phone_, PhotoFormat::Baseline));
            QVERIFY(f.resize(MaxPhotoFileBytes + 1));
        } else if (kind == QLatin1String("short"))
            path = writeFile(dir, QStringLiteral("photo"), encodePhoto(phone_, PhotoFormat::Png).left(2000));
        QString why;
        QVERIFY(readPhoto(path, sharp(PictureShape::Word), &why).isNull());
        QVERIFY2(why.contains(reason), qPrintable(why));
    }

    // Worked row: a 1000 x 500 photo cut to 250:177 is 500 * 250 / 177 = 706 wide, with 294 to
    // spare. Offset -1 starts at 0, 0 at 147 and 1 at 294. In the tall rows 600 * 177 / 250 =
    // 424.8 becomes 424, and -3 is held to the top like -1. In the same-shape row nothing is
    // spare, so 0.5 moves nothing.
    void crop_data() {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("shape");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("wide photo, middle") << QSize(1000, 500) << QSize(250, 177) << 0.0 << QRect(147, 0, 706, 500);
        QTest::newRow("wide photo, left") << QSize(1000, 500) << QSize(250, 177) << -1.0 << QRect(0, 0, 706, 500);
        QTest::newRow("wide photo, right") << QSize(1000, 500) << QSize(250, 177) << 1.0 << QRect(294, 0, 706, 500);
        QTest::newRow("tall photo, middle") << QSize(600, 800) << QSize(250, 177) << 0.0 << QRect(0, 188, 600, 424);
        QTest::newRow("tall photo, top") << QSize(600, 800) << QSize(250, 177) << -3.0 << QRect(0, 0, 600, 424);
        QTest::newRow("same shape") << QSize(500, 354) << QSize(250, 177) << 0.5 << QRect(0, 0, 500, 354);
    }
    void crop() {
        QFETCH(QSize, image);
        QFETCH(QSize, shape);
        QFETCH(double, offset);
        QFETCH(QRect, expected);
        QCOMPARE(cropRect(image, shape, offset), expected);
    }
};

QTEST_MAIN(TestTopicPhoto)
#include "test_topicphoto.moc"
