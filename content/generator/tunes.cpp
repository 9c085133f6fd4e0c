/*
 * Renders a Tune as 16-bit mono samples by mixing every note into a double-precision buffer and
 * then scaling it. Each note is synthesised by one of the two voices: a rounded square wave that
 * lasts the note's length, or a decaying bell that always rings 0.9 s. Tunes whose name starts
 * with "Music" use the square voice and all others the bell. The buffer is peak-scaled, trimmed,
 * loudness-normalised and trimmed again.
 */
#include "audio.h"
#include "loudness.h"
#include "sources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace lirabel::content {

namespace {

// Equal-tempered MIDI pitch in Hz: 69 gives 440, 81 gives 880 and 60 about 261.6.
double frequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

void addSquare(std::vector<double> &out, std::size_t start, double seconds, double f) {
    // Only the first odd harmonics, falling fast: a square wave with its edges
    // rounded off, which children's ears do not tire of.
    constexpr std::array<std::pair<int, double>, 4> Partials = {{{1, 1.0}, {3, 0.28}, {5, 0.1}, {7, 0.04}}};
    // Envelope: a 10 ms linear rise, a fall to 0.75 by 80 ms, then a release to zero over the last
    // tenth of the note. Samples past the buffer's end are dropped.
    const auto n = std::size_t(seconds * SampleRate);
    const double sounding = seconds * 0.9; // a short breath between notes
    for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
        const double t = double(i) / SampleRate;
        double env;
        if (t < 0.01)
            env = t / 0.01;
        else if (t < 0.08)
            env = 1.0 - 0.25 * (t - 0.01) / 0.07;
        else
            env = 0.75;
        if (t > sounding)
            env *= std::max(0.0, 1.0 - (t - sounding) / (seconds - sounding));
        double v = 0;
        for (auto [k, a] : Partials)
            v += a * std::sin(2 * std::numbers::pi * f * k * t);
        out[start + i] += env * v;
    }
}

void addBell(std::vector<double> &out, std::size_t start, double f) {
    constexpr double Ring = 0.9;
    // The ring does not depend on the note's length, so a bell overlaps the notes after it. The
    // last 50 ms fade it to zero so that it does not end in a click.
    const auto n = std::size_t(Ring * SampleRate);
    for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
        const double t = double(i) / SampleRate;
        const double attack = std::min(1.0, t / 0.004);
        const double v = std::exp(-t / 0.28) * std::sin(2 * std::numbers::pi * f * t) +
                         0.3 * std::exp(-t / 0.15) * std::sin(2 * std::numbers::pi * f * 2 * t) +
                         0.12 * std::exp(-t / 0.08) * std::sin(2 * std::numbers::pi * f * 3.01 * t);
        const double fadeOut = t > Ring - 0.05 ? (Ring - t) / 0.05 : 1.0;
        out[start + i] += attack * v * fadeOut;
    }
}

} // namespace

Samples playTune(const Tune &tune) {
    const bool bell = !tune.name.startsWith(QLatin1String("Music"));
    // Seconds per whole note: at tempo 120 this is 2 s, so a note of length 0.25 lasts 0.5 s.
    const double whole = 4 * 60 / tune.tempo;
    // One extra second holds a bell's tail after the last note.
    std::vector<double> mix(std::size_t((tune.seconds() + 1.0) * SampleRate), 0.0);
    double at = 0;
    for (const Note &note : tune.notes) {
        const double seconds = note.length * whole;
        // A negative pitch is a rest: it adds no sound but still moves time on.
        if (note.midi >= 0) {
            const auto start = std::size_t(at * SampleRate);
            if (bell)
                addBell(mix, start, frequency(note.midi));
            else
                addSquare(mix, start, seconds, frequency(note.midi));
        }
        at += seconds;
    }
    double peak = 0;
    for (double v : mix)
        peak = std::max(peak, std::abs(v));
    // Half of full scale before the loudness is set: room for the gain either way.
    const double gain = peak > 0 ? 16000 / peak : 0;
    Samples out(mix.size());
    std::transform(mix.begin(), mix.end(), out.begin(), [&](double v) { return std::int16_t(std::lround(v * gain)); });
    return trimSilence(normaliseLoudness(trimSilence(out), SampleRate, MusicLoudness));
}

} // namespace lirabel::content
