#include "voices/takecapture.h"

#include <algorithm>

namespace lirabel {

TakeCapture::TakeCapture(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
    if (!device_)
        return;
    device_->NewData = [this](char *data, int bytes) { newData(data, bytes); };
    device_->Failed = [this](const QString &reason) { deviceFailed(reason); };
}

TakeCapture::~TakeCapture() {
    if (!device_)
        return;
    device_->NewData = nullptr;
    device_->Failed = nullptr;
    device_->Uninitialize();
}

QStringList TakeCapture::inputs() const {
    return device_ ? device_->CaptureDevices() : QStringList();
}

bool TakeCapture::start(int input, QString *why) {
    if (!device_)
        return false;
    try {
        if (!device_->InitCapture(Channels, SampleRate, BitsPerSample, BufferFrames, input, BufferCount)) {
            *why = device_->WhyNotOpened();
            return false;
        }
    } catch (const AudioDeviceError &e) {
        device_->Uninitialize();
        *why = audioErrorText(e.number);
        return false;
    }
    take_.clear();
    recording_ = true;
    device_->StartProcess();
    return true;
}

void TakeCapture::newData(char *data, int bytes) {
    if (!recording_)
        return;
    const qint64 room = MaxFrames - take_.frames();
    take_.append(data, std::min<qint64>(bytes / Recording::BytesPerFrame, room));
    // Not while the device hands on its last buffers: that is a stop already.
    if (take_.frames() >= MaxFrames && device_->isOpen() && Full)
        Full();
}

void TakeCapture::deviceFailed(const QString &reason) {
    // A take cut off by the device is not what the teacher meant to say: it
    // replaces no voice.
    recording_ = false;
    take_.clear();
    if (Failed)
        Failed(reason);
}

std::vector<qint16> TakeCapture::stop() {
    // What was said up to the key press still comes to newData, then the device
    // closes.
    device_->FinishCapture();
    recording_ = false;
    const qint64 frames = take_.frames();
    std::vector<qint16> samples(size_t(frames) * Channels);
    if (frames > 0)
        take_.copyOut(0, reinterpret_cast<char *>(samples.data()), frames);
    take_.clear();
    return samples;
}

void TakeCapture::close() {
    if (device_)
        device_->Uninitialize();
    recording_ = false;
}

} // namespace lirabel
