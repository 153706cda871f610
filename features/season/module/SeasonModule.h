#pragma once
// The season feature's module (app/compose/FeatureModule.h): the season refresh, the league, the series select screen with its recommended team scores, the season score screens and popups, the CC store and the hall of fame.

#include "app/compose/FeatureModule.h"
#include "app/compose/FeatureRowSettings.h"
#include "features/season/SeasonRefreshConfig.h"

#include <functional>
#include <string>
#include <vector>

namespace pitlune {

class IRequestHandler;
class SeasonRefreshHandler;

compose::FeatureModule SeasonModule();

// What the game's error handling runs on a 442 it can follow (GameSetup::startSeasonRefresh):
// the season clean-up, then the season refresh, one change-over at a time for the life of the
// starter, so the burst of 442s a rollover brings (every request in flight answers it) runs one
// clean-up, one refresh and one restart; a 442 meeting a change-over under way is logged and
// starts nothing. The outcome goes to the season refresh handler `currentHandler` gives when it
// arrives, not to the one the 442 came with: a restart in between remakes the game's handler
// (none then drops the outcome, logged). Requests go to `requestHandler`, or to the process-wide
// one (the current game) when it is null. Defined in EventRows.cpp.
std::function<void(SeasonRefreshHandler&)> MakeSeasonChangeOverStarter(std::function<SeasonRefreshHandler*()> currentHandler,
                                                                      IRequestHandler* requestHandler = nullptr);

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
