#pragma once
// The synthetic French voice (espeak-ng) that speaks what no recording says: the
// bundled content is spoken by it when the pack is made, and a teacher's own
// topic by it at run time until she records her own voice. Either way a text is
// spoken at the children's pace, at the voices' loudness, with the same short
// silence around it, as PCM 22050 Hz, 16-bit, mono: the format the program times
// its waits by.

#include <QString>
#include <cstdint>
#include <vector>

namespace lirabel {

namespace speech {
constexpr int SampleRate = 22050;
constexpr int EdgeSilenceMs = 80;
using Samples = std::vector<std::int16_t>;

// Leaves exactly EdgeSilenceMs of silence before the first and after the last
// sample that is heard.
Samples trimSilence(const Samples &in, int rate = SampleRate);
Samples resample(const Samples &in, int fromRate, int toRate);
bool writeWav(const QString &path, const Samples &samples, QString *error = nullptr);
} // namespace speech

// espeak-ng's library keeps global state and is not thread-safe: one voice per
// process, used from one thread.
class FrenchVoice {
public:
    FrenchVoice();
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    // The text spoken in French, trimmed and at VoiceLoudness.
    speech::Samples speak(const QString &text);
    // The engine and its French data, for whoever keeps what it said.
    static QString engineVersion();

private:
    QString error_;
    int nativeRate_ = 0;
};

// What the program speaks with the voice: each text once, kept as a WAV file in a
// folder of its own (the account's cache) so that it plays and is timed as any
// content sound.
class SpokenTexts {
public:
    explicit SpokenTexts(QString folder) : folder_(std::move(folder)) {}
    // The file that says text, made when missing; empty when the voice cannot
    // speak or the file cannot be written.
    QString fileFor(const QString &text);
    const QString &folder() const { return folder_; }

private:
    QString folder_;
    FrenchVoice *voice_ = nullptr;
};

// $XDG_CACHE_HOME/lirabel/speech (by default ~/.cache/lirabel/speech).
QString spokenTextsFolder();

} // namespace lirabel
