#include "platform/pulseaudiodevice.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>

namespace lirabel {

namespace {

// The server sends capture in fragments of at most this: a pupil's word is not
// kept waiting in the server, and the recorder's buffers arrive as they fill.
constexpr int MaxFragmentMs = 100;
// How long a call waits for the server to answer: connecting, opening a stream.
constexpr int AnswerMs = 3000;
// At FinishCapture, how long past one fragment the rest may take to arrive, and
// the most it waits at all.
constexpr int FinishMarginMs = 500;
constexpr int FinishMostMs = 3000;
constexpr int FeedIntervalMs = 10;

const QString ServerGone = QStringLiteral("The sound server went away.");
const QString NoServer = QStringLiteral("No sound server is running.");
const QString MicrophoneGone = QStringLiteral("The microphone went away (unplugged or switched off).");
const QString MicrophoneChanged = QStringLiteral("The sound server took the microphone away from the recording.");

struct SourceList {
    QString defaultName;
    QStringList names, descriptions;
    bool serverDone = false, listDone = false;
};

} // namespace

struct PulseAudioDevice::Impl {
    enum class Mode { Closed, Capture, Playback };

    PulseAudioDevice &q;
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    pa_stream *stream = nullptr;
    pa_sample_spec spec{};
    // Lives on the user-interface thread: what libpulse's thread reports is
    // handed to it as a queued call, at most one waiting at a time.
    QObject notifier;
    std::atomic<bool> posted{false};
    // Set on libpulse's thread (under its lock): the capture stream moved.
    bool moved = false;

    Mode mode = Mode::Closed;
    bool started = false;
    bool finishing = false;
    std::uint64_t generation = 0;
    int bufferBytes = 0;
    int bufferCount = 0;
    int fragmentBytes = 0;
    QString whyNot;
    QStringList sourceNames;

    // Capture: what came from the server and is not handed on yet, and how many
    // bytes have come since the stream opened.
    QByteArray filling;
    qint64 readBytes = 0;
    // Since StartProcess: how long, and how much was kept.
    QElapsedTimer startedAt;
    qint64 keptBytes = 0;

    // Playback: the queued buffers, oldest first, each with where it ends in the
    // stream of bytes written.
    struct Queued {
        QByteArray buffer;
        qint64 endsAt = 0;
    };
    std::deque<Queued> queue;
    qint64 written = 0;
    qint64 queuedEnd = 0;
    QTimer feed;

    explicit Impl(PulseAudioDevice &owner) : q(owner) {
        feed.setInterval(FeedIntervalMs);
        QObject::connect(&feed, &QTimer::timeout, &notifier, [this] { service(); });
    }

    ~Impl() {
        if (!loop)
            return;
        pa_threaded_mainloop_lock(loop);
        dropContext();
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }

    // ---- libpulse's thread

    void post() {
        if (!posted.exchange(true))
            QMetaObject::invokeMethod(
                &notifier, [this] { service(); }, Qt::QueuedConnection);
    }
    static void onContextState(pa_context *, void *self) { static_cast<Impl *>(self)->post(); }
    static void onStreamState(pa_stream *, void *self) { static_cast<Impl *>(self)->post(); }
    static void onRead(pa_stream *, size_t, void *self) { static_cast<Impl *>(self)->post(); }
    static void onMoved(pa_stream *, void *self) {
        auto *d = static_cast<Impl *>(self);
        d->moved = true;
        d->post();
    }

    // ---- the user-interface thread; "locked": holding the main loop's lock

    bool ensureLoop() {
        if (loop)
            return true;
        loop = pa_threaded_mainloop_new();
        if (loop && pa_threaded_mainloop_start(loop) >= 0)
            return true;
        if (loop)
            pa_threaded_mainloop_free(loop);
        loop = nullptr;
        whyNot = NoServer;
        return false;
    }

