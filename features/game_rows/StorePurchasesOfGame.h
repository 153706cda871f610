#pragma once
// What a store entry's purchase asks of the game: the session's balances, the mini store, the
// season's score hub and the save's confirmation years, the feature flags, the popups, the game
// clock and the backend's purchase.

#include "features/store/store/StorePurchaseFlow.h"

namespace pitlune::rows {

store::StorePurchaseServices StorePurchasesOfGame();

}  // namespace pitlune::rows
