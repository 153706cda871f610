#pragma once
// The race events feature's module (app/compose/FeatureModule.h): the feature races' and sprint races' screens and popups, the feature race palette and its track layouts.

#include "app/compose/FeatureModule.h"

#include <string>
#include <vector>

namespace pitlune {

compose::FeatureModule RaceEventsModule();

namespace rows {

// 47 FeatureRacesDataManager (FeatureRacesRow.cpp); its sync part: feature races.
void RegisterFeatureRacesRow(GameRowFactories& factories);
void ConnectFeatureRacesSync(SyncReceivers& receivers);
std::vector<std::string> DescribeFeatureRacesRow(const SyncReceivers& receivers);

}  // namespace rows

}  // namespace pitlune
