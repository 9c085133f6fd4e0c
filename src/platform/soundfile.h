#pragma once
// Reading WAV files for the sound player: a slice at a time while a sound plays,
// or whole for the tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>
#include <sndfile.h>
#include <unistd.h>
#include <vector>

namespace lirabel::detail {

// Far above any voice or music of the program; only decodeForTest() holds a whole
// file in memory, and a header that claims more is not believed beyond this.
constexpr qint64 kMaxDecodedBytes = qint64(256) << 20;
constexpr sf_count_t kReadFrames = 4096;

// Closes the file, and the descriptor it was opened on (libsndfile is asked not
// to, so the descriptor has one owner whether the open succeeds or not).
struct SndFileCloser {
    int fd = -1;
    void operator()(SNDFILE *f) const {
        sf_close(f);
        if (fd >= 0)
            ::close(fd);
    }
};

// A WAV file opened for playing, read a slice at a time as interleaved 16-bit
// samples. open() reads the header and the first slice, so a file that would play
// nothing is refused before it can cut off the sound that is playing.
class SoundFile {
public:
    // Only a regular file is opened: a FIFO or a device under a sound's name would
    // block the program, or never end.
    static std::unique_ptr<SoundFile> open(const QString &path);

    int sampleRate() const { return info_.samplerate; }
    int channels() const { return info_.channels; }
    int frameBytes() const { return info_.channels * int(sizeof(qint16)); }

    // Up to frames frames into out; fewer only at the end of the data.
    qint64 read(void *out, qint64 frames) {
        auto *bytes = static_cast<char *>(out);
        const qint64 fromHead = std::min<qint64>(frames, (head_.size() - headRead_) / frameBytes());
        if (fromHead > 0) {
            std::copy_n(head_.constData() + headRead_, fromHead * frameBytes(), bytes);
            headRead_ += qsizetype(fromHead * frameBytes());
            if (headRead_ == head_.size()) {
                head_ = QByteArray();
                headRead_ = 0;
            }
        }
        qint64 done = fromHead;
        while (done < frames && !atEnd_) {
            const qint64 got = readFromFile(bytes + done * frameBytes(), std::min<qint64>(frames - done, kReadFrames));
            done += got;
        }
        return done;
    }

    // The header's count, which may be a placeholder; only a hint.
    qint64 framesClaimed() const { return info_.frames; }
    // libsndfile's SF_FORMAT_* of the file: its container and its encoding.
    int format() const { return info_.format; }

private:
    SoundFile(std::unique_ptr<SNDFILE, SndFileCloser> handle, const SF_INFO &info)
        : handle_(std::move(handle)), info_(info),
          // sf_readf_short truncates float samples instead of scaling them, which
          // turns a float recording into silence; floats are read as floats.
          floats_((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT ||
                  (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_DOUBLE) {}

    qint64 readFromFile(char *out, sf_count_t want) {
        if (atEnd_)
            return 0;
        auto *samples = reinterpret_cast<qint16 *>(out);
        sf_count_t got = 0;
        if (floats_) {
            floatChunk_.resize(size_t(want * info_.channels));
            got = std::max<sf_count_t>(sf_readf_float(handle_.get(), floatChunk_.data(), want), 0);
            for (sf_count_t i = 0; i < got * info_.channels; ++i) {
                const float f = floatChunk_[size_t(i)];
                const float v = std::isnan(f) ? 0.0f : std::clamp(f, -1.0f, 1.0f);
                samples[i] = qint16(std::lrint(v * 32767.0f));
            }
        } else {
            got = std::max<sf_count_t>(sf_readf_short(handle_.get(), samples, want), 0);
        }
        if (got < want)
            atEnd_ = true;
        return got;
    }

    std::unique_ptr<SNDFILE, SndFileCloser> handle_;
    SF_INFO info_;
    bool floats_;
    bool atEnd_ = false;
    QByteArray head_;
    qsizetype headRead_ = 0;
    std::vector<float> floatChunk_;
};

// Whether play() would sound the whole of a file: it decodes, holds at least one
// frame, and a WAV's data chunk is all there (a cut-off file still decodes, up
// to where it was cut).
bool soundFileUsable(const QString &path);
// Whether a file is a 16-bit mono PCM WAV at `rate` whose data chunk is all
// there, of one frame to `maxFrames` (such a file is usable, above).
bool soundFileFits(const QString &path, int rate, qint64 maxFrames);
// The same of the file `name` in the folder open as `dir`, the file itself and not
// what a link there leads to.
bool soundFileFitsAt(int dir, const char *name, int rate, qint64 maxFrames);
// The same of a file's bytes in memory.
bool soundBytesFit(const QByteArray &bytes, int rate, qint64 maxFrames);

// The whole file as interleaved 16-bit samples, up to kMaxDecodedBytes.
std::optional<QByteArray> decode(const QString &path, int *sampleRate, int *channels);

} // namespace lirabel::detail
