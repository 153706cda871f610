#pragma once
// The feature race challenge rows' reward info in the booted program. (A started feature race's
// qualifying is the race flow's screen: features/race/module/RaceFlowInGame.h.)
//
//     UseFeatureRaceRewardInfo();   // once, before the game's scene is built

namespace pitlune::client {

// The feature race challenge rows' reward info button opens the reward's info view by its type
// (RewardInfoPopupsWiring's popups, a crate with its own series).
void UseFeatureRaceRewardInfo();

}  // namespace pitlune::client
