// The ads facade over the mediation strategy and the scripted SDK (which answers from its own
// thread), the mock and the no-ads strategies.

#include "platform/social/ads/EditorStrategy.h"
#include "platform/social/ads/MaxAdsStrategy.h"
#include "platform/social/ads/QuarnAds.h"
#include "platform/social/ads/testing/ScriptedMediationSdk.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace pitlune::ads {
namespace {

using QuarnPlatform::MaxAdsStrategy;
using Sdk = testing::ScriptedMediationSdk;

// The main thread's queue (what the main-thread executor does) and a virtual clock for the
// retry helper's waits.
struct MainThread {
    // Guards the posted queue alone. The timers, delays and clock have no lock, so they must stay
    // on one thread.
    std::mutex lock;
    std::vector<std::function<void()>> queued;
    std::vector<std::pair<double, std::function<void()>>> timers;  // due time, action
    // Each requested delay stays here after its timer has run, so a test can compare the whole
    // back-off sequence.
    std::vector<double> delays;
    double now = 0;

    void Post(std::function<void()> action) {
        std::lock_guard guard(lock);
        queued.push_back(std::move(action));
    }
    void RunQueued() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard guard(lock);
            // Swapping the queue out frees the lock before any action runs, so an action may post
            // again without deadlock. What it posts waits for the next call.
            batch.swap(queued);
        }
        for (auto& action : batch) action();
    }
    void After(double seconds, std::function<void()> action) {
        delays.push_back(seconds);
        timers.emplace_back(now + seconds, std::move(action));
    }
    // Runs the timers due within `seconds`.
    void Advance(double seconds) {
        now += seconds;
        // Taken out before the loop because an action may call After and add to the timers while
        // the loop runs. Such a new timer is not run in this pass.
        auto due = std::move(timers);
        timers.clear();
        for (auto& [at, action] : due) {
            // A timer due exactly now runs, so advancing by the requested delay is enough. Later
            // ones keep their absolute due time: one set for 4 s still has 2 s left after an
            // advance of 2.
            if (at <= now) action();
            else timers.emplace_back(at, std::move(action));
        }
    }
};

struct AdsRig {
    // The queue and the SDK stand before the facade because the strategy is built on them, and
    // members are destroyed in reverse order.
    MainThread main;
    Sdk sdk;
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> seen;  // events in order, each checked to arrive on the main thread
    std::vector<base::EventHandle> handles;
    std::unique_ptr<QuarnAds> ads;
    // Not owned: the facade receives the strategy as a unique_ptr, and this pointer is valid only
    // as long as the facade keeps it.
    MaxAdsStrategy* strategy = nullptr;

    explicit AdsRig(std::vector<AdUnit> units = {{"rv-unit", AdType::k_rewardedVideo}, {"banner-unit", AdType::k_banner}}) {
        QuarnAds::Settings settings;
        settings.m_appKey = "sdk-key";
        settings.m_adZones = {{"Crates", AdType::k_rewardedVideo, "CrateSpeedUp", "", "Coins", "", ""},
                              {"Banner", AdType::k_banner, "TopBanner", "", "", "", ""}};
        settings.m_adUnits = std::move(units);
        QuarnAds::Services services;
        services.makeDeviceStrategy = [this](AdsEvents& events) {
            MaxAdsStrategy::Services s;
            // These lambdas capture the rig's address, so the rig has to stay where it was built.
            // Its mutexes already rule out copying and moving.
            s.postToMainThread = [this](std::function<void()> a) { main.Post(std::move(a)); };
            s.runAfter = [this](double seconds, std::function<void()> a) { main.After(seconds, std::move(a)); };
            auto made = std::make_unique<MaxAdsStrategy>(sdk, events, std::move(s));
            strategy = made.get();
            return made;
        };
        ads = std::make_unique<QuarnAds>(std::move(settings), std::move(services));
        AdsEvents& e = ads->Events();
        // Events are recorded as text, such as "reward CrateSpeedUp 7", so one vector comparison
        // checks kind, arguments and order together.
        handles.push_back(e.IncentivePerformed.Subscribe([this](const std::string& p, int32_t n) { Saw("reward " + p + " " + std::to_string(n)); }));
        handles.push_back(e.AdClosed.Subscribe([this] { Saw("closed"); }));
        handles.push_back(e.AdAvailabilityChanged.Subscribe([this](AdType t, bool ok) {
            Saw(std::string(AdTypeName(t)) + (ok ? " ready" : " unavailable"));
        }));
        // An error without a placement ends in a space, which the expected strings have to
        // include.
        handles.push_back(e.ErrorOccured.Subscribe([this](ShowAdResult r, const ErrorDescription& d) {
            Saw("error " + std::string(ShowAdResultName(r)) + " " + d.ErrorName + " " + d.Placement);
        }));
    }
    ~AdsRig() { ads.reset(); }
    void Saw(const std::string& what) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread) << what;
        seen.push_back(what);
    }
    // Lets the SDK thread answer and the main thread handle what it posted, until quiet.
    void Pump() {
        // One round is not enough: handling a callback may start another load, whose answer needs
        // a further wait and run. A failed ASSERT here leaves only this helper, and the test
        // itself goes on.
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(sdk.WaitIdle());
            main.RunQueued();
        }
    }
    // Empties the list as it returns it, so the next comparison sees only later events.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

