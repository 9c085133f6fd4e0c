#include <QtTest>

#include "platform/picturefile.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <vector>

#include <jpeglib.h>

using namespace lirabel;

// JPEG files of the kinds a teacher's own pictures come in, written with libjpeg
// here: each must come back as the picture it holds, whatever its colour space.
class TestPictureFile : public QObject {
    Q_OBJECT
private slots:
    void colourSpaces_data();
    void colourSpaces();
    void declaredGiantsAreRefused_data();
    void declaredGiantsAreRefused();
    void bombsDecodeAtTheShownSize_data();
    void bombsDecodeAtTheShownSize();
    void topicBudget_data();
    void topicBudget();
    void onlyRegularFilesOfASaneSize();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir dir;
};

namespace {

// A 32 x 16 picture whose left half is one colour and right half another, given as
// samples of the file's own colour space.
QByteArray jpeg(J_COLOR_SPACE space, int components, const std::vector<JSAMPLE> &left,
                const std::vector<JSAMPLE> &right, bool progressive = false) {
    const int width = 32;
    const int height = 16;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width * components));
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < components; ++c)
            row[size_t(x * components + c)] = (x < width / 2 ? left : right)[size_t(c)];
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// The same file, its frame header claiming another size.
QByteArray claiming(QByteArray file, int width, int height) {
    for (qsizetype i = 0; i + 9 < file.size(); ++i) {
        const auto at = [&](qsizetype k) { return static_cast<unsigned char>(file[k]); };
        if (at(i) == 0xFF && (at(i + 1) == 0xC0 || at(i + 1) == 0xC2)) {
            file[i + 5] = char(height >> 8);
            file[i + 6] = char(height & 0xFF);
            file[i + 7] = char(width >> 8);
            file[i + 8] = char(width & 0xFF);
            return file;
        }
    }
    qFatal("no frame header");
}

