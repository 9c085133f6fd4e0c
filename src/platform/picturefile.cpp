#include "platform/picturefile.h"

#include <QBuffer>
#include <QImageReader>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

#include "contentformat/safefile.h"

namespace lirabel {

namespace {

constexpr qint64 BytesPerPixel = 4;

qint64 pixelBytes(const QSize &size) {
    return qint64(qMax(0, size.width())) * qint64(qMax(0, size.height())) * BytesPerPixel;
}

// A BMP stored top-down declares a negative height, which Qt reports as it stands.
bool tooLarge(const QSize &size) {
    return qAbs(qint64(size.width())) > MaxPictureSide || qAbs(qint64(size.height())) > MaxPictureSide;
}

QString sizeText(const QSize &size) {
    return QStringLiteral("%1 x %2").arg(size.width()).arg(qAbs(size.height()));
}

QImage refuse(QString *why, const QString &text) {
    if (why)
        *why = text;
    return {};
}

QString overSide(const QSize &size) {
    return QStringLiteral("declares %1 pixels, more than %2 a side").arg(sizeText(size)).arg(MaxPictureSide);
}

QString overBudget(qint64 bytes, const PictureBudget &budget) {
    return QStringLiteral("needs %1 MB to decode, past what is left of the topic's %2 MB of pictures")
        .arg(double(bytes) / (1 << 20), 0, 'f', 1)
        .arg(budget.size() >> 20);
}

enum class JpegResult { Decoded, Refused, Failed };
enum class JpegRefusal { None, Side, Budget };

// Everything libjpeg changes while it decodes. It lives on the heap and is reached
// through a pointer that is set before setjmp and never changed, because locals
// changed between setjmp and longjmp are indeterminate after the jump.
struct JpegState {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    bool created = false;
    char message[JMSG_LENGTH_MAX]{};
    JpegRefusal refusal = JpegRefusal::None;
    QSize declared;
    qint64 cost = 0;

