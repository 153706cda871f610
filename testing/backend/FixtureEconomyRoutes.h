#pragma once
// The fixture backend's card upgrade and maxed-card trade (FixtureGame::RegisterEconomyRoutes),
// stateful per player while the game side is on.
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

// Trading the maxed card. "api/game/refreshtradeinoptions" offers kFixtureTradedCard (a card of
// the table above at its last level) while the player holds copies of it: its copies as
// "tradeInCardCost", kFixtureTradeCoinCost coins as "tradeInSoftCurrencyCost", and the first
// n of kFixtureTradeOptions as "tradeReturnOptions" (n is 5 until "debug/api/cards/tradeoptions"
// with an integer "count" of 0 to 5 sets another for the player). "api/game/tradeinasset" with
// "tradeInId", one of the ids the last refresh offered, takes the coins and every copy of the
// traded card and gives the option's copies (a boost among them); its reply carries both records
// ("cardRecords", the traded card's first) and the profile. Refused with 400: no text tradeInId,
// an id the last refresh did not offer, no copies left to trade, short of coins; a refresh with
// no copies to trade is refused with 400 too. A refusal changes nothing.
struct FixtureTradeOption {
    const char* id;
    int32_t amount;
    bool boost;
};
inline constexpr const char* kFixtureTradedCard = "fixture-part-maxed";
inline constexpr int64_t kFixtureTradeCoinCost = 250;
inline constexpr FixtureTradeOption kFixtureTradeOptions[] = {
    {"fixture-part-engine", 6, false}, {"fixture-boost-drs", 2, true},     {"fixture-driver-ace", 3, false},
    {"fixture-part-scarce", 4, false}, {"fixture-driver-veteran", 2, false},
};
inline constexpr const char* kFixtureTradeResetTime = "2026-06-02T00:00:00Z";

}  // namespace pitlune::testing
