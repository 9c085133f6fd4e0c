#include "platform/soundplayer.h"

#include "platform/soundfile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace lirabel {

namespace {

using detail::decode;
using detail::kReadFrames;
using detail::SoundFile;

// What the server keeps buffered ahead of what is heard: room for the sound thread
// to be late without a gap in the voice. A new sound or stop() discards what is
// buffered, so the size delays neither.
constexpr int kStreamBufferMs = 100;
// How long the player's destructor waits for the sound thread. Nothing there waits
// on the server, but a desktop may spawn one on first connection; past this the
// thread is abandoned rather than the program.
constexpr int kShutdownMs = 2000;

// What the caller's thread and the sound thread both see. Every play() and stop()
// is a numbered request; the sound thread acts only on the newest, so a burst of
// requests costs one stream, and a sound cut off stops counting at once.
struct Shared {
    std::mutex m;
    int requested = 0; // newest play() or stop()
    int finished = 0;  // newest request that is over: ended, failed or stopped
    int sound = 0;     // newest play()
    int deliveredFor = 0;
    qint64 delivered = 0;
    std::chrono::steady_clock::time_point firstSamples{};
    int sinksCreated = 0;
    int underflows = 0;
    int keepOpenMs = 0;              // set before the sound thread starts
    std::unique_ptr<SoundFile> next; // the newest request's file; none for stop()
    bool quit = false;
    // Wakes the sound thread from its poll; owned here, as play() writes to it
    // until the player is gone and the thread may outlive the player.
    const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

    ~Shared() {
        if (wakeFd >= 0)
            close(wakeFd);
    }
    void wake() const {
        const std::uint64_t one = 1;
        // A full counter already means "wake up"; nothing is lost by failing.
        [[maybe_unused]] const auto ignored = write(wakeFd, &one, sizeof one);
    }
    void finish(int request) {
        std::lock_guard lock(m);
        finished = std::max(finished, request);
    }
};

// The sound thread: a PulseAudio main loop of its own and one connection to the
// server, opened when a sound needs it and dropped when the server goes away, so
// that the next sound connects afresh to whatever server is there by then. Nothing
// here waits for the server: every call is asynchronous, and after each event
// service() looks at where the connection, the stream and the sound stand.
class Worker {
public:
    explicit Worker(std::shared_ptr<Shared> shared) : keepShared_(std::move(shared)), shared_(*keepShared_) {}

    void run() {
        loop_ = pa_mainloop_new();
        if (!loop_)
            return failEverything();
        api_ = pa_mainloop_get_api(loop_);
        if (shared_.wakeFd < 0 || !(wakeEvent_ = api_->io_new(api_, shared_.wakeFd, PA_IO_EVENT_INPUT, onWake, this))) {
            pa_mainloop_free(loop_);
            return failEverything();
        }
        while (takeRequest()) {
            service();
            if (pa_mainloop_iterate(loop_, 1, nullptr) < 0)
                break;
        }
        releaseStream();
        dropContext();
        if (lingerEvent_)
            api_->time_free(lingerEvent_);
        api_->io_free(wakeEvent_);
        pa_mainloop_free(loop_);
    }

private:
    static void onWake(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto ignored = read(fd, &count, sizeof count);
    }

    static void onLingerOver(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self) {
        auto *w = static_cast<Worker *>(self);
        if (w->current_ == 0)
            w->releaseStream();
    }

    // The stream is closed once nothing has played for keepOpenMs.
    void closeLater() {
        struct timeval at;
        pa_timeval_add(pa_gettimeofday(&at), pa_usec_t(shared_.keepOpenMs) * PA_USEC_PER_MSEC);
        if (lingerEvent_)
            api_->time_restart(lingerEvent_, &at);
        else if (!(lingerEvent_ = api_->time_new(api_, &at, onLingerOver, this)))
            releaseStream();
    }

    // Without a main loop nothing can play: every request is over as soon as made.
    void failEverything() {
        std::lock_guard lock(shared_.m);
        shared_.next.reset();
        shared_.finished = shared_.requested;
        shared_.quit = true;
    }

