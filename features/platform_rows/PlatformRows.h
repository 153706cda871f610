#pragma once
// The platform's managers and the home and first-run managers as rows of the composition root
// (beside features/game_rows): 3 NotificationManager, 6 RewardedAdsManager, 7 EasyRacesManager,
// 10 AccountLinker, 19 UINotificationManager, 24 AppRating, 33 MainScreensStateManager, 45 TutorialsManager and
// 51 WhatsNewPopupManager; the campaigns of row 32 (made by the platform data services) get
// their services and their frame here. Their neighbours come from `Game` and the rows made
// before them; a neighbour this build lacks leaves its callback empty.
//
//     parties.registerRows = [&](GameRowFactories& f) { RegisterFeatureRows(f); RegisterPlatformRows(f, platform); };
//     parties.connectSync = [](SyncReceivers& r) { ConnectFeatureSync(r); ConnectPlatformSync(r); };

#include "app/game/GameRows.h"
#include "backend/sync/SyncReceivers.h"

#include <string>
#include <vector>

namespace pitlune {

class PlatformSocialServices;
class PlatformDataServices;

// The program's platform layers; either may be none (its rows then go without it).
struct PlatformRowParties {
    PlatformSocialServices* social = nullptr;
    PlatformDataServices* data = nullptr;
};

void RegisterPlatformRows(GameRowFactories& factories, PlatformRowParties parties);

// Points the sync's receivers at the rows of the current game (easy races, rewarded ads), the
// consent flow's age group and the game's analytics collector; call it before every full sync,
// since a restart remakes the rows.
void ConnectPlatformSync(SyncReceivers& receivers);

// What the rows hold after the boot, one line per group ("ads: ...", "notifications: ...",
// "first run: ...", "home: ...", "campaigns: ...", "platform sync receivers: ...").
std::vector<std::string> DescribePlatformRows(const SyncReceivers& receivers);

}  // namespace pitlune
