// Tutorials: one per trigger, once only through a save key, fresh steps per run, the automatic
// pit-stop tutorial from the trigger to its key, the narrator's wait for its overlay, and a
// step without what an earlier step stores.

#include "features/ftue/TutorialSteps.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune::test {
namespace {

using namespace pitlune::Tutorials;

struct TutorialsRig {
    Save save;
    std::vector<std::string> logs, errors, sent;
    std::function<void(int, int)> pitStop;
    bool inPitLane = false;
    bool haveCar = true;
    bool overlayLoaded = false;
    bool dialogVisible = false;
    TutorialServices services;

    TutorialsRig() {
        services.save = &save;
        services.ftueFlagState = [](EFTUEServerFlag) { return EFTUEFlagState::NotStarted; };
        services.setServerFlag = [this](EFTUEServerFlag f, EFTUEFlagState s) {
            sent.push_back(std::string(*FTUEServerFlagName(f)) + "=" + std::string(*FTUEFlagStateName(s)));
        };
        services.subscribeConfirmPitStop = [this](std::function<void(int, int)> f) { pitStop = std::move(f); };
        services.disposeConfirmPitStop = [this] { pitStop = nullptr; };
        services.playerCarInPitLane = [this](int) -> std::optional<std::function<bool()>> {
            if (!haveCar) return std::nullopt;
            return std::function<bool()>([this] { return inPitLane; });
        };
        services.narratorOverlayLoaded = [this] { return overlayLoaded; };
        services.narratorDialogVisible = [this] { return dialogVisible; };
        services.showNarratorDialog = [this](const std::string&) { dialogVisible = true; };
        services.overlayLoadLimitSeconds = 2.0f;
        services.log = [this](const std::string& sec, const std::string& t) { logs.push_back(sec + ": " + t); };
        services.logError = [this](const std::string& sec, const std::string& t) { errors.push_back(sec + ": " + t); };
    }
};

template <typename T>
std::shared_ptr<T> Make(auto configure) {
    auto step = std::make_shared<T>();
    configure(step->m_config);
    return step;
}

std::shared_ptr<Tutorial> AutoPitStopTutorial() {
    auto t = std::make_shared<Tutorial>();
    t->m_name = "AutoPitStop";
    t->m_tutorialTrigger = TutorialTrigger::OnAutomaticPitStop;
    auto notSeen = std::make_shared<SaveState>();
    notSeen->m_saveKey = TutorialKey::AutomaticPitStopTutorial;
    notSeen->m_state = false;
    t->m_conditions = {notSeen};
    t->m_steps = {std::make_shared<WaitConfirmPitStopEvent>(), nullptr, std::make_shared<WaitPlayerDriverPitLane>(),
                  Make<SetSaveState>([](auto& c) {
                      c.m_saveKey = TutorialKey::AutomaticPitStopTutorial;
                      c.m_state = true;
                  })};
    return t;
}

TEST(Tutorials, TheAutomaticPitStopTutorialRunsOnceToItsKey) {
    TutorialsRig rig;
    auto first = AutoPitStopTutorial();
    auto second = AutoPitStopTutorial();
    second->m_name = "Second";
    TutorialsManager manager({first, second}, rig.services);
    EXPECT_EQ(manager.SubscribedTriggers(), std::vector<TutorialTrigger>{TutorialTrigger::OnAutomaticPitStop});
    manager.StartAvailableTutorial(TutorialTrigger::OnAutomaticPitStop);
    EXPECT_TRUE(first->IsRunning());
    manager.StartAvailableTutorial(TutorialTrigger::OnAutomaticPitStop);
    EXPECT_FALSE(second->IsRunning());  // one per trigger
    manager.Update(0.1f);
    ASSERT_TRUE(rig.pitStop);
    rig.pitStop(1, 2);
    rig.pitStop(0, 0);  // only the first is stored
    manager.Update(0.1f);  // the pit stop step ends, the empty slot is skipped
    EXPECT_EQ(rig.errors, std::vector<std::string>{"Tutorial::AutoPitStop: Step is null. Skipping it."});
    manager.Update(0.1f);
    EXPECT_TRUE(first->IsRunning());
    rig.inPitLane = true;
    manager.Update(0.1f);
    manager.Update(0.1f);
    EXPECT_FALSE(first->IsRunning());
    EXPECT_EQ(rig.save.m_tutorialsSeen, std::vector<TutorialKey>{TutorialKey::AutomaticPitStopTutorial});
    manager.StartAvailableTutorial(TutorialTrigger::OnAutomaticPitStop);
    EXPECT_FALSE(first->IsRunning());  // once only
    EXPECT_FALSE(second->IsRunning());
}

// The game's save is replaced while a tutorial runs (another account's data wiped): the run
// writes its key into the save the game holds now, and the once-only check reads that save.
TEST(Tutorials, ASaveReplacedDuringTheRunGetsTheKeyAndTheWipedOneIsNotTouched) {
    TutorialsRig rig;
    auto wiped = std::make_unique<Save>();
    Save replacement;
    Save* current = wiped.get();
    rig.services.save = nullptr;
    rig.services.currentSave = [&current] { return current; };
    auto t = AutoPitStopTutorial();
    TutorialsManager manager({t}, rig.services);
    manager.StartAvailableTutorial(TutorialTrigger::OnAutomaticPitStop);
    manager.Update(0.1f);
    ASSERT_TRUE(rig.pitStop);
    rig.pitStop(0, 1);
    current = &replacement;
    wiped.reset();  // the sanitizer build catches a write into it
    rig.inPitLane = true;
    for (int i = 0; i < 4; ++i) manager.Update(0.1f);
    EXPECT_FALSE(t->IsRunning());
    EXPECT_EQ(replacement.m_tutorialsSeen, std::vector<TutorialKey>{TutorialKey::AutomaticPitStopTutorial});
    manager.StartAvailableTutorial(TutorialTrigger::OnAutomaticPitStop);
    EXPECT_FALSE(t->IsRunning());  // the key in the current save keeps it from starting again
}

TEST(Tutorials, WithoutAStoredDriverOrACarTheRunEnds) {
    for (bool storedDriver : {false, true}) {
        TutorialsRig rig;
        rig.haveCar = false;
        auto t = AutoPitStopTutorial();
        if (!storedDriver) t->m_steps.erase(t->m_steps.begin());
        TutorialsManager manager({t}, rig.services);
        manager.StartAvailableTutorial(TutorialTrigger::OnAutomaticPitStop);
        if (storedDriver) {
            manager.Update(0.1f);
            rig.pitStop(0, 1);
        }
        for (int i = 0; i < 3; ++i) manager.Update(0.1f);
        EXPECT_FALSE(t->IsRunning()) << storedDriver;
        EXPECT_TRUE(rig.save.m_tutorialsSeen.empty()) << storedDriver;
        EXPECT_FALSE(rig.errors.empty()) << storedDriver;
    }
}

TEST(Tutorials, TheNarratorGivesUpOnAnOverlayThatNeverLoads) {
    TutorialsRig rig;
    auto t = std::make_shared<Tutorial>();
    t->m_name = "Drs";
    t->m_tutorialTrigger = TutorialTrigger::OnHomeScreenShow;
    t->m_steps = {Make<ShowNadira>([](auto& c) { c.m_message = "TUT_DRS"; })};
    TutorialsManager manager({t}, rig.services);
    manager.StartAvailableTutorial(TutorialTrigger::OnHomeScreenShow);
    for (int i = 0; i < 7; ++i) manager.Update(0.25f);  // 1.75 s of the 2 s limit
    EXPECT_TRUE(t->IsRunning());
    manager.Update(0.25f);
    EXPECT_FALSE(t->IsRunning());
    EXPECT_EQ(rig.errors, std::vector<std::string>{"Tutorial::Drs: Tutorials Overlay is not defined."});
    // Loaded in time: the dialog shows and the run waits for the tap.
    rig.overlayLoaded = true;
    manager.StartAvailableTutorial(TutorialTrigger::OnHomeScreenShow);
    manager.Update(0.1f);
    EXPECT_TRUE(rig.dialogVisible);
    for (int i = 0; i < 50; ++i) manager.Update(0.1f);
    EXPECT_TRUE(t->IsRunning());
    rig.dialogVisible = false;
    manager.Update(0.1f);
    EXPECT_FALSE(t->IsRunning());
}

TEST(Tutorials, ConditionsForceShowEditorOnlyAndEmptyRuns) {
    TutorialsRig rig;
    auto flagged = std::make_shared<Tutorial>();
    flagged->m_name = "Flag";
    flagged->m_tutorialTrigger = TutorialTrigger::OnRaceStarted;
    auto cond = std::make_shared<FTUEServerFlagState>();
    cond->_serverFeatureFlagKey = EFTUEServerFlag::HasSeenDrsTutorial;
    cond->_flagState = EFTUEFlagState::NotStarted;  // a flag the server never sent
    flagged->m_conditions = {cond};
    flagged->m_steps = {Make<SetFTUEServerFlag>([](auto& c) {
        c._serverFeatureFlagKey = EFTUEServerFlag::HasSeenDrsTutorial;
        c._flagState = EFTUEFlagState::Completed;
    })};
    auto editorOnly = std::make_shared<Tutorial>();
    editorOnly->m_editorOnly = true;
    editorOnly->m_tutorialTrigger = TutorialTrigger::OnSeriesItemUnlock;
    TutorialsManager manager({flagged, editorOnly}, rig.services);
    EXPECT_EQ(manager.SubscribedTriggers(), std::vector<TutorialTrigger>{TutorialTrigger::OnRaceStarted});
    manager.StartAvailableTutorial(TutorialTrigger::OnRaceStarted);
    manager.Update(0.1f);
    EXPECT_EQ(rig.sent, std::vector<std::string>{"HasSeenDrsTutorial=Completed"});
    EXPECT_FALSE(flagged->IsRunning());

    SaveState noSave;
    TutorialServices empty;
    EXPECT_FALSE(noSave.ShouldShow(empty));  // false, not true, while no save is loaded
    Tutorial forced;
    forced.m_forceShow = true;
    forced.m_conditions = {std::make_shared<HasReachedSeries>()};
    EXPECT_TRUE(forced.ShouldShow(empty));
    Tutorial none;
    none.m_name = "Empty";
    none.StartTutorial(rig.services);
    EXPECT_FALSE(none.IsRunning());
    EXPECT_EQ(rig.logs.back(), "Tutorial::Empty: Tutorial completed");
}

}  // namespace
}  // namespace pitlune::test

