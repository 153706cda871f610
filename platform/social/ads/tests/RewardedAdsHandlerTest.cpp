// The rewarded-ad handlers' periods on a virtual server clock, their refreshes and replies.

#include "platform/social/ads/RewardedAdsHandler.h"

#include <gtest/gtest.h>

namespace pitlune::ads {
namespace {

// Drives a rewarded-ads handler with no server or real timer: the rig supplies the clock, records
// each request path and scheduled action, and holds the reply callbacks until a test calls them.
// State reaches the handler either directly, as a sync would bring it, or through a held callback
// after a refresh. Time moves only when a test changes the clock, and a refresh is sent only from
// the per-frame check or a recorded timer, so the tests can count requests exactly.
struct RewardedAdsHandlerRig {
    int64_t now = 1700000000;
    std::vector<std::string> gets;
    std::function<void(const std::optional<AdRewardState>&)> pendingSuccess;
    std::function<void(int32_t)> pendingFailure;
    std::vector<std::pair<double, std::function<void()>>> timers;
    int stateChanges = 0;
    // Declared last, so the clock, lists and counter its callbacks reach through the rig are built
    // before it and destroyed after it.
    RewardedAdsHandler handler;

    explicit RewardedAdsHandlerRig(RewardedAdType type = RewardedAdType::WatchToEarnAd)
        : handler(type, {[this] { return now; },
                         [this](const std::string& path, auto ok, auto fail) {
                             gets.push_back(path);
                             // Only the latest request's callbacks are kept; a second request
                             // replaces the pair.
                             pendingSuccess = std::move(ok);
                             pendingFailure = std::move(fail);
                         },
                         {},
                         [this](double s, std::function<void()> a) { timers.emplace_back(s, std::move(a)); },
                         [this] { ++stateChanges; },
                         {},
                         30,
                         {}}) {}
    // The manager's per-frame check.
    void Frame() {
        if (handler.ShouldRefresh()) handler.GetAdProgress();
    }
};

// Builds a reply with a 60 second cooldown, no stage rewards and no crate time reduction.
AdRewardState State(int32_t watched, int32_t period, int32_t cap) {
    return {watched, AdRewardState::Config{60, period, cap, {}, 0}};
}

TEST(RewardedAdsHandler, PeriodsByTable) {
    struct Case {
        int64_t now;
        int32_t period;
        int64_t currentPeriod;
        double remaining;
    };
    // Periods count from the Unix epoch: 1700000000 / 86400 is 19675 with 80000 seconds gone, so
    // 6400 remain. The last two rows need 64-bit seconds; 2^33 leaves 208 of its 3600.
    const Case cases[] = {
        {1700000000, 0, 0, 0},
        {1700000000, -86400, 0, 0},  // a negative period counts as none
        {1700000000, 86400, 19675, 86400 - 80000},
        {4102444800 + 3600, 86400, 47482, 86400 - 3600},  // 2100-01-01 01:00 UTC, past 2038
        {int64_t{1} << 33, 3600, (int64_t{1} << 33) / 3600, 3600 - (int64_t{1} << 33) % 3600},
    };
    for (const Case& c : cases) {
        RewardedAdsHandlerRig rig;
        // The clock is set before the reply, because the handler ties the received state to the
        // period it arrives in; set afterwards, a refresh could fall due.
        rig.now = c.now;
        rig.handler.OnReceivedAdConfigAndUserProgress(State(0, c.period, 5));
        EXPECT_EQ(rig.handler.CurrentPeriod(), c.currentPeriod) << c.now;
        EXPECT_EQ(rig.handler.TimeRemaining(), c.remaining) << c.now;
        EXPECT_FALSE(rig.handler.ShouldRefresh());
    }
}

TEST(RewardedAdsHandler, CapsAndRemainingAds) {
    RewardedAdsHandlerRig rig;
    for (auto [watched, cap, available, remaining] :
         {std::tuple{0, 5, true, 5}, {5, 5, false, 0}, {7, 5, false, -2},
          // The server's values at the 32-bit ends: the count stays within 32 bits.
          {1, INT32_MIN, false, INT32_MIN}, {INT32_MIN, INT32_MAX, true, INT32_MAX}}) {
        rig.handler.OnReceivedAdConfigAndUserProgress(State(watched, 86400, cap));
        EXPECT_EQ(rig.handler.HasAdsAvailable(), available);
        EXPECT_EQ(rig.handler.GetNumRemainingAds(), remaining);
    }
}

TEST(RewardedAdsHandler, OneRefreshPerPeriodAndAFailedOneRetried) {
    RewardedAdsHandlerRig rig;
    rig.Frame();
    EXPECT_TRUE(rig.gets.empty());  // loading until the first sync
    rig.handler.OnReceivedAdConfigAndUserProgress(State(2, 3600, 5));
    rig.Frame();
    EXPECT_TRUE(rig.gets.empty());

    // A whole period's step always lands in the next one, here from 472222 to 472223. The second
    // frame sends nothing, as the first request is still unanswered.
    rig.now += 3600;
    rig.Frame();
    rig.Frame();
    EXPECT_EQ(rig.gets, (std::vector<std::string>{"api/user/adprogress_v2"}));
    rig.pendingFailure(500);
    EXPECT_FALSE(rig.handler.IsLoading());
    rig.Frame();  // the retry waits its delay
    EXPECT_EQ(rig.gets.size(), 1u);
    ASSERT_EQ(rig.timers.size(), 1u);
    EXPECT_EQ(rig.timers[0].first, 30);
    // The timer's action sends the request itself, with no frame in between.
    rig.timers[0].second();
    EXPECT_EQ(rig.gets.size(), 2u);
    rig.pendingSuccess(State(0, 3600, 5));
    EXPECT_EQ(rig.handler.CurrentAdIndex, 0);
    rig.Frame();
    EXPECT_EQ(rig.gets.size(), 2u);
    // The first sync and the successful refresh count; the failed one does not.
    EXPECT_EQ(rig.stateChanges, 2);

    rig.handler.OnReceivedAdConfigAndUserProgress(std::nullopt);  // a reply without this part
    EXPECT_EQ(rig.stateChanges, 3);
}

TEST(RewardedAdsHandler, LadderIconsAndCurrentAds) {
    RewardedAdsHandlerRig rig;
    AdRewardState state = State(0, 86400, 4);
    state.config->stageRewards = {{0, "", 100, "Coins"}, {1, "", 5, "GoldStore01"}, {6, "crate_gold", 1, "Crate"}, {0, "", 200, "Coins"}};
    rig.handler.OnReceivedAdConfigAndUserProgress(state);
    ASSERT_EQ(rig.handler.Ads.size(), 4u);
    EXPECT_EQ(rig.handler.Ads[1].stageReward->displayIcon, "Icon_W2E_Cash2");
    EXPECT_EQ(rig.handler.Ads[0].stageReward->displayIcon, "Coins");
    // A claim reply without a config still moves the index, here to 4, past the last stage at
    // index 3.
    rig.handler.OnClaimReplied(AdRewardState{4, std::nullopt});
    EXPECT_EQ(rig.handler.GetCurrentAd(), nullptr);

    RewardedAdsHandlerRig crate(RewardedAdType::CrateTimerAd);
    AdRewardState first = State(0, 86400, 3);
    first.config->crateTimeReduction = 1800;
    crate.handler.OnReceivedAdConfigAndUserProgress(first);
    first.config->crateTimeReduction = 900;
    crate.handler.OnReceivedAdConfigAndUserProgress(first);
    // The later config's 900 does not replace the 1800 already on the current ad.
    EXPECT_EQ(crate.handler.GetCurrentAd()->crateTimeSecondsReduced, 1800);
    EXPECT_EQ(crate.handler.AdPlacementName(), "speedup");

    RewardedAdsHandlerRig boost(RewardedAdType::BoostAd);
    // The same four stage rewards build no ladder for this type.
    boost.handler.OnReceivedAdConfigAndUserProgress(state);
    EXPECT_TRUE(boost.handler.Ads.empty());
    EXPECT_EQ(boost.handler.ClaimEndpoint(), "api/game/claimfreeboostad_v2");
}

}  // namespace
}  // namespace pitlune::ads
