// A sound file as anyone may have put it in the Sounds folder. Opening and playing
// it a slice at a time never faults and gives whole frames; decoding it whole gives
// the same samples; the wait for it follows its size by the SoundDelay rule.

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

    // The divisors the activities use.
    for (const double divisor : {30.0, 35.0, 36.0, 42.0, 45.0, 50.0, 60.0}) {
        const int expected = int(std::clamp(std::nearbyint(double(size) / divisor), 1.0, 65535.0));
        if (s.SoundDelay(QStringLiteral("Fuzzed.wav"), divisor) != expected)
            std::abort();
    }
    return 0;
}
