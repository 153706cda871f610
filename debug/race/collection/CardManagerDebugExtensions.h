#pragma once
// The card cheats the debug sections share: add copies, upgrade between levels, max-upgrade one
// card or a list. They are switched off in this client: each task ends in the step that starts
// it with failure (or an empty list) and sends no request, changes no record and routes no
// event. The GUID forms look the level-1 definition up first. Results land in the shared value
// handed in (which may be null) before the task ends.

#include "engine/Task.h"
#include "features/collection/cards/CardManager.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pitlune {

struct CardManagerDebugExtensions {
    using HighestLevelLookup = std::unordered_map<std::string, int32_t>;
    using CardPtr = std::shared_ptr<Card>;

    struct MaxUpgradeCardResult {
        bool Success = false;
        CardPtr Card;
    };
    using MaxUpgradeResults = std::vector<MaxUpgradeCardResult>;

    static kiln::Task DebugAddCardAsync(CardManager& cards, CardPtr cardToAdd, int32_t amountToAdd,
                                        std::shared_ptr<bool> result);
    static kiln::Task DebugAddCardAsync(CardManager& cards, std::string cardToAddGUID, int32_t amountToAdd,
                                        std::shared_ptr<bool> result);
    static kiln::Task DebugUpgradeCardAsync(CardManager& cards, CardPtr cardToUpgrade, std::shared_ptr<bool> result);
    static kiln::Task DebugUpgradeCardAsync(CardManager& cards, CardPtr cardToUpgrade, int32_t ownedLevel,
                                            int32_t desiredLevel, std::shared_ptr<bool> result);
    static kiln::Task DebugUpgradeCardAsync(CardManager& cards, std::string cardGUID, int32_t ownedLevel,
                                            int32_t desiredLevel, std::shared_ptr<bool> result);
    // Owned level from the player's record (0 without one), desired from the lookup (0 when absent).
    static kiln::Task DebugMaxUpgradeCardAsync(CardManager& cards, CardPtr cardToUpgrade, HighestLevelLookup lookup,
                                               std::shared_ptr<bool> result);
    static kiln::Task DebugMaxUpgradeCardAsync(CardManager& cards, std::string cardToUpgradeGUID,
                                               HighestLevelLookup lookup, std::shared_ptr<bool> result);
    static kiln::Task DebugMaxUpgradeCardsAsync(CardManager& cards, std::vector<CardPtr> cardsToUpgrade,
                                                HighestLevelLookup lookup, std::shared_ptr<MaxUpgradeResults> results);
    static kiln::Task DebugMaxUpgradeCardsAsync(CardManager& cards, std::vector<std::string> cardsToUpgradeGUIDs,
                                                HighestLevelLookup lookup, std::shared_ptr<MaxUpgradeResults> results);
};

}  // namespace pitlune
