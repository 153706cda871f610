// The step configuration: lookups, the season setups, the designers' check, readiness, the
// tyre and overtake tests, and what showing and hiding a step does.

#include "features/ftue/FTUEConfiguration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace pitlune::test {
namespace {

// Builds step configurations by hand and checks them against a fake world whose state the tests
// set and whose calls are recorded as short strings. The lookup tests need only the configuration,
// while the readiness and show tests pass a world made by Ui to the step. Readiness combines the
// delay, the place where the step is shown and the condition of its local flag. One of those
// conditions keeps state between calls, so the order of the checks in its test matters. Show and
// Hide are then judged by the exact order of the recorded calls.
FTUEStepConfig Step(std::string id, std::string resume = "", std::string next = "") {
    FTUEStepConfig s;
    s.m_id = std::move(id);
    s.m_resumeStep.Value = std::move(resume);
    s.m_nextStep.Value = std::move(next);
    return s;
}

// The functions made by World() point back to this object and read its fields when called. It must
// therefore outlive the world it hands out and stay at the same address.
struct Ui {
    ScreenNames screen = ScreenNames::None;
    bool waiting = false;
    std::vector<OverlayNames> overlays;
    std::vector<PopupNames> popups;
    bool race = false;
    std::optional<float> tyre;
    float d0 = 0, d1 = 0;
    std::vector<std::string> calls;

    FTUEStepWorld World() {
        FTUEStepWorld w;
        w.currentScreen = [this] { return screen; };
        w.currentScreenSource = [this] { return screen; };
        w.waitingForScreens = [this] { return waiting; };
        w.isOverlayOpen = [this](OverlayNames o) { return std::find(overlays.begin(), overlays.end(), o) != overlays.end(); };
        w.isPopupOpen = [this](PopupNames p) { return std::find(popups.begin(), popups.end(), p) != popups.end(); };
        w.goToScreen = [this](ScreenNames) { calls.push_back("screen"); };
        w.openOverlay = [this](OverlayNames) { calls.push_back("overlay"); };
        w.closeOverlay = [this](OverlayNames) { calls.push_back("close overlay"); };
        w.openPopup = [this](PopupNames) { calls.push_back("popup"); };
        w.closePopup = [this](PopupNames) { calls.push_back("close popup"); };
        w.hasClientRace = [this] { return race; };
        // Only index 1 can have a tyre value, and an empty optional stands for a car that is not
        // there.
        w.playerTyreCondition = [this](int i) { return i == 1 ? tyre : std::nullopt; };
        w.playerTrackDistance = [this](int i) { return std::optional<float>(i == 0 ? d0 : d1); };
        w.tyreConditionPitStopTrigger = [] { return 0.5f; };
        w.toggleHudWidget = [this](int widget, bool on) { calls.push_back("hud " + std::to_string(widget) + (on ? " on" : "")); };
        w.setServerFlag = [this](EFTUEServerFlag f, EFTUEFlagState s) {
            // Enum values are written as numbers, so TrainingRaceReward set to Completed reads
            // "flag 1=2".
            calls.push_back("flag " + std::to_string(int(f)) + "=" + std::to_string(int(s)));
        };
        w.analyticsStep = [this](int i, const std::string& n) { calls.push_back("analytics " + std::to_string(i) + " " + n); };
        return w;
    }
};

TEST(FTUEConfigurationLookups, ResumePointsAndIds) {
    FTUEConfiguration c;
    // Only B has a resume id that resolves. The other lookups below must all fall back to the
    // first step.
    c.m_steps = {Step("A"), Step("B", "A", "C"), Step("C", "missing", "FTUE_END"), Step("FTUE_END")};
    EXPECT_EQ(c.GetStepResumePoint("B")->m_id, "A");
    EXPECT_EQ(c.GetStepResumePoint("C")->m_id, "A");        // unknown resume id
    EXPECT_EQ(c.GetStepResumePoint("FTUE_END")->m_id, "A"); // empty resume id
    EXPECT_EQ(c.GetStepResumePoint("nope")->m_id, "A");
    EXPECT_EQ(c.GetStep("b"), nullptr);  // exact comparison
    EXPECT_TRUE(c.IsLastStep("FTUE_END"));
    EXPECT_TRUE(c.IsFirstStep("A"));
    EXPECT_EQ(c.GetStepIds(), (std::vector<std::string>{"A", "B", "C", "FTUE_END"}));
    FTUEConfiguration empty;
    EXPECT_EQ(empty.GetFirstStep(), nullptr);
    // With no steps at all, an empty id must not match as the last one.
    EXPECT_FALSE(empty.IsLastStep(""));
}

LocalRaceConfig Named(std::string name) {
    LocalRaceConfig r;
    r.name = std::move(name);
    return r;
}

TEST(FTUEConfigurationLookups, SeasonSetupsFallBackAndAnEmptyListGivesNone) {
    FTUEConfiguration c;
    std::vector<std::string> errors;
    c.logError = [&](const std::string& e) { errors.push_back(e); };
    c.m_trainingRace = {Named("s1"), Named("s2")};
    // Seasons count from 1, so season 2 is the second entry. Here 0 and 9 are out of range, and
    // each gives the first entry plus one logged error.
    EXPECT_EQ(c.GetTrainingRaceConfig(2)->name, "s2");
    EXPECT_EQ(c.GetTrainingRaceConfig(1)->name, "s1");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(c.GetTrainingRaceConfig(0)->name, "s1");
    EXPECT_EQ(c.GetTrainingRaceConfig(9)->name, "s1");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "No FTUE config found for season 0");
    errors.clear();
    // An empty list leaves nothing to fall back to, so this single call logs two errors and
    // returns null, which callers have to handle.
    EXPECT_EQ(c.GetEasyRaceConfig(2), nullptr);  // no easy-race setups at all
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "No easy race config found for season 2");
}

