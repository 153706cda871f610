/*
 * Builds the per-car boost entries that the message's table later serialises.
 */
#include "net/realtime/race/UpdateOpponentBoosts.h"

#include <algorithm>

namespace QZSimulation::Messages {

UpdateOpponentBoosts::UpdateOpponentBoosts(std::span<const std::shared_ptr<pitlune::BoostRaceData>> carBoosts) {
    Boosts.reserve(carBoosts.size());
    for (const auto& boost : carBoosts) {
        BoostGuidAndCount entry;
        if (boost) {
            entry.BoostGuid = base::Guid::Parse(boost->Guid);
            // A bare cast would turn 256 into 0; clamping sends 255.
            entry.Count = static_cast<uint8_t>(std::clamp(boost->Owned, 0, 255));
        }
        // Pushed even for a null boost, so positions still match cars.
        Boosts.push_back(entry);
    }
}

}  // namespace QZSimulation::Messages
