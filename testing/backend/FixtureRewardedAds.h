#pragma once
// The fixture backend's rewarded adverts, per player, on the server's clock, once a test turned
// them on (until then the progress paths answer with their samples and the sync keeps its
// sample's section). Three features, each with a cap per period; periods are aligned to the
// Unix epoch and a new period starts the player's count over at 0:
//   watch to earn  "api/user/adprogress_v2"                    GET, the ladder's progress;
//                  "api/game/claimad_v2"                       POST: the next stage of the
//                  ladder is granted (coins and cash credited to the profile, a boost counted,
//                  a crate opened: its "crateRewards" and their coins credited);
//   free boost     "api/user/adprogressboost_v2"               GET;
//                  "api/game/claimfreeboostad_v2"              POST: one boost, as "reward";
//   crate timer    "api/user/adprogresscratetimereduction_v2"  GET;
//                  "api/game/claimcratetimereductionad_v2"     POST "crateRecordId": the
//                  record's unlock ends kCrateTimeReduction seconds sooner ("crates");
//   "api/game/claimratingreward"  POST, once per player: kRatingRewardCoins credited and user
//                  flag 64 set; a second claim is refused.
// A claim past the cap is refused (400) and changes nothing. The sync's "rewardedAd" section and
// every claim reply carry the feature's progress and configuration as they stand after it.
// Its own lock makes it safe from the test's thread.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::testing {

class FixtureRewardedAds {
public:
    enum Feature { kWatchToEarn = 0, kBoost = 1, kCrateTimer = 2 };
    struct Stage {
        int type = 0;  // 0 coins, 1 cash, 2 boost, 6 crate
        std::string itemId;
        int64_t amount = 0;
    };
    struct Config {
        int32_t cap = 0;
        int32_t capPeriod = 0;  // seconds; 0: no period
    };
    struct Answer {
        int status = 200;
        nlohmann::ordered_json body;
    };

    static constexpr const char* kBoostId = "fixture-ad-boost";
    static constexpr int32_t kCrateTimeReduction = 900;
    static constexpr int64_t kCrateCoins = 75;
    static constexpr int64_t kRatingRewardCoins = 2500;
    static constexpr uint32_t kRatingRewardFlag = 64;

    FixtureRewardedAds();

    void Enable(bool on = true);
    bool Enabled() const;
    // The ladder (default: 500 coins, 20 cash, 2 boosts, a crate) and each feature's cap and
    // period (default: the ladder's length, 3 boosts, 5 speed-ups, each a day).
    void SetLadder(std::vector<Stage> ladder);
    std::vector<Stage> Ladder() const;
    void SetConfig(Feature feature, Config config);
    // The server's clock, Unix seconds; the fixture's game clock when not set.
    void SetNowSeconds(std::optional<int64_t> now);

    // What the player was granted so far.
    int32_t Watched(const std::string& quarnId, Feature feature) const;
    int32_t Claims(const std::string& quarnId, Feature feature) const;
    int32_t BoostsGranted(const std::string& quarnId) const;
    bool RatingRewardClaimed(const std::string& quarnId) const;

    // The feature's AdRewardDTO for the player now.
    nlohmann::ordered_json Progress(const std::string& quarnId, Feature feature, int64_t now);
    nlohmann::ordered_json SyncSection(const std::string& quarnId, int64_t now);
    // A claim; the profile's balances are changed in place on success. The crate timer's
    // record is the route's (the fixture's crates).
    Answer Claim(const std::string& quarnId, Feature feature, const nlohmann::json& body, int64_t now,
                 nlohmann::ordered_json& user);
    Answer ClaimRatingReward(const std::string& quarnId, nlohmann::ordered_json& user);
    int64_t Now(int64_t gameClock) const;

private:
    struct FeatureState {
        int64_t period = -1;
        int32_t watched = 0;
        int32_t claims = 0;
    };
    struct PlayerAds {
        FeatureState features[3];
        int32_t boosts = 0;
        bool ratingClaimed = false;
    };
    FeatureState& Rolled(const std::string& quarnId, Feature feature, int64_t now);
    nlohmann::ordered_json ProgressLocked(const std::string& quarnId, Feature feature, int64_t now);

    mutable std::mutex m_mutex;
    bool m_enabled = false;
    std::vector<Stage> m_ladder;
    Config m_configs[3];
    std::optional<int64_t> m_now;
    std::map<std::string, PlayerAds> m_players;
};

}  // namespace pitlune::testing
