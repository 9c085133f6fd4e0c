/*
 * Measures the EBU R 128 integrated loudness of 16-bit clips with libebur128 and brings a clip to
 * a target loudness. normaliseLoudness measures the clip, turns the difference into one gain, and
 * has scaled apply that gain through a smooth peak limiter. It then measures the result and
 * corrects the gain up to two more times. Each measurement builds and frees its own ebur128 state,
 * so calls share nothing.
 */
#include "platform/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace lirabel {

std::optional<double> integratedLoudness(const std::int16_t *samples, std::size_t frames, int rate, int channels) {
    if (frames == 0 || rate <= 0 || channels < 1)
        return std::nullopt;
    std::unique_ptr<ebur128_state, void (*)(ebur128_state *)> st(
        ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate), EBUR128_MODE_I),
        [](ebur128_state *s) { ebur128_destroy(&s); });
    if (!st)
        return std::nullopt;
    // The whole clip is added again until at least one second of frames has gone in: a 0.3 s clip
    // at 22050 Hz is added four times (26460 frames).
    const std::size_t second = static_cast<std::size_t>(rate);
    std::size_t fed = 0;
    do {
        if (ebur128_add_frames_short(st.get(), samples, frames) != EBUR128_SUCCESS)
            return std::nullopt;
        fed += frames;
    } while (fed < second);
    double lufs = 0;
    // The gated measure of silence is not finite, so it comes back as nothing.
    if (ebur128_loudness_global(st.get(), &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs))
        return std::nullopt;
    return lufs;
}

namespace {

std::vector<std::int16_t> scaled(const std::vector<double> &x, double gain, int rate) {
    const std::size_t n = x.size();
    // The gain each sample may take without passing the ceiling, then held
    // from 2 ms before a peak (look-ahead, so the gain is down before the peak
    // arrives) and let back up over about 60 ms after it.
    std::vector<double> g(n, 1.0);
    bool limit = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = std::abs(x[i]) * gain;
        if (v > PeakCeiling) {
            g[i] = PeakCeiling / v;
            limit = true;
        }
    }
    if (limit) {
        // At 22050 Hz the hold reaches 44 samples either side, and release is the per-sample step
        // of a 60 ms exponential (about 0.00076).
        const auto ahead = static_cast<std::size_t>(rate / 500);
        const double release = 1.0 - std::exp(-1.0 / (0.06 * rate));
        std::vector<double> held(n, 1.0);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t from = i >= ahead ? i - ahead : 0, to = std::min(n, i + ahead + 1);
            held[i] = *std::min_element(g.begin() + std::ptrdiff_t(from), g.begin() + std::ptrdiff_t(to));
        }
        double env = 1.0;
        for (std::size_t i = 0; i < n; ++i) {
            env = std::min(held[i], env + (1.0 - env) * release);
            g[i] = env;
        }
        // and smoothly down into each hold, backwards
        for (std::size_t i = n - 1; i-- > 0;)
            g[i] = std::min(g[i], g[i + 1] + (1.0 - g[i + 1]) * 0.02);
    }
    std::vector<std::int16_t> out(n);
    // The clamp catches rounding that lands just past the ceiling.
    for (std::size_t i = 0; i < n; ++i)
        out[i] =
            static_cast<std::int16_t>(std::clamp<long>(std::lround(x[i] * gain * g[i]), -PeakCeiling, PeakCeiling));
    return out;
}

} // namespace

std::vector<std::int16_t> normaliseLoudness(const std::vector<std::int16_t> &in, int rate, double target) {
    auto now = integratedLoudness(in, rate);
    // Silence, or a failed measure, comes back unchanged.
    if (!now)
        return in;
    const std::vector<double> x(in.begin(), in.end());
    // A clip at -24 LUFS with a target of -18 gets a gain of 10^(6/20), about 2.0.
    double gain = std::pow(10.0, (target - *now) / 20);
    std::vector<std::int16_t> out = scaled(x, gain, rate);
    // The limiter takes a little loudness away; make it up, twice at most.
    for (int round = 0; round < 2; ++round) {
        now = integratedLoudness(out, rate);
        // The loop stops within 0.1 LU of the target, or when the measure fails, and keeps the
        // last scaled clip.
        if (!now || std::abs(*now - target) < 0.1)
            break;
        gain *= std::pow(10.0, (target - *now) / 20);
        out = scaled(x, gain, rate);
    }
    return out;
}

} // namespace lirabel
