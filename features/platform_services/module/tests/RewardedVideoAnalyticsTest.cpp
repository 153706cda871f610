// The videos-watched report of each rewarded claim as it is sent, through the game's collector:
// the ladder's stage reward and the ad's number, the crate timer's and the free boost's own
// kinds; a card the collector does not know is reported without a reward and gains nothing.

#include "features/platform_services/module/RewardedAdsRequests.h"
#include "features/platform_services/module/tests/PlatformCollectorFixture.h"

#include "app/game/Game.h"

namespace pitlune::test {
namespace {

class RewardedVideoAnalyticsTest : public PlatformCollectorFixture {};

TEST_F(RewardedVideoAnalyticsTest, EachClaimReportsItsVideoByFeatureAndStage) {
    Game::Setup().analyticsCollector = collector;
    struct ResetCollector {
        ~ResetCollector() { Game::Setup().analyticsCollector.reset(); }
    } reset;
    struct Case {
        ads::RewardedAdType type;
        int32_t index;  // the ad being claimed
        ads::StageReward stage;
        const char* videoType;
        const char* reward;  // none: reported without one
        int64_t quantity;
        int64_t number;  // the ad's number, 1-based (the ladder only)
    };
    const Case cases[] = {
        {ads::RewardedAdType::WatchToEarnAd, 0, {0, "", 500, ""}, "WTE", "softCurrency", 500, 1},
        {ads::RewardedAdType::WatchToEarnAd, 1, {1, "", 20, ""}, "WTE", "hardCurrency", 20, 2},
        {ads::RewardedAdType::WatchToEarnAd, 3, {6, "crate-1", 1, ""}, "WTE", "crate", 1, 4},
        {ads::RewardedAdType::WatchToEarnAd, 2, {2, "no-such-boost", 2, ""}, "WTE", nullptr, 0, 0},
        {ads::RewardedAdType::CrateTimerAd, 0, {}, "CrateTimerReduction", "OpenCrate", 1, 0},
        {ads::RewardedAdType::BoostAd, 0, {}, "FreeBoost", "Boost", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.videoType) + " " + std::to_string(c.index));
        ads::RewardedAdsHandler handler(c.type, {});
        ads::AdRewardState::Config config{0, 86400, 5, {}, 900};
        if (c.type == ads::RewardedAdType::WatchToEarnAd) config.stageRewards.assign(static_cast<std::size_t>(c.index) + 1, c.stage);
        handler.OnReceivedAdConfigAndUserProgress(ads::AdRewardState{c.index, config});
        const std::size_t before = Named("Video.Watched").size();
        ReportRewardedVideoWatched(handler);
        const std::vector<EventParameters> watched = Named("Video.Watched");
        ASSERT_EQ(watched.size(), before + 1);
        const EventParameters& payload = watched.back();
        EXPECT_EQ(payload.at("VideoType").get<std::string>(), c.videoType);
        ASSERT_EQ(payload.contains("Reward"), c.reward != nullptr);
        if (c.reward == nullptr) continue;
        EXPECT_EQ(payload.at("Reward").get<std::string>(), c.reward);
        EXPECT_EQ(payload.at("Quantity").get<int64_t>(), c.quantity);
        if (c.number > 0) {
            EXPECT_EQ(payload.at("RewardNumber").get<int64_t>(), c.number);
        }
    }
    EXPECT_TRUE(Named("Boost.Gained").empty()) << "an unknown boost card gains nothing";
}

}  // namespace
}  // namespace pitlune::test
