#pragma once
// The ftue feature's module (app/compose/FeatureModule.h): the first run's intro screen and the tutorials' overlays;
// rows 7 EasyRacesManager and 45 TutorialsManager with the first-run manager beside them.

#include "app/compose/FeatureModule.h"
#include "app/game/GameRows.h"
#include "backend/sync/SyncReceivers.h"

#include <string>

namespace pitlune {

compose::FeatureModule FtueModule();

namespace rows {

// The program's first-run files. The first-run configuration gives the first-run manager its
// steps; without one (empty) the flow never runs and every player's boot ends at the home screen.
struct FtueRowFiles {
    std::string firstRunConfiguration;
    // The tutorials file (JSON); empty: no tutorials.
    std::string tutorialsConfiguration;
    // The easy races' content file (JSON); empty: none, so no easy race is made locally.
    std::string easyRacesContent;
    // The first-run A/B test's cases file (JSON); empty or missing: every case plays the default.
    std::string firstRunABCases;
};

// Rows 7 and 45, the first-run manager (`Game::Setup().ftue`) and the automatic pit stop's
// tutorial trigger (FtueRows.cpp).
void RegisterFtueRows(GameRowFactories& factories, const FtueRowFiles& files);
// Points the sync's easy races and first-run flags at the rows of the current game; before every
// full sync, since a restart remakes the rows.
void ConnectFtueSync(SyncReceivers& receivers);

}  // namespace rows

}  // namespace pitlune
