// The race screen's HUD arrangement: the widget rule over every widget group, the driver-control
// rule on a live race (a retired car's column, a single-driver race, a column hidden by hand), and
// the race-state animator's bools, written only when they change.

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "race/live/Commentary.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/RaceFlowScreens.h"
#include "race/ui/RaceScreenCompanions.h"
#include "race/ui/hud/HudFrame.h"
#include "race/ui/hud/RaceControls.h"
#include "race/ui/hud/RaceHudCapture.h"
#include "sim/race/ServerTrackData.h"
#include "ui/widgets/QuarnAudioEventCode.h"
#include "ui/widgets/UIFeedback.h"

#include <algorithm>
#include <any>
#include <cmath>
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
// The race routes on the stand's router, which outlives it.
struct RaceScreenHudStand {
    RaceScreenHudStand() : stand(Options(), 5) {
        stand.Services.router = &router;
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
    pitlune::EventRouter router;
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
    // The left driver's bools are the single-car frame's: the right driver's are written all the same.
    EXPECT_TRUE(singleScreen.RaceStateAnimator().WasSet("RightDriverFeedback"));
    EXPECT_TRUE(singleScreen.RaceStateAnimator().WasSet("RightDriverPitControlsOpen"));
    EXPECT_TRUE(singleScreen.RaceStateAnimator().WasSet("RightDriverFinishedRace"));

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
    EXPECT_EQ(overlays.opened, std::vector<OverlayNames>{OverlayNames::CountdownOverlay}) << "the start lights' overlay alone";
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

namespace pitlune {
namespace {

using RaceCamera = QZSimulation::CameraController::CameraMode;

// What the race's router heard, by name: the codes with their payload's clip, driver or text.
struct RaceScreenHudHeard {
    RaceScreenHudHeard(EventRouter& router, std::vector<EventValue> codes)
        : subscription(router, EventRouter::Handler2([this](EventValue event, const EventParameter& payload) {
                           std::string line = event.Is<QuarnAudioEventCode>() ? std::string(UIEnumName(event.As<QuarnAudioEventCode>()))
                                              : event.Is<MultiplayerEventCode>() ? "multiplayer " + std::to_string(static_cast<int32_t>(event.As<MultiplayerEventCode>()))
                                              : event.Is<QuarnUIEventCode>()     ? std::string(UIEnumName(event.As<QuarnUIEventCode>()))
                                                                                 : std::string("other");
                           if (const auto* text = std::any_cast<std::string>(&payload)) line += " " + *text;
                           if (const auto* clip = std::any_cast<SoundClipNames>(&payload)) line += " " + std::string(UIEnumName(*clip));
                           if (const auto* haptic = std::any_cast<HapticFeedbackType>(&payload)) line += " " + std::string(UIEnumName(*haptic));
                           if (const auto* driver = std::any_cast<int32_t>(&payload)) line += " " + std::to_string(*driver);
                           if (const auto* items = std::any_cast<std::vector<std::any>>(&payload); items && items->size() == 5) {
                               const auto* clip = std::any_cast<std::string>(&(*items)[0]);
                               const auto* volume = std::any_cast<float>(&(*items)[1]);
                               const auto* alternative = std::any_cast<bool>(&(*items)[3]);
                               if (clip && volume && alternative)
                                   line += " " + *clip + (*volume == 1.0f ? " full" : " quiet") + (*alternative ? " alternative" : "");
                           }
                           lines.push_back(line);
                       }),
                       std::move(codes)) {}
    std::vector<std::string> lines;
    RouterSubscription subscription;
};

TEST(RaceScreenCameraModeTest, TheRaceCamerasModesMapOntoTheHudsTwoAndTheButtonCyclesThem) {
    RaceFlowServices services;
    std::vector<RaceCamera> raceCamera;
    std::vector<std::string> errors;
    services.setRaceCameraMode = [&](RaceCamera mode) { raceCamera.push_back(mode); };
    services.logError = [&](std::string_view text) { errors.emplace_back(text); };
    services.localise = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    UIRaceScreen screen(services);

    struct Case {
        RaceCamera mode;
        std::optional<UIRaceScreen::CameraMode> hud;  // none: not a HUD mode
        std::string label;
        int32_t dots;
    };
    const std::vector<Case> cases = {
        {RaceCamera::Cinematic, UIRaceScreen::CameraMode::Cinematic, "<SINGLE_WORD_CINEMATIC>", 2},
        {RaceCamera::EntireTrack, std::nullopt, "", 0},
        {RaceCamera::AerialDefault, UIRaceScreen::CameraMode::Default, "<SINGLE_WORD_DEFAULT>", 1},
        {RaceCamera::Chase, std::nullopt, "", 0},
        {RaceCamera::POV, std::nullopt, "", 0},
    };
    for (const Case& c : cases) {
        const std::string where = "race camera mode " + std::to_string(static_cast<int32_t>(c.mode));
        const auto before = std::make_tuple(screen.CurrentCameraMode(), screen.CameraModeText(), screen.CameraDotsState(), raceCamera.size());
        screen.SetCameraMode(c.mode);
        if (!c.hud) {
            EXPECT_EQ(errors.back(), "Unknown camera type: " + std::to_string(static_cast<int32_t>(c.mode))) << where;
            EXPECT_EQ(std::make_tuple(screen.CurrentCameraMode(), screen.CameraModeText(), screen.CameraDotsState(), raceCamera.size()), before)
                << where << ": the HUD's mode stays";
            continue;
        }
        EXPECT_EQ(screen.CurrentCameraMode(), *c.hud) << where;
        EXPECT_EQ(screen.CameraModeText(), c.label) << where;
        EXPECT_EQ(screen.CameraDotsState(), c.dots) << where;
        ASSERT_EQ(raceCamera.size(), std::get<3>(before) + 1) << where;
        EXPECT_EQ(raceCamera.back(), c.mode) << where << ": the race camera follows";
    }

    // The button cycles the two modes: twice is back where it started.
    screen.ToggleCameraModeSelect();
    EXPECT_EQ(screen.CurrentCameraMode(), UIRaceScreen::CameraMode::Cinematic);
    EXPECT_EQ(raceCamera.back(), RaceCamera::Cinematic);
    screen.ToggleCameraModeSelect();
    EXPECT_EQ(screen.CurrentCameraMode(), UIRaceScreen::CameraMode::Default);
    EXPECT_EQ(screen.CameraDotsState(), 1);

    // A value that is no HUD mode is stored and refused; label, dots and race camera stay.
    const std::size_t applied = raceCamera.size();
    EXPECT_THROW(screen.SetCameraMode(static_cast<UIRaceScreen::CameraMode>(2)), base::ArgumentOutOfRangeException);
    EXPECT_EQ(static_cast<int32_t>(screen.CurrentCameraMode()), 2);
    EXPECT_EQ(screen.CameraModeText(), "<SINGLE_WORD_DEFAULT>");
    EXPECT_EQ(screen.CameraDotsState(), 1);
    EXPECT_EQ(raceCamera.size(), applied);

    // The race camera's changes: the whole-track view hides the camera button; other payloads are ignored.
    screen.OnRouterEvent(MultiplayerEventCode::CameraChanged, RaceCamera::EntireTrack);
    EXPECT_EQ(screen.CameraButtonGroup().alpha, 0.0f);
    screen.OnRouterEvent(MultiplayerEventCode::CameraChanged, 3);
    EXPECT_EQ(screen.CameraButtonGroup().alpha, 0.0f);
    screen.OnRouterEvent(MultiplayerEventCode::CameraChanged, RaceCamera::Chase);
    EXPECT_EQ(screen.CameraButtonGroup().alpha, 1.0f);
    screen.ToggleDriversUI(false);
    EXPECT_FALSE(screen.CameraButtonGroup().interactable || screen.CameraButtonGroup().blocksRaycasts);
    EXPECT_EQ(screen.CameraButtonGroup().alpha, 0.0f);
}

// The screen coming in on a race that has not started, in the practice race and after the start;
// the start and the finish as the race raises them.
TEST(RaceScreenCameraModeTest, TheScreenSetsItsCameraAndMusicAsItComesInAndTheStartFadesTheButtonIn) {
    struct Case {
        const char* what;
        bool practice;
        bool lateJoin;
        std::optional<RaceCamera> cameraSet;   // the race camera set as the screen comes in
        std::vector<std::string> heardIn;      // routed as it comes in
        std::vector<OverlayNames> countdown;   // the countdown overlay opened
    };
    const std::vector<Case> cases = {
        {"before the start", false, false, RaceCamera::Cinematic, {"StopMusic FrontendMusic"}, {}},
        {"the practice race", true, false, std::nullopt, {}, {OverlayNames::CountdownOverlay}},
        {"a late join", false, true, RaceCamera::Cinematic, {}, {}},
    };
    for (const Case& c : cases) {
        RaceScreenHudStand hud;
        hud.practice = c.practice;
        RaceScreenHudOverlays overlays(hud.services);
        std::vector<RaceCamera> raceCamera;
        std::vector<int32_t> sleep;
        hud.services.defaultCameraMode = [] { return RaceCamera::Cinematic; };
        hud.services.setRaceCameraMode = [&](RaceCamera mode) { raceCamera.push_back(mode); };
        hud.services.setSleepTimeout = [&](int32_t seconds) { sleep.push_back(seconds); };
        hud.services.localHostRunning = [] { return true; };
        const RaceMode at = c.lateJoin ? RaceMode::Race : RaceMode::RaceCountdown;
        ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client && hud.stand.Client->GetRaceMode() == at; })) << c.what;
        RaceScreenHudHeard heard(hud.router, {QuarnAudioEventCode::StopMusic, QuarnAudioEventCode::PlayMusic, QuarnAudioEventCode::StopAmbient});
        UIRaceScreen screen(hud.services);
        screen.TransitionIn();
        EXPECT_EQ(heard.lines, c.heardIn) << c.what;
        EXPECT_EQ(sleep, std::vector<int32_t>{-1}) << c.what << ": the display never sleeps";
        if (c.cameraSet) {
            EXPECT_EQ(raceCamera, std::vector<RaceCamera>{*c.cameraSet}) << c.what;
            EXPECT_EQ(screen.CurrentCameraMode(), UIRaceScreen::CameraMode::Cinematic) << c.what;
        } else {
            EXPECT_TRUE(raceCamera.empty()) << c.what << ": the camera mode is not set";
        }
        const std::vector<OverlayNames> countdown(std::count(overlays.opened.begin(), overlays.opened.end(), OverlayNames::CountdownOverlay),
                                                  OverlayNames::CountdownOverlay);
        EXPECT_EQ(countdown, c.countdown) << c.what;
        // The start (at once for a late join) closes the countdown overlay and, outside the
        // practice race, fades the camera button in, once.
        ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client->GetRaceMode() == RaceMode::Race; })) << c.what;
        EXPECT_EQ(overlays.open.count(OverlayNames::CountdownOverlay), 0u) << c.what;
        EXPECT_EQ(screen.CameraButtonTriggers().Writes("FadeIn"), c.practice ? 0 : 1) << c.what;
        // The finish on a local race host: the ambience stops, the end music plays.
        heard.lines.clear();
        ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client->GetRaceMode() == RaceMode::Finished; })) << c.what;
        EXPECT_EQ(heard.lines, (std::vector<std::string>{"StopAmbient", "PlayMusic Race_Ended full"})) << c.what;
        screen.TransitionOut();
    }
}

