#pragma once
// The sample design folder for the race factory's tests, read once for the test binary. Races
// whose log the tests do not read log to a NullLogger (included here for them).

#include "net/realtime/codec/NullLogger.h"
#include "sim/race/JsonDataProvider.h"

#include <memory>
#include <string>

namespace QZSimulation::testing {

inline std::string SampleFolder() { return std::string(PITLUNE_SOURCE_DIR) + "/data/design/"; }

inline const pitlune::JsonDataProvider& SampleData() {
    static const pitlune::JsonDataProvider provider(SampleFolder());
    return provider;
}


}  // namespace QZSimulation::testing
