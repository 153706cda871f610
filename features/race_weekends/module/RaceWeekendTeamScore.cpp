/*
 * Gathers the unbuffed power of the owned cards, components as (type, power) pairs and drivers as
 * a plain list, and hands both to BestPossibleLoadoutPower, which makes the pick.
 */
#include "features/race_weekends/module/RaceWeekendTeamScore.h"

#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/race_weekends/ui/RaceWeekendDifficultyRules.h"

#include <memory>
#include <utility>
#include <vector>

namespace pitlune::race_weekend_screens {

int64_t BestPossibleLoadoutPowerUnbuffed(const CardManager& cards) {
    std::vector<std::pair<int32_t, int32_t>> components;
    for (const std::shared_ptr<ComponentCard>& card : cards.GetOwnedComponents()) {
        // Null cards are skipped in both loops; with nothing owned, the two lists go on empty.
        if (card != nullptr) components.emplace_back(static_cast<int32_t>(card->ComponentType()), card->PowerLevelUnbuffed());
    }
    std::vector<int32_t> drivers;
    for (const std::shared_ptr<DriverCard>& card : cards.GetOwnedDrivers()) {
        if (card != nullptr) drivers.push_back(card->PowerLevelUnbuffed());
    }
    return BestPossibleLoadoutPower(components, std::move(drivers));
}

}  // namespace pitlune::race_weekend_screens
