#pragma once
// Helpers of the UI core tests, on the engine's test world (virtual clock, log kept).

#include "engine/testing/TestWorld.h"

#include <string>
#include <vector>

namespace pitlune::uitest {

using World = kiln::testing::TestWorld;

inline std::vector<std::string> Messages(const World& world, kiln::LogType type) {
    std::vector<std::string> out;
    for (const auto& entry : world.Messages()) {
        if (entry.type == type) out.push_back(entry.message);
    }
    return out;
}

// Runs frames of `step` seconds until the engine's unscaled time has reached `seconds`.
inline void RunUntilTime(World& world, double seconds, double step = 0.01) {
    while (world.GetEngine().GetTime().GetUnscaledTimeAsDouble() + 1e-9 < seconds) world.RunFrame(1.0 / step);
}

}  // namespace pitlune::uitest
