// The season change-over as the backend plays it: once the season's end has passed on the
// server's clock, a player still in the old season is refused with 442 (naming the new global
// season) on every path but his clean-up and refresh, which move him to the new season.

#include "testing/backend/FixtureBackend.h"

#include <chrono>

namespace pitlune::testing {
namespace {

FixtureGame::Reply SeasonRolloverRefused(int status, nlohmann::ordered_json body) { return {status, body.dump()}; }

}  // namespace

void FixtureGame::RegisterSeasonRolloverRoutes() {
    routes.push_back([this](const std::string&, const std::string& path, const std::string& bearer, const nlohmann::json&,
                            const nlohmann::json& claims) -> std::optional<Reply> {
        if (!seasonRollover) return std::nullopt;
        const int64_t now = clock ? clock()
                                  : std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
        if (now < seasonRollover->at) return std::nullopt;
        // The game's paths past the sign-in check the season; the consent, registration and
        // sign-in paths do not (a boot after a restart reaches its sync, which answers 442).
        if (path.rfind("api/game/", 0) != 0 || path == "api/game/login_v2" || path == "api/game/register_v2") return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        const nlohmann::ordered_json& held = player.user["season"];
        const int64_t season = held.is_number_integer() ? held.get<int64_t>() : 0;
        if (season >= seasonRollover->season) return std::nullopt;
        if (path == "api/game/cleanupseason") {
            seasonRollover->cleanedUp.insert(player.quarnId);
            return WithUser(player, {{"cardRecords", nlohmann::ordered_json::array()},
                                     {"crateRecords", nlohmann::ordered_json::array()}});
        }
        if (path == "api/game/refreshseason") {
            if (seasonRollover->cleanedUp.count(player.quarnId) == 0) {
                return SeasonRolloverRefused(400, {{"message", "The player's season has not been cleaned up."}});
            }
            player.user["season"] = seasonRollover->season;
            const int64_t crateCoins = seasonRollover->milestoneCrateCoins;
            if (crateCoins <= 0) {
                const nlohmann::ordered_json& coins = player.user["softCurrency"];
                player.user["softCurrency"] = (coins.is_number_integer() ? coins.get<int64_t>() : 0) + seasonRollover->coinReward;
                return WithUser(player, {{"season", seasonRollover->season},
                                         {"awardedCards", nlohmann::ordered_json::array()},
                                         {"crateRewards", nlohmann::ordered_json::array()}});
            }
            // The milestone's crate: its coins are in the new season's balance beside the reward.
            player.user["softCurrency"] = seasonRollover->coinReward + crateCoins;
            nlohmann::ordered_json crate = {{"crateId", "season-milestone-crate"},
                                            {"rewards", nlohmann::ordered_json::array({{{"itemGUID", ""}, {"type", 0}, {"amount", crateCoins}}})},
                                            {"rareCardCount", 0},
                                            {"epicCardCount", 0}};
            return WithUser(player, {{"season", seasonRollover->season},
                                     {"milestone", {{"portraitFrame", "season-frame"}, {"crateTimeReduction", 10}, {"ccPoints", 50}}},
                                     {"awardedCards", nlohmann::ordered_json::array()},
                                     {"crateRewards", nlohmann::ordered_json::array({std::move(crate)})}});
        }
        return SeasonRolloverRefused(442, {{"message", "A new season has begun."},
                             {"responseData", {{"currentGlobalSeason", seasonRollover->season}}}});
    });
}

}  // namespace pitlune::testing