TEST(MaxAdsStrategy, FailedRewardedLoadsBackOffAndReportOncePerStreak) {
    AdsRig rig;
    // The initial load and the first four retries fail and the fifth retry succeeds. The seventh
    // entry is for the reload that follows the show.
    rig.sdk.ScriptLoads("rv-unit", {false, false, false, false, false, true, false});
    rig.ads->Initialize(false, false);
    rig.Pump();
    for (int i = 0; i < 5; ++i) {
        // Advances by the delay requested last, which makes the pending retry due exactly. The
        // five passes therefore move the clock by 2, 4, 8, 16 and 32 seconds.
        rig.main.Advance(rig.main.delays.back());
        rig.Pump();
    }
    EXPECT_EQ(rig.main.delays, (std::vector<double>{2, 4, 8, 16, 32}));
    const std::vector<std::string> unavailable(3, "k_rewardedVideo unavailable");
    std::vector<std::string> expected = unavailable;
    // The error is expected once, after the third failure. The fourth and fifth failures add only
    // an unavailable event.
    expected.push_back("error AdProviderError NoFill ");
    expected.insert(expected.end(), {"k_rewardedVideo unavailable", "k_rewardedVideo unavailable", "k_rewardedVideo ready"});
    EXPECT_EQ(rig.Take(), expected);
    EXPECT_EQ(rig.strategy->RewardedVideoRetryAttempt(), 0);

    // A new streak starts again at 2 s.
    ASSERT_TRUE(rig.ads->ShowRewardedVideo(std::string("CrateSpeedUp")));
    rig.Pump();
    EXPECT_EQ(rig.main.delays.back(), 2);
    EXPECT_EQ(MaxAdsStrategy::RetryDelaySeconds(6), 64);
    // The delay doubles per attempt up to 64 seconds: attempt 6 gives 2^6 = 64, and attempt 40
    // must give the same.
    EXPECT_EQ(MaxAdsStrategy::RetryDelaySeconds(40), 64);
}

TEST(MaxAdsStrategy, RewardedShowRaisesEventsOnTheMainThreadInArrivalOrder) {
    struct Case {
        Sdk::ShowOutcome outcome;
        // The scripted SDK sends the callbacks in this order, so a reward that comes after the
        // close must also be seen after it.
        std::vector<std::string> events;
        bool reloads;
    };
    const Case cases[] = {
        {Sdk::ShowOutcome::Rewarded, {"reward CrateSpeedUp 7", "closed", "k_rewardedVideo ready"}, true},
        {Sdk::ShowOutcome::RewardAfterClose, {"closed", "reward CrateSpeedUp 7", "k_rewardedVideo ready"}, true},
        {Sdk::ShowOutcome::ClosedEarly, {"closed", "k_rewardedVideo ready"}, true},
        {Sdk::ShowOutcome::DisplayFailure, {"error AdProviderError FullscreenAdAlreadyShowing CrateSpeedUp", "k_rewardedVideo ready"}, true},
    };
    for (const Case& c : cases) {
        // A fresh rig for each case starts the load count and the ready set anew.
        AdsRig rig;
        rig.ads->Initialize(false, false);
        rig.Pump();
        rig.Take();
        rig.sdk.ScriptShow(c.outcome);
        ASSERT_TRUE(rig.ads->ShowRewardedVideo(std::string("CrateSpeedUp")));
        // Tested before the pump, so the facade must count the ad as showing from the call itself
        // and not from the displayed callback.
        EXPECT_TRUE(rig.ads->IsShowingAd());
        rig.Pump();
        EXPECT_EQ(rig.Take(), c.events);
        EXPECT_FALSE(rig.ads->IsShowingAd());
        // One load comes from initialisation and one follows the show. The display failure must
        // reload as well, since the unit is no longer ready.
        EXPECT_EQ(rig.sdk.Recorded().rewardedLoads, 2);
    }
}

