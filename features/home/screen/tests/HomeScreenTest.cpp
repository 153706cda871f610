// The home screen on the engine's virtual clock: the carousel's timing, the crate bar's fill, the
// race weekend crate return, the exit ending the screen's tasks, the back button and a capture;
// the model's refresh rules (inbox lockout, watch-to-earn, missing offers manager); and the main
// screens' bars over it (the player bar's state, the tabs, swipes and the clubs unlock).
#include "app/QZEventCode.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "features/club_chat/chat/ChatEventCode.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/inbox/ClubsInboxManager.h"
#include "features/crates/CrateManager.h"
#include "app/game/UiSessionState.h"
#include "features/home/screen/HomeScreenTemplate.h"
#include "features/home/widgets/ProfileWidgets.h"
#include "ui/widgets/NotificationBadge.h"
#include "foundation/EventRouter.h"
#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnButton.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace pitlune {
namespace {

constexpr double k_fps = 30.0;

// What the screen's neighbours hold, changed by the tests between frames.
struct Neighbours {
    std::vector<HomeOffer> offers;
    bool offersManager = true;
    bool ftueShowsOffers = true;
    int32_t raceCrateProgress = 0;
    int32_t freeCrates = 0;
    bool crateTimeReduction = false;
    int32_t wteRemaining = 0, wteIndex = 0;
    bool clubsEnabled = true, inboxRequestActive = false;
    bool spinners = false, pitPass = false, seasonInProgress = true;
    int64_t ccPoints = 0;
    std::optional<HomeSpinState> spins;
    std::optional<HomeEventButtonState> sprint, tournament;
    std::function<void()> noRaceCrateAction;
    bool dropRatesFail = false;
    base::DateTime now = base::DateTime(2026, 3, 1, 12, 0, 0);
    std::vector<std::string> log;

    HomeScreenServices Model() {
        HomeScreenServices s;
        s.offers = [this]() -> const std::vector<HomeOffer>* { return offersManager ? &offers : nullptr; };
        s.showOffersButton = [this] { return ftueShowsOffers; };
        s.showSpecialCrates = [] { return true; };
        s.showWteButton = [] { return true; };
        s.canOpenFreeCrate = [] { return true; };
        s.raceCrateProgress = [this] { return raceCrateProgress; };
        s.freeCratesAvailable = [this] { return freeCrates; };
        s.hasActiveCrateTimeReduction = [this] { return crateTimeReduction; };
        s.updateCrateSlots = [this] { log.push_back("update crate slots"); };
        s.wteAdsRemaining = [this] { return wteRemaining; };
        s.wteAdIndex = [this] { return wteIndex; };
        s.wteSecondsUntilMore = [] { return 90.0; };
        s.clubsEnabled = [this] { return clubsEnabled; };
        s.clubInboxRequestActive = [this] { return inboxRequestActive; };
        s.syncClubInbox = [this] { log.push_back("sync inbox"); };
        s.serverTime = [this] { return now; };
        s.goToScreen = [this](ScreenNames screen) { log.push_back("go to " + std::string(UIEnumName(screen))); };
        s.openPopup = [this](PopupNames popup) { log.push_back("open " + std::string(UIEnumName(popup))); };
        s.showNoFreeCratePopup = [this](int32_t hours) { log.push_back("no free crate " + std::to_string(hours)); };
        s.openFreeCrate = [this] { log.push_back("open free crate"); };
        s.logError = [this](std::string_view text) { log.push_back("error " + std::string(text)); };
        s.openPopupWith = [this](PopupNames popup, std::any payload) {
            log.push_back("open " + std::string(UIEnumName(popup)) + (payload.has_value() ? " with data" : ""));
        };
        s.openRaceCrate = [this] { log.push_back("open race crate"); };
        s.showNoRaceCratePopup = [this](std::function<void()> action) {
            log.push_back("no race crate");
            noRaceCrateAction = std::move(action);
        };
        s.requestRaceCrateDropRates = [this](std::function<void(std::any)> ok, std::function<void(int32_t, const std::string&)> fail) {
            if (dropRatesFail) return fail(503, "down");
            ok(std::string("rates"));
        };
        s.spinnersEnabled = [this] { return spinners; };
        s.spinState = [this] { return spins; };
        s.pitPassUnlocked = [this] { return pitPass; };
        s.seasonInProgress = [this] { return seasonInProgress; };
        s.championshipPoints = [this] { return ccPoints; };
        s.sprintRacesState = [this] { return sprint; };
        s.clubTournamentState = [this] { return tournament; };
        return s;
    }
};

std::vector<HomeOffer> OffersNamed(std::vector<std::string> names) {
    std::vector<HomeOffer> offers;
    for (std::string& name : names) offers.push_back(HomeOffer{name, "", base::DateTime::MaxValue, "", false});
    return offers;
}

// The home screen template built in the scene with the three bars' templates; each opens itself
// before its first frame.
struct HomeRig {
    kiln::testing::TestWorld world;
    Neighbours n;
    UIHomeScreen* screen = nullptr;
    UITopBar* topBar = nullptr;
    UIPlayerBar* playerBar = nullptr;
    UIBottomBar* bottomBar = nullptr;
    TopBarState topBarState;
    std::pair<int64_t, int64_t> currencies{0, 0};
    ScreenNames currentScreen = ScreenNames::HomeScreen;
    bool resultsWaiting = false;
    std::function<void(HomeScreenShellServices&)> shell;
    std::function<void(MainScreenBarServices&)> bars;
    std::function<void(UIHomeScreen&)> beforeWake;  // the program's changes to the built template

    MainScreenBarServices BarServices() {
        MainScreenBarServices s;
        s.currencies = [this] { return currencies; };
        s.topBarState = [this] { return &topBarState; };
        s.currentScreen = [this] { return currentScreen; };
        s.goToTab = [this](BottomBarTab tab) { n.log.push_back("tab " + std::to_string(static_cast<int>(tab))); };
        s.openClubs = [this] { n.log.push_back("clubs hook"); };
        s.getMoreCurrency = [this](StoreSection section) { n.log.push_back("store " + std::to_string(static_cast<int>(section))); };
        s.showFAQ = [this] { n.log.push_back("faq"); };
        s.swipeContext = [] {
            BottomBarSwipeContext context;
            context.ClubsEnabled = true;
            context.ClubsOpenedFirstTime = true;
            context.ObjectivesActive = true;
            context.ScreenWidth = 1080.0f;
            return context;
        };
        s.objectivesActive = [] { return true; };
        s.clubsTab = [] {
            ClubsTabInputs inputs;
            inputs.ClubsEnabled = true;
            inputs.ClubsOpenedFirstTime = true;
            return inputs;
        };
        if (bars) bars(s);
        return s;
    }
    template <class Bar>
    Bar* BuildBar(const char* name, void (*build)(kiln::GameObject&, MakeMainScreenBarServices)) {
        kiln::GameObject& root = world.GetEngine().CreateGameObject(name);
        root.SetActive(false);
        build(root, [this] { return BarServices(); });
        Bar* bar = root.GetComponent<Bar>();
        root.SetActive(true);
        return bar;
    }

