/*
 * Turns each row of kFixtureUpgradeCards into a driver or car component definition, then gives the
 * card manager the definitions and one owned record per row. Stats and costs are built level by
 * level, with costs from FixtureUpgradePrice. Definitions are set before the records, which refer
 * to them by card id.
 */
#pragma once
// The fixture backend's upgrade cards (testing/backend/FixtureEconomyRoutes.h) given to a card
// manager as content, with the fixture's prices per level, and the copies a new player holds
// there: the starting point of the collection tests that upgrade and trade at the fixture.

#include "features/collection/cards/CardManager.h"
#include "testing/backend/FixtureEconomyRoutes.h"

#include <memory>
#include <string>
#include <vector>

namespace pitlune::testing {

// The prefix goes on driver names only; component names equal their id. By default the boosts are
// a present but empty array.
inline void LoadFixtureCardTable(CardManager& cards, const std::string& driverNamePrefix = "",
                                 base::WireRecordArray<BoostCardDTO> boosts = base::WireRecordArray<BoostCardDTO>{std::in_place}) {
    // std::in_place creates the arrays up front, since the loop appends through them.
    base::WireRecordArray<CarComponentDTO> parts{std::in_place};
    base::WireRecordArray<DriverDTO> drivers{std::in_place};
    for (const auto& card : kFixtureUpgradeCards) {
        if (card.driver) {
            auto dto = std::make_shared<DriverDTO>();
            dto->id = card.id;
            dto->name = driverNamePrefix + card.id;
            dto->cardType = 1;
            dto->rarity = 2;
            dto->season = 1;
            dto->driverStatsPerLevel.emplace();
            // Levels count from 1, so level 1 lands at index 0 of the list and each stat there is
            // 11.
            for (int32_t level = 1; level <= card.levels; ++level) {
                auto stats = std::make_shared<DriverStatsDTO>();
                stats->overtaking = stats->blocking = stats->qualifying = stats->tyreUse = stats->raceStart = 10 + level;
                const auto cost = FixtureUpgradePrice(card, level);
                // The last level has nothing to upgrade to: with 3 levels, levels 1 and 2 carry
                // the fixture's card count and level 3 carries 0.
                stats->cardsToUpgrade = level < card.levels ? cost.cards : 0;
                stats->softCurrencyToUpgrade = static_cast<int32_t>(cost.coins);
                stats->legacyPointsToUpgrade = static_cast<int32_t>(cost.legacyPoints);
                dto->driverStatsPerLevel->push_back(stats);
            }
            drivers->push_back(dto);
            continue;
        }
        auto dto = std::make_shared<CarComponentDTO>();
        dto->id = card.id;
        dto->name = card.id;
        dto->rarity = 2;
        dto->season = 1;
        dto->carPartType = 2;  // engines
        dto->carPartStatsPerLevel.emplace();
        for (int32_t level = 1; level <= card.levels; ++level) {
            auto stats = std::make_shared<CarComponentStatsDTO>();
            stats->speed = stats->cornering = stats->powerUnit = stats->qualifying = stats->drs = 10 + level;
            stats->pitStopTime = 1.0f;
            // Components take cards and coins from the price; the legacy points are set for
            // drivers only.
            const auto cost = FixtureUpgradePrice(card, level);
            stats->cardsToUpgrade = level < card.levels ? cost.cards : 0;
            stats->softCurrencyToUpgrade = static_cast<int32_t>(cost.coins);
            dto->carPartStatsPerLevel->push_back(stats);
        }
        parts->push_back(dto);
    }
    cards.SetCardDefinitions(parts, drivers, boosts);
    std::vector<std::shared_ptr<CardRecordDTO>> owned;
    for (const auto& card : kFixtureUpgradeCards) {
        auto record = std::make_shared<CardRecordDTO>();
        record->cardId = card.id;
        record->level = 0;
        record->amount = card.startAmount;
        owned.push_back(record);
    }
    cards.UpdateCardRecordsFromServerAndTriggerEvents(owned);
}

}  // namespace pitlune::testing
