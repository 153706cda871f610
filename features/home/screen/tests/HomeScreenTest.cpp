// The home screen on the engine's virtual clock: the carousel's timing, the crate bar's fill, the
// race weekend crate return, the exit ending the screen's tasks, the back button and a capture;
// and the model's refresh rules (inbox lockout, watch-to-earn, missing offers manager).
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Slider.h"
#include "features/home/screen/HomeScreenTemplate.h"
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
        return s;
    }
};

std::vector<HomeOffer> OffersNamed(std::vector<std::string> names) {
    std::vector<HomeOffer> offers;
    for (std::string& name : names) offers.push_back(HomeOffer{name, "", base::DateTime::MaxValue, "", false});
    return offers;
}

// The home screen template built in the scene; it opens itself before its first frame.
struct HomeRig {
    kiln::testing::TestWorld world;
    Neighbours n;
    UIHomeScreen* screen = nullptr;

    void Build() {
        world.Host().SetScreenSize(1080, 1920);
        kiln::GameObject& root = world.GetEngine().CreateGameObject("HomeScreen");
        root.SetActive(false);
        BuildHomeScreenTemplate(root, [this] {
            HomeScreenShellServices s;
            s.model = n.Model();
            return s;
        });
        screen = root.GetComponent<UIHomeScreen>();
        root.SetActive(true);
    }
    double Now() { return world.GetEngine().GetTime().GetTimeAsDouble(); }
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

}  // namespace
}  // namespace pitlune
