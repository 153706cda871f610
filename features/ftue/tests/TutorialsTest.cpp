// Tutorials: one per trigger, once only through a save key, fresh steps per run, the automatic
// pit-stop tutorial from the trigger to its key, the narrator's wait for its overlay, and a
// step without what an earlier step stores.

#include "features/ftue/TutorialSteps.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune::test {
namespace {

using namespace pitlune::Tutorials;

// Stands in for the game: the services answer from these fields and record what they are asked to
// do. They capture the rig by pointer, so it has to outlive the manager that uses them and must
// not be moved.
struct TutorialsRig {
    Save save;
    std::vector<std::string> logs, errors, sent;
    // The listener a step has subscribed, empty when there is none. Tests call it to make a pit
    // stop happen.
    std::function<void(int, int)> pitStop;
    bool inPitLane = false;
    bool haveCar = true;
    bool overlayLoaded = false;
    bool dialogVisible = false;
    TutorialServices services;

    TutorialsRig() {
        services.save = &save;
        // Each flag reads as not started, whatever was sent through setServerFlag, which only
        // records the request.
        services.ftueFlagState = [](EFTUEServerFlag) { return EFTUEFlagState::NotStarted; };
        services.setServerFlag = [this](EFTUEServerFlag f, EFTUEFlagState s) {
            sent.push_back(std::string(*FTUEServerFlagName(f)) + "=" + std::string(*FTUEFlagStateName(s)));
        };
        services.subscribeConfirmPitStop = [this](std::function<void(int, int)> f) { pitStop = std::move(f); };
        services.disposeConfirmPitStop = [this] { pitStop = nullptr; };
        // Two answers in one: an empty optional means there is no car at all, while a function
        // means there is one, to be asked again on each poll whether it is in the pit lane.
        services.playerCarInPitLane = [this](int) -> std::optional<std::function<bool()>> {
            if (!haveCar) return std::nullopt;
            return std::function<bool()>([this] { return inPitLane; });
        };
        services.narratorOverlayLoaded = [this] { return overlayLoaded; };
        services.narratorDialogVisible = [this] { return dialogVisible; };
        // Showing only raises the flag. A test lowers it again to play the player's tap.
        services.showNarratorDialog = [this](const std::string&) { dialogVisible = true; };
        // How long the narrator waits for its overlay to load; 2 seconds is eight updates of 0.25.
        services.overlayLoadLimitSeconds = 2.0f;
        services.log = [this](const std::string& sec, const std::string& t) { logs.push_back(sec + ": " + t); };
        services.logError = [this](const std::string& sec, const std::string& t) { errors.push_back(sec + ": " + t); };
    }
};

// Makes a step and hands its configuration to the given function by reference, so the function
// must take its parameter as a reference for the changes to stick.
template <typename T>
std::shared_ptr<T> Make(auto configure) {
    auto step = std::make_shared<T>();
    configure(step->m_config);
    return step;
}

// Waits for a confirmed pit stop, then for that driver's car to be in the pit lane, then writes
// the save key. The condition tests the same key, which is what makes the tutorial run only once.
// The null slot between the steps exercises the skipping of an empty entry.
std::shared_ptr<Tutorial> AutoPitStopTutorial() {
    auto t = std::make_shared<Tutorial>();
    t->m_name = "AutoPitStop";
    t->m_tutorialTrigger = TutorialTrigger::OnAutomaticPitStop;
    auto notSeen = std::make_shared<SaveState>();
    notSeen->m_saveKey = TutorialKey::AutomaticPitStopTutorial;
    // The condition holds while the key is absent from the save, so it fails as soon as the last
    // step has written it.
    notSeen->m_state = false;
    t->m_conditions = {notSeen};
    t->m_steps = {std::make_shared<WaitConfirmPitStopEvent>(), nullptr, std::make_shared<WaitPlayerDriverPitLane>(),
                  Make<SetSaveState>([](auto& c) {
                      c.m_saveKey = TutorialKey::AutomaticPitStopTutorial;
                      c.m_state = true;
                  })};
    return t;
}

// Follows one run update by update. Both tutorials are eligible for the same trigger, so the
// second one shows at each stage whether the manager starts more than it should.
TEST(Tutorials, TheAutomaticPitStopTutorialRunsOnceToItsKey) {
    TutorialsRig rig;
    auto first = AutoPitStopTutorial();
    auto second = AutoPitStopTutorial();
    second->m_name = "Second";
    TutorialsManager manager({first, second}, rig.services);
    // Two tutorials with one trigger give a single subscription.
    EXPECT_EQ(manager.SubscribedTriggers(), std::vector<TutorialTrigger>{TutorialTrigger::OnAutomaticPitStop});
    manager.StartAvailableTutorial(TutorialTrigger::OnAutomaticPitStop);
    EXPECT_TRUE(first->IsRunning());
    manager.StartAvailableTutorial(TutorialTrigger::OnAutomaticPitStop);
    EXPECT_FALSE(second->IsRunning());  // one per trigger
    // The first update brings up the pit-stop step, which subscribes; before it there is no
    // listener to call.
    manager.Update(0.1f);
    ASSERT_TRUE(rig.pitStop);
    // The step only notes the pit stop here and ends on the next update. It is still subscribed
    // for the second call below, which would throw on an empty function otherwise.
    rig.pitStop(1, 2);
    rig.pitStop(0, 0);  // only the first is stored
    manager.Update(0.1f);  // the pit stop step ends, the empty slot is skipped
    EXPECT_EQ(rig.errors, std::vector<std::string>{"Tutorial::AutoPitStop: Step is null. Skipping it."});
    // The car is not in the pit lane yet, so this update must leave the run waiting.
    manager.Update(0.1f);
    EXPECT_TRUE(first->IsRunning());
    rig.inPitLane = true;
    // Two updates are enough for the pit-lane wait to end, the key to be written and the run to
    // finish.
    manager.Update(0.1f);
    manager.Update(0.1f);
    EXPECT_FALSE(first->IsRunning());
    EXPECT_EQ(rig.save.m_tutorialsSeen, std::vector<TutorialKey>{TutorialKey::AutomaticPitStopTutorial});
    // The second tutorial was copied from the same recipe and tests the same key, so neither of
    // them may start now.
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
    // With no fixed save given, the tutorials have to ask currentSave each time they need one.
    rig.services.save = nullptr;
    // Captures the pointer variable by reference, so pointing it at another save below takes
    // effect at once.
    rig.services.currentSave = [&current] { return current; };
    auto t = AutoPitStopTutorial();
    TutorialsManager manager({t}, rig.services);
    manager.StartAvailableTutorial(TutorialTrigger::OnAutomaticPitStop);
    manager.Update(0.1f);
    ASSERT_TRUE(rig.pitStop);
    rig.pitStop(0, 1);
    // The game moves to the new save before the old one is destroyed, so currentSave never hands
    // out a dangling pointer.
    current = &replacement;
    wiped.reset();  // the sanitizer build catches a write into it
    rig.inPitLane = true;
    // Three updates are enough: one ends the pit stop and skips the null slot, and two cover the
    // pit lane and the key. The fourth shows that a finished run stays finished.
    for (int i = 0; i < 4; ++i) manager.Update(0.1f);
    EXPECT_FALSE(t->IsRunning());
    EXPECT_EQ(replacement.m_tutorialsSeen, std::vector<TutorialKey>{TutorialKey::AutomaticPitStopTutorial});
    manager.StartAvailableTutorial(TutorialTrigger::OnAutomaticPitStop);
    EXPECT_FALSE(t->IsRunning());  // the key in the current save keeps it from starting again
}

// Two ways for the pit-lane step to lack what it needs: no earlier step stored a driver, or a
// driver is stored but has no car. In both the run ends without reaching the last step, so the key
// stays unwritten and the tutorial can be started again later.
TEST(Tutorials, WithoutAStoredDriverOrACarTheRunEnds) {
    for (bool storedDriver : {false, true}) {
        TutorialsRig rig;
        rig.haveCar = false;
        auto t = AutoPitStopTutorial();
        // Removes the pit-stop wait, the step that stores the driver, so the list now begins with
        // the null slot.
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

// Checks both sides of the loading limit. The step polls for its overlay and ends the run with an
// error once the limit is reached; with the overlay loaded, the limit no longer matters and only
// the tap ends it.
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
    // The eighth update brings the total to exactly 2 seconds. A quarter is exact in binary
    // floating point, so no rounding can shift the limit to another update.
    manager.Update(0.25f);
    EXPECT_FALSE(t->IsRunning());
    EXPECT_EQ(rig.errors, std::vector<std::string>{"Tutorial::Drs: Tutorials Overlay is not defined."});
    // Loaded in time: the dialog shows and the run waits for the tap.
    rig.overlayLoaded = true;
    // The tutorial has no conditions and can start again. Its step is a fresh copy, so the two
    // seconds already waited do not count against this run.
    manager.StartAvailableTutorial(TutorialTrigger::OnHomeScreenShow);
    manager.Update(0.1f);
    EXPECT_TRUE(rig.dialogVisible);
    // Five more seconds, well beyond the loading limit, to show that an open dialog is not timed
    // out by it.
    for (int i = 0; i < 50; ++i) manager.Update(0.1f);
    EXPECT_TRUE(t->IsRunning());
    rig.dialogVisible = false;
    manager.Update(0.1f);
    EXPECT_FALSE(t->IsRunning());
}

// Collects the smaller rules of starting a tutorial: a server-flag condition, forced showing,
// tutorials meant for the editor only, and a tutorial with no steps at all.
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
    // Such a tutorial is left out when the manager gathers its triggers, so its trigger does not
    // appear in the subscriptions checked below.
    editorOnly->m_editorOnly = true;
    editorOnly->m_tutorialTrigger = TutorialTrigger::OnSeriesItemUnlock;
    TutorialsManager manager({flagged, editorOnly}, rig.services);
    EXPECT_EQ(manager.SubscribedTriggers(), std::vector<TutorialTrigger>{TutorialTrigger::OnRaceStarted});
    manager.StartAvailableTutorial(TutorialTrigger::OnRaceStarted);
    // One update is enough to show the only step, finish it and end the run.
    manager.Update(0.1f);
    EXPECT_EQ(rig.sent, std::vector<std::string>{"HasSeenDrsTutorial=Completed"});
    EXPECT_FALSE(flagged->IsRunning());

    SaveState noSave;
    // Neither a save nor a function that returns one is set.
    TutorialServices empty;
    EXPECT_FALSE(noSave.ShouldShow(empty));  // false, not true, while no save is loaded
    Tutorial forced;
    forced.m_forceShow = true;
    // Forced showing has to win over the condition, which has no services to get an answer from.
    forced.m_conditions = {std::make_shared<HasReachedSeries>()};
    EXPECT_TRUE(forced.ShouldShow(empty));
    Tutorial none;
    none.m_name = "Empty";
    // With nothing to show, the run starts and completes inside this call, without waiting for an
    // update.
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
    // Steps' requests and log lines share this one list, so a comparison also checks the order
    // between them.
    std::vector<std::string> calls;
    std::vector<ScreenNames> openScreens;
    std::vector<PopupNames> openPopups;
    std::vector<OverlayNames> openOverlays;
    bool onRaceScreen = true;
    // The cards screen's components tab and the store's offers.
    bool onCardsScreen = true;
    bool componentsOverlay = true;
    // The answer to the highlight request. Each value other than Found leads the step to a
    // different error text.
    DrsCardSearch drsCard = DrsCardSearch::Found;
    // An index into the store's offers, empty when there is no such offer; 0 is a valid index.
    std::optional<int> drsOffer;
    TutorialServices services;

    StepTableRig() {
        const auto record = [this](std::string line) { calls.push_back(std::move(line)); };
        // The request is recorded even when the cards screen is not open, while the scroll below
        // is recorded only if it can be done. That is why the case on another screen lists the
        // components tab but no scroll.
        services.bringUpComponentsTab = [this, record] {
            record("components tab");
            return onCardsScreen;
        };
        services.scrollComponentsToCarPart = [this, record](int32_t type) {
            if (!componentsOverlay) return false;
            record("scroll to " + std::to_string(type));
            return true;
        };
        services.highlightDrsRearWingCard = [this, record](const std::string& root, const std::string& tag) {
            record("highlight " + root + " " + tag);
            return drsCard;
        };
        services.findDrsOfferIndex = [this] { return drsOffer; };
        services.showOfferInStore = [record](int index) { record("store offer " + std::to_string(index)); };
        services.teamRadio = [record](int driver, const std::string& key) { record("radio " + std::to_string(driver) + " " + key); };
        services.focusDriver = [this, record](int mode, int driver) {
            // Refused without a record, so the only trace of a focus outside the race screen is
            // the step's own warning.
            if (!onRaceScreen) return false;
            record("focus " + std::to_string(mode) + " " + std::to_string(driver));
            return true;
        };
        // The screen manager opens what it is asked for on the next frame: the step's first
        // poll sees it open.
        services.goToScreen = [this, record](ScreenNames s) {
            // Recorded and opened in the same call, so a step that asks for a screen and then
            // waits for it is done at its first poll.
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
        services.logError = [record](const std::string& section, const std::string& t) {
            // The test passes Tutorial as the section to Setup. Errors under that name are
            // recorded bare, while those logged under another name keep it in brackets, so a case
            // can tell which part complained.
            record("error " + (section == "Tutorial" ? std::string() : "[" + section + "] ") + t);
        };
    }
};

// One row of the table: how to make the step, its label, the calls it must make and how many polls
// it takes.
struct StepCase {
    const char* name;
    // A function rather than a ready step, so the step is made only when its case runs.
    std::function<std::shared_ptr<TutorialStep>()> make;
    std::string label;
    std::vector<std::string> calls;  // from ShowStep until finished
    int polls;                       // polls of 0.5 s until finished (1: the first)
    bool onRaceScreen = true;
    // Adjusts the rig after it is built and before the step sees it, for cases that need another
    // starting state.
    std::function<void(StepTableRig&)> before = {};
};

// Runs each row through the same sequence of Fresh, Setup, ShowStep and repeated polls. Steps
// without a wait finish at the first poll; a wait of 1.5 seconds takes three polls of 0.5; the
// waits for a screen or popup end at the fourth, when the loop below opens them.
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
                 // The three numbers go to the analytics call in this order. The action text
                 // appears only in the step's label.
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
                 // The severity decides which of the three log services receives the message.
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
                 // A value outside the enumeration: the label shows the bare number, and an error
                 // about the field takes the place of the message, which is not logged.
                 c.m_severity = static_cast<LogMessage::ShowLogSeverity>(7);
             });
         },
         "Log 7", {"error m_severity: severity 7 is out of range"}, 1},
        // The DRS tutorial's steps: each finishes at once, whatever it found.
        {"scroll to the rear wings", [] { return Make<ScrollToCarComponentType>([](auto& c) { c.m_carpartType = 5; }); },
         "Scroll to Car Component Type RearWing", {"components tab", "scroll to 5"}, 1},
        {"scroll from another screen", [] { return std::make_shared<ScrollToCarComponentType>(); },
         "Scroll to Car Component Type Engine",
         {"components tab", "error [UICardsScreenComponentsOverlay] Current screen is not a UICardScreen",
          "error [UICardsScreenComponentsOverlay] Can't find overlay UICardsScreenComponentsOverlay"},
         1, true, [](StepTableRig& rig) { rig.onCardsScreen = rig.componentsOverlay = false; }},
        {"highlight the DRS card", [] { return std::make_shared<HighlightDrsRearWingCard>(); }, "Highlight DRS Rear Wing Card",
         {"highlight RearWingItemList DrsRearWingFtueTag"}, 1},
        {"no DRS card owned", [] { return Make<HighlightDrsRearWingCard>([](auto& c) { c.m_targetTag = "Wing"; }); },
         "Highlight DRS Rear Wing Card",
         {"highlight RearWingItemList Wing", "error [HighlightDrsRearWingCard] No valid DRS Rear Wing card found."}, 1, true,
         [](StepTableRig& rig) { rig.drsCard = DrsCardSearch::NoCard; }},
        {"no list object", [] { return Make<HighlightDrsRearWingCard>([](auto& c) { c.m_rearWingContentObjectName = "Wings"; }); },
         "Highlight DRS Rear Wing Card",
         {"highlight Wings DrsRearWingFtueTag", "error [HighlightDrsRearWingCard] Root transform 'Wings' not found in overlay hierarchy."},
         1, true, [](StepTableRig& rig) { rig.drsCard = DrsCardSearch::NoRoot; }},
        {"a card without a tag", [] { return std::make_shared<HighlightDrsRearWingCard>(); }, "Highlight DRS Rear Wing Card",
         {"highlight RearWingItemList DrsRearWingFtueTag", "error [HighlightDrsRearWingCard] Could not find UITag component"}, 1,
         true, [](StepTableRig& rig) { rig.drsCard = DrsCardSearch::FoundWithoutTag; }},
        {"the DRS offer in the store",
         [] { return Make<ShowOfferInStore>([](auto& c) { c._searchCriteria = OfferSearchCriteria::DrsComponentInRewards; }); },
         "Go to store screen and show an offer with search criteria: DrsComponentInRewards", {"store offer 3"}, 1, true,
         [](StepTableRig& rig) { rig.drsOffer = 3; }},
        {"no DRS offer: the screen stays",
         [] { return Make<ShowOfferInStore>([](auto& c) { c._searchCriteria = OfferSearchCriteria::DrsComponentInRewards; }); },
         "Go to store screen and show an offer with search criteria: DrsComponentInRewards", {}, 1},
        {"no criteria: nothing", [] { return std::make_shared<ShowOfferInStore>(); },
         "Go to store screen and show an offer with search criteria: None", {}, 1, true,
         [](StepTableRig& rig) { rig.drsOffer = 0; }},
        {"criteria out of range",
         [] { return Make<ShowOfferInStore>([](auto& c) { c._searchCriteria = static_cast<OfferSearchCriteria>(4); }); },
         "Go to store screen and show an offer with search criteria: 4", {"error [ShowOfferInStore] _searchCriteria: Unknown search criteria."},
         1, true, [](StepTableRig& rig) { rig.drsOffer = 0; }},
    };
    for (const StepCase& c : cases) {
        StepTableRig rig;
        rig.onRaceScreen = c.onRaceScreen;
        // Runs before Setup, so the step meets the changed state from its very start.
        if (c.before) c.before(rig);
        // Given to every case, whether its step reads it or not. It is where the 1 in the radio
        // and focus calls comes from.
        RunData data{{DataKey::DriverIndex, 1}};
        // A fresh copy, as a run makes it: the configured fields come along.
        const std::unique_ptr<TutorialStep> step = c.make()->Fresh();
        // Setup has to succeed before ShowStep is called, since it gives the step its run data and
        // its services.
        ASSERT_TRUE(step->Setup("Tutorial", data, rig.services)) << c.name;
        EXPECT_EQ(step->TutorialLabel(), c.label) << c.name;
        step->ShowStep();
        int polls = 0;
        bool finished = false;
        // The limit of ten turns a step that never finishes into a failed check instead of an
        // endless loop.
        while (!finished && polls < 10) {
            ++polls;
            // The waits' screens are opened by the game meanwhile, on the third frame.
            if (polls == 4) {
                // Opened just before the fourth poll, after three polls that found nothing, so
                // both waits finish with a count of four.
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
        // Setup itself refuses and logs the error, so ShowStep is never called and no radio or
        // focus request follows.
        EXPECT_FALSE(step->Setup("Tutorial", empty, rig.services)) << step->TutorialLabel();
        EXPECT_EQ(rig.calls, (std::vector<std::string>{"error No DriverIndex stored in this run"})) << step->TutorialLabel();
    }
}

}  // namespace
}  // namespace pitlune::test

