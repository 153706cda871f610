#pragma once
// The store's analytics reports: purchases of store entries and of offers (started, completed),
// offers shown and seen with where they were placed, and store views. The store and offers
// managers hold one set (SetAnalyticsHooks) for the purchase flows and the widgets that raise
// them; the composition root fills it with the analytics collector's events. Each member may
// stay empty: the report is then dropped.

#include "features/store/offers/Offer.h"
#include "features/store/store/MiniStoreTriggerInfo.h"
#include "features/store/store/StoreItem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pitlune::store {

// Where an offer was placed: the screen or popup that shows it ("Store", "MiniStorePopUp",
// "Boot"), its group's size, its number in the group and its display position (from 1).
struct OfferPlacementInfo {
    std::string source;
    int32_t groupSize = 1;
    int32_t groupNumber = 1;
    int32_t position = 1;
};

// What made a purchase go through the mini store: the item the player could not afford and,
// when an offer opened it, that offer's name and type.
struct MiniStorePurchaseTrigger {
    std::string itemType;
    std::string itemName;
    int64_t itemAmount = 0;
    std::string itemId;
    std::optional<std::string> offerName;
    std::optional<std::string> offerType;
};

// The mini store's trigger as the hooks take it (the offer's name and type when an offer's
// purchase opened it).
inline MiniStorePurchaseTrigger PurchaseTriggerOf(const MiniStoreTriggerInfo& info) {
    MiniStorePurchaseTrigger trigger{info.itemType, info.itemName, info.itemAmount, info.itemId, std::nullopt, std::nullopt};
    if (info.offerInfo) {
        trigger.offerName = info.offerInfo->offerName;
        trigger.offerType = info.offerInfo->offerType;
    }
    return trigger;
}

struct StoreAnalyticsHooks {
    // A store entry's purchase; the trigger is null outside the mini store.
    std::function<void(const StoreItem& item, const MiniStorePurchaseTrigger* trigger)> purchaseStarted;
    std::function<void(const StoreItem& item, const MiniStorePurchaseTrigger* trigger)> purchaseCompleted;
    // An offer's purchase, where it was placed.
    std::function<void(const OfferReceipt& receipt, const OfferPlacementInfo& placement, const MiniStorePurchaseTrigger* trigger)>
        offerPurchaseStarted;
    std::function<void(const OfferReceipt& receipt, const OfferPlacementInfo& placement, const MiniStorePurchaseTrigger* trigger)>
        offerPurchaseCompleted;
    // An offer displayed (every time) and seen (the collector keeps one per offer and source).
    std::function<void(const OfferReceipt& receipt, const OfferPlacementInfo& placement)> offerShown;
    std::function<void(const OfferReceipt& receipt, const OfferPlacementInfo& placement)> offerSeen;
    // The store screen opened.
    std::function<void()> storeViewed;
};

}  // namespace pitlune::store
