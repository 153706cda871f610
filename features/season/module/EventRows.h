#pragma once
// The CC store row as the card popup and the program reach it: a card bought through the game's
// CC store, and the purchase's analytics, which the program hands to its collector (this room
// sits below the collector). Main thread only.

#include "features/season/ui/SeasonCCStore.h"

#include <cstdint>
#include <memory>
#include <functional>
#include <string>

namespace pitlune {
class Card;
class GameBuildContext;
class ISprintRacesManagerWrapper;
class ICollectionMilestonesManagerWrapper;
}

namespace pitlune::rows {

// What a confirmed CC store purchase reports, once its reply has arrived.
struct CCStoreAnalyticsHooks {
    // The CC store purchase: card name, rarity name, card type name, series, cost, amount.
    std::function<void(const std::string& cardName, const std::string& rarity, const std::string& type, int32_t series, int32_t cost,
                       int32_t amount)>
        purchase;
    // The card award of the amount bought, with the source "CC.Store".
    std::function<void(const std::string& guid, int32_t amount, const std::string& source)> cardAwarded;
};
void SetCCStoreAnalytics(CCStoreAnalyticsHooks hooks);

// The store's view of a card: GUID, name, rarity, type, series, price and copies after unlock.
CCStoreCard CCStoreCardOf(const Card& card);
// One purchase of the card from the game's CC store (Game.SeasonCCStore); false without a store.
bool BuyCCStoreCard(const Card& card);

// Row 37, the sprint races, and row 39, the collection milestones, as the race events' and the
// progression's modules register them. Made here beside the season's rows: their sync and content
// parts (ConnectEventSync, WrapSeasonContent) and the --dump-wiring lines read the same rows.
std::shared_ptr<ISprintRacesManagerWrapper> MakeSprintRacesRow(GameBuildContext& context);
std::shared_ptr<ICollectionMilestonesManagerWrapper> MakeCollectionMilestonesRow();

}  // namespace pitlune::rows