    ~JpegState() {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

[[noreturn]] void onJpegError(j_common_ptr info) {
    auto *s = static_cast<JpegState *>(info->client_data);
    info->err->format_message(info, s->message);
    std::longjmp(s->jump, 1);
}
void quietJpeg(j_common_ptr, int) {
}

// The libjpeg scale N/8 (N = 1..8) whose output is the smallest still at least
// `target`; the rest is scaled down smoothly after decoding.
unsigned jpegScale(unsigned width, unsigned height, const QSize &target) {
    for (unsigned n = 1; n < 8; ++n) {
        const unsigned w = (width * n + 7) / 8;
        const unsigned h = (height * n + 7) / 8;
        if (w >= unsigned(target.width()) && h >= unsigned(target.height()))
            return n;
    }
    return 8;
}

// What a file of several scans (progressive) keeps while it decodes: every
// coefficient of the whole picture, whatever the output scale.
qint64 coefficientBytes(const jpeg_decompress_struct &info) {
    qint64 total = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info &comp = info.comp_info[c];
        total += (qint64(comp.width_in_blocks) + comp.h_samp_factor) *
                 (qint64(comp.height_in_blocks) + comp.v_samp_factor) * DCTSIZE2 * qint64(sizeof(JCOEF));
    }
    return total;
}

// Decodes straight into the screen's format at the smallest DCT scale that still
// covers `shown`. CMYK and YCCK files come out as CMYK, turned into RGB here as
// image editors write them (Adobe's inverted samples: 255 is no ink). libjpeg
// reports errors by longjmp, so no object with a destructor is created between
// setjmp and the end of decoding; image is made by the caller and only assigned
// here.
JpegResult decodeJpeg(JpegState *const s, const QByteArray &data, const QSize &shown, PictureBudget *budget,
                      QImage &image) {
    s->info.err = jpeg_std_error(&s->errors);
    s->errors.error_exit = onJpegError;
    s->errors.emit_message = quietJpeg;
    s->info.client_data = s;
    if (setjmp(s->jump))
        return JpegResult::Failed;
    jpeg_create_decompress(&s->info);
    s->created = true;
    // Past this, libjpeg asks for a backing store it does not have and fails,
    // rather than taking gigabytes for a progressive file's coefficients.
    s->info.mem->max_memory_to_use = long(MaxDecodedMegabytes) << 20;
    jpeg_mem_src(&s->info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&s->info, TRUE);
    s->declared = QSize(int(qMin(s->info.image_width, 65535u)), int(qMin(s->info.image_height, 65535u)));
    if (s->info.image_width > unsigned(MaxPictureSide) || s->info.image_height > unsigned(MaxPictureSide)) {
        s->refusal = JpegRefusal::Side;
        return JpegResult::Refused;
    }
    const bool cmyk = s->info.jpeg_color_space == JCS_CMYK || s->info.jpeg_color_space == JCS_YCCK;
    // JCS_EXT_BGRX is the memory order of QImage::Format_RGB32 here.
    s->info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    s->info.scale_num = jpegScale(s->info.image_width, s->info.image_height, fitWithin(s->declared, shown));
    s->info.scale_denom = 8;
    jpeg_calc_output_dimensions(&s->info);
    if (s->info.output_width == 0 || s->info.output_height == 0 || s->info.output_components != 4)
        return JpegResult::Failed;
    s->cost = pixelBytes(QSize(int(s->info.output_width), int(s->info.output_height)));
    if (jpeg_has_multiple_scans(&s->info))
        s->cost += coefficientBytes(s->info);
    if (budget && !budget->take(s->cost)) {
        s->refusal = JpegRefusal::Budget;
        return JpegResult::Refused;
    }
    image =
        QImage(static_cast<int>(s->info.output_width), static_cast<int>(s->info.output_height), QImage::Format_RGB32);
    if (image.isNull())
        return JpegResult::Failed;
    jpeg_start_decompress(&s->info);
    while (s->info.output_scanline < s->info.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(s->info.output_scanline));
        jpeg_read_scanlines(&s->info, &row, 1);
        if (cmyk) {
            auto *pixel = reinterpret_cast<QRgb *>(row);
            for (unsigned x = 0; x < s->info.output_width; ++x) {
                const unsigned char *ink = row + 4 * x;
                const int k = ink[3];
                pixel[x] = qRgb(k * ink[0] / 255, k * ink[1] / 255, k * ink[2] / 255);
            }
        }
    }
    jpeg_finish_decompress(&s->info);
    return JpegResult::Decoded;
}

// The allocation limit is Qt's global one, so it also holds for a picture nested
// in another (the PNG inside an icon). Qt's readers decode a picture whole and
// scale it afterwards, so the budget is charged for the whole; and what a header
// declares is not always what the file holds (an icon's directory may say 16 x 16
// about a far wider PNG), so the picture read is measured and charged again.
QImage readWithQt(QByteArray &data, const QSize &shown, PictureBudget *budget, QString *why) {
    QBuffer device(&data);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    QImageReader::setAllocationLimit(MaxDecodedMegabytes);
    const QSize declared = reader.size();
    if (tooLarge(declared))
        return refuse(why, overSide(declared));
    qint64 charged = 0;
    if (declared.isValid()) {
        charged = pixelBytes(declared);
        if (budget && !budget->take(charged))
            return refuse(why, overBudget(charged, *budget));
        const QSize target = fitWithin(declared, shown);
        if (target != declared)
            reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull())
        return refuse(why, QStringLiteral("cannot be decoded (%1)").arg(reader.errorString()));
    if (tooLarge(image.size()))
        return refuse(why, overSide(image.size()));
    if (const qint64 more = pixelBytes(image.size()) - charged; more > 0 && budget && !budget->take(more))
        return refuse(why, overBudget(pixelBytes(image.size()), *budget));
    return image;
}

bool isJpeg(const QByteArray &data) {
    return data.size() >= 3 && static_cast<unsigned char>(data[0]) == 0xFF &&
           static_cast<unsigned char>(data[1]) == 0xD8 && static_cast<unsigned char>(data[2]) == 0xFF;
}

QImage readJpeg(const QByteArray &data, const QSize &shown, PictureBudget *budget, QString *why) {
    QImage image;
    const auto state = std::make_unique<JpegState>();
    switch (decodeJpeg(state.get(), data, shown, budget, image)) {
    case JpegResult::Decoded:
        return image;
    case JpegResult::Refused:
        return refuse(why, state->refusal == JpegRefusal::Side ? overSide(state->declared)
                                                               : overBudget(state->cost, *budget));
    case JpegResult::Failed:
        break;
    }
    return refuse(why, QStringLiteral("cannot be decoded (%1)").arg(QString::fromLatin1(state->message)));
}

} // namespace

QSize fitWithin(QSize picture, QSize shown) {
    if (!shown.isValid() || shown.isEmpty() || picture.isEmpty() ||
        (picture.width() <= shown.width() && picture.height() <= shown.height()))
        return picture;
    const QSize fitted = picture.scaled(shown, Qt::KeepAspectRatio);
    return {qMax(1, fitted.width()), qMax(1, fitted.height())};
}

QSize pictureFileSize(const QString &path) {
    QFile file;
    if (!openRegularFile(file, path) || file.size() > MaxPictureFileBytes)
        return {};
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // A top-down BMP declares a negative height.
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() == 0)
        return {};
    return {size.width(), qAbs(size.height())};
}

QImage readPictureFile(const QString &path, QSize shown, PictureBudget *budget, QString *why) {
    if (path.isEmpty())
        return refuse(why, QStringLiteral("no file"));
    // Spent: the rest count as missing without being opened.
    if (budget && budget->spent())
        return refuse(why, QStringLiteral("past the topic's %1 MB of pictures: shown blank").arg(budget->size() >> 20));
    QString notRead;
    std::optional<QByteArray> data = readRegularFile(path, MaxPictureFileBytes, &notRead);
    if (!data)
        return refuse(why, notRead);
    QImage image = isJpeg(*data) ? readJpeg(*data, shown, budget, why) : readWithQt(*data, shown, budget, why);
    // libjpeg stops at a scale of 1/8 and a reader may ignore the size asked for:
    // what is shown is no larger than its box.
    if (const QSize fitted = fitWithin(image.size(), shown); !image.isNull() && fitted != image.size())
        image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace lirabel
