#pragma once
// The sample design folder for the race factory's tests, read once for the test binary.

#include "sim/race/JsonDataProvider.h"

#include <string>

namespace QZSimulation::testing {

inline std::string SampleFolder() { return std::string(PITLUNE_SOURCE_DIR) + "/data/design/"; }

inline const pitlune::JsonDataProvider& SampleData() {
    static const pitlune::JsonDataProvider provider(SampleFolder());
    return provider;
}

}  // namespace QZSimulation::testing
