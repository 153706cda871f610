#pragma once
// The fixture backend's spin game and creator codes.
//
// "api/game/spingame_v2" with "rollType" "free" uses the player's timed free spin while it is
// due (then the next one is due at kFixtureNextFreeSpin), else a free ticket; "gold" uses a gold
// ticket (one per gold ticket bought through the grant route). Every spin wins
// kFixtureSpinPrizeCoins coins, credited to the profile; a spin with nothing to use is refused
// (400) and changes nothing. The reply carries "rewards" and the "spinnerInfo" after the spin.
//
// With the sample wheel on (FixtureBackend::UseSampleSpinWheel), a spin pays one slot of
// kFixtureSampleWheel instead, rolled by the slots' shares from a generator seeded with
// kFixtureSpinSeed for each player (so a player's n-th spin rolls FixtureSampleWheelRolls(n)'s
// last slot), and free tickets are also taken from the profile's "freeSpinTickets" statistic,
// as the debug statistics route gives them.
//
// "api/user/devad" answers "creatorCode" by the table: kFixtureValidCreatorCode is valid (0),
// kFixtureDisabledCreatorCode reports the programme unreachable (2), kFixtureNoVerdictCreatorCode
// gets a reply without "resultCode", any other code is invalid (1).

#include <cstdint>
#include <string_view>
#include <vector>

namespace pitlune::testing {

inline constexpr int64_t kFixtureSpinPrizeCoins = 250;
inline constexpr std::string_view kFixtureNextFreeSpin = "2100-01-01T00:00:00Z";
inline constexpr std::string_view kFixtureValidCreatorCode = "PITCREW";
inline constexpr std::string_view kFixtureDisabledCreatorCode = "OFFLINE";
inline constexpr std::string_view kFixtureNoVerdictCreatorCode = "NOVERDICT";

// One slot of the sample wheel: a soft-currency reward (type 0) of its own amount.
struct FixtureSpinSlot {
    int64_t amount;
    int32_t shares;
};
inline constexpr FixtureSpinSlot kFixtureSampleWheel[] = {
    {10, 30}, {20, 25}, {30, 20}, {40, 15}, {50, 12}, {60, 10}, {70, 8}, {80, 6}, {90, 4}, {100, 3}, {500, 2}, {1000, 1},
};
inline constexpr uint32_t kFixtureSpinSeed = 20261231;

// The slots (indices into kFixtureSampleWheel) of a player's first `count` spins on the wheel.
std::vector<int32_t> FixtureSampleWheelRolls(int32_t count);

}  // namespace pitlune::testing
