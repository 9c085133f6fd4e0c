#pragma once
// Sound capture and playback of PCM buffers for the voice recorder. A device is
// opened for one capture or one playback at a time; while it runs it hands its
// buffers one by one to NewData, on the user-interface thread: a capture buffer
// the device has filled, or a playback buffer that has been played and is to be
// filled again. Uninitialize stops at once and drops what is queued; no NewData
// arrives after it, even when it is called from inside NewData.
//
// PulseAudioDevice (pulseaudiodevice.h) is the program's device,
// ScriptedAudioDevice (scriptedaudio.h) the tests'.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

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

} // namespace lirabel
