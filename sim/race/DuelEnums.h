#pragma once
// A car's part in a duel and the outcome of its last one, as the fast tick carries them.

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>

namespace QZSimulation {

enum class EDuelRole : int32_t { None = 0, Attacker = 1, Defender = 2 };

enum class EDuelOutcome : int32_t { None = 0, AttackWin = 1, DefenseWin = 2, Timeout = 3, Error = 4 };

}  // namespace QZSimulation

PITLUNE_ENUM_NAMES(QZSimulation::EDuelRole, "None", "Attacker", "Defender")
PITLUNE_ENUM_NAMES(QZSimulation::EDuelOutcome, "None", "AttackWin", "DefenseWin", "Timeout", "Error")
