#pragma once
// What opened a mini store, shared by the store's purchase flow (the entry and the currency the
// balance was short of) and the mini store popups (the analytics context of the opening).

#include "features/store/store/StoreItem.h"

#include <cstdint>
#include <string>

namespace pitlune::store {

struct MiniStoreTriggerInfo {
    std::string itemType, itemName;
    int64_t itemAmount = 0;
    std::string itemId;
    int64_t currencyAmount = 0;
    QZCurrencyType currency = QZCurrencyType::SoftCurrency;
};

}  // namespace pitlune::store