TEST(FTUEConfigurationLookups, ValidateSetupLogsOnlyWhenEveryLinkResolves) {
    FTUEConfiguration c;
    c.m_name = "FTUEConfig_Default";
    std::vector<std::string> logs;
    c.log = [&](const std::string& l) { logs.push_back(l); };
    // The empty next id on B and the empty resume id on A are both accepted, as only ids that are
    // filled in have to resolve.
    c.m_steps = {Step("A", "", "B"), Step("B", "A", "")};
    EXPECT_TRUE(c.ValidateSetup());
    c.m_steps.push_back(Step("C", "", "D"));
    // The next id D names no step, so validation fails, and nothing is added to the log beside the
    // earlier success line.
    EXPECT_FALSE(c.ValidateSetup());
    EXPECT_EQ(logs, std::vector<std::string>{"FTUEConfig_Default passed validation!"});
}

TEST(FTUEStepReadiness, TableOfConditions) {
    // The delay and the three fields ending in On configure the step. The timer, current, waiting
    // and the two open flags describe the world it is tested in.
    struct Case {
        const char* name;
        float delay;
        float timer;
        ScreenNames shownOn;
        OverlayNames overlayOn;
        PopupNames popupOn;
        ScreenNames current;
        bool waiting;
        bool overlayOpen;
        bool popupOpen;
        bool ready;
    };
    const auto S = ScreenNames::HomeScreen;
    const auto O = OverlayNames::TopBar;
    const auto P = PopupNames::CrateInfoPopup;
    const auto NS = ScreenNames::None;
    const auto NO = OverlayNames::None;
    const auto NP = PopupNames::None;
    // A place set to None asks for nothing, so the first two rows test the delay alone, and a
    // timer equal to the delay is enough. Screens that are still loading hold back a step even
    // when its screen is current or its overlay is open.
    const Case cases[] = {
        {"before the delay", 2, 1.9f, NS, NO, NP, NS, false, false, false, false},
        {"at the delay", 2, 2.0f, NS, NO, NP, NS, false, false, false, true},
        {"screen loading", 0, 0, S, NO, NP, S, true, false, false, false},
        {"screen loaded", 0, 0, S, NO, NP, S, false, false, false, true},
        {"other screen", 0, 0, S, NO, NP, ScreenNames::RaceScreen, false, false, false, false},
        {"overlay closed", 0, 0, NS, O, NP, NS, false, false, false, false},
        {"overlay open", 0, 0, NS, O, NP, NS, false, true, false, true},
        {"overlay open, screens loading", 0, 0, NS, O, NP, NS, true, true, false, false},
        {"popup open", 0, 0, NS, NO, P, NS, false, false, true, true},
        {"popup closed", 0, 0, NS, NO, P, NS, false, false, false, false},
    };
    for (const Case& k : cases) {
        Ui ui;
        ui.screen = k.current;
        ui.waiting = k.waiting;
        if (k.overlayOpen) ui.overlays.push_back(O);
        if (k.popupOpen) ui.popups.push_back(P);
        FTUEStepConfig s = Step("X");
        s.m_delay = k.delay;
        s.m_shownOnScreen = k.shownOn;
        s.m_shownOnOverlay = k.overlayOn;
        s.m_shownOnPopup = k.popupOn;
        EXPECT_EQ(s.IsReadyToShow(ui.World(), k.timer), k.ready) << k.name;
    }
}

