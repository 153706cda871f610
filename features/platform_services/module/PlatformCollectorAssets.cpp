// The player's asset breakdown ("UserAssetsBreakdown", sent once a boot): for each driver and
// component of the season he owns, every copy it has taken to reach his level (the copies held
// now and each level's upgrade cost below it) and the level; for each boost he holds, the count.
// The dashboards key the columns by card GUID, so a card appears once, at its highest level.
#include "features/collection/cards/Card.h"
#include "features/collection/cards/CardManager.h"
#include "features/platform_services/module/PlatformCollector.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pitlune {
namespace {

using Quarn::Analytics::AnalyticsPayload;

template <typename CardPtr>
void AddOwnedCards(AnalyticsPayload& payload, const CardManager& cards, const std::vector<CardPtr>& catalogue, int32_t season,
                   std::string_view prefix) {
    std::unordered_map<std::string, int32_t> ownedLevels;  // GUID -> level held, 0 when not owned
    CardManagerExtensions::ToHighestOwnedLevelLookup(catalogue, cards, season, ownedLevels);
    // In the catalogue's order, each GUID once (the catalogue holds a card per level).
    for (const CardPtr& card : catalogue) {
        if (!card) continue;
        const auto owned = ownedLevels.find(card->GUID);
        if (owned == ownedLevels.end()) continue;
        const int32_t level = owned->second;
        const std::string guid = card->GUID;
        ownedLevels.erase(owned);
        if (level < 1) continue;
        int32_t copies = cards.GetCardRecordAmount(guid);
        for (int32_t below = 1; below < level; ++below) {
            std::shared_ptr<Card> atLevel;
            if (cards.TryGetCard(atLevel, guid, below, false) && atLevel) copies += atLevel->CardsToUpgrade;
        }
        payload.Add(std::string(prefix) + ".Assets." + guid, copies).Add(std::string(prefix) + ".Level." + guid, level);
    }
}

}  // namespace

void AddUserAssets(AnalyticsPayload& payload, const ICardManager* manager, int32_t currentSeason) {
    const auto* cards = dynamic_cast<const CardManager*>(manager);
    if (cards == nullptr) return;
    AddOwnedCards(payload, *cards, cards->Drivers(), currentSeason, "OwnedDrivers");
    AddOwnedCards(payload, *cards, cards->Components(), currentSeason, "OwnedComponents");
    std::unordered_set<std::string> seen;
    for (const auto& boost : cards->Boosts()) {
        if (!boost || !seen.insert(boost->GUID).second) continue;
        const int32_t held = cards->GetNumOwnedBoosts(boost->GUID);
        if (held >= 1) payload.Add("OwnedBoosts." + boost->GUID, held);
    }
}

}  // namespace pitlune
