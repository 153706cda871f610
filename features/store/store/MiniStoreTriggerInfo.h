#pragma once
// What opened a mini store, shared by the store's purchase flow (the entry and the currency the
// balance was short of) and the mini store popups (the analytics context of the opening).

#include "features/store/store/StoreItem.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pitlune::store {

// The offer whose purchase opened the mini store: its name key and analytics category, and
// where it was placed when that is known (zero and empty otherwise). The mini store events name
// the offer by the first two.
struct MiniStoreTriggerOfferInfo {
    std::string offerName, offerType;
    int32_t groupSize = 0, groupNumber = 0;
    std::string source{};
    int32_t position = 0;
};

struct MiniStoreTriggerInfo {
    std::string itemType, itemName;
    int64_t itemAmount = 0;
    std::string itemId;
    int64_t currencyAmount = 0;
    QZCurrencyType currency = QZCurrencyType::SoftCurrency;
    // Set only when the purchase was an offer's.
    std::optional<MiniStoreTriggerOfferInfo> offerInfo = std::nullopt;
};

}  // namespace pitlune::store
