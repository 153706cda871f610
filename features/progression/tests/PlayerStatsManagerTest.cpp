/*
 * Checks fetching player statistics from the request to the caller's callbacks, with a recording
 * handler in place of the network. Each test starts a fetch, then answers it by its index among
 * the recorded calls, and looks at what reached the success list, the failure list and the error
 * log. The manager's cached skill points change only when a reply carries statistics.
 */
#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/progression/stats/PlayerStatsManager.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// `requests` and `errors` are declared before `manager` because its network handler points to the
// first and logs into the second. Members are destroyed in reverse order, so both outlive it.
struct PlayerStats : ::testing::Test {
    testing::RecordingRequestHandler requests;
    std::vector<std::string> errors;
    PlayerStatsManager manager{std::make_shared<PlayerStatsNetworkHandler>(
        &requests, [this](const std::string& line) { errors.push_back(line); })};
    std::vector<std::shared_ptr<PlayerStatsDTO>> got;
    std::vector<std::pair<int32_t, std::string>> failures;

    void Fetch(const std::string& id, const std::string& region) {
        manager.FetchPlayerStats(
            id, region, [this](const std::shared_ptr<PlayerStatsDTO>& stats) { got.push_back(stats); },
            [this](int32_t status, const std::string& message) { failures.emplace_back(status, message); });
    }
    // Without skill points the reply itself exists but its `stats` stays null, which is different
    // from a failed request.
    static std::shared_ptr<PlayerStatsResponse> Reply(std::optional<int32_t> skillPoints) {
        auto reply = std::make_shared<PlayerStatsResponse>();
        if (skillPoints) {
            reply->stats = std::make_shared<PlayerStatsDTO>();
            reply->stats->skillPoints = *skillPoints;
        }
        return reply;
    }
};

TEST_F(PlayerStats, AFetchSendsTheIdAndRegionAndKeepsTheLastSkillPoints) {
    EXPECT_FALSE(manager.CachedSkillPoints().has_value());
    Fetch("player-1", "eu");
    ASSERT_EQ(requests.calls.size(), 1u);
    EXPECT_EQ(requests.Last().Url, "api/game/stats");
    EXPECT_EQ(*requests.Last().Payload, Payload({{"quarnId", "player-1"}, {"region", "eu"}}));
    requests.Succeed(0, Reply(1250));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->skillPoints, 1250);
    EXPECT_EQ(manager.CachedSkillPoints(), 1250);

    // A reply without statistics hands on none and keeps the points.
    Fetch("player-2", "na");
    requests.Succeed(1, Reply(std::nullopt));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], nullptr);
    EXPECT_EQ(manager.CachedSkillPoints(), 1250);
    EXPECT_TRUE(failures.empty());
}

TEST_F(PlayerStats, AFailedOrRefusedFetchIsLoggedAndReachesTheCallersFailure) {
    Fetch("", "eu");
    requests.Fail(0, 404, "Not Found");
    // From here the handler refuses requests, so no answer is needed: the failure arrives during
    // Fetch itself, with status 0.
    requests.dropAll = true;
    Fetch("player-3", "");
    EXPECT_EQ(failures, (std::vector<std::pair<int32_t, std::string>>{{404, "Not Found"},
                                                                      {0, "The statistics request was not queued."}}));
    ASSERT_EQ(errors.size(), 2u);
    // An empty id or region is written as "Empty" in the log line, so a missing value stays
    // visible.
    EXPECT_EQ(errors[0], "Failed to fetch player stats with error code 404. PlayerId: Empty, region: eu. Error Message: Not Found.");
    EXPECT_NE(errors[1].find("PlayerId: player-3, region: Empty."), std::string::npos);
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(manager.CachedSkillPoints().has_value());
}

}  // namespace
}  // namespace pitlune
