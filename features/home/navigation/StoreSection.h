#pragma once
// The store screen's sections and scroll modes, as every way into the store names them (the
// bars, the deep links, the offer popups, the tutorials, the trading introduction) and as the
// store page's quick menu scrolls to them. The numbers are the ones stored links and designer
// data carry.

#include "app/QZEventCode.h"
#include "ui/core/UIEnumTable.h"

#include <cstdint>

namespace pitlune {

PITLUNE_UI_ENUM(StoreSection, None, Cards, MaxAssetTrading, SpecialOffer, Crates, Boosts, SoftCurrency, PremiumCurrency, PowerUps,
                Objectives)
enum class StoreScrollMode : int32_t { Scroll = 0, JumpToPosition = 1 };

static_assert(static_cast<int32_t>(StoreSection::SpecialOffer) == 3 && static_cast<int32_t>(StoreSection::Objectives) == 9);

// Routed with a store screen's data while the store screen is current: the open store goes to
// the data's section and offer instead of a move.
inline constexpr QZEventCode kShowStoreSection = QZEventCode::ShowStoreSection;

}  // namespace pitlune
