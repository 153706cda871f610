/*
 * Gathers the web store's state and the wanted position into the store screen's data, then moves
 * the player there. The manager is read again at each move and nothing is cached, so the data
 * shows the state of that call. A move either navigates through the screen manager or, when the
 * store is already current, is passed to the open store.
 */
#include "features/home/screen/GameStoreMoves.h"

#include "app/game/Game.h"
#include "features/store/webstore/WebStoreManager.h"
#include "ui/core/QuarnScreenManager.h"

namespace pitlune {

WebStoreData GameWebStoreData() {
    const auto* manager = dynamic_cast<const store::WebStoreManager*>(Game::WebStoreManager());
    // The cast gives null both without a manager and for one of another type, so either case ends
    // in the default data.
    if (manager == nullptr) return {};
    const WebStoreSettings::UI ui = manager->UISettings();
    return WebStoreData{ui.FreeGiftPanelUIVisible, ui.FreeGiftButtonUIVisible, manager->GetFreeGiftMetadata()};
}

std::shared_ptr<UIStoreScreenData> GameStoreScreenData(StoreSection section, StoreScrollMode scrollMode, int32_t offerIndex) {
    auto data = std::make_shared<UIStoreScreenData>();
    data->m_webStoreData = GameWebStoreData();
    data->m_section = section;
    data->m_scrollMode = scrollMode;
    data->m_offerIndex = offerIndex;
    return data;
}

void GoToGameStoreScreen(StoreSection section, StoreScrollMode scrollMode, int32_t offerIndex) {
    QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen, GameStoreScreenData(section, scrollMode, offerIndex));
}

void ShowGameStoreScreen(StoreSection section, int32_t offerIndex) {
    const std::shared_ptr<UIStoreScreenData> data = GameStoreScreenData(section, StoreScrollMode::JumpToPosition, offerIndex);
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
    // Without a screen manager or a current screen the store counts as not open, and the move
    // falls through to navigation.
    if (current != nullptr && current->ScreenName() == ScreenNames::StoreScreen) return RouteShowStoreSection(*data);
    QuarnScreenManager::GoToScreen(ScreenNames::StoreScreen, data);
}

}  // namespace pitlune
