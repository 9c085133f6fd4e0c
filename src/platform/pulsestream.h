#pragma once
// PulseAudioDevice's state: its connection to the server, the one stream open on
// it (capture or playback), and what goes between the stream and the device's
// NewData. libpulse's callbacks only note that something happened and ask the
// user-interface thread to look (post); service(), there, pulls what was
// captured and hands it on in the device's buffers, feeds playback, and closes
// the device and says so in Failed when the stream or the server went away.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <pulse/stream.h>

#include <atomic>
#include <cstdint>
#include <deque>

#include "platform/audiodevice.h"
#include "platform/pulseserver.h"

namespace lirabel {

struct PulseStream {
    enum class Mode { Closed, Capture, Playback };

    explicit PulseStream(AudioDevice &owner);
    ~PulseStream();
    PulseStream(const PulseStream &) = delete;
    PulseStream &operator=(const PulseStream &) = delete;

    // ---- libpulse's thread
    void post();
    static void onContextState(pa_context *, void *self);
    static void onStreamState(pa_stream *, void *self);
    static void onRead(pa_stream *, size_t, void *self);
    static void onMoved(pa_stream *, void *self);

    // ---- the user-interface thread; "locked": holding the main loop's lock
    // The main loop runs, or whyNot says there is no server.
    bool ensureLoop();
    // Locked: a connection that works, or whyNot says there is no server.
    bool ensureContext();
    bool contextGood() const { return server.good(); }
    bool streamReady() const;
    // Locked.
    void releaseStream();
    // Locked: waits for a new stream to open; false, with the reason, when it does not.
    bool streamOpened(const QString &what);
    // Locked: takes what the server has sent; counted, and kept once started.
    void pull();
    // Hands a buffer to NewData; false when the handler closed the device.
    bool hand(QByteArray &buffer);
    // Hands on the whole buffers captured, and with `all` the rest as a short one.
    bool handCaptured(bool all);
    void close();
    // What libpulse's thread reported, and for playback the feed timer.
    void service();
    void queueBuffer(QByteArray buffer);
    // Playback: writes what the server takes, and gives back each buffer once
    // the server's clock has passed it.
    void feedStream();
    // Throws for a call the device cannot even try.
    void checkCall(int channels, int sampleRate, int bitsPerSample, int bufferFrames, int count) const;
    void setFormat(int channels, int sampleRate, int bufferFrames, int count);

    AudioDevice &q;
    PulseServer server;
    pa_stream *stream = nullptr;
    pa_sample_spec sampleFormat{};
    // Lives on the user-interface thread: what libpulse's thread reports is
    // handed to it as a queued call, at most one waiting at a time.
    QObject notifier;
    std::atomic<bool> posted{false};
    // Set on libpulse's thread (under its lock): the capture stream moved.
    bool moved = false;

    Mode mode = Mode::Closed;
    bool started = false;
    bool finishing = false;
    std::uint64_t generation = 0;
    int bufferBytes = 0;
    int bufferCount = 0;
    int fragmentBytes = 0;
    QString whyNot;
    QStringList sourceNames;

    // Capture: what came from the server and is not handed on yet, and how many
    // bytes have come since the stream opened.
    QByteArray filling;
    qint64 readBytes = 0;
    // Since StartProcess: how long, and how much was kept.
    QElapsedTimer startedAt;
    qint64 keptBytes = 0;

    // Playback: the queued buffers, oldest first, each with where it ends in the
    // stream of bytes written.
    struct Queued {
        QByteArray buffer;
        qint64 endsAt = 0;
    };
    std::deque<Queued> queue;
    qint64 written = 0;
    qint64 queuedEnd = 0;
    QTimer feed;
};

} // namespace lirabel
