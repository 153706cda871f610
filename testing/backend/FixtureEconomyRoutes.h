#pragma once
// The fixture backend's card upgrade (FixtureGame::RegisterEconomyRoutes), stateful per player
// while the game side is on.
//
// "api/game/upgradecard" with "cardId" upgrades one of the player's cards of the table below by
// one level: the card needs the copies, the coins ("softCurrency" of the profile) and, for a
// driver, the legacy points of its current level (FixtureUpgradePrice); they are taken, the
// record moves up a level and the player's collection points grow by
// kFixtureCollectionPointsPerUpgrade. The reply carries the new record ("card", its level as
// the wire counts it, from 0), the player's "collectionPlayerData", "legacyPoints" and the
// profile. A body without a text "cardId" is refused with 400, a card the player does not own
// with 404, a card at its last level or a player short of copies, coins or legacy points with
// 400; a refusal changes nothing.

#include <cstdint>

namespace pitlune::testing {

struct FixtureUpgradeCard {
    const char* id;
    bool driver;
    int32_t levels;       // the card's last level
    int32_t startAmount;  // copies owned by a new player, at level 1
};

// Every new player owns these cards at level 1.
inline constexpr FixtureUpgradeCard kFixtureUpgradeCards[] = {
    {"fixture-part-engine", false, 3, 12},
    {"fixture-driver-ace", true, 3, 4},
    {"fixture-part-maxed", false, 1, 3},
    {"fixture-part-scarce", false, 3, 1},
    {"fixture-driver-veteran", true, 10, 80},
};

struct FixtureUpgradeCost {
    int32_t cards = 0;
    int64_t coins = 0;
    int64_t legacyPoints = 0;  // drivers only
};

// The price of upgrading from `level` (1-based) to the next: parts 5 x level copies and
// 100 x level coins; drivers 4 copies, 50 x level coins and 7 x level legacy points.
constexpr FixtureUpgradeCost FixtureUpgradePrice(const FixtureUpgradeCard& card, int32_t level) {
    if (card.driver) return {4, 50 * level, 7 * level};
    return {5 * level, 100 * level, 0};
}

inline constexpr int64_t kFixtureStartLegacyPoints = 100;
inline constexpr int32_t kFixtureCollectionPointsPerUpgrade = 5;

}  // namespace pitlune::testing
