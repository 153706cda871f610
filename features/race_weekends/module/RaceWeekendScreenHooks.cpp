/*
 * Connects the race weekend manager to the user interface by filling in callbacks on the services
 * object it is given. Requests to show results, go home or toggle the loading popup become screen
 * manager calls, and event codes go to the global router. The callbacks capture nothing and look
 * up their targets when they run.
 */
#include "features/race_weekends/module/RaceWeekendScreenHooks.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnums.h"

namespace pitlune {

void AddRaceWeekendScreenHooks(RaceWeekendManager::Services& services) {
    services.routeEvent = [](int32_t code) { EventRouter::Global().RouteEvent(static_cast<QZEventCode>(code)); };
    services.showRoundResultsScreen = [](std::shared_ptr<const RaceWeekendResultsData> results) {
        QuarnScreenManager::GoToScreen(ScreenNames::WeeklyEventRoundResults,
                                       std::make_shared<RaceWeekendResultsScreenData>(std::move(results)));
    };
    services.isRoundResultsScreenCurrent = [] {
        // A missing screen manager or current screen counts as not showing the results.
        const QuarnScreenManager* screens = Game::ScreenManager();
        const QuarnScreenBase* current = screens != nullptr ? screens->CurrentScreen() : nullptr;
        return current != nullptr && current->ScreenName() == ScreenNames::WeeklyEventRoundResults;
    };
    services.showHomeScreen = [] { QuarnScreenManager::GoToScreen(ScreenNames::HomeScreen); };
    services.openLoadingPopup = [] { QuarnScreenManager::OpenPopup(PopupNames::LoadingPopup); };
    services.closeLoadingPopup = [] { QuarnScreenManager::ClosePopup(PopupNames::LoadingPopup); };
}

}  // namespace pitlune
