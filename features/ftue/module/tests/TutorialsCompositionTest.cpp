// The shipped tutorials file as the tutorials row runs it: the automatic pit-stop tutorial from
// its routed trigger to its save key, once; files the reader refuses; the game's confirmed pit
// stops on the global router.

#include "features/ftue/module/TutorialsComposition.h"

#include "app/QZEventCode.h"
#include "ui/core/UIEnumTable.h"
#include "features/ftue/TutorialSteps.h"
#include "race/live/RaceEventData.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using Tutorials::TutorialTrigger;

// The game around the tutorials: the save, the race client's pit stops, the player's car and the
// narrator overlay, loaded at once and dismissed by the step's own time limit.
struct TutorialsGameRig {
    Save save;
    // Holds the step's callback while it listens for a confirmed pit stop and is empty otherwise.
    // The tests use it both to see whether a step is listening and to confirm a stop themselves.
    std::function<void(int, int)> pitStop;
    // The one driver for whom the rig has a car. At -1 it matches neither driver, so the lookup
    // below finds no car until a test sets it.
    int carDriver = -1;
    bool inPitLane = false;
    bool dialogVisible = false;
    std::vector<std::string> shown, errors;
    Tutorials::TutorialServices services;

    // The services capture this object by address, so the rig must not be moved or copied and has
    // to outlive each manager that uses them. The tests declare it before the manager for that
    // reason.
    TutorialsGameRig() {
        services.save = &save;
        services.subscribeConfirmPitStop = [this](std::function<void(int, int)> f) { pitStop = std::move(f); };
        services.disposeConfirmPitStop = [this] { pitStop = nullptr; };
        // Works in two stages: the lookup says whether the driver has a car, and the function it
        // returns is asked later for the car's state. That function reads the member at each call,
        // so a test can send the car into the pit lane after the lookup.
        services.playerCarInPitLane = [this](int driver) -> std::optional<std::function<bool()>> {
            if (driver != carDriver) return std::nullopt;
            return std::function<bool()>([this] { return inPitLane; });
        };
        services.narratorOverlayLoaded = [] { return true; };
        // Records the text and marks the dialog as visible. It stays so until the close service is
        // called or a test clears the flag, which stands for the player's tap.
        services.showNarratorDialog = [this](const std::string& key) {
            shown.push_back(key);
            dialogVisible = true;
        };
        services.narratorDialogVisible = [this] { return dialogVisible; };
        services.closeNarratorDialog = [this] { dialogVisible = false; };
        services.logError = [this](const std::string& section, const std::string& text) { errors.push_back(section + ": " + text); };
    }

    // Each frame lasts a tenth of a second, so 45 frames are 4.5 seconds of game time.
    void Frames(Tutorials::TutorialsManager& manager, int count) {
        for (int i = 0; i < count; ++i) manager.Update(0.1f);
    }
};

// The keys of the English texts, used to check that what a tutorial shows has a text. A missing or
// malformed file throws while parsing and fails the calling test.
std::set<std::string> ShippedTextKeys() {
    std::ifstream file(std::string(PITLUNE_SOURCE_DIR) + "/data/client/texts/Localisation/EN.json");
    const nlohmann::json table = nlohmann::json::parse(file);
    std::set<std::string> keys;
    for (const auto& entry : table.at("m_translations")) keys.insert(entry.at("key").get<std::string>());
    return keys;
}

