#pragma once
// Debug switches of the rules; the simulation does not consult them.

#include "base/Determinism.h"
#include "base/Record.h"

namespace pitlune {

struct DebugSettings {
    bool DisableObstacleAvoidance = false;

    bool operator==(const DebugSettings&) const = default;

    BASE_RECORD(DebugSettings, DisableObstacleAvoidance)
};

}  // namespace pitlune
