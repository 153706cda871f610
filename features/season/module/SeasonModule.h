#pragma once
// The season feature's module (app/compose/FeatureModule.h): the season refresh, the league, the series select screen with its recommended team scores, the season score screens and popups, the CC store and the hall of fame.

#include "app/compose/FeatureModule.h"
#include "features/season/module/FeatureRowSettings.h"

#include <string>
#include <vector>

namespace pitlune {

compose::FeatureModule SeasonModule();

namespace rows {

// 22 SeasonScoreCalculator, 23 SeasonCCStore, 37 SprintRacesManager,
// 39 CollectionMilestonesManager, 50 ChampionsGrandSlamManager (EventRows.cpp); their sync parts:
// season score, sprint races, collection milestones, grand slam.
void RegisterEventRows(GameRowFactories& factories);
void ConnectEventSync(SyncReceivers& receivers);
std::vector<std::string> DescribeEventRows(const SyncReceivers& receivers);
// The latest content's parts for those rows: the season refresh configuration and the
// collection milestones with their points tables.
void TakeSeasonRefreshConfig(const std::shared_ptr<SeasonRefreshConfigDTO>& config);
void TakeCollectionMilestones(const base::WireRecordArray<AssetCollectionPointsDTO>& points,
                              const base::WireRecordArray<CollectionMilestoneDTO>& milestones);

// 14 LeaderboardManager (LeaderboardRow.cpp), and the game's season change-over
// (GameSetup::startSeasonRefresh, MakeSeasonChangeOverStarter) when the program has set none;
// the sync parts: leaderboards and the season schedule; the content: the series and the league's
// divisions, with the event rows' season refresh configuration and collection milestones.
void RegisterLeaderboardRow(GameRowFactories& factories);
void ConnectLeaderboardSync(SyncReceivers& receivers);
std::shared_ptr<ContentReceiversOfGame> WrapSeasonContent(std::shared_ptr<ContentReceiversOfGame> base);

}  // namespace rows

}  // namespace pitlune