TEST(RaceScreenPitOptionsTest, ThePitButtonsAndTheRacesRequestOpenOneDriversPitControlsAndCloseTheRankings) {
    RaceScreenHudStand hud;
    ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client && hud.stand.Client->GetRaceMode() == RaceMode::Race; }));
    std::vector<int32_t> focused;
    std::vector<PopupNames> closed;
    hud.services.focusPlayerDriver = [&](int32_t d) { focused.push_back(d); };
    hud.services.closePopup = [&](PopupNames popup) {
        closed.push_back(popup);
        if (popup == PopupNames::RankingPopup) hud.rankingsOpen = false;
    };
    hud::PitControlsServices pit;
    pit.race = hud.services.race;
    hud::UIPitControls pit0(0, pit, hud::HudPalette());
    hud::UIPitControls pit1(1, pit, hud::HudPalette());
    UIRaceScreen screen(hud.services);
    screen.SetPitControls(&pit0, &pit1);
    screen.TransitionIn();
    RaceScreenHudHeard heard(hud.router, {MultiplayerEventCode::OpenPitStopMenu});

    // The pit-stop button: open (routed, the rankings closed), then closed (nothing routed).
    hud.rankingsOpen = true;
    screen.TogglePitOptions(1);
    EXPECT_TRUE(pit1.IsVisible());
    EXPECT_FALSE(pit0.IsVisible());
    EXPECT_EQ(heard.lines, std::vector<std::string>{"multiplayer 20 1"}) << "OpenPitStopMenu with the driver";
    EXPECT_EQ(closed, std::vector<PopupNames>{PopupNames::RankingPopup});
    screen.TogglePitOptions(1);
    EXPECT_FALSE(pit1.IsVisible());
    EXPECT_EQ(heard.lines.size(), 1u) << "closing routes nothing";

    // The race's request (the advice's pit answer) with a compound: that driver focused, its
    // controls opened with the compound chosen (whose request goes out and closes them), the
    // other driver's closed.
    screen.TogglePitOptions(0);
    ASSERT_TRUE(pit0.IsVisible());
    hud.rankingsOpen = true;
    closed.clear();
    const uint16_t nonce = hud.stand.Client->HighestLocalNonce();
    QZSimulation::ClientRace::OpenPitStopOptions(hud.router, 1, ETyreType::Wet);
    EXPECT_EQ(focused, std::vector<int32_t>{1});
    EXPECT_EQ(pit1.InstantTriggers(), 2) << "hidden instantly as the screen came in, then opened at once";
    EXPECT_FALSE(pit0.IsVisible());
    EXPECT_EQ(hud.Car(1).NextPitTyres, ETyreType::Wet);
    EXPECT_GT(hud.stand.Client->HighestLocalNonce(), nonce) << "the compound's request went out";
    EXPECT_EQ(closed, std::vector<PopupNames>{PopupNames::RankingPopup});
    // Without a compound the controls only open, not instantly.
    const int32_t instants = pit0.InstantTriggers();
    QZSimulation::ClientRace::OpenPitStopOptions(hud.router, 0, ETyreType::None);
    EXPECT_EQ(focused, (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(pit0.IsVisible());
    EXPECT_FALSE(pit1.IsVisible());
    EXPECT_EQ(pit0.InstantTriggers(), instants);
    screen.TransitionOut();

    // Without a race, a driver's button focuses nothing and the look-up's error is logged.
    RaceFlowServices none;
    std::vector<std::string> errors;
    none.logError = [&](std::string_view text) { errors.emplace_back(text); };
    none.focusPlayerDriver = [&](int32_t d) { focused.push_back(d); };
    UIRaceScreen lone(none);
    lone.SelectDriver(1);
    EXPECT_EQ(focused.size(), 2u);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(RaceScreenTopContainerTest, CommentaryAndTheSafetyCarMoveTheTopStripAsideAndBackEased) {
    RaceScreenHudStand hud;
    double now = 0.0;
    hud.services.gameTime = [&] { return now; };
    ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client && hud.stand.Client->GetRaceMode() == RaceMode::Race; }));
    UIRaceScreen screen(hud.services);
    screen.m_topContainerOffset = {40.0f, -100.0f, 7.0f};
    screen.TransitionIn();
    auto frameAt = [&](double t) {
        now = t;
        screen.Update(hud.Frame());
        return screen.TopContainerPosition();
    };
    // Commentary comes in: half a second to the offset, slow at both ends (x and y only).
    hud.router.RouteEvent(MultiplayerEventCode::ShowCommentary);
    EXPECT_TRUE(screen.TopContainerMoving());
    const kiln::Vector3 quarter = frameAt(0.125);
    EXPECT_LT(std::abs(quarter.y), 25.0f) << "eased: slower than even at the start";
    EXPECT_GT(std::abs(quarter.y), 0.0f);
    const kiln::Vector3 half = frameAt(0.25);
    EXPECT_NEAR(half.y, -50.0f, 0.01f);
    EXPECT_NEAR(half.x, 20.0f, 0.01f);
    const kiln::Vector3 end = frameAt(0.6);
    EXPECT_NEAR(end.x, 40.0f, 1e-4f);
    EXPECT_NEAR(end.y, -100.0f, 1e-4f);
    EXPECT_EQ(end.z, 0.0f);
    EXPECT_FALSE(screen.TopContainerMoving());

    // The safety car going in moves it back; a move begun mid-way starts from where the strip is.
    hud.stand.Client->OnSafetyCarChanged.Invoke(false);
    const kiln::Vector3 back = frameAt(0.85);
    EXPECT_NEAR(back.y, -50.0f, 0.01f);
    hud.stand.Client->OnSafetyCarChanged.Invoke(true);
    EXPECT_NEAR(frameAt(0.85).y, -50.0f, 0.01f) << "the new move starts where the last one stopped";
    EXPECT_NEAR(frameAt(1.1).y, -75.0f, 0.01f);
    EXPECT_NEAR(frameAt(2.0).y, -100.0f, 1e-4f);
    hud.router.RouteEvent(MultiplayerEventCode::HideCommentary);
    EXPECT_NEAR(frameAt(3.0).y, 0.0f, 1e-4f);

    // After the screen has left, the race's events move nothing.
    screen.TransitionOut();
    hud.router.RouteEvent(MultiplayerEventCode::ShowCommentary);
    EXPECT_FALSE(screen.TopContainerMoving());
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

