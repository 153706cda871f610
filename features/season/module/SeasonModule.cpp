#include "features/season/module/SeasonModule.h"

#include "features/season/module/HallOfFameScreens.h"
#include "features/season/module/LeagueScreens.h"
#include "features/season/module/SeasonCCStoreScreens.h"
#include "features/season/module/SeasonRefreshScreens.h"
#include "features/season/module/SeasonScorePopups.h"
#include "features/season/module/SeasonScoreScreens.h"
#include "features/season/module/SeriesSelectScreen.h"

#include "app/game/Game.h"
#include "features/season/ISeasonServices.h"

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

// What the game asks of the season score calculator (row 22): the season's stage, the highest
// supported season and announced year, the milestone a progress reaches.
void FillSeasonHooks(GameFeatureHooks::Season& hooks) {
    hooks.currentStage = [] {
        const ISeasonScoreCalculator* calculator = Game::SeasonScoreCalculator();
        return calculator ? calculator->CurrentSeasonStage() : SeasonStage::InProgress;
    };
    hooks.highestSupportedSeason = [] {
        const ISeasonScoreCalculator* calculator = Game::SeasonScoreCalculator();
        return calculator ? calculator->HighestSupportedSeason() : 0;
    };
    hooks.highestAnnouncedSeasonYear = [] {
        const ISeasonScoreCalculator* calculator = Game::SeasonScoreCalculator();
        return calculator ? calculator->HighestAnnouncedSeasonYear() : 0;
    };
    hooks.highestMilestoneIndex = [](float progress) {
        const ISeasonScoreCalculator* calculator = Game::SeasonScoreCalculator();
        return calculator ? calculator->GetHighestMilestoneIndex(progress) : -1;
    };
    hooks.isScoreHubOpen = [] {
        const ISeasonScoreCalculator* calculator = Game::SeasonScoreCalculator();
        return calculator != nullptr && calculator->CurrentSeasonStage() == SeasonStage::ScoreHubOpen;
    };
}

void RegisterSeasonRows(GameRowFactories& factories, const compose::ModuleParties&) {
    FillSeasonHooks(Game::Setup().features.season);
    rows::RegisterEventRows(factories);  // 22 and 23: the season score, the CC store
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
