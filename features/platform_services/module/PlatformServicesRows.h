#pragma once
// The platform's managers as rows of the composition root (PlatformRowsModule, in the platform
// services' module folder): 3 NotificationManager, 6 RewardedAdsManager, 10 AccountLinker and
// 24 AppRating; the campaigns of row 32 (made by the platform data services) get their services
// and their frame here. Their neighbours come from `Game` and the rows made before them; a
// neighbour this build lacks leaves its callback empty. The first run's rows (7, 45) and the
// home's (19, 33, 51) are their modules' (FtueModule.h, HomeModule.h); this module's
// --dump-wiring lines still report them.
//
//     PlatformRowsModule()  // in the composition table (boot/ClientFeatures.cpp)

#include "app/game/GameRows.h"
#include "app/compose/FeatureModule.h"
#include "backend/sync/SyncReceivers.h"
#include "features/platform_services/module/SignInRow.h"

#include <string>
#include <vector>

namespace pitlune {

class GameBuildContext;
class PlatformSocialServices;
class PlatformDataServices;

// The program's platform layers; either may be none (its rows then go without it).
struct PlatformRowParties {
    PlatformSocialServices* social = nullptr;
    PlatformDataServices* data = nullptr;
    // Where the sign-in row's facade fetches other players' pictures.
    SignInPictureSource pictures;
};

void RegisterPlatformRows(GameRowFactories& factories, PlatformRowParties parties);

// The frame of the rows that have no frame of their own in `Game` (the tutorials of row 45, the
// campaigns of row 32): a component on the game object, added by row 51's factory after the
// home screen's chains, the last component the rows add.
void AddPlatformRowsFrame(GameBuildContext& context);

// Points the sync's receivers at the rows of the current game (rewarded ads), the consent flow's
// age group and the game's analytics collector; call it before every full sync, since a restart
// remakes the rows.
void ConnectPlatformSync(SyncReceivers& receivers);

// What the rows hold after the boot, one line per group ("ads: ...", "notifications: ...",
// "first run: ...", "home: ...", "home chains: ...", "campaigns: ...", "platform sync receivers: ...").
std::vector<std::string> DescribePlatformRows(const SyncReceivers& receivers);

// The module of these rows, run after the clubs' in the composition table (boot/ClientFeatures.cpp).
compose::FeatureModule PlatformRowsModule();

}  // namespace pitlune
