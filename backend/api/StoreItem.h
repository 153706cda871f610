#pragma once
// What the purchase calls read of the store's item model: a store entry (bought with coins,
// cash or real money), an offer, and an offer receipt. The store builds these from its wire
// records; the purchase operations read the fields, prices, analytics sources, payload and
// purchase path, and count a bought offer.

#include "backend/request/EndpointPath.h"
#include "backend/request/Payload.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

enum class EStoreItemServerEnum : int32_t {
    Boost = 3,
    Driver = 4,
    CarPart = 5,
    Crate = 6,
    Offer = 7,
};

class StoreItem {
public:
    virtual ~StoreItem() = default;

    std::string Id;
    std::string DisplayName;
    EStoreItemServerEnum Type = EStoreItemServerEnum::Boost;
    int64_t SoftCurrencyPrice = 0;
    int64_t HardCurrencyPrice = 0;
    float RealMoneyPrice = 0.0f;
    std::string IAPId;  // the platform store's product id; empty when not sold for real money
    std::string ItemId;
    int64_t Amount = 0;
    int64_t MaxAmount = 0;
    int32_t NumberPurchased = 0;

    bool IsIAP() const { return !IAPId.empty(); }
    bool IsCard() const { return Type == EStoreItemServerEnum::Driver || Type == EStoreItemServerEnum::CarPart; }
    bool IsCrate() const { return Type == EStoreItemServerEnum::Crate; }
    bool IsBoost() const { return Type == EStoreItemServerEnum::Boost; }
    bool IsOffer() const { return Type == EStoreItemServerEnum::Offer; }
    bool IsPriceSoftCurrency() const { return SoftCurrencyPrice > 0; }
    bool IsPriceHardCurrency() const { return HardCurrencyPrice > 0; }
    int64_t LeftToBuy() const { return MaxAmount - NumberPurchased; }
    // The hard price when at least 1, else the soft price when at least 1, else the real-money price.
    float Price() const;
    // The soft price when at least 1, else the hard price when above 0, else none.
    std::optional<int64_t> PurchasePrice() const;

    virtual std::string AnalyticStoreSource() const { return "Store"; }
    virtual std::string AnalyticItemSource() const { return "StoreItemPurchase"; }
    // The item's name in the game.
    virtual std::string AnalyticRewardSourceInfo() const { return DisplayName; }
    // {"storeEntryId": Id, "currencyType": "hardCurrency" | "softCurrency" | ""}.
    virtual Payload GetPayload() const;
    virtual PostEndpoint GetPurchaseEndPoint() const { return PostEndpoint("api/game/purchasestoreentry"); }
    // Items of the objectives store report their spend of objective points.
    virtual bool IsObjectiveStoreItem() const { return false; }
};

class Offer : public StoreItem {
public:
    Offer() { Type = EStoreItemServerEnum::Offer; }
    bool IsPlayerCompensation = false;
    std::string OfferAnalyticsCategory;
};

class OfferReceipt {
public:
    std::shared_ptr<pitlune::Offer> Offer;
    bool IsNew = true;
    void SetSeen() { IsNew = false; }
};

// "CommunityChampionship" for a compensation offer of that analytics category,
// "PlayerCompensation" for other compensation offers, else "Offer".
std::string GetClaimOfferCurrencyChangeReason(const Offer& offer);

}  // namespace pitlune
