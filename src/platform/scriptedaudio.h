#pragma once
// The sound device of the tests, run by a Clock: capture delivers a buffer of the
// script's signal every buffer's length of time; playback keeps what each played
// buffer held in `played`. The script says which inputs there are, whether a
// device opens, and what the microphone hears; failNow() unplugs it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/audiodevice.h"
#include "platform/timer.h"

namespace lirabel {

// What the test's device does, set by the test.
struct ScriptedAudio {
    QStringList inputs;
    // false: the Init call returns false.
    bool captureOpens = true;
    bool playbackOpens = true;
    // Non-zero: the Init call throws this number.
    int captureError = 0;
    int playbackError = 0;
    // What the microphone hears at a frame: left and right sample.
    std::function<std::pair<qint16, qint16>(qint64 frame)> signal = [](qint64 frame) {
        const auto v = static_cast<qint16>(frame % 30000 + 1);
        return std::pair<qint16, qint16>{v, static_cast<qint16>(-v)};
    };
    QByteArray played;
    int capturesOpened = 0;
    int playbacksOpened = 0;
    class ScriptedAudioDevice *live = nullptr;
};

class ScriptedAudioDevice final : public AudioDevice {
public:
    ScriptedAudioDevice(Clock &clock, ScriptedAudio &script);
    ~ScriptedAudioDevice() override;
    QStringList CaptureDevices() override { return script_.inputs; }
    bool InitCapture(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int deviceNumber,
                     int bufferCount) override;
    bool InitPlayback(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int deviceNumber,
                      int bufferCount) override;
    void StartProcess() override;
    // Hands on the part of a buffer heard since the last one.
    void FinishCapture() override;
    void Uninitialize() override;
    bool isOpen() const override { return mode_ != Mode::Closed && !finishing_; }
    QString WhyNotOpened() const override { return whyNot_; }
    // The device stops working, as an unplugged microphone would.
    void failNow(int number);

private:
    enum class Mode { Closed, Capture, Playback };
    bool open(Mode mode, int channels, int sampleRate, int bitsPerSample, int bufferFrames, int bufferCount);
    void tick();
    void capture(int frames);

    Clock &clock_;
    ScriptedAudio &script_;
    Timer tick_;
    Mode mode_ = Mode::Closed;
    bool started_ = false;
    bool finishing_ = false;
    int sampleRate_ = 0;
    std::int64_t lastTickMs_ = 0;
    QString whyNot_;
    int bufferBytes_ = 0;
    int bufferCount_ = 0;
    qint64 frame_ = 0;
    // Playback: the queued buffers, oldest first.
    QList<QByteArray> queue_;
    std::uint64_t generation_ = 0;
};

} // namespace lirabel
