#pragma once
// What a store entry's purchase asks of the game: the session's balances, the mini store, the
// season's score hub and the save's confirmation years, the feature flags, the popups, the game
// clock and the backend's purchase.

#include "features/store/store/StorePurchaseFlow.h"
#include "features/store/ui/MiniStorePopups.h"
#include "ui/core/ScreenPayloads.h"

namespace pitlune::rows {

store::StorePurchaseServices StorePurchasesOfGame();

// The purchase error popup saying that a purchase was never sent to the backend (refused while
// logged out, or its wait dropped); the purchase itself has already ended.
void ShowPurchaseNotSent();

// The payload the game's mini store opener routes with the popup: the trigger and the amount
// missing, the trigger's price less the balance held in its currency (0 when either is unknown).
class MiniStoreOpening final : public QuarnPopupData {
public:
    explicit MiniStoreOpening(store::UIMiniStorePopupBaseData data) : Data(std::move(data)) {}
    store::UIMiniStorePopupBaseData Data;
};

// How long the store's first catalogue may hold the boot's store step: half the step's limit,
// at most the store's own default, so the step never times out on a failing catalogue.
double StoreReadyWithinOfBoot();

}  // namespace pitlune::rows
