#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ledrix::demo {

// Pseudo-random numbers of the demo data. Our own generator (xoshiro256**, seeded through
// splitmix64) and our own reductions, so that a seed gives the same data with every
// compiler and standard library.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed);

    std::uint64_t next();
    // Uniform in [lo, hi], both included; lo <= hi.
    std::int64_t between(std::int64_t lo, std::int64_t hi);
    // True with probability perMille / 1000.
    bool chance(int perMille);

    template <class T> const T& pick(std::span<const T> items) {
        return items[static_cast<std::size_t>(
            between(0, static_cast<std::int64_t>(items.size()) - 1))];
    }

private:
    std::uint64_t s_[4];
};

} // namespace ledrix::demo