TEST(MaxAdsStrategy, ShowWithNothingLoadedAnswersNoCachedAd) {
    AdsRig rig;
    // The failed load leaves a retry among the timers, but this test does not advance the clock,
    // so nothing gets loaded.
    rig.sdk.ScriptLoads("rv-unit", {false});
    rig.ads->Initialize(false, false);
    rig.Pump();
    rig.Take();
    // Asking the strategy directly only returns the result. The single error expected below
    // belongs to the facade call that follows.
    EXPECT_EQ(rig.strategy->ShowAd("CrateSpeedUp", AdType::k_rewardedVideo), ShowAdResult::NoCachedAd);
    EXPECT_FALSE(rig.ads->ShowRewardedVideo(std::string("CrateSpeedUp")));
    EXPECT_FALSE(rig.ads->IsShowingAd());
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"error NoCachedAd NoCachedAd "}));
    EXPECT_EQ(rig.sdk.Recorded().rewardedShows, 0);
}

TEST(MaxAdsStrategy, MissingUnitsAndTheBanner) {
    AdsRig rig({{"banner-unit", AdType::k_banner}});
    rig.ads->Initialize(false, false);
    rig.Pump();
    // A type without any configured unit must answer differently from a unit that has no ad
    // loaded, which gives NoCachedAd.
    EXPECT_EQ(rig.strategy->ShowAd(AdType::k_rewardedVideo), ShowAdResult::UnknownAdUnit);
    EXPECT_FALSE(rig.ads->IsRewardedVideoAvailable());
    EXPECT_EQ(rig.sdk.Recorded().rewardedLoads, 0);
    EXPECT_EQ(rig.sdk.Recorded().bannersCreated, (std::vector<std::string>{"banner-unit"}));
    EXPECT_TRUE(rig.ads->ShowBanner(std::string("TopBanner")));
    // Showing a visible banner again succeeds without a second SDK call, so the count stays at 1.
    // After hiding, the next show does reach the SDK and makes it 2.
    EXPECT_TRUE(rig.ads->ShowBanner(std::string("TopBanner")));
    EXPECT_EQ(rig.sdk.Recorded().bannerShows, 1);
    EXPECT_TRUE(rig.ads->HideBanner());
    EXPECT_FALSE(rig.ads->IsShowingAd());
    EXPECT_TRUE(rig.ads->ShowBanner(std::nullopt));
    EXPECT_EQ(rig.sdk.Recorded().bannerShows, 2);
}

TEST(MaxAdsStrategy, CallbacksQueuedBeforeShutdownAreDropped) {
    AdsRig rig;
    rig.ads->Initialize(false, false);
    rig.Pump();
    rig.Take();
    ASSERT_TRUE(rig.ads->ShowRewardedVideo(std::string("CrateSpeedUp")));
    ASSERT_TRUE(rig.sdk.WaitIdle());  // posted, not yet handled
    rig.strategy->Shutdown();
    // The posted actions still run here. They must raise nothing because the strategy was shut
    // down after they were posted.
    rig.main.RunQueued();
    EXPECT_TRUE(rig.Take().empty());
}

