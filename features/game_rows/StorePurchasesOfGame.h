#pragma once
// What a store entry's purchase asks of the game: the session's balances, the mini store, the
// season's score hub and the save's confirmation years, the feature flags, the popups, the game
// clock and the backend's purchase.

#include "features/store/store/StorePurchaseFlow.h"

namespace pitlune::rows {

store::StorePurchaseServices StorePurchasesOfGame();

// How long the store's first catalogue may hold the boot's store step: half the step's limit,
// at most the store's own default, so the step never times out on a failing catalogue.
double StoreReadyWithinOfBoot();

}  // namespace pitlune::rows
