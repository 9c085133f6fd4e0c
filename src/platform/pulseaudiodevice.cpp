#include "platform/pulseaudiodevice.h"

#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <algorithm>

#include "platform/pulsestream.h"

namespace lirabel {

namespace {

// The server sends capture in fragments of at most this: a pupil's word is not
// kept waiting in the server, and the recorder's buffers arrive as they fill.
constexpr int MaxFragmentMs = 100;
// At FinishCapture, how long past one fragment the rest may take to arrive, and
// the most it waits at all.
constexpr int FinishMarginMs = 500;
constexpr int FinishMostMs = 3000;

} // namespace

PulseAudioDevice::PulseAudioDevice() : d(std::make_unique<PulseStream>(*this)) {
}

PulseAudioDevice::~PulseAudioDevice() = default;

QStringList PulseAudioDevice::CaptureDevices() {
    d->sourceNames.clear();
    if (!d->ensureLoop())
        return {};
    d->server.lock();
    std::optional<PulseInputs> inputs;
    if (d->ensureContext())
        inputs = d->server.inputsLocked();
    d->server.unlock();
    if (!inputs)
        return {};
    d->sourceNames = inputs->names;
    return inputs->descriptions;
}

bool PulseAudioDevice::InitCapture(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int deviceNumber,
                                   int bufferCount) {
    d->checkCall(channels, sampleRate, bitsPerSample, bufferFrames, bufferCount);
    if (deviceNumber < 0 || deviceNumber >= d->sourceNames.size())
        throw AudioDeviceError{AudioErrorNoSuchDevice};
    if (!d->ensureLoop())
        return false;
    d->setFormat(channels, sampleRate, bufferFrames, bufferCount);
    d->server.lock();
    bool opened = false;
    if (d->ensureContext()) {
        d->stream = pa_stream_new(d->server.context(), "Lirabel recording", &d->sampleFormat, nullptr);
        if (!d->stream) {
            d->whyNot = QStringLiteral("The microphone could not be opened.");
        } else {
            pa_stream_set_state_callback(d->stream, PulseStream::onStreamState, d.get());
            pa_stream_set_read_callback(d->stream, PulseStream::onRead, d.get());
            pa_stream_set_moved_callback(d->stream, PulseStream::onMoved, d.get());
            pa_buffer_attr attr{};
            attr.maxlength = uint32_t(-1);
            attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
            attr.fragsize = uint32_t(std::min<size_t>(
                size_t(d->bufferBytes), pa_usec_to_bytes(MaxFragmentMs * PA_USEC_PER_MSEC, &d->sampleFormat)));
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
    d->server.unlock();
    if (!opened)
        return false;
    ++d->generation;
    d->mode = PulseStream::Mode::Capture;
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
    d->server.lock();
    bool opened = false;
    if (d->ensureContext()) {
        d->stream = pa_stream_new(d->server.context(), "Lirabel recorder playback", &d->sampleFormat, nullptr);
        if (!d->stream) {
            d->whyNot = QStringLiteral("The speakers could not be opened.");
        } else {
            pa_stream_set_state_callback(d->stream, PulseStream::onStreamState, d.get());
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
    d->server.unlock();
    if (!opened)
        return false;
    ++d->generation;
    d->mode = PulseStream::Mode::Playback;
    d->started = false;
    d->written = 0;
    d->queuedEnd = 0;
    d->queue.clear();
    return true;
}

void PulseAudioDevice::StartProcess() {
    if (d->mode == PulseStream::Mode::Closed || d->started)
        return;
    if (d->mode == PulseStream::Mode::Capture) {
        // What came between opening and now is not part of the recording.
        d->server.lock();
        d->pull();
        d->server.unlock();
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
    if (d->mode != PulseStream::Mode::Capture || !d->started) {
        d->close();
        return;
    }
    d->finishing = true;
    const auto gen = d->generation;
    // As much sound as the pupil spoke for, by the clock: the server may still
    // hold the end of it. With a microphone at the latency asked for that is a
    // tenth of a second; a source that only works in larger fragments (some do,
    // whatever the client asks) sends its next one within that fragment's length.
    const qint64 frameBytes = qint64(pa_frame_size(&d->sampleFormat));
    const qint64 target = d->startedAt.elapsed() * qint64(d->sampleFormat.rate) / 1000 * frameBytes;
    const int fragmentMs =
        int(qint64(d->fragmentBytes) * 1000 / std::max<qint64>(1, qint64(d->sampleFormat.rate) * frameBytes));
    d->server.lock();
    d->server.waitLocked(
        [&] {
            d->pull();
            return d->keptBytes >= target || !d->streamReady();
        },
        std::min(fragmentMs + FinishMarginMs, FinishMostMs));
    // What the server sent beyond that was not heard before the call.
    const qint64 extra = std::min<qint64>(d->keptBytes - target, d->filling.size());
    if (extra > 0)
        d->filling.chop(extra - extra % frameBytes);
    d->server.unlock();
    if (!d->handCaptured(true) || gen != d->generation)
        return;
    d->close();
}

void PulseAudioDevice::Uninitialize() {
    d->close();
}

bool PulseAudioDevice::isOpen() const {
    return d->mode != PulseStream::Mode::Closed && !d->finishing;
}

QString PulseAudioDevice::WhyNotOpened() const {
    return d->whyNot;
}

int PulseAudioDevice::captureFragmentBytes() const {
    return d->mode == PulseStream::Mode::Capture ? d->fragmentBytes : 0;
}

} // namespace lirabel
