#pragma once
// The collection feature's module (app/compose/FeatureModule.h): the reward lists' cards, boosts and crates, and the cards screen.

#include "app/compose/FeatureModule.h"
#include "app/compose/FeatureRowSettings.h"

#include <string>
#include <vector>

namespace pitlune {

compose::FeatureModule CollectionModule();

namespace rows {

// 18 CardManager (CardsRow.cpp): its sync part, the cards, and its content: the card
// definitions, re-clamped by the simulation data's rules (so after the race module's part).
void RegisterCardRow(GameRowFactories& factories);
void ConnectCardSync(SyncReceivers& receivers);
std::vector<std::string> DescribeCardRow();
std::shared_ptr<ContentReceiversOfGame> WrapCollectionContent(std::shared_ptr<ContentReceiversOfGame> base);

// 21 PlayerStatsManager, 42 BoostStatsCache (StatsRows.cpp); their content: the boost statistics.
void RegisterStatsRows(GameRowFactories& factories);
std::vector<std::string> DescribeStatsRows();
void TakeBoostStats(const std::shared_ptr<BoostStatsDTO>& stats);

}  // namespace rows

}  // namespace pitlune
