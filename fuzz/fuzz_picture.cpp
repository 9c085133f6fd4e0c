// A picture as anyone may have put it in the Pictures folder: BMP, JPEG or anything
// else. Reading it never faults, and what is shown is never larger than the limit
// the reader keeps to; a picture refused is a missing one.

#include "fuzz_common.h"
#include "platform/picturefile.h"

using namespace lirabel;
using namespace lirabel::fuzz;

namespace {
constexpr int MaxSide = 4096;
constexpr qint64 MaxDecodedBytes = qint64(64) << 20;

bool withinLimits(const QSize &size) {
    return size.width() <= MaxSide && size.height() <= MaxSide;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    makeGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static State state;
    SharedState &s = state.s;
    // A topic picture by its ".bmp" name; the same bytes as a fixed picture's ".jpg".
    const QString bmp = s.PicturesPath + QStringLiteral("Fuzzed.bmp");
    const QString jpg = s.PicturesPath + QStringLiteral("Fixed.jpg");
    writeFile(bmp, data, size);
    writeFile(jpg, data, size);

    const QImage image = readPictureFile(bmp);
    if (!image.isNull() && (!withinLimits(image.size()) || image.sizeInBytes() > MaxDecodedBytes))
        std::abort();
    const QPixmap topic = s.LoadPicture(bmp);
    const QPixmap fixed = s.LoadPictureExact(jpg);
    // The same file read by either route: both shown at its size, or both missing.
    if (topic.isNull() != image.isNull() || fixed.isNull() != image.isNull())
        std::abort();
    if (!image.isNull() && (topic.size() != image.size() || fixed.size() != image.size()))
        std::abort();
    return 0;
}
