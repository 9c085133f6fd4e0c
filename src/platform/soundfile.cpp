#include "platform/soundfile.h"

#include <algorithm>

namespace lirabel::detail {

std::optional<QByteArray> decode(const QString &path, int *sampleRate, int *channels) {
    std::unique_ptr<SoundFile> file = SoundFile::open(path);
    if (!file)
        return std::nullopt;
    *sampleRate = file->sampleRate();
    *channels = file->channels();
    const qint64 maxFrames = kMaxDecodedBytes / file->frameBytes();
    QByteArray bytes;
    // The header's count only sizes the first allocation.
    if (file->framesClaimed() > 0)
        bytes.reserve(qsizetype(std::min(file->framesClaimed(), maxFrames) * file->frameBytes()));
    qint64 frames = 0;
    while (frames < maxFrames) {
        const qint64 want = std::min<qint64>(kReadFrames, maxFrames - frames);
        const qsizetype at = bytes.size();
        bytes.resize(at + qsizetype(want * file->frameBytes()));
        const qint64 got = file->read(bytes.data() + at, want);
        bytes.resize(at + qsizetype(got * file->frameBytes()));
        frames += got;
        if (got < want)
            break;
    }
    return bytes;
}

} // namespace lirabel::detail