// The start lights' overlay: each new number's beeps and haptic, the pairs lit from the first
// (never put out until the next visit), and the race's own countdown and start reaching it.
TEST(RaceCountdownOverlayTest, EachNewNumberBeepsAndLightsItsPairsAndTheStartGivesAFirmerHaptic) {
    RaceScreenHudStand hud;
    ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client && hud.stand.Client->GetRaceMode() == RaceMode::Qualifying; }));
    RaceScreenHudHeard heard(hud.router, {QuarnAudioEventCode::PlayOneShotSound, QuarnUIEventCode::HapticFeedback});
    UICountdownScreen overlay(hud.services);
    overlay.TransitionIn();
    EXPECT_EQ(hud.popupsClosed, 1);
    struct Step {
        int32_t n;
        int32_t pairs;
        std::vector<std::string> heard;
    };
    const std::string beep = "PlayOneShotSound RaceCountdownBeep", light = "HapticFeedback ImpactLight";
    const std::vector<Step> steps = {
        {7, 0, {}},
        {5, 0, {}},
        {4, 1, {beep, light}},
        {4, 1, {}},
        {3, 2, {beep, light}},
        {2, 3, {beep, light, "PlayOneShotSound Race_Car_StartLine"}},
        {1, 4, {beep, light}},
        {3, 4, {beep, light}},
        {0, 5, {"PlayOneShotSound RaceCountdownFinalBeep", light}},
    };
    for (const Step& step : steps) {
        heard.lines.clear();
        overlay.OnRaceCountDown(step.n);
        EXPECT_EQ(overlay.LitPairs(), step.pairs) << "number " << step.n;
        EXPECT_EQ(heard.lines, step.heard) << "number " << step.n;
    }
    for (const auto& l : overlay.Lights()) {
        EXPECT_TRUE(l.shown);
        EXPECT_EQ(l.colour.r + l.colour.g + l.colour.b + l.colour.a, 4.0f) << "white";
    }
    overlay.TransitionIn();
    EXPECT_EQ(overlay.LitPairs(), 0) << "a new visit starts dark";
    for (const auto& l : overlay.Lights()) EXPECT_FALSE(l.shown);

    // The race's countdown and start, through the race's events.
    heard.lines.clear();
    ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client->GetRaceMode() == RaceMode::Race; }));
    EXPECT_EQ(overlay.LitPairs(), 5);
    ASSERT_FALSE(heard.lines.empty());
    EXPECT_EQ(heard.lines.back(), "HapticFeedback ImpactMedium");
    EXPECT_EQ(std::count(heard.lines.begin(), heard.lines.end(), "PlayOneShotSound RaceCountdownFinalBeep"), 1);
    overlay.TransitionOut();
    heard.lines.clear();
    hud.stand.Client->OnRaceStarted.Invoke();
    EXPECT_TRUE(heard.lines.empty()) << "gone with the overlay";
}

