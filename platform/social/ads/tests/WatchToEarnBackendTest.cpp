// Watch to earn from the button to the backend's grant, without the composed program: the ads
// facade runs the mediation strategy over the scripted SDK (its callbacks come from the SDK's
// own thread and are posted to this test's thread, the main thread), and the ladder's handler
// refreshes and claims through the real REST client against the fixture backend's rewarded
// adverts, on the headless host's virtual clock. Built in the ThreadSanitizer run, so a callback
// of the SDK or of the HTTP transport that touched the watch, the handler or the save off the
// main thread would be reported there.
//
// The personalised-ads question stands in for the consent layer's strategy (its rule: unanswered
// or declined, asked on every twentieth video since the answer), so the question's answer goes
// through the opt-in controller into the facade and the save as in the program.

#include "backend/rest/testing/RestRig.h"
#include "platform/social/ads/MaxAdsStrategy.h"
#include "platform/social/ads/QuarnAds.h"
#include "platform/social/ads/RewardedAdsManager.h"
#include "platform/social/ads/WatchToEarn.h"
#include "platform/social/ads/testing/ScriptedMediationSdk.h"
#include "testing/backend/FixtureRewardedAds.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/ClaimMessages.h"

#include <gtest/gtest.h>

#include <mutex>

namespace pitlune::ads::backend_run {

using Sdk = testing::ScriptedMediationSdk;
using Fixture = pitlune::testing::FixtureRewardedAds;
using S = LadderStageState;

constexpr int64_t kRunDay = 86400;
constexpr int64_t kRunStart = 20000 * kRunDay + 3600;  // an hour into a day of the fixture's periods

// The wire's part of one feature, as the handler reads it.
std::optional<AdRewardState> StateOfPart(const std::shared_ptr<AdRewardDTO>& part) {
    if (!part) return std::nullopt;
    AdRewardState state;
    if (part->adRewardProgress) state.numAdsWatched = part->adRewardProgress->numAdsWatched;
    if (const auto& config = part->adRewardConfig) {
        AdRewardState::Config read{config->cooldown, config->capPeriod, config->cap, {}, 0};
        if (const auto& game = config->gameConfig) {
            read.crateTimeReduction = game->crateTimeReduction;
            for (const auto& stage : game->stageRewards.value_or(std::vector<std::shared_ptr<RewardDataDTO>>{})) {
                if (stage)
                    read.stageRewards.push_back({stage->type, stage->itemGUID.value_or(""), static_cast<int32_t>(stage->amount),
                                                 stage->displayIcon.value_or("")});
            }
        }
        state.config = std::move(read);
    }
    return state;
}

// The SDK's callbacks, handed from its thread to the main thread and run there before each frame.
class PostedToMain {
public:
    void Post(std::function<void()> action) {
        std::lock_guard lock(m_lock);
        m_queued.push_back(std::move(action));
    }
    void Drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(m_lock);
            batch.swap(m_queued);
        }
        for (auto& action : batch) action();
    }

private:
    std::mutex m_lock;
    std::vector<std::function<void()>> m_queued;
};

struct BackendRunRig {
    pitlune::testing::RestRig rest;
    std::string player;
    PostedToMain mainThread;
    Sdk sdk;
    std::unique_ptr<QuarnAds> facade;
    std::shared_ptr<RewardedAdsHandler> handler;
    std::unique_ptr<RewardedAdsManager> manager;
    std::unique_ptr<RewardedAdsOptInController> optIn;

    // The save's parts the watch and the question use.
    int32_t adsWatched = 0;
    GDPRConsent option = GDPRConsent::Unknown;
    int32_t saves = 0;
    // What the screens were asked to show, in order.
    std::vector<std::string> ui;
    std::function<void()> pendingAnswer;  // the open question's continuation
    int32_t questions = 0;
    std::vector<std::vector<S>> ladderRows;  // the rows drawn at each AdvertStateChanged
    std::vector<std::string> cratesOpened;   // crate stages whose reply brought its rewards
    int32_t refreshesSent = 0;
    std::vector<std::string> claimReports;  // the videos-watched reports: the ad's index and its label