    // Picks up the newest request, if there is one the thread has not seen.
    bool takeRequest() {
        std::unique_ptr<SoundFile> file;
        int request = 0;
        {
            std::lock_guard lock(shared_.m);
            if (shared_.quit)
                return false;
            if (shared_.requested == taken_)
                return true;
            request = taken_ = shared_.requested;
            file = std::move(shared_.next);
            if (file) {
                shared_.deliveredFor = request;
                shared_.delivered = 0;
                shared_.firstSamples = {};
            }
        }
        const int ended = std::exchange(current_, 0);
        if (!file) {
            releaseStream();
            file_.reset();
            shared_.finish(request);
            shared_.finish(ended);
            return true;
        }
        // The stream is kept for a sound of the same format: what the old sound
        // left in the server's buffer is thrown away, and the new one follows.
        if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY && sameFormat(*file)) {
            forgetDrain();
            if (pa_operation *o = pa_stream_flush(stream_, nullptr, nullptr))
                pa_operation_unref(o);
        } else {
            releaseStream();
        }
        shared_.finish(ended);
        file_ = std::move(file);
        current_ = request;
        fileDone_ = false;
        written_ = 0;
        return true;
    }

    void service() {
        if (context_) {
            const pa_context_state_t state = pa_context_get_state(context_);
            if (!PA_CONTEXT_IS_GOOD(state)) {
                // The server went away (or was never there): this sound is lost,
                // and the next one connects again.
                endSound();
                dropContext();
                return;
            }
            if (state != PA_CONTEXT_READY)
                return;
        }
        if (!file_)
            return;
        if (!context_) {
            connectToServer();
            return;
        }
        if (!stream_) {
            openStream();
            return;
        }
        switch (pa_stream_get_state(stream_)) {
        case PA_STREAM_READY:
            feed();
            break;
        case PA_STREAM_UNCONNECTED:
        case PA_STREAM_CREATING:
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            endSound();
            break;
        }
    }

    void connectToServer() {
        context_ = pa_context_new(api_, "Lirabel");
        if (context_ && pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) >= 0)
            return;
        // No server address to try at all: silent, until the next sound asks again.
        dropContext();
        endSound();
    }

    void openStream() {
        pa_sample_spec sampleFormat{};
        sampleFormat.format = PA_SAMPLE_S16LE;
        sampleFormat.rate = uint32_t(file_->sampleRate());
        sampleFormat.channels = uint8_t(file_->channels());
        pa_channel_map map;
        pa_channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
        stream_ = pa_stream_new(context_, "Lirabel voice", &sampleFormat, &map);
        if (!stream_)
            return endSound();
        streamFormat_ = sampleFormat;
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa_usec_to_bytes(kStreamBufferMs * PA_USEC_PER_MSEC, &sampleFormat));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        pa_stream_set_underflow_callback(stream_, onUnderflow, this);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
            return endSound();
        std::lock_guard lock(shared_.m);
        ++shared_.sinksCreated;
    }

    // The server ran out of samples. Only a gap in the middle of a sound is heard:
    // at its end the stream is draining, and before its first samples nothing played.
    static void onUnderflow(pa_stream *, void *self) {
        auto *w = static_cast<Worker *>(self);
        if (w->current_ == 0 || w->fileDone_ || w->written_ == 0)
            return;
        std::lock_guard lock(w->shared_.m);
        ++w->shared_.underflows;
    }

    bool sameFormat(const SoundFile &file) const {
        return streamFormat_.rate == uint32_t(file.sampleRate()) && streamFormat_.channels == file.channels();
    }

    bool superseded() {
        std::lock_guard lock(shared_.m);
        return shared_.requested != current_;
    }

    // Tops the server's buffer up from the file, and once the file is done waits
    // for the server to have played everything.
    void feed() {
        // Once a newer request is made, not one more sample of this sound goes out.
        if (superseded())
            return;
        const int frameBytes = file_->frameBytes();
        size_t room = pa_stream_writable_size(stream_);
        while (!fileDone_ && room >= size_t(frameBytes)) {
            void *buffer = nullptr;
            size_t size = room;
            if (pa_stream_begin_write(stream_, &buffer, &size) < 0 || !buffer)
                return endSound();
            size = std::min(size, room);
            size -= size % size_t(frameBytes);
            const qint64 want = qint64(size) / frameBytes;
            const qint64 got = want > 0 ? file_->read(buffer, want) : 0;
            if (got > 0) {
                if (pa_stream_write(stream_, buffer, size_t(got * frameBytes), nullptr, 0, PA_SEEK_RELATIVE) < 0)
                    return endSound();
                written_ += got * frameBytes;
                std::lock_guard lock(shared_.m);
                if (shared_.delivered == 0)
                    shared_.firstSamples = std::chrono::steady_clock::now();
                shared_.delivered = written_;
            } else {
                pa_stream_cancel_write(stream_);
            }
            if (got < want)
                fileDone_ = true;
            room = pa_stream_writable_size(stream_);
        }
        if (!fileDone_)
            return;
        // Draining also starts a sound shorter than the server's prebuffer.
        if (!drain_) {
            drain_ = pa_stream_drain(stream_, nullptr, nullptr);
            if (!drain_)
                return endSound();
        }
        if (pa_operation_get_state(drain_) != PA_OPERATION_RUNNING) {
            // Kept open a while for the next voice, then closed so that nothing
            // stays open on the server while nothing plays.
            forgetDrain();
            endSound();
            closeLater();
        }
    }

    void endSound() {
        file_.reset();
        shared_.finish(std::exchange(current_, 0));
    }

    void forgetDrain() {
        if (drain_) {
            pa_operation_cancel(drain_);
            pa_operation_unref(drain_);
            drain_ = nullptr;
        }
    }

    void releaseStream() {
        forgetDrain();
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
    }

    void dropContext() {
        releaseStream();
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
    }

    // Shared, so that a worker abandoned by its player never reads freed memory.
    const std::shared_ptr<Shared> keepShared_;
    Shared &shared_;
    pa_mainloop *loop_ = nullptr;
    pa_mainloop_api *api_ = nullptr;
    pa_io_event *wakeEvent_ = nullptr;
    pa_time_event *lingerEvent_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    pa_sample_spec streamFormat_{};
    pa_operation *drain_ = nullptr;
    std::unique_ptr<SoundFile> file_;
    bool fileDone_ = false;
    qint64 written_ = 0;
    int taken_ = 0;   // the newest request picked up
    int current_ = 0; // the request being played, 0 for none
};

} // namespace

