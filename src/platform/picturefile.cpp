#include "platform/picturefile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace lirabel {

namespace {

// No page shows a picture larger than 929 x 667 pixels. A file that declares far
// more is refused before anything is allocated for it: a few bytes of header can
// otherwise claim gigabytes.
constexpr unsigned MaxPictureSide = 4096;
constexpr int MaxDecodedMegabytes = 64;

enum class JpegResult { Decoded, Refused, TryQt };

// Everything libjpeg changes while it decodes. It lives on the heap and is reached
// through a pointer that is set before setjmp and never changed, because locals
// changed between setjmp and longjmp are indeterminate after the jump.
struct JpegState {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    bool created = false;

    ~JpegState() {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

[[noreturn]] void onJpegError(j_common_ptr info) {
    std::longjmp(static_cast<JpegState *>(info->client_data)->jump, 1);
}
void quietJpeg(j_common_ptr, int) {
}

// Decodes straight into the screen's format, or returns false for Qt's reader to
// try: for a damaged file, and for colour spaces libjpeg cannot turn into it (CMYK
// and YCCK, which Qt's reader converts). libjpeg reports errors by longjmp, so no
// object with a destructor is created between setjmp and the end of decoding;
// image is made by the caller and only assigned here.
JpegResult decodeJpeg(JpegState *const s, const QByteArray &data, QImage &image) {
    s->info.err = jpeg_std_error(&s->errors);
    s->errors.error_exit = onJpegError;
    s->errors.emit_message = quietJpeg;
    s->info.client_data = s;
    if (setjmp(s->jump))
        return JpegResult::TryQt;
    jpeg_create_decompress(&s->info);
    s->created = true;
    jpeg_mem_src(&s->info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&s->info, TRUE);
    if (s->info.image_width > MaxPictureSide || s->info.image_height > MaxPictureSide)
        return JpegResult::Refused;
    if (s->info.jpeg_color_space == JCS_CMYK || s->info.jpeg_color_space == JCS_YCCK)
        return JpegResult::TryQt;
    s->info.out_color_space = JCS_EXT_BGRX; // the memory order of QImage::Format_RGB32 here
    jpeg_calc_output_dimensions(&s->info);
    if (s->info.output_width == 0 || s->info.output_height == 0)
        return JpegResult::TryQt;
    image =
        QImage(static_cast<int>(s->info.output_width), static_cast<int>(s->info.output_height), QImage::Format_RGB32);
    if (image.isNull())
        return JpegResult::Refused;
    jpeg_start_decompress(&s->info);
    while (s->info.output_scanline < s->info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(s->info.output_scanline));
        jpeg_read_scanlines(&s->info, &row, 1);
    }
    jpeg_finish_decompress(&s->info);
    return JpegResult::Decoded;
}

// A BMP stored top-down declares a negative height, which Qt reports as it stands.
bool tooLarge(const QSize &size) {
    return qAbs(qint64(size.width())) > MaxPictureSide || qAbs(qint64(size.height())) > MaxPictureSide;
}

// The allocation limit is Qt's global one, so it also holds for a picture nested
// in another (the PNG inside an icon). What a header declares is not always what
// the file holds (an icon's directory may say 16 x 16 about a far wider PNG), so
// the picture read is measured too.
QImage readWithQt(QIODevice *device) {
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    QImageReader::setAllocationLimit(MaxDecodedMegabytes);
    const QSize declared = reader.size();
    if (tooLarge(declared))
        return {};
    QImage image = reader.read();
    if (tooLarge(image.size()))
        return {};
    return image;
}

} // namespace

QImage readPictureFile(const QString &path) {
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.peek(3);
    if (head.size() == 3 && static_cast<unsigned char>(head[0]) == 0xFF &&
        static_cast<unsigned char>(head[1]) == 0xD8 && static_cast<unsigned char>(head[2]) == 0xFF) {
        QByteArray data = file.readAll();
        QImage image;
        const auto state = std::make_unique<JpegState>();
        switch (decodeJpeg(state.get(), data, image)) {
        case JpegResult::Decoded:
            return image;
        case JpegResult::Refused:
            return {};
        case JpegResult::TryQt:
            break;
        }
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        return readWithQt(&buffer);
    }
    return readWithQt(&file);
}

} // namespace lirabel
