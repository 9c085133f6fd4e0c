#include "platform/audiodevice.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace lirabel {

void AudioDevice::CopyData(void *destination, const void *source, qsizetype bytes) {
    if (bytes > 0)
        std::memcpy(destination, source, static_cast<size_t>(bytes));
}

// ---- PcmConverter

PcmConverter::PcmConverter(const QAudioFormat &from, const QAudioFormat &to)
    : from_(from), to_(to), same_(from == to),
      step_(to.sampleRate() > 0 ? double(from.sampleRate()) / to.sampleRate() : 1.0) {
}

namespace {

void readFrame(const QAudioFormat &f, const char *frame, float lr[2]) {
    const int bytes = f.bytesPerSample();
    lr[0] = f.normalizedSampleValue(frame);
    lr[1] = f.channelCount() > 1 ? f.normalizedSampleValue(frame + bytes) : lr[0];
}

void writeSample(const QAudioFormat &f, float v, char *to) {
    v = std::clamp(v, -1.0f, 1.0f);
    switch (f.sampleFormat()) {
    case QAudioFormat::UInt8: {
        const auto s = static_cast<quint8>(std::lround(v * 127.0f + 128.0f));
        std::memcpy(to, &s, 1);
        break;
    }
    case QAudioFormat::Int16: {
        const auto s = static_cast<qint16>(std::lround(v * 32767.0f));
        std::memcpy(to, &s, 2);
        break;
    }
    case QAudioFormat::Int32: {
        const auto s = static_cast<qint32>(std::llround(double(v) * 2147483647.0));
        std::memcpy(to, &s, 4);
        break;
    }
    case QAudioFormat::Float:
        std::memcpy(to, &v, 4);
        break;
    default:
        std::memset(to, 0, static_cast<size_t>(f.bytesPerSample()));
    }
}

} // namespace

void PcmConverter::convert(const char *data, qsizetype bytes, QByteArray &out) {
    if (same_) {
        out.append(data, bytes);
        return;
    }
    const int inFrame = from_.bytesPerFrame();
    const int outFrame = to_.bytesPerFrame();
    const qsizetype n = inFrame > 0 ? bytes / inFrame : 0;
    if (n == 0 || outFrame == 0)
        return;
    auto frameAt = [&](qsizetype i, float lr[2]) {
        if (i < 0) {
            lr[0] = last_[0];
            lr[1] = last_[1];
        } else {
            readFrame(from_, data + i * inFrame, lr);
        }
    };
    const int outBytes = to_.bytesPerSample();
    const int outChannels = to_.channelCount();
    // pos_ is where the next output frame lies, in input frames from the start of
    // this chunk; between -1 and 0 it lies after the previous chunk's last frame.
    while (pos_ <= double(n - 1)) {
        const auto i = static_cast<qsizetype>(std::floor(pos_));
        const float frac = static_cast<float>(pos_ - double(i));
        float a[2], b[2];
        frameAt(i, a);
        frameAt(i + 1, b);
        const float l = a[0] + (b[0] - a[0]) * frac;
        const float r = a[1] + (b[1] - a[1]) * frac;
        const qsizetype at = out.size();
        out.resize(at + outFrame);
        char *to = out.data() + at;
        if (outChannels == 1) {
            writeSample(to_, (l + r) / 2, to);
        } else {
            writeSample(to_, l, to);
            writeSample(to_, r, to + outBytes);
            for (int c = 2; c < outChannels; ++c)
                writeSample(to_, 0, to + c * outBytes);
        }
        pos_ += step_;
    }
    pos_ -= double(n);
    readFrame(from_, data + (n - 1) * inFrame, last_);
}

// ---- QtAudioDevice

namespace {

QAudioFormat pcmFormat(int channels, int sampleRate, int bitsPerSample) {
    if (bitsPerSample != 16 || channels < 1 || channels > 2 || sampleRate < 8000 || sampleRate > 192000)
        throw AudioDeviceError{AudioErrorBadCall};
    QAudioFormat f;
    f.setChannelCount(channels);
    f.setSampleRate(sampleRate);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

// The format to open a device in: the one asked for where it is taken.
QAudioFormat deviceFormat(const QAudioDevice &device, const QAudioFormat &wanted) {
    return device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
}

constexpr int FeedIntervalMs = 10;

} // namespace

struct QtAudioDevice::Impl {
    enum class Mode { Closed, Capture, Playback };

