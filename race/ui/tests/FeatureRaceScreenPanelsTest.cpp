// The race screen's small pieces on a live client race's router: the feature-race widgets by
// the race type (set-up, progress, the driver switch) and the debug panel's switch.

#include <gtest/gtest.h>

#include "app/QZEventCode.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "foundation/EventRouter.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/FeatureRaceScreenPanels.h"
#include "race/ui/RaceDebugToggle.h"

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// The router is declared before the stand, so it is built first and destroyed last; the raw
// pointer put into the stand's services therefore stays valid for the stand's whole life. Swapping
// the two members would break that.
struct RaceRouterStand {
    RaceRouterStand() {
        stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        stand.Services.router = &router;
    }
    // Waits for the car of local driver 1, the second driver, because the tests switch to that
    // driver and expect a two-driver set-up. The client is tested first since it can still be null
    // while stepping. Callers must assert the result before dereferencing the client.
    bool UntilRace() {
        return stand.StepUntil([&] { return stand.Client && stand.Client->Cars.GetLocalPlayerCar(1); });
    }
    EventRouter router;
    QZSimulation::testing::ClientRaceStand stand;
};

// What the widgets' hooks heard.
struct Heard {
    // Compared as a whole vector, so the order of the calls and any repeated call count, not just
    // their presence.
    std::vector<std::string> calls;
    // Filled only when the payload holds an int32_t, while the call itself is logged regardless; a
    // payload of the wrong type would show as "panel progress" with no value here.
    std::vector<int32_t> progress;
    void Add(std::string call) { calls.push_back(std::move(call)); }
};

// The hooks capture the log, the race and the selected driver by reference, so all three must
// outlive the panels built from them. The selected driver is read at each call, which lets a test
// change it by plain assignment.
FeatureRaceScreenPanels::Services Hooks(Heard& heard, QZSimulation::ClientRace& race, bool hasPanel, int32_t& selected) {
    FeatureRaceScreenPanels::Services services;
    services.race = [&race] { return &race; };
    // Without a panel the hook is left unset instead of returning false, so that case covers a
    // screen that never supplied it.
    if (hasPanel) services.hasChallengesPanel = [] { return true; };
    services.showChallengesPanel = [&heard](bool shown) { heard.Add(shown ? "panel shown" : "panel hidden"); };
    services.initChallengesPanel = [&heard](bool single) { heard.Add(single ? "panel set up, one driver" : "panel set up"); };
    services.updateFocusedDriver = [&heard](int32_t driver) { heard.Add("panel focus " + std::to_string(driver)); };
    services.updateChallengeProgress = [&heard](const EventParameter& update) {
        heard.Add("panel progress");
        // The pointer form of any_cast gives null on a type mismatch, where the reference form
        // would throw.
        if (const auto* value = std::any_cast<int32_t>(&update)) heard.progress.push_back(*value);
    };
    services.showMiniRanking = [&heard](bool shown) { heard.Add(shown ? "ranking shown" : "ranking hidden"); };
    services.initMiniRanking = [&heard] { heard.Add("ranking set up"); };
    services.updateMiniRankingCar = [&heard] { heard.Add("ranking follows"); };
    services.selectedDriver = [&selected] { return selected; };
    return services;
}

