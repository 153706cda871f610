#pragma once
// The race feature's module (app/compose/FeatureModule.h): row 48 (the race's track loader) and the easy races' automatic pit stop by its remote key.

#include "app/compose/FeatureModule.h"
#include "app/compose/FeatureRowSettings.h"

#include <string>
#include <vector>

namespace pitlune {

compose::FeatureModule RaceModule();

namespace rows {

// 46 SimDataManager (with the baked data FeatureRowSettings gives) and 4 Commentary (with its
// content); the simulation data's sync part; its content: the tracks, rules and AI loadouts.
void RegisterRaceRows(GameRowFactories& factories);
void RegisterLocalRaceRow(GameRowFactories& factories);  // the local race host beside row 13 (LocalRaceRow.h)
void ConnectRaceSync(SyncReceivers& receivers);
std::vector<std::string> DescribeRaceRows(const SyncReceivers& receivers);
void TakeSimulationData(const base::WireRecordArray<TrackDataDTO>& tracks, const base::WireRecordArray<GameRulesDTO>& rules,
                        const base::WireRecordArray<AiStatsConfigDTO>& aiLoadouts);

}  // namespace rows

}  // namespace pitlune
