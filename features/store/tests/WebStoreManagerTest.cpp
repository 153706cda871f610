/*
 * Drives the web store manager from outside, through the service callbacks it is given, and checks
 * what it sends, shows, opens and logs. The fixture stands in for the backend, the player, the
 * clocks and the platform: a test starts a routine, runs frames, answers a recorded request by its
 * index and then looks at the manager's lists and the recorded popups. Requests are numbered in
 * the order they are sent, so an added or removed call shifts the indexes that follow it in a
 * test. The last tests need no fixture and check the free gift, popup and settings rules directly.
 */
#include "backend/request/testing/RecordingRequestHandler.h"
#include "base/JsonReader.h"
#include "engine/Engine.h"
#include "features/store/webstore/WebStoreManager.h"
#include "foundation/QZStaticCoroutine.h"

#include <gtest/gtest.h>

namespace pitlune::store {
namespace {

using base::DateTime;
using base::DateTimeKind;

// The flag is set only once the awaited routine has run to its end. Both parameters are taken by
// value so that they live in the coroutine's own frame, and the shared flag stays valid even if
// the routine outlasts the test's copy.
kiln::Task Track(kiln::Task routine, std::shared_ptr<bool> done) {
    co_await routine;
    *done = true;
}

// The manager over a recording request handler, its routines run frame by frame by an engine
// on a virtual clock; every popup, browser open, event and log line recorded.
struct WebStore : ::testing::Test {
    std::shared_ptr<kiln::VirtualTimeSource> frameClock = std::make_shared<kiln::VirtualTimeSource>();
    // This must stay below frameClock: members are initialised in declaration order, and the
    // engine's configuration copies that pointer.
    kiln::Engine engine{Config(frameClock)};
    double realNow = 0.0;
    bool flag = true;
    // These two hold the callbacks the manager registers in SetUp; a test calls them to play a
    // flag change or an incoming link.
    std::function<void(bool)> flagChanged;
    std::function<void(const std::string&)> linkOpened;
    std::string launchUrl;
    // With no value the player never answers: the confirmation callback is dropped without being
    // called.
    std::optional<bool> playerAnswer = true;
    testing::RecordingRequestHandler requests;
    std::vector<std::string> popups, opened, logs;
    int unclaimedEvents = 0;
    DateTime lastGift = DateTime::UnixEpoch;
    // Declared last so that it is destroyed first, while the recorders and the request handler its
    // services point to still exist.
    std::unique_ptr<WebStoreManager> manager;

    // Static because it runs while the fixture's members are still being initialised.
    static kiln::EngineConfig Config(const std::shared_ptr<kiln::VirtualTimeSource>& source) {
        kiln::EngineConfig config;
        config.timeSource = source;
        return config;
    }
    WebStore() { kiln::Engine::SetCurrent(&engine); }
    ~WebStore() override { kiln::Engine::SetCurrent(nullptr); }