TEST(FeatureRaceScreenPanelsTest, TheRaceTypeSetsUpTheWidgetsAndTheRoutersEventsReachThem) {
    RaceRouterStand s;
    ASSERT_TRUE(s.UntilRace());
    QZSimulation::ClientRace& race = *s.stand.Client;
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        RaceType type;
        bool hasPanel;
        V setUp;         // from SetRaceType
        V afterEvents;   // a progress update, then a switch to driver 1
        bool panelShown;
        bool rankingShown;
    };
    const std::vector<Case> cases = {
        {"a regular race", RaceType::Regular, true, V{"panel hidden", "ranking hidden"}, V{"ranking follows"}, false, false},
        {"a feature race", RaceType::FeatureRace, true, V{"panel shown", "ranking shown", "panel set up", "ranking set up"},
         V{"panel progress", "panel focus 1", "ranking follows"}, true, true},
        {"a feature race without a challenges panel", RaceType::FeatureRace, false,
         V{"panel hidden", "ranking shown", "ranking set up"}, V{"ranking follows"}, false, true},
    };
    for (const Case& c : cases) {
        // The type is set on the race as well as passed to SetRaceType below, so the race the
        // hooks hand out agrees with the argument.
        race.RaceType = c.type;
        Heard heard;
        int32_t selected = 0;
        FeatureRaceScreenPanels panels(Hooks(heard, race, c.hasPanel, selected));
        panels.TransitionIn();
        panels.SetRaceType(c.type);
        EXPECT_EQ(heard.calls, c.setUp) << c.what;
        EXPECT_EQ(panels.ChallengesPanelShown(), c.panelShown) << c.what;
        EXPECT_EQ(panels.MiniRankingShown(), c.rankingShown) << c.what;
        // Drops the set-up calls, so the next comparison sees only what the two events caused.
        heard.calls.clear();
        // The payload type is spelled out because any_cast matches the exact type; 42 must come
        // back unchanged in the progress list.
        s.router.RouteEvent(MultiplayerEventCode::FeatureRacesChallengesUpdate, int32_t{42});
        // Set before the event is routed, so the hook and the payload both say driver 1 while the
        // event is handled.
        selected = 1;
        s.router.RouteEvent(MultiplayerEventCode::SwitchDriver, int32_t{1});
        EXPECT_EQ(heard.calls, c.afterEvents) << c.what;
        if (c.panelShown) {
            EXPECT_EQ(heard.progress, std::vector<int32_t>{42}) << c.what << ": the payload as routed";
        }
        // Gone with the screen: nothing more reaches the widgets.
        heard.calls.clear();
        panels.TransitionOut();
        s.router.RouteEvent(MultiplayerEventCode::FeatureRacesChallengesUpdate, int32_t{43});
        s.router.RouteEvent(MultiplayerEventCode::SwitchDriver, int32_t{0});
        EXPECT_TRUE(heard.calls.empty()) << c.what;
    }

    // A race type set again (a later visit as a regular race) hides the widgets and ends the
    // progress subscription; the race's two drivers set the panel up for both.
    race.RaceType = RaceType::FeatureRace;
    Heard heard;
    int32_t selected = 0;
    FeatureRaceScreenPanels panels(Hooks(heard, race, true, selected));
    panels.TransitionIn();
    panels.SetRaceType(RaceType::FeatureRace);
    // An assertion, because the next line indexes the list. A feature race logs two "shown" calls,
    // then two "set up" calls, so index 2 is the panel's; its text without "one driver" means the
    // hook was passed false.
    ASSERT_EQ(heard.calls.size(), 4u);
    EXPECT_EQ(heard.calls[2], "panel set up");
    panels.SetRaceType(RaceType::Regular);
    EXPECT_FALSE(panels.ChallengesPanelShown() || panels.MiniRankingShown());
    heard.calls.clear();
    // The panels have not transitioned out here, so the silence comes from the second SetRaceType
    // alone.
    s.router.RouteEvent(MultiplayerEventCode::FeatureRacesChallengesUpdate, int32_t{1});
    EXPECT_TRUE(heard.calls.empty());
}

// One body serves both kinds of build: HonoursToggles picks the expectations, and where it is
// false the switch must stay enabled and never call back.
TEST(RaceDebugToggleTest, TheSwitchFollowsTheDebugPanelOnlyInABuildWithTheDebugTools) {
    EventRouter router;
    std::vector<bool> toggled;
    // Held in an optional so the test can destroy the switch midway while the router lives on.
    std::optional<UIDebugToggle> toggle;
    toggle.emplace(true, [&](bool visible) { toggled.push_back(visible); });
    toggle->SubscribeTo(router, QZEventCode::DebugToggleDriverControls);
    EXPECT_TRUE(toggle->IsUIEnabled());
    router.RouteEvent(QZEventCode::DebugToggleDriverControls, false);
    router.RouteEvent(QZEventCode::DebugToggleRaceTopHud, true);  // another code: not heard
    if (UIDebugToggle::HonoursToggles()) {
        EXPECT_FALSE(toggle->IsUIEnabled());
        EXPECT_EQ(toggled, std::vector<bool>{false});
    } else {
        EXPECT_TRUE(toggle->IsUIEnabled()) << "inert: always enabled";
        EXPECT_TRUE(toggled.empty());
    }
    // Sent while an honouring switch is off, so the exact list {false, true} checked below shows
    // that the string neither called back nor counted as a value.
    router.RouteEvent(QZEventCode::DebugToggleDriverControls, std::string("not a bool"));
    router.RouteEvent(QZEventCode::DebugToggleDriverControls, true);
    EXPECT_TRUE(toggle->IsUIEnabled());
    if (UIDebugToggle::HonoursToggles()) {
        EXPECT_EQ(toggled, (std::vector<bool>{false, true})) << "a payload of another type is ignored";
    }
    // Dropped with its owner: its subscription goes with it.
    toggle.reset();
    router.RouteEvent(QZEventCode::DebugToggleDriverControls, false);
    // The counts are those from before the reset: two callbacks where toggles are honoured, none
    // otherwise.
    EXPECT_EQ(toggled.size(), UIDebugToggle::HonoursToggles() ? 2u : 0u);

    // A switch that governs a UI object shows and hides it.
    kiln::HeadlessHost host;
    kiln::GameObject& ui = host.GetEngine().CreateGameObject("driver controls");
    UIDebugToggle governing(true, &ui);
    governing.SubscribeTo(router, QZEventCode::DebugToggleRaceTopHud);
    router.RouteEvent(QZEventCode::DebugToggleRaceTopHud, false);
    // After a false event the object is inactive if toggles are honoured and still active if not,
    // hence the negation. The true event that follows must leave it active in both builds.
    EXPECT_EQ(ui.IsActiveSelf(), !UIDebugToggle::HonoursToggles());
    router.RouteEvent(QZEventCode::DebugToggleRaceTopHud, true);
    EXPECT_TRUE(ui.IsActiveSelf());
}

}  // namespace
}  // namespace pitlune
