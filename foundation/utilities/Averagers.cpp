/*
 * Computes plain means over the slots that Samples() of the base class gives access to. The caller
 * must pass a count of at least 1 and no more than the filled slots, since neither limit is
 * checked here.
 */
#include "foundation/utilities/Averagers.h"

namespace pitlune {

float FloatAverager::CalculateAverage(int32_t numSamples) {
    float sum = 0.0f;
    for (int32_t i = 0; i < numSamples; ++i) sum += Samples()[static_cast<std::size_t>(i)];
    // Slots 1, 2 and 6 with a count of 2 give 1.5; a count of zero would give 0/0, which is NaN.
    return sum / static_cast<float>(numSamples);
}

kiln::Vector2 Vector2Averager::CalculateAverage(int32_t numSamples) {
    // The sum relies on a default-constructed vector being zero.
    kiln::Vector2 sum;
    for (int32_t i = 0; i < numSamples; ++i) {
        sum.x += Samples()[static_cast<std::size_t>(i)].x;
        sum.y += Samples()[static_cast<std::size_t>(i)].y;
    }
    const float n = static_cast<float>(numSamples);
    return {sum.x / n, sum.y / n};
}

kiln::Vector3 Vector3Averager::CalculateAverage(int32_t numSamples) {
    kiln::Vector3 sum;
    for (int32_t i = 0; i < numSamples; ++i) {
        sum.x += Samples()[static_cast<std::size_t>(i)].x;
        sum.y += Samples()[static_cast<std::size_t>(i)].y;
        sum.z += Samples()[static_cast<std::size_t>(i)].z;
    }
    const float n = static_cast<float>(numSamples);
    return {sum.x / n, sum.y / n, sum.z / n};
}

}  // namespace pitlune
