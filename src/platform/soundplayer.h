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
// stream is closed while nothing plays, so an idle program costs nothing.
class PcmSoundPlayer final : public SoundPlayer {
public:
    PcmSoundPlayer();
    ~PcmSoundPlayer() override;
    void play(const QString &path) override;
    void stop() override;

    // For tests and benchmarks: whether the newest sound asked for is not over yet
    // (it may still be starting: the stream is served by a thread of its own, so
    // play() never waits for the sound server), and how many bytes of its samples
    // the server has taken so far.
    bool isPlaying() const;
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