TEST(TutorialsCompositionTest, TheShippedAutomaticPitStopTutorialRunsFromItsRoutedTriggerToItsSaveKeyOnce) {
    // Reads the shipped file and not a sample, so a change to the tutorials' texts, steps or order
    // in the data can fail this test.
    const auto tutorials = ReadTutorialsFile(std::string(PITLUNE_SOURCE_DIR) + "/data/client/ftue/tutorials.json");
    ASSERT_FALSE(tutorials.empty());
    TutorialsGameRig rig;
    Tutorials::TutorialsManager manager(tutorials, rig.services);
    EventRouter router;
    // Held by pointer so that the test can drop the subscriptions halfway. No tutorials are passed
    // along, so here dropping them only ends the listening.
    auto triggers = std::make_unique<TutorialTriggerSubscriptions>(manager, router);
    const auto& pitStopTutorial = tutorials.front();
    // The test reaches the tutorial by its place in the file. This stops at once if another one
    // has been put first, before the later checks could report something misleading.
    ASSERT_EQ(pitStopTutorial->m_tutorialTrigger, TutorialTrigger::OnAutomaticPitStop);

    // Another trigger starts nothing; the automatic pit stop's starts the tutorial once.
    router.RouteEvent(TutorialTrigger::OnRaceStarted);
    EXPECT_FALSE(pitStopTutorial->IsRunning());
    router.RouteEvent(TutorialTrigger::OnAutomaticPitStop);
    ASSERT_TRUE(pitStopTutorial->IsRunning());
    ASSERT_TRUE(rig.pitStop);  // listening for the pit stop the car is about to confirm

    // The second driver's pit stop is the one the run follows.
    rig.carDriver = 1;
    // Driver 1 is the one the rig has a car for, so the lookup for this stop succeeds. The
    // arguments are the driver and then the tyre.
    rig.pitStop(1, 2);
    rig.Frames(manager, 2);
    EXPECT_EQ(rig.shown, std::vector<std::string>{"TUTORIAL_AUTO_PIT_STOP_PITTING"});
    // An empty callback shows that the step called the dispose service once it had its pit stop,
    // so a later stop can't reach it.
    EXPECT_FALSE(rig.pitStop);  // the step's subscription went with it
    // These 4.5 seconds pass without a tap, so the dialog can only have been closed by the step
    // itself. The second text is ended by a tap further down, which covers the other way out.
    rig.Frames(manager, 45);    // the text's own time runs out
    EXPECT_FALSE(rig.dialogVisible);
    // The count must not grow although the first text is gone: the next text waits for the car and
    // not for the time.
    EXPECT_EQ(rig.shown.size(), 1u);  // held until the car is in the pit lane
    rig.inPitLane = true;
    rig.Frames(manager, 3);
    EXPECT_EQ(rig.shown, (std::vector<std::string>{"TUTORIAL_AUTO_PIT_STOP_PITTING", "TUTORIAL_AUTO_PIT_STOP_IN_PIT_LANE"}));
    rig.dialogVisible = false;  // the player taps it away
    rig.Frames(manager, 3);
    EXPECT_FALSE(pitStopTutorial->IsRunning());
    // Compares the whole list, so the run has to save its own key exactly once and nothing else.
    EXPECT_EQ(rig.save.m_tutorialsSeen, std::vector<TutorialKey>{TutorialKey::AutomaticPitStopTutorial});
    // The streamed part is evaluated only when the expectation fails, that is when there is an
    // error to show, so front() isn't called on an empty list.
    EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();

    // Once only: the key it set keeps it from starting again.
    router.RouteEvent(TutorialTrigger::OnAutomaticPitStop);
    EXPECT_FALSE(pitStopTutorial->IsRunning());

    // Without the key, but with the row's subscriptions gone (a restart), the trigger starts nothing.
    rig.save.m_tutorialsSeen.clear();
    // The saved key was cleared just before, so it can no longer be what holds the tutorial back.
    // Only the missing subscription is left to explain that nothing starts.
    triggers.reset();
    router.RouteEvent(TutorialTrigger::OnAutomaticPitStop);
    EXPECT_FALSE(pitStopTutorial->IsRunning());

    // Every text the shipped tutorials show is in the game's texts.
    const std::set<std::string> keys = ShippedTextKeys();
    for (const std::string& key : rig.shown) EXPECT_TRUE(keys.count(key)) << key;
}