    // Locked: lets libpulse's thread work until done() or ms have passed.
    bool waitLocked(const std::function<bool()> &done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            pa_threaded_mainloop_unlock(loop);
            QThread::usleep(2000);
            pa_threaded_mainloop_lock(loop);
        }
        return true;
    }

    bool contextGood() const { return context && PA_CONTEXT_IS_GOOD(pa_context_get_state(context)); }
    bool streamReady() const { return stream && contextGood() && pa_stream_get_state(stream) == PA_STREAM_READY; }

    // Locked: a connection that works, made afresh when there is none or the
    // server went away since.
    bool ensureContext() {
        if (context && !contextGood())
            dropContext();
        if (!context) {
            context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Lirabel recorder");
            if (!context) {
                whyNot = NoServer;
                return false;
            }
            pa_context_set_state_callback(context, onContextState, this);
            if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
                dropContext();
                whyNot = NoServer;
                return false;
            }
        }
        waitLocked(
            [this] {
                const pa_context_state_t s = pa_context_get_state(context);
                return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
            },
            AnswerMs);
        if (pa_context_get_state(context) == PA_CONTEXT_READY)
            return true;
        dropContext();
        whyNot = NoServer;
        return false;
    }

    // Locked.
    void releaseStream() {
        if (!stream)
            return;
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_moved_callback(stream, nullptr, nullptr);
        const pa_stream_state_t s = pa_stream_get_state(stream);
        if (contextGood() && (s == PA_STREAM_READY || s == PA_STREAM_CREATING))
            pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        stream = nullptr;
    }

    // Locked.
    void dropContext() {
        releaseStream();
        if (!context)
            return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        if (PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
            pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    // Locked: waits for a new stream to open; false, with the reason, when it
    // does not.
    bool streamOpened(const QString &what) {
        waitLocked(
            [this] {
                const pa_stream_state_t s = pa_stream_get_state(stream);
                return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s) || !contextGood();
            },
            AnswerMs);
        if (streamReady())
            return true;
        if (!contextGood()) {
            dropContext();
            whyNot = ServerGone;
        } else {
            whyNot = what + QStringLiteral(" could not be opened (") +
                     QString::fromUtf8(pa_strerror(pa_context_errno(context))) + QStringLiteral(").");
            releaseStream();
        }
        return false;
    }

    // Locked: takes what the server has sent; counted, and kept once started.
    void pull() {
        if (!streamReady())
            return;
        while (pa_stream_readable_size(stream) > 0) {
            const void *data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
                return;
            if (started) {
                // A hole in the server's buffer is silence of that length.
                if (data)
                    filling.append(static_cast<const char *>(data), qsizetype(bytes));
                else
                    filling.append(qsizetype(bytes), '\0');
                keptBytes += qint64(bytes);
            }
            readBytes += qint64(bytes);
            pa_stream_drop(stream);
        }
    }

    // Hands a buffer to NewData; false when the handler closed the device.
    bool hand(QByteArray &buffer) {
        const auto gen = generation;
        if (q.NewData)
            q.NewData(buffer.data(), static_cast<int>(buffer.size()));
        return gen == generation;
    }

    // Hands on the whole buffers captured, and with `all` the rest as a short one.
    bool handCaptured(bool all) {
        while (filling.size() >= bufferBytes || (all && !filling.isEmpty())) {
            QByteArray buffer = filling.left(bufferBytes);
            filling.remove(0, buffer.size());
            if (!hand(buffer))
                return false;
        }
        return true;
    }

    void close() {
        ++generation;
        feed.stop();
        if (loop) {
            pa_threaded_mainloop_lock(loop);
            releaseStream();
            pa_threaded_mainloop_unlock(loop);
        }
        mode = Mode::Closed;
        started = false;
        finishing = false;
        moved = false;
        fragmentBytes = 0;
        filling.clear();
        queue.clear();
    }

    // What libpulse's thread reported, and for playback the feed timer.
    void service() {
        posted = false;
        if (!loop)
            return;
        QString lost;
        pa_threaded_mainloop_lock(loop);
        if (context && !contextGood()) {
            lost = ServerGone;
        } else if (stream && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
            lost = mode == Mode::Capture ? MicrophoneGone : QStringLiteral("The sound output went away.");
        } else if (mode == Mode::Capture && moved) {
            lost = MicrophoneChanged;
        }
        if (mode == Mode::Capture && !finishing)
            pull();
        if (!lost.isEmpty() && context && !contextGood())
            dropContext();
        pa_threaded_mainloop_unlock(loop);
        if (mode == Mode::Closed || finishing)
            return;
        if (mode == Mode::Capture && !handCaptured(!lost.isEmpty()))
            return;
        if (!lost.isEmpty()) {
            close();
            if (q.Failed)
                q.Failed(lost);
            return;
        }
        if (mode == Mode::Playback && started)
            feedStream();
    }

    void queueBuffer(QByteArray buffer) {
        queuedEnd += buffer.size();
        queue.push_back({std::move(buffer), queuedEnd});
    }

    // Playback: writes what the server takes, and gives back each buffer once
    // the server's clock has passed it.
    void feedStream() {
        qint64 played = 0;
        pa_threaded_mainloop_lock(loop);
        if (!streamReady()) {
            pa_threaded_mainloop_unlock(loop);
            return;
        }
        for (const Queued &b : queue) {
            const qint64 from = b.endsAt - b.buffer.size();
            if (written >= b.endsAt)
                continue;
            const size_t room = pa_stream_writable_size(stream);
            if (room == size_t(-1) || room == 0)
                break;
            const qint64 skip = written - from;
            const qint64 n = std::min<qint64>(qint64(room), b.buffer.size() - skip);
            if (pa_stream_write(stream, b.buffer.constData() + skip, size_t(n), nullptr, 0, PA_SEEK_RELATIVE) < 0)
                break;
            written += n;
            if (written < b.endsAt)
                break;
        }
        pa_usec_t time = 0;
        if (pa_stream_get_time(stream, &time) == 0)
            played = std::min<qint64>(written, qint64(pa_usec_to_bytes(time, &spec)));
        pa_threaded_mainloop_unlock(loop);
        while (!queue.empty() && queue.front().endsAt <= played) {
            QByteArray buffer = std::move(queue.front().buffer);
            queue.pop_front();
            buffer.fill('\0');
            if (!hand(buffer))
                return;
            queueBuffer(std::move(buffer));
        }
    }

    void checkCall(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int count) const {
        if (mode != Mode::Closed || bufferFrames <= 0 || count <= 0 || bitsPerSample != 16 || channels < 1 ||
            channels > 2 || sampleRate < 8000 || sampleRate > 192000)
            throw AudioDeviceError{AudioErrorBadCall};
    }

    void setFormat(int channels, int sampleRate, int bufferFrames, int count) {
        spec.format = PA_SAMPLE_S16LE;
        spec.rate = uint32_t(sampleRate);
        spec.channels = uint8_t(channels);
        bufferBytes = bufferFrames * channels * 2;
        bufferCount = count;
    }
};