// A screen valid only in the race modes: outside them, while it is current and a race exists, the
// mismatch is logged and handed on each frame.
class RaceModeSyncedProbe final : public MultiplayerModeSyncedScreen {
public:
    using MultiplayerModeSyncedScreen::MultiplayerModeSyncedScreen;
    ScreenNames Name() const override { return ScreenNames::RaceScreen; }
    std::vector<RaceMode> matched;

protected:
    std::vector<RaceMode> ValidModes() const override { return {RaceMode::RaceCountdown, RaceMode::Race}; }
    void MatchScreenToCurrentServerMode(RaceMode mode) override { matched.push_back(mode); }
};

TEST(RaceScreenCompanionsTest, AModeSyncedScreenMovesOnOnlyWhileCurrentWithARaceInAnotherMode) {
    RaceScreenHudStand hud;
    std::vector<std::string> lines;
    hud.services.log = [&](std::string_view text) { lines.emplace_back(text); };
    RaceModeSyncedProbe screen(hud.services);
    screen.TransitionIn();
    screen.Update();
    EXPECT_TRUE(screen.matched.empty()) << "no race yet";
    ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client && hud.stand.Client->GetRaceMode() == RaceMode::Qualifying; }));
    screen.Update();
    EXPECT_EQ(screen.matched, std::vector<RaceMode>{RaceMode::Qualifying});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Mismatch between race mode Qualifying and Current screen RaceScreen, attempting to fix");
    screen.TransitionOut();
    screen.Update();
    EXPECT_EQ(screen.matched.size(), 1u) << "not current";
    screen.TransitionIn();
    ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client->GetRaceMode() == RaceMode::Race; }));
    screen.Update();
    EXPECT_EQ(screen.matched.size(), 1u) << "a valid mode";
}

