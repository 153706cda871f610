// The race screen's HUD arrangement: the widget rule over every widget group, the driver-control
// rule on a live race (a retired car's column, a single-driver race, a column hidden by hand), and
// the race-state animator's bools, written only when they change.

#include <gtest/gtest.h>

#include "race/live/scene/ClientCar.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/RaceFlowScreens.h"
#include "race/ui/hud/HudFrame.h"

#include <algorithm>
#include <any>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using EWidgetType = UIRaceScreen::EWidgetType;

// The overlay hooks over a set of open overlays, with every open and close recorded.
struct RaceScreenHudOverlays {
    explicit RaceScreenHudOverlays(RaceFlowServices& services) {
        services.overlayOpen = [this](OverlayNames o) { return open.count(o) != 0; };
        services.openOverlay = [this](OverlayNames o) {
            open.insert(o);
            opened.push_back(o);
        };
        services.closeOverlay = [this](OverlayNames o) {
            open.erase(o);
            closed.push_back(o);
        };
    }
    std::set<OverlayNames> open;
    std::vector<OverlayNames> opened;
    std::vector<OverlayNames> closed;
};

TEST(RaceScreenWidgetRuleTest, EachWidgetTypeOpensOrClosesItsOverlaysOrSetsItsGroupsVisibleBool) {
    struct Case {
        EWidgetType type;
        std::vector<OverlayNames> overlays;  // in the order they are opened
        const char* group;                  // the animated group given "Visible" (none: "")
    };
    const std::vector<Case> cases = {
        {EWidgetType::NONE, {}, ""},
        {EWidgetType::Commentary, {OverlayNames::RaceHUDCommentaryOverlay, OverlayNames::RaceHUDSafetyCarOverlay}, ""},
        {EWidgetType::WeatherWidget, {OverlayNames::RaceHUDWeatherOverlay}, ""},
        {EWidgetType::SpeedControls, {}, "speed"},
        {EWidgetType::DriversWidgets, {}, "drivers"},
        {EWidgetType::PitControls, {}, "pit"},
        {EWidgetType::DriversFeedback, {}, "feedback"},
        {EWidgetType::LeaderboardButton, {}, ""},
        {EWidgetType::GeneralRaceControls, {OverlayNames::RaceHUDPlayerBarOverlay, OverlayNames::RaceHUDDriverIndicatorsOverlay}, ""},
        {EWidgetType::DriverIndicators, {OverlayNames::RaceHUDDriverIndicatorsOverlay}, ""},
    };
    const std::vector<std::pair<std::string, EWidgetType>> groups = {{"speed", EWidgetType::SpeedControls},
                                                                     {"drivers", EWidgetType::DriversWidgets},
                                                                     {"pit", EWidgetType::PitControls},
                                                                     {"feedback", EWidgetType::DriversFeedback}};
    for (const Case& c : cases) {
        const std::string where = "widget type " + std::to_string(static_cast<int>(c.type));
        RaceFlowServices services;
        RaceScreenHudOverlays overlays(services);
        UIRaceScreen screen(services);
        // Through the router's payload, as the tutorial steps switch a group on.
        screen.OnRouterEvent(QuarnUIEventCode::ToggleHUDWidget, std::vector<std::any>{c.type, true});
        EXPECT_EQ(overlays.opened, c.overlays) << where;
        for (const auto& [name, type] : groups) {
            const RaceScreenAnimator& animator = screen.WidgetGroup(type);
            EXPECT_EQ(animator.WasSet("Visible"), name == c.group) << where << ", group " << name;
            if (name == c.group) {
                EXPECT_TRUE(animator.GetBool("Visible")) << where;
            }
        }
        if (c.type == EWidgetType::DriversWidgets) {
            EXPECT_TRUE(screen.Column(0).boost && screen.Column(1).boost) << where;
        }
        // An overlay already open is not opened again; off closes what is open.
        screen.ToggleWidget(c.type, true);
        EXPECT_EQ(overlays.opened, c.overlays) << where << ", on twice";
        screen.ToggleWidget(c.type, false);
        EXPECT_EQ(overlays.closed, c.overlays) << where << ", off";
        EXPECT_TRUE(overlays.open.empty()) << where;
        if (*c.group) {
            const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == c.group; });
            EXPECT_FALSE(screen.WidgetGroup(group->second).GetBool("Visible")) << where << ", off";
        }
        if (c.type == EWidgetType::DriversWidgets) {
            EXPECT_FALSE(screen.Column(0).boost || screen.Column(1).boost) << where << ", off";
        }
        screen.ToggleWidget(c.type, false);
        EXPECT_EQ(overlays.closed, c.overlays) << where << ", a closed overlay is not closed again";
    }
    // Payloads of another shape are ignored.
    RaceFlowServices services;
    RaceScreenHudOverlays overlays(services);
    UIRaceScreen screen(services);
    screen.OnRouterEvent(QuarnUIEventCode::ToggleHUDWidget, std::vector<std::any>{EWidgetType::WeatherWidget});
    screen.OnRouterEvent(QuarnUIEventCode::ToggleHUDWidget, std::vector<std::any>{3, true});
    screen.OnRouterEvent(QuarnUIEventCode::ToggleHUDWidget, EWidgetType::WeatherWidget);
    EXPECT_TRUE(overlays.opened.empty());
}

