#include "platform/scriptedaudio.h"

#include <algorithm>

namespace lirabel {

ScriptedAudioDevice::ScriptedAudioDevice(Clock &clock, ScriptedAudio &script)
    : clock_(clock), script_(script), tick_(clock, 300, [this] { tick(); }) {
    script_.live = this;
}

ScriptedAudioDevice::~ScriptedAudioDevice() {
    // A newer device may have taken `live` already, so it is cleared only if it is still this one.
    if (script_.live == this)
        script_.live = nullptr;
}

bool ScriptedAudioDevice::open(Mode mode, int channels, int sampleRate, int bitsPerSample, int bufferFrames,
                               int bufferCount) {
    if (mode_ != Mode::Closed || channels != 2 || bitsPerSample != 16 || sampleRate <= 0 || bufferFrames <= 0 ||
        bufferCount <= 0)
        throw AudioDeviceError{AudioErrorBadCall};
    mode_ = mode;
    started_ = false;
    finishing_ = false;
    sampleRate_ = sampleRate;
    // Each frame is 4 bytes: two channels of 16-bit samples.
    bufferBytes_ = bufferFrames * 4;
    bufferCount_ = bufferCount;
    // One tick per buffer's length of time, for example 4410 frames at 44100 Hz gives 100 ms.
    tick_.setInterval(static_cast<int>(qint64(bufferFrames) * 1000 / sampleRate));
    return true;
}

bool ScriptedAudioDevice::InitCapture(int channels, int sampleRate, int bitsPerSample, int bufferFrames,
                                      int deviceNumber, int bufferCount) {
    if (script_.captureError)
        throw AudioDeviceError{script_.captureError};
    if (deviceNumber < 0 || deviceNumber >= script_.inputs.size())
        throw AudioDeviceError{AudioErrorNoSuchDevice};
    if (!script_.captureOpens) {
        whyNot_ = QStringLiteral("The microphone could not be opened.");
        return false;
    }
    ++script_.capturesOpened;
    return open(Mode::Capture, channels, sampleRate, bitsPerSample, bufferFrames, bufferCount);
}

bool ScriptedAudioDevice::InitPlayback(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int,
                                       int bufferCount) {
    if (script_.playbackError)
        throw AudioDeviceError{script_.playbackError};
    if (!script_.playbackOpens) {
        whyNot_ = QStringLiteral("The speakers could not be opened.");
        return false;
    }
    ++script_.playbacksOpened;
    return open(Mode::Playback, channels, sampleRate, bitsPerSample, bufferFrames, bufferCount);
}

void ScriptedAudioDevice::StartProcess() {
    if (mode_ == Mode::Closed || started_)
        return;
    started_ = true;
    queue_.clear();
    const auto gen = generation_;
    if (mode_ == Mode::Playback) {
        // Playback starts with all bufferCount buffers queued, each filled by NewData.
        for (int i = 0; i < bufferCount_; ++i) {
            queue_.append(QByteArray(bufferBytes_, '\0'));
            if (NewData)
                NewData(queue_.last().data(), bufferBytes_);
            if (gen != generation_)
                return;
        }
    }
    lastTickMs_ = clock_.nowMs();
    tick_.setEnabled(true);
}

void ScriptedAudioDevice::capture(int frames) {
    QByteArray buffer(frames * 4, '\0');
    auto *samples = reinterpret_cast<qint16 *>(buffer.data());
    for (int i = 0; i < frames; ++i) {
        // `frame_` carries on across buffers, so the signal continues from one buffer to the next.
        const auto [l, r] = script_.signal(frame_++);
        samples[2 * i] = l;
        samples[2 * i + 1] = r;
    }
    if (NewData)
        NewData(buffer.data(), int(buffer.size()));
}

void ScriptedAudioDevice::FinishCapture() {
    if (mode_ != Mode::Capture || finishing_) {
        if (!finishing_)
            Uninitialize();
        return;
    }
    finishing_ = true;
    const auto gen = generation_;
    if (started_) {
        // The partial buffer heard since the last tick, for example 50 ms at 16000 Hz gives 800
        // frames. It is capped below a full buffer, which the next tick would have delivered.
        const qint64 frames = (clock_.nowMs() - lastTickMs_) * sampleRate_ / 1000;
        if (frames > 0)
            capture(int(std::min<qint64>(frames, bufferBytes_ / 4 - 1)));
    }
    if (gen == generation_)
        Uninitialize();
}

void ScriptedAudioDevice::tick() {
    const auto gen = generation_;
    lastTickMs_ = clock_.nowMs();
    if (mode_ == Mode::Capture) {
        capture(bufferBytes_ / 4);
        return;
    }
    if (mode_ != Mode::Playback || queue_.isEmpty())
        return;
    QByteArray buffer = queue_.takeFirst();
    script_.played += buffer;
    // The same buffer is zeroed and refilled, then goes to the back of the queue.
    buffer.fill('\0');
    if (NewData)
        NewData(buffer.data(), bufferBytes_);
    if (gen == generation_)
        queue_.append(buffer);
}

void ScriptedAudioDevice::Uninitialize() {
    // Any NewData call still on the stack sees the changed generation and stops touching the
    // queue.
    ++generation_;
    tick_.setEnabled(false);
    queue_.clear();
    mode_ = Mode::Closed;
    started_ = false;
    finishing_ = false;
}

void ScriptedAudioDevice::failNow(int number) {
    // A closed device has nothing to lose.
    if (mode_ == Mode::Closed)
        return;
    // The device is closed before Failed runs, so the handler already sees it closed.
    Uninitialize();
    if (Failed)
        Failed(audioErrorText(number));
}

} // namespace lirabel
