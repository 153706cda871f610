#include "features/race_events/module/RaceEventsModule.h"

#include "features/race_events/module/FeatureRaceAnalyticsCollector.h"
#include "features/race_events/module/FeatureRaceCardScreen.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"
#include "features/race_events/module/FeatureRaceQualifyingWiring.h"
#include "features/race_events/module/FeatureRaceWinningsScreen.h"
#include "features/race_events/module/FeatureRaceWorldScreen.h"
#include "features/race_events/module/SprintPreEnrolmentPopup.h"
#include "features/race_events/module/SprintRaceEventScreen.h"
#include "features/race_events/module/SprintRewardsPopup.h"
#include "platform/data/ClientFolders.h"

namespace pitlune {

namespace {

using namespace client;  // the program's wiring of the feature's screens and popups

void InstallRaceEvents(const compose::ModuleParties&) {
    UseFeatureRaceWinningsScreen();    // the feature race's claim, crates and end of match
    UseSprintRewardsPopup();           // the sprint race prize's claim, its coins or crates, the next event
    UseSprintRaceEventScreen();        // the sprint race event's standings, its syncs and a pending prize's popup
    UseSprintPreEnrolmentPopup();      // the open sprint race event's crates, time left and goal before the entry
    UseFeatureRaceWorldScreen();       // the feature races by longitude on the turning globe, their pins and expiry
    UseFeatureRaceCardScreen();        // a feature race's own loadout, its tabs and badges, back and race
    UseFeatureRaceRewardInfo();        // the feature race challenge rows' reward info popups
    UseGameFeatureRacePalette();       // the feature race palette's texts and its speakers' images from the game
    SetFeatureRaceTrackLayouts(clientfolders::InSource("/data/design/"));  // the started feature race's track
}

void RegisterRaceEventsRows(GameRowFactories& factories, const compose::ModuleParties&) { rows::RegisterFeatureRacesRow(factories); }

}  // namespace

compose::FeatureModule RaceEventsModule() {
    compose::FeatureModule module{"race events"};
    module.install = InstallRaceEvents;
    module.registerRows = RegisterRaceEventsRows;  // 47, the feature races' data
    module.connectSync = rows::ConnectFeatureRacesSync;
    module.describe = rows::DescribeFeatureRacesRow;
    return module;
}

}  // namespace pitlune
