#pragma once
// The single-precision draw of the race's random table.

#include "base/Determinism.h"
#include "sim/math/HRandom.h"

namespace QZSimulation::Helpers {

class RandomExtensions {
public:
    RandomExtensions() = delete;

    // One sample of the generator narrowed to float, rounded to nearest: a sample at or above
    // 1 - 2^-25 gives exactly 1.0.
    static float NextFloat(KilnEngineNetStandard::HRandom& rnd) { return static_cast<float>(rnd.NextDouble()); }
};

}  // namespace QZSimulation::Helpers