TEST(FTUEStepReadiness, FlagConditions) {
    Ui ui;
    FTUEStepConfig tyre = Step("T");
    tyre.m_localFTUEFlag = EFTUELocalFlag::WaitForTyreWear;
    EXPECT_TRUE(tyre.IsReadyToShow(ui.World(), 0));  // no race: at once
    ui.race = true;
    EXPECT_FALSE(tyre.IsReadyToShow(ui.World(), 0));  // no driver-1 car
    ui.tyre = 0.51f;
    EXPECT_FALSE(tyre.IsReadyToShow(ui.World(), 0));
    // The trigger is 0.5 and counts as reached, so 0.5 is ready where 0.51 was not.
    ui.tyre = 0.5f;
    EXPECT_TRUE(tyre.IsReadyToShow(ui.World(), 0));
    // The pause is expected although the test never sets m_pauseRace on this step.
    EXPECT_TRUE(tyre.ShouldPauseRace(ui.World(), 0));

    FTUEStepConfig overtake = Step("O");
    overtake.m_localFTUEFlag = EFTUELocalFlag::WaitForOvertake;
    ui.d0 = 10;
    ui.d1 = 20;
    // Driver 0 is behind at 10 against 20. The first call has no earlier order to compare with, so
    // it can only store this one.
    EXPECT_FALSE(overtake.IsReadyToShow(ui.World(), 0));  // first test never reports
    // The gap shrinks to 5, but 15 is still behind 20 and the order has not changed.
    ui.d0 = 15;
    EXPECT_FALSE(overtake.IsReadyToShow(ui.World(), 0));
    // At 25 against 20 the order flips, which is what the step waits for.
    ui.d0 = 25;
    EXPECT_TRUE(overtake.IsReadyToShow(ui.World(), 0));
    // The previous call stored the new order, so an overtake is reported once. Code that polls
    // twice and ignores the first answer would lose it.
    EXPECT_FALSE(overtake.IsReadyToShow(ui.World(), 0));  // same order again

    FTUEStepConfig overlayClosed = Step("C");
    // The race is running and the tyre is at its trigger, so the closed overlay alone holds this
    // step back. The flag does not replace the condition on the place.
    overlayClosed.m_shownOnOverlay = OverlayNames::TopBar;
    overlayClosed.m_localFTUEFlag = EFTUELocalFlag::WaitForTyreWear;
    EXPECT_FALSE(overlayClosed.IsReadyToShow(ui.World(), 0));
}

