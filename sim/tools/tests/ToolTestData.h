#pragma once
// The sample design data folder, read once per test binary, with the races' informational
// log lines dropped (their backend signals log every call).

#include "sim/race/HDebug.h"
#include "sim/race/JsonDataProvider.h"

#include <cstdio>
#include <string>

namespace QZSimulation::MetricsTool::testing {

inline const pitlune::JsonDataProvider& SampleData() {
    static const pitlune::JsonDataProvider data = [] {
        HDebug::SetSink([](HDebugLevel level, std::string_view message) {
            if (level != HDebugLevel::Information) {
                std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
            }
        });
        return pitlune::JsonDataProvider(std::string(PITLUNE_SOURCE_DIR) + "/data/design/");
    }();
    return data;
}

}  // namespace QZSimulation::MetricsTool::testing
