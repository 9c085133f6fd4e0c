#pragma once
// One program voice at a time: play() starts a WAV file and returns at once; a new
// sound cuts off the one still playing. A file that cannot be decoded, or a
// machine without an audio server, gives silence and nothing else.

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

// Decodes with libsndfile and plays through one QAudioSink on the default output.
// The sink is released while nothing plays, so an idle program costs nothing.
class PcmSoundPlayer final : public SoundPlayer {
public:
    PcmSoundPlayer();
    ~PcmSoundPlayer() override;
    void play(const QString &path) override;
    void stop() override;

    // For tests and benchmarks: whether the newest sound asked for is not over yet
    // (it may still be starting: the sink works on a thread of its own, so play()
    // never waits for the sound server), and how many bytes of its samples the
    // audio device has taken so far.
    bool isPlaying() const;
    qint64 bytesDelivered() const;
    // For tests and benchmarks: how many audio sinks were opened so far (one is kept
    // while the format stays the same), and when the device took the first samples
    // of the current sound (a default time point until it has).
    int sinksCreated() const;
    std::chrono::steady_clock::time_point firstSamplesTime() const;
    // For tests: the interleaved 16-bit samples play() would send for path, or an
    // empty array when play() would stay silent.
    static QByteArray decodeForTest(const QString &path, int *sampleRate = nullptr, int *channels = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace lirabel
