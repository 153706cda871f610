// Watch to earn in the composed program against the fixture backend's rewarded adverts, on the
// virtual clock, with the desktop's mock advert (it closes, then rewards). A fresh install is
// asked about personalised ads before its first video; it declines, and each video then claims
// the next stage of the ladder from the backend, which grants it: coins, cash, a boost, and a
// crate whose rewards open. The ladder's rows follow each claim, the claim of the last stage
// closes the ladder, the twentieth video since the answer asks again, and the player's consent
// never becomes Given without an agreement. The do-not-sell tick of the CCPA question is stored
// only while its row is shown. The settings screen's question answers once per opening. Losing
// focus then rebuilds the reminders through the notifications facade.

#include "app/compose/BootSetup.h"
#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "features/platform_services/module/PlatformRowTypes.h"
#include "features/platform_services/module/WatchToEarnScreens.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "platform/social/ads/MaxAdsStrategy.h"
#include "platform/social/ads/QuarnAds.h"
#include "platform/social/ads/testing/ScriptedMediationSdk.h"
#include "platform/social/ads/RewardedAdsManager.h"
#include "platform/social/PersonalisedAdsConsent.h"
#include "platform/social/consent/AgeStrategies.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureRewardedAds.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/ScreenPayloads.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnAudioEventCode.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <sstream>

namespace pitlune::client {
namespace {

// The mediation SDK's callbacks, posted from its thread to the program's main thread (this
// test's thread, which runs the frames): delivered in arrival order before each frame.
class MainThreadQueue {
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
    // Callbacks left when a run ended belong to its strategy, which is gone.
    void Clear() {
        std::lock_guard lock(m_lock);
        m_queued.clear();
    }

private:
    std::mutex m_lock;
    std::vector<std::function<void()>> m_queued;
};

MainThreadQueue& MainThread() {
    static MainThreadQueue queue;
    return queue;
}

// The scripted SDK of the run under way (none with the desktop's mock).
ads::testing::ScriptedMediationSdk*& RunningSdk() {
    static ads::testing::ScriptedMediationSdk* sdk = nullptr;
    return sdk;
}

// Delivers the SDK's callbacks: first those it still owes for the calls made so far (its thread
// answers in real time, while idle frames on the virtual clock take next to none, so a loaded
// machine would otherwise run a wait's whole budget before a video's reward arrives).
void DeliverSdkCallbacks() {
    if (ads::testing::ScriptedMediationSdk* sdk = RunningSdk()) sdk->WaitIdle();
    MainThread().Drain();
}

// Frames until the condition holds, the SDK's callbacks delivered before each, for at most two
// minutes of game time (the fixture answers on real sockets: game time stands while a reply is
// on its way).
boot_rig::FramesRun AdFramesUntil(kiln::HeadlessHost& host, const std::function<bool()>& condition) {
    DeliverSdkCallbacks();
    return boot_rig::RunUntil(host, condition, {.gameSeconds = 120.0, .eachFrame = [] { DeliverSdkCallbacks(); }});
}

ads::QuarnAds* AdsFacade() {
    IPlatformSocialServices* social = BootSetup::Get().services.social;
    return social != nullptr ? dynamic_cast<ads::QuarnAds*>(social->Ads()) : nullptr;
}

// The ladder's advert is loaded (the mediation SDK loads after its start and after each show).
bool LadderAdReady() {
    ads::QuarnAds* facade = AdsFacade();
    return facade != nullptr && facade->IsAdZoneAvailable(ads::AdPlacements::rolling_reward);
}

template <class T>
T* OpenPopupOf(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(name)) return nullptr;
    return dynamic_cast<T*>(screens->GetPopup(name));
}

// The question popup once its opening's data arrived and it waits for an answer.
template <class T>
T* Asking(PopupNames name) {
    T* popup = OpenPopupOf<T>(name);
    return popup != nullptr && popup->Unanswered() ? popup : nullptr;
}

bool IsOpen(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr && screens->IsPopupOpen(name);
}

ads::RewardedAdsHandler* LadderHandler() {
    auto* row = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager());
    return row != nullptr ? row->Handler(ads::RewardedAdType::WatchToEarnAd) : nullptr;
}

// The strategy the consent flow picks for an adult where no tracking prompt is required.
void AskAsAnAdult(bool ccpa) {
    ConsentStrategyContext context;
    context.restrictions = AgeRestrictionsFor(AgeGroup::AgeGroup3);
    context.cmpRequired = [] { return false; };
    context.ccpaRequired = [ccpa] { return ccpa; };
    context.openPopup = rows::OpenRewardedAdsConsentPopup;
    Game::PersonalisedAdsConsentManager()->InitialiseStrategy(ChoosePersonalisedAdsConsentStrategy(context));
}

