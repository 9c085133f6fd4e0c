#pragma once
// A teacher's take as it is recorded: the microphone opened in the voice
// recorder's capture format, in shorter buffers (a tenth of a second at most is
// lost when Stop is pressed), what it hears kept until Stop, and a take left
// running stopped once it is long enough. No widget: the voices window drives it
// and fits and saves what it gives back.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audiodevice.h"
#include "recorder/recording.h"

namespace lirabel {

class TakeCapture {
public:
    static constexpr int Channels = 2;
    static constexpr int SampleRate = 44100;
    static constexpr int BitsPerSample = 16;
    static constexpr int BufferFrames = 4410;
    static constexpr int BufferCount = 4;
    // A take left running stops by itself.
    static constexpr qint64 MaxFrames = qint64(20) * SampleRate;

    // device: none on a machine without sound.
    explicit TakeCapture(std::unique_ptr<AudioDevice> device);
    // Closes the device; nothing is handed on after it.
    ~TakeCapture();
    TakeCapture(const TakeCapture &) = delete;
    TakeCapture &operator=(const TakeCapture &) = delete;

    bool hasDevice() const { return device_ != nullptr; }
    // The microphones, as the device lists them.
    QStringList inputs() const;

    // Opens input (a position in inputs()) and starts the take; false with a
    // sentence in why when the microphone does not open.
    bool start(int input, QString *why);
    // Everything said up to the call, as interleaved left and right samples; the
    // device is closed.
    std::vector<qint16> stop();
    // Closes the device: a take in progress ends there, unsaved.
    void close();

    bool recording() const { return recording_; }
    // Frames of the take so far.
    qint64 frames() const { return take_.frames(); }

    // The take reached MaxFrames: the owner stops it.
    std::function<void()> Full;
    // The device stopped working in the middle of a take: the take is dropped,
    // and reason says why as a sentence.
    std::function<void(const QString &reason)> Failed;

private:
    void newData(char *data, int bytes);
    void deviceFailed(const QString &reason);

    std::unique_ptr<AudioDevice> device_;
    Recording take_;
    bool recording_ = false;
};

} // namespace lirabel
