#pragma once
// A car's drag-reduction state and its own copy of the rules' configuration (the copy shares
// the rules' ranges).

#include "base/Determinism.h"
#include "sim/race/DrsConfig.h"

#include <cstdint>

namespace pitlune {

// The car's DRS phase; the car names it ServerCar::DrsState.
enum class ServerCarDrsState : int32_t { Inactive = 0, OnCooldown = 1, Ready = 2, Active = 3 };

class DrsBuff {
public:
    ServerCarDrsState DrsState = ServerCarDrsState::Inactive;
    DrsConfig Config;

    DrsBuff() = default;
    explicit DrsBuff(const DrsConfig& config) : Config(config) {}

    bool IsActive() const { return DrsState == ServerCarDrsState::Active; }
};

}  // namespace pitlune

PITLUNE_ENUM_NAMES(pitlune::ServerCarDrsState, "Inactive", "OnCooldown", "Ready", "Active")