TEST(RaceScreenCompanionsTest, TheFootageScreensTapGoesBackAndThePoorConnectionShowsOnlyWhileBad) {
    RaceFlowServices services;
    std::vector<ScreenNames> went;
    services.goToScreen = [&](ScreenNames screen) { went.push_back(screen); };
    UIFootageCaptureScreen footage(services);
    EXPECT_EQ(footage.Name(), ScreenNames::FootageCaptureScreen);
    footage.OnTapBackground();
    EXPECT_EQ(went, std::vector<ScreenNames>{ScreenNames::RaceScreen});

    UIPoorConnectivity poor;
    poor.OnEnable();
    EXPECT_FALSE(poor.TextShown() || poor.ImageShown()) << "hidden when first active";
    struct Step {
        bool good;
        bool shown;
    };
    for (const Step step : {Step{true, false}, Step{false, true}, Step{false, true}, Step{true, false}, Step{false, true}}) {
        poor.set(step.good);
        EXPECT_EQ(poor.TextShown(), step.shown) << "good " << step.good;
        EXPECT_EQ(poor.ImageShown(), step.shown) << "good " << step.good;
    }
    poor.OnEnable();
    EXPECT_TRUE(poor.TextShown()) << "only the first activation hides them";
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

// Qualifying on a live race: the overview and header come in with the screen, the tyre choice's
// panel routes the header's next step and takes the overview away, and the end of qualifying
// takes the header away as it goes to the race screen.
TEST(RaceScreenQualifyingOverlaysTest, TheTyreChoiceAndTheEndOfQualifyingMoveTheHeaderOnAndAway) {
    RaceScreenHudStand hud;
    RaceScreenHudOverlays overlays(hud.services);
    double now = 0.0;
    std::vector<ScreenNames> went;
    hud.services.gameTime = [&] { return now; };
    hud.services.goToScreen = [&](ScreenNames screen) { went.push_back(screen); };
    hud.stand.AutoFinishQualifying = false;
    ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client && hud.stand.Client->GetRaceMode() == RaceMode::Qualifying; }));
    RaceScreenHudHeard heard(hud.router, {QZEventCode::QualifyingTyreSelection});
    UIAutoQualifyingScreen screen(hud.services);
    screen.TransitionIn();
    EXPECT_EQ(overlays.opened, (std::vector<OverlayNames>{OverlayNames::TrackOverviewOverlay, OverlayNames::TrackLoadingHeaderOverlay}));
    ASSERT_TRUE(hud.stand.StepUntil([&] {
        now += 0.033;
        screen.Update();
        return screen.IsRaceReadyScreenVisible();
    }));
    EXPECT_EQ(heard.lines, std::vector<std::string>{"other"}) << "the tyre selection, once";
    EXPECT_EQ(overlays.closed, std::vector<OverlayNames>{OverlayNames::TrackOverviewOverlay});
    ASSERT_TRUE(hud.stand.StepUntil([&] {
        now += 0.033;
        screen.Update();
        return !went.empty();
    }));
    EXPECT_EQ(went, std::vector<ScreenNames>{ScreenNames::RaceScreen});
    EXPECT_EQ(overlays.closed, (std::vector<OverlayNames>{OverlayNames::TrackOverviewOverlay, OverlayNames::TrackLoadingHeaderOverlay}));
    EXPECT_TRUE(overlays.open.empty());
    screen.TransitionOut();
}

}  // namespace
}  // namespace pitlune

