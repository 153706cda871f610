#pragma once
// The fixture backend's sprint race and collection milestone routes
// (FixtureGame::RegisterEventRoutes), stateful per player while the game side is on.
//
// Sprint races: one running event (kFixtureSprintEventId, started an hour before the request,
// ending a week after it) with three prize steps (series 0 to 2), and a fourth for a player in a
// higher series (the profile's "currentSeries"), whose entries are in that series. Every new player holds one pending prize of
// an earlier event (kFixtureSprintPastEventId, bucket kFixtureSprintPastBucketId, place 2,
// kFixtureSprintPrizeCoins coins).
// With FixtureBackend::SetSprintStepCrates every prize step gives those crates (first to third
// place) in place of its coins.
//   "api/game/sprintrace/register"       "eventId": enters the player in the running event's
//                                        bucket with three bots (0 points); answers the entry,
//                                        the bucket's series and its leaderboard;
//   "api/game/sprintrace/player/sync_v2" the "sprintRaceInfo": the event, the player's entry
//                                        and leaderboard once registered, the pending prizes;
//   "api/game/sprintrace/claimprize"     "eventId" and "bucketId" of a pending prize: credits
//                                        its coins and drops it, so it is not claimable twice.
//                                        With FixtureBackend::SetSprintPrizeCrate the prize is one
//                                        crate: the reply carries its opened record, whose coins
//                                        are credited.
// Ids that are not GUIDs are refused with 400, an unknown event or a prize not pending with 404,
// a second registration with 400.
//
// Collection milestones: season kFixtureCollectionSeason has three milestones of 10, 15 and 25
// points (totals 10, 25, 50), each worth kFixtureCollectionPrizeCoins coins.
//   "debug/api/cards/collectionmilestones/addpoints"  "points" (at least 1) added to the player's
//                                        collection points; answered with "collectionPlayerData";
//   "api/game/collectionmilestones/claimprize"        "index" and "season": a reached milestone
//                                        not claimed yet is claimed and its coins credited.
// A missing or non-integer field, points below 1 or another season is refused with 400, an index
// outside the track with 404, a milestone not reached or claimed already with 400. The points
// are those card upgrades (FixtureEconomyRoutes.h) earn too. Every reply carries the profile.
// Once a test asks for the track (FixtureBackend::UseCollectionTrack), the content's collection
// milestones are this season's three and the season before's two (kFixtureCollectionPreviousSeason*),
// with points rows for both, and the sync's "currentSeason" and "collectionMilestonePlayerData"
// are this season and the player's data as above.
//
// Feature races: "api/game/featureraces/claimallpendingrewards" and
// "api/game/featureraces/claimrewards" ("featureRaceId", "difficultyIndex" of 0 or more, else
// 400) answer with the profile and empty "rewards", "crateRewards" and "cardRecords" (the single
// claim also an empty "updatedProgressEntries"): the fixture grants no feature race rewards.

#include "testing/backend/FixtureGame.h"

#include <cstdint>

namespace pitlune::testing {

inline constexpr const char* kFixtureSprintEventId = "5b1c0e3a-7d2f-4c8e-9a61-0f3b2d4e5a01";
inline constexpr const char* kFixtureSprintPastEventId = "1e9d7c55-3b2a-4f10-8c3d-6a7b8c9d0e02";
inline constexpr const char* kFixtureSprintPastBucketId = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c03";
inline constexpr int32_t kFixtureSprintBucketSeries = 2;
inline constexpr int64_t kFixtureSprintPrizeCoins = 5000;

inline constexpr int32_t kFixtureCollectionSeason = 6;
inline constexpr int32_t kFixtureCollectionSteps[] = {10, 15, 25};
inline constexpr int64_t kFixtureCollectionPrizeCoins = 300;
inline constexpr int32_t kFixtureCollectionPreviousSeasonMilestones = 2;
inline constexpr int32_t kFixtureCollectionPreviousSeasonStep = 5;

// The player's "collectionPlayerData" as the server holds it (its points and claims).
nlohmann::ordered_json FixtureCollectionPlayerData(FixtureGame::Player& player);

}  // namespace pitlune::testing
