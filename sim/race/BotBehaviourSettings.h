/*
 * Holds the thresholds for AI attacks and style changes as plain values, with no logic beyond
 * supplying defaults and comparing. Most limits come in pairs, one for starting an attack and one
 * for continuing it.
 */
#pragma once
// When AI cars change their driving style.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/RaceEnums.h"

namespace pitlune {

struct BotBehaviourSettings {
    EDrivingStyle DefaultDrivingStyle = EDrivingStyle::None;  // the style an AI car returns to
    float MinSecondsBetweenDrivingStyleChanges = 0.0f;
    float MaxBrakePedalAllowedToStartAttack = 0.0f;
    float MaxBrakePedalAllowedToContinueAttack = 0.0f;
    float MinTyreConditionForAttack = 0.0f;
    float MinBatteryLevelToStartAttack = 0.0f;
    float MinBatteryLevelToContinueAttack = 0.0f;
    bool NeedsCarToOvertakeToStartAttack = false;
    bool NeedsCarToOvertakeToContinueAttack = false;

    // The defaults are stricter for starting than for continuing: battery 0.5 against 0.05, brake
    // pedal 0 against 1. The gap keeps small changes from ending an attack at once. Both
    // NeedsCarToOvertake flags keep their initial false.
    static BotBehaviourSettings Defaults() {
        BotBehaviourSettings s;
        s.DefaultDrivingStyle = EDrivingStyle::Neutral;
        s.MinSecondsBetweenDrivingStyleChanges = 5.0f;
        s.MaxBrakePedalAllowedToStartAttack = 0.0f;
        s.MaxBrakePedalAllowedToContinueAttack = 1.0f;
        s.MinTyreConditionForAttack = 0.2f;
        s.MinBatteryLevelToStartAttack = 0.5f;
        s.MinBatteryLevelToContinueAttack = 0.05f;
        return s;
    }

    // Floats compare exactly, without a tolerance.
    bool operator==(const BotBehaviourSettings&) const = default;

    BASE_RECORD(BotBehaviourSettings, DefaultDrivingStyle, MinSecondsBetweenDrivingStyleChanges,
                MaxBrakePedalAllowedToStartAttack, MaxBrakePedalAllowedToContinueAttack, MinTyreConditionForAttack,
                MinBatteryLevelToStartAttack, MinBatteryLevelToContinueAttack, NeedsCarToOvertakeToStartAttack,
                NeedsCarToOvertakeToContinueAttack)
};

}  // namespace pitlune
