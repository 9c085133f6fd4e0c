#include "platform/soundthread.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace lirabel::detail {

namespace {

// What the server keeps buffered ahead of what is heard: room for the sound thread
// to be late without a gap in the voice. A new sound or stop() discards what is
// buffered, so the size delays neither.
constexpr int kStreamBufferMs = 100;

// The sound thread: a PulseAudio main loop of its own and one connection to the
// server, opened when a sound needs it and dropped when the server goes away, so
// that the next sound connects afresh to whatever server is there by then. Nothing
// here waits for the server: every call is asynchronous, and after each event
// service() looks at where the connection, the stream and the sound stand.
class SoundThread {
public:
    explicit SoundThread(std::shared_ptr<SoundRequests> requests)
        : keepRequests_(std::move(requests)), requests_(*keepRequests_) {}

    void run() {
        loop_ = pa_mainloop_new();
        if (!loop_)
            return failEverything();
        api_ = pa_mainloop_get_api(loop_);
        if (requests_.wakeFd < 0 ||
            !(wakeEvent_ = api_->io_new(api_, requests_.wakeFd, PA_IO_EVENT_INPUT, onWake, this))) {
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
        auto *w = static_cast<SoundThread *>(self);
        if (w->current_ == 0)
            w->releaseStream();
    }

    // The stream is closed once nothing has played for keepOpenMs.
    void closeLater() {
        struct timeval at;
        pa_timeval_add(pa_gettimeofday(&at), pa_usec_t(requests_.keepOpenMs) * PA_USEC_PER_MSEC);
        if (lingerEvent_)
            api_->time_restart(lingerEvent_, &at);
        else if (!(lingerEvent_ = api_->time_new(api_, &at, onLingerOver, this)))
            releaseStream();
    }

    // Without a main loop nothing can play: every request is over as soon as made.
    void failEverything() {
        std::lock_guard lock(requests_.m);
        requests_.next.reset();
        requests_.finished = requests_.requested;
        requests_.quit = true;
    }

    // Picks up the newest request, if there is one the thread has not seen.
    bool takeRequest() {
        std::unique_ptr<SoundFile> file;
        int request = 0;
        {
            std::lock_guard lock(requests_.m);
            if (requests_.quit)
                return false;
            if (requests_.requested == taken_)
                return true;
            request = taken_ = requests_.requested;
            file = std::move(requests_.next);
            if (file) {
                requests_.deliveredFor = request;
                requests_.delivered = 0;
                requests_.firstSamples = {};
            }
        }
        const int ended = std::exchange(current_, 0);
        if (!file) {
            releaseStream();
            file_.reset();
            requests_.finish(request);
            requests_.finish(ended);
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
        requests_.finish(ended);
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
        std::lock_guard lock(requests_.m);
        ++requests_.sinksCreated;
    }

    // The server ran out of samples. Only a gap in the middle of a sound is heard:
    // at its end the stream is draining, and before its first samples nothing played.
    static void onUnderflow(pa_stream *, void *self) {
        auto *w = static_cast<SoundThread *>(self);
        if (w->current_ == 0 || w->fileDone_ || w->written_ == 0)
            return;
        std::lock_guard lock(w->requests_.m);
        ++w->requests_.underflows;
    }

    bool sameFormat(const SoundFile &file) const {
        return streamFormat_.rate == uint32_t(file.sampleRate()) && streamFormat_.channels == file.channels();
    }

    bool superseded() {
        std::lock_guard lock(requests_.m);
        return requests_.requested != current_;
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
                std::lock_guard lock(requests_.m);
                if (requests_.delivered == 0)
                    requests_.firstSamples = std::chrono::steady_clock::now();
                requests_.delivered = written_;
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
        requests_.finish(std::exchange(current_, 0));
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

    // Shared with the player, so that a thread abandoned by it never reads freed memory.
    const std::shared_ptr<SoundRequests> keepRequests_;
    SoundRequests &requests_;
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

SoundRequests::SoundRequests() : wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
}

SoundRequests::~SoundRequests() {
    if (wakeFd >= 0)
        close(wakeFd);
}

void SoundRequests::wake() const {
    const std::uint64_t one = 1;
    // A full counter already means "wake up"; nothing is lost by failing.
    [[maybe_unused]] const auto ignored = write(wakeFd, &one, sizeof one);
}

void SoundRequests::finish(int request) {
    std::lock_guard lock(m);
    finished = std::max(finished, request);
}

void runSoundThread(std::shared_ptr<SoundRequests> requests) {
    SoundThread(std::move(requests)).run();
}

} // namespace lirabel::detail
