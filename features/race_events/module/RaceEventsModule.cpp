#include "features/race_events/module/SprintHelpPopup.h"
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
#include "app/compose/FeatureRowSettings.h"
#include "app/compose/RowSupport.h"
#include "app/game/Game.h"
#include "backend/remote_config/RemoteConfigData.h"
#include "features/race_events/grand_slam/ChampionsGrandSlamManager.h"
#include "features/season/module/EventRows.h"
#include "foundation/logging/QZLogUtil.h"
#include "features/race_events/IRaceEventServices.h"
#include "platform/data/ClientFolders.h"

namespace pitlune {

namespace {

void InstallRaceEvents(const compose::ModuleParties&) {
    UseFeatureRaceWinningsScreen();    // the feature race's claim, crates and end of match
    UseSprintRewardsPopup();           // the sprint race prize's claim, its coins or crates, the next event
    UseSprintRaceEventScreen();        // the sprint race event's standings, its syncs and a pending prize's popup
    UseSprintPreEnrolmentPopup();      // the open sprint race event's crates, time left and goal before the entry
    UseSprintRaceHelpPopup();          // how a sprint race event works
    UseFeatureRaceWorldScreen();       // the feature races by longitude on the turning globe, their pins and expiry
    UseFeatureRaceCardScreen();        // a feature race's own loadout, its tabs and badges, back and race
    client::UseFeatureRaceRewardInfo();  // the feature race challenge rows' reward info popups
    UseGameFeatureRacePalette();       // the feature race palette's texts and its speakers' images from the game
    SetFeatureRaceTrackLayouts(clientfolders::InSource("/data/design/"));  // the started feature race's track
}

// What the game asks of the feature races (row 47) and the grand slam (row 50): a round-up's
// feature races, the grand slam's keys of each remote configuration.
void FillRaceEventHooks(GameFeatureHooks::RaceEvents& hooks) {
    hooks.featureRacesFromRoundup = [](const std::shared_ptr<FeatureRacesDTO>& featureRaces) {
        if (IFeatureRacesDataManager* manager = Game::FeatureRacesDataManager()) manager->UpdateContentFromRaceRoundup(featureRaces);
    };
    hooks.grandSlamRemoteConfig = [](const RemoteConfigData& data) {
        if (IChampionsGrandSlamManager* grandSlam = Game::ChampionsGrandSlamManager()) {
            grandSlam->SetRemoteConfigValues(nlohmann::ordered_json::parse(data.ToString(), nullptr, false));
        }
    };
}

void RegisterRaceEventsRows(GameRowFactories& factories, const compose::ModuleParties&) {
    factories.Register<37>(rows::MakeSprintRacesRow);  // the sprint races
    rows::RegisterFeatureRacesRow(factories);
    factories.Register<50>([](GameBuildContext&) {
        // The designers' values the build ships; without them every value at its default. Either
        // way the grand slam stays off until the remote configuration and the sync's dates turn it on.
        const auto& designers = rows::Settings().grandSlamConfig;
        return std::make_shared<ChampionsGrandSlamManager>(designers ? *designers : ChampionsGrandSlamConfig{}, rows::ServerTime,
                                                           [](const std::string& line) { QZLogUtil::LogError("FeatureRows", line); });
    });
    FillRaceEventHooks(Game::Setup().features.raceEvents);
}

}  // namespace

compose::FeatureModule RaceEventsModule() {
    compose::FeatureModule module{"race events"};
    module.install = InstallRaceEvents;
    module.registerRows = RegisterRaceEventsRows;  // 37, 47 and 50: the sprint races, the feature races' data, the grand slam
    module.connectSync = rows::ConnectFeatureRacesSync;
    module.describe = rows::DescribeFeatureRacesRow;
    return module;
}

}  // namespace pitlune