// The shipped DRS tutorials. A player of the season who owns a DRS rear wing gets the rear-wing
// tutorial when the components tab shows: the tab scrolled to the rear wings, the card
// highlighted, its text, the overlay let go and the DRS key saved, once. A player without one,
// with a DRS offer in the store, gets the offer tutorial when a series unlocks: its text, then
// the store on that offer. Each reports its start and end, and its texts are the game's.
TEST(TutorialsCompositionTest, TheShippedDrsTutorialsPointAtAnOwnedRearWingOrAtTheStoresDrsOffer) {
    const auto tutorials = ReadTutorialsFile(std::string(PITLUNE_SOURCE_DIR) + "/data/client/ftue/tutorials.json");
    const std::set<std::string> keys = ShippedTextKeys();
    struct Row {
        const char* name;
        TutorialTrigger trigger;
        bool ownsDrsWing;
        // The index that the store search returns, or nothing when the store has no such offer.
        // The value 3 comes back in the call log as "store offer 3".
        std::optional<int> drsOffer;
        // An empty list means that the trigger must not start anything: even the first analytics
        // report would show up here.
        std::vector<std::string> calls;  // what the run did, in order
        bool keySaved;
    };
    // The first two rows have an offer in the store as well as the wing. Owning the wing leads to
    // the rear-wing tutorial on the components tab and keeps the offer tutorial from starting on a
    // series unlock.
    const std::vector<Row> rows = {
        {"an owned DRS wing, the components tab", TutorialTrigger::OnCardsScreenComponentsOverlayShow, true, 3,
         {"analytics 1/3/1", "bring up", "scroll 5", "highlight RearWingItemList DrsRearWingFtueTag", "text TUTORIAL_DRS_REAR_WING",
          "let go", "analytics 1/3/7"},
         true},
        {"an owned DRS wing, a series unlocked", TutorialTrigger::OnSeriesItemUnlock, true, 3, {}, false},
        {"no DRS wing, the components tab", TutorialTrigger::OnCardsScreenComponentsOverlayShow, false, 3, {}, false},
        {"no DRS wing and a DRS offer, a series unlocked", TutorialTrigger::OnSeriesItemUnlock, false, 3,
         {"analytics 1/2/1", "text TUTORIAL_DRS_SERIES_UNLOCKED", "store offer 3", "popup DrsTutorialExplanationPopup", "analytics 1/2/7"},
         false},
        {"no DRS wing and no DRS offer, a series unlocked", TutorialTrigger::OnSeriesItemUnlock, false, std::nullopt, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share the tutorial objects, which are read once above. Disposing them first
        // keeps a run that one row left unfinished from reaching into the next, whose rig and call
        // log are new.
        for (const auto& tutorial : tutorials) tutorial->Dispose();
        TutorialsGameRig rig;
        std::vector<std::string> calls;
        rig.services.userSeason = [] { return 2; };
        rig.services.ownedComponentCards = [&row] {
            // Neither of these two cards may count: the first is of the current season 2 but no
            // DRS wing, the second is a DRS wing of season 1. Only the card added on the next line
            // meets both conditions, so the rows without a wing also test the filter.
            std::vector<Tutorials::OwnedComponentCard> owned{{2, false, 1.0f}, {1, true, 1.0f}};  // not a wing; last season's
            if (row.ownsDrsWing) owned.push_back({2, true, 1.0f});
            return owned;
        };
        rig.services.findDrsOfferIndex = [&row] { return row.drsOffer; };
        // The comma records the call and then returns true, which tells the step that the tab was
        // brought up. The scroll service below does the same.
        rig.services.bringUpComponentsTab = [&calls] { return calls.push_back("bring up"), true; };
        rig.services.scrollComponentsToCarPart = [&calls](int32_t part) { return calls.push_back("scroll " + std::to_string(part)), true; };
        rig.services.highlightDrsRearWingCard = [&calls](const std::string& root, const std::string& tag) {
            calls.push_back("highlight " + root + " " + tag);
            return Tutorials::DrsCardSearch::Found;
        };
        rig.services.showOfferInStore = [&calls](int index) { calls.push_back("store offer " + std::to_string(index)); };
        rig.services.deactivateFtueOverlay = [&calls] { calls.push_back("let go"); };
        // Opening a popup adds it here, so a step that asks whether it is open gets yes from then
        // on. The set belongs to one row, and nothing in the rig closes a popup again.
        std::set<PopupNames> open;
        rig.services.openPopup = [&calls, &open](PopupNames popup) {
            calls.push_back("popup " + std::string(UIEnumName(popup)));
            open.insert(popup);
        };
        rig.services.isPopupOpen = [&open](PopupNames popup) { return open.count(popup) > 0; };
        // Joins the three numbers in the order name, screen, action, so "analytics 1/3/1" and
        // "analytics 1/3/7" are the same tutorial and screen with different actions.
        rig.services.tutorialStepAnalytics = [&calls](int name, int screen, int action) {
            calls.push_back("analytics " + std::to_string(name) + "/" + std::to_string(screen) + "/" + std::to_string(action));
        };
        // Replaces the rig's own service so that texts appear in order among the other calls. It
        // still has to record the key and raise the visible flag, which the text check and the
        // narrator steps rely on. Like the other services, it's set before the manager receives
        // them.
        rig.services.showNarratorDialog = [&](const std::string& key) {
            calls.push_back("text " + key);
            rig.shown.push_back(key);
            rig.dialogVisible = true;
        };
        Tutorials::TutorialsManager manager(tutorials, rig.services);
        EventRouter router;
        TutorialTriggerSubscriptions triggers(manager, router);
        router.RouteEvent(row.trigger);
        // Runs 20 seconds of game time, 200 frames of a tenth each. The flag is cleared after each
        // update, so a text shown in one frame is already gone when the next begins.
        for (int frame = 0; frame < 200; ++frame) {
            manager.Update(0.1f);
            rig.dialogVisible = false;  // the player taps each text away
        }
        EXPECT_EQ(calls, row.calls);
        // Counts the key instead of looking for it, so saving it twice fails too. The offer
        // tutorial must leave it unsaved, which its row states with false.
        EXPECT_EQ(std::count(rig.save.m_tutorialsSeen.begin(), rig.save.m_tutorialsSeen.end(), TutorialKey::DrsTutorial), row.keySaved ? 1 : 0);
        for (const std::string& key : rig.shown) EXPECT_TRUE(keys.count(key)) << key;
        EXPECT_TRUE(rig.errors.empty()) << rig.errors.front();
        // Only a tutorial that saved its key is triggered a second time. The log is cleared first,
        // so whatever appears in it afterwards comes from the repeated trigger.
        if (row.keySaved) {
            calls.clear();
            router.RouteEvent(row.trigger);
            manager.Update(0.1f);
            EXPECT_TRUE(calls.empty()) << "once only";
        }
    }
}

// The tutorials are read once and outlive a game: a restart (the row's subscriptions dropped)
// stops a run halfway, so the next game's manager can start it again and no step still listens.
TEST(TutorialsCompositionTest, ARestartStopsARunningTutorialSoTheNextGameStartsItAfresh) {
    const auto tutorials = ReadTutorialsFile(std::string(PITLUNE_SOURCE_DIR) + "/data/client/ftue/tutorials.json");
    ASSERT_FALSE(tutorials.empty());
    TutorialsGameRig rig;
    EventRouter router;
    auto firstGame = std::make_unique<Tutorials::TutorialsManager>(tutorials, rig.services);
    // This time the tutorials are passed in, which is what lets the object stop those still
    // running when it's destroyed.
    auto triggers = std::make_unique<TutorialTriggerSubscriptions>(*firstGame, router, tutorials);
    router.RouteEvent(TutorialTrigger::OnAutomaticPitStop);
    ASSERT_TRUE(tutorials.front()->IsRunning());
    ASSERT_TRUE(rig.pitStop);

    // The subscriptions go before the manager is disposed, because they were built on a reference
    // to it and start tutorials through it.
    triggers.reset();
    firstGame->Dispose();
    EXPECT_FALSE(tutorials.front()->IsRunning());
    // The run was stopped while its step was still waiting for the pit stop, so the step has to
    // give up its subscription when stopped and not only when it finishes.
    EXPECT_FALSE(rig.pitStop);

    // A new manager over the same tutorial objects and the same save. The first run never got as
    // far as saving its key, so the trigger is free to start the tutorial again.
    Tutorials::TutorialsManager nextGame(tutorials, rig.services);
    TutorialTriggerSubscriptions nextTriggers(nextGame, router, tutorials);
    router.RouteEvent(TutorialTrigger::OnAutomaticPitStop);
    EXPECT_TRUE(tutorials.front()->IsRunning());
    EXPECT_TRUE(rig.pitStop);
}

TEST(TutorialsCompositionTest, TheReaderRefusesUnknownNamesAndKeepsEmptyStepSlots) {
    // Completes the cases that leave their tutorial open after the trigger or the conditions: it
    // adds the steps and closes the step list, the tutorial, the list and the object. Its null is
    // the empty slot that the first case expects to find.
    const std::string kTail = R"(, "steps": [null, {"type": "SetSaveState", "key": "DrsTutorial", "state": true}]}]})";
    struct Case {
        std::string text;
        // A part of the reason and not the whole of it. The "ShowNadira" row asks only for the
        // tutorial's name in front, and the last row only for the key that the text lacks.
        std::string errorPart;  // empty: reads
    };
    // Apart from the first and the last, each row has one entry that the reader can't accept
    // inside an otherwise plain tutorial, so the reason has to point at that entry. Names must
    // match exactly: "Drs" isn't taken for "DrsTutorial".
    const std::vector<Case> cases = {
        {R"({"tutorials": [{"name": "T", "trigger": "OnAutomaticPitStop")" + kTail, ""},
        {R"({"tutorials": [{"name": "T", "trigger": "OnPitStop")" + kTail, "tutorial T: unknown trigger \"OnPitStop\""},
        {R"({"tutorials": [{"name": "T", "trigger": "OnAutomaticPitStop", "conditions": [{"type": "Owned"}])" + kTail,
         "tutorial T: unknown condition \"Owned\""},
        {R"({"tutorials": [{"name": "T", "trigger": "OnAutomaticPitStop", "conditions": [{"type": "SaveState", "key": "Drs", "state": true}])" +
             kTail,
         "tutorial T: unknown key \"Drs\""},
        {R"({"tutorials": [{"name": "T", "trigger": "OnAutomaticPitStop", "conditions": [{"type": "FTUEServerFlagState", "flag": "HasSeenDrs", "state": "Completed"}])" +
             kTail,
         "tutorial T: unknown flag \"HasSeenDrs\""},
        {R"({"tutorials": [{"name": "T", "trigger": "OnAutomaticPitStop", "steps": [{"type": "FocusOnDriver"}]}]})",
         "tutorial T: unknown step \"FocusOnDriver\""},
        {R"({"tutorials": [{"name": "T", "trigger": "OnAutomaticPitStop", "steps": [{"type": "OpenScreen", "screen": "Shop"}]}]})",
         "tutorial T: unknown screen \"Shop\""},
        {R"({"tutorials": [{"name": "T", "trigger": "OnAutomaticPitStop", "steps": [{"type": "LogMessage", "message": "m", "severity": "Fatal"}]}]})",
         "tutorial T: unknown severity \"Fatal\""},
        {R"({"tutorials": [{"name": "T", "trigger": "OnAutomaticPitStop", "steps": [{"type": "ShowNadira"}]}]})", "tutorial T: "},
        {R"({"tutorial": []})", "tutorials"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto read = ReadTutorialsConfiguration(c.text, error);
        if (c.errorPart.empty()) {
            ASSERT_TRUE(read) << error;
            ASSERT_EQ(read->size(), 1u);
            const auto& steps = read->front()->m_steps;
            // The null entry still takes a place: two entries give two slots, the first empty and
            // the second a step. Dropping it would move the later steps forward by one.
            ASSERT_EQ(steps.size(), 2u);
            EXPECT_EQ(steps[0], nullptr);
            EXPECT_NE(steps[1], nullptr);
        } else {
            EXPECT_FALSE(read) << c.text;
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
}

// Every step type of the file reads, its fields by their names, into the step its label names.
TEST(TutorialsCompositionTest, TheReaderReadsEveryStepTypeWithItsFields) {
    // The order of the steps matters here, since the checks below pick them by index: 9 is the
    // analytics step, 11 the full-scale narrator and 12 the focus. A new step type belongs at the
    // end, or those indexes have to move with it.
    const std::string text = R"({"tutorials": [{"name": "All", "trigger": "OnRaceStarted", "steps": [
        {"type": "ShowTeamRadio", "message": "RADIO_BOX"},
        {"type": "FocusDriver", "cameraMode": "Cinematic"},
        {"type": "OpenScreen", "screen": "StoreScreen"},
        {"type": "OpenPopup", "popup": "LoadingPopup"},
        {"type": "OpenOverlay", "overlay": "TutorialsOverlay"},
        {"type": "DeactivateFtueOverlay"},
        {"type": "WaitSeconds", "seconds": 1.5},
        {"type": "WaitScreenOpened", "screen": "HomeScreen"},
        {"type": "WaitPopupOpened", "popup": "LoadingPopup"},
        {"type": "SendAnalyticsTutorialStep", "name": "Drs", "screen": "DrsComponentUnlocked", "action": "TutorialPopupSeen"},
        {"type": "LogMessage", "message": "hello", "severity": "Warning"},
        {"type": "ShowNadiraFullScale", "message": "TUT_DRS_1", "visibleSeconds": 5, "darkenScreen": true,
         "anchorMin": [0.25, 0.5], "sizeDelta": [300, 120]},
        {"type": "ShowFocus", "highlightDelay": 0.5, "blockInput": true, "pivot": [0.5, 0.5]},
        {"type": "ScrollToCarComponentType", "carpartType": "RearWing"},
        {"type": "HighlightDrsRearWingCard"},
        {"type": "ShowOfferInStore", "searchCriteria": "DrsComponentInRewards"}],
      "conditions": [{"type": "HasOfferInStore", "searchCriteria": "DrsComponentInRewards", "available": true},
                     {"type": "CheckDrsComponentInventory", "owned": false}]}]})";
    std::string error;
    const auto read = ReadTutorialsConfiguration(text, error);
    ASSERT_TRUE(read) << error;
    std::vector<std::string> labels;
    for (const auto& step : read->front()->m_steps) labels.push_back(step ? step->TutorialLabel() : "(none)");
    // The label shows which step type each entry became, and for several of them a field as well,
    // such as the 1.5 seconds or the screen's name. Fields that no label shows are checked one by
    // one below.
    EXPECT_EQ(labels, (std::vector<std::string>{"Show Team Radio for Driver", "Focus on Driver in Cinematic Mode", "Open StoreScreen",
                                                "Open LoadingPopup", "Open TutorialsOverlay", "Deactivate FTUE Overlay", "Wait 1.5s",
                                                "Wait for Screen HomeScreen to be opened",
                                                "Waiting for Popup LoadingPopup to be opened",
                                                "Send Analytics for Tutorial.Step (TutorialPopupSeen)", "Log Warning",
                                                "Show Nadira Full Scale for TUT_DRS_1", "Show Focus",
                                                "Scroll to Car Component Type RearWing", "Highlight DRS Rear Wing Card",
                                                "Go to store screen and show an offer with search criteria: DrsComponentInRewards"}));
    // The cast gives null when the entry at this index is a step of another type, and the
    // assertion after it stops the test before the fields are read.
    const auto* analytics = dynamic_cast<const pitlune::Tutorials::SendAnalyticsTutorialStep*>(read->front()->m_steps[9].get());
    ASSERT_NE(analytics, nullptr);
    // The text gives names and the step holds numbers: "Drs" becomes 1, "DrsComponentUnlocked" 3
    // and "TutorialPopupSeen" 6.
    EXPECT_EQ(analytics->m_config.m_tutorialName, 1);
    EXPECT_EQ(analytics->m_config.m_tutorialScreen, 3);
    EXPECT_EQ(analytics->m_config.m_tutorialAction, 6);
    const auto* fullScale = dynamic_cast<const pitlune::Tutorials::ShowNadiraFullScale*>(read->front()->m_steps[11].get());
    ASSERT_NE(fullScale, nullptr);
    EXPECT_FLOAT_EQ(fullScale->m_config.m_messageVisibleSeconds, 5.0f);
    EXPECT_TRUE(fullScale->m_config.m_shouldDarkenScreen);
    // The text leaves "blockInput" out for this step, so this checks the value of an omitted
    // field. The focus step below sets it and expects true.
    EXPECT_FALSE(fullScale->m_config.m_shouldBlockInput);
    EXPECT_FLOAT_EQ(fullScale->m_config.m_anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(fullScale->m_config.m_anchorMin.y, 0.5f);
    EXPECT_FLOAT_EQ(fullScale->m_config.m_sizeDelta.x, 300.0f);
    const auto* focus = dynamic_cast<const pitlune::Tutorials::ShowFocus*>(read->front()->m_steps[12].get());
    ASSERT_NE(focus, nullptr);
    EXPECT_FLOAT_EQ(focus->m_config.m_displayHighlightDelay, 0.5f);
    EXPECT_TRUE(focus->m_config.m_shouldBlockInput);
    EXPECT_FLOAT_EQ(focus->m_config.m_pivot.y, 0.5f);
    const auto* offer = dynamic_cast<const pitlune::Tutorials::HasOfferInStore*>(read->front()->m_conditions.front().get());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->_searchCriteria, pitlune::Tutorials::OfferSearchCriteria::DrsComponentInRewards);
    // The size is checked before the second condition is taken by index.
    ASSERT_EQ(read->front()->m_conditions.size(), 2u);
    const auto* inventory = dynamic_cast<const pitlune::Tutorials::CheckDrsComponentInventory*>(read->front()->m_conditions[1].get());
    ASSERT_NE(inventory, nullptr);
    // The text says "owned": false, so the value has to be carried over as given; a reader that
    // only noted the key's presence would fail here.
    EXPECT_FALSE(inventory->_shouldDrsComponentBeOwned);
    // A rectangle that is not [x, y] is refused.
    EXPECT_FALSE(ReadTutorialsConfiguration(
        R"({"tutorials": [{"name": "Bad", "trigger": "OnRaceStarted", "steps": [{"type": "ShowFocus", "pivot": [1]}]}]})", error));
    // A pivot with one number refuses the whole configuration, and the reason has to say which
    // field is wrong and what form it should have.
    EXPECT_NE(error.find("pivot should be [x, y]"), std::string::npos) << error;
}