    BackendRunRig() {
        rest.backend.EnableGameSide();
        rest.backend.RewardedAds().Enable();
        rest.backend.RewardedAds().SetNowSeconds(kRunStart);
        rest.backendStore = std::make_shared<InMemoryKeyValueStore>();
        rest.Start();
        rest.facade->LogInWithDeviceId();
        EXPECT_TRUE(rest.RunUntil([&] { return rest.facade->IsLoggedIn(); }));
        player = rest.facade->UserId();

        QuarnAds::Settings settings;
        settings.m_adZones = RewardedAdZones();
        settings.m_adUnits = {{"rv-unit", AdType::k_rewardedVideo}};
        QuarnAds::Services services;
        services.makeDeviceStrategy = [this](AdsEvents& events) {
            QuarnPlatform::MaxAdsStrategy::Services s;
            s.postToMainThread = [this](std::function<void()> action) { mainThread.Post(std::move(action)); };
            s.runAfter = [](double, std::function<void()>) {};  // no load fails in this run
            return std::make_unique<QuarnPlatform::MaxAdsStrategy>(sdk, events, std::move(s));
        };
        facade = std::make_unique<QuarnAds>(settings, services);
        facade->Initialize(false, false);

        RewardedAdsHandlerServices hs;
        hs.serverNow = [this] { return ServerNow(); };
        hs.get = [this](const std::string& path, auto onSuccess, auto onFailure) {
            ++refreshesSent;
            Get(path, std::move(onSuccess), std::move(onFailure));
        };
        hs.post = [this](const std::string& path, const std::string& payload, auto onSuccess, auto onFailure) {
            rest.facade->Execute<ClaimAdWTEResponse>(
                path, rest.backend.ContentHash(), Payload::parse(payload),
                [this, onSuccess](const std::shared_ptr<ClaimAdWTEResponse>& reply) {
                    // The stage being claimed is still the current one until the part is parsed.
                    const AdConfig* stage = handler->GetCurrentAd();
                    if (reply && stage && stage->stageReward && stage->stageReward->rewardType == 6 && reply->crateRewards && !reply->crateRewards->empty())
                        cratesOpened.push_back(stage->stageReward->itemId);
                    onSuccess(reply ? StateOfPart(reply->adRewardWTE) : std::nullopt);
                },
                [onFailure](int32_t status, const std::string& message) { onFailure(status, message); }, 0);
        };
        hs.runAfter = [](double, std::function<void()>) {};
        hs.claimSent = [this](const RewardedAdsHandler& claiming) {
            const AdConfig* stage = claiming.GetCurrentAd();
            const std::string label = stage && stage->stageReward ? WatchedVideoRewardLabel(*stage->stageReward, {}, {}) : "none";
            claimReports.push_back(std::to_string(claiming.CurrentAdIndex) + " " + label);
        };
        hs.advertStateChanged = [this] {
            std::vector<S> rows;
            const LadderView view = MakeLadderView(handler->Ads, handler->CurrentAdIndex);
            for (const LadderStage& row : view.rows) rows.push_back(row.state);
            if (view.last) rows.push_back(view.last->state);
            ladderRows.push_back(rows);
        };
        handler = std::make_shared<RewardedAdsHandler>(RewardedAdType::WatchToEarnAd, hs);

        RewardedAdsOptInController::Services os;
        os.setGdprConsent = [this](GDPRConsent consent) { facade->SetGDPRConsent(consent); };
        os.serverNowMs = [this] { return ServerNow() * 1000; };
        os.storeOption = [this](GDPRConsent consent, int64_t) { option = consent; };
        os.resetAdsWatched = [this] { adsWatched = 0; };
        os.writeSave = [this] { ++saves; };
        optIn = std::make_unique<RewardedAdsOptInController>(os);

        RewardedAdsManager::Services ms;
        ms.confirmTrackingConsent = [this](std::function<void()> next) {
            if ((option == GDPRConsent::Unknown || option == GDPRConsent::NotGiven) && adsWatched % 20 == 0) {
                ++questions;
                ui.push_back("question");
                pendingAnswer = std::move(next);
            } else {
                next();
            }
        };
        ms.openLoadingPopup = [this] { ui.push_back("loading"); };
        ms.closeLoadingPopup = [this] { ui.push_back("loading closed"); };
        ms.showAdvertErrorPopup = [this](int32_t code, const std::string&) { ui.push_back("error " + std::to_string(code)); };
        ms.showAdvertUnavailablePopup = [this](const std::string& placement) { ui.push_back("unavailable " + placement); };
        ms.countAdWatched = [this] {
            ++adsWatched;
            ++saves;
        };
        ms.localTicks = [this] { return static_cast<int64_t>(rest.Now() * 1e7); };
        manager = std::make_unique<RewardedAdsManager>(facade.get(), ms);
        manager->AddHandler(handler);
    }

