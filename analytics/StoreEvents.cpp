// The collector's store events: the purchase funnel of store items, offers and the mini store's
// coins (start, first purchase, first revenue, complete), the mini store's opening and offers
// shown and seen. Each payload starts with the standard payload.
#include "analytics/GameAnalyticsCollector.h"

#include <string>

namespace Quarn::Analytics {
namespace {

// Reports the store's purchase funnel, the mini store and offer views. The Build methods put the
// standard payload first, then the item, offer and trigger keys, and are shared between events so
// that a purchase's start and completion carry the same keys. StorePurchaseStart and
// StorePurchaseComplete also move the purchase counters, which decide whether FirstPurchase and
// FirstRevenue go out. Completed purchases end with a user update, and OfferSeen keeps a set of
// what it has already reported.
void AddStoreItemPayload(AnalyticsPayload& payload, const StoreItemFacts& item) {
    payload.Add("CurrencyUsed", item.analyticsPriceName)
        .Add("CurrencyAmount", item.price)
        .Add("ItemType", item.itemType)
        .Add("Item1Name", item.gameItemName)
        .Add("Item1Amount", item.amount)
        .Add("ItemId", item.id);
    if (item.cardItemId) payload.Add("CardItemID", *item.cardItemId);
    // An item gets either Discount or Bonus, never both, and being an offer wins: a bonusOffer on
    // an offer is not looked at.
    if (item.isOffer) {
        if (item.nonDiscountedCost > 0.0f) {
            // The share taken off the full cost: a price of 7.5 against 10 gives 0.25. The check
            // above keeps a zero cost out of the division.
            payload.Add("Discount", 1.0f - item.price / item.nonDiscountedCost);
        } else {
            payload.Add("Discount", static_cast<int64_t>(item.nonDiscountedCost));
        }
    } else if (item.bonusOffer) {
        // Item1Amount was already written above from the item's own amount; with a running bonus
        // the offer's payout is what should stand under that key, hence Set rather than a second
        // Add.
        payload.Set("Item1Amount", item.bonusOffer->first);
        // Percent to fraction: 50 becomes 0.5.
        payload.Add("Bonus", item.bonusOffer->second / 100.0);
    } else {
        payload.Add("Bonus", item.bonusPercentage);
    }
}

void AddOfferPayload(AnalyticsPayload& payload, const StoreItemFacts& offer, const OfferPlacement& placement) {
    payload.Add("OfferName", offer.offerNameKey)
        .Add("OfferType", offer.offerCategory)
        .Add("OfferGroupSize", placement.groupSize)
        .Add("OfferGroupNumber", placement.groupNumber)
        .Add("OfferSource", placement.source)
        .Add("OfferPosition", placement.position);
}

// The mini store's opening event also names the price that opened it, after the item's id.
void AddTriggerKeys(AnalyticsPayload& payload, const MiniStoreTrigger& trigger, bool withCurrencyAmount = false) {
    payload.Add("MiniStoreTriggerItemType", trigger.itemType)
        .Add("MiniStoreTriggerItem1Name", trigger.itemName)
        .Add("MiniStoreTriggerItem1Amount", trigger.itemAmount)
        .Add("MiniStoreTriggerItemID", trigger.itemId);
    // Written in the middle, not at the end, because the keys have a fixed order. Purchase events
    // leave the argument at false and so carry no trigger price.
    if (withCurrencyAmount) payload.Add("MiniStoreTriggerCurrencyAmount", trigger.currencyAmount);
    payload.Add("MiniStoreTriggerOfferName", trigger.offerName).Add("MiniStoreTriggerOfferType", trigger.offerType);
}

void AddTrigger(AnalyticsPayload& payload, const std::optional<MiniStoreTrigger>& trigger) {
    // The flag is written in both cases, so a purchase made outside the mini store says false and
    // simply lacks the trigger keys.
    payload.Add("MiniStoreFlag", trigger.has_value());
    if (trigger) AddTriggerKeys(payload, *trigger);
}

}  // namespace

void GameAnalyticsCollector::BuildPurchasePayload(AnalyticsPayload& payload, const StoreItemFacts& item,
                                                  const std::optional<OfferPlacement>& placement,
                                                  const std::optional<MiniStoreTrigger>& trigger) const {
    AddStandardPayload(payload);
    AddStoreItemPayload(payload, item);
    // The offer keys depend on a placement being passed, not on item.isOffer, which affects only
    // the Discount and Bonus choice.
    if (placement) AddOfferPayload(payload, item, *placement);
    AddTrigger(payload, trigger);
}

void GameAnalyticsCollector::StorePurchaseStart(const StoreItemFacts& item, const std::optional<OfferPlacement>& placement,
                                                const std::optional<MiniStoreTrigger>& trigger) {
    // Counted ahead of the event and outside its builder, so the start is counted even if the
    // payload cannot be built.
    IncrementIntStat(k_numPurchasesStarted, 1, true);
    SendGuarded("Store.PurchaseStart", [&](AnalyticsPayload& payload) { BuildPurchasePayload(payload, item, placement, trigger); });
}

void GameAnalyticsCollector::StorePurchaseComplete(const StoreItemFacts& item, const std::optional<OfferPlacement>& placement,
                                                   const std::optional<MiniStoreTrigger>& trigger) {
    // Counted whether or not the payload builds: the funnel's firsts must stay firsts.
    IncrementIntStat(k_numPurchases, 1, true);
    // Must be read after the increment: the first purchase makes the count 1, and from the second
    // on it is 2 or more, so the event is not repeated.
    const bool firstPurchase = GetIntStat(k_numPurchases, 0) == 1;
    bool firstRevenue = false;
    if (item.isInAppPurchase) {
        IncrementIntStat(k_numPurchasesIAP, 1, true);
        // Only in-app purchases move this count. A player whose first purchase uses game currency
        // and whose second is an in-app one sends FirstPurchase with the former and FirstRevenue
        // with the latter.
        firstRevenue = GetIntStat(k_numPurchasesIAP, 0) == 1;
    }
    EventParameters built;
    SendGuarded("Store.PurchaseComplete", [&](AnalyticsPayload& payload) {
        BuildPurchasePayload(payload, item, placement, trigger);
        // Taken once the payload is complete, so the first events carry exactly the keys built for
        // the purchase itself. Sending them inside the builder means they go out only if the
        // payload was built.
        built = payload.Json();
        if (firstPurchase) Send("FirstPurchase", built);
        if (firstRevenue) Send("FirstRevenue", built);
    });
    // Comes after the counters have moved, so an update that reads them sees this purchase
    // included.
    UserUpdateEvent();
}

void GameAnalyticsCollector::BuildMiniStoreCoinsPayload(AnalyticsPayload& payload, int64_t price, int64_t amount,
                                                        const MiniStoreTrigger& trigger) const {
    AddStandardPayload(payload);
    payload.Add("CurrencyUsed", "HardCurrency")
        .Add("CurrencyAmount", price)
        .Add("ItemType", "SoftCurrency")
        .Add("Item1Name", "Coins")
        .Add("Item1Amount", amount)
        .Add("ItemId", std::optional<std::string>())
        .Add("MiniStoreFlag", true);
    AddTriggerKeys(payload, trigger);
}

void GameAnalyticsCollector::MiniStoreCoinsPurchaseStart(int64_t price, int64_t amount, const MiniStoreTrigger& trigger) {
    SendGuarded("Store.PurchaseStart", [&](AnalyticsPayload& payload) { BuildMiniStoreCoinsPayload(payload, price, amount, trigger); });
}

// Shares the event name with item purchases but does not itself touch the purchase counters or
// send the first events; a change to StorePurchaseComplete does not carry over to coins.
void GameAnalyticsCollector::MiniStoreCoinsPurchaseComplete(int64_t price, int64_t amount, const MiniStoreTrigger& trigger) {
    SendGuarded("Store.PurchaseComplete", [&](AnalyticsPayload& payload) { BuildMiniStoreCoinsPayload(payload, price, amount, trigger); });
    UserUpdateEvent();
}

void GameAnalyticsCollector::MiniStorePopupOpened(const MiniStorePopupFacts& details) {
    SendGuarded("MiniStore.PopUp", [&](AnalyticsPayload& payload) {
        AddStandardPayload(payload);
        payload.Add("CurrencyMissingType", CurrencyAnalyticsName(details.missingCurrency)).Add("CurrencyMissingAmount", details.missingAmount);
        AddTriggerKeys(payload, details.trigger, true);
        payload.Add("PurchaseCurrency", details.purchaseCurrency)
            .Add("MiniStoreOfferIAPId", details.offerIAPId);
        for (std::size_t i = 0; i < details.purchaseCurrencyAmounts.size(); ++i)
            payload.Add("PurchaseCurrencyAmount" + std::to_string(i + 1), details.purchaseCurrencyAmounts[i]);
    });
}

void GameAnalyticsCollector::OfferShown(const StoreItemFacts& offer, base::DateTime start, base::DateTime end, const OfferPlacement& placement) {
    SendGuarded("Offer.Shown", [&](AnalyticsPayload& payload) { BuildOfferViewPayload(payload, offer, start, end, placement); });
}

void GameAnalyticsCollector::OfferSeen(const StoreItemFacts& offer, base::DateTime start, base::DateTime end, const OfferPlacement& placement) {
    // The insert is both test and record: it reports false when the pair is already there. The
    // source is part of the key, so one offer seen in two places is sent twice, once for each.
    // OfferShown has no such check and sends on every call.
    if (!m_offersSeenInThisSession.insert(offer.id + ":" + placement.source).second) return;
    SendGuarded("Offer.Seen", [&](AnalyticsPayload& payload) { BuildOfferViewPayload(payload, offer, start, end, placement); });
}

void GameAnalyticsCollector::BuildOfferViewPayload(AnalyticsPayload& payload, const StoreItemFacts& offer, base::DateTime start,
                                                   base::DateTime end, const OfferPlacement& placement) const {
    AddStandardPayload(payload);
    AddStoreItemPayload(payload, offer);
    // Price repeats the value AddStoreItemPayload has already written as CurrencyAmount; views
    // carry it under both keys.
    payload.Add("StartDate", start).Add("EndDate", end).Add("Price", offer.price);
    AddOfferPayload(payload, offer, placement);
}

// Goes straight to Send with an empty object, so unlike the other store events it carries no
// standard payload.
void GameAnalyticsCollector::GoldSpinShown() { Send("GoldSpin.Offer", EventParameters::object()); }

}  // namespace Quarn::Analytics
