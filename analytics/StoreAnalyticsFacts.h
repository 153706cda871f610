#pragma once
// What the store events read of a store item or offer, as the store manager describes it, and
// where an offer was placed. Kept as plain values so the events stand on nothing of the store.

#include "base/DateTime.h"
#include "wire/core/messages/QZCurrencyType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Analytics {

struct StoreItemFacts {
    std::string analyticsPriceName;  // "CurrencyUsed"
    float price = 0.0f;
    std::string itemType;  // the store item type's member name ("PowerUp" for the power-up types)
    std::string gameItemName;
    int64_t amount = 0;
    std::string id;
    std::optional<std::string> cardItemId;  // card items only
    int32_t bonusPercentage = 0;
    // A running bonus offer for the item: its payout and custom bonus percentage.
    std::optional<std::pair<int64_t, double>> bonusOffer;
    bool isInAppPurchase = false;
    // Offers only.
    bool isOffer = false;
    float nonDiscountedCost = 0.0f;
    std::string offerNameKey;
    std::string offerCategory;
};

// The store as the boot found it: how long the store manager took to fetch its items and the
// products the store facade lists.
struct StoreSetupFacts {
    double fetchMilliseconds = 0.0;
    int32_t productsFetched = 0;
};

struct OfferPlacement {
    std::string source;
    int32_t groupSize = 0;
    int32_t groupNumber = 0;
    int32_t position = 0;
};

// What made the mini-store open.
struct MiniStoreTrigger {
    std::string itemType;
    std::string itemName;
    int64_t itemAmount = 0;
    std::string itemId;
    std::optional<std::string> offerName;
    std::optional<std::string> offerType;
    // The price of what opened it; only the mini store's opening reports it.
    float currencyAmount = 0.0f;
};

// A mini store showing its prices: what the player is short of, what opened it, the currency
// its purchases are paid in, the covering offer's in-app product (none without an offer) and the
// price of each purchase it shows, in its order.
struct MiniStorePopupFacts {
    pitlune::QZCurrencyType missingCurrency = pitlune::QZCurrencyType::SoftCurrency;
    int64_t missingAmount = 0;
    MiniStoreTrigger trigger;
    std::string purchaseCurrency;
    std::optional<std::string> offerIAPId;
    std::vector<float> purchaseCurrencyAmounts;
};

}  // namespace Quarn::Analytics
