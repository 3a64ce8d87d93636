// Fixed-seed noise source: the same seed gives the same samples on every run and platform.
#pragma once

#include <cstdint>

namespace tunes {

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed == 0 ? 0x9E3779B97F4A7C15ull : seed) {}

    uint64_t next() {  // xorshift64*
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }

    // Uniform in [-1, 1).
    double bipolar() { return static_cast<double>(next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }

    // Uniform integer in [-range, range].
    int jitter(int range) {
        return range <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(2 * range + 1)) - range;
    }

private:
    uint64_t state_;
};

}  // namespace tunes
