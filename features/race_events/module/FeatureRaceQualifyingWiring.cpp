// The feature race challenge rows' reward info.

#include "features/race_events/module/FeatureRaceQualifyingWiring.h"

#include "features/collection/module/RewardInfoPopupsWiring.h"
#include "features/race_events/module/FeatureRaceDetailsPanel.h"

namespace pitlune::client {

void UseFeatureRaceRewardInfo() {
    UseRewardInfoPopups();
    UIFeatureRaceRewardItem::SetInfoOpener([](const RewardData& reward) { OpenRewardInfo(reward, nullptr, -1); });
}

}  // namespace pitlune::client
