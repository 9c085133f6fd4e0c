#pragma once
// Sounds of the pack: espeak-ng voices, synthesised tunes, and the WAV files the
// program plays. The program waits for a sound by its size in bytes divided by
// about 45, which is its length in milliseconds only at 44100 bytes a second: so
// every file is PCM 22050 Hz, 16-bit, mono, with little silence around it.

#include <QString>

#include <cstdint>
#include <vector>

namespace lirabel::content {

constexpr int SampleRate = 22050;
constexpr int EdgeSilenceMs = 80;

using Samples = std::vector<std::int16_t>;

// espeak-ng's library keeps global state and is not thread-safe: one Voice per
// process, and parallel work goes to separate processes.
class Voice {
public:
    Voice();
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    // The text spoken in French at the children's pace, at SampleRate, trimmed.
    Samples speak(const QString &text);
    static QString engineVersion();

private:
    QString error_;
    int nativeRate_ = 0;
};

// Leaves exactly EdgeSilenceMs of silence before the first and after the last
// sample that is heard.
Samples trimSilence(const Samples &in, int rate = SampleRate);
Samples resample(const Samples &in, int fromRate, int toRate);

bool writeWav(const QString &path, const Samples &samples, QString *error = nullptr);

struct Tune;
// The tunes are soft square waves; the short jingles ring like small bells.
Samples playTune(const Tune &tune);

} // namespace lirabel::content
