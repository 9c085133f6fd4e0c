// A picture as anyone may have put it in the Pictures folder: BMP, JPEG or anything
// else. Reading it never faults; what is shown is never larger than the box asked
// for, nor (read at its own size) than the limit the reader keeps to; a picture
// refused is a missing one.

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

    const QImage whole = readPictureFile(bmp);
    if (!whole.isNull() && (!withinLimits(whole.size()) || whole.sizeInBytes() > MaxDecodedBytes))
        std::abort();

    // A word picture's box, as a topic's first picture (counted) and as a fixed one.
    const QSize box = shownSize::WordPicture;
    PictureBudget budget;
    const QImage counted = readPictureFile(bmp, box, &budget);
    const QImage uncounted = readPictureFile(bmp, box);
    for (const QImage &image : {counted, uncounted})
        if (!image.isNull() && (image.width() > box.width() || image.height() > box.height()))
            std::abort();
    s.TopicPictures.reset();
    const QPixmap topic = s.LoadPicture(bmp, box);
    const QPixmap fixed = s.LoadPictureExact(jpg, box);
    // The same file read by either route: both shown at one size, or both missing.
    if (topic.isNull() != counted.isNull() || fixed.isNull() != uncounted.isNull())
        std::abort();
    if ((!topic.isNull() && topic.size() != counted.size()) || (!fixed.isNull() && fixed.size() != uncounted.size()))
        std::abort();
    return 0;
}
