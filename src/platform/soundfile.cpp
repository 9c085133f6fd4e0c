#include "platform/soundfile.h"

#include <QtEndian>
#include <algorithm>

#include "contentformat/safefile.h"
#include "contentformat/wavfile.h"

namespace lirabel::detail {

std::unique_ptr<SoundFile> SoundFile::open(const QString &path) {
    const int fd = openRegularDescriptor(path);
    if (fd < 0)
        return nullptr;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> handle(sf_open_fd(fd, SFM_READ, &info, SF_FALSE), SndFileCloser{fd});
    if (!handle) {
        ::close(fd);
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 192000)
        return nullptr;
    std::unique_ptr<SoundFile> file(new SoundFile(std::move(handle), info));
    file->head_.resize(qsizetype(kReadFrames) * file->frameBytes());
    const qint64 got = file->readFromFile(file->head_.data(), kReadFrames);
    if (got <= 0)
        return nullptr;
    file->head_.resize(qsizetype(got * file->frameBytes()));
    return file;
}

bool soundFileUsable(const QString &path) {
    return SoundFile::open(path) != nullptr && wavCutOffReason(path).isEmpty();
}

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
