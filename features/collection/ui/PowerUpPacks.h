#pragma once
// The buy-power-up popup's pack rows: the store's packs of one power-up, shortest first, each on
// the rarity background of its place (Common, Rare, Epic, then Legendary for the fourth and any
// later pack), with its duration written in hours and minutes, minutes, or seconds.

#include "features/store/store/StoreItem.h"
#include "sim/race/RaceEnums.h"
#include "ui/core/QuarnPopupBase.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {

// What BuyPowerUpPopup is opened with: the store entry type of the power-up (10..14) whose packs it
// lists.
class UIBuyPowerUpPopupData final : public QuarnPopupData {
public:
    explicit UIBuyPowerUpPopupData(int32_t storeItemType) : StoreItemType(storeItemType) {}
    int32_t StoreItemType = 0;
};

struct PowerUpPackRow {
    std::shared_ptr<store::StoreItem> item;
    Rarity rarity = Rarity::Common;
    std::string duration;
    std::string price;
};

// The localised text of a key ("GENERAL_TIME_HOUR", "GENERAL_TIME_MINUTE", "GENERAL_TIME_SECOND").
using LocaliseKey = std::function<std::string(std::string_view key)>;

// Days are never used (48 hours read as 48 hours); under a minute the seconds, under an hour the
// minutes with their fraction (90 s read 1.5 minutes).
std::string GetPowerUpDuration(int64_t seconds, const LocaliseKey& localise);
std::vector<PowerUpPackRow> BuildPowerUpPackRows(std::vector<std::shared_ptr<store::StoreItem>> items,
                                                 const LocaliseKey& localise);

}  // namespace pitlune