// A live race through its countdown and start: the screen's arrangement as the program runs it.
struct RaceScreenHudStand {
    RaceScreenHudStand() : stand(Options(), 5) {
        services.race = [this] { return stand.Client.get(); };
        services.inPracticeRace = [this] { return practice; };
        services.popupOpen = [this](PopupNames p) { return p == PopupNames::RankingPopup && rankingsOpen; };
        services.pitControlsVisible = [this](int32_t d) { return pitOpen[d == 0 ? 0 : 1]; };
        services.closeAllPopups = [this] { ++popupsClosed; };
    }
    static QZSimulation::testing::SampleRaceOptions Options() {
        QZSimulation::testing::SampleRaceOptions options;
        options.laps = 2;
        return options;
    }
    hud::HudFrame Frame() const {
        hud::HudFrame frame;
        frame.race = stand.Client.get();
        if (frame.race) {
            frame.mode = frame.race->GetRaceMode();
            frame.playerCars = frame.race->Cars.GetLocalPlayerCars();
        }
        return frame;
    }
    QZSimulation::ClientCar& Car(int32_t d) { return *stand.Client->Cars.GetLocalPlayerCar(d); }
    QZSimulation::testing::ClientRaceStand stand;
    RaceFlowServices services;
    bool practice = false;
    bool rankingsOpen = false;
    bool pitOpen[2] = {false, false};
    int32_t popupsClosed = 0;
};

bool RaceScreenHudColumnShown(const UIRaceScreen::DriverColumn& c) {
    return c.feedback && c.pitControls && c.drivingStyle && c.pitStopButton && c.pitstopAnimationRoot;
}
bool RaceScreenHudColumnHidden(const UIRaceScreen::DriverColumn& c) {
    return !c.feedback && !c.pitControls && !c.drivingStyle && !c.pitStopButton && !c.pitstopAnimationRoot;
}

