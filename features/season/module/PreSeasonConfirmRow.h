#pragma once
// The pre-season purchase confirmation in the program: the popup's code-built template (in place
// of the boot's plain one) over the game's save, and the store purchase flow's opening of it.

#include "features/store/store/StorePurchaseFlow.h"

#include <functional>

namespace pitlune::rows {

// Puts the popup's template in place; call before the scene registers its templates.
void UsePreSeasonConfirmPopup();

// The popup's help button opens the season score help popup at a page through this (the help
// popup lives above this room; its screens row sets it). Unset: the button does nothing.
void SetPreSeasonConfirmHelp(std::function<void(int32_t page)> openHelp);

// Opens the popup for that kind; it runs one of the two.
void OpenPreSeasonConfirm(store::PreSeasonPurchaseType kind, std::function<void()> onConfirm, std::function<void()> onReject);

}  // namespace pitlune::rows
