#pragma once
// The fixture backend's weekly league (FixtureGame::RegisterLeagueRoutes), off until a test
// sets a league up (FixtureBackend::League().SetUp); while off, every path below passes to the
// fixture's other answers and the sync keeps the sample's league sections.
//
// With a league set up, for each player (the player's state is made on his first request):
//   - the player starts in the league's division (the profile's "currentDivision" and
//     "highestDivision"), registered in the running league's bucket of
//     `bucketSize` places: the player and kFixtureLeagueBots bots, the player at `playerPlace`;
//   - "api/content/latest_v2": the content sample with thirteen divisions (0 to 12), three
//     promotion places in each but the highest and three relegation places in each but the
//     lowest, the card drop bonus 100 + 2.5 x index, the prize tiers of FixtureLeaguePrizeTiers;
//   - the full sync: "weeklyEvent" (the running league), "weeklyEventPlayerData",
//     "allEventPlayerData" (with the earlier league's entry when `earlierLeague`) and
//     "pendingEventPrizes" (as the poll below);
//   "api/game/league/weeklyleague/current"  the running league until `end`, awarding until
//                                          `end + awardDelaySeconds`, then the next league,
//                                          scheduled a day later; the player's entry in it;
//   "api/game/league/weeklyleague/{league}/{bucket}"  the bucket's board (404 for another);
//   "api/game/league/register"             "eventId" of the running league: the entry (400
//                                          once the league ended, 404 for another league);
//   "api/game/league/pendingprizes"        nothing before `end + awardDelaySeconds`; then the
//                                          league's prize and, with `earlierLeague`, that of an
//                                          earlier league (place kFixtureLeagueEarlierPlace, no
//                                          division change, coins only), each until claimed;
//   "api/game/claimeventprize"             "eventId" and "bucketId" of a pending prize: its
//                                          coins are credited, its division change applied to
//                                          the profile, and the reply carries the played
//                                          division's prize definition, the rewards (with the
//                                          "DivisionChange" reward), one opened crate per crate
//                                          prize and the final board. A prize not pending (or
//                                          claimed) is refused with 404, so none is paid twice.
// Every reply that changes the player carries the profile.

#include "testing/backend/FixtureGame.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::testing {

inline constexpr const char* kFixtureLeagueId = "3d5a1f70-2b8c-4e19-a6d4-7c0e9b1f2a01";
inline constexpr const char* kFixtureLeagueBucketId = "8c2e4a61-95d7-4b03-b1f8-2a6c0d9e3b02";
inline constexpr const char* kFixtureLeagueEarlierId = "0f6b9d24-c153-4a8e-9e72-5d1b3c8a4f03";
inline constexpr const char* kFixtureLeagueEarlierBucketId = "b47e1c09-6a2d-4f5b-8d3e-9c0a7f2e1d04";
inline constexpr const char* kFixtureLeagueNextId = "e29c7b58-0d4a-4c61-b5f3-1a8e6d2c9b05";
inline constexpr const char* kFixtureLeagueCrateId = "6a1d3e8f-7c25-4b90-a4e6-0b2f9d5c1e06";
inline constexpr int32_t kFixtureLeagueDivisions = 13;
inline constexpr int32_t kFixtureLeagueZoneSlots = 3;
inline constexpr int32_t kFixtureLeagueEarlierPlace = 10;
inline constexpr int64_t kFixtureLeagueCrateCoins = 120;

// The prize tiers of every division, from the first place: places 1 to 3 win the crate and
// 500 coins, 4 to 10 200 coins, 11 to 20 50 coins.
struct FixtureLeagueTier {
    int32_t width = 0;
    int64_t coins = 0;
    bool crate = false;
};
inline constexpr FixtureLeagueTier kFixtureLeaguePrizeTiers[] = {{3, 500, true}, {7, 200, false}, {10, 50, false}};

class FixtureLeague {
public:
    struct Setup {
        int64_t start = 0;  // Unix seconds on the fixture's clock
        int64_t end = 0;
        int64_t awardDelaySeconds = 60;  // the prizes are pending this long after the end
        int32_t division = 4;            // the player's division while the league runs
        int32_t bucketSize = 20;
        int32_t playerPlace = 2;  // the player's final place (1-based) in the bucket
        bool earlierLeague = true;
    };

    void SetUp(Setup setup);
    bool IsSetUp() const;
    // The prizes claimed so far, as "player league" in the order claimed.
    std::vector<std::string> Claims() const;

    // For FixtureGame's routes (they hold the fixture's lock; this one guards the setup against
    // the test's thread). None when the league is off or the path is not a league path.
    std::optional<FixtureGame::Reply> Answer(FixtureGame::Player& player, const std::string& method, const std::string& path,
                                             const nlohmann::json& body, int64_t now,
                                             const std::function<FixtureGame::Reply(nlohmann::ordered_json)>& withUser);
    // The content with the league's divisions; none while off.
    std::optional<std::string> Content(const std::string& sample) const;
    // Whether the path is one of the league's (the content and the sync aside).
    static bool Serves(const std::string& method, const std::string& path);
    // Makes the player's league state (his division in the profile) once the league is set up.
    void EnterPlayer(FixtureGame::Player& player);
    // A sync section for the player ("null" while off or for a key the league does not hold).
    std::string SyncSection(FixtureGame::Player& player, const std::string& key, int64_t now);

private:
    struct PlayerLeague {
        bool registered = true;
        std::vector<std::string> claimed;  // league ids
    };
    PlayerLeague& Enter(FixtureGame::Player& player);
    nlohmann::ordered_json PendingPrizes(const FixtureGame::Player& player, const PlayerLeague& state, int64_t now) const;
    nlohmann::ordered_json Board(const FixtureGame::Player& player, int32_t place) const;

    mutable std::mutex m_mutex;
    std::optional<Setup> m_setup;
    std::map<std::string, PlayerLeague> m_players;
    std::vector<std::string> m_claims;
};

}  // namespace pitlune::testing
