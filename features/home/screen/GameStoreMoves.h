#pragma once
// The ways into the store screen from the live game outside the main screens' navigation (the
// offer popups, the deep links, the tutorials): each carries the web store manager's free-gift
// state of that moment in the store screen's data, as the bars' moves do.

#include "features/home/navigation/MainScreensStateManager.h"

#include <cstdint>
#include <memory>

namespace pitlune {

// The web store manager's UI flags and free-gift metadata now; all off and never claimed
// without the manager.
WebStoreData GameWebStoreData();

// The store screen's data of a move: the game's web store data, the section, scroll mode and
// offer index, no objectives data.
std::shared_ptr<UIStoreScreenData> GameStoreScreenData(StoreSection section, StoreScrollMode scrollMode, int32_t offerIndex);

// Goes to the store screen with that data.
void GoToGameStoreScreen(StoreSection section, StoreScrollMode scrollMode, int32_t offerIndex = -1);

// Shows the store at a section and offer, jumping there: while the store screen is current the
// open store is told (kShowStoreSection) and nothing navigates; otherwise the move goes to the
// store screen with that data.
void ShowGameStoreScreen(StoreSection section, int32_t offerIndex = -1);

}  // namespace pitlune