    void Get(const std::string& path, std::function<void(const std::optional<AdRewardState>&)> onSuccess,
             std::function<void(int32_t)> onFailure) {
        rest.facade->Execute<RewardedAdInfoDTO>(
            path, rest.backend.ContentHash(), std::nullopt,
            [onSuccess](const std::shared_ptr<RewardedAdInfoDTO>& reply) {
                onSuccess(reply ? StateOfPart(reply->adRewardWTE) : std::nullopt);
            },
            [onFailure](int32_t status, const std::string&) { onFailure(status); }, 0);
    }
    // The boot's sync brings the ladder's first state (here the same part, from its GET); until
    // then the handler sends nothing.
    void Sync() {
        Get(handler->RefreshEndpoint(), [this](const std::optional<AdRewardState>& part) { handler->OnReceivedAdConfigAndUserProgress(part); },
            [](int32_t) {});
    }

    // The server's clock follows the virtual clock from the run's start.
    int64_t ServerNow() { return kRunStart + static_cast<int64_t>(rest.Now()) + m_skipped; }
    void SkipServerTime(int64_t seconds) { m_skipped += seconds; }

    // A frame of the program: the SDK's posted callbacks, the facade's waits, the handler's
    // once-a-period refresh, then the engine and the REST client.
    void Frame() {
        mainThread.Drain();
        facade->Update(1.0 / 60);
        if (handler->ShouldRefresh()) handler->GetAdProgress();
        rest.backend.RewardedAds().SetNowSeconds(ServerNow());
        rest.Frame();
        mainThread.Drain();
    }
    bool FramesUntil(const std::function<bool()>& condition, double virtualSeconds = 60) {
        const double until = rest.Now() + virtualSeconds;
        while (rest.Now() < until) {
            Frame();
            if (condition()) return true;
        }
        return false;
    }
    bool AdReady() { return facade->IsAdZoneAvailable(AdPlacements::rolling_reward); }
    void Press() { manager->WatchAd(RewardedAdType::WatchToEarnAd, "{}", [this] { ui.push_back("refresh"); }); }
    // Presses the watch button and frames until the watch is over.
    bool WatchOne() {
        if (!FramesUntil([this] { return AdReady(); })) return false;
        Press();
        return FramesUntil([this] { return !manager->IsWatchingAd(); });
    }
    int64_t Balance(const char* key) { return rest.backend.Profile(player).at(key).get<int64_t>(); }
    int32_t Claims() { return rest.backend.RewardedAds().Claims(player, Fixture::kWatchToEarn); }

private:
    int64_t m_skipped = 0;
};

