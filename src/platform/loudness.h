#pragma once
// Loudness of voices, measured as EBU R 128 integrated loudness (libebur128), so
// that a teacher who sets the volume on any one sound hears all the others at
// about the same level: every voice at VoiceLoudness, the tunes and jingles a
// little below it. The bundled content is made to these figures, and so are the
// teacher's own recordings.

#include <cstdint>
#include <optional>
#include <vector>

namespace lirabel {

constexpr double VoiceLoudness = -18;               // LUFS
constexpr double MusicLoudness = VoiceLoudness - 3; // LUFS: tunes and jingles
constexpr double LoudnessTolerance = 2;             // LU either side of the target
// The highest sample normalising leaves: 1 dB below full scale.
constexpr int PeakCeiling = 29203;

// Integrated loudness in LUFS, or nothing for silence. The measure gates in
// blocks of 400 ms, so a clip shorter than a second is measured looped to a
// second: the same signal, the same power, enough blocks for the gate.
// `samples` holds `frames` frames of `channels` interleaved samples.
std::optional<double> integratedLoudness(const std::int16_t *samples, std::size_t frames, int rate, int channels = 1);
inline std::optional<double> integratedLoudness(const std::vector<std::int16_t> &s, int rate) {
    return integratedLoudness(s.data(), s.size(), rate);
}

// The sound brought to `target` LUFS. Peaks that the gain would push above
// PeakCeiling are held down by a smooth limiter rather than clipped.
std::vector<std::int16_t> normaliseLoudness(const std::vector<std::int16_t> &in, int rate, double target);

} // namespace lirabel