    QtAudioDevice &q;
    QList<QAudioDevice> inputs;
    Mode mode = Mode::Closed;
    bool started = false;
    QAudioFormat wanted, device;
    std::unique_ptr<PcmConverter> converter;
    int bufferBytes = 0;
    int bufferCount = 0;
    std::unique_ptr<QAudioSource> source;
    std::unique_ptr<QAudioSink> sink;
    QIODevice *io = nullptr;
    QTimer feed;
    std::uint64_t generation = 0;

    // Capture: the buffer being filled, in the asked-for format.
    QByteArray filling;
    QByteArray converted;

    // Playback: the queued buffers, oldest first, with what each becomes in the
    // device's format and where it ends in the stream of bytes written.
    struct Queued {
        QByteArray buffer;
        QByteArray out;
        qint64 endsAt = 0;
    };
    std::deque<Queued> queue;
    qint64 written = 0;   // bytes handed to the sink
    qint64 queuedEnd = 0; // where the newest queued buffer ends

    explicit Impl(QtAudioDevice &owner) : q(owner) { feed.setInterval(FeedIntervalMs); }

    // Hands a buffer to NewData; false when the handler closed the device.
    bool hand(QByteArray &buffer) {
        const auto gen = generation;
        if (q.NewData)
            q.NewData(buffer.data(), static_cast<int>(buffer.size()));
        return gen == generation;
    }

    void close() {
        ++generation;
        feed.stop();
        feed.disconnect();
        if (source) {
            source->disconnect();
            if (io)
                io->disconnect();
            source->stop();
        }
        if (sink) {
            sink->disconnect();
            sink->stop();
        }
        io = nullptr;
        source.reset();
        sink.reset();
        converter.reset();
        queue.clear();
        filling.clear();
        mode = Mode::Closed;
        started = false;
    }

    void lost() {
        close();
        if (q.Failed)
            q.Failed(AudioErrorDeviceLost);
    }

    void watch(QAudio::State state, QAudio::Error error) {
        if (state == QAudio::StoppedState && (error == QAudio::IOError || error == QAudio::FatalError))
            lost();
    }

    void readCaptured() {
        if (!io)
            return;
        // readAll() gets nothing here: the device does not say how much it holds.
        QByteArray chunk;
        for (;;) {
            const qsizetype at = chunk.size();
            chunk.resize(at + 65536);
            const qint64 n = io->read(chunk.data() + at, 65536);
            chunk.resize(at + std::max<qint64>(0, n));
            if (n <= 0)
                break;
        }
        if (!started || chunk.isEmpty())
            return;
        converted.clear();
        converter->convert(chunk.constData(), chunk.size(), converted);
        qsizetype at = 0;
        while (at < converted.size()) {
            const qsizetype take = std::min<qsizetype>(bufferBytes - filling.size(), converted.size() - at);
            filling.append(converted.constData() + at, take);
            at += take;
            if (filling.size() == bufferBytes) {
                if (!hand(filling))
                    return;
                filling.clear();
            }
        }
    }

    void queueBuffer(QByteArray buffer) {
        Queued b;
        b.buffer = std::move(buffer);
        converter->convert(b.buffer.constData(), b.buffer.size(), b.out);
        queuedEnd += b.out.size();
        b.endsAt = queuedEnd;
        queue.push_back(std::move(b));
    }

