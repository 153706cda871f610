#pragma once
// The fixture backend's pit pass routes (FixtureGame::RegisterPitPassRoutes), stateful per player
// while the game side is on. Each player has one running pass, fixed at the player's first pit
// pass request from the fixture's clock (a day old, 29 days to go), with four milestones open
// from its first day:
//   0  10 trophies  free: 100 coins           premium: 10 bucks
//   1  10 trophies  free: a crate of amount 2 premium: 500 coins
//   2  20 trophies  free: 50 coins, a driver  premium: a livery
//   3  30 trophies  free: 300 coins           premium: 20 bucks (featured)
// The player starts with 25 trophies (milestones 0 and 1 reached), nothing claimed, no premium,
// and 12 bucks in the bonus bank. Skips cost kFixturePitPassBucksPerTrophy bucks per trophy.
// With FixtureBackend::HoldPitPassMilestonesFrom(first) a pass made after it holds its milestones
// from `first` on until the calendar's day 2 (a day after it was made: a claim of one is refused
// until then), the ones before claimed on the free track already.
//   GET  "api/user/pitpass/sync"              the pass with the player's data as "pitPasses";
//   POST "api/game/pitpass/claimprize"        "passId", "levelToClaim", "claimType" (1 free, 2
//                                             premium): a reached milestone's track not claimed
//                                             yet is claimed, its coins and bucks credited;
//                                             answered with the player data, "rewards", one
//                                             "crateRewards" entry (100 coins) per crate opened,
//                                             the card record of each card reward ("cardRecords":
//                                             kFixturePitPassCardCopiesHeld plus the copies the
//                                             pass granted) and each livery in "unlockedLiveries";
//   POST "api/game/pitpass/skip"              "passId", "levelToSkip", "estimatedHardCurrencyCost":
//                                             the trophies up to an unreached milestone are
//                                             bought; refused when the estimate is not the price
//                                             or the player's bucks fall short;
//   POST "api/user/pitpass/bonusbank/claim"   "passId": the bank's bucks are credited, the bank
//                                             emptied and stamped claimed;
//   POST "api/game/pitpass/redeempurchase"    "productId" the pass's product: premium unlocked;
//   POST "api/game/pitpass/finish"            "passId": acknowledged with the profile; the pass
//                                             (still running) is kept.
// Every refusal (400; 404 for another pass's id) leaves the player's pass and balances as they
// were. The changing replies carry the profile.
// An objective's claim adds the objective's trophies (FixtureObjectiveRoutes.h). With
// FixtureBackend::ServePitPassInSync the full sync carries the pass as "pitPass" too.
// Every race round-up ("api/game/raceroundup_v2", the fixture's own and the hosted races') carries
// the pass as the sync does in its "pitPass"; one that reports a race first adds its trophies,
// kFixturePitPassRaceWinTrophies for a win, kFixturePitPassRaceLossTrophies for a loss, twice
// that while the player holds a running trophies power-up (FixtureBackend::GivePowerUp).

#include "testing/backend/FixtureGame.h"

#include <cstdint>

namespace pitlune::testing {

inline constexpr const char* kFixturePitPassId = "5e1ec7ed-0000-4000-8000-0000000000a1";
inline constexpr const char* kFixturePitPassProduct = "fixture.pitpass.premium";
// The product's reference price as the world's content lists it (its platform store sells it for
// the same, in pounds).
inline constexpr const char* kFixturePitPassReferencePrice = "9.99";
inline constexpr const char* kFixturePitPassCrate = "fixture-pit-pass-crate";
// A driver of the fixture's content (testing/data/backend/content_latest.json).
inline constexpr const char* kFixturePitPassDriver = "41290a11-27ae-554e-ab3b-5d57b9d7807a";
inline constexpr const char* kFixturePitPassLivery = "fixture-pit-pass-livery";
// The copies of a card the fixture's players hold before the pass grants any.
inline constexpr int32_t kFixturePitPassCardCopiesHeld = 1;
inline constexpr int32_t kFixturePitPassBucksPerTrophy = 2;
inline constexpr int32_t kFixturePitPassStartTrophies = 25;
inline constexpr int32_t kFixturePitPassStartBank = 12;
inline constexpr int32_t kFixturePitPassRaceWinTrophies = 20;
inline constexpr int32_t kFixturePitPassRaceLossTrophies = 5;

}  // namespace pitlune::testing
