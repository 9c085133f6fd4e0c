#pragma once
// One uniform generator of numbers in [0, 1), seeded from the clock by the
// program; tests seed it or script the draws they need.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>

namespace lirabel {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0; // uniform in [0, 1)
    virtual void seedFromClock() = 0;
    // floor(r x n): a choice among n, from 0 to n - 1. Kept in range for r = 1.0,
    // which a scripted or rounded source can give, as the result indexes arrays.
    int below(int n) { return n > 0 ? std::clamp(static_cast<int>(next() * n), 0, n - 1) : 0; }
};

class StdRandom final : public RandomSource {
public:
    explicit StdRandom(std::uint64_t seed = 1) : engine_(seed) {}
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    void seedFromClock() override;
    void seed(std::uint64_t s) { engine_.seed(s); }

private:
    std::mt19937_64 engine_;
};

// Plays back the numbers it was given, then falls back to a fixed generator.
class ScriptedRandom final : public RandomSource {
public:
    double next() override;
    void seedFromClock() override { ++seeds; }
    void push(double r) { script.push_back(r); }
    std::deque<double> script;
    int seeds = 0;

private:
    StdRandom fallback_{12345};
};

} // namespace lirabel