PulseAudioDevice::PulseAudioDevice() : d(std::make_unique<Impl>(*this)) {
}

PulseAudioDevice::~PulseAudioDevice() = default;

QStringList PulseAudioDevice::CaptureDevices() {
    d->sourceNames.clear();
    if (!d->ensureLoop())
        return {};
    pa_threaded_mainloop_lock(d->loop);
    SourceList list;
    if (d->ensureContext()) {
        pa_operation *server = pa_context_get_server_info(
            d->context,
            [](pa_context *, const pa_server_info *i, void *l) {
                auto *list = static_cast<SourceList *>(l);
                if (i && i->default_source_name)
                    list->defaultName = QString::fromUtf8(i->default_source_name);
                list->serverDone = true;
            },
            &list);
        pa_operation *sources = pa_context_get_source_info_list(
            d->context,
            [](pa_context *, const pa_source_info *i, int eol, void *l) {
                auto *list = static_cast<SourceList *>(l);
                if (eol) {
                    list->listDone = true;
                    return;
                }
                // A monitor hears the outputs: the program's own voices.
                if (i && i->monitor_of_sink == PA_INVALID_INDEX) {
                    list->names.append(QString::fromUtf8(i->name));
                    list->descriptions.append(QString::fromUtf8(i->description ? i->description : i->name));
                }
            },
            &list);
        d->waitLocked([&] { return (list.serverDone && list.listDone) || !d->contextGood(); }, AnswerMs);
        // Cancelled: a late answer must not write into the list once it is gone.
        for (pa_operation *o : {server, sources}) {
            if (!o)
                continue;
            pa_operation_cancel(o);
            pa_operation_unref(o);
        }
    }
    pa_threaded_mainloop_unlock(d->loop);
    if (!list.listDone)
        return {};
    const qsizetype first = list.names.indexOf(list.defaultName);
    if (first > 0) {
        list.names.move(first, 0);
        list.descriptions.move(first, 0);
    }
    d->sourceNames = list.names;
    return list.descriptions;
}