    // Playback: writes what the sink takes, and gives back each buffer once the
    // sink has played it.
    void feedSink() {
        if (!sink || !io)
            return;
        if (sink->error() == QAudio::IOError || sink->error() == QAudio::FatalError) {
            lost();
            return;
        }
        for (const Queued &b : queue) {
            const qint64 from = b.endsAt - b.out.size();
            if (written < b.endsAt) {
                const qint64 free = sink->bytesFree();
                if (free <= 0)
                    break;
                const qint64 skip = written - from;
                const qint64 n = std::min<qint64>(free, b.out.size() - skip);
                const qint64 w = io->write(b.out.constData() + skip, n);
                if (w <= 0)
                    break;
                written += w;
                if (w < n)
                    break;
            }
        }
        // Where the sink's clock is: what has reached the speaker.
        const qint64 played = std::min<qint64>(written, device.bytesForDuration(sink->processedUSecs()));
        while (!queue.empty() && queue.front().endsAt <= played) {
            QByteArray buffer = std::move(queue.front().buffer);
            queue.pop_front();
            buffer.fill('\0');
            if (!hand(buffer))
                return;
            queueBuffer(std::move(buffer));
        }
    }
};

QtAudioDevice::QtAudioDevice() : d(std::make_unique<Impl>(*this)) {
}

QtAudioDevice::~QtAudioDevice() {
    d->close();
}

bool QtAudioDevice::isRealInput(const QByteArray &id, const QString &description) {
    return !id.endsWith(".monitor") && !description.startsWith(QLatin1String("Monitor of "));
}

QStringList QtAudioDevice::CaptureDevices() {
    d->inputs.clear();
    QStringList names;
    for (const QAudioDevice &dev : QMediaDevices::audioInputs()) {
        if (!isRealInput(dev.id(), dev.description()))
            continue;
        d->inputs.append(dev);
        names.append(dev.description());
    }
    return names;
}

bool QtAudioDevice::InitCapture(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int deviceNumber,
                                int bufferCount) {
    if (d->mode != Impl::Mode::Closed || bufferFrames <= 0 || bufferCount <= 0)
        throw AudioDeviceError{AudioErrorBadCall};
    const QAudioFormat wanted = pcmFormat(channels, sampleRate, bitsPerSample);
    if (deviceNumber < 0 || deviceNumber >= d->inputs.size())
        throw AudioDeviceError{AudioErrorNoSuchDevice};
    const QAudioDevice &dev = d->inputs[deviceNumber];
    d->wanted = wanted;
    d->device = deviceFormat(dev, wanted);
    if (!d->device.isValid())
        return false;
    d->converter = std::make_unique<PcmConverter>(d->device, wanted);
    d->bufferBytes = bufferFrames * wanted.bytesPerFrame();
    d->bufferCount = bufferCount;
    d->source = std::make_unique<QAudioSource>(dev, d->device);
    // The server sends a buffer's worth at a time, as a sound card would.
    d->source->setBufferSize(d->device.bytesForFrames(bufferFrames));
    d->io = d->source->start();
    if (!d->io || d->source->error() != QAudio::NoError) {
        d->close();
        return false;
    }
    d->mode = Impl::Mode::Capture;
    QObject::connect(d->io, &QIODevice::readyRead, d->source.get(), [this] { d->readCaptured(); });
    QObject::connect(d->source.get(), &QAudioSource::stateChanged, d->source.get(),
                     [this](QAudio::State s) { d->watch(s, d->source->error()); });
    return true;
}

bool QtAudioDevice::InitPlayback(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int deviceNumber,
                                 int bufferCount) {
    if (d->mode != Impl::Mode::Closed || bufferFrames <= 0 || bufferCount <= 0)
        throw AudioDeviceError{AudioErrorBadCall};
    const QAudioFormat wanted = pcmFormat(channels, sampleRate, bitsPerSample);
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    QAudioDevice dev;
    if (deviceNumber == -1) {
        dev = QMediaDevices::defaultAudioOutput();
        if (dev.isNull() && !outputs.isEmpty())
            dev = outputs.first();
    } else if (deviceNumber >= 0 && deviceNumber < outputs.size()) {
        dev = outputs[deviceNumber];
    } else {
        throw AudioDeviceError{AudioErrorNoSuchDevice};
    }
    if (dev.isNull())
        return false;
    d->wanted = wanted;
    d->device = deviceFormat(dev, wanted);
    if (!d->device.isValid())
        return false;
    d->converter = std::make_unique<PcmConverter>(wanted, d->device);
    d->bufferBytes = bufferFrames * wanted.bytesPerFrame();
    d->bufferCount = bufferCount;
    d->sink = std::make_unique<QAudioSink>(dev, d->device);
    // One buffer ahead in the server: the rest wait here, so a buffer given back
    // has really been played.
    d->sink->setBufferSize(d->device.bytesForFrames(bufferFrames));
    d->io = d->sink->start();
    if (!d->io || d->sink->error() != QAudio::NoError) {
        d->close();
        return false;
    }
    d->mode = Impl::Mode::Playback;
    d->written = 0;
    d->queuedEnd = 0;
    return true;
}

void QtAudioDevice::StartProcess() {
    if (d->mode == Impl::Mode::Closed || d->started)
        return;
    d->started = true;
    if (d->mode == Impl::Mode::Capture) {
        d->filling.clear();
        d->filling.reserve(d->bufferBytes);
        // What arrived between opening and now is not part of the recording.
        d->started = false;
        d->readCaptured();
        d->started = true;
        return;
    }
    for (int i = 0; i < d->bufferCount; ++i) {
        QByteArray buffer(d->bufferBytes, '\0');
        if (!d->hand(buffer))
            return;
        d->queueBuffer(std::move(buffer));
    }
    QObject::connect(&d->feed, &QTimer::timeout, &d->feed, [this] { d->feedSink(); });
    d->feed.start();
    d->feedSink();
}

void QtAudioDevice::Uninitialize() {
    d->close();
}

bool QtAudioDevice::IsUnavailable() const {
    return d->mode != Impl::Mode::Closed;
}

} // namespace lirabel
