#include "platform/soundfile.h"

#include <QtEndian>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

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

namespace {

// The chunk walk of soundFileFits() over bytes read by readAt(position, count)
// from a file of fileSize bytes.
template <typename ReadAt> bool wavChunksFit(qint64 fileSize, ReadAt readAt, int rate, qint64 maxFrames) {
    const QByteArray head = readAt(0, 12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return false;
    bool formatFits = false;
    qint64 pos = 12;
    while (pos + 8 <= fileSize) {
        const QByteArray chunk = readAt(pos, 8);
        if (chunk.size() < 8)
            return false;
        const qint64 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("fmt ")) {
            const QByteArray fmt = readAt(pos + 8, 16);
            if (size < 16 || fmt.size() < 16)
                return false;
            const auto u16 = [&fmt](int at) { return qFromLittleEndian<quint16>(fmt.constData() + at); };
            formatFits = u16(0) == 1 && u16(2) == 1 &&
                         qFromLittleEndian<quint32>(fmt.constData() + 4) == quint32(rate) && u16(14) == 16;
        } else if (chunk.startsWith("data")) {
            // the format first, as a decoder reads it; then at least one frame,
            // all there, and no more than the window ever makes
            return formatFits && size >= 2 && size <= fileSize - pos - 8 && size / 2 <= maxFrames;
        }
        pos += 8 + size + (size & 1);
    }
    return false;
}

} // namespace

namespace {

// soundFileFits() on an open descriptor, which it closes.
bool fitsAndClose(int fd, int rate, qint64 maxFrames) {
    struct stat st {};
    bool fits = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // The header as the window writes it, and more, in one read.
        QByteArray head(512, Qt::Uninitialized);
        const ssize_t got = ::pread(fd, head.data(), size_t(head.size()), 0);
        head.truncate(qsizetype(std::max<ssize_t>(got, 0)));
        const auto readAt = [&](qint64 pos, qint64 count) {
            if (pos + count <= head.size())
                return head.mid(qsizetype(pos), qsizetype(count));
            QByteArray more(qsizetype(count), Qt::Uninitialized);
            const ssize_t n = ::pread(fd, more.data(), size_t(count), off_t(pos));
            more.truncate(qsizetype(std::max<ssize_t>(n, 0)));
            return more;
        };
        fits = wavChunksFit(qint64(st.st_size), readAt, rate, maxFrames);
    }
    ::close(fd);
    return fits;
}

} // namespace

bool soundFileFits(const QString &path, int rate, qint64 maxFrames) {
    // Read from the chunk headers alone, in one open and most often one read: a
    // voices folder holds thousands, and the voices window asks of each as it
    // opens. 16-bit PCM samples need no decoder to be known whole.
    const int fd = openRegularDescriptor(path);
    return fd >= 0 && fitsAndClose(fd, rate, maxFrames);
}

bool soundFileFitsAt(int dir, const char *name, int rate, qint64 maxFrames) {
    // Never through a link, and a FIFO put in its place does not hold the open.
    const int fd = ::openat(dir, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    return fd >= 0 && fitsAndClose(fd, rate, maxFrames);
}

bool soundBytesFit(const QByteArray &bytes, int rate, qint64 maxFrames) {
    const auto readAt = [&bytes](qint64 pos, qint64 count) { return bytes.mid(qsizetype(pos), qsizetype(count)); };
    return wavChunksFit(bytes.size(), readAt, rate, maxFrames);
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