// The race screen's and the qualifying screen's own widgets as the screens compose them: made
// from the flow's hooks as the screen comes in (hooks filled after the screen was made count),
// acting at the screen's steps, and gone or off as it leaves.
namespace pitlune {
namespace {

// The race's router events of some codes, in order.
struct RaceScreenOwnWidgetsHeard {
    RaceScreenOwnWidgetsHeard(pitlune::EventRouter& router, std::vector<pitlune::EventValue> codes)
        : subscription(router, pitlune::EventRouter::Handler2([this](pitlune::EventValue event, const pitlune::EventParameter&) {
                           events.push_back(event);
                       }),
                       std::move(codes)) {}
    std::vector<pitlune::EventValue> events;
    pitlune::RouterSubscription subscription;
};

TEST(RaceScreenOwnWidgetsTest, ThePlayersCarsDoneShowTheWaitingIndicatorAndTheDebugSwitchTakesTheDriverControls) {
    RaceScreenHudStand hud;
    RaceScreenHudOverlays overlays(hud.services);
    ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client && hud.stand.Client->GetRaceMode() == RaceMode::Race; }));
    UIRaceScreen screen(hud.services);
    EXPECT_EQ(screen.WaitingForRival(), nullptr);
    EXPECT_EQ(screen.DebugToggle(), nullptr);
    bool ftue = false;
    hud.services.qualifying.waitingForRival.ftueRunning = [&] { return ftue; };
    screen.TransitionIn();
    ASSERT_NE(screen.WaitingForRival(), nullptr);
    ASSERT_NE(screen.DebugToggle(), nullptr);
    EXPECT_FALSE(screen.WaitingForRival()->Shown());
    RaceScreenOwnWidgetsHeard music(hud.router, {QuarnAudioEventCode::PlayMusic});

    // The player's cars racing: nothing; both done: shown, the music once, the camera button
    // fading out every frame; a tutorial takes it away again (the music once more).
    screen.Update(hud.Frame());
    EXPECT_FALSE(screen.WaitingForRival()->Shown());
    EXPECT_EQ(screen.CameraButtonTriggers().Writes("FadeOut"), 0);
    hud.Car(0).SetFinishedRace(true);
    screen.Update(hud.Frame());
    EXPECT_FALSE(screen.WaitingForRival()->Shown()) << "one car still racing";
    hud.Car(1).SetFinishedRace(true);
    screen.Update(hud.Frame());
    screen.Update(hud.Frame());
    EXPECT_TRUE(screen.WaitingForRival()->Shown());
    EXPECT_EQ(screen.CameraButtonTriggers().Writes("FadeOut"), 2);
    EXPECT_EQ(music.events.size(), 1u);
    ftue = true;
    screen.Update(hud.Frame());
    EXPECT_FALSE(screen.WaitingForRival()->Shown());
    EXPECT_EQ(screen.CameraButtonTriggers().Writes("FadeOut"), 2);
    EXPECT_EQ(music.events.size(), 2u);
    hud.Car(0).SetFinishedRace(false);
    hud.Car(1).SetFinishedRace(false);
    ftue = false;

    // The debug panel's switch on the race's router: in a debug-tools build it hides both
    // columns and the camera button, and the per-frame rule leaves them hidden until it is
    // switched back; the shipped build's switch is inert.
    pitlune::EventRouter& router = hud::RaceRouter(*hud.stand.Client);
    router.RouteEvent(QZEventCode::DebugToggleDriverControls, false);
    screen.Update(hud.Frame());
    const bool honoured = UIDebugToggle::HonoursToggles();
    EXPECT_EQ(screen.DebugToggle()->IsUIEnabled(), !honoured);
    for (int32_t d = 0; d < 2; ++d) {
        EXPECT_EQ(RaceScreenHudColumnHidden(screen.Column(d)), honoured) << d;
        EXPECT_EQ(screen.IsDriverUIDeactivated(d), honoured) << d;
    }
    EXPECT_EQ(screen.CameraButtonShown(), !honoured);
    router.RouteEvent(QZEventCode::DebugToggleDriverControls, true);
    screen.Update(hud.Frame());
    for (int32_t d = 0; d < 2; ++d) EXPECT_TRUE(RaceScreenHudColumnShown(screen.Column(d))) << d;
    EXPECT_TRUE(screen.CameraButtonShown());

    // Once the screen has left, the switch is gone and the panel's events change nothing.
    screen.TransitionOut();
    EXPECT_EQ(screen.DebugToggle(), nullptr);
    router.RouteEvent(QZEventCode::DebugToggleDriverControls, false);
    for (int32_t d = 0; d < 2; ++d) EXPECT_FALSE(screen.IsDriverUIDeactivated(d)) << d;
    EXPECT_TRUE(screen.CameraButtonShown());
}

