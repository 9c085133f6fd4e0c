/*
 * Drives one capture or playback stream for PulseAudioDevice on a PulseServer connection.
 * libpulse's callbacks only set moved and post. service, on the user-interface thread, pulls
 * captured bytes under the loop's lock, then hands buffers to NewData or feeds playback without
 * it. generation lets each hand notice that the handler closed the device, so the caller stops
 * touching state that close() cleared.
 */
#include "platform/pulsestream.h"

#include <pulse/error.h>
#include <pulse/timeval.h>

#include <algorithm>

namespace lirabel {

namespace {

constexpr int FeedIntervalMs = 10;

const QString ServerGone = QStringLiteral("The sound server went away.");
const QString NoServer = QStringLiteral("No sound server is running.");
const QString MicrophoneGone = QStringLiteral("The microphone went away (unplugged or switched off).");
const QString MicrophoneChanged = QStringLiteral("The sound server took the microphone away from the recording.");

} // namespace

// beforeDrop releases the stream, so any drop of the connection lets the stream go before its
// context. The feed timer's timeouts run service through notifier, on its thread.
PulseStream::PulseStream(AudioDevice &owner)
    : q(owner), server("Lirabel recorder", onContextState, this, [this] { releaseStream(); }) {
    feed.setInterval(FeedIntervalMs);
    QObject::connect(&feed, &QTimer::timeout, &notifier, [this] { service(); });
}

PulseStream::~PulseStream() {
    // While every member is there: dropping the connection releases the stream.
    server.shutDown();
}

// ---- libpulse's thread

void PulseStream::post() {
    // Only the first post since service cleared posted queues a call, and later reports fold into
    // it. service clears posted before it looks, so a report arriving during it queues another.
    if (!posted.exchange(true))
        QMetaObject::invokeMethod(
            &notifier, [this] { service(); }, Qt::QueuedConnection);
}

void PulseStream::onContextState(pa_context *, void *self) {
    static_cast<PulseStream *>(self)->post();
}

void PulseStream::onStreamState(pa_stream *, void *self) {
    static_cast<PulseStream *>(self)->post();
}

void PulseStream::onRead(pa_stream *, size_t, void *self) {
    static_cast<PulseStream *>(self)->post();
}

void PulseStream::onMoved(pa_stream *, void *self) {
    auto *d = static_cast<PulseStream *>(self);
    d->moved = true;
    d->post();
}

// ---- the user-interface thread

bool PulseStream::ensureLoop() {
    if (server.startLoop())
        return true;
    whyNot = NoServer;
    return false;
}

bool PulseStream::ensureContext() {
    if (server.connectLocked())
        return true;
    whyNot = NoServer;
    return false;
}

bool PulseStream::streamReady() const {
    return stream && contextGood() && pa_stream_get_state(stream) == PA_STREAM_READY;
}

// The callbacks are cleared first so a stream being let go posts nothing more; it is disconnected
// only while it still can be.
void PulseStream::releaseStream() {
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

// Ends when the stream is ready, the stream failed, or the connection failed. A failed connection
// is dropped whole, which releases the stream through beforeDrop. Otherwise only the stream goes,
// and whyNot carries the server's error text.
bool PulseStream::streamOpened(const QString &what) {
    server.waitLocked(
        [this] {
            const pa_stream_state_t s = pa_stream_get_state(stream);
            return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s) || !contextGood();
        },
        PulseServer::AnswerMs);
    if (streamReady())
        return true;
    if (!contextGood()) {
        server.dropLocked();
        whyNot = ServerGone;
    } else {
        whyNot = what + QStringLiteral(" could not be opened (") +
                 QString::fromUtf8(pa_strerror(pa_context_errno(server.context()))) + QStringLiteral(").");
        releaseStream();
    }
    return false;
}

void PulseStream::pull() {
    if (!streamReady())
        return;
    while (pa_stream_readable_size(stream) > 0) {
        const void *data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        // Until started, what arrives is counted in readBytes but thrown away, so kept audio
        // begins at the start.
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

bool PulseStream::hand(QByteArray &buffer) {
    // close() bumps generation, so a handler that closes the device shows up as a changed number.
    // filling and queue were then cleared under the caller, which must stop.
    const auto gen = generation;
    if (q.NewData)
        q.NewData(buffer.data(), static_cast<int>(buffer.size()));
    return gen == generation;
}

bool PulseStream::handCaptured(bool all) {
    // With bufferBytes 3200 and 7000 bytes waiting, two buffers go and 600 bytes stay; with all,
    // those 600 go too as a short buffer.
    while (filling.size() >= bufferBytes || (all && !filling.isEmpty())) {
        QByteArray buffer = filling.left(bufferBytes);
        filling.remove(0, buffer.size());
        if (!hand(buffer))
            return false;
    }
    return true;
}

void PulseStream::close() {
    ++generation;
    feed.stop();
    if (server.running()) {
        server.lock();
        releaseStream();
        server.unlock();
    }
    mode = Mode::Closed;
    started = false;
    finishing = false;
    moved = false;
    fragmentBytes = 0;
    filling.clear();
    queue.clear();
}

void PulseStream::service() {
    posted = false;
    if (!server.running())
        return;
    // In order of priority: the server gone, then the stream failed, then the capture moved
    // elsewhere.
    QString lost;
    server.lock();
    if (server.connected() && !contextGood()) {
        lost = ServerGone;
    } else if (stream && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
        lost = mode == Mode::Capture ? MicrophoneGone : QStringLiteral("The sound output went away.");
    } else if (mode == Mode::Capture && moved) {
        lost = MicrophoneChanged;
    }
    // Pulled even when something was lost, so what arrived before the loss is still handed on.
    if (mode == Mode::Capture && !finishing)
        pull();
    // Only a lost server drops the connection; a lost stream alone leaves the connection for the
    // next open.
    if (!lost.isEmpty() && server.connected() && !contextGood())
        server.dropLocked();
    server.unlock();
    if (mode == Mode::Closed || finishing)
        return;
    // From here NewData and Failed run without the loop's lock. On a loss the rest of the capture
    // goes as a short buffer before Failed, and a handler that closed the device ends it here.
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

void PulseStream::queueBuffer(QByteArray buffer) {
    queuedEnd += buffer.size();
    queue.push_back({std::move(buffer), queuedEnd});
}

void PulseStream::feedStream() {
    qint64 played = 0;
    server.lock();
    if (!streamReady()) {
        server.unlock();
        return;
    }
    for (const Queued &b : queue) {
        const qint64 from = b.endsAt - b.buffer.size();
        // Fully written buffers are passed over. The first one not yet done is written from skip
        // bytes in, where the last write stopped.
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
        // The server took less than the whole buffer, so the rest waits for more room.
        if (written < b.endsAt)
            break;
    }
    pa_usec_t time = 0;
    if (pa_stream_get_time(stream, &time) == 0)
        played = std::min<qint64>(written, qint64(pa_usec_to_bytes(time, &sampleFormat)));
    server.unlock();
    // A buffer the clock has passed is zeroed, so a handler that writes nothing queues silence. It
    // is then handed to NewData for refilling and queued again at the end.
    while (!queue.empty() && queue.front().endsAt <= played) {
        QByteArray buffer = std::move(queue.front().buffer);
        queue.pop_front();
        buffer.fill('\0');
        if (!hand(buffer))
            return;
        queueBuffer(std::move(buffer));
    }
}

void PulseStream::checkCall(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int count) const {
    if (mode != Mode::Closed || bufferFrames <= 0 || count <= 0 || bitsPerSample != 16 || channels < 1 ||
        channels > 2 || sampleRate < 8000 || sampleRate > 192000)
        throw AudioDeviceError{AudioErrorBadCall};
}

void PulseStream::setFormat(int channels, int sampleRate, int bufferFrames, int count) {
    sampleFormat.format = PA_SAMPLE_S16LE;
    sampleFormat.rate = uint32_t(sampleRate);
    sampleFormat.channels = uint8_t(channels);
    bufferBytes = bufferFrames * channels * 2;
    bufferCount = count;
}

} // namespace lirabel
