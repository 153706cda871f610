#pragma once
// The groups of feature rows, each with its factories, its part of the full sync and what
// `--dump-wiring` says of it. Each owner's module runs its group (StoreModule.cpp: economy,
// SeasonModule.cpp: events, RaceModule.cpp: race); FeatureRows.cpp runs the stats rows.

#include "app/game/GameRows.h"
#include "backend/sync/SyncReceivers.h"
#include "features/season/module/FeatureRowSettings.h"

#include <string>
#include <vector>

namespace pitlune::rows {

// What SetFeatureRowSettings gave.
const FeatureRowSettings& Settings();

// 15 OffersManager, 16 OffersNetworkManager, 20 StoreManager, 38 DevadCreatorCodeManager,
// 43 PowerUpsManager; their sync parts: offers, creator code, power-ups.
void RegisterEconomyRows(GameRowFactories& factories);
void ConnectEconomySync(SyncReceivers& receivers);
std::vector<std::string> DescribeEconomyRows(const SyncReceivers& receivers);

// 22 SeasonScoreCalculator, 23 SeasonCCStore, 37 SprintRacesManager,
// 39 CollectionMilestonesManager, 50 ChampionsGrandSlamManager; their sync parts: season
// score, sprint races, collection milestones, grand slam.
void RegisterEventRows(GameRowFactories& factories);

void ConnectEventSync(SyncReceivers& receivers);
std::vector<std::string> DescribeEventRows(const SyncReceivers& receivers);
// The latest content's parts for those rows: the season refresh configuration and the
// collection milestones with their points tables.
void TakeSeasonRefreshConfig(const std::shared_ptr<SeasonRefreshConfigDTO>& config);
void TakeCollectionMilestones(const base::WireRecordArray<AssetCollectionPointsDTO>& points,
                              const base::WireRecordArray<CollectionMilestoneDTO>& milestones);

// 46 SimDataManager (with the baked data FeatureRowSettings gives) and 4 Commentary (with its
// content); the simulation data's sync part; its content: the tracks, rules and AI loadouts.
void RegisterRaceRows(GameRowFactories& factories);
void RegisterLocalRaceRow(GameRowFactories& factories);  // the local race host beside row 13 (LocalRaceRow.h)
void ConnectRaceSync(SyncReceivers& receivers);
std::vector<std::string> DescribeRaceRows(const SyncReceivers& receivers);
void TakeSimulationData(const base::WireRecordArray<TrackDataDTO>& tracks, const base::WireRecordArray<GameRulesDTO>& rules,
                        const base::WireRecordArray<AiStatsConfigDTO>& aiLoadouts);

// 21 PlayerStatsManager, 42 BoostStatsCache, 47 FeatureRacesDataManager, 52 WebStoreManager;
// their sync part: feature races; their content: the boost statistics.
void RegisterStatsRows(GameRowFactories& factories);
void ConnectStatsSync(SyncReceivers& receivers);
std::vector<std::string> DescribeStatsRows(const SyncReceivers& receivers);
void TakeBoostStats(const std::shared_ptr<BoostStatsDTO>& stats);

}  // namespace pitlune::rows
