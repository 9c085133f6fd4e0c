#pragma once
// Sound capture and playback of PCM buffers for the voice recorder. A device is
// opened for one capture or one playback at a time; while it runs it hands its
// buffers one by one to NewData, on the user-interface thread: a capture buffer
// the device has filled, or a playback buffer that has been played and is to be
// filled again. Uninitialize stops at once and drops what is queued; no NewData
// arrives after it, even when it is called from inside NewData.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/timer.h"

namespace lirabel {

// Thrown by the Init calls for a request the device cannot even try (no such
// device, a format it does not take). A device that tries and fails to open
// returns false instead, and says why in WhyNotOpened().
struct AudioDeviceError {
    int number;
};
constexpr int AudioErrorBadCall = 5;
constexpr int AudioErrorNoSuchDevice = 9;
// The open device stopped working (a microphone unplugged, the server gone).
constexpr int AudioErrorDeviceLost = 57;
// The numbers as a sentence a user understands.
QString audioErrorText(int number);

class AudioDevice {
public:
    using NewDataHandler = std::function<void(char *data, int bytes)>;

    virtual ~AudioDevice() = default;

    // The names of the sound inputs, in device-number order, the system's
    // default input first. Only real inputs: an output's monitor would record the
    // program's own voices.
    virtual QStringList CaptureDevices() = 0;
    // deviceNumber: a position in CaptureDevices().
    virtual bool InitCapture(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int deviceNumber,
                             int bufferCount) = 0;
    // deviceNumber -1: the system's default output.
    virtual bool InitPlayback(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int deviceNumber,
                              int bufferCount) = 0;
    // Capture: buffers start to arrive. Playback: each buffer is first handed to
    // NewData to be filled (they start silent), then they play in turn.
    virtual void StartProcess() = 0;
    // Capture: hands on to NewData everything heard up to this call, the last
    // buffer possibly short, then closes as Uninitialize does. It waits for what
    // the sound server still holds (about a tenth of a second). From the call on
    // isOpen() is false: the buffers it hands on are the last. Playback:
    // the same as Uninitialize.
    virtual void FinishCapture() = 0;
    virtual void Uninitialize() = 0;
    // From a successful Init until Uninitialize or FinishCapture.
    virtual bool isOpen() const = 0;
    // Why the last Init call returned false, as a sentence for the user.
    virtual QString WhyNotOpened() const = 0;

    static void CopyData(void *destination, const void *source, qsizetype bytes);

    NewDataHandler NewData;
    // An open device stopped working on its own (the microphone unplugged, the
    // sound server gone); reason says so as a sentence for the user. What it had
    // captured has been handed to NewData, and it is closed when this runs. The
    // next Init call tries afresh.
    std::function<void(const QString &reason)> Failed;
};

using AudioDeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;

// A device for tests, run by a Clock: capture delivers a buffer of the script's
// signal every buffer's length of time; playback keeps what each played buffer
// held in `played`.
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