// ---- the full-scale and focus narrator overlays, and the store-offer condition ----
namespace pitlune::test {
namespace {

using namespace pitlune::Tutorials;

// The tutorials overlay loads on the frame `tutorialsLoadsAt` (never when 0) and brings the
// step's own overlay with it unless `ownMissing`; the player taps the dialog away on frame
// `tapAt` (never when 0).
struct NarratorCase {
    // The frame numbers are counted in polls, starting at 1, and drive all the answers the
    // services give.
    const char* name;
    bool fullScale;
    // For the full-scale overlay 0 means it is closed at the first check after showing. For the
    // focus overlay 0 means no time limit, so only the tap ends it.
    float visibleSeconds;
    int tutorialsLoadsAt;
    bool ownMissing;
    int tapAt;
    int polls;                       // polls of 0.5 s until finished
    std::vector<std::string> calls;  // from ShowStep until finished
};

// Plays the narrator steps frame by frame. Each first asks for the overlay, polls until it is
// there, shows its content once, and then waits for the tap or the configured time, closing the
// overlay itself only when the time ran out.
TEST(Tutorials, TheFullScaleAndFocusNarratorsWaitForTheirOverlayThenForTheTapOrTheirTime) {
    // Untouched for 5 seconds: shown on poll 1, then ten polls of 0.5 make up the time, so it
    // closes on poll 11. One second takes two further polls and ends on poll 3. An overlay that
    // never loads reaches the 2-second limit on poll 4, while a missing own overlay ends the step
    // on the poll where the tutorials overlay appears.
    const NarratorCase cases[] = {
        {"full scale, 0 s: closed at the first check", true, 0.0f, 1, false, 0, 2, {"open 35", "show full TUT_A", "close full"}},
        {"full scale, 5 s, tapped", true, 5.0f, 1, false, 4, 4, {"open 35", "show full TUT_A"}},
        {"full scale, 5 s, untouched", true, 5.0f, 1, false, 0, 11, {"open 35", "show full TUT_A", "close full"}},
        {"focus, 0 s: until the tap", false, 0.0f, 2, false, 30, 30, {"open 35", "show focus"}},
        {"focus, 1 s, untouched", false, 1.0f, 1, false, 0, 3, {"open 35", "show focus", "close focus"}},
        {"full scale, its own overlay missing", true, 0.0f, 1, true, 0, 1,
         {"open 35", "error Tutorials Overlay is not defined."}},
        {"focus, its own overlay missing", false, 0.0f, 1, true, 0, 1, {"open 35", "error Focus Overlay is not defined."}},
        {"focus, the tutorials overlay never loads", false, 0.0f, 0, false, 0, 4,
         {"open 35", "error Focus Overlay is not defined."}},
    };
    for (const NarratorCase& c : cases) {
        std::vector<std::string> calls;
        // Shared by the services and the loop below, so that loading and tapping follow the same
        // clock as the polls.
        int frame = 0;
        bool shown = false;
        TutorialServices services;
        services.overlayLoadLimitSeconds = 2.0f;
        services.requestNarratorOverlay = [&] { calls.push_back("open 35"); };
        services.narratorOverlayLoaded = [&] { return c.tutorialsLoadsAt > 0 && frame >= c.tutorialsLoadsAt; };
        services.isOverlayOpen = [&](OverlayNames) { return c.tutorialsLoadsAt > 0 && frame >= c.tutorialsLoadsAt; };
        // Loads on the same frame as the tutorials overlay, or not at all when the case leaves it
        // out.
        const auto ownLoaded = [&] { return !c.ownMissing && c.tutorialsLoadsAt > 0 && frame >= c.tutorialsLoadsAt; };
        // Needs a show call first. From the frame of the tap on it is false, and without a tap it
        // stays true until the step closes the overlay.
        const auto visible = [&] { return shown && (c.tapAt == 0 || frame < c.tapAt); };
        services.fullScaleOverlayLoaded = ownLoaded;
        services.focusOverlayLoaded = ownLoaded;
        services.showFullScaleDialog = [&](const NarratorShow& show) {
            calls.push_back("show full " + show.messageKey);
            shown = true;
        };
        services.showFocus = [&](const NarratorShow& show) {
            // The key is appended so that one passed by mistake would change the recorded line:
            // the fields below carry TUT_A for both kinds, and the focus step must not pass it on.
            calls.push_back("show focus" + show.messageKey);  // the focus overlay has no text
            EXPECT_TRUE(show.shouldDarkenScreen) << c.name;
            // Matches the anchor set in the fields below, to show that the layout reaches the
            // overlay unchanged.
            EXPECT_FLOAT_EQ(show.anchorMax.y, 0.75f) << c.name;
            shown = true;
        };
        services.fullScaleDialogVisible = visible;
        services.focusOverlayShown = visible;
        services.closeFullScaleDialog = [&] {
            calls.push_back("close full");
            // Hides the content as the real overlay would, so a later check of its visibility
            // agrees with the closing.
            shown = false;
        };
        services.closeFocus = [&] {
            calls.push_back("close focus");
            shown = false;
        };
        services.logError = [&](const std::string&, const std::string& t) { calls.push_back("error " + t); };
        NarratorFields fields;
        fields.m_message = "TUT_A";
        fields.m_messageVisibleSeconds = c.visibleSeconds;
        fields.m_shouldDarkenScreen = true;
        fields.m_anchorMax = {1.0f, 0.75f};
        std::shared_ptr<TutorialStep> configured;
        if (c.fullScale) {
            auto step = std::make_shared<ShowNadiraFullScale>();
            // Both kinds of step take the same fields, so the differences in the results come from
            // the steps themselves.
            step->m_config = fields;
            configured = step;
        } else {
            auto step = std::make_shared<ShowFocus>();
            step->m_config = fields;
            configured = step;
        }
        // The configured step serves as a template. The copy is the one that runs, and it has to
        // carry the fields along.
        const std::unique_ptr<TutorialStep> step = configured->Fresh();
        RunData data;
        ASSERT_TRUE(step->Setup("Tutorial", data, services)) << c.name;
        step->ShowStep();
        bool finished = false;
        // Forty leaves room for the longest case, which is tapped on frame 30, and still ends the
        // loop if a step never finishes.
        while (!finished && frame < 40) {
            // Counted before the poll, so the first poll sees frame 1 and the final value is the
            // number of polls made.
            ++frame;
            finished = step->HasFinished(0.5f);
        }
        EXPECT_TRUE(finished) << c.name;
        EXPECT_EQ(frame, c.polls) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

// The condition compares whether the offer was found with whether it is wanted. Criteria that find
// nothing therefore give false when the offer is wanted and true when its absence is.
TEST(Tutorials, TheStoreOfferConditionAsksForTheDrsOffer) {
    std::optional<int> offer;
    std::vector<std::string> errors;
    TutorialServices services;
    services.findDrsOfferIndex = [&] { return offer; };
    services.logError = [&](const std::string& section, const std::string& t) { errors.push_back(section + ": " + t); };
    HasOfferInStore drs;
    drs._searchCriteria = OfferSearchCriteria::DrsComponentInRewards;
    EXPECT_FALSE(drs.ShouldShow(services));
    // Index 0 must count as found: the condition has to test whether there is an index, not its
    // value.
    offer = 0;
    EXPECT_TRUE(drs.ShouldShow(services));
    // Now the condition asks for the offer to be absent, so the same offer makes it fail.
    drs._shouldHaveThisOfferAvailable = false;
    EXPECT_FALSE(drs.ShouldShow(services));
    HasOfferInStore none;  // finds nothing, whatever the store holds
    EXPECT_FALSE(none.ShouldShow(services));
    HasOfferInStore unknown;
    // A value outside the enumeration is logged as an error and treated as not found, which
    // satisfies a condition that wants no offer. The default criteria above log nothing, so the
    // list at the end has a single entry.
    unknown._searchCriteria = static_cast<OfferSearchCriteria>(9);
    unknown._shouldHaveThisOfferAvailable = false;
    EXPECT_TRUE(unknown.ShouldShow(services)) << "counts as not found";
    EXPECT_EQ(errors, std::vector<std::string>{"HasOfferInStore: _searchCriteria: Unknown search criteria."});
}

// The DRS inventory condition counts only a rear wing of the player's season with DRS.
TEST(Tutorials, TheDrsInventoryConditionCountsOnlyARearWingOfTheSeasonWithDrs) {
    struct Case {
        const char* name;
        // Each card gives its season, whether it is a rear wing, and its DRS value, in that order.
        // A card must pass on all three to count.
        std::vector<OwnedComponentCard> owned;
        bool owns;
    };
    // In the second row the first card is no rear wing and the second is, so one matching card
    // among others is enough. The rows after it each fail in a single respect, so dropping one of
    // the three tests would turn one of them true.
    const std::vector<Case> cases{
        {"nothing owned", {}, false},
        {"a DRS rear wing of the season", {{3, false, 2.0f}, {3, true, 1.0f}}, true},
        {"a DRS rear wing of another season", {{2, true, 5.0f}}, false},
        {"a rear wing without DRS", {{3, true, 0.0f}}, false},
        {"DRS on another part", {{3, false, 4.0f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TutorialServices services;
        // The player's season, which the cards' first number is compared with.
        services.userSeason = [] { return 3; };
        services.ownedComponentCards = [&c] { return c.owned; };
        CheckDrsComponentInventory owned;
        EXPECT_EQ(owned.ShouldShow(services), c.owns);
        CheckDrsComponentInventory notOwned;
        // Asks the opposite question, so the answer must be the exact reverse in each row. An
        // empty inventory therefore satisfies it.
        notOwned._shouldDrsComponentBeOwned = false;
        EXPECT_EQ(notOwned.ShouldShow(services), !c.owns);
    }
}

}  // namespace
}  // namespace pitlune::test
