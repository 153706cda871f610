#pragma once
// The fixture backend's objective routes (FixtureGame::RegisterObjectiveRoutes), stateful per
// player while the game side is on. Each player's book starts from the "objectivesSync" of the
// sample sync the game side serves: its objectives, the first progress record of each, its
// campaigns and its objective points.
//   "api/game/objective/claimobjective"  "objectiveId" and "campaignId": a complete objective not
//                                        claimed yet is claimed; its points (its rewards of type
//                                        26) are added; answered with the progress record and
//                                        the rewards;
//   "api/game/objective/unlockobjective" the same ids: an objective that needs an advert is
//                                        unlocked; answered with the progress record;
//   "api/game/objective/completecampaign" "campaignId": a campaign of the book completed once;
//                                        the player's objective points become coins
//                                        (kFixtureCoinsPerObjectivePoint each), credited, and
//                                        the points return to 0.
// Ids that are not GUIDs are refused with 400, an unknown objective or campaign with 404, an
// objective not complete, claimed already or with no advert to unlock, and a campaign completed
// already, with 400. The completion's reply carries the profile.

#include "testing/backend/FixtureGame.h"

#include <cstdint>

namespace pitlune::testing {

inline constexpr int64_t kFixtureCoinsPerObjectivePoint = 1;

}  // namespace pitlune::testing