    // Each service reads or writes a fixture member through the captured pointer, so a test can
    // change flag, launchUrl, playerAnswer or lastGift later and the next call sees the new value.
    void SetUp() override {
        WebStoreManagerServices s;
        s.isWebStoreEnabled = [this] { return flag; };
        s.onWebStoreEnabledChanged = [this](std::function<void(bool)> f) { flagChanged = std::move(f); };
        s.launchUrl = [this] { return launchUrl; };
        s.onDeepLinkActivated = [this](std::function<void(const std::string&)> f) { linkOpened = std::move(f); };
        s.appsFlyerId = [] { return std::string("af-1"); };
        s.startRoutine = [](kiln::Task t) { QZStaticCoroutine::Start(std::move(t)); };
        // A reference into s, so everything must be filled in before s is moved into the manager
        // at the end.
        WebStoreServices& p = s.provider;
        p.requestHandler = &requests;
        p.realtimeNow = [this] { return realNow; };
        p.utcNow = [] { return DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc); };
        p.lastFreeGiftTime = [this] { return lastGift; };
        p.storeLastFreeGiftTime = [this](DateTime t) { lastGift = t; };
        p.routeHasUnclaimedPurchasesChanged = [this] { ++unclaimedEvents; };
        p.showLinkingInProgress = [this] { popups.push_back("in progress"); };
        p.hideLinkingInProgress = [this] { popups.push_back("hide"); };
        p.showLinkingSucceeded = [this] { popups.push_back("succeeded"); };
        p.showLinkingFailed = [this] { popups.push_back("failed"); };
        p.showClaimFailed = [this](WebStoreClaimPurchaseError e) { popups.push_back("claim failed " + std::to_string(static_cast<int>(e))); };
        p.openUrl = [this](const std::string& url) { opened.push_back(url); };
        p.confirmAccountLink = [this](std::function<void(bool)> answer) {
            if (playerAnswer) answer(*playerAnswer);
        };
        p.log = [this](const std::string& line) { logs.push_back(line); };
        p.logError = [this](const std::string& line) { logs.push_back("error: " + line); };
        manager = std::make_unique<WebStoreManager>(std::move(s));
    }
    // Both the real-time value and the engine's clock advance before the frame runs, so routines
    // resumed in it see the new time and the two never drift apart.
    void Frame(double seconds = 0.1) {
        realNow += seconds;
        frameClock->Advance(seconds);
        engine.RunFrame();
    }
    // The routine runs at once up to its first wait. One that has nothing to wait for is therefore
    // already done when this returns, which several tests check without running a frame.
    std::shared_ptr<bool> Start(kiln::Task routine) {
        auto done = std::make_shared<bool>(false);
        QZStaticCoroutine::Start(Track(std::move(routine), done));
        return done;
    }
    // Fits only a start without a launch link, since one frame must be enough. The fatal assertion
    // leaves this helper, not the test that called it.
    void Initialise() {
        auto done = Start(manager->Initialise());
        Frame();
        ASSERT_TRUE(*done);
    }
    bool AnyLogHolds(const std::string& text) const {
        return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // An empty receivedAt stands for a prize without a time, which the manager turns into
    // DateTime::MinValue.
    static std::shared_ptr<WebStoreUnclaimedPurchaseDTO> Prize(const std::string& id, std::string receivedAt = "") {
        auto p = std::make_shared<WebStoreUnclaimedPurchaseDTO>();
        p->id = id;
        p->receiptId = "r-" + id;
        p->receivedAt = receivedAt;
        return p;
    }
};

TEST_F(WebStore, TheFlagChoosesTheProviderAndEachNoticeMakesAFreshOne) {
    flag = false;
    Initialise();
    EXPECT_STREQ(manager->ActiveImplDebugName(), "DisabledWebStoreImpl");
    EXPECT_FALSE(manager->UISettings().InboxUIVisible);  // the disabled store's answer, whatever is stored
    EXPECT_EQ(manager->UISettings().SettingsTargetPage, WebStoreTargetPage::UNKNOWN);
    auto check = Start(manager->CheckForUnclaimedPurchases());
    EXPECT_TRUE(*check);
    // The disabled store finishes the check at once and sends nothing.
    EXPECT_TRUE(requests.calls.empty());

    // The notice's own argument decides: flag is still false here, yet the enabled provider is
    // chosen.
    flagChanged(true);
    EXPECT_STREQ(manager->ActiveImplDebugName(), "StashWebStoreImpl");
    EXPECT_TRUE(manager->UISettings().InboxUIVisible);
    manager->Impl().DebugOnly_AddFakeUnclaimedPurchases();
    EXPECT_EQ(manager->GetUnclaimedPurchases().size(), 6u);
    EXPECT_EQ(manager->GetUnclaimedPurchases()[5]->Rewards.size(), 6u);
    // Six purchases were added but the change is announced once.
    EXPECT_EQ(unclaimedEvents, 1);
    flagChanged(true);  // the same provider again: a new instance, the cache dropped
    EXPECT_TRUE(manager->GetUnclaimedPurchases().empty());
    EXPECT_FALSE(manager->HasUnclaimedPurchases());
    // Dropping a cache that held purchases is announced too, so a listener does not keep showing
    // prizes that the new instance lacks.
    EXPECT_EQ(unclaimedEvents, 2);
    // Disposing falls back to the disabled provider, and the later notice must not bring the other
    // one back.
    manager->Dispose();
    flagChanged(true);  // after dispose a notice changes nothing
    EXPECT_STREQ(manager->ActiveImplDebugName(), "DisabledWebStoreImpl");
}

// Each row gives a link, the player's answer and the code the backend should receive, if any. A
// request needs both a well-formed link and a yes; the code is sent decoded, so "abc%2D1" arrives
// as "abc-1".
TEST_F(WebStore, OnlyAWellFormedDeepLinkThePlayerConfirmsLinksTheAccount) {
    Initialise();
    struct Case {
        std::string url;
        std::optional<bool> answer;
        std::optional<std::string> sentCode;
    };
    const std::vector<Case> cases{
        {"pitlune://stash/login?code=abc123", true, "abc123"},
        {"pitlune://stash/login?code=abc%2D1", true, "abc-1"},
        {"pitlune://stash/login?code=abc123", false, std::nullopt},
        {"pitlune://stash/login?code=abc123", std::nullopt, std::nullopt},  // never answered: the frame goes on
        {"pitlune://stash/login?code=", true, std::nullopt},
        {"pitlune://stash/login?code=a/login?code=b", true, std::nullopt},
        {"pitlune://stash/login?code=a b", true, std::nullopt},
        {"https://elsewhere.example/login?code=abc", true, std::nullopt},
        {"pitlune://stashed/login?code=abc", true, std::nullopt},
    };
    for (const auto& c : cases) {
        // Clearing the calls makes this row's request index 0 again and keeps an earlier row's
        // request from passing for this one.
        requests.calls.clear();
        playerAnswer = c.answer;
        linkOpened(c.url);
        Frame();
        if (c.sentCode) {
            ASSERT_EQ(requests.calls.size(), 1u) << c.url;
            EXPECT_EQ(requests.Last().Url, "api/game/webstore/accountlink");
            EXPECT_EQ(requests.Last().Payload->at("loginCode"), *c.sentCode);
            EXPECT_EQ(requests.Last().Payload->at("appsFlyerId"), "af-1");
            requests.Succeed(0, std::make_shared<QuarnResponse>());
        } else {
            EXPECT_TRUE(requests.calls.empty()) << c.url;
        }
        // The last link is remembered even when it was malformed or the player declined it.
        EXPECT_EQ(manager->LastDeepLinkActivated, c.url);
    }
    // No link and no challenge reaches a log line; an in-session link shows no popup.
    EXPECT_FALSE(AnyLogHolds("abc123"));
    // This catches raw links as well, because the codes in the table that are not empty all begin
    // with "a".
    EXPECT_FALSE(AnyLogHolds("code=a"));
    EXPECT_TRUE(popups.empty());
}

TEST_F(WebStore, ALaunchLinkIsLinkedDuringBootWithItsPopupsAndTheSettingCanTurnLinkingOff) {
    launchUrl = "pitlune://stash/login?code=boot1";
    // The Initialise helper cannot be used here: it asserts that one frame finishes the start,
    // while this start is still waiting for the account link.
    auto init = Start(manager->Initialise());
    Frame();
    EXPECT_FALSE(*init);  // the boot waits for the link's answer
    ASSERT_EQ(requests.calls.size(), 1u);
    // A refused link ends the wait as well, so a conflict at the backend does not hold up the
    // boot.
    requests.Fail(0, 409, "Conflict");
    Frame();
    EXPECT_TRUE(*init);
    EXPECT_EQ(popups, std::vector<std::string>{"failed"});  // Boot: no in-progress popup, the failure shown

    WebStoreSettings settings;
    // The setting is changed after the start and still applies to the next link, so the request
    // count stays at 1 from the boot.
    settings.NetworkSettings.DisableDeepLinkAuthentication = true;
    manager->UpdateSettings(settings);
    linkOpened("pitlune://stash/login?code=later");
    Frame();
    EXPECT_EQ(requests.calls.size(), 1u);
    EXPECT_TRUE(AnyLogHolds("Disabling the deep link authentication"));
}

// Requests are answered by index: 0 is the check, 1 the fetch, 2 and 3 the two claims, 4 the claim
// that fails. The purchases history comes last.
TEST_F(WebStore, ChecksFetchesAndClaimsKeepTheFlagAndTheListsAsTheBackendSays) {
    Initialise();
    auto check = Start(manager->CheckForUnclaimedPurchases());
    ASSERT_EQ(requests.Last().Url, "api/game/paddock/hasunclaimedprizes");
    auto has = std::make_shared<WebStoreCheckForUnclaimedPurchasesResponse>();
    has->hasUnclaimedPrizes = true;
    requests.Succeed(0, has);
    Frame();
    EXPECT_TRUE(*check);
    EXPECT_TRUE(manager->HasUnclaimedPurchases());
    EXPECT_EQ(unclaimedEvents, 1);

    auto fetch = Start(manager->FetchUnclaimedPurchases());
    auto prizes = std::make_shared<WebStoreFetchUnclaimedPurchasesResponse>();
    // The first time carries an offset: 10:00 at +02:00 is 08:00 UTC, which is the value checked
    // below. The second prize has no time.
    prizes->prizes = std::vector{Prize("p1", "2026-05-31T10:00:00+02:00"), Prize("p2")};
    requests.Succeed(1, prizes);
    Frame();
    EXPECT_TRUE(*fetch);
    ASSERT_EQ(manager->GetUnclaimedPurchases().size(), 2u);
    EXPECT_EQ(manager->GetUnclaimedPurchases()[0]->ReceivedAt, DateTime(2026, 5, 31, 8, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(manager->GetUnclaimedPurchases()[1]->ReceivedAt, DateTime::MinValue);

    // A claim whose reply says more prizes wait keeps the list; one that says none empties it.
    auto more = std::make_shared<WebStoreClaimPurchaseResponse>();
    more->hasUnclaimedPrizes = true;
    Start(manager->ClaimPurchase(manager->GetUnclaimedPurchases()[0]));
    EXPECT_EQ(requests.Last().Url, "api/game/paddock/claimprize");
    EXPECT_EQ(*requests.Last().Payload, Payload({{"prizeId", "p1"}}));
    EXPECT_EQ(requests.Last().Context->RewardSource(), "Webstore");
    requests.Succeed(2, more);
    // The claimed prize is still listed: a claim does not remove its own entry, and only the
    // reply's flag decides whether the list is kept or emptied. No frame is needed, as the lists
    // change while the reply is handled.
    EXPECT_EQ(manager->GetUnclaimedPurchases().size(), 2u);
    Start(manager->ClaimPurchase(manager->GetUnclaimedPurchases()[1]));
    // The flag is left unset in this reply, which counts as no more prizes.
    requests.Succeed(3, std::make_shared<WebStoreClaimPurchaseResponse>());
    EXPECT_FALSE(manager->HasUnclaimedPurchases());
    EXPECT_TRUE(manager->GetUnclaimedPurchases().empty());
    // The fetch and both claims together added a single event to the one from the check.
    EXPECT_EQ(unclaimedEvents, 2);

    // Nothing waits now: the fetch is skipped unless forced; a failed claim shows the retry popup.
    Start(manager->FetchUnclaimedPurchases());
    // Still the check, the fetch and two claims: the skipped fetch sent nothing.
    EXPECT_EQ(requests.calls.size(), 4u);
    // This purchase was never in the manager's list, yet claiming it sends a request, which is
    // then failed as index 4.
    auto purchase = std::make_shared<WebStoreUnclaimedPurchase>();
    Start(manager->ClaimPurchase(purchase));
    requests.Fail(4, 500);
    EXPECT_EQ(popups.back(), "claim failed 0");

    // No amount is passed and the settings are untouched, so the request asks for 25 per page.
    Start(manager->FetchClaimedPurchases());
    EXPECT_EQ(requests.Last().Url, "api/game/paddock/prizeshistory?amountPerPage=25");
}

TEST_F(WebStore, ARefusedOrUnansweredRequestEndsItsRoutineAndALateAnswerChangesNothing) {
    Initialise();
    // The handler turns the request away, and the routine must end at once instead of waiting for
    // a reply that cannot come.
    requests.dropAll = true;
    auto refused = Start(manager->CheckForUnclaimedPurchases());
    EXPECT_TRUE(*refused);
    requests.dropAll = false;

    auto unanswered = Start(manager->CheckForUnclaimedPurchases());
    // Each frame is 0.1 s, so 1230 frames make 123 s. Stopping early when the routine ends lets
    // the next line catch a time-out that comes too soon. The 20 frames after it reach 125 s, so
    // the limit must fall between the two.
    for (int i = 0; i < 1230 && !*unanswered; ++i) Frame();
    EXPECT_FALSE(*unanswered);  // 123 s: still within the limit
    for (int i = 0; i < 20 && !*unanswered; ++i) Frame();
    EXPECT_TRUE(*unanswered);
    auto late = std::make_shared<WebStoreCheckForUnclaimedPurchasesResponse>();
    late->hasUnclaimedPrizes = true;
    // The routine has already given up, so this reply must not raise the flag although it says
    // prizes wait.
    requests.Succeed(0, late);
    EXPECT_FALSE(manager->HasUnclaimedPurchases());
    EXPECT_TRUE(AnyLogHolds("No answer within the request time-out."));
}

TEST_F(WebStore, APreAuthorisedLinkOpensOnlyOverHttpsAndIsNeverLogged) {
    Initialise();
    const std::string secret = "https://store.example/login?auth=SECRET-TOKEN";
    // This is called directly and not started as a routine; the request goes out within the call
    // and the reply is handled without a frame.
    manager->AuthenticateThenGoToWebStorePage(WebStoreTargetPage::STORE, WebStoreAuthenticateContext::InSession);
    EXPECT_EQ(requests.Last().Url, "api/game/webstore/generatepreauthurl");
    EXPECT_EQ(requests.Last().Payload->at("target"), "STORE");
    auto reply = std::make_shared<WebStorePreAuthUrlResponse>();
    reply->url = secret;
    requests.Succeed(0, reply);
    EXPECT_EQ(opened, std::vector<std::string>{secret});
    EXPECT_EQ(popups, (std::vector<std::string>{"in progress", "hide"}));

    popups.clear();
    manager->AuthenticateThenGoToWebStorePage(WebStoreTargetPage::HOME, WebStoreAuthenticateContext::InSession);
    // The same reply object is reused with a plain http link. The backend call succeeds, but the
    // link is refused on the client, so nothing opens and the failure popup follows the hidden
    // progress popup.
    reply->url = "http://store.example/login?auth=SECRET-TOKEN";
    requests.Succeed(1, reply);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(popups, (std::vector<std::string>{"in progress", "hide", "failed"}));
    // Both links carry the same token, so one search covers the opened link and the refused one.
    EXPECT_FALSE(AnyLogHolds("SECRET-TOKEN"));

    // Without a known target page no request is sent, and the count stays at 2.
    manager->AuthenticateThenGoToWebStorePage(WebStoreTargetPage::UNKNOWN, WebStoreAuthenticateContext::InSession);
    EXPECT_EQ(requests.calls.size(), 2u);
}

// The refresh time is the given midnight plus the offset in seconds, and a gift counts as claimed
// when it was taken at or after it. A gift at exactly 00:00 is claimed; one a second earlier is
// not.
TEST(WebStoreFreeGift, TheGiftCountsAsTakenFromTheDaysRefreshTime) {
    const DateTime midnight(2026, 6, 1, 0, 0, 0, DateTimeKind::Utc);
    struct Case {
        DateTime last;
        DateTime now;
        int32_t seconds;
        bool claimed;
        DateTime refresh;
    };
    // In the third row 3600 seconds move the refresh from 00:00 to 01:00. In the last, now is
    // 02:00 on 2 June while the given midnight is 1 June, so the refresh moves on a day to 2 June
    // 00:00 and the gift taken at 01:00 counts.
    const std::vector<Case> cases{
        {midnight, midnight.AddHours(12), 0, true, midnight},
        {midnight.AddSeconds(-1), midnight.AddHours(12), 0, false, midnight},
        {midnight.AddHours(-20), midnight.AddMinutes(30), 3600, false, midnight.AddHours(1)},
        {DateTime::UnixEpoch, midnight.AddHours(12), 0, false, midnight},
        // The device's local date behind the UTC date: tomorrow's refresh is today's.
        {midnight.AddHours(25), midnight.AddHours(26), 0, true, midnight.AddDays(1)},
    };
    for (const auto& c : cases) {
        const FreeGiftMetadata gift = FreeGiftMetadata::Compute(c.last, c.now, midnight, c.seconds);
        EXPECT_EQ(gift.IsFreeGiftClaimed, c.claimed) << c.last.ToString();
        EXPECT_EQ(gift.TodayRefreshTime, c.refresh) << c.last.ToString();
        // The next unlock is one day after the refresh, whether or not the gift was claimed.
        EXPECT_EQ(gift.NewUnlockTime, c.refresh.AddDays(1));
    }
}

// The whole context must lie within the allowed set: All is refused against Boot although the two
// overlap, and None is refused even when everything is allowed.
TEST(WebStoreSettingsRules, APopupShowsOnlyForAContextInTheAllowedSet) {
    using C = WebStoreAuthenticateContext;
    EXPECT_TRUE(IsPopupAllowed(C::Boot, C::All));
    EXPECT_TRUE(IsPopupAllowed(C::Boot, C::Boot));
    EXPECT_FALSE(IsPopupAllowed(C::InSession, C::Boot));
    EXPECT_FALSE(IsPopupAllowed(C::None, C::All));
    EXPECT_FALSE(IsPopupAllowed(C::All, C::Boot));
}

// The JSON is laid over values already set, and nested objects are merged member by member:
// UISettings is named, yet its MaxBonusRewardsToShow keeps the 3 set before. Enums arrive as
// numbers, so 0 reads as Disabled and 1 as STORE.
TEST(WebStoreSettingsRules, ARemoteObjectReplacesOnlyTheMembersItNames) {
    WebStoreSettings designers;
    designers.StashWebStoreURL = "https://designers.example/store";
    designers.UISettings.MaxBonusRewardsToShow = 3;
    WebStoreSettings laid = designers;
    base::ReadJsonInto(laid, R"({"DefaultProviderWhenEnabled":0,"UISettings":{"SettingsTargetPage":1},
                                 "NetworkSettings":{"DefaultClaimedPurchasesToFetch":10}})",
                       "WebStoreSettings");
    EXPECT_EQ(laid.DefaultProviderWhenEnabled, WebStoreProvider::Disabled);
    EXPECT_EQ(laid.UISettings.SettingsTargetPage, WebStoreTargetPage::STORE);
    EXPECT_EQ(laid.UISettings.MaxBonusRewardsToShow, 3);
    // Neither the JSON nor the code above sets this member, so the built-in default must survive;
    // the same holds for IsClaimPurchaseQuiet.
    EXPECT_EQ(laid.UISettings.ContextWhereDeepLinkAuthenticateSuccessPopupsAllowed, WebStoreAuthenticateContext::Boot);
    EXPECT_EQ(laid.NetworkSettings.DefaultClaimedPurchasesToFetch, 10);
    EXPECT_TRUE(laid.NetworkSettings.IsClaimPurchaseQuiet);
    EXPECT_EQ(laid.StashWebStoreURL, "https://designers.example/store");
}

}  // namespace
}  // namespace pitlune::store