TEST(TutorialsCompositionTest, TheGameServicesHearConfirmedPitStopsOnTheGlobalRouterUntilDisposed) {
    const Tutorials::TutorialServices services = MakeGameTutorialServices();
    std::vector<std::pair<int, int>> stored;
    // Keeps each stop as the pair of driver and tyre. The vector is captured by reference and the
    // router is shared by the whole process, so the disposal further down also ends the router's
    // hold on this local.
    services.subscribeConfirmPitStop([&stored](int driver, int tyre) { stored.emplace_back(driver, tyre); });
    EventRouter::Global().RouteEvent(MultiplayerEventCode::ConfirmPitStopTyre,
                                     QZSimulation::ConfirmPitStopTyreEventData{1, ETyreType::Medium});
    // The same event code with a payload of another type. It has to be passed over: neither a
    // crash nor a pair of made-up values may come of it.
    EventRouter::Global().RouteEvent(MultiplayerEventCode::ConfirmPitStopTyre, std::string("not a pit stop"));
    services.disposeConfirmPitStop();
    EventRouter::Global().RouteEvent(MultiplayerEventCode::ConfirmPitStopTyre,
                                     QZSimulation::ConfirmPitStopTyreEventData{0, ETyreType::Soft});
    // Three events were routed and one pair is expected: driver 1 on Medium. The text payload adds
    // nothing, and driver 0 on Soft came after the disposal.
    EXPECT_EQ(stored, (std::vector<std::pair<int, int>>{{1, static_cast<int>(ETyreType::Medium)}}));
    // No race: the pit-lane step has no car to wait for.
    EXPECT_FALSE(services.playerCarInPitLane(0));
}

}  // namespace
}  // namespace pitlune