struct PcmSoundPlayer::Impl {
    const std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    Shared &status = *shared;
    QThread *thread = nullptr;

    explicit Impl(int keepOpenMs) {
        status.keepOpenMs = keepOpenMs;
        thread = QThread::create([keep = shared] { Worker(keep).run(); });
        thread->setObjectName(QStringLiteral("lirabel sound"));
        thread->start();
    }

    ~Impl() {
        {
            std::lock_guard lock(status.m);
            status.quit = true;
        }
        status.wake();
        if (thread->wait(QDeadlineTimer(kShutdownMs)))
            delete thread; // else abandoned: destroying a running thread would abort the program
    }
};

PcmSoundPlayer::PcmSoundPlayer(int keepOpenMs) : d(std::make_unique<Impl>(keepOpenMs)) {
}

PcmSoundPlayer::~PcmSoundPlayer() = default;

void PcmSoundPlayer::play(const QString &path) {
    // Only the header and the first slice are read here. A file that cannot be
    // decoded is treated like a missing one: the request is dropped and whatever
    // plays goes on.
    std::unique_ptr<SoundFile> file = SoundFile::open(path);
    if (!file)
        return;
    {
        std::lock_guard lock(d->status.m);
        if (d->status.quit)
            return; // the sound thread could not start: silence
        d->status.sound = ++d->status.requested;
        // The file it replaces is closed below, outside the lock.
        std::swap(d->status.next, file);
    }
    d->status.wake();
}

void PcmSoundPlayer::stop() {
    std::unique_ptr<SoundFile> dropped;
    {
        std::lock_guard lock(d->status.m);
        if (d->status.quit)
            return;
        d->status.finished = ++d->status.requested;
        std::swap(d->status.next, dropped);
    }
    d->status.wake();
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

int PcmSoundPlayer::underflows() const {
    std::lock_guard lock(d->status.m);
    return d->status.underflows;
}

std::chrono::steady_clock::time_point PcmSoundPlayer::firstSamplesTime() const {
    std::lock_guard lock(d->status.m);
    return d->status.deliveredFor == d->status.sound ? d->status.firstSamples : std::chrono::steady_clock::time_point{};
}

QByteArray PcmSoundPlayer::decodeForTest(const QString &path, int *sampleRate, int *channels) {
    int rate = 0;
    int count = 0;
    std::optional<QByteArray> pcm = decode(path, &rate, &count);
    if (sampleRate)
        *sampleRate = rate;
    if (channels)
        *channels = count;
    return pcm ? std::move(*pcm) : QByteArray();
}

} // namespace lirabel
