#include "features/home/module/HomeModule.h"

#include "features/ftue/module/FirstRunRow.h"
#include "features/home/chains/HomePopupChains.h"
#include "features/home/module/HomeChainsRow.h"
#include "features/home/module/HomePopups.h"
#include "features/home/module/HomeShowroom.h"
#include "features/home/module/HomeWiring.h"
#include "features/home/module/MainScreenBarsWiring.h"
#include "features/home/module/NoticePopup.h"
#include "features/home/screen/GameHomeScreen.h"
#include "features/platform_services/module/PlatformCollector.h"
#include "features/race_events/module/SprintRacesHomeButton.h"

namespace pitlune {

namespace {

void InstallHome(const compose::ModuleParties&) {
    HomePopupChains::ProgramLaunched();
    UseGameHomeScreen({[] { return ComposedFtueManager(); }, [] { return ComposedMainScreens(); }, ShowClubsUnlockBlocker, [] {
                           if (Quarn::Analytics::GameAnalyticsCollector* collector = GameCollector()) collector->ClubUnlocked();
                       }, PressSprintRacesHomeButtonOfHome, BuildSprintRacesHomeButton, SprintRacesHomeButtonColumnState});
    client::UseHomeWidgets();         // the player widgets find the live game's profiles
    client::UseMainScreenBarHooks();  // the bars' inbox, badges and club badge over the rooms above the features
    client::UseHomePopups();          // the settings, profile, social-login and account-deletion popups
    client::UseNoticePopup();         // the game's yes/no notices
    client::UseGameShowroom();        // the 3D scene's stages behind the main screens
}

void RegisterHomeRowsOfModule(GameRowFactories& factories, const compose::ModuleParties&) {
    client::UseWhatsNewFlows();  // the authored what's-new flows, chosen by the remote settings
    rows::RegisterHomeRows(factories);
}

}  // namespace

compose::FeatureModule HomeModule() {
    compose::FeatureModule module{"home"};
    module.install = InstallHome;
    module.registerRows = RegisterHomeRowsOfModule;
    return module;
}

}  // namespace pitlune
