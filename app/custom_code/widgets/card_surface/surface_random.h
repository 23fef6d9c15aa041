#pragma once
// The generator of the card surfaces: made anew with a fixed seed for every
// paint, so one size always gives one picture.

#include <cstdint>
#include <random>

namespace quillon {

class SurfaceRandom {
public:
    explicit SurfaceRandom(std::uint32_t seed) : engine_(seed) {}
    // A uniform real in [0, 1).
    double rand();
    // A uniform integer from 0 to n - 1.
    int randInt(int n);

private:
    std::mt19937_64 engine_;
};

}  // namespace quillon