// A BMP header for a 24-bit picture of that size, with no pixels after it.
QByteArray bmpHeader(int width, int height) {
    QByteArray b(54, '\0');
    auto put = [&](int at, quint32 v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            b[at + k] = char((v >> (8 * k)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, 54, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, quint32(width), 4);
    put(22, quint32(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return b;
}

// A top-down 1-bit BMP (its height stored negative) of that size holding only a
// few rows, as a damaged or hostile file would: Qt reads what is there.
QByteArray topDownBmp(int width, int height) {
    QByteArray b = bmpHeader(width, -height);
    b[28] = 1;  // 1 bit a pixel
    b[10] = 62; // pixels after the two palette entries
    b += QByteArray("\0\0\0\0\xff\xff\xff\0", 8);
    b += QByteArray(160, '\x55');
    return b;
}

// An icon whose directory entry says 16 x 16 while the PNG it holds is far wider.
QByteArray iconHolding(int width, int height) {
    QImage wide(width, height, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
    QByteArray b(22, '\0');
    auto put = [&](int at, quint32 v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            b[at + k] = char((v >> (8 * k)) & 0xFF);
    };
    put(2, 1, 2);  // an icon file
    put(4, 1, 2);  // of one picture
    b[6] = 16;     // said to be 16 wide
    b[7] = 16;     // and 16 high
    put(10, 1, 2); // one plane
    put(12, 32, 2);
    put(14, quint32(png.size()), 4);
    put(18, 22, 4);
    return b + png;
}

// A picture of one colour, as a JPEG of that size: a few kB even at 4096 x 4096.
QByteArray plainJpeg(int width, int height, QColor colour, bool progressive = false) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[size_t(x) * 3] = JSAMPLE(colour.red());
        row[size_t(x) * 3 + 1] = JSAMPLE(colour.green());
        row[size_t(x) * 3 + 2] = JSAMPLE(colour.blue());
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// One grey level, as an 8-bit PNG: Qt decodes it whole before scaling it.
QByteArray plainPng(int width, int height) {
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(QColor(90, 90, 90));
    return encoded(image, "PNG");
}

void putLittle(QByteArray &b, quint32 v, int bytes) {
    for (int k = 0; k < bytes; ++k)
        b += char((v >> (8 * k)) & 0xFF);
}

// A GIF whose one frame says width x height and holds no pixels at all: a clear
// code and the end code. Qt's reader still makes the whole frame.
QByteArray emptyGif(int width, int height) {
    QByteArray b("GIF89a");
    putLittle(b, quint32(width), 2);
    putLittle(b, quint32(height), 2);
    b += char(0x80); // a table of two colours
    b += char(0);
    b += char(0);
    b += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    b += ',';
    putLittle(b, 0, 4);
    putLittle(b, quint32(width), 2);
    putLittle(b, quint32(height), 2);
    b += char(0);
    b += char(2);                       // codes of 3 bits: clear is 4, end 5
    b += QByteArray("\x01\x2c\x00", 3); // 4 | 5 << 3, in one sub-block
    b += ';';
    return b;
}

// An 8-bit BMP run-length encoded: each row is a few runs of colour 1 (red), so a
// 4096 x 4096 picture takes 150 kB.
QByteArray rleBmp(int width, int height) {
    QByteArray rows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 255) {
            rows += char(qMin(255, width - x));
            rows += char(1);
        }
        rows += QByteArray(y + 1 == height ? "\x00\x01" : "\x00\x00", 2);
    }
    QByteArray b("BM");
    const quint32 offset = 54 + 256 * 4;
    putLittle(b, offset + quint32(rows.size()), 4);
    putLittle(b, 0, 4);
    putLittle(b, offset, 4);
    putLittle(b, 40, 4);
    putLittle(b, quint32(width), 4);
    putLittle(b, quint32(height), 4);
    putLittle(b, 1, 2);
    putLittle(b, 8, 2);
    putLittle(b, 1, 4); // BI_RLE8
    putLittle(b, quint32(rows.size()), 4);
    putLittle(b, 2835, 4);
    putLittle(b, 2835, 4);
    putLittle(b, 256, 4);
    putLittle(b, 0, 4);
    for (int i = 0; i < 256; ++i)
        putLittle(b, i == 1 ? 0x00FF0000u : 0u, 4); // blue, green, red, 0
    return b + rows;
}

long peakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

bool near(const QColor &a, const QColor &b) {
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

} // namespace

void TestPictureFile::colourSpaces_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    QTest::newRow("rgb") << jpeg(JCS_RGB, 3, {200, 40, 10}, {20, 60, 220}) << QColor(200, 40, 10)
                         << QColor(20, 60, 220);
    QTest::newRow("grey") << jpeg(JCS_GRAYSCALE, 1, {40}, {210}) << QColor(40, 40, 40) << QColor(210, 210, 210);
    // Written as image editors write CMYK JPEGs (Adobe's inverted samples: 255 is
    // no ink), which is how Qt's reader and other viewers read them.
    QTest::newRow("cmyk") << jpeg(JCS_CMYK, 4, {255, 0, 0, 255}, {0, 0, 255, 255}) << QColor(255, 0, 0)
                          << QColor(0, 0, 255);
}

void TestPictureFile::colourSpaces() {
    QFETCH(QByteArray, file);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".jpg");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
    f.close();

    const QImage image = readPictureFile(path);
    QCOMPARE(image.size(), QSize(32, 16));
    for (const auto &[x, expected] : {std::pair{4, left}, std::pair{27, right}}) {
        const QColor seen = image.pixelColor(x, 8);
        QVERIFY2(near(seen, expected),
                 qPrintable(QStringLiteral("at x=%1: %2, expected %3").arg(x).arg(seen.name(), expected.name())));
    }
}

void TestPictureFile::declaredGiantsAreRefused_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("ending");
    const std::vector<JSAMPLE> red{255, 0, 0}, blue{0, 0, 255};
    const std::vector<JSAMPLE> cyan{255, 0, 0, 0}, yellow{0, 0, 255, 0};
    QTest::newRow("JPEG 8192 x 8192") << claiming(jpeg(JCS_RGB, 3, red, blue), 8192, 8192) << "jpg";
    QTest::newRow("progressive JPEG 8192 x 8192") << claiming(jpeg(JCS_RGB, 3, red, blue, true), 8192, 8192) << "jpg";
    QTest::newRow("JPEG 5000 x 20") << claiming(jpeg(JCS_RGB, 3, red, blue), 5000, 20) << "jpg";
    QTest::newRow("CMYK JPEG 8192 x 8192") << claiming(jpeg(JCS_CMYK, 4, cyan, yellow), 8192, 8192) << "jpg";
    QTest::newRow("BMP 20000 x 20000") << bmpHeader(20000, 20000) << "bmp";
    QTest::newRow("top-down BMP 24 x 393198, a few rows") << topDownBmp(24, 393198) << "bmp";
    QTest::newRow("icon of 16 x 16 holding a 5000 x 2 PNG") << iconHolding(5000, 2) << "bmp";
}

// A few bytes that claim a picture far larger than any page are a missing
// picture, not gigabytes of memory and seconds of a frozen window.
void TestPictureFile::declaredGiantsAreRefused() {
    QFETCH(QByteArray, file);
    QFETCH(QString, ending);
    const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + '.' + ending);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
    f.close();
    const long before = peakKilobytes();
    QVERIFY(readPictureFile(path).isNull());
    QVERIFY(peakKilobytes() - before < 16 * 1024);
}