TEST(RaceScreenDriverControlsTest, ARetiredCarsColumnGoesAndColumnsHiddenByHandOrWithoutACarStayHidden) {
    RaceScreenHudStand hud;
    RaceScreenHudOverlays overlays(hud.services);
    ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client && hud.stand.Client->GetRaceMode() == RaceMode::Race; }));
    UIRaceScreen screen(hud.services);
    screen.TransitionIn();
    EXPECT_EQ(hud.popupsClosed, 1);
    for (int32_t d = 0; d < 2; ++d) {
        EXPECT_TRUE(RaceScreenHudColumnShown(screen.Column(d))) << "driver " << d;
        EXPECT_TRUE(screen.Column(d).widget) << "driver " << d;
    }
    EXPECT_EQ(overlays.open.count(OverlayNames::RaceHUDWeatherOverlay), 1u) << "every group comes on at transition in";

    // Driver 1's car retires: its column goes, driver 2's stays; every frame applies the rule.
    hud.Car(0).SetRetiredState(ERetiredState::Crashed);
    screen.Update(hud.Frame());
    EXPECT_TRUE(RaceScreenHudColumnHidden(screen.Column(0)));
    EXPECT_TRUE(screen.Column(0).widget) << "the driver widget itself stays";
    EXPECT_TRUE(RaceScreenHudColumnShown(screen.Column(1)));
    hud.Car(0).SetRetiredState(ERetiredState::None);
    screen.Update(hud.Frame());
    EXPECT_TRUE(RaceScreenHudColumnShown(screen.Column(0))) << "the rule follows the car each frame";

    // A column hidden by hand is left alone by the rule, whatever its car does.
    screen.InternalToggleDriverUI(1, false);
    screen.Update(hud.Frame());
    EXPECT_TRUE(screen.IsDriverUIDeactivated(1));
    EXPECT_TRUE(RaceScreenHudColumnHidden(screen.Column(1)));
    EXPECT_FALSE(screen.Column(1).widget || screen.Column(1).boost);
    screen.ToggleDriversUI(true);
    screen.Update(hud.Frame());
    EXPECT_TRUE(RaceScreenHudColumnShown(screen.Column(1)));
    EXPECT_TRUE(screen.CameraButtonShown());

    // A frame without the player's second car (a single-driver race): driver 2's column and its
    // right-driver bools are never touched, even with its car retired.
    hud.Car(1).SetRetiredState(ERetiredState::Crashed);
    hud::HudFrame single = hud.Frame();
    single.playerCars[1] = nullptr;
    UIRaceScreen singleScreen(hud.services);
    singleScreen.ToggleDriversUI(true);
    singleScreen.Update(single);
    EXPECT_TRUE(RaceScreenHudColumnShown(singleScreen.Column(1)));
    EXPECT_FALSE(singleScreen.RaceStateAnimator().WasSet("RightDriverFeedback"));
    EXPECT_FALSE(singleScreen.RaceStateAnimator().WasSet("RightDriverPitControlsOpen"));
    EXPECT_FALSE(singleScreen.RaceStateAnimator().WasSet("RightDriverFinishedRace"));
    EXPECT_TRUE(singleScreen.RaceStateAnimator().WasSet("LeftDriverFinishedRace"));
    singleScreen.Update(hud.Frame());
    EXPECT_TRUE(RaceScreenHudColumnHidden(singleScreen.Column(1))) << "with the second car the rule reaches driver 2";

    // Leaving switches every group off.
    screen.TransitionOut();
    EXPECT_TRUE(overlays.open.empty());
    EXPECT_FALSE(screen.WidgetGroup(EWidgetType::SpeedControls).GetBool("Visible"));
}

TEST(RaceScreenDriverControlsTest, InThePracticeRaceEveryGroupStartsHidden) {
    RaceScreenHudStand hud;
    hud.practice = true;
    RaceScreenHudOverlays overlays(hud.services);
    ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client && hud.stand.Client->GetRaceMode() == RaceMode::RaceCountdown; }));
    UIRaceScreen screen(hud.services);
    screen.TransitionIn();
    EXPECT_TRUE(overlays.opened.empty());
    for (EWidgetType type : {EWidgetType::SpeedControls, EWidgetType::DriversWidgets, EWidgetType::PitControls, EWidgetType::DriversFeedback}) {
        EXPECT_TRUE(screen.WidgetGroup(type).WasSet("Visible")) << static_cast<int>(type);
        EXPECT_FALSE(screen.WidgetGroup(type).GetBool("Visible")) << static_cast<int>(type);
    }
}