// A fresh install is asked before its first video and declines; four videos then climb the
// ladder, each granted by the backend (coins, cash, boosts, a crate that brings its rewards), the
// rows redrawn after each claim; a stale client's fifth claim is refused and credits nothing; the
// next period's refresh starts the ladder over; the twentieth video since the answer asks again,
// and the facade's consent is never Given.
TEST(WatchToEarnBackendRun, ADeclinedInstallClimbsTheLadderGrantedByTheBackendAndIsAskedAgainOnItsTwentiethVideo) {
    BackendRunRig rig;
    rig.Sync();
    ASSERT_TRUE(rig.FramesUntil([&] { return !rig.handler->IsLoading() && !rig.handler->Ads.empty(); }));
    ASSERT_EQ(rig.handler->Ads.size(), 4u);
    EXPECT_EQ(rig.ladderRows.back(), (std::vector<S>{S::Next, S::Locked, S::Locked, S::Locked}));
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.AdReady(); }));
    int64_t coins = rig.Balance("softCurrency"), cash = rig.Balance("hardCurrency");
    int32_t boosts = rig.rest.backend.RewardedAds().BoostsGranted(rig.player);

    rig.Press();
    ASSERT_EQ(rig.ui, std::vector<std::string>{"question"});
    EXPECT_EQ(rig.sdk.Recorded().rewardedShows, 0) << "no video before the answer";
    rig.optIn->PersonalisedAdsOptOut();
    EXPECT_EQ(rig.option, GDPRConsent::NotGiven);
    EXPECT_NE(rig.facade->GetGDPRConsent(), GDPRConsent::Given);
    EXPECT_FALSE(rig.sdk.Recorded().hasUserConsent);
    std::exchange(rig.pendingAnswer, nullptr)();
    ASSERT_TRUE(rig.FramesUntil([&] { return !rig.manager->IsWatchingAd(); }));

    struct Grant {
        int64_t coins, cash;
        int32_t boosts;
        std::vector<S> rows;  // drawn after the claim
    };
    const Grant grants[] = {
        {500, 0, 0, {S::Watched, S::Next, S::Locked, S::Locked}},
        {0, 20, 0, {S::Watched, S::Watched, S::Next, S::Locked}},
        {0, 0, 2, {S::Watched, S::Watched, S::Watched, S::Next}},
        {Fixture::kCrateCoins, 0, 0, {S::Watched, S::Watched, S::Watched, S::Watched}},
    };
    for (std::size_t stage = 0; stage < std::size(grants); ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        if (stage > 0) {
            ASSERT_TRUE(rig.WatchOne());
        }
        EXPECT_EQ(rig.Claims(), static_cast<int32_t>(stage) + 1) << "one claim per video";
        EXPECT_EQ(rig.handler->CurrentAdIndex, static_cast<int32_t>(stage) + 1);
        EXPECT_EQ(rig.Balance("softCurrency") - coins, grants[stage].coins);
        EXPECT_EQ(rig.Balance("hardCurrency") - cash, grants[stage].cash);
        EXPECT_EQ(rig.rest.backend.RewardedAds().BoostsGranted(rig.player) - boosts, grants[stage].boosts);
        EXPECT_EQ(rig.ladderRows.back(), grants[stage].rows);
        coins = rig.Balance("softCurrency");
        cash = rig.Balance("hardCurrency");
        boosts = rig.rest.backend.RewardedAds().BoostsGranted(rig.player);
    }
    EXPECT_EQ(rig.cratesOpened.size(), 1u) << "the crate stage's reply brings the crate's rewards";
    // Each claim reports the video as it is sent: the index of the ad claimed and its reward (the
    // fixture's boost card is not one this run knows).
    EXPECT_EQ(rig.claimReports, (std::vector<std::string>{"0 softCurrency", "1 hardCurrency", "2 ", "3 crate"}));
    EXPECT_EQ(rig.questions, 1) << "declined once, not asked again before twenty videos";
    EXPECT_EQ(rig.adsWatched, 4);

    // The ladder is used up: the watch button opens the unavailable popup. A client that still
    // believes in a fifth stage has its claim refused: the popup closes, the screen refreshes,
    // the error shows the status, and nothing is credited.
    rig.ui.clear();
    rig.Press();
    EXPECT_EQ(rig.ui, std::vector<std::string>{"unavailable rolling_reward"});
    rig.handler->AdCap = 5;
    rig.ui.clear();
    const int64_t before = rig.Balance("softCurrency");
    ASSERT_TRUE(rig.WatchOne());
    EXPECT_EQ(rig.ui, (std::vector<std::string>{"loading", "loading closed", "refresh", "error 400"}));
    EXPECT_EQ(rig.Claims(), 4);
    EXPECT_EQ(rig.Balance("softCurrency"), before);
    EXPECT_EQ(rig.claimReports.back(), "4 none") << "reported as sent, before the refusal";

    // The next period on the server's clock: one refresh brings the count back to 0.
    const int32_t refreshes = rig.refreshesSent;
    rig.SkipServerTime(kRunDay);
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.handler->CurrentAdIndex == 0 && !rig.handler->IsLoading(); }));
    rig.FramesUntil([] { return false; }, 2);
    EXPECT_EQ(rig.refreshesSent, refreshes + 1);
    EXPECT_EQ(rig.handler->AdCap, 4) << "the period's refresh brings the backend's cap back";
    EXPECT_EQ(rig.ladderRows.back(), (std::vector<S>{S::Next, S::Locked, S::Locked, S::Locked}));

    // Twenty videos since the answer: the next press asks again; declined, the video plays and
    // claims the first stage of the new period.
    rig.adsWatched = 20;
    rig.ui.clear();
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.AdReady(); }));
    rig.Press();
    ASSERT_EQ(rig.ui, std::vector<std::string>{"question"});
    rig.optIn->PersonalisedAdsOptOut();
    std::exchange(rig.pendingAnswer, nullptr)();
    ASSERT_TRUE(rig.FramesUntil([&] { return !rig.manager->IsWatchingAd(); }));
    EXPECT_EQ(rig.questions, 2);
    EXPECT_EQ(rig.Claims(), 5) << "the claims so far, over both periods";
    EXPECT_EQ(rig.rest.backend.RewardedAds().Watched(rig.player, Fixture::kWatchToEarn), 1);
    EXPECT_EQ(rig.handler->CurrentAdIndex, 1);
    EXPECT_NE(rig.facade->GetGDPRConsent(), GDPRConsent::Given) << "declined twice, never agreed";
    EXPECT_NE(rig.option, GDPRConsent::Given);
    EXPECT_FALSE(rig.sdk.Recorded().hasUserConsent);
    EXPECT_TRUE(rig.sdk.WaitIdle());
}

}  // namespace pitlune::ads::backend_run
