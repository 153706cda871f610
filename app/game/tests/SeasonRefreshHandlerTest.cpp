/*
 * Checks what happens to the save and in which order the services are called when a season
 * changes, when the results have been seen, and when the refresh fails. Each service appends a
 * word to one shared list, so a single comparison covers both the calls and their order.
 * HandleSeasonRefresh stores progress, rewards and milestone index in the save; the analytics call
 * and the clearing later work from those stored values.
 */
#include "app/game/SeasonRefreshHandler.h"
#include "backend/persistence/Save.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;
using Json = SeasonRefreshHandler::Json;

class SeasonRefreshHandlerTest : public ::testing::Test {
protected:
    SeasonRefreshHandler::Services Services() {
        SeasonRefreshHandler::Services s;
        s.currentSave = [this] { return &save; };
        s.writeSave = [this] { calls.push_back("write"); };
        s.isScoreHubOpen = [this] { return hubOpen; };
        // A simple step in place of real milestones: 0.75 gives index 2, and 0.1 gives -1 for none
        // reached.
        s.highestMilestoneIndex = [](float progress) { return progress >= 0.5f ? 2 : -1; };
        s.clearPendingUiNotifications = [this] { calls.push_back("notifications"); };
        s.ftueInProgress = [this] { return ftue; };
        s.forceFinishFtueDueToSeasonChange = [this] { calls.push_back("ftue"); };
        s.clearContentCache = [this] { calls.push_back("clearCache"); };
        s.restart = [this] { calls.push_back("restart"); };
        s.logSeasonScoreResult = [this](const Json& progress, int32_t index, int64_t cc) {
            calls.push_back("analytics " + progress.dump() + " " + std::to_string(index) + " " + std::to_string(cc));
        };
        return s;
    }

    Save save;
    bool hubOpen = false;
    bool ftue = false;
    std::vector<std::string> calls;
};

TEST_F(SeasonRefreshHandlerTest, ANewSeasonCachesTheResultsThenRestartsOnEmptyContent) {
    hubOpen = true;
    ftue = true;
    SeasonRefreshHandler handler(Services());
    handler.HandleSeasonRefresh(Json{{"OverallProgress", 0.75}},
                                Json{{"MilestonePercentage", 0.4}, {"CCPoints", 120}, {"Frame", "gold"}});
    // The write comes before the restart so the results survive it, and the content cache is
    // emptied before the restart so that nothing old is loaded.
    EXPECT_THAT(calls, ElementsAre("notifications", "write", "ftue", "clearCache", "restart"));
    const Json rewards = Json::parse(save.CachedSeasonRewards.Text());
    // With the score hub open, the percentage and the points are stored as zero while other reward
    // fields pass through unchanged.
    EXPECT_EQ(rewards["MilestonePercentage"], 0.0);
    EXPECT_EQ(rewards["CCPoints"], 0);
    EXPECT_EQ(rewards["Frame"], "gold");
    EXPECT_EQ(save.LastSeasonMilestoneIndex, 2);

    // Seen: the result goes to analytics, then the cache is cleared and written.
    calls.clear();
    // Sending must come before clearing, since it reads the cached results. The final 0 in the
    // analytics entry matches the zeroed points, not the 120 that arrived.
    handler.SendSeasonScoreResultToAnalytics();
    handler.ClearCachedSeasonRewards();
    EXPECT_THAT(calls, ElementsAre(R"(analytics {"OverallProgress":0.75} 2 0)", "write"));
    EXPECT_TRUE(save.CachedSeasonRewards.IsNull());
    EXPECT_TRUE(save.LastSeasonProgress.IsNull());
    calls.clear();
    // With the cache cleared there is no result left, so a repeated call sends nothing.
    handler.SendSeasonScoreResultToAnalytics();
    EXPECT_TRUE(calls.empty());
}

TEST_F(SeasonRefreshHandlerTest, OutsideTheScoreHubTheRewardsStandAndAFailureOnlyEmptiesTheCache) {
    SeasonRefreshHandler handler(Services());
    handler.HandleSeasonRefresh(Json{{"OverallProgress", 0.1}}, Json{{"MilestonePercentage", 0.4}, {"CCPoints", 120}});
    EXPECT_EQ(Json::parse(save.CachedSeasonRewards.Text())["CCPoints"], 120);
    EXPECT_EQ(save.LastSeasonMilestoneIndex, -1);
    // There is no "ftue" entry because the flag is off here; the other steps keep their order.
    EXPECT_THAT(calls, ElementsAre("notifications", "write", "clearCache", "restart"));
    calls.clear();
    handler.HandleSeasonRefreshFailure();
    // A failure neither writes the save nor restarts.
    EXPECT_THAT(calls, ElementsAre("clearCache"));
}

}  // namespace
}  // namespace pitlune