// The race-state bools are written only when their value changes: a frame that changes nothing
// writes nothing; the rankings popup hides the feedback and the pit controls' bools, closes the
// indicators overlay, and closing it brings both back; in the practice race the popup and the
// panels' bools stay false.
TEST(RaceScreenStateAnimatorTest, TheRaceStateBoolsAreWrittenOnlyWhenTheyChange) {
    RaceScreenHudStand hud;
    RaceScreenHudOverlays overlays(hud.services);
    ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client && hud.stand.Client->GetRaceMode() == RaceMode::Race; }));
    UIRaceScreen screen(hud.services);
    screen.TransitionIn();
    auto line = std::make_shared<QZSimulation::DriverFeedback>();
    line->Message = "MSG";
    screen.DriverFeedback(0).DisplayFeedback(line);
    screen.Update(hud.Frame());
    const RaceScreenAnimator& animator = screen.RaceStateAnimator();
    for (const char* name : {"IsLeadboardOpen", "IsRaceOver", "LeftDriverPitControlsOpen", "LeftDriverFinishedRace", "RightDriverFeedback",
                             "RightDriverPitControlsOpen", "RightDriverFinishedRace"}) {
        EXPECT_TRUE(animator.WasSet(name)) << name;
        EXPECT_FALSE(animator.GetBool(name)) << name;
    }
    // The first frame writes "LeftDriverFeedback" false, the line shows, the next frame writes true.
    screen.Update(hud.Frame());
    EXPECT_TRUE(animator.GetBool("LeftDriverFeedback"));
    const int32_t writes = animator.Writes();
    for (int i = 0; i < 5; ++i) screen.Update(hud.Frame());
    EXPECT_EQ(animator.Writes(), writes) << "unchanged frames write nothing";

    struct Step {
        const char* what;
        bool rankings;
        bool pit0;
        std::vector<std::pair<const char*, bool>> changed;  // the bools written, with their value
        bool indicators;
    };
    const std::vector<Step> steps = {
        {"rankings open", true, false, {{"IsLeadboardOpen", true}}, false},
        {"rankings open, a frame later", true, false, {{"LeftDriverFeedback", false}}, false},
        {"rankings closed", false, false, {{"IsLeadboardOpen", false}}, true},
        {"the line back", false, false, {{"LeftDriverFeedback", true}}, true},
        {"pit controls open", false, true, {{"LeftDriverPitControlsOpen", true}}, true},
        {"pit controls open, a frame later", false, true, {{"LeftDriverFeedback", false}}, true},
        {"pit controls open, unchanged", false, true, {}, true},
    };
    for (const Step& step : steps) {
        hud.rankingsOpen = step.rankings;
        hud.pitOpen[0] = step.pit0;
        const int32_t before = animator.Writes();
        std::vector<int32_t> each;
        for (const auto& [name, value] : step.changed) each.push_back(animator.Writes(name));
        screen.Update(hud.Frame());
        EXPECT_EQ(animator.Writes() - before, static_cast<int32_t>(step.changed.size())) << step.what;
        for (std::size_t i = 0; i < step.changed.size(); ++i) {
            EXPECT_EQ(animator.Writes(step.changed[i].first), each[i] + 1) << step.what << ", " << step.changed[i].first;
            EXPECT_EQ(animator.GetBool(step.changed[i].first), step.changed[i].second) << step.what << ", " << step.changed[i].first;
        }
        EXPECT_EQ(overlays.open.count(OverlayNames::RaceHUDDriverIndicatorsOverlay), step.indicators ? 1u : 0u) << step.what;
    }

    // The first-run practice race: the popup and the panels never show in the bools.
    hud.practice = true;
    hud.rankingsOpen = true;
    hud.pitOpen[0] = true;
    screen.Update(hud.Frame());
    EXPECT_FALSE(animator.GetBool("IsLeadboardOpen"));
    EXPECT_FALSE(animator.GetBool("LeftDriverPitControlsOpen"));

    // The finish: "IsRaceOver" comes on once the race has finished.
    hud.practice = false;
    hud.rankingsOpen = false;
    hud.pitOpen[0] = false;
    ASSERT_TRUE(hud.stand.StepUntil([&] {
        screen.Update(hud.Frame());
        return hud.stand.Client->GetRaceMode() == RaceMode::Finished;
    }));
    screen.Update(hud.Frame());
    EXPECT_TRUE(animator.GetBool("IsRaceOver"));
    EXPECT_EQ(animator.Writes("IsRaceOver"), 2) << "false once, then true once";
}

}  // namespace
}  // namespace pitlune
