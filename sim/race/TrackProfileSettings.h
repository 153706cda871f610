#pragma once
// Buffs from a track's strong stats; every range is addressed by the car's normalised value
// of the stat concerned.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/LoadoutStatsValue.h"
#include "sim/race/MinMaxFloat.h"

#include <memory>

namespace pitlune {

struct TrackProfileSettings {
    LoadoutStatsValue StrongStatPerfIncrease;
    std::shared_ptr<MinMaxFloat> PowerUnitCarPerformanceBuff;  // in the Attack style
    std::shared_ptr<MinMaxFloat> PowerUnitDuelBuff;
    std::shared_ptr<MinMaxFloat> PowerUnitDrainBuff;
    std::shared_ptr<MinMaxFloat> RaceStartLapDurationBonus;
    std::shared_ptr<MinMaxFloat> RaceStartBadStartWaitSeconds;  // by how far back the start index is
    std::shared_ptr<MinMaxFloat> RaceStartBonusBuff;
    std::shared_ptr<MinMaxFloat> TyreUseDurationBuff;

    static TrackProfileSettings Defaults() {
        TrackProfileSettings s;
        s.StrongStatPerfIncrease = LoadoutStatsValue(0.2f);
        s.PowerUnitCarPerformanceBuff = std::make_shared<MinMaxFloat>(0.05f, 0.2f);
        s.PowerUnitDuelBuff = std::make_shared<MinMaxFloat>(0.5f, 2.0f);
        s.PowerUnitDrainBuff = std::make_shared<MinMaxFloat>(0.2f, 0.5f);
        s.RaceStartLapDurationBonus = std::make_shared<MinMaxFloat>(0.0f, 1.0f);
        s.RaceStartBadStartWaitSeconds = std::make_shared<MinMaxFloat>(2.0f, 0.5f);
        s.RaceStartBonusBuff = std::make_shared<MinMaxFloat>(0.1f, 0.5f);
        s.TyreUseDurationBuff = std::make_shared<MinMaxFloat>(0.25f, 1.0f);
        return s;
    }

    BASE_RECORD(TrackProfileSettings, StrongStatPerfIncrease, PowerUnitCarPerformanceBuff, PowerUnitDuelBuff,
                PowerUnitDrainBuff, RaceStartLapDurationBonus, RaceStartBadStartWaitSeconds, RaceStartBonusBuff,
                TyreUseDurationBuff)
};

}  // namespace pitlune
