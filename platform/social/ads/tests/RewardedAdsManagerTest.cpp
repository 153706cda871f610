// The watch routine over the facade, the mediation strategy and the scripted SDK (its own
// thread), with the claim answered by the test: every path ends with the loading popup closed
// and at most one claim, and the game's audio muted while the ad plays and unmuted once when it
// is off screen.

#include "platform/social/ads/MaxAdsStrategy.h"
#include "platform/social/ads/RewardedAdsManager.h"
#include "platform/social/ads/testing/ScriptedMediationSdk.h"

#include <gtest/gtest.h>

#include <mutex>

namespace pitlune::ads {
namespace {

using Sdk = testing::ScriptedMediationSdk;

struct RewardedAdsManagerRig {
    std::mutex lock;
    std::vector<std::function<void()>> queued;
    Sdk sdk;
    std::unique_ptr<QuarnAds> ads;
    std::vector<std::string> ui;  // popups and refreshes in order
    int loadingOpen = 0;
    std::vector<std::string> claims;
    bool claimFails = false;
    std::vector<std::string> errors;
    int64_t ticks = 100;
    std::vector<double> revenue;
    std::shared_ptr<RewardedAdsHandler> handler;
    std::unique_ptr<RewardedAdsManager> manager;

    explicit RewardedAdsManagerRig(bool withFacade = true) {
        QuarnAds::Settings settings;
        settings.m_adZones = {{"WatchToEarn", AdType::k_rewardedVideo, "rolling_reward", "", "", "", ""}};
        settings.m_adUnits = {{"rv-unit", AdType::k_rewardedVideo}};
        QuarnAds::Services services;
        services.makeDeviceStrategy = [this](AdsEvents& events) {
            QuarnPlatform::MaxAdsStrategy::Services s;
            s.postToMainThread = [this](std::function<void()> a) {
                std::lock_guard g(lock);
                queued.push_back(std::move(a));
            };
            s.runAfter = [](double, std::function<void()>) {};
            return std::make_unique<QuarnPlatform::MaxAdsStrategy>(sdk, events, std::move(s));
        };
        ads = std::make_unique<QuarnAds>(settings, services);
        ads->Initialize(false, false);
        Pump();

        RewardedAdsHandlerServices hs;
        hs.serverNow = [] { return int64_t{1700000000}; };
        hs.post = [this](const std::string& path, const std::string& payload, auto ok, auto fail) {
            claims.push_back(path + " " + payload);
            if (claimFails) fail(503, "Service Unavailable");
            else ok(AdRewardState{static_cast<int32_t>(claims.size()), std::nullopt});
        };
        handler = std::make_shared<RewardedAdsHandler>(RewardedAdType::WatchToEarnAd, hs);
        handler->OnReceivedAdConfigAndUserProgress(AdRewardState{0, AdRewardState::Config{0, 86400, 20, {}, 0}});

        RewardedAdsManager::Services ms;
        ms.confirmTrackingConsent = [](std::function<void()> next) { next(); };
        ms.openLoadingPopup = [this] { ++loadingOpen; ui.push_back("loading"); };
        ms.closeLoadingPopup = [this] { --loadingOpen; ui.push_back("loading closed"); };
        ms.showAdvertErrorPopup = [this](int32_t code, const std::string& e) { ui.push_back("error " + std::to_string(code) + " " + e); };
        ms.showAdvertUnavailablePopup = [this](const std::string& p) { ui.push_back("unavailable " + p); };
        ms.logError = [this](const std::string& e) { errors.push_back(e); };
        ms.routeAudio = [this](bool mute) { ui.push_back(mute ? "mute" : "unmute"); };
        ms.localTicks = [this] { return ticks; };
        ms.adRevenuePaid = [this](const RevenueInfo& r) { revenue.push_back(r.Revenue); };
        manager = std::make_unique<RewardedAdsManager>(withFacade ? ads.get() : nullptr, ms);
        manager->AddHandler(handler);
    }
    void Pump() {
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(sdk.WaitIdle());
            std::vector<std::function<void()>> batch;
            {
                std::lock_guard g(lock);
                batch.swap(queued);
            }
            for (auto& a : batch) a();
        }
    }
    void Watch() {
        // The earned hook runs before the claim is sent: the stage being claimed is still current.
        manager->WatchAd(RewardedAdType::WatchToEarnAd, "{}", [this] { ui.push_back("refresh"); },
                         [this] { ui.push_back("earned, " + std::to_string(claims.size()) + " claims sent"); });
    }
};

TEST(RewardedAdsManager, EveryPathClosesTheLoadingPopup) {
    struct Case {
        const char* what;
        Sdk::ShowOutcome outcome;
        bool claimFails;
        std::vector<std::string> ui;
        std::size_t claims;
    };
    const Case cases[] = {
        {"reward before close", Sdk::ShowOutcome::Rewarded, false, {"loading", "mute", "earned, 0 claims sent", "loading closed", "refresh", "unmute"}, 1},
        {"closed without reward", Sdk::ShowOutcome::ClosedEarly, false, {"loading", "mute", "unmute", "loading closed"}, 0},
        // The desktop's mock panel closes before it rewards: the late reward is still claimed.
        {"reward after close", Sdk::ShowOutcome::RewardAfterClose, false, {"loading", "mute", "unmute", "loading closed", "loading", "earned, 0 claims sent", "loading closed", "refresh"}, 1},
        {"display failure", Sdk::ShowOutcome::DisplayFailure, false, {"loading", "mute", "unmute", "loading closed", "error -23 display failed"}, 0},
        {"failed claim", Sdk::ShowOutcome::Rewarded, true, {"loading", "mute", "earned, 0 claims sent", "loading closed", "refresh", "error 503 Service Unavailable", "unmute"}, 1},
    };
    for (const Case& c : cases) {
        RewardedAdsManagerRig rig;
        rig.sdk.ScriptShow(c.outcome);
        rig.claimFails = c.claimFails;
        rig.Watch();
        rig.Watch();  // a second press while the first runs does nothing
        rig.Pump();
        EXPECT_EQ(rig.ui, c.ui) << c.what;
        EXPECT_EQ(rig.claims.size(), c.claims) << c.what;
        EXPECT_EQ(rig.loadingOpen, 0) << c.what;
        EXPECT_FALSE(rig.manager->IsWatchingAd()) << c.what;
        if (c.claims == 1 && !c.claimFails) {
            EXPECT_EQ(rig.claims[0], "api/game/claimad_v2 {}");
            EXPECT_EQ(rig.handler->CurrentAdIndex, 1);
        }
    }
}

// The claim history keeps the index of the ad being claimed (read before the reply) and the
// local time; a failed claim's error lists the type's claims. Every show's revenue reaches
// analytics.
TEST(RewardedAdsManager, AFailedClaimLogsTheTypesClaimHistoryAndRevenueIsReported) {
    RewardedAdsManagerRig rig;
    rig.sdk.ScriptShow(Sdk::ShowOutcome::Rewarded);
    rig.Watch();
    rig.Pump();
    rig.ticks = 250;
    rig.claimFails = true;
    rig.Watch();
    rig.Pump();
    const std::vector<std::pair<int32_t, int64_t>> history{{0, 100}, {1, 250}};
    EXPECT_EQ(rig.manager->ClaimHistory(RewardedAdType::WatchToEarnAd), history);
    EXPECT_TRUE(rig.manager->ClaimHistory(RewardedAdType::BoostAd).empty());
    EXPECT_EQ(rig.errors, std::vector<std::string>{"Error on watching Ads for WatchToEarnAd\nNow: 250\nAd #0: 100\nAd #1: 250"});
    EXPECT_EQ(rig.revenue.size(), 2u);
}

TEST(RewardedAdsManager, NoFacadeOrNothingLoadedOpensTheUnavailablePopup) {
    RewardedAdsManagerRig tv(false);
    tv.Watch();
    EXPECT_EQ(tv.ui, (std::vector<std::string>{"unavailable rolling_reward"}));
    EXPECT_FALSE(tv.manager->IsWatchingAd());

    RewardedAdsManagerRig rig;
    rig.sdk.ScriptShow(Sdk::ShowOutcome::Rewarded);
    rig.Watch();
    rig.Pump();  // the shown ad is gone; the reload is scripted to fail
    rig.sdk.ScriptLoads("rv-unit", {false});
    rig.ui.clear();
    rig.handler->OnReceivedAdConfigAndUserProgress(AdRewardState{20, std::nullopt});  // the cap is reached
    rig.Watch();
    EXPECT_EQ(rig.ui, (std::vector<std::string>{"unavailable rolling_reward"}));
    EXPECT_EQ(rig.claims.size(), 1u);
}

}  // namespace
}  // namespace pitlune::ads
