#pragma once
// The fixture backend's web store and players' statistics.
//
// Web store, per player: "api/game/webstore/accountlink" takes "loginCode" once if it is one of
// the fixture's one-time challenges (kFixtureWebStoreChallenge and any a test adds); a used or
// unknown code is refused (400). A linked player holds the two purchases of
// kFixtureWebStorePrizes until claimed. "api/game/webstore/generatepreauthurl" answers an
// https link for "target" HOME or STORE (anything else: 400) carrying a new one-time
// authorisation. "api/game/paddock/hasunclaimedprizes", ".../unclaimedprizes" and
// ".../prizeshistory" report the player's prizes; "api/game/paddock/claimprize" credits a
// prize's rewards and bonus rewards to the profile once (a second claim is refused, 409, and
// credits nothing) and reports whether prizes still wait.
//
// Statistics: "api/game/stats" answers "stats" of the player "quarnId" names (its races and
// wins in the fixture, kFixtureSkillPoints), 404 for a player the fixture does not know.

#include <cstdint>
#include <string_view>

namespace pitlune::testing {

inline constexpr std::string_view kFixtureWebStoreChallenge = "WSLINK01";
inline constexpr std::string_view kFixtureWebStoreUrl = "https://webstore.fixture.invalid/";
// Prize "ws-prize-1": 500 coins with a bonus of 10 cash; "ws-prize-2": 50 cash.
inline constexpr int64_t kFixtureWebStorePrizeCoins = 500;
inline constexpr int64_t kFixtureWebStoreBonusCash = 10;
inline constexpr int64_t kFixtureWebStorePrizeCash = 50;
inline constexpr int32_t kFixtureSkillPoints = 1200;

}  // namespace pitlune::testing
