#include "features/season/module/SeasonModule.h"

#include "features/season/module/HallOfFameScreens.h"
#include "features/season/module/LeagueScreens.h"
#include "features/season/module/SeasonCCStoreScreens.h"
#include "features/season/module/SeasonRefreshScreens.h"
#include "features/season/module/SeasonScorePopups.h"
#include "features/season/module/SeasonScoreScreens.h"
#include "features/season/module/SeriesSelectScreen.h"

namespace pitlune {

namespace {

void InstallSeason(const compose::ModuleParties&) {
    UseSeasonRefreshScreens();  // the season results, reward screen and narrator chain
    UseLeagueScreens();         // the leaderboard screen and the league result screens
    UseSeriesSelectScreen();    // the series panels, their gates before matchmaking and a new series' unlock
    UseSeasonScoreScreens();    // the season score hub, its category popup, the milestone screen and the help popup
    UseSeasonScorePopups();     // the season score button and badge, its two overlays, its popups and two information popups
    UseCCStoreScreens();        // the CC store hub, its series asset screen and its two overlays
    UseHallOfFamePopup();       // a player's drivers, car parts and medals of a past season
}

void RegisterSeasonRows(GameRowFactories& factories, const compose::ModuleParties&) {
    rows::RegisterEventRows(factories);  // 22, 23, 37, 39 and 50: season score, CC store, sprint races, milestones, grand slam
    rows::RegisterLeaderboardRow(factories);  // 14, the league; the game's season change-over
    UseRecommendedTeamScoreRemoteSettings();  // the series panels' recommended team scores, by their remote key
}

void ConnectSeasonSync(SyncReceivers& receivers) {
    rows::ConnectEventSync(receivers);
    rows::ConnectLeaderboardSync(receivers);
}

}  // namespace

compose::FeatureModule SeasonModule() {
    compose::FeatureModule module{"season"};
    module.install = InstallSeason;
    module.registerRows = RegisterSeasonRows;
    module.connectSync = ConnectSeasonSync;
    module.describe = rows::DescribeEventRows;
    module.wrapContent = rows::WrapSeasonContent;
    return module;
}

}  // namespace pitlune