// The grid and start steps act on the practice race: shown before the race exists their action
// would be skipped and the race would never leave its grid, so they wait for it.
TEST(FTUEStepReadiness, TheStepsThatMoveThePracticeRaceWaitForIt) {
    for (EFTUELocalFlag flag : {EFTUELocalFlag::RaceSetup, EFTUELocalFlag::RaceStarted}) {
        Ui ui;
        FTUEStepConfig step = Step("R");
        step.m_localFTUEFlag = flag;
        // Five seconds have passed and the step is still not ready, so time cannot stand in for
        // the race. Once the race exists, a timer of 0 is enough.
        EXPECT_FALSE(step.IsReadyToShow(ui.World(), 5.0f)) << static_cast<int>(flag);
        ui.race = true;
        EXPECT_TRUE(step.IsReadyToShow(ui.World(), 0.0f)) << static_cast<int>(flag);
    }
}

TEST(FTUEStepShow, OpensWhatIsClosedWritesItsFlagAndHidesAgain) {
    Ui ui;
    // Since this overlay is open before the step, Show is expected to leave it alone and the list
    // has no "overlay" entry.
    ui.overlays.push_back(OverlayNames::TopBar);  // already open
    FTUEStepConfig s = Step("Show Summary Panel");
    s.m_openScreen = ScreenNames::HomeScreen;
    s.m_openOverlay = OverlayNames::TopBar;
    s.m_openPopup = PopupNames::CrateInfoPopup;
    s.m_setServerFlag = true;
    s.m_serverFlag = EFTUEServerFlag::TrainingRaceReward;
    s.m_serverFlagState = EFTUEFlagState::Completed;
    s.m_analyticsEvent = "FTUEStart";
    s.m_analyticsIndex = 1;
    // The widget is switched on when the step hides, so it is missing from the calls of Show and
    // comes first in those of Hide.
    s.m_hudWidgetToShow = 3;
    s.Show(ui.World());
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"screen", "popup", "flag 1=2", "analytics 1 FTUEStart"}));
    ui.calls.clear();
    s.Hide(ui.World());
    // Hide closes the overlay even though this step did not open it. It also closes the popup
    // without relying on isPopupOpen, which still answers false here because the fake openPopup
    // only logs. The screen is not changed back.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"hud 3 on", "close overlay", "close popup"}));
}

TEST(FTUEStepShow, AFailureIsRaisedAgainWithTheStageAndTheRaceState) {
    Ui ui;
    ui.race = true;
    FTUEStepWorld w = ui.World();
    // The exception starts inside the race action, so Show has to catch it, add its context and
    // raise it again.
    w.raceAction = [](EFTUELocalFlag) { throw std::runtime_error("no car at rank 2"); };
    w.inProcessRaceMissing = [] { return true; };
    w.raceObjectsMissingText = [] { return std::string(" - Game.Race.Track is null"); };
    FTUEStepConfig s = Step("Speed Up");
    s.m_localFTUEFlag = EFTUELocalFlag::AllowChangingDriverSpeed;
    try {
        s.Show(w);
        // FAIL returns from the test without throwing, so the handler below runs only for an error
        // that Show really raised.
        FAIL() << "Show did not raise";
    } catch (const std::runtime_error& e) {
        // The text joins the original message, the step id, the stage reached, the answer of
        // inProcessRaceMissing as "True" and the list of missing objects.
        EXPECT_STREQ(e.what(),
                     "no car at rank 2 - FTUE step Speed Up - killed at step 4 - fake server race is null? True"
                     " - Game.Race.Track is null");
        bool inner = false;
        try {
            // Nothing is thrown here if the error carries no nested cause. The flag then stays
            // false and the last check fails, which proves that the original exception must be
            // kept inside the new one.
            std::rethrow_if_nested(e);
        } catch (const std::runtime_error& cause) {
            inner = std::string(cause.what()) == "no car at rank 2";
        }
        EXPECT_TRUE(inner);
    }
}

}  // namespace
}  // namespace pitlune::test
