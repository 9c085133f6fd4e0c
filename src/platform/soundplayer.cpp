#include "platform/soundplayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QDeadlineTimer>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace lirabel {

namespace {

// Samples are written to the stream as soon as the sink opens and then topped up
// on a short timer, rather than pulled: Qt's pull mode first reads one 20 ms tick
// after start, too late for a voice that answers a click.
constexpr int kFeedMs = 10;
// Room for the sound thread to be late without a gap in the voice. A new sound or
// stop() discards what is buffered, so the size delays neither.
constexpr int kSinkBufferMs = 100;
// After the last sample the server still holds up to a buffer of sound plus the
// silence written behind it; the stream is closed only once that has been heard.
constexpr int kDrainMarginMs = 50;
// Far above any voice or music of the program; a header that claims more is not
// believed beyond this.
constexpr qint64 kMaxDecodedBytes = qint64(256) << 20;
constexpr sf_count_t kReadFrames = 4096;
// How long the player's destructor waits for the sound thread; past that the
// server is hung, and the thread is abandoned rather than the program.
constexpr int kShutdownMs = 2000;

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
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(QFile::encodeName(path).constData(), SFM_READ, &info));
    if (!file)
        return std::nullopt;
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 192000)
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
                const float f = floatChunk[size_t(i)];
                const float v = std::isnan(f) ? 0.0f : std::clamp(f, -1.0f, 1.0f);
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

// What the caller's thread and the sound thread both see. Every play() and stop()
// is a numbered request; the sound thread acts only on the newest, so a burst of
// requests costs one stream, and a sound cut off stops counting at once.
struct Status {
    std::mutex m;
    int requested = 0; // newest play() or stop()
    int finished = 0;  // newest request that is over: ended, failed or stopped
    int sound = 0;     // newest play()
    int deliveredFor = 0;
    qint64 delivered = 0;
    std::chrono::steady_clock::time_point firstSamples{};
    int sinksCreated = 0;

    void finish(int request) {
        std::lock_guard lock(m);
        finished = std::max(finished, request);
    }
};

// Owns the sink and lives on its own thread: opening a stream waits for the server
// (about a millisecond here, far more while a desktop wakes a suspended sound
// card), and the voice is fed on time while the program's thread is busy.
class SinkWorker final : public QObject {
public:
    explicit SinkWorker(std::shared_ptr<Status> status) : keepStatus_(std::move(status)), status_(*keepStatus_) {
        feedTimer_.setTimerType(Qt::PreciseTimer);
        feedTimer_.setInterval(kFeedMs);
        connect(&feedTimer_, &QTimer::timeout, this, [this] { feed(); });
        drainTimer_.setSingleShot(true);
        connect(&drainTimer_, &QTimer::timeout, this, [this] { release(); });
    }

    void start(const QByteArray &samples, int sampleRate, int channels, int request) {
        {
            std::lock_guard lock(status_.m);
            if (request != status_.requested)
                return; // a newer request is already queued
        }
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            release();
            status_.finish(request);
            return;
        }
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Int16);

        feedTimer_.stop();
        drainTimer_.stop();
        stream_ = nullptr;
        if (sink_ && (sink_->format() != format || sinkDeviceId_ != device.id()))
            release();
        if (sink_) {
            sink_->stop();
        } else {
            sink_ = std::make_unique<QAudioSink>(device, format);
            sinkDeviceId_ = device.id();
            std::lock_guard lock(status_.m);
            ++status_.sinksCreated;
        }
        connect(sink_.get(), &QAudioSink::stateChanged, this, &SinkWorker::onStateChanged, Qt::UniqueConnection);
        // Only now: release() above ends the sound in current_, which is the old one.
        current_ = request;
        samples_ = samples;
        written_ = 0;
        tailWritten_ = false;
        {
            std::lock_guard lock(status_.m);
            status_.deliveredFor = request;
            status_.delivered = 0;
            status_.firstSamples = {};
        }
        // Set before every start: Qt 6.4 keeps the size the server granted, which is
        // a little less than asked, so a reused sink would shrink at each sound.
        sink_->setBufferSize(format.bytesForDuration(kSinkBufferMs * 1000));
        stream_ = sink_->start();
        if (!stream_ || sink_->state() == QAudio::StoppedState) {
            release();
            return;
        }
        feed();
        if (sink_)
            feedTimer_.start();
    }

    void stop(int request) {
        release();
        status_.finish(request);
    }

    // Closes the stream so that nothing stays open on the server while nothing plays.
    void release() {
        feedTimer_.stop();
        drainTimer_.stop();
        stream_ = nullptr;
        samples_.clear();
        // Detached first: Qt's pulse sink runs the event loop while it is destroyed,
        // and a request handled from there must find a worker with no sink.
        std::unique_ptr<QAudioSink> old = std::move(sink_);
        sinkDeviceId_.clear();
        const int ended = std::exchange(current_, 0);
        if (old) {
            disconnect(old.get(), nullptr, this, nullptr);
            old->stop();
        }
        old.reset();
        if (ended)
            status_.finish(ended);
    }