bool PulseAudioDevice::InitCapture(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int deviceNumber,
                                   int bufferCount) {
    d->checkCall(channels, sampleRate, bitsPerSample, bufferFrames, bufferCount);
    if (deviceNumber < 0 || deviceNumber >= d->sourceNames.size())
        throw AudioDeviceError{AudioErrorNoSuchDevice};
    if (!d->ensureLoop())
        return false;
    d->setFormat(channels, sampleRate, bufferFrames, bufferCount);
    pa_threaded_mainloop_lock(d->loop);
    bool opened = false;
    if (d->ensureContext()) {
        d->stream = pa_stream_new(d->context, "Lirabel recording", &d->spec, nullptr);
        if (!d->stream) {
            d->whyNot = QStringLiteral("The microphone could not be opened.");
        } else {
            pa_stream_set_state_callback(d->stream, Impl::onStreamState, d.get());
            pa_stream_set_read_callback(d->stream, Impl::onRead, d.get());
            pa_stream_set_moved_callback(d->stream, Impl::onMoved, d.get());
            pa_buffer_attr attr{};
            attr.maxlength = uint32_t(-1);
            attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
            attr.fragsize = uint32_t(
                std::min<size_t>(size_t(d->bufferBytes), pa_usec_to_bytes(MaxFragmentMs * PA_USEC_PER_MSEC, &d->spec)));
            // Not moved elsewhere when the microphone goes: the server ends the
            // stream, and the recording stops rather than going on from whatever
            // source is left (an output's monitor).
            const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
            const QByteArray source = d->sourceNames[deviceNumber].toUtf8();
            d->moved = false;
            if (pa_stream_connect_record(d->stream, source.constData(), &attr, flags) < 0) {
                d->whyNot = QStringLiteral("The microphone could not be opened.");
                d->releaseStream();
            } else {
                opened = d->streamOpened(QStringLiteral("The microphone"));
            }
        }
    }
    if (opened) {
        if (const pa_buffer_attr *granted = pa_stream_get_buffer_attr(d->stream))
            d->fragmentBytes = int(granted->fragsize);
        d->readBytes = 0;
    }
    pa_threaded_mainloop_unlock(d->loop);
    if (!opened)
        return false;
    ++d->generation;
    d->mode = Impl::Mode::Capture;
    d->started = false;
    d->filling.clear();
    return true;
}