    void Build() {
        world.Host().SetScreenSize(1080, 1920);
        world.GetEngine().CreateGameObject("EventSystem").AddComponent<kiln::EventSystem>();
        kiln::GameObject& root = world.GetEngine().CreateGameObject("HomeScreen");
        root.SetActive(false);
        BuildHomeScreenTemplate(root, [this] {
            HomeScreenShellServices s;
            s.model = n.Model();
            s.raceWeekendResultsWaiting = [this] { return resultsWaiting; };
            s.doRaceWeekendFlow = [this] { n.log.push_back("race weekend results"); };
            s.clickCrateSlot = [this](int32_t slot) { n.log.push_back("crate slot " + std::to_string(slot)); };
            if (shell) shell(s);
            return s;
        });
        screen = root.GetComponent<UIHomeScreen>();
        if (beforeWake) beforeWake(*screen);
        root.SetActive(true);
        topBar = BuildBar<UITopBar>("TopBar", BuildTopBarTemplate);
        playerBar = BuildBar<UIPlayerBar>("PlayerBar", BuildPlayerBarTemplate);
        bottomBar = BuildBar<UIBottomBar>("BottomBar", BuildBottomBarTemplate);
    }
    double Now() { return world.GetEngine().GetTime().GetTimeAsDouble(); }
    kiln::GameObject* Find(const std::string& name) {
        std::vector<kiln::GameObject*> queue{&screen->GetGameObject()};
        for (QuarnScreenBase* bar : {static_cast<QuarnScreenBase*>(topBar), static_cast<QuarnScreenBase*>(playerBar),
                                     static_cast<QuarnScreenBase*>(bottomBar)}) {
            if (bar != nullptr) queue.push_back(&bar->GetGameObject());
        }
        for (std::size_t i = 0; i < queue.size(); ++i) {
            if (queue[i]->GetName() == name) return queue[i];
            for (kiln::GameObject* child : queue[i]->GetChildren()) queue.push_back(child);
        }
        return nullptr;
    }
    // One finger through the engine's input: down at `from`, moved to `to`, up there.
    void Drag(kiln::Vector2 from, kiln::Vector2 to) {
        kiln::Input& input = world.GetEngine().GetInput();
        kiln::Touch touch;
        touch.position = from;
        touch.phase = kiln::TouchPhase::Began;
        input.SetTouches({touch});
        world.RunFrame(k_fps);
        touch.position = to;
        touch.phase = kiln::TouchPhase::Ended;
        input.SetTouches({touch});
        world.RunFrames(2, k_fps);
    }
    // A tap at the centre of the named object.
    void Tap(const std::string& name) {
        kiln::GameObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name;
        const auto corners = object->GetComponent<kiln::RectTransform>()->GetWorldCorners();
        const kiln::Vector2 centre{(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
        Drag(centre, centre);
    }
    void RunSeconds(double seconds) { world.RunFrames(static_cast<int>(std::lround(seconds * k_fps)), k_fps); }
    // The times (from the first frame) at which the shown offer changed, up to `seconds`.
    std::vector<std::pair<double, int32_t>> OfferChanges(double seconds) {
        std::vector<std::pair<double, int32_t>> changes;
        world.RunFrame(k_fps);
        const double start = Now();
        int32_t shown = screen->Model().CurrentOfferIndex();
        while (Now() - start < seconds) {
            world.RunFrame(k_fps);
            if (screen->Model().CurrentOfferIndex() != shown) {
                shown = screen->Model().CurrentOfferIndex();
                changes.emplace_back(Now() - start, shown);
            }
        }
        return changes;
    }
};

TEST(HomeScreen, CarouselAdvancesEveryTenSecondsFromNineAndASingleOfferStays) {
    struct Case {
        int offers;
        std::vector<int32_t> indices;  // the offers shown in turn within 30 s
    };
    for (const Case& c : {Case{1, {}}, Case{3, {1, 2, 0}}}) {
        SCOPED_TRACE(c.offers);
        HomeRig rig;
        std::vector<std::string> names;
        for (int i = 0; i < c.offers; ++i) names.push_back("Offer " + std::to_string(i));
        rig.n.offers = OffersNamed(names);
        rig.Build();
        const auto changes = rig.OfferChanges(30.0);
        ASSERT_EQ(changes.size(), c.indices.size());
        for (std::size_t i = 0; i < changes.size(); ++i) {
            EXPECT_EQ(changes[i].second, c.indices[i]);
            // The task ticks at the entrance, so the first move comes 9 s later, then every 10 s.
            EXPECT_NEAR(changes[i].first, 9.0 + 10.0 * static_cast<double>(i), 0.05) << i;
        }
        EXPECT_TRUE(rig.screen->Model().IsOfferShowing());
        EXPECT_EQ(rig.screen->m_offerTitle->GetText(), "Offer 0");
    }
}

TEST(HomeScreen, CrateBarFillsToFortyInAboutTwoPointSevenSecondsAndDropsAtOnce) {
    HomeRig rig;
    rig.n.raceCrateProgress = 40;
    rig.Build();
    rig.world.RunFrame(k_fps);
    const double start = rig.Now();
    while (rig.screen->Model().BarState() == HomeScreenModel::CrateBarState::Animating && rig.Now() - start < 10.0) {
        EXPECT_LE(rig.screen->m_raceCrateProgress->GetValue(), 40.0f);
        rig.world.RunFrame(k_fps);
    }
    EXPECT_NEAR(rig.Now() - start, 40.0 / 15.0, 0.1);
    rig.world.RunFrame(k_fps);  // the frame after shows what the model reached
    EXPECT_FLOAT_EQ(rig.screen->m_raceCrateProgress->GetValue(), 40.0f);
    EXPECT_EQ(rig.screen->m_raceCrateProgressLabel->GetText(), "40 / 100Pts");

    // The race crate was opened: the next tick shows the empty bar at once.
    rig.n.raceCrateProgress = 0;
    rig.RunSeconds(1.1);
    EXPECT_FLOAT_EQ(rig.screen->m_raceCrateProgress->GetValue(), 0.0f);
    EXPECT_EQ(rig.screen->m_raceCrateProgressLabel->GetText(), "0 / 100Pts");
    EXPECT_EQ(rig.screen->Model().BarState(), HomeScreenModel::CrateBarState::Idle);
}

TEST(HomeScreen, RaceWeekendCrateReturnsOneSecondAfterTheSlotsEntranceWithoutTheTask) {
    HomeRig rig;
    rig.n.offers = OffersNamed({"a", "b"});
    rig.Build();
    rig.world.RunFrame(k_fps);
    rig.screen->CloseImmediate(true);
    auto data = std::make_shared<UIHomeScreenData>();
    data->AwardedRaceWeekendCrateType = 2;
    rig.screen->RefreshContent(ScreenPayload(data));
    const int64_t ticks = rig.screen->Ticks();
    rig.screen->OpenImmediate(true);
    EXPECT_EQ(data->AwardedRaceWeekendCrateType, UIHomeScreenData::k_noCrate);
    rig.RunSeconds(0.9);
    EXPECT_TRUE(rig.n.log.empty() || rig.n.log.back() != "go to RaceWeekendScreen");
    rig.RunSeconds(0.2);
    ASSERT_FALSE(rig.n.log.empty());
    EXPECT_EQ(rig.n.log.back(), "go to RaceWeekendScreen");
    rig.RunSeconds(12.0);
    EXPECT_EQ(rig.screen->Ticks(), ticks) << "no per-second task on this arrival";
}

TEST(HomeScreen, TheExitEndsThePerSecondTaskAndDelayedActions) {
    HomeRig rig;
    rig.Build();
    rig.RunSeconds(2.5);
    const int64_t ticks = rig.screen->Ticks();
    EXPECT_EQ(ticks, 3) << "a tick at the entrance, then one a second";
    bool ran = false;
    rig.screen->RunAfter(3.0, [&ran] { ran = true; });
    rig.screen->CloseImmediate(true);
    rig.RunSeconds(5.0);
    EXPECT_EQ(rig.screen->Ticks(), ticks);
    EXPECT_FALSE(ran);
}

// The player bar at the entrance, by the game's state: "IsLoggedIn" while the account is linked,
// the leaderboard button only with the first easy race completed and the leaderboard's divisions
// in, the team score when the season's loadout gives one; a change of the profile's data redraws it.
TEST(MainScreenBars, ThePlayerBarShowsTheLinkTheLeaderboardAndTheTeamScore) {
    struct Case {
        const char* name;
        PlayerBarState state;
        bool leaderboard;
        const char* score;  // null: no score shown
    };
    const std::vector<Case> cases = {
        {"nothing yet", {false, false, false, std::nullopt}, false, nullptr},
        {"linked, divisions not in", {true, true, false, 1234}, false, "1234"},
        {"easy race not completed", {false, false, true, 0}, false, "0"},
        {"both conditions", {false, true, true, std::nullopt}, true, nullptr},
    };
    for (const Case& c : cases) {
        HomeRig rig;
        PlayerBarState state = c.state;
        rig.bars = [&state](MainScreenBarServices& s) { s.playerBar = [&state] { return state; }; };
        rig.Build();
        rig.world.RunFrames(2, k_fps);
        const HomePlayerBarWidgets& bar = rig.playerBar->m_widgets;
        ASSERT_NE(bar.buttonAnimator, nullptr) << c.name;
        EXPECT_EQ(bar.buttonAnimator->GetBool("IsLoggedIn"), c.state.socialAssociated) << c.name;
        EXPECT_EQ(bar.leaderboardButton->IsActiveSelf(), c.leaderboard) << c.name;
        EXPECT_EQ(bar.teamScore->GetGameObject().IsActiveSelf(), c.score != nullptr) << c.name;
        if (c.score != nullptr) {
            EXPECT_EQ(bar.teamScore->GetText(), c.score) << c.name;
        }

        // The account is linked (or unlinked) meanwhile: the profile's change redraws the bar.
        state.socialAssociated = !state.socialAssociated;
        EventRouter::Global().RouteEvent(QZEventCode::ProfileDataChanged);
        EXPECT_EQ(bar.buttonAnimator->GetBool("IsLoggedIn"), state.socialAssociated) << c.name << ": after the change";
    }
}

// The leaderboard button's tap, through the engine's input, goes to the leaderboard screen.
TEST(MainScreenBars, TheLeaderboardButtonsTapGoesToTheLeaderboardScreen) {
    HomeRig rig;
    rig.bars = [](MainScreenBarServices& s) { s.playerBar = [] { return PlayerBarState{false, true, true, std::nullopt}; }; };
    rig.Build();
    rig.world.RunFrames(2, k_fps);
    std::vector<ScreenNames> moves;
    RouterSubscription goTo(EventRouter::Global(), EventRouter::Handler2([&moves](EventValue, const EventParameter& target) {
                                if (const auto* screen = std::any_cast<ScreenNames>(&target)) moves.push_back(*screen);
                            }),
                            {EventValue(QuarnUIEventCode::GoToScreen)});
    ASSERT_TRUE(rig.playerBar->m_widgets.leaderboardButton->IsActiveInHierarchy());
    rig.Tap("LeaderboardButton");
    EXPECT_EQ(moves, std::vector<ScreenNames>{ScreenNames::LeaderboardScreen});
}

// The top bar over the session's balances: the first showing after the boot takes them without a
// count; a later entrance counts from the balance last shown, a rise with "Collect", a fall
// without it; an opening crate popup ends "Collect"; the bar moves in front of a mini store and
// back to the main camera only when the popups allow it.
TEST(MainScreenBars, TheTopBarCountsFromTheLastShownBalanceAndFollowsThePopups) {
    HomeRig rig;
    bool miniStore = false;
    bool backToMain = false;
    rig.bars = [&](MainScreenBarServices& s) {
        s.miniStoreOpen = [&miniStore] { return miniStore; };
        s.backToMainCamera = [&backToMain] { return backToMain; };
    };
    // The bar is made before the session's balances arrive; it shows them, uncounted, once open.
    rig.currencies = {0, 0};
    rig.Build();
    rig.currencies = {100, 5};
    rig.world.RunFrames(2, k_fps);
    UITopBar& bar = *rig.topBar;
    EXPECT_FALSE(rig.topBarState.m_fromBoot);
    EXPECT_EQ(bar.m_softAnimatedNumber->GetText(), "100");
    EXPECT_EQ(bar.m_premiumAnimatedNumber->GetText(), "5");
    EXPECT_FALSE(bar.m_softAnimator->GetBool(UITopBar::k_collectTrigger)) << "no count after the boot";

    // A race away from the main screens: 500 coins earned, 2 cash spent.
    bar.CloseImmediate(true);
    rig.currencies = {600, 3};
    bar.OpenImmediate(true);
    EXPECT_EQ(bar.m_softAnimatedNumber->GetText(), "600");
    EXPECT_EQ(bar.m_premiumAnimatedNumber->GetText(), "3");
    EXPECT_TRUE(bar.m_softAnimator->GetBool(UITopBar::k_collectTrigger));
    EXPECT_FALSE(bar.m_premiumAnimator->GetBool(UITopBar::k_collectTrigger)) << "a fall counts down without Collect";

    EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                     EventParameter(EventParameterArray{EventParameter(PopupNames::YesNoPopup), EventParameter()}));
    EXPECT_TRUE(bar.m_softAnimator->GetBool(UITopBar::k_collectTrigger)) << "another popup leaves it";
    EXPECT_FALSE(bar.DrawsInFrontOfPopups());
    miniStore = true;
    EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                     EventParameter(EventParameterArray{EventParameter(PopupNames::OpenCratePopup), EventParameter()}));
    EXPECT_FALSE(bar.m_softAnimator->GetBool(UITopBar::k_collectTrigger)) << "the crate popup ends it";
    EXPECT_TRUE(bar.DrawsInFrontOfPopups());
    EventRouter::Global().RouteEvent(QuarnUIEventCode::OnPopupClosed);
    EXPECT_TRUE(bar.DrawsInFrontOfPopups()) << "a popup of the family is still open";
    backToMain = true;
    EventRouter::Global().RouteEvent(QuarnUIEventCode::OnPopupClosed);
    EXPECT_FALSE(bar.DrawsInFrontOfPopups());
}

// The top bar's currency animations keep a set trigger through a disabled spell (the bar's object
// switched off and on, as a sleeping animation is), and their particle events each route their
// own code once.
TEST(MainScreenBars, TheTopBarsCurrencyAnimationsKeepTheirStateAndRouteTheirParticleEvents) {
    HomeRig rig;
    rig.Build();
    rig.world.RunFrames(2, k_fps);
    UITopBar& bar = *rig.topBar;
    for (QuarnAnimatedUI* animation : {bar.m_softAnimator, bar.m_premiumAnimator}) {
        ASSERT_NE(animation, nullptr);
        animation->SetTrigger("Sale");
    }
    bar.GetGameObject().SetActive(false);
    rig.world.RunFrame(k_fps);
    bar.GetGameObject().SetActive(true);
    EXPECT_TRUE(bar.m_softAnimator->GetBool("Sale")) << "the soft currency's animation kept its trigger";
    EXPECT_TRUE(bar.m_premiumAnimator->GetBool("Sale")) << "the premium currency's animation kept its trigger";

    std::vector<EventValue> heard;
    RouterSubscription particles(EventRouter::Global(), EventRouter::Handler2([&heard](EventValue code, const EventParameter&) {
                                     heard.push_back(code);
                                 }),
                                 {EventValue(kSoftCurrencyParticleEffectFinished), EventValue(kHardCurrencyParticleEffectFinished)});
    bar.OnSoftCurrencyParticleEffectFinished();
    bar.OnHardCurrencyParticleEffectFinished();
    EXPECT_EQ(heard, (std::vector<EventValue>{EventValue(kSoftCurrencyParticleEffectFinished),
                                              EventValue(kHardCurrencyParticleEffectFinished)}));
}

// The player bar minifies on the way to the game modes and expands on the way home (the
// go-to-screen request's payload in each of its forms); other targets change nothing.
TEST(MainScreenBars, ThePlayerBarMinifiesForTheGameModesAndExpandsHome) {
    HomeRig rig;
    rig.Build();
    rig.world.RunFrames(2, k_fps);
    const auto minified = [&rig] { return rig.playerBar->m_barAnimator->GetBool("IsMinified"); };
    EXPECT_FALSE(minified());
    QuarnScreenManager::GoToScreen(ScreenNames::GameModeScreen);
    EXPECT_TRUE(minified());
    EventRouter::Global().RouteEvent(QuarnUIEventCode::GoToScreen, EventParameter(EventPayloadGoToScreen(ScreenNames::StoreScreen, {}, true)));
    EXPECT_TRUE(minified());
    EventRouter::Global().RouteEvent(QuarnUIEventCode::GoToScreen,
                                     EventParameter(EventParameterArray{EventParameter(ScreenNames::HomeScreen)}));
    EXPECT_FALSE(minified());
}

TEST(HomeScreen, BackButtonQuitsTheApplication) {
    HomeRig rig;
    rig.Build();
    rig.world.RunFrame(k_fps);
    EXPECT_FALSE(rig.world.GetEngine().GetApplication().IsQuitRequested());
    rig.screen->OnBackButton();
    EXPECT_TRUE(rig.world.GetEngine().GetApplication().IsQuitRequested());
}

TEST(HomeScreen, CaptureShowsTheBarsAndTheCrateBarFill) {
    HomeRig rig;
    rig.n.raceCrateProgress = 100;
    rig.Build();
    rig.RunSeconds(8.0);
    const kiln::CaptureImage image = rig.world.Host().Capture();
    ASSERT_EQ(image.width, 1080);
    ASSERT_EQ(image.height, 1920);
    auto near = [&](int x, int y, kiln::Color colour) {
        const kiln::Color32 at = image.At(x, y);
        const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
        return std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 &&
               std::abs(at.b - channel(colour.b)) <= 2;
    };
    EXPECT_TRUE(near(20, 20, HomeScreenColours::TopBar)) << "top bar across the top";
    EXPECT_TRUE(near(5, 1915, HomeScreenColours::BottomBar)) << "bottom bar across the bottom";
    // The race crate bar, filled to 100: its fill covers its right end.
    const int barY = static_cast<int>(1920.0f * (1.0f - (0.42f + 0.14f * (0.1f + 0.8f * 0.725f))));
    EXPECT_TRUE(near(static_cast<int>(1080.0f * 0.95f), barY, HomeScreenColours::CrateBarFill));
}

TEST(HomeScreenModel, ClubsInboxSyncsAtMostOnceEveryFiveMinutes) {
    struct Step {
        double minutesLater;
        bool clubsEnabled;
        bool requestActive;
        bool syncs;
    };
    const Step steps[] = {
        {0.0, true, false, true},    // the first entrance always syncs
        {4.9, true, false, false},   // within the lockout
        {5.0, true, true, false},    // a club inbox request already waits at the backend
        {5.0, true, false, true},    // five minutes after the last sync
        {20.0, false, false, false}, // clubs off
    };
    Neighbours n;
    HomeScreenModel model(n.Model());
    const base::DateTime start = n.now;
    base::DateTime lastSync = start;
    for (const Step& step : steps) {
        n.now = lastSync.AddMinutes(step.minutesLater);
        n.clubsEnabled = step.clubsEnabled;
        n.inboxRequestActive = step.requestActive;
        n.log.clear();
        model.TrySyncInbox();
        EXPECT_EQ(!n.log.empty(), step.syncs) << step.minutesLater;
        if (step.syncs) lastSync = n.now;
        EXPECT_EQ(model.LastSyncDateTime(), lastSync);
    }
}

TEST(HomeScreenModel, WatchToEarnButtonFollowsTheAdsLeft) {
    struct Case {
        int32_t remaining, index;
        bool shown;
        bool countdown;
    };
    for (const Case& c : {Case{0, 0, false, false}, Case{2, 1, true, false}, Case{0, 3, true, true}}) {
        Neighbours n;
        n.wteRemaining = c.remaining;
        n.wteIndex = c.index;
        HomeScreenModel model(n.Model());
        model.RefreshWTEPromotion();
        EXPECT_EQ(model.WteButtonShown(), c.shown) << c.remaining << "," << c.index;
        EXPECT_EQ(model.WteCountdownTarget() == n.now.AddSeconds(90.0), c.countdown);
    }
}

TEST(HomeScreenModel, OffersRefreshAnswersMissingManagerFtueGateAndEmptyList) {
    Neighbours n;
    n.offersManager = false;
    HomeScreenModel model(n.Model());
    model.RefreshOfferDisplay();
    EXPECT_EQ(n.log, std::vector<std::string>{"error RefreshOfferDisplay, OffersManager was null"});
    EXPECT_FALSE(model.IsOfferShowing());

    n.offersManager = true;
    n.offers = OffersNamed({"x"});
    n.offers[0].ButtonTextLocalised.clear();
    n.offers[0].DisplayName = "Display";
    n.ftueShowsOffers = false;
    model.RefreshOfferDisplay();
    EXPECT_FALSE(model.IsOfferShowing()) << "the first-run flow hides the panel";
    n.ftueShowsOffers = true;
    model.RefreshOfferDisplay();
    EXPECT_TRUE(model.IsOfferShowing());
    EXPECT_EQ(model.OfferTitle(), "Display") << "the display name stands in for an empty button text";

    n.offers.clear();
    model.RefreshOfferDisplay();
    EXPECT_FALSE(model.IsOfferShowing());
}

TEST(HomeScreenModel, CrateTimeReductionChangesRefreshTheSlotsOncePerChange) {
    Neighbours n;
    HomeScreenModel model(n.Model());
    const bool states[] = {false, true, true, false};
    std::size_t expected = 0;
    bool last = false;
    for (bool active : states) {
        n.crateTimeReduction = active;
        model.EverySecond();
        if (active != last) ++expected;
        last = active;
        EXPECT_EQ(std::count(n.log.begin(), n.log.end(), "update crate slots"), static_cast<long>(expected));
    }
}

TEST(HomeScreenModel, FreeCrateButtonOpensOrExplainsTheFourHourWait) {
    Neighbours n;
    HomeScreenModel model(n.Model());
    model.OpenFreeCrate();
    n.freeCrates = 1;
    model.OpenFreeCrate();
    EXPECT_EQ(n.log, (std::vector<std::string>{"no free crate 4", "open free crate"}));
}

// Taps reach the buttons through the engine's input and event system; each does what its
// handler says, and a hidden entry takes no tap.
TEST(HomeScreen, TapsReachTheButtonsThroughTheEventSystem) {
    struct Case {
        const char* button;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"RaceButton", {"go to GameModeScreen"}},
        {"FreeCrateButton", {"no free crate 4"}},
        {"RaceCrateButton", {"no race crate"}},
        {"CrateSlot3", {"crate slot 2"}},
        {"CardsTab", {"tab 1"}},
        {"StoreTab", {"tab 2"}},
        {"ClubsTab", {"clubs hook"}},
        {"HomeTab", {}},  // the current screen's tab is not interactable
        {"SoftCurrency", {"store 6"}},
        {"PremiumCurrency", {"store 7"}},
        {"FAQButton", {"faq"}},
        {"SpinnersPanel", {"open NoMoreSpinsPopup"}},
        {"PitPassButton", {"go to PitPassMilestoneScreen"}},
        {"CCStoreButton", {"go to CCStoreHubScreen"}},
        {"SprintRacesButton", {"go to WeeklyRacesScreen"}},
        // Only the event button with the higher state shows: the sprint races button sits where
        // the hidden tournament button would.
        {"ClubTournamentButton", {"go to WeeklyRacesScreen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        HomeRig rig;
        rig.n.spinners = true;
        rig.n.pitPass = true;
        rig.n.ccPoints = 5;
        rig.n.sprint = HomeEventButtonState::Participating;
        rig.n.tournament = HomeEventButtonState::Open;
        rig.Build();
        rig.world.RunFrames(2, k_fps);
        rig.n.log.clear();
        rig.Tap(c.button);
        EXPECT_EQ(rig.n.log, c.log);
    }
}

// The game's race button plays the designers' press sound through the router and still runs
// the screen's handler; a sound the button already has is kept.
TEST(HomeScreen, TheGamesRaceButtonIsHeardAndStillOpensTheGameModes) {
    std::vector<SoundClipNames> sounds;
    RouterSubscription heard(EventRouter::Global(), EventRouter::Handler2([&sounds](EventValue, const EventParameter& sound) {
                                 sounds.push_back(std::any_cast<SoundClipNames>(sound));
                             }),
                             {EventValue(QuarnAudioEventCode::PlayOneShotSound)});
    struct Case {
        SoundClipNames designed;  // set before the game's pass; None: the template's plain button
        SoundClipNames heard;
    };
    for (const Case& c : {Case{SoundClipNames::None, SoundClipNames::DefaultButtonPress},
                          Case{SoundClipNames::Tab_Press, SoundClipNames::Tab_Press}}) {
        sounds.clear();
        HomeRig rig;
        rig.beforeWake = [&c](UIHomeScreen& screen) {
            if (c.designed != SoundClipNames::None) {
                GiveRaceButtonItsClickSound(screen);
                static_cast<QuarnButton*>(screen.m_raceButton)->SetOnClickSound(c.designed);
            }
            GiveRaceButtonItsClickSound(screen);
        };
        rig.Build();
        rig.RunSeconds(0.5);  // past the press gate's first quarter second
        rig.n.log.clear();
        rig.Tap("RaceButton");
        EXPECT_EQ(sounds, std::vector<SoundClipNames>{c.heard});
        EXPECT_EQ(rig.n.log, (std::vector<std::string>{"go to GameModeScreen"}));
        EXPECT_EQ(rig.Find("RaceButton")->GetComponents<kiln::Button>().size(), 1u) << "one button takes the tap";
    }
}

// The watch-to-earn button opens its popup with the payload that starts the next video.
// The number of watch-to-earn ads left: drawn at the entrance, redrawn on each advert state
// change (not only on the next tick), its holder hidden while none is left.
TEST(HomeScreen, TheAdsLeftCountFollowsTheAdvertStateFromTheEntrance) {
    HomeRig rig;
    rig.n.wteRemaining = 2;
    rig.Build();
    rig.world.RunFrames(2, k_fps);
    ASSERT_NE(rig.screen->m_countRoot, nullptr);
    EXPECT_TRUE(rig.screen->m_countRoot->IsActiveSelf());
    EXPECT_EQ(rig.screen->m_adLeftCount->GetText(), "2");
    struct Case {
        int32_t remaining;
        bool shown;
        const char* text;
    };
    for (const Case& c : {Case{0, false, "2"}, Case{3, true, "3"}, Case{1, true, "1"}}) {
        rig.n.wteRemaining = c.remaining;
        EventRouter::Global().RouteEvent(QZEventCode::AdvertStateChanged);
        EXPECT_EQ(rig.screen->m_countRoot->IsActiveSelf(), c.shown) << c.remaining;
        EXPECT_EQ(rig.screen->m_adLeftCount->GetText(), c.text) << c.remaining;
    }
}

// Each entrance asks the inbox views to refresh their campaign news and routes the tutorials'
// home-showing trigger once; a screen opened again does both again.
TEST(HomeScreen, EachEntranceRefreshesTheCampaignInboxAndTellsTheTutorials) {
    int refreshes = 0, shows = 0;
    RouterSubscription inbox(EventRouter::Global(), EventRouter::Handler0([&refreshes] { ++refreshes; }),
                             std::vector<EventValue>{QZEventCode::RefreshCampaignInbox});
    HomeRig rig;
    rig.shell = [&shows](HomeScreenShellServices& s) { s.routeHomeScreenShow = [&shows] { ++shows; }; };
    rig.Build();
    rig.world.RunFrames(2, k_fps);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(shows, 1);
    rig.screen->CloseImmediate(true);
    rig.world.RunFrames(2, k_fps);
    rig.screen->OpenImmediate(true);
    rig.world.RunFrames(2, k_fps);
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(shows, 2);
}

TEST(HomeScreen, WatchToEarnTapOpensItsPopupWithData) {
    HomeRig rig;
    rig.n.wteRemaining = 2;
    rig.Build();
    rig.world.RunFrames(2, k_fps);
    rig.n.log.clear();
    rig.Tap("WTEButton");
    EXPECT_EQ(rig.n.log, std::vector<std::string>{"open WTEPopup with data"});
}

// A sideways swipe measured in screen pixels moves a tab (0.4 of the width with 10 px up); one
// that rises 60 px does not.
TEST(MainScreenBars, SwipesOfInjectedTouchesMoveOneTab) {
    struct Case {
        float dx, dy;
        std::vector<std::string> log;
    };
    for (const Case& c : {Case{-432.0f, 10.0f, {"tab 1"}}, Case{-432.0f, 60.0f, {}}, Case{-700.0f, -400.0f, {"tab 1"}}}) {
        SCOPED_TRACE(c.dy);
        HomeRig rig;
        rig.Build();
        rig.world.RunFrames(2, k_fps);
        rig.n.log.clear();
        rig.Drag({900.0f, 1300.0f}, {900.0f + c.dx, 1300.0f + c.dy});
        EXPECT_EQ(rig.n.log, c.log);
    }
}

// The entrance decides the arrival: race weekend results take it (their flow, no chain, no
// per-second task), as does a race weekend crate's return; otherwise the chain is announced.
TEST(HomeScreen, EachArrivalIsTheCrateReturnTheResultsOrTheChain) {
    struct Case {
        const char* name;
        bool crate;
        bool results;
        int chains;
        bool ticking;
        const char* logged;
    };
    const Case cases[] = {
        {"the chain", false, false, 1, true, nullptr},
        {"race weekend results", false, true, 0, false, "race weekend results"},
        {"a race weekend crate's return", true, false, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeRig rig;
        rig.Build();
        rig.world.RunFrame(k_fps);
        rig.screen->CloseImmediate(true);
        rig.resultsWaiting = c.results;
        auto data = std::make_shared<UIHomeScreenData>();
        if (c.crate) data->AwardedRaceWeekendCrateType = 2;
        rig.screen->RefreshContent(ScreenPayload(data));
        int chains = 0;
        const base::ScopedEventHandle handle = rig.screen->ArrivalChainStarts.Subscribe([&chains] { ++chains; });
        rig.n.log.clear();
        const int64_t ticks = rig.screen->Ticks();
        rig.screen->OpenImmediate(true);
        rig.RunSeconds(2.5);
        EXPECT_EQ(chains, c.chains);
        EXPECT_EQ(rig.screen->Ticks() > ticks, c.ticking);
        if (c.logged != nullptr) {
            EXPECT_NE(std::find(rig.n.log.begin(), rig.n.log.end(), c.logged), rig.n.log.end());
        }
    }
}

// The chains' clubs-unlock event reaches the bottom bar while it is shown: with a popup open
// nothing happens; otherwise the overlay's blocker shows over the tab, the unlock is reported
// and the padlock's unlock is set. After the exit the event is not heard.
TEST(MainScreenBars, TheClubsUnlockEventUnlocksThePadlockOnlyWithNoPopupOpen) {
    HomeRig rig;
    bool popupOpen = true;
    rig.bars = [&](MainScreenBarServices& s) {
        s.anyPopupOpen = [&popupOpen] { return popupOpen; };
        s.showClubsUnlockBlocker = [&rig] { rig.n.log.push_back("clubs blocker"); };
        s.reportClubsUnlocked = [&rig] { rig.n.log.push_back("clubs unlocked"); };
        // The clubs screen was never opened: the padlock shows and the tab shows its tooltip.
        s.clubsTab = [] {
            ClubsTabInputs inputs;
            inputs.ClubsEnabled = true;
            inputs.ReachedLeagueRequirement = true;
            return inputs;
        };
    };
    rig.Build();
    rig.world.RunFrames(2, k_fps);
    UIBottomBar& bar = *rig.bottomBar;
    const auto padlockSet = [&bar] { return bar.m_clubsPadlockAnimator->GetBool("UnlockPadlock"); };
    const auto tooltipSet = [&bar] { return bar.m_clubsTooltipAnimator->GetBool(UIBottomBar::k_showClubsLockedTooltipTriggerName); };
    EXPECT_TRUE(bar.m_clubsPadlock->IsActiveSelf());
    rig.n.log.clear();
    rig.Tap("ClubsTab");
    EXPECT_TRUE(rig.n.log.empty()) << "a locked tab goes nowhere";
    EXPECT_TRUE(tooltipSet());
    bar.m_clubsTooltipAnimator->ResetTrigger(UIBottomBar::k_showClubsLockedTooltipTriggerName);

    EventRouter::Global().RouteEvent(QZEventCode::TriggerClubsUnlockAnimation);
    EXPECT_TRUE(rig.n.log.empty());
    EXPECT_FALSE(bar.ClubsUnlockedThisSession());
    EXPECT_FALSE(padlockSet());

    popupOpen = false;
    EventRouter::Global().RouteEvent(QZEventCode::TriggerClubsUnlockAnimation);
    EXPECT_EQ(rig.n.log, (std::vector<std::string>{"clubs blocker", "clubs unlocked"}));
    EXPECT_TRUE(bar.ClubsUnlockedThisSession());
    EXPECT_TRUE(padlockSet());
    EXPECT_TRUE(bar.m_clubsPadlock->IsActiveSelf()) << "until the unlock animation ends";
    bar.PadlockAnimationFinished();
    EXPECT_FALSE(bar.m_clubsPadlock->IsActiveSelf());
    rig.n.log.clear();
    rig.Tap("ClubsTab");
    EXPECT_EQ(rig.n.log, (std::vector<std::string>{"clubs hook"})) << "unlocked in this session";
    EXPECT_FALSE(tooltipSet());

    bar.CloseImmediate(true);
    rig.n.log.clear();
    EventRouter::Global().RouteEvent(QZEventCode::TriggerClubsUnlockAnimation);
    EXPECT_TRUE(rig.n.log.empty());
}

// The bottom bar's badges, each refreshed by its own events while the bar is shown: the cards
// badge by the card changes, the objectives badge by its notice, the clubs badge by the chat's
// messages (in a club only); the clubs tab follows the club events (the icon outside a club, the
// club's badge drawn by the palette inside one, no tab without the clubs flag), and the
// objectives tab shows only with an active campaign.
TEST(MainScreenBars, TheBottomBarsBadgesFollowTheirEvents) {
    HomeRig rig;
    int32_t newCards = 0, objectives = 0, unseen = 4;
    bool objectivesActive = false;
    ClubsTabInputs clubs;
    clubs.ClubsEnabled = true;
    clubs.ClubsOpenedFirstTime = true;
    QZ::Clubs::QZClubBadge badge(1, 2, 3, 4, 5);
    rig.bars = [&](MainScreenBarServices& s) {
        s.newCardsCount = [&newCards] { return newCards; };
        s.objectivesBadgeCount = [&objectives] { return objectives; };
        s.unseenClubChatMessages = [&unseen] { return unseen; };
        s.objectivesActive = [&objectivesActive] { return objectivesActive; };
        s.clubsTab = [&clubs] { return clubs; };
        s.clubBadge = [&badge] { return &badge; };
    };
    const kiln::Color drawn{0.2f, 0.4f, 0.6f, 1.0f};
    ClubBadgeWidget::Drawing() = [drawn](const QZ::Clubs::QZClubBadge& shown) -> std::optional<ClubBadgeLayers> {
        ClubBadgeLayers layers;
        for (ClubBadgeLayer& layer : layers) layer.tint = shown.foregroundIcon == 1 ? drawn : kiln::Color{0, 0, 0, 1};
        return layers;
    };
    rig.Build();
    rig.world.RunFrames(2, k_fps);
    UIBottomBar& bar = *rig.bottomBar;
    const auto shown = [](const NotificationBadge* badge) { return badge->GetGameObject().IsActiveSelf(); };
    EXPECT_FALSE(rig.Find("ObjectivesTab")->IsActiveSelf()) << "no active campaign";
    EXPECT_TRUE(rig.Find("ClubsTab")->IsActiveSelf());

    newCards = 3;
    EventRouter::Global().RouteEvent(QZEventCode::CardsChanged);
    EXPECT_TRUE(shown(bar.m_cardsNotificationBadge));
    EXPECT_EQ(bar.m_cardsNotificationBadge->m_label->GetText(), "3");
    newCards = 0;
    EventRouter::Global().RouteEvent(QZEventCode::CardsNotificationsChange);
    EXPECT_FALSE(shown(bar.m_cardsNotificationBadge));

    objectives = 2;
    EventRouter::Global().RouteEvent(QZEventCode::ObjectivesNotificationChanged);
    EXPECT_TRUE(shown(bar.m_objectivesNotificationBadge));
    EXPECT_EQ(bar.m_objectivesNotificationBadge->m_label->GetText(), "2");

    EventRouter::Global().RouteEvent(Quarn::Clubs::Chat::ChatEventCode::Chat_ChatMessageReceived);
    EXPECT_FALSE(shown(bar.m_clubsNotificationBadge)) << "outside a club";
    EXPECT_TRUE(bar.m_clubsIcon->IsActiveSelf());
    EXPECT_FALSE(bar.m_clubBadgeWidget->GetGameObject().IsActiveSelf());

    clubs.InClub = true;
    EventRouter::Global().RouteEvent(ClubEventCode::Club_UserClubJoined);
    EXPECT_TRUE(shown(bar.m_clubsNotificationBadge));
    EXPECT_EQ(bar.m_clubsNotificationBadge->m_label->GetText(), "4");
    EXPECT_FALSE(bar.m_clubsIcon->IsActiveSelf());
    EXPECT_TRUE(bar.m_clubBadgeWidget->GetGameObject().IsActiveSelf());
    EXPECT_EQ(bar.m_clubBadgeWidget->m_background->GetColor().b, drawn.b) << "drawn from the player's club badge";
    unseen = 0;
    EventRouter::Global().RouteEvent(QZEventCode::ViewedClubChatMessages);
    EXPECT_FALSE(shown(bar.m_clubsNotificationBadge));

    // The next entrance: the objectives tab with a campaign, no clubs tab without the flag.
    objectivesActive = true;
    clubs.ClubsEnabled = false;
    bar.CloseImmediate(true);
    newCards = 7;
    EventRouter::Global().RouteEvent(QZEventCode::CardsChanged);
    EXPECT_FALSE(shown(bar.m_cardsNotificationBadge)) << "not heard while closed";
    bar.OpenImmediate(true);
    EXPECT_TRUE(rig.Find("ObjectivesTab")->IsActiveSelf());
    EXPECT_FALSE(rig.Find("ClubsTab")->IsActiveSelf());
    ClubBadgeWidget::Drawing() = nullptr;
}

// The store tab shows at most one notification (new cards, then max trade, then the free crate),
// looked at when the screen changes and the store is ready, or when the free crates change; the
// free-crate glow follows the free crate off the store. While the first-run flow runs nothing
// shows and the glow stays.
TEST(MainScreenBars, TheStoreTabShowsOneNotificationByPriority) {
    struct Case {
        const char* name;
        StoreTabInputs inputs;
        ScreenNames screen;
        const char* shown;  // nullptr: none
        bool glow;
    };
    const auto in = [](bool newCards, bool maxTrade, bool freeCrate, bool ftueRunning = false) {
        StoreTabInputs inputs;
        inputs.NewCardsInStore = newCards;
        inputs.TradeTimeReached = maxTrade;
        inputs.HasMaxedCardToTrade = maxTrade;
        inputs.FreeCrateAvailable = freeCrate;
        inputs.FtueRunning = ftueRunning;
        return inputs;
    };
    const Case cases[] = {
        {"all three", in(true, true, true), ScreenNames::CardsScreen, "NewCardsMessage", true},
        {"max trade and the free crate", in(false, true, true), ScreenNames::CardsScreen, "MaxTradeNotification", true},
        {"the free crate alone", in(false, false, true), ScreenNames::CardsScreen, "FreeCrateNotification", true},
        {"the free crate on the store", in(false, false, true), ScreenNames::StoreScreen, nullptr, false},
        {"nothing", in(false, false, false), ScreenNames::CardsScreen, nullptr, false},
        {"the first run", in(true, true, true, true), ScreenNames::CardsScreen, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeRig rig;
        bool ready = false;
        StoreTabInputs inputs = c.inputs;
        rig.bars = [&](MainScreenBarServices& s) {
            s.storeReady = [&ready] { return ready; };
            s.storeTab = [&inputs] { return inputs; };
        };
        rig.Build();
        rig.world.RunFrames(2, k_fps);
        UIBottomBar& bar = *rig.bottomBar;
        const auto showing = [&bar]() -> std::string {
            std::string names;
            for (kiln::GameObject* notice : {bar.m_storeNewCardsMessage, bar.m_storeMaxTradeNotification, bar.m_freeCrateNotification}) {
                if (notice->IsActiveSelf()) names += notice->GetName();
            }
            return names;
        };
        EXPECT_EQ(showing(), "") << "nothing before the store is ready";
        ready = true;
        rig.currentScreen = c.screen;
        rig.world.RunFrames(2, k_fps);
        EXPECT_EQ(showing(), c.shown != nullptr ? c.shown : "");
        EXPECT_EQ(bar.m_freeCrateAnimator->GetBool(UIBottomBar::k_isFreeCrateAvailableParamName), c.glow);
        if (c.shown != nullptr) {
            // Drawn at the store tab's top right, in its own colour.
            const kiln::Color colour = std::string(c.shown) == "NewCardsMessage"    ? MainScreenBarColours::NewCards
                                       : std::string(c.shown) == "MaxTradeNotification" ? MainScreenBarColours::MaxTrade
                                                                                         : MainScreenBarColours::FreeCrate;
            const kiln::Color32 at = rig.world.Host().Capture().At(613, 1811);
            const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
            EXPECT_TRUE(std::abs(at.r - channel(colour.r)) <= 2 && std::abs(at.g - channel(colour.g)) <= 2 &&
                        std::abs(at.b - channel(colour.b)) <= 2)
                << int(at.r) << "," << int(at.g) << "," << int(at.b);
        }
        // The crates change: the tab is looked at again at once.
        inputs.NewCardsInStore = inputs.TradeTimeReached = false;
        inputs.FreeCrateAvailable = false;
        EventRouter::Global().RouteEvent(kFreeCratesStateChanged,
                                         EventParameter(std::array<FreeCrateState, 2>{FreeCrateState::One, FreeCrateState::None}));
        EXPECT_EQ(showing(), "");
        EXPECT_EQ(bar.m_freeCrateAnimator->GetBool(UIBottomBar::k_isFreeCrateAvailableParamName), false);
        // Back as they were: looked at again only when the screen changes.
        if (c.screen != ScreenNames::CardsScreen) continue;
        inputs = c.inputs;
        rig.world.RunFrames(2, k_fps);
        EXPECT_EQ(showing(), "");
        rig.currentScreen = ScreenNames::HomeScreen;
        rig.world.RunFrames(2, k_fps);
        EXPECT_EQ(showing(), c.shown != nullptr ? c.shown : "");
    }
}

// The bar refreshed as a screen opens decides the store tab, and the next frame's look at that
// screen takes the decision as made; one made before the store was ready is made again once it is.
TEST(MainScreenBars, TheStoreTabDecidedBeforeTheStoreIsReadyIsDecidedAgainWhenItIs) {
    HomeRig rig;
    bool ready = false;
    StoreTabInputs inputs;
    rig.bars = [&](MainScreenBarServices& s) {
        s.storeReady = [&ready] { return ready; };
        s.storeTab = [&inputs] { return inputs; };
    };
    rig.Build();
    rig.world.RunFrames(2, k_fps);
    UIBottomBar& bar = *rig.bottomBar;
    rig.currentScreen = ScreenNames::CardsScreen;
    bar.RefreshContent({});
    EXPECT_FALSE(bar.m_storeNewCardsMessage->IsActiveSelf());
    rig.world.RunFrames(1, k_fps);
    ready = true;
    inputs.NewCardsInStore = true;
    rig.world.RunFrames(1, k_fps);
    EXPECT_TRUE(bar.m_storeNewCardsMessage->IsActiveSelf()) << "looked at again once the store is ready";
    // Another screen later: looked at again.
    inputs.NewCardsInStore = false;
    rig.currentScreen = ScreenNames::HomeScreen;
    bar.RefreshContent({});
    rig.world.RunFrames(1, k_fps);
    EXPECT_FALSE(bar.m_storeNewCardsMessage->IsActiveSelf());
}

// The store tab scrolls to the crates on the first tap that finds a free crate to open; later
// taps jump plainly until a free crate comes up again from none.
TEST(MainScreenBars, TheStoreTabScrollsToTheFreeCrateOnceUntilOneComesUpAgain) {
    HomeRig rig;
    bool freeCrate = false;
    rig.bars = [&](MainScreenBarServices& s) {
        s.freeCrateAvailableNow = [&freeCrate] { return freeCrate; };
        s.goToStore = [&rig](bool scroll) { rig.n.log.push_back(scroll ? "store scroll" : "store plain"); };
    };
    rig.Build();
    rig.world.RunFrames(2, k_fps);
    const auto change = [](FreeCrateState from, FreeCrateState to) {
        EventRouter::Global().RouteEvent(kFreeCratesStateChanged, EventParameter(std::array<FreeCrateState, 2>{from, to}));
    };
    rig.n.log.clear();
    rig.Tap("StoreTab");  // no free crate: the flag stays armed
    freeCrate = true;
    rig.Tap("StoreTab");
    rig.Tap("StoreTab");
    change(FreeCrateState::One, FreeCrateState::Two);  // not from none
    rig.Tap("StoreTab");
    change(FreeCrateState::None, FreeCrateState::One);
    rig.Tap("StoreTab");
    EXPECT_EQ(rig.n.log, (std::vector<std::string>{"store plain", "store scroll", "store plain", "store plain", "store scroll"}));
}

// The top bar's inbox icon shows while the inbox holds news, looked at on its entrance and on
// each inbox event, the program's own ones included; the support icon stays hidden.
TEST(MainScreenBars, TheTopBarsInboxIconFollowsTheNewsOnTheInboxEvents) {
    HomeRig rig;
    bool news = true;
    rig.bars = [&](MainScreenBarServices& s) {
        s.inboxHasNews = [&news] { return news; };
        s.inboxEvents = {EventValue(QuarnClubsInbox::ClubInboxEventCode::InboxMessagesUpdated)};
    };
    rig.Build();
    rig.world.RunFrames(2, k_fps);
    const auto icon = [&rig] { return rig.topBar->m_inboxNotificationIcon->IsActiveSelf(); };
    EXPECT_TRUE(icon());
    EXPECT_FALSE(rig.topBar->m_supportNotificationIcon->IsActiveSelf());
    news = false;
    EventRouter::Global().RouteEvent(QuarnClubsInbox::ClubInboxEventCode::InboxMessagesUpdated);
    EXPECT_FALSE(icon());
    news = true;
    EventRouter::Global().RouteEvent(QZEventCode::ViewedInboxMessages);
    EXPECT_TRUE(icon());
}

TEST(HomeScreenModel, LeftSideContainerShowsTheHighestEventButton) {
    using S = HomeEventButtonState;
    struct Case {
        std::optional<S> sprint, tournament;
        HomeEventButton shown;
    };
    const Case cases[] = {
        {S::Participating, S::PendingReward, HomeEventButton::ClubTournament},
        {S::Open, S::Open, HomeEventButton::SprintRaces},
        {S::Disabled, S::Disabled, HomeEventButton::None},
        {std::nullopt, S::Open, HomeEventButton::ClubTournament},
        {std::nullopt, std::nullopt, HomeEventButton::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PickLeftSideButton(c.sprint, c.tournament), c.shown)
            << static_cast<int>(c.sprint.value_or(S::Disabled)) << "," << static_cast<int>(c.tournament.value_or(S::Disabled));
    }
}

TEST(HomeScreenModel, SpinnersOpenTheSpinnerOrSayNoMoreSpins) {
    const base::DateTime now(2026, 3, 1, 12, 0, 0);
    struct Case {
        const char* name;
        std::optional<HomeSpinState> spins;
        const char* logged;
    };
    const Case cases[] = {
        {"both timed spins later, no tickets", HomeSpinState{now.AddSeconds(1), 0, now.AddSeconds(1), 0}, "open NoMoreSpinsPopup"},
        {"a free spin due now", HomeSpinState{now, 0, now.AddSeconds(1), 0}, "go to SpinnerScreen"},
        {"a gold ticket", HomeSpinState{now.AddSeconds(1), 0, now.AddSeconds(1), 1}, "go to SpinnerScreen"},
        {"no spinner state", std::nullopt, "open NoMoreSpinsPopup"},
    };
    for (const Case& c : cases) {
        Neighbours n;
        n.now = now;
        n.spins = c.spins;
        HomeScreenModel model(n.Model());
        model.SelectGameModeSpinners();
        EXPECT_EQ(n.log, std::vector<std::string>{c.logged}) << c.name;
    }
}

TEST(HomeScreenModel, EntriesFollowTheirFeatures) {
    Neighbours n;
    HomeScreenModel model(n.Model());
    model.RefreshEntries();
    EXPECT_FALSE(model.SpinnersShown());
    EXPECT_FALSE(model.PitPassShown());
    EXPECT_FALSE(model.CCStoreShown()) << "a running season without championship points";
    n.spinners = n.pitPass = true;
    n.seasonInProgress = false;
    model.RefreshEntries();
    EXPECT_TRUE(model.SpinnersShown());
    EXPECT_TRUE(model.PitPassShown());
    EXPECT_TRUE(model.CCStoreShown()) << "the season's end opens the CC store";
    n.seasonInProgress = true;
    n.ccPoints = 1;
    model.RefreshCCStoreButton();
    EXPECT_TRUE(model.CCStoreShown());
}

// No race crate yet: the popup's action asks for the drop rates and opens their popup, or logs
// the failure; the model may be gone by the time the player taps it.
TEST(HomeScreenModel, RaceCrateDropRatesOpenTheirPopupOrLogTheFailure) {
    for (bool fail : {false, true}) {
        Neighbours n;
        n.dropRatesFail = fail;
        {
            HomeScreenModel model(n.Model());
            model.OpenRaceCrate();
        }
        ASSERT_TRUE(n.noRaceCrateAction);
        n.noRaceCrateAction();
        EXPECT_EQ(n.log.back(), fail ? "error Failed to open race crate: 503 down" : "open CrateDropRatePopup with data");
    }
    Neighbours n;
    n.raceCrateProgress = 100;
    HomeScreenModel model(n.Model());
    model.OpenRaceCrate();
    EXPECT_EQ(n.log, std::vector<std::string>{"open race crate"});
}

// The pit pass button's widgets sit in its panel and its driver follows the screen: shown at the
// entrance, a step each frame while open, left at the exit; the tap goes to the driver, not to
// the plain entry.
TEST(HomeScreen, ThePitPassButtonsDriverFollowsTheScreenAndTakesTheTap) {
    struct Hooks final : HomePitPassButton {
        std::vector<std::string>* log;
        int* frames;
        Hooks(std::vector<std::string>* l, int* f) : log(l), frames(f) {}
        void OnHomeShown() override { log->push_back("shown"); }
        void OnHomeLeft() override { log->push_back("left"); }
        void Update(float deltaSeconds) override {
            EXPECT_GT(deltaSeconds, 0.0f);
            ++*frames;
        }
        void Tap() override { log->push_back("tap"); }
    };
    std::vector<std::string> log;
    int frames = 0;
    HomePitPassButtonWidgets widgets;
    HomeRig rig;
    rig.n.pitPass = true;
    rig.shell = [&](HomeScreenShellServices& s) {
        s.makePitPassButton = [&](const HomePitPassButtonWidgets& w) -> std::unique_ptr<HomePitPassButton> {
            widgets = w;
            return std::make_unique<Hooks>(&log, &frames);
        };
    };
    rig.Build();
    EXPECT_NE(widgets.trophyBar, nullptr);
    EXPECT_NE(widgets.milestoneLabel, nullptr);
    EXPECT_NE(widgets.exhibitionNumber, nullptr);
    EXPECT_NE(widgets.completedMilestone, nullptr);
    EXPECT_NE(widgets.animator, nullptr);
    rig.world.RunFrames(5, k_fps);
    EXPECT_EQ(log, std::vector<std::string>{"shown"});
    EXPECT_GE(frames, 4);
    rig.n.log.clear();
    rig.Tap("PitPassButton");
    EXPECT_EQ(log, (std::vector<std::string>{"shown", "tap"}));
    EXPECT_TRUE(rig.n.log.empty()) << "the plain entry stays unused";
    rig.screen->CloseImmediate(true);
    rig.world.RunFrames(2, k_fps);
    EXPECT_EQ(log.back(), "left");
    const int framesWhenLeft = frames;
    rig.world.RunFrames(3, k_fps);
    EXPECT_EQ(frames, framesWhenLeft) << "no steps once the screen is closed";
}

}  // namespace
}  // namespace pitlune
