#include <QtTest>

#include "platform/picturefile.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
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

private:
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

QTEST_GUILESS_MAIN(TestPictureFile)
#include "test_picturefile.moc"
