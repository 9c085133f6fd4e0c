#include "platform/soundplayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace lirabel {

namespace {

// Samples are written to the stream as soon as the sink opens and then topped up
// on a short timer, rather than pulled: Qt's pull mode first reads one 20 ms tick
// after start, too late for a voice that answers a click.
constexpr int kFeedMs = 10;
// Room for the program's thread to stall (a picture loading, a page being laid out)
// without a gap in the voice. A new sound or stop() discards what is buffered, so
// the size does not delay either.
constexpr int kSinkBufferMs = 100;
// After the last sample the server still holds up to a buffer of sound plus the
// silence written behind it; the stream is closed only once that has been heard.
constexpr int kDrainMarginMs = 50;
// Far above any voice or music of the program; a header that claims more is not
// believed beyond this.
constexpr qint64 kMaxDecodedBytes = qint64(256) << 20;
constexpr sf_count_t kReadFrames = 4096;

struct Pcm {
    int sampleRate = 0;
    int channels = 0;
    QByteArray bytes;
};

struct SndFileCloser {
    void operator()(SNDFILE *f) const { sf_close(f); }
};

bool isFloatSubformat(int format) {
    const int sub = format & SF_FORMAT_SUBMASK;
    return sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
}

std::optional<Pcm> decode(const QString &path) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(
        sf_open(QFile::encodeName(path).constData(), SFM_READ, &info));
    if (!file)
        return std::nullopt;
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 ||
        info.samplerate > 192000)
        return std::nullopt;

    Pcm pcm;
    pcm.sampleRate = info.samplerate;
    pcm.channels = info.channels;
    const qint64 frameBytes = qint64(info.channels) * qint64(sizeof(qint16));
    const qint64 maxFrames = kMaxDecodedBytes / frameBytes;
    // info.frames comes from the header and may be a placeholder; it only sizes the
    // first allocation, and reading goes on until the data really ends.
    if (info.frames > 0)
        pcm.bytes.reserve(qsizetype(std::min<qint64>(info.frames, maxFrames) * frameBytes));

    // sf_readf_short truncates float samples instead of scaling them, which turns a
    // float recording into silence; floats are read as floats and scaled here.
    const bool floats = isFloatSubformat(info.format);
    std::vector<float> floatChunk(floats ? size_t(kReadFrames * info.channels) : 0);
    qint64 frames = 0;
    while (frames < maxFrames) {
        const sf_count_t want = std::min<sf_count_t>(kReadFrames, maxFrames - frames);
        const qsizetype at = pcm.bytes.size();
        pcm.bytes.resize(at + qsizetype(want * frameBytes));
        auto *out = reinterpret_cast<qint16 *>(pcm.bytes.data() + at);
        sf_count_t got = 0;
        if (floats) {
            got = sf_readf_float(file.get(), floatChunk.data(), want);
            for (sf_count_t i = 0; i < got * info.channels; ++i) {
                const float v = std::clamp(floatChunk[size_t(i)], -1.0f, 1.0f);
                out[i] = qint16(std::lrint(v * 32767.0f));
            }
        } else {
            got = sf_readf_short(file.get(), out, want);
        }
        got = std::max<sf_count_t>(got, 0);
        pcm.bytes.resize(at + qsizetype(got * frameBytes));
        frames += got;
        if (got < want)
            break;
    }
    if (pcm.bytes.isEmpty())
        return std::nullopt;
    return pcm;
}

} // namespace

struct PcmSoundPlayer::Impl {
    std::unique_ptr<QAudioSink> sink;
    QIODevice *stream = nullptr; // owned by the sink, valid while it is started
    QByteArray sinkDeviceId;
    QByteArray samples;
    qint64 delivered = 0;
    bool tailWritten = false;
    std::chrono::steady_clock::time_point firstSamples{};
    QTimer feedTimer;
    QTimer drainTimer;
    int sinksCreated = 0;

    Impl() {
        feedTimer.setTimerType(Qt::PreciseTimer);
        feedTimer.setInterval(kFeedMs);
        QObject::connect(&feedTimer, &QTimer::timeout, [this] { feed(); });
        drainTimer.setSingleShot(true);
        QObject::connect(&drainTimer, &QTimer::timeout, [this] { release(); });
    }
    ~Impl() { release(); }

