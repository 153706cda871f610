// Tutorials: one per trigger, once only through a save key, fresh steps per run, the automatic
// pit-stop tutorial from the trigger to its key, the narrator's wait for its overlay, and a
// step without what an earlier step stores.

#include "features/ftue/TutorialSteps.h"

#include <gtest/gtest.h>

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