struct LadderStep {
    int64_t coins = 0, cash = 0;
    int32_t boosts = 0;
    bool crateOpened = false;
    std::vector<ads::LadderStageState> rows;
    std::string earned;
};

struct AdRunSeen {
    bool adReady = false, ladderOpened = false, askedFirst = false, askedAgain = false, ladderClosedAtTheEnd = false;
    int32_t optionAfterDecline = -1;
    int32_t counterAfterDecline = -1;
    std::vector<LadderStep> steps;
    int32_t claims = 0;
    int32_t counterAtEnd = -1;
    ads::GDPRConsent facadeConsent = ads::GDPRConsent::Given;
    bool ccpaShownStored = false, ccpaHiddenKept = false;
    bool remindersRebuilt = false;
    // The settings screen's question: its answers in order, and whether the popup showed its two
    // answers in place of the single button and closed after each answer.
    std::vector<bool> settingsAnswers;
    int32_t mutes = 0, unmutes = 0;  // the audio events routed while the videos played
    bool settingsTwoButtons = false, settingsClosed = false;
};

void PlayTheLadder(kiln::HeadlessHost& host, testing::FixtureBackend& fixture, AdRunSeen& seen) {
    AskAsAnAdult(false);
    RouterSubscription audio(EventRouter::Global(), EventRouter::Handler2([&seen](EventValue code, const EventParameter&) {
        ++(code == EventValue(QuarnAudioEventCode::Mute) ? seen.mutes : seen.unmutes);
    }), std::vector<EventValue>{QuarnAudioEventCode::Mute, QuarnAudioEventCode::Unmute});
    const std::string player = fixture.PlayerIds().back();
    const auto balance = [&](const char* key) { return fixture.Profile(player).value(key, int64_t{0}); };
    seen.adReady = AdFramesUntil(host, LadderAdReady);
    EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                     EventParameter(EventParameterArray{EventParameter(PopupNames::WTEPopup), EventParameter(true)}));
    seen.ladderOpened = AdFramesUntil(host, [] { return OpenPopupOf<rows::UIWTEPopup>(PopupNames::WTEPopup) != nullptr; });
    // The watch-at-once flag started the first video: a fresh install is asked first.
    seen.askedFirst = AdFramesUntil(host, [] { return Asking<rows::UIRewardedAdsOptInPopup>(PopupNames::RewardedAdsPopup) != nullptr; });
    if (!seen.ladderOpened || !seen.askedFirst) return;
    Asking<rows::UIRewardedAdsOptInPopup>(PopupNames::RewardedAdsPopup)->OptOut();
    Save* save = SaveManager::Current();
    seen.optionAfterDecline = save->m_personalisedAdsOption;
    seen.counterAfterDecline = save->m_adsWatchedCounter;

    for (int stage = 0; stage < 4; ++stage) {
        LadderStep step;
        const int64_t coins = balance("softCurrency"), cash = balance("hardCurrency");
        const int32_t boosts = fixture.RewardedAds().BoostsGranted(player);
        if (stage > 0) {
            rows::UIWTEPopup* ladder = OpenPopupOf<rows::UIWTEPopup>(PopupNames::WTEPopup);
            if (ladder == nullptr || !AdFramesUntil(host, LadderAdReady)) return;
            ladder->WatchNextVideo();
        }
        const bool claimed = AdFramesUntil(host, [&] {
            const ads::RewardedAdsHandler* handler = LadderHandler();
            return fixture.RewardedAds().Claims(player, testing::FixtureRewardedAds::kWatchToEarn) == stage + 1 &&
                   handler != nullptr && handler->CurrentAdIndex == stage + 1 && !IsOpen(PopupNames::LoadingPopup);
        });
        if (!claimed) return;
        step.coins = balance("softCurrency") - coins;
        step.cash = balance("hardCurrency") - cash;
        step.boosts = fixture.RewardedAds().BoostsGranted(player) - boosts;
        step.crateOpened = IsOpen(PopupNames::OpenCratePopup);
        if (rows::UIWTEPopup* ladder = OpenPopupOf<rows::UIWTEPopup>(PopupNames::WTEPopup)) {
            for (const rows::WTELadderRowItem* row : ladder->Rows()) step.rows.push_back(row->Stage().state);
            step.earned = ladder->EarnedText();
        }
        seen.steps.push_back(step);
    }
    seen.ladderClosedAtTheEnd = AdFramesUntil(host, [] { return !IsOpen(PopupNames::WTEPopup); });
    seen.claims = fixture.RewardedAds().Claims(player, testing::FixtureRewardedAds::kWatchToEarn);
    seen.counterAtEnd = save->m_adsWatchedCounter;

    // Twenty videos since the answer: the next press asks again (the ladder is used up, so the
    // answer ends at the unavailable popup and nothing is claimed).
    save->m_adsWatchedCounter = 20;
    ads::RewardedAdsManager* manager = dynamic_cast<RewardedAdsRow*>(Game::RewardedAdsManager())->Manager();
    manager->WatchAd(ads::RewardedAdType::WatchToEarnAd, "{}", {});
    seen.askedAgain = AdFramesUntil(host, [] { return Asking<rows::UIRewardedAdsOptInPopup>(PopupNames::RewardedAdsPopup) != nullptr; });
    if (seen.askedAgain) Asking<rows::UIRewardedAdsOptInPopup>(PopupNames::RewardedAdsPopup)->OptOut();
    AdFramesUntil(host, [&] { return !manager->IsWatchingAd(); });
    if (ads::QuarnAds* facade = AdsFacade()) seen.facadeConsent = facade->GetGDPRConsent();

    // The CCPA question: the tick is stored with the answer while its row shows, kept otherwise.
    const auto ccpaAnswer = [&](bool rowShown) {
        rows::OpenRewardedAdsConsentPopup("CCPARewardedAdsPopup", {});
        rows::UICcpaRewardedAdsOptInPopup* popup = nullptr;
        if (!AdFramesUntil(host, [&] {
                popup = Asking<rows::UICcpaRewardedAdsOptInPopup>(PopupNames::CCPARewardedAdsPopup);
                return popup != nullptr;
            }))
            return;
        popup->m_checkboxRoot.Get()->SetActive(rowShown);
        popup->ToggleCheckbox();
        popup->OptOut();
        AdFramesUntil(host, [] { return !IsOpen(PopupNames::CCPARewardedAdsPopup); });
    };
    ccpaAnswer(true);
    seen.ccpaShownStored = save->m_ccpaEnabled;
    ccpaAnswer(false);
    seen.ccpaHiddenKept = save->m_ccpaEnabled;

    // The settings screen's question when personalised adverts are switched off: agreed, then
    // the back button (a decline); a second answer to one opening is ignored.
    const auto settingsAnswer = [&](bool agree) {
        rows::OpenRewardedAdsSettingsPopup([&](bool agreed) { seen.settingsAnswers.push_back(agreed); });
        rows::UIRewardedAdsSettingsPopup* popup = nullptr;
        if (!AdFramesUntil(host, [&] {
                popup = Asking<rows::UIRewardedAdsSettingsPopup>(PopupNames::RewardedAdsSettingsPopup);
                return popup != nullptr;
            }))
            return;
        seen.settingsTwoButtons = !popup->m_oneButtonContainer.Get()->IsActiveSelf() && popup->m_twoButtonContainer.Get()->IsActiveSelf();
        if (agree) {
            popup->OnAgree();
        } else {
            popup->OnBackButton();
        }
        popup->OnAgree();
        seen.settingsClosed = AdFramesUntil(host, [] { return !IsOpen(PopupNames::RewardedAdsSettingsPopup); });
    };
    settingsAnswer(true);
    settingsAnswer(false);

    // Losing focus rebuilds the reminders through the notifications facade.
    if (auto* reminders = dynamic_cast<NotificationsRow*>(Game::NotificationManager())) {
        reminders->OnApplicationFocus(false);
        seen.remindersRebuilt = true;
    }
}