    // Closes the stream so that nothing stays open on the server while nothing plays.
    void release() {
        feedTimer.stop();
        drainTimer.stop();
        stream = nullptr;
        samples.clear();
        // Detached first: Qt's pulse sink runs the event loop while it is destroyed,
        // and a play() reached from there must find a player with no sink.
        std::unique_ptr<QAudioSink> old = std::move(sink);
        sinkDeviceId.clear();
        if (old) {
            QObject::disconnect(old.get(), nullptr, nullptr, nullptr);
            old->stop();
        }
    }

    void feed() {
        if (!sink || !stream)
            return;
        const int frameBytes = sink->format().bytesPerFrame();
        qint64 room = sink->bytesFree();
        room -= room % frameBytes;
        const qint64 n = std::min(room, qint64(samples.size()) - delivered);
        if (n > 0) {
            const qint64 written = stream->write(samples.constData() + delivered, n);
            if (written > 0) {
                if (delivered == 0)
                    firstSamples = std::chrono::steady_clock::now();
                delivered += written;
            }
        }
        if (delivered < samples.size() || tailWritten)
            return;
        // The server holds back a new stream until it has a prebuffer's worth, and
        // again after an underrun; a buffer of silence behind the sound makes sure
        // a short sound, or the end of one, is played out.
        tailWritten = true;
        const qsizetype tail = sink->bufferSize() - sink->bufferSize() % frameBytes;
        stream->write(QByteArray(tail, '\0'));
        feedTimer.stop();
        const qint64 heldUs = sink->format().durationForBytes(qint32(2 * tail));
        drainTimer.start(int(heldUs / 1000) + kDrainMarginMs);
    }

    void onStateChanged(QAudio::State state) {
        if (state == QAudio::StoppedState && sink && sink->error() != QAudio::NoError)
            // The server went away or refused the stream: give up on this sound, from
            // the event loop since the sink is still inside its own signal.
            QTimer::singleShot(0, sink.get(), [this, failed = sink.get()] {
                if (sink.get() == failed && sink->state() == QAudio::StoppedState)
                    release();
            });
    }

    void play(Pcm pcm) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            release();
            return;
        }
        QAudioFormat format;
        format.setSampleRate(pcm.sampleRate);
        format.setChannelCount(pcm.channels);
        format.setSampleFormat(QAudioFormat::Int16);

        feedTimer.stop();
        drainTimer.stop();
        stream = nullptr;
        if (sink && (sink->format() != format || sinkDeviceId != device.id()))
            release();
        if (sink) {
            sink->stop();
        } else {
            sink = std::make_unique<QAudioSink>(device, format);
            sinkDeviceId = device.id();
            ++sinksCreated;
            QObject::connect(sink.get(), &QAudioSink::stateChanged, sink.get(),
                             [this](QAudio::State s) { onStateChanged(s); });
        }
        samples = std::move(pcm.bytes);
        delivered = 0;
        tailWritten = false;
        firstSamples = {};
        // Set before every start: Qt 6.4 keeps the size the server granted, which is
        // a little less than asked, so a reused sink would shrink at each sound.
        sink->setBufferSize(format.bytesForDuration(kSinkBufferMs * 1000));
        stream = sink->start();
        if (!stream || sink->state() == QAudio::StoppedState) {
            release();
            return;
        }
        feed();
        if (sink)
            feedTimer.start();
    }
};

PcmSoundPlayer::PcmSoundPlayer() : d(std::make_unique<Impl>()) {}

PcmSoundPlayer::~PcmSoundPlayer() = default;

void PcmSoundPlayer::play(const QString &path) {
    // A file that cannot be decoded is treated like a missing one: the request is
    // dropped and whatever plays goes on.
    std::optional<Pcm> pcm = decode(path);
    if (!pcm)
        return;
    d->play(std::move(*pcm));
}

void PcmSoundPlayer::stop() { d->release(); }

bool PcmSoundPlayer::isPlaying() const { return d->sink != nullptr; }

qint64 PcmSoundPlayer::bytesDelivered() const { return d->delivered; }

int PcmSoundPlayer::sinksCreated() const { return d->sinksCreated; }

std::chrono::steady_clock::time_point PcmSoundPlayer::firstSamplesTime() const {
    return d->firstSamples;
}

QByteArray PcmSoundPlayer::decodeForTest(const QString &path, int *sampleRate, int *channels) {
    std::optional<Pcm> pcm = decode(path);
    if (sampleRate)
        *sampleRate = pcm ? pcm->sampleRate : 0;
    if (channels)
        *channels = pcm ? pcm->channels : 0;
    return pcm ? std::move(pcm->bytes) : QByteArray();
}

} // namespace lirabel
