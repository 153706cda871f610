#pragma once
// A boost as the design table describes it: names and a tier (0 to 5) per stat. Converted
// into the race's boost record by the shared tier tables.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/race/BoostRaceData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct ServerBoostData {
    using TierTable = std::array<float, 6>;
    // Stat points for tiers 0 to 5.
    static constexpr TierTable OvertakeTiers = {0, 5, 10, 15, 20, 25};
    static constexpr TierTable BlockTiers = OvertakeTiers;
    static constexpr TierTable TyreUseTiers = OvertakeTiers;
    static constexpr TierTable RaceStartTiers = OvertakeTiers;
    static constexpr TierTable SpeedTiers = OvertakeTiers;
    static constexpr TierTable CornersTiers = OvertakeTiers;
    static constexpr TierTable PowerUnitTiers = OvertakeTiers;
    static constexpr TierTable PitStopTiers = OvertakeTiers;
    static constexpr TierTable DrsTiers = OvertakeTiers;

    std::string Internalname;
    std::string Guid;
    std::string Namelocalisationkey;
    std::string Description;
    std::string Icon;
    int32_t Overtaketier = 0;
    int32_t Blocktier = 0;
    int32_t Tyreusetier = 0;
    int32_t RaceStartTier = 0;
    int32_t Speedtier = 0;
    int32_t Cornerstier = 0;
    int32_t PowerUnitTier = 0;
    int32_t PitStoptier = 0;
    int32_t DrsTier = 0;

    // An inactive boost without uses; a tier outside 0 to 5 fails with an index error.
    std::shared_ptr<BoostRaceData> Convert() const;

    BASE_RECORD(ServerBoostData, Internalname, Guid, Namelocalisationkey, Description, Icon, Overtaketier, Blocktier,
                Tyreusetier, RaceStartTier, Speedtier, Cornerstier, PowerUnitTier, PitStoptier, DrsTier)
};

struct ServerBoostDataCollection {
    std::string Name;
    std::vector<ServerBoostData> Data;

    BASE_RECORD(ServerBoostDataCollection, Name, Data)
};

}  // namespace pitlune
