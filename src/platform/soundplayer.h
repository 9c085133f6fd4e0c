#pragma once
// One program voice at a time: play() starts a WAV file and returns at once; a new
// sound cuts off the one still playing. A file that cannot be decoded, or a
// machine without a sound server, gives silence and nothing else; a server that
// comes up or restarts later is found again by the next sound.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

namespace lirabel {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString &path) = 0;
    virtual void stop() = 0;
    // Whether the newest sound asked for is not over yet: still starting (a sound
    // server may take a while to be heard) or still being heard. A voice that
    // follows another asks this, so as not to cut it off.
    virtual bool isPlaying() const { return false; }
};

// Records what was asked for; for tests that check which sounds were played.
class RecordingSoundPlayer final : public SoundPlayer {
public:
    void play(const QString &path) override { played.append(path); }
    void stop() override { ++stops; }
    QStringList played;
    int stops = 0;
};

// Reads with libsndfile and plays through one PulseAudio stream on the server's
// default sink (PipeWire desktops serve the same protocol). The file is read as
// it plays, on the sound thread, so a recording of any length starts at once. The
// stream is closed once nothing has played for a while, so an idle program costs
// nothing. The thread, and the requests it shares with the player, are
// soundthread.h's.
class PcmSoundPlayer final : public SoundPlayer {
public:
    // How long the stream stays open once a sound is over. A sink runs at the
    // latency a stream asks for only while one is open; an idle one (a null sink, a
    // card gone to its long buffer) plays a new stream's first samples late, up to a
    // second or two, which would lose most of a question said just after a praise.
    // Within a series the voices follow each other in seconds, on one stream.
    static constexpr int DefaultKeepOpenMs = 30000;
    explicit PcmSoundPlayer(int keepOpenMs = DefaultKeepOpenMs);
    ~PcmSoundPlayer() override;
    void play(const QString &path) override;
    void stop() override;

    // Over once the server has played all of it (the drain is done): the stream is
    // served by a thread of its own, so play() never waits for the sound server.
    bool isPlaying() const override;
    // For tests and benchmarks: how many bytes of the newest sound's samples the
    // server has taken so far.
    qint64 bytesDelivered() const;
    // For tests and benchmarks: how many streams were opened so far (one is kept
    // while the format stays the same), and when the server took the first samples
    // of the current sound (a default time point until it has).
    int sinksCreated() const;
    std::chrono::steady_clock::time_point firstSamplesTime() const;
    // For benchmarks: how many times the server ran out of samples in the middle
    // of a sound (a gap a listener hears), since the player was made.
    int underflows() const;
    // For tests: the interleaved 16-bit samples play() would send for path, or an
    // empty array when play() would stay silent.
    static QByteArray decodeForTest(const QString &path, int *sampleRate = nullptr, int *channels = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace lirabel