// ---- the step table ----
namespace pitlune::test {
namespace {

using namespace pitlune::Tutorials;

// What the steps asked of the game, one line per call, and the screens the game reports open.
struct StepTableRig {
    std::vector<std::string> calls;
    std::vector<ScreenNames> openScreens;
    std::vector<PopupNames> openPopups;
    std::vector<OverlayNames> openOverlays;
    bool onRaceScreen = true;
    TutorialServices services;

    StepTableRig() {
        const auto record = [this](std::string line) { calls.push_back(std::move(line)); };
        services.teamRadio = [record](int driver, const std::string& key) { record("radio " + std::to_string(driver) + " " + key); };
        services.focusDriver = [this, record](int mode, int driver) {
            if (!onRaceScreen) return false;
            record("focus " + std::to_string(mode) + " " + std::to_string(driver));
            return true;
        };
        // The screen manager opens what it is asked for on the next frame: the step's first
        // poll sees it open.
        services.goToScreen = [this, record](ScreenNames s) {
            record("go to " + std::string(UIEnumName(s)));
            openScreens.push_back(s);
        };
        services.isScreenOpen = [this](ScreenNames s) { return std::count(openScreens.begin(), openScreens.end(), s) > 0; };
        services.openPopup = [this, record](PopupNames p) {
            record("open " + std::string(UIEnumName(p)));
            openPopups.push_back(p);
        };
        services.isPopupOpen = [this](PopupNames p) { return std::count(openPopups.begin(), openPopups.end(), p) > 0; };
        services.openOverlay = [this, record](OverlayNames o) {
            record("open " + std::string(UIEnumName(o)));
            openOverlays.push_back(o);
        };
        services.isOverlayOpen = [this](OverlayNames o) { return std::count(openOverlays.begin(), openOverlays.end(), o) > 0; };
        services.deactivateFtueOverlay = [record] { record("deactivate overlay"); };
        services.tutorialStepAnalytics = [record](int name, int screen, int action) {
            record("analytics " + std::to_string(name) + " " + std::to_string(screen) + " " + std::to_string(action));
        };
        services.log = [record](const std::string&, const std::string& t) { record("log " + t); };
        services.logWarning = [record](const std::string&, const std::string& t) { record("warning " + t); };
        services.logError = [record](const std::string&, const std::string& t) { record("error " + t); };
    }
};

struct StepCase {
    const char* name;
    std::function<std::shared_ptr<TutorialStep>()> make;
    std::string label;
    std::vector<std::string> calls;  // from ShowStep until finished
    int polls;                       // polls of 0.5 s until finished (1: the first)
    bool onRaceScreen = true;
    std::function<void(StepTableRig&)> before = {};
};

TEST(Tutorials, EachStepTypeDoesItsWorkAndFinishesAsItsTableSays) {
    const StepCase cases[] = {
        {"team radio", [] { return Make<ShowTeamRadio>([](auto& c) { c.m_message = "RADIO_BOX"; }); }, "Show Team Radio for Driver",
         {"radio 1 RADIO_BOX", "log Show Team Radio for Driver 1"}, 1},
        {"focus on the race screen", [] { return Make<FocusDriver>([](auto& c) { c.m_cameraMode = 1; }); },
         "Focus on Driver in Cinematic Mode", {"focus 1 1", "log Focused Driver 1"}, 1},
        {"focus elsewhere", [] { return Make<FocusDriver>([](auto& c) { c.m_cameraMode = 0; }); }, "Focus on Driver in Default Mode",
         {"warning Tried to focus driver out of RaceScreen"}, 1, false},
        {"open a screen", [] { return Make<OpenScreen>([](auto& c) { c.m_targetScreen = ScreenNames::StoreScreen; }); },
         "Open StoreScreen", {"log Open StoreScreen", "go to StoreScreen"}, 1},
        {"open an open popup", [] { return Make<OpenPopup>([](auto& c) { c.m_targetPopup = PopupNames::LoadingPopup; }); },
         "Open LoadingPopup", {"log Open LoadingPopup", "open LoadingPopup"}, 1,
         true, [](StepTableRig& rig) { rig.openPopups.push_back(PopupNames::LoadingPopup); }},
        {"open an overlay", [] { return Make<OpenOverlay>([](auto& c) { c.m_targetOverlay = OverlayNames::TutorialsOverlay; }); },
         "Open TutorialsOverlay", {"log Open TutorialsOverlay", "open TutorialsOverlay"}, 1},
        {"deactivate the overlay", [] { return std::make_shared<DeactivateFtueOverlay>(); }, "Deactivate FTUE Overlay",
         {"deactivate overlay"}, 1},
        {"wait no time", [] { return Make<WaitSeconds>([](auto& c) { c.m_secondsToWait = 0.0f; }); }, "Wait 0s", {}, 1},
        {"wait 1.5 s", [] { return Make<WaitSeconds>([](auto& c) { c.m_secondsToWait = 1.5f; }); }, "Wait 1.5s", {}, 3},
        {"wait for a screen another step opens",
         [] { return Make<WaitScreenOpened>([](auto& c) { c._screenName = ScreenNames::HomeScreen; }); },
         "Wait for Screen HomeScreen to be opened", {}, 4},
        {"wait for a popup", [] { return Make<WaitPopupOpened>([](auto& c) { c.m_popupName = PopupNames::LoadingPopup; }); },
         "Waiting for Popup LoadingPopup to be opened", {}, 4},
        {"analytics", [] {
             return Make<SendAnalyticsTutorialStep>([](auto& c) {
                 c.m_tutorialName = 1;
                 c.m_tutorialScreen = 3;
                 c.m_tutorialAction = 6;
                 c.m_actionText = "TutorialPopupSeen";
             });
         },
         "Send Analytics for Tutorial.Step (TutorialPopupSeen)", {"analytics 1 3 6"}, 1},
        {"log info", [] { return Make<LogMessage>([](auto& c) { c.m_logMessage = "hello"; }); }, "Log Info", {"log hello"}, 1},
        {"log a warning", [] {
             return Make<LogMessage>([](auto& c) {
                 c.m_logMessage = "careful";
                 c.m_severity = LogMessage::ShowLogSeverity::Warning;
             });
         },
         "Log Warning", {"warning careful"}, 1},
        {"log an error", [] {
             return Make<LogMessage>([](auto& c) {
                 c.m_logMessage = "broken";
                 c.m_severity = LogMessage::ShowLogSeverity::Error;
             });
         },
         "Log Error", {"error broken"}, 1},
        {"a severity out of range", [] {
             return Make<LogMessage>([](auto& c) {
                 c.m_logMessage = "lost";
                 c.m_severity = static_cast<LogMessage::ShowLogSeverity>(7);
             });
         },
         "Log 7", {"error m_severity: severity 7 is out of range"}, 1},
    };
    for (const StepCase& c : cases) {
        StepTableRig rig;
        rig.onRaceScreen = c.onRaceScreen;
        if (c.before) c.before(rig);
        RunData data{{DataKey::DriverIndex, 1}};
        // A fresh copy, as a run makes it: the configured fields come along.
        const std::unique_ptr<TutorialStep> step = c.make()->Fresh();
        ASSERT_TRUE(step->Setup("Tutorial", data, rig.services)) << c.name;
        EXPECT_EQ(step->TutorialLabel(), c.label) << c.name;
        step->ShowStep();
        int polls = 0;
        bool finished = false;
        while (!finished && polls < 10) {
            ++polls;
            // The waits' screens are opened by the game meanwhile, on the third frame.
            if (polls == 4) {
                rig.openScreens.push_back(ScreenNames::HomeScreen);
                rig.openPopups.push_back(PopupNames::LoadingPopup);
            }
            finished = step->HasFinished(0.5f);
        }
        EXPECT_TRUE(finished) << c.name;
        EXPECT_EQ(polls, c.polls) << c.name;
        EXPECT_EQ(rig.calls, c.calls) << c.name;
    }
    // The steps that read the run's driver end the run when no step stored one.
    for (const auto& make : {std::function<std::shared_ptr<TutorialStep>()>([] { return std::make_shared<ShowTeamRadio>(); }),
                             std::function<std::shared_ptr<TutorialStep>()>([] { return std::make_shared<FocusDriver>(); })}) {
        StepTableRig rig;
        RunData empty;
        const std::unique_ptr<TutorialStep> step = make()->Fresh();
        EXPECT_FALSE(step->Setup("Tutorial", empty, rig.services)) << step->TutorialLabel();
        EXPECT_EQ(rig.calls, (std::vector<std::string>{"error No DriverIndex stored in this run"})) << step->TutorialLabel();
    }
}

}  // namespace
}  // namespace pitlune::test
