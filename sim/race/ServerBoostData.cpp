/*
 * Builds the race's boost record from a design-table boost by looking up each stat's tier in its
 * own table. A single bad tier fails the whole conversion, so no partly filled boost is returned.
 */
#include "sim/race/ServerBoostData.h"

#include "base/Exceptions.h"

namespace pitlune {

std::shared_ptr<BoostRaceData> ServerBoostData::Convert() const {
    const auto tier = [](const TierTable& table, int32_t index) {
        // Checked before the cast to an unsigned index, where a negative tier would become a huge
        // one. Tier 3 reads 15 from the current tables.
        if (index < 0 || index >= static_cast<int32_t>(table.size())) throw base::IndexOutOfRangeException();
        return table[static_cast<std::size_t>(index)];
    };
    auto boost = std::make_shared<BoostRaceData>(Guid, false, 0, 0);
    boost->OvertakeModifier = tier(OvertakeTiers, Overtaketier);
    boost->BlockModifier = tier(BlockTiers, Blocktier);
    boost->TyreUseModifier = tier(TyreUseTiers, Tyreusetier);
    boost->RaceStartModifier = tier(RaceStartTiers, RaceStartTier);
    boost->SpeedModifier = tier(SpeedTiers, Speedtier);
    boost->CornersModifier = tier(CornersTiers, Cornerstier);
    boost->PowerUnitModifier = tier(PowerUnitTiers, PowerUnitTier);
    boost->PitStopTimeModifier = tier(PitStopTiers, PitStoptier);
    boost->DrsModifier = tier(DrsTiers, DrsTier);
    return boost;
}

}  // namespace pitlune
