// The home feature's rows of the composition root: 19 UINotificationManager, 33
// MainScreensStateManager and 51 WhatsNewPopupManager, with the home screen's popup chains (a
// component on the game object).

#include "features/home/module/HomeModule.h"

#include "app/compose/RowSupport.h"
#include "app/game/Game.h"
#include "app/game/GameBuildContext.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/module/ClubLeagueScreens.h"
#include "features/ftue/IFtueServices.h"
#include "features/home/IHomeServices.h"
#include "features/home/module/HomeChainsRow.h"
#include "features/home/module/HomeRowTypes.h"
#include "features/platform_services/module/PlatformServicesRows.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pitlune::rows {
namespace {

// The section the home feature's rows log under.
constexpr std::string_view kHomeRowsSection = "HomeRows";

void LogError(const std::string& line) { QZLogUtil::LogError(kHomeRowsSection, line); }

ScreenNames CurrentScreenName() {
    QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return screen != nullptr ? screen->ScreenName() : ScreenNames::None;
}

IFTUEManager* Ftue() { return Game::Setup().ftue ? Game::Setup().ftue() : nullptr; }

// Row 33. Whether the player is in a club comes from the club manager (row 27): the clubs tab
// opens the clubs screen for a member, join and create for everyone else, and the club league's
// results or activity update first when the league has them. The car customisation's exit and
// the objectives' screen event are not composed yet and stay empty; with `ShowOpenStore` empty,
// a move to the open store routes its section event itself.
std::shared_ptr<IMainScreensStateManager> MakeMainScreens() {
    MainScreensServices services;
    services.CurrentScreen = CurrentScreenName;
    services.RouteGoToScreen = [](EventPayloadGoToScreen payload) {
        EventRouter::Global().RouteEvent(QuarnUIEventCode::GoToScreen, EventParameter(std::move(payload)));
    };
    services.IsInClub = [] {
        const auto* clubs = dynamic_cast<const IClubStateProvider*>(Game::QZClubManager());
        return clubs != nullptr && clubs->IsUserInClub();
    };
    // The club league's state picks the results or the activity update before the clubs screen.
    services.HasExhibitionResultsReady = ClubLeagueNavigation::ExhibitionResultsReady;
    services.IsExhibitionRunning = ClubLeagueNavigation::ExhibitionRunning;
    services.IsClubLeaderboardReady = ClubLeagueNavigation::LeaderboardReady;
    services.IsAnyRepDiff = ClubLeagueNavigation::AnyRepDiff;
    services.HasClubLeaderboardDataChanged = ClubLeagueNavigation::LeaderboardDataChanged;
    return std::make_shared<MainScreensRow>(std::move(services));
}

// Row 51: no what's-new configuration is authored yet, and its popups are not built as
// screens: the open callbacks stay empty.
std::shared_ptr<IWhatsNewPopupManager> MakeWhatsNew() {
    WhatsNewServices services;
    services.IsFTUEInProgress = [] {
        IFTUEManager* ftue = Ftue();
        return ftue != nullptr && ftue->IsFTUEInProgress();
    };
    services.IsAnyPopupOpen = [] {
        QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->IsAnyPopupOpen();
    };
    services.IsHomeScreenCurrent = [] { return CurrentScreenName() == ScreenNames::HomeScreen; };
    services.HasSeenWhatsNewPopup = [](const std::string& id) {
        Save* save = CurrentSave();
        return save != nullptr && save->HasSeenWhatsNewPopup(id);
    };
    services.SetWhatsNewPopupAsSeen = [](const std::string& id) {
        if (Save* save = CurrentSave()) {
            save->SetWhatsNewPopupAsSeen(id, true);
            WriteSave();
        }
    };
    services.IsLocalisationKey = [](std::string_view key) { return Game::LocaliseKeyExists(key); };
    services.WhatsNewFlowEnabled = [] {
        const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        return flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::WhatsNewFlowEnabled);
    };
    // The flow's popups open by name with their records, as the screen manager routes them.
    services.OpenNadiraPopup = [](PopupNames name, const WhatsNewNadiraPopupData& data) {
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(name), EventParameter(data)}));
    };
    services.OpenPagesPopup = [](PopupNames name, const WhatsNewPagesPopupData& data) {
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(name), EventParameter(data)}));
    };
    services.OpenDynamicPopup = [](const WhatsNewDynamicPopupData& data) {
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(PopupNames::DynamicWhatsNewPopup), EventParameter(data)}));
    };
    services.LogWarning = [](const std::string& line) { QZLogUtil::LogWarning(kHomeRowsSection, line); };
    services.LogError = LogError;
    return std::make_shared<WhatsNewRow>(WhatsNewPopupDatabase(std::vector<WhatsNewPopupConfig>{}), std::move(services));
}

}  // namespace

void RegisterHomeRows(GameRowFactories& f) {
    f.Register<19>([](GameBuildContext&) { return std::make_shared<UINotificationsRow>(); });
    f.Register<33>([](GameBuildContext&) { return MakeMainScreens(); });
    f.Register<51>([](GameBuildContext& context) {
        auto& chains = context.GameObject().AddComponent<HomeScreenChains>();
        chains.Configure(MakeGameHomeChainNeighbours(chains));
        // The last component the rows add: the frame of the rows that have no frame of their own
        // in `Game` steps after the chains.
        AddPlatformRowsFrame(context);
        return MakeWhatsNew();
    });
}

}  // namespace pitlune::rows