TEST(RaceScreenOwnWidgetsTest, TheFeatureRaceWidgetsFollowTheRacesTypeAndTheDriverSwitchUntilTheScreenLeaves) {
    struct Case {
        const char* what;
        RaceType type;
        bool panel;
        std::vector<std::string> setUp;   // as the screen comes in
        std::vector<std::string> heard;   // a progress update, then a driver switch
    };
    const std::vector<Case> cases = {
        {"a regular race", RaceType::Regular, true, {"panel hidden", "ranking hidden"}, {"ranking car"}},
        {"a feature race", RaceType::FeatureRace, true, {"panel shown", "ranking shown", "init panel two drivers", "init ranking"},
         {"progress", "focus 1", "ranking car"}},
        {"a feature race without the panel", RaceType::FeatureRace, false, {"panel hidden", "ranking shown", "init ranking"},
         {"ranking car"}},
    };
    for (const Case& c : cases) {
        RaceScreenHudStand hud;
        RaceScreenHudOverlays overlays(hud.services);
        ASSERT_TRUE(hud.stand.StepUntil([&] { return hud.stand.Client && hud.stand.Client->GetRaceMode() == RaceMode::Race; }));
        hud.stand.Client->RaceType = c.type;
        UIRaceScreen screen(hud.services);
        std::vector<std::string> calls;
        auto& panels = hud.services.qualifying.featureRacePanels;
        panels.hasChallengesPanel = [&] { return c.panel; };
        panels.showChallengesPanel = [&](bool shown) { calls.push_back(shown ? "panel shown" : "panel hidden"); };
        panels.showMiniRanking = [&](bool shown) { calls.push_back(shown ? "ranking shown" : "ranking hidden"); };
        panels.initChallengesPanel = [&](bool single) { calls.push_back(single ? "init panel one driver" : "init panel two drivers"); };
        panels.initMiniRanking = [&] { calls.push_back("init ranking"); };
        panels.updateChallengeProgress = [&](const EventParameter&) { calls.push_back("progress"); };
        panels.updateFocusedDriver = [&](int32_t d) { calls.push_back("focus " + std::to_string(d)); };
        panels.updateMiniRankingCar = [&] { calls.push_back("ranking car"); };
        panels.selectedDriver = [] { return 1; };
        screen.TransitionIn();
        ASSERT_NE(screen.FeaturePanels(), nullptr) << c.what;
        EXPECT_EQ(calls, c.setUp) << c.what;
        EXPECT_EQ(screen.FeaturePanels()->MiniRankingShown(), c.type == RaceType::FeatureRace) << c.what;
        calls.clear();
        // The flow's race is the widgets' race: they hear its router.
        pitlune::EventRouter& router = hud::RaceRouter(*hud.stand.Client);
        router.RouteEvent(MultiplayerEventCode::FeatureRacesChallengesUpdate, int32_t{7});
        router.RouteEvent(MultiplayerEventCode::SwitchDriver, int32_t{1});
        EXPECT_EQ(calls, c.heard) << c.what;
        calls.clear();
        screen.TransitionOut();
        EXPECT_EQ(screen.FeaturePanels(), nullptr) << c.what;
        router.RouteEvent(MultiplayerEventCode::FeatureRacesChallengesUpdate, int32_t{8});
        router.RouteEvent(MultiplayerEventCode::SwitchDriver, int32_t{0});
        EXPECT_TRUE(calls.empty()) << c.what << ": nothing after the screen left";
    }
}