bool PulseAudioDevice::InitPlayback(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int deviceNumber,
                                    int bufferCount) {
    d->checkCall(channels, sampleRate, bitsPerSample, bufferFrames, bufferCount);
    if (deviceNumber != -1)
        throw AudioDeviceError{AudioErrorNoSuchDevice};
    if (!d->ensureLoop())
        return false;
    d->setFormat(channels, sampleRate, bufferFrames, bufferCount);
    pa_threaded_mainloop_lock(d->loop);
    bool opened = false;
    if (d->ensureContext()) {
        d->stream = pa_stream_new(d->context, "Lirabel recorder playback", &d->spec, nullptr);
        if (!d->stream) {
            d->whyNot = QStringLiteral("The speakers could not be opened.");
        } else {
            pa_stream_set_state_callback(d->stream, Impl::onStreamState, d.get());
            // One buffer ahead in the server: the rest wait here, so a buffer given
            // back has really been played.
            pa_buffer_attr attr{};
            attr.maxlength = uint32_t(-1);
            attr.tlength = uint32_t(d->bufferBytes);
            attr.prebuf = attr.minreq = attr.fragsize = uint32_t(-1);
            const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                 PA_STREAM_AUTO_TIMING_UPDATE);
            if (pa_stream_connect_playback(d->stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
                d->whyNot = QStringLiteral("The speakers could not be opened.");
                d->releaseStream();
            } else {
                opened = d->streamOpened(QStringLiteral("The speakers"));
            }
        }
    }
    pa_threaded_mainloop_unlock(d->loop);
    if (!opened)
        return false;
    ++d->generation;
    d->mode = Impl::Mode::Playback;
    d->started = false;
    d->written = 0;
    d->queuedEnd = 0;
    d->queue.clear();
    return true;
}

void PulseAudioDevice::StartProcess() {
    if (d->mode == Impl::Mode::Closed || d->started)
        return;
    if (d->mode == Impl::Mode::Capture) {
        // What came between opening and now is not part of the recording.
        pa_threaded_mainloop_lock(d->loop);
        d->pull();
        pa_threaded_mainloop_unlock(d->loop);
        d->started = true;
        d->keptBytes = 0;
        d->startedAt.start();
        return;
    }
    d->started = true;
    for (int i = 0; i < d->bufferCount; ++i) {
        QByteArray buffer(d->bufferBytes, '\0');
        if (!d->hand(buffer))
            return;
        d->queueBuffer(std::move(buffer));
    }
    d->feed.start();
    d->feedStream();
}

void PulseAudioDevice::FinishCapture() {
    if (d->finishing)
        return;
    if (d->mode != Impl::Mode::Capture || !d->started) {
        d->close();
        return;
    }
    d->finishing = true;
    const auto gen = d->generation;
    // As much sound as the pupil spoke for, by the clock: the server may still
    // hold the end of it. With a microphone at the latency asked for that is a
    // tenth of a second; a source that only works in larger fragments (some do,
    // whatever the client asks) sends its next one within that fragment's length.
    const qint64 frameBytes = qint64(pa_frame_size(&d->spec));
    const qint64 target = d->startedAt.elapsed() * qint64(d->spec.rate) / 1000 * frameBytes;
    const int fragmentMs =
        int(qint64(d->fragmentBytes) * 1000 / std::max<qint64>(1, qint64(d->spec.rate) * frameBytes));
    pa_threaded_mainloop_lock(d->loop);
    d->waitLocked(
        [&] {
            d->pull();
            return d->keptBytes >= target || !d->streamReady();
        },
        std::min(fragmentMs + FinishMarginMs, FinishMostMs));
    // What the server sent beyond that was not heard before the call.
    const qint64 extra = std::min<qint64>(d->keptBytes - target, d->filling.size());
    if (extra > 0)
        d->filling.chop(extra - extra % frameBytes);
    pa_threaded_mainloop_unlock(d->loop);
    if (!d->handCaptured(true) || gen != d->generation)
        return;
    d->close();
}

void PulseAudioDevice::Uninitialize() {
    d->close();
}

bool PulseAudioDevice::isOpen() const {
    return d->mode != Impl::Mode::Closed && !d->finishing;
}

QString PulseAudioDevice::WhyNotOpened() const {
    return d->whyNot;
}

int PulseAudioDevice::captureFragmentBytes() const {
    return d->mode == Impl::Mode::Capture ? d->fragmentBytes : 0;
}

} // namespace lirabel
