// A sound file as anyone may have put it in the Sounds folder. Opening and playing
// it a slice at a time never faults and gives whole frames; decoding it whole gives
// the same samples; the wait for it follows its length by the SoundDelay rule.

#include <cmath>

#include "fuzz_common.h"
#include "platform/soundfile.h"

using namespace lirabel;
using namespace lirabel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static State state;
    SharedState &s = state.s;
    const QString path = s.SoundsPath + QStringLiteral("Fuzzed.wav");
    writeFile(path, data, size);

    // As the player reads it: the first slice at open, then slices as the stream
    // asks, up to the limit a whole decode keeps to.
    QByteArray played;
    int rate = 0, channels = 0;
    if (auto file = detail::SoundFile::open(path)) {
        rate = file->sampleRate();
        channels = file->channels();
        if (channels < 1 || channels > 8 || rate < 1000 || rate > 192000)
            std::abort();
        const qint64 limit = detail::kMaxDecodedBytes / file->frameBytes();
        QByteArray slice(qsizetype(1000 * file->frameBytes()), '\0');
        qint64 frames = 0;
        while (frames < limit) {
            const qint64 want = std::min<qint64>(1000, limit - frames);
            const qint64 got = file->read(slice.data(), want);
            if (got < 0 || got > want)
                std::abort();
            played.append(slice.constData(), qsizetype(got * file->frameBytes()));
            frames += got;
            if (got < want)
                break;
        }
        if (played.isEmpty())
            std::abort(); // open() refuses a file that plays nothing
    }
    int decodedRate = 0, decodedChannels = 0;
    const auto decoded = detail::decode(path, &decodedRate, &decodedChannels);
    if (decoded.has_value() != (rate != 0))
        std::abort();
    if (decoded && (*decoded != played || decodedRate != rate || decodedChannels != channels))
        std::abort();

    // The wait follows the sound's length, as the size a content file (22050 Hz,
    // 16-bit mono, 44-byte header) of that length would have over the divisor. The
    // header's frame count and the frames decoded may differ by a block in the
    // compressed forms, hence the slack; a file that plays nothing waits as a
    // missing one.
    const qint64 frameBytes = qint64(decodedChannels) * 2;
    const bool whole = decoded && decoded->size() < detail::kMaxDecodedBytes && frameBytes > 0;
    for (const double divisor : {30.0, 35.0, 36.0, 42.0, 45.0, 50.0, 60.0}) {
        const int delay = s.SoundDelay(QStringLiteral("Fuzzed.wav"), divisor);
        if (delay < 1 || delay > 65535)
            std::abort();
        if (!decoded && delay != 500)
            std::abort();
        if (whole) {
            const double frames = double(decoded->size() / frameBytes);
            const double bytes = 44.0 + 2.0 * std::round(frames * 22050.0 / decodedRate);
            const double expected = std::clamp(std::nearbyint(bytes / divisor), 1.0, 65535.0);
            if (std::abs(delay - expected) > 0.02 * expected + 50.0)
                std::abort();
        }
    }
    return 0;
}