TEST(QualifyingScreenOwnWidgetsTest, StrongStatsRivalMarksCamerasAndTheFlyingLapBannerActAtTheScreensSteps) {
    pitlune::EventRouter router;
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 3;
    QZSimulation::testing::ClientRaceStand stand(options, 6);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    stand.Services.router = &router;
    stand.AutoFinishQualifying = false;
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->GetRaceMode() == RaceMode::Qualifying; }));
    QZSimulation::ClientRace& race = *stand.Client;
    double now = 50.0;
    RaceFlowServices flow;
    flow.race = [&] { return stand.Client.get(); };
    flow.gameTime = [&] { return now; };
    flow.realTime = [&] { return now; };
    UIAutoQualifyingScreen screen(flow);
    // The stand's cars hold their times as qualifying starts: the results stay long enough for
    // the cameras' sequence to reach its flying lap.
    screen.m_delayBeforeHidingResults = 10.0f;

    // Filled after the screen was made: the screen takes them as it comes in.
    bool seen = true;
    ServerTrackData track;
    track.strongStatA = "Speed";
    track.strongStatB = "Cornering";
    flow.qualifying.strongStats.hasSeenTrackProfilesOnboarding = [&] { return seen; };
    flow.qualifying.strongStats.trackData = [&] { return &track; };
    flow.qualifying.strongStats.statName = [](ECarStat stat) { return "name " + std::string(EnumName(stat)); };
    QZSimulation::QualifyingCameraManager::Services cameraServices;
    cameraServices.unscaledNow = [&] { return static_cast<float>(now); };
    QZSimulation::QualifyingCameraManager cameras(race, cameraServices);
    flow.qualifying.cameras.cameras = [&] { return &cameras; };

    screen.TransitionIn();
    ASSERT_NE(screen.StrongStats(), nullptr);
    EXPECT_TRUE(screen.StrongStats()->Shown());
    EXPECT_EQ(screen.StrongStats()->StatA().text, "name Speed");
    EXPECT_EQ(screen.StrongStats()->StatB().text, "name Cornering");
    ASSERT_TRUE(race.Cars.GetRivalCar(0) || race.Cars.GetRivalCar(1));
    EXPECT_EQ(screen.RivalMarks().Visible(), UIQualifyingRivalMarks::Mark::NotReady);
    // The rival's ready-up picks the ready mark; the player's own does not.
    race.OnQualifyingPlayerReadyUp.Invoke(race.RivalTeamIndex == 0 ? 1 : 0, true);
    EXPECT_EQ(screen.RivalMarks().Visible(), UIQualifyingRivalMarks::Mark::NotReady);
    race.OnQualifyingPlayerReadyUp.Invoke(race.RivalTeamIndex, true);
    EXPECT_EQ(screen.RivalMarks().Visible(), UIQualifyingRivalMarks::Mark::Ready);
    EXPECT_TRUE(screen.IsRivalReady());

    // The labels' frame has no race camera: until the qualifying cameras show, no label is placed.
    hud::HudFrame hudFrame;
    auto labelsFrame = [&] {
        hudFrame.race = &race;
        hudFrame.mode = race.GetRaceMode();
        hudFrame.playerCars = race.Cars.GetLocalPlayerCars();
        hud::IndicatorFrame frame;
        frame.hud = &hudFrame;
        frame.frameTime = 1.0f / 30.0f;
        frame.cameraController = true;
        frame.cameraEnabled = true;
        return frame;
    };
    auto frame = [&] {
        now += 1.0 / 30.0;
        screen.Update();
        screen.LateUpdate(labelsFrame());
    };
    frame();
    ASSERT_NE(screen.Cameras(), nullptr);
    EXPECT_FALSE(cameras.IsActive || screen.Cameras()->Enabled() || screen.LapStartBanner().Shown()) << "before the event";
    EXPECT_FALSE(screen.Indicator(0).LabelActive() || screen.Indicator(1).LabelActive());
    screen.EnableQualifyingCamera();
    EXPECT_TRUE(cameras.IsActive);
    EXPECT_EQ(cameras.StartTriggers, 1);
    frame();
    EXPECT_TRUE(screen.Indicator(0).LabelActive() || screen.Indicator(1).LabelActive()) << "placed through the qualifying view";

    // The banner comes in with the flying lap and goes as the start-race panel replaces the
    // results; the cameras reaching a flying lap again later do not bring it back over the panel.
    bool bannerShown = false;
    ASSERT_TRUE(stand.StepUntil([&] {
        frame();
        bannerShown = bannerShown || screen.LapStartBanner().Shown();
        if (screen.LapStartBanner().Shown()) {
            EXPECT_FALSE(screen.IsRaceReadyScreenVisible());
        }
        return screen.IsRaceReadyScreenVisible();
    }));
    EXPECT_TRUE(bannerShown);
    EXPECT_FALSE(screen.LapStartBanner().Shown());
    for (int32_t i = 0; i < 600; ++i) {
        frame();
        ASSERT_FALSE(screen.LapStartBanner().Shown()) << "frame " << i;
    }

    // Leaving switches the cameras off; coming in again reads the hooks again.
    screen.TransitionOut();
    EXPECT_FALSE(cameras.IsActive);
    seen = false;
    screen.TransitionIn();
    EXPECT_FALSE(screen.StrongStats()->Shown());
    EXPECT_FALSE(screen.LapStartBanner().Shown());
    EXPECT_EQ(screen.RivalMarks().Visible(), UIQualifyingRivalMarks::Mark::NotReady) << "the rival's ready reset as the screen comes in";
    screen.TransitionOut();
}

}  // namespace
}  // namespace pitlune
