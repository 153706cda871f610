#pragma once
// The fixture backend's spin game and creator codes.
//
// "api/game/spingame_v2" with "rollType" "free" uses the player's timed free spin while it is
// due (then the next one is due at kFixtureNextFreeSpin), else a free ticket; "gold" uses a gold
// ticket (one per gold ticket bought through the grant route). Every spin wins
// kFixtureSpinPrizeCoins coins, credited to the profile; a spin with nothing to use is refused
// (400) and changes nothing. The reply carries "rewards" and the "spinnerInfo" after the spin.
//
// "api/user/devad" answers "creatorCode" by the table: kFixtureValidCreatorCode is valid (0),
// kFixtureDisabledCreatorCode reports the programme unreachable (2), kFixtureNoVerdictCreatorCode
// gets a reply without "resultCode", any other code is invalid (1).

#include <cstdint>
#include <string_view>

namespace pitlune::testing {

inline constexpr int64_t kFixtureSpinPrizeCoins = 250;
inline constexpr std::string_view kFixtureNextFreeSpin = "2100-01-01T00:00:00Z";
inline constexpr std::string_view kFixtureValidCreatorCode = "PITCREW";
inline constexpr std::string_view kFixtureDisabledCreatorCode = "OFFLINE";
inline constexpr std::string_view kFixtureNoVerdictCreatorCode = "NOVERDICT";

}  // namespace pitlune::testing