private:
    bool superseded() {
        std::lock_guard lock(status_.m);
        return status_.requested != current_;
    }

    void feed() {
        if (!sink_ || !stream_)
            return;
        const int frameBytes = sink_->format().bytesPerFrame();
        if (written_ < samples_.size()) {
            // Once a newer request is made, not one more sample of this sound goes
            // out. The lock is never held across a call into the sound server, which
            // may hang; the caller's thread must not hang with it.
            if (superseded())
                return;
            qint64 room = sink_->bytesFree();
            room -= room % frameBytes;
            const qint64 n = std::min(room, qint64(samples_.size()) - written_);
            const qint64 w = n > 0 ? stream_->write(samples_.constData() + written_, n) : 0;
            if (w > 0) {
                written_ += w;
                std::lock_guard lock(status_.m);
                if (status_.requested == current_) {
                    if (status_.delivered == 0)
                        status_.firstSamples = std::chrono::steady_clock::now();
                    status_.delivered = written_;
                }
            }
        }
        if (written_ < samples_.size() || tailWritten_)
            return;
        // The server holds back a new stream until it has a prebuffer's worth, and
        // again after an underrun; a buffer of silence behind the sound makes sure
        // a short sound, or the end of one, is played out.
        tailWritten_ = true;
        const qsizetype tail = sink_->bufferSize() - sink_->bufferSize() % frameBytes;
        stream_->write(QByteArray(tail, '\0'));
        feedTimer_.stop();
        const qint64 heldUs = sink_->format().durationForBytes(qint32(2 * tail));
        drainTimer_.start(int(heldUs / 1000) + kDrainMarginMs);
    }

    void onStateChanged(QAudio::State state) {
        // The server went away or refused the stream: give up on this sound, from
        // the event loop since the sink may still be inside its own signal.
        if (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError)
            QTimer::singleShot(0, this, [this, failed = sink_.get()] {
                if (sink_.get() == failed && sink_->state() == QAudio::StoppedState)
                    release();
            });
    }

    // Shared, so that a worker abandoned on a hung server never reads freed memory.
    const std::shared_ptr<Status> keepStatus_;
    Status &status_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice *stream_ = nullptr; // owned by the sink, valid while it is started
    QByteArray sinkDeviceId_;
    QByteArray samples_;
    qint64 written_ = 0;
    bool tailWritten_ = false;
    int current_ = 0; // the request being played, 0 for none
    QTimer feedTimer_{this};
    QTimer drainTimer_{this};
};

} // namespace

struct PcmSoundPlayer::Impl {
    const std::shared_ptr<Status> shared = std::make_shared<Status>();
    Status &status = *shared;
    QThread *thread = nullptr;
    SinkWorker *worker = nullptr;

    Impl() {
        // Qt's media singletons (its plugins, the device list and their connection
        // to the server) are made on first use: here, on the program's thread,
        // rather than on the sound thread, which ends with the player.
        QMediaDevices::defaultAudioOutput();
        thread = new QThread;
        thread->setObjectName(QStringLiteral("lirabel sound"));
        worker = new SinkWorker(shared);
        worker->moveToThread(thread);
        thread->start();
    }

    ~Impl() {
        QMetaObject::invokeMethod(
            worker,
            [w = worker] {
                w->release();
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
        if (!thread->wait(QDeadlineTimer(kShutdownMs)))
            return; // abandoned: destroying a running thread would abort the program
        delete worker;
        delete thread;
    }
};

PcmSoundPlayer::PcmSoundPlayer() : d(std::make_unique<Impl>()) {
}

PcmSoundPlayer::~PcmSoundPlayer() = default;

void PcmSoundPlayer::play(const QString &path) {
    // A file that cannot be decoded is treated like a missing one: the request is
    // dropped and whatever plays goes on.
    std::optional<Pcm> pcm = decode(path);
    if (!pcm)
        return;
    int request = 0;
    {
        std::lock_guard lock(d->status.m);
        request = ++d->status.requested;
        d->status.sound = request;
    }
    QMetaObject::invokeMethod(
        d->worker,
        [w = d->worker, pcm = std::move(*pcm), request] { w->start(pcm.bytes, pcm.sampleRate, pcm.channels, request); },
        Qt::QueuedConnection);
}

void PcmSoundPlayer::stop() {
    int request = 0;
    {
        std::lock_guard lock(d->status.m);
        request = ++d->status.requested;
        d->status.finished = request;
    }
    QMetaObject::invokeMethod(
        d->worker, [w = d->worker, request] { w->stop(request); }, Qt::QueuedConnection);
}

bool PcmSoundPlayer::isPlaying() const {
    std::lock_guard lock(d->status.m);
    return d->status.finished < d->status.requested;
}

qint64 PcmSoundPlayer::bytesDelivered() const {
    std::lock_guard lock(d->status.m);
    return d->status.deliveredFor == d->status.sound ? d->status.delivered : 0;
}

int PcmSoundPlayer::sinksCreated() const {
    std::lock_guard lock(d->status.m);
    return d->status.sinksCreated;
}

std::chrono::steady_clock::time_point PcmSoundPlayer::firstSamplesTime() const {
    std::lock_guard lock(d->status.m);
    return d->status.deliveredFor == d->status.sound ? d->status.firstSamples : std::chrono::steady_clock::time_point{};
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
