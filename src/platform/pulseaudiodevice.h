#pragma once
// The recorder's sound device on PulseAudio's own library (PipeWire desktops
// serve the same API through pipewire-pulse). One connection to the server, on a
// thread of libpulse's, made when the device is first used and made again after
// the server went away. The streams ask the server for a latency, so capture
// buffers arrive as the recorder's buffers are filled rather than in the server's
// default blocks of seconds; the server converts to and from the format asked
// for. Everything the server reports is acted on by the user-interface thread,
// from the event loop: nothing is torn down inside libpulse's callbacks. The
// connection is pulseserver.h, the stream and what it hands on pulsestream.h.

#include <memory>

#include "platform/audiodevice.h"

namespace lirabel {

// The connection and the stream (pulsestream.h).
struct PulseStream;

class PulseAudioDevice final : public AudioDevice {
public:
    PulseAudioDevice();
    ~PulseAudioDevice() override;
    // The server's default source first, then the others in the server's order;
    // monitors of outputs are left out.
    QStringList CaptureDevices() override;
    bool InitCapture(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int deviceNumber,
                     int bufferCount) override;
    // Only the default output (-1) is offered.
    bool InitPlayback(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int deviceNumber,
                      int bufferCount) override;
    void StartProcess() override;
    void FinishCapture() override;
    void Uninitialize() override;
    bool isOpen() const override;
    QString WhyNotOpened() const override;

    // For tests: the capture fragment the server granted, in bytes (0 while no
    // capture is open).
    int captureFragmentBytes() const;

private:
    std::unique_ptr<PulseStream> d;
};

} // namespace lirabel
