#pragma once
// What the loopback device rendered, as a level: the tests of the audio layer and the audio
// manager measure volumes, groups and fades by it.

#include <algorithm>
#include <cmath>
#include <vector>

namespace pitlune::audio::testing {

// The root-mean-square level of the samples in dB of full scale; -180 for silence.
inline float LevelDb(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    const double rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, samples.size())));
    return rms <= 1e-9 ? -180.0f : static_cast<float>(20.0 * std::log10(rms));
}

}  // namespace pitlune::audio::testing