TEST(QuarnAds, PrivacyStatesReachTheSdkFlagsByTable) {
    struct Case {
        const char* service;
        ConsentTypes type;
        // True withdraws a permission, so a restricted GDPR row expects consent false and an
        // unrestricted one expects it true.
        bool restricted;
        bool consent, doNotSell;
        std::vector<std::string> audience;
    };
    // Before each case: consent on, do-not-sell off.
    const Case cases[] = {
        {"AppLovin", ConsentTypes::GDPR, true, false, false, {}},
        {"AppLovin", ConsentTypes::GDPR, false, true, false, {}},
        {"ironSource", ConsentTypes::CCPA, true, true, true, {"LDU"}},
        {"Fyber", ConsentTypes::COPPA, true, true, false, {}},
        {"GoogleAds", ConsentTypes::NoTracking, true, false, true, {"LDU"}},
        {"Mintegral", ConsentTypes::FullPrivacy, true, false, true, {"LDU"}},
        {"Mintegral", ConsentTypes::DMA, false, true, false, {}},
        {"SomeOtherSdk", ConsentTypes::NoTracking, true, true, false, {}},
    };
    // The rows show which flags a type may touch: CCPA leaves consent alone, COPPA changes neither
    // flag, and NoTracking and FullPrivacy change both. A service name that is not recognised must
    // leave everything as it was, even for NoTracking.
    for (const Case& c : cases) {
        AdsRig rig;
        rig.ads->Initialize(false, false);
        rig.ads->SetGDPRConsent(GDPRConsent::Given);
        rig.strategy->SetDoNotSellData(false);
        rig.ads->ApplyPrivacyState(c.service, c.type, c.restricted);
        // Needs no pump, because the scripted SDK records flags on the calling thread and does not
        // queue them.
        const auto r = rig.sdk.Recorded();
        EXPECT_EQ(r.hasUserConsent, c.consent) << c.service << " " << ConsentTypeName(c.type);
        EXPECT_EQ(r.doNotSell, c.doNotSell) << c.service << " " << ConsentTypeName(c.type);
        EXPECT_EQ(r.audienceOptions, c.audience) << c.service << " " << ConsentTypeName(c.type);
    }
}

TEST(QuarnAds, OptOutThenConsentAndTheUserId) {
    AdsRig rig;
    rig.ads->Initialize(true, false);
    // Initialising with the first argument true must leave consent off, and a later answer from
    // the player must still be able to turn it on.
    EXPECT_FALSE(rig.sdk.Recorded().hasUserConsent);
    EXPECT_EQ(rig.sdk.Recorded().sdkKey, "sdk-key");
    rig.ads->SetGDPRConsent(GDPRConsent::Given);
    EXPECT_EQ(rig.ads->GetGDPRConsent(), GDPRConsent::Given);
    rig.ads->SetUserId("player-1");
    EXPECT_EQ(rig.sdk.Recorded().userId, "player-1");
}

TEST(QuarnAds, ZonesAndPlacements) {
    AdsRig rig;
    rig.ads->Initialize(false, false);
    rig.Pump();
    rig.Take();
    EXPECT_TRUE(rig.ads->IsAdCached(QuarnAds::k_nDefaultAdZone));
    EXPECT_TRUE(rig.ads->IsAdCached(QuarnAds::k_nCurrentAdZone));
    // The rig has two zones, so 7 lies past the end. The negative -3 must be refused as well,
    // although the named zone constants above are accepted.
    EXPECT_FALSE(rig.ads->IsAdCached(7));
    EXPECT_FALSE(rig.ads->IsAdCached(-3));
    // This placement exists but belongs to a rewarded zone, so an interstitial request gets the
    // same error as an unknown placement.
    EXPECT_FALSE(rig.ads->ShowInterstitial(std::string("CrateSpeedUp")));
    EXPECT_FALSE(rig.ads->ShowRewardedVideo(std::string("Nowhere")));
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"error ZoneNotCorrect ZoneNotCorrect ", "error ZoneNotCorrect ZoneNotCorrect "}));
    EXPECT_TRUE(rig.ads->ShowAd(0));
    EXPECT_FALSE(rig.ads->GetAdInfo("Nowhere"));

    // Without zones the default and current zone refer to nothing, and both calls must return
    // false.
    QuarnAds empty({}, {});
    empty.Initialize(false, false);
    EXPECT_FALSE(empty.IsAdCached(QuarnAds::k_nDefaultAdZone));
    EXPECT_FALSE(empty.ShowAd(QuarnAds::k_nCurrentAdZone));
}

