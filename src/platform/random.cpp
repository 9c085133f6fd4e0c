/*
 * Seeds the engine from the clock's tick count; scripted draws are used up first, then come from
 * the fixed-seed fallback.
 */
#include "platform/random.h"

#include <chrono>

namespace lirabel {

void StdRandom::seedFromClock() {
    engine_.seed(static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

double ScriptedRandom::next() {
    if (script.empty())
        return fallback_.next();
    const double r = script.front();
    script.pop_front();
    return r;
}

} // namespace lirabel