QString TestPictureFile::write(const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(QString(name).replace(' ', '_'));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestPictureFile::bombsDecodeAtTheShownSize_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<QColor>("colour");
    // A word picture's box: 250 x 182.
    const QSize box(250, 182);
    const QColor teal(20, 140, 130);
    QTest::newRow("JPEG 4096 x 4096") << plainJpeg(4096, 4096, teal) << box << QSize(182, 182) << teal;
    QTest::newRow("progressive JPEG 4096 x 4096")
        << plainJpeg(4096, 4096, teal, true) << box << QSize(182, 182) << teal;
    QTest::newRow("JPEG 4096 x 1024, proportions kept") << plainJpeg(4096, 1024, teal) << box << QSize(250, 62) << teal;
    QTest::newRow("JPEG 300 x 200, just over the box") << plainJpeg(300, 200, teal) << box << QSize(250, 166) << teal;
    QTest::newRow("JPEG 100 x 60, never enlarged") << plainJpeg(100, 60, teal) << box << QSize(100, 60) << teal;
    QTest::newRow("PNG 4096 x 4096") << plainPng(4096, 4096) << box << QSize(182, 182) << QColor(90, 90, 90);
    QTest::newRow("GIF 4096 x 4096") << emptyGif(4096, 4096) << box << QSize(182, 182) << QColor();
    QTest::newRow("RLE BMP 4096 x 4096") << rleBmp(4096, 4096) << box << QSize(182, 182) << QColor(Qt::red);
    QTest::newRow("icon of 16 x 16 holding a 4000 x 400 PNG")
        << iconHolding(4000, 400) << box << QSize(250, 25) << QColor(Qt::red);
    QTest::newRow("scene at its own size") << rleBmp(929, 667) << QSize(929, 667) << QSize(929, 667) << QColor(Qt::red);
}

// A picture is decoded no larger than the box it is shown in, whatever its file
// declares, and still shows what it holds.
void TestPictureFile::bombsDecodeAtTheShownSize() {
    QFETCH(QByteArray, file);
    QFETCH(QSize, shown);
    QFETCH(QSize, expected);
    QFETCH(QColor, colour);
    const QString path = write(QString::fromLatin1(QTest::currentDataTag()), file);
    QString why;
    const QImage image = readPictureFile(path, shown, nullptr, &why);
    QVERIFY2(!image.isNull(), qPrintable(why));
    QCOMPARE(image.size(), expected);
    if (colour.isValid()) {
        const QColor seen = image.pixelColor(image.width() / 2, image.height() / 2);
        QVERIFY2(near(seen, colour), qPrintable(seen.name()));
    }
}

void TestPictureFile::topicBudget_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("fitting");
    const QColor teal(20, 140, 130);
    // Decoded whole (64 MB) before being scaled: the first takes all of it.
    QTest::newRow("PNG 4096 x 4096") << plainPng(4096, 4096) << 1;
    QTest::newRow("GIF 4096 x 4096") << emptyGif(4096, 4096) << 1;
    // Four of 16 MB: a fifth does not fit.
    QTest::newRow("RLE BMP 2048 x 2048") << rleBmp(2048, 2048) << 4;
    // Every coefficient of the picture is kept (about 51 MB), whatever the scale.
    QTest::newRow("progressive JPEG 4096 x 4096") << plainJpeg(4096, 4096, teal, true) << 1;
    // libjpeg writes 512 x 512 at 1/8 (1 MB): sixty-four of them.
    QTest::newRow("JPEG 4096 x 4096") << plainJpeg(4096, 4096, teal) << 64;
}

// A topic's pictures share one budget: once one does not fit, it and every later
// one are refused (shown blank), even one that would fit what is left, until the
// next topic load resets it.
void TestPictureFile::topicBudget() {
    QFETCH(QByteArray, file);
    QFETCH(int, fitting);
    const QString path = write(QString::fromLatin1(QTest::currentDataTag()), file);
    const QString small = write(QStringLiteral("small.jpg"), plainJpeg(40, 40, Qt::blue));
    const QSize box(250, 182);
    PictureBudget budget;
    for (int n = 1; n <= fitting; ++n)
        QVERIFY2(!readPictureFile(path, box, &budget).isNull(), qPrintable(QStringLiteral("picture %1").arg(n)));
    QString why;
    QVERIFY(readPictureFile(path, box, &budget, &why).isNull());
    QVERIFY2(why.contains(QLatin1String("64 MB")), qPrintable(why));
    QVERIFY(readPictureFile(small, box, &budget).isNull());
    budget.reset();
    QVERIFY(!readPictureFile(small, box, &budget).isNull());
    budget.reset();
    QVERIFY(!readPictureFile(path, box, &budget).isNull());
}

// A FIFO under a picture's name would block the reader for good, and a picture
// file padded to gigabytes would be read whole: both are refused.
void TestPictureFile::onlyRegularFilesOfASaneSize() {
    const QString fifo = dir.filePath(QStringLiteral("fifo.jpg"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString why;
    QVERIFY(readPictureFile(fifo, QSize(250, 182), nullptr, &why).isNull());
    QVERIFY2(why.contains(QLatin1String("FIFO")), qPrintable(why));

    // A PNG decodes with anything after its end: 33 MB of zeros (a sparse file).
    const QString padded = write(QStringLiteral("padded.png"), plainPng(40, 40));
    QVERIFY(!readPictureFile(padded).isNull());
    QFile f(padded);
    QVERIFY(f.resize(qint64(33) << 20));
    QVERIFY(readPictureFile(padded, QSize(250, 182), nullptr, &why).isNull());
    QVERIFY2(why.contains(QLatin1String("larger than")), qPrintable(why));
}

QTEST_GUILESS_MAIN(TestPictureFile)
#include "test_picturefile.moc"
