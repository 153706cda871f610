#pragma once
// The platform's managers and the home and first-run managers as rows of the composition root
// (PlatformRowsModule, in the platform services' module folder): 3 NotificationManager, 6 RewardedAdsManager, 7 EasyRacesManager,
// 10 AccountLinker, 19 UINotificationManager, 24 AppRating, 33 MainScreensStateManager, 45 TutorialsManager and
// 51 WhatsNewPopupManager, with the first-run manager the boot reaches through
// `Game::Setup().ftue` and the home screen's popup chains (HomeChainsRow.h, FirstRunRow.h) as
// components on the game object; the campaigns of row 32 (made by the platform data services) get
// their services and their frame here. Their neighbours come from `Game` and the rows made
// before them; a neighbour this build lacks leaves its callback empty.
//
//     PlatformRowsModule()  // in the composition table (boot/ClientFeatures.cpp)

#include "app/game/GameRows.h"
#include "app/compose/FeatureModule.h"
#include "backend/sync/SyncReceivers.h"

#include <string>
#include <vector>

namespace pitlune {

class PlatformSocialServices;
class PlatformDataServices;

// The program's platform layers; either may be none (its rows then go without it). The
// first-run configuration file gives the first-run manager its steps; without one (empty) the
// flow never runs and every player's boot ends at the home screen.
struct PlatformRowParties {
    PlatformSocialServices* social = nullptr;
    PlatformDataServices* data = nullptr;
    std::string firstRunConfiguration;
    // The tutorials file (JSON); empty: no tutorials.
    std::string tutorialsConfiguration;
    // The easy races' content file (JSON); empty: none, so no easy race is made locally.
    std::string easyRacesContent;
    // The first-run A/B test's cases file (JSON); empty or missing: every case plays the default.
    std::string firstRunABCases;
};

void RegisterPlatformRows(GameRowFactories& factories, PlatformRowParties parties);

// Points the sync's receivers at the rows of the current game (easy races, rewarded ads, the
// first-run manager's flags), the
// consent flow's age group and the game's analytics collector; call it before every full sync,
// since a restart remakes the rows.
void ConnectPlatformSync(SyncReceivers& receivers);

// What the rows hold after the boot, one line per group ("ads: ...", "notifications: ...",
// "first run: ...", "home: ...", "home chains: ...", "campaigns: ...", "platform sync receivers: ...").
std::vector<std::string> DescribePlatformRows(const SyncReceivers& receivers);

// The module of these rows, run after the clubs' in the composition table (boot/ClientFeatures.cpp).
compose::FeatureModule PlatformRowsModule();

}  // namespace pitlune