void PlayTheLadderRun(bool scriptedSdk);

// The program's desktop mock and the mediation strategy over the scripted SDK (its callbacks
// from its own thread, moved to the main thread) give the same run.
TEST(WatchToEarnRunTest, AFreshInstallDeclinesThenClimbsTheLadderToItsCrateAgainstTheFixture) {
    for (const bool scriptedSdk : {false, true}) {
        SCOPED_TRACE(scriptedSdk ? "the mediation strategy over the scripted SDK" : "the desktop's mock panel");
        PlayTheLadderRun(scriptedSdk);
    }
}

void PlayTheLadderRun(bool scriptedSdk) {
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    fixture.RewardedAds().Enable();
    fixture.RewardedAds().SetNowSeconds(20000 * 86400 + 3600);  // an hour into a day of the fixture's periods
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-ads-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProgramOptions options;
    options.client.dataFolder = data.string();
    options.client.textsFolder = DefaultTextsFolder();
    options.ageGroup = 3;  // an adult: the facade serves adverts from the device's strategy
    ads::testing::ScriptedMediationSdk sdk;
    if (scriptedSdk) {
        ProgramOptions::AdsDevice device;
        device.units = {{"rv-unit", ads::AdType::k_rewardedVideo}};
        device.strategy = [&sdk](ads::AdsEvents& events) -> std::unique_ptr<ads::IAdProviderStrategy> {
            ::QuarnPlatform::MaxAdsStrategy::Services s;
            s.postToMainThread = [](std::function<void()> action) { MainThread().Post(std::move(action)); };
            s.runAfter = [](double, std::function<void()>) {};  // no load fails here: no retry is due
            return std::make_unique<::QuarnPlatform::MaxAdsStrategy>(sdk, events, std::move(s));
        };
        options.adsDevice = std::move(device);
    }
    // The boot's frames on the virtual clock; one with an exchange in flight lasts its real share.
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture.BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture.BaseUrl(), fixture.CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    AdRunSeen seen;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        PlayTheLadder(host, fixture, seen);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    RunningSdk() = scriptedSdk ? &sdk : nullptr;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    RunningSdk() = nullptr;
    MainThread().Clear();
    fixture.ReleaseHeld();
    std::filesystem::remove_all(data);
    const std::string text = out.str();

    ASSERT_EQ(outcome.exitCode, 0) << text;
    ASSERT_TRUE(seen.adReady) << text;
    ASSERT_TRUE(seen.ladderOpened) << text;
    ASSERT_TRUE(seen.askedFirst) << text;
    EXPECT_EQ(seen.optionAfterDecline, static_cast<int32_t>(ads::GDPRConsent::NotGiven));
    // The decline starts the count over; the desktop's video counts at once, the SDK's later.
    EXPECT_EQ(seen.counterAfterDecline, scriptedSdk ? 0 : 1);

    using S = ads::LadderStageState;
    struct Expected {
        int64_t coins, cash;
        int32_t boosts;
        bool crate;
        std::vector<S> rows;  // the first three stages; the fourth has its own row
    };
    const Expected expected[] = {
        {500, 0, 0, false, {S::Watched, S::Next, S::Locked}},
        {0, 20, 0, false, {S::Watched, S::Watched, S::Next}},
        {0, 0, 2, false, {S::Watched, S::Watched, S::Watched}},
        {testing::FixtureRewardedAds::kCrateCoins, 0, 0, true, {}},  // the ladder closed with its last stage
    };
    ASSERT_EQ(seen.steps.size(), std::size(expected)) << text;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const LadderStep& step = seen.steps[i];
        EXPECT_EQ(step.coins, expected[i].coins) << "stage " << i;
        EXPECT_EQ(step.cash, expected[i].cash) << "stage " << i;
        EXPECT_EQ(step.boosts, expected[i].boosts) << "stage " << i;
        EXPECT_EQ(step.crateOpened, expected[i].crate) << "stage " << i;
        if (i < 3) {
            EXPECT_EQ(step.rows, expected[i].rows) << "stage " << i;
        }
    }
    EXPECT_NE(seen.steps[0].earned, "") << "the coins stage names what it earned";
    EXPECT_TRUE(seen.ladderClosedAtTheEnd);
    EXPECT_EQ(seen.claims, 4) << "one claim per video";
    EXPECT_EQ(seen.counterAtEnd, 4);
    EXPECT_EQ(seen.mutes, 4) << "the game is muted while each video plays";
    EXPECT_EQ(seen.unmutes, 4) << "and unmuted once each is off screen";
    EXPECT_TRUE(seen.askedAgain) << "the twentieth video since the answer asks again";
    EXPECT_NE(seen.facadeConsent, ads::GDPRConsent::Given) << "declined twice, never agreed";
    EXPECT_TRUE(seen.ccpaShownStored);
    EXPECT_TRUE(seen.ccpaHiddenKept) << "a hidden row keeps the stored choice";
    EXPECT_EQ(seen.settingsAnswers, (std::vector<bool>{true, false})) << "one answer per opening";
    EXPECT_TRUE(seen.settingsTwoButtons);
    EXPECT_TRUE(seen.settingsClosed);
    // The desktop's notification strategy logs what the reminders asked of it.
    ASSERT_TRUE(seen.remindersRebuilt);
    const std::size_t cancelled = text.find("Pretending to remove All Notifications");
    EXPECT_NE(cancelled, std::string::npos) << text;
    EXPECT_NE(text.find("Local Notification Scheduled: Name: NotLoggedInForAWhile", cancelled), std::string::npos) << text;
}

}  // namespace
}  // namespace pitlune::client