TEST(QuarnAds, WaitingShowTimesOutOrShowsOnceLoaded) {
    AdsRig rig;
    // The first load fails, and the retry due after 2 seconds succeeds.
    rig.sdk.ScriptLoads("rv-unit", {false, true});
    rig.ads->Initialize(false, false);
    rig.Pump();
    std::vector<std::string> calls;
    auto record = [&](const char* what) { return [&calls, what] { calls.push_back(what); }; };
    rig.ads->ShowAd("CrateSpeedUp", 1.0, record("displayed"), record("complete"), record("error"));
    // Three updates of 0.5 s pass the 1 s limit. The timer clock stands still meanwhile, so the
    // retry cannot rescue this show, and the error must come only once.
    for (int frame = 0; frame < 3; ++frame) rig.ads->Update(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"error"}));

    calls.clear();
    rig.ads->ShowAd("CrateSpeedUp", 10.0, record("displayed"), record("complete"), record("error"));
    // Retries follow this clock, while the waiting show counts the time given to Update. Advancing
    // 2 s loads the ad without using up any of the 10 s limit.
    rig.main.Advance(2);
    rig.Pump();
    rig.ads->Update(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"displayed"}));
    rig.Pump();
    // The close reaches the main thread in the pump, and the complete callback is expected once
    // this update has run.
    rig.ads->Update(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"displayed", "complete"}));
}

TEST(QuarnAds, NoProviderAndEditorStrategies) {
    std::vector<std::string> errors;
    QuarnAds none({"k", {{"Crates", AdType::k_rewardedVideo, "CrateSpeedUp", "", "Coins", "", ""}}, {}, false, true}, {});
    auto handle = none.Events().ErrorOccured.Subscribe(
        [&](ShowAdResult r, const ErrorDescription&) { errors.emplace_back(ShowAdResultName(r)); });
    none.Initialize(false, true);
    EXPECT_FALSE(none.ShowRewardedVideo(std::string("CrateSpeedUp")));
    // Leaving out the placement must give the same answer and error as naming one.
    EXPECT_FALSE(none.ShowRewardedVideo(std::nullopt));
    EXPECT_FALSE(none.IsRewardedVideoAvailable());
    EXPECT_EQ(errors, (std::vector<std::string>{"NoCachedAd", "NoCachedAd"}));
    EXPECT_THROW(none.Provider()->SetIsShowingAd(true), base::NotImplementedException);

    QuarnAds::Services editorServices;
    editorServices.inEditor = true;
    QuarnAds editor({"k", {{"Crates", AdType::k_rewardedVideo, "CrateSpeedUp", "", "Coins", "", ""}}, {}, false, true}, editorServices);
    std::vector<std::string> seen;
    auto a = editor.Events().AdAvailabilityChanged.Subscribe([&](AdType t, bool) { seen.emplace_back(AdTypeName(t)); });
    auto b = editor.Events().IncentivePerformed.Subscribe([&](const std::string& c, int32_t n) { seen.push_back(c + " " + std::to_string(n)); });
    auto c = editor.Events().AdClosed.Subscribe([&] { seen.emplace_back("closed"); });
    editor.Initialize(false, true);
    EXPECT_TRUE(editor.ShowRewardedVideo(std::string("CrateSpeedUp")));
    // There is no SDK thread or pump here, so the events must all have arrived by the time the
    // show returns. The reward carries the zone's "Coins", whereas the device strategy reports the
    // placement.
    EXPECT_EQ(seen, (std::vector<std::string>{"k_rewardedVideo", "k_interstitial", "k_banner", "k_offerWall", "closed", "Coins 100"}));
    // The cast is unchecked and relies on inEditor having selected the editor strategy.
    const auto* panel = static_cast<EditorStrategy*>(editor.Provider())->Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->m_adType, "k_rewardedVideo");
    EXPECT_EQ(panel->m_placementName, "CrateSpeedUp");
}

TEST(AdTypes, ErrorDescriptionTextAndServiceNames) {
    // Each text field has its own value, so two swapped fields would change the expected text.
    const ErrorDescription d{10006, "AdProviderError", "d", "n", "np", "p", "c"};
    EXPECT_EQ(d.ToString(), "Error Code 10006\nError Name AdProviderError\nDescription d\nNetworkName n\nNetworkPlacement np\nPlacement p\nCreativeId c\n");
    EXPECT_EQ(GetDPSNames().size(), 9u);
    EXPECT_EQ(GetDPSNames().front(), "AppLovin");
}

}  // namespace
}  // namespace pitlune::ads
