// The step flow: resume at boot, automatic advances, waiting for the unblock event, dialog
// keeping, the skip chain, the offline freeze and the finish.

#include "features/ftue/FTUEManager.h"

#include <gtest/gtest.h>

namespace pitlune::test {
namespace {

// Fills in only the fields these tests vary. A step left with neither texts nor an action to wait
// for is passed through as soon as it loads, so a test that needs the flow to rest on a step gives
// it a text.
FTUEStepConfig Step(std::string id, std::string next, EFTUELocalFlag flag = EFTUELocalFlag::NONE,
                    std::vector<std::string> texts = {}) {
    FTUEStepConfig s;
    s.m_id = std::move(id);
    s.m_nextStep.Value = std::move(next);
    s.m_localFTUEFlag = flag;
    s.m_texts = std::move(texts);
    return s;
}

// The service callbacks capture this rig's address, so a rig must stay where it was built once
// Make has run. The manager is declared last and so is destroyed first, while the state its
// callbacks write to still exists.
struct FTUEFlowRig {
    Save save;
    FTUEConfiguration config;
    bool online = true;
    bool notifications = false;
    bool cinematic = false;
    bool race = false;
    std::vector<float> speeds;
    std::vector<std::string> logs, errors, shown, loaded;
    std::vector<bool> hides;
    // The handler of the manager's current subscription, emptied when the manager disposes it. A
    // test raises the awaited event by calling it.
    std::function<void()> unblock;
    int kdp = 0, writes = 0;
    std::unique_ptr<FTUEManager> m;

    // Builds the manager over the rig's own save and configuration. Both stay shared, so a test
    // can still write the saved step or edit a step afterwards. The bools are read through
    // callbacks, so flipping one needs no second Make.
    void Make() {
        FTUEManagerServices s;
        s.isOnline = [this] { return online; };
        s.showLocalNotifications = [this] { return notifications; };
        s.defaultCameraIsCinematic = [this] { return cinematic; };
        s.race.hasInProcessRace = [this] { return race; };
        s.race.setSpeed = [this](float v, bool) { speeds.push_back(v); };
        s.showOverlay = [this](const FTUEStepConfig& st, bool) { shown.push_back(st.m_id); };
        s.hideOverlay = [this](bool keep) { hides.push_back(keep); };
        s.subscribeUnblock = [this](MultiplayerEventCodeValue, std::function<void()> f) { unblock = std::move(f); };
        s.disposeUnblock = [this] { unblock = nullptr; };
        s.kdpProgressFinished = [this] { ++kdp; };
        s.writeSave = [this] { ++writes; };
        s.log = [this](const std::string& l) { logs.push_back(l); };
        s.logError = [this](const std::string& e) { errors.push_back(e); };
        s.stepLoaded = [this](const std::string& id) { loaded.push_back(id); };
        m = std::make_unique<FTUEManager>(save, s);
        m->InitFlags(&config);
    }
};

// One step for each way of moving on: Talk waits for its text to be tapped, Action for its event,
// Silent for nothing, and FTUE_END closes the flow. Talk is first in the list because a resume
// without a usable saved step starts there.
void Basic(FTUEFlowRig& rig) {
    auto talk = Step("Talk", "Action", EFTUELocalFlag::AllowChangingDrivers, {"FTUE_HELLO"});
    auto action = Step("Action", "Silent", EFTUELocalFlag::AllowPitStops);
    action.m_userHasActionToPerform = true;
    action.m_unblockEvent = 12;
    action.m_inputBlockerUITag = "PitButton";
    auto silent = Step("Silent", "FTUE_END", EFTUELocalFlag::BackFromTrainingRace);
    auto end = Step("FTUE_END", "");
    end.m_resumeStep.Value = "FTUE_END";  // a finished flow resumes at its end
    rig.config.m_steps = {talk, action, silent, end};
    rig.Make();
}

TEST(FTUEFlow, ANewPlayerWalksToTheEnd) {
    FTUEFlowRig rig;
    Basic(rig);
    rig.m->MigrateAndResume();
    EXPECT_TRUE(rig.m->IsFirstTimeUser);
    EXPECT_EQ(rig.m->CurrentStepId(), "Talk");
    EXPECT_EQ(rig.shown, std::vector<std::string>{"Talk"});
    rig.m->Update(0.1f);
    EXPECT_EQ(rig.m->CurrentStepId(), "Talk");  // waits for the tap on its text
    rig.m->OnTextFinishedShowing();
    rig.m->Next();
    EXPECT_EQ(rig.m->CurrentStepId(), "Action");
    // The flag that allows this belongs to Talk, which has already been left: what a step grants
    // stays granted on later steps.
    EXPECT_TRUE(rig.m->CanSwitchDrivers());
    ASSERT_TRUE(rig.unblock);
    rig.m->Update(5.0f);
    EXPECT_EQ(rig.m->CurrentStepId(), "Action");  // waits for its event
    rig.unblock();
    // "Silent" has no texts and no blocker: shown and left at once; the flow finishes.
    EXPECT_FALSE(rig.m->IsFtueRunning());
    EXPECT_EQ(rig.save.m_currentFTUEStep, "FTUE_END");
    EXPECT_FALSE(rig.m->IsFTUEInProgress());
    EXPECT_FALSE(rig.m->IsFTUEInPracticeRace());
    EXPECT_EQ(rig.kdp, 1);
    EXPECT_TRUE(rig.errors.empty());
    // Each loaded step is reported, the one left within its own load and the last step too.
    EXPECT_EQ(rig.loaded, (std::vector<std::string>{"Talk", "Action", "Silent", "FTUE_END"}));
}

TEST(FTUEFlow, ResumeAtEachKindOfSavedStep) {
    struct Case {
        const char* saved;
        const char* loaded;
        bool firstTime;
    };
    // Action names no resume step, so a player saved there starts over at Talk, as does one whose
    // saved id is not in the configuration. A save at FTUE_END loads nothing.
    const Case cases[] = {{"", "Talk", true}, {"Action", "Talk", true}, {"unknown", "Talk", true}, {"FTUE_END", "", false}};
    for (const Case& k : cases) {
        FTUEFlowRig rig;
    Basic(rig);
        rig.config.GetStep("Silent")->m_resumeStep.Value = "Action";
        rig.save.m_currentFTUEStep = k.saved;
        rig.m->MigrateAndResume();
        EXPECT_EQ(rig.m->CurrentStepId(), k.loaded) << k.saved;
        EXPECT_EQ(rig.m->IsFirstTimeUser, k.firstTime) << k.saved;
    }
    FTUEFlowRig rig;
    Basic(rig);
    rig.config.GetStep("Silent")->m_resumeStep.Value = "Action";
    // Silent now resumes at Action, so the flow goes back one step. Talk is not loaded in this
    // run, yet its flag must be granted again, or a resumed player would lose what the earlier
    // step had allowed.
    rig.save.m_currentFTUEStep = "Silent";
    rig.m->MigrateAndResume();
    EXPECT_EQ(rig.m->CurrentStepId(), "Action");
    EXPECT_TRUE(rig.m->CanSwitchDrivers());  // the earlier step's flag
    FTUEFlowRig done;
    Basic(done);
    done.save.m_currentFTUEStep = "FTUE_END";
    done.m->MigrateAndResume();
    EXPECT_FALSE(done.m->IsFtueRunning());
    EXPECT_TRUE(done.m->CanPit());
    EXPECT_FALSE(done.m->IsFTUEInProgress());
}

TEST(FTUEFlow, SkipChainStopsAfterTen) {
    FTUEFlowRig rig;
    rig.notifications = true;
    rig.config.m_steps.push_back(Step("Start", "N0", EFTUELocalFlag::NONE, {"T"}));
    // Makes N0 to N10, eleven steps that are skipped while notifications are on. Ten skips use up
    // N0 to N9, and the search then returns N10 although it would be skipped as well. Without the
    // limit the answer would be N11.
    for (int i = 0; i < 11; ++i)
        rig.config.m_steps.push_back(Step("N" + std::to_string(i), "N" + std::to_string(i + 1),
                                          EFTUELocalFlag::FreeCrateNotifications, {"T"}));
    rig.config.m_steps.push_back(Step("N11", "FTUE_END", EFTUELocalFlag::NONE, {"T"}));
    rig.config.m_steps.push_back(Step("FTUE_END", ""));
    rig.Make();
    rig.m->MigrateAndResume();
    EXPECT_EQ(rig.m->GetNextStep()->m_id, "N10");  // reached after ten skips, not tested
    rig.notifications = false;
    EXPECT_EQ(rig.m->GetNextStep()->m_id, "N0");
    rig.cinematic = true;
    FTUEStepConfig camera = Step("Cam", "", EFTUELocalFlag::AllowCameraZoom);
    EXPECT_TRUE(rig.m->ShouldSkipStep(camera));
}

// KeepsDialog judges two neighbouring steps by their fields alone, so no rig is needed. The
// accepted pair comes first; b is then changed one field at a time and put back before the next
// change.
TEST(FTUEFlow, DialogKeeping) {
    const FTUEStepConfig a = Step("A", "B", EFTUELocalFlag::NONE, {"T1"});
    FTUEStepConfig b = Step("B", "", EFTUELocalFlag::NONE, {"T2"});
    EXPECT_TRUE(FTUEManager::KeepsDialog(a, b));
    b.m_delay = 0.1f;
    EXPECT_FALSE(FTUEManager::KeepsDialog(a, b));
    b.m_delay = 0;
    b.m_textViewportY = 0.6f;
    EXPECT_FALSE(FTUEManager::KeepsDialog(a, b));
    b.m_textViewportY = 0.5f;
    b.m_uiCharacter = EFTUECharacterType::InsideTextBox;
    EXPECT_FALSE(FTUEManager::KeepsDialog(a, b));
    b.m_uiCharacter = EFTUECharacterType::None;
    b.m_texts.clear();
    EXPECT_FALSE(FTUEManager::KeepsDialog(a, b));
    FTUEStepConfig q = Step("FrontEnd Qualifying", "", EFTUELocalFlag::NONE, {"T"});
    EXPECT_FALSE(FTUEManager::KeepsDialog(a, q));
}

TEST(FTUEFlow, OfflineFreezesTheRaceAndTheTimer) {
    FTUEFlowRig rig;
    auto pause = Step("Pause", "FTUE_END", EFTUELocalFlag::NONE, {"T"});
    // The overlay is due after 1.0 s of online time: 0.5 s count before the connection drops, the
    // 5 s offline add nothing, and the last 0.5 s reach the delay exactly.
    pause.m_delay = 1.0f;
    rig.config.m_steps = {pause, Step("FTUE_END", "")};
    rig.Make();
    rig.race = true;
    rig.m->MigrateAndResume();
    rig.m->Update(0.5f);
    rig.online = false;
    rig.m->Update(5.0f);
    EXPECT_FLOAT_EQ(rig.m->StepTimer(), 0.5f);
    EXPECT_FLOAT_EQ(rig.speeds.back(), 0.0f);
    EXPECT_TRUE(rig.shown.empty());
    rig.online = true;
    rig.m->Update(0.5f);
    EXPECT_EQ(rig.shown, std::vector<std::string>{"Pause"});
    EXPECT_FLOAT_EQ(rig.speeds.back(), 1.0f);
}

TEST(FTUEFlow, TheTrainingMatchNeedsASetup) {
    FTUEFlowRig rig;
    rig.Make();
    EXPECT_FALSE(rig.m->CreateTrainingMatch(2));  // an empty training list: no local race
    EXPECT_FALSE(rig.errors.empty());
    LocalRaceConfig practice;
    practice.name = "Practice_S1";
    // Added after Make and still found, since the manager works on the rig's configuration itself.
    // Index 2 is past the end of this one-entry list.
    rig.config.m_trainingRace = {practice};
    EXPECT_TRUE(rig.m->CreateTrainingMatch(2));  // falls back to entry 0
}

TEST(FTUEFlow, AnUnknownStepLeavesTheFlowIdle) {
    FTUEFlowRig rig;
    Basic(rig);
    rig.m->LoadStep("nope");
    EXPECT_EQ(rig.errors, std::vector<std::string>{"Attempted to load a null step: nope"});
    rig.m->Next();
    EXPECT_EQ(rig.errors.back(), "Current step was null. Ignoring.");
    rig.m->Restart();
    EXPECT_EQ(rig.save.m_currentFTUEStep, "");
}

// A case change of the A/B test picks its group's configuration, unless the flow is running or
// the case has no group with a configuration.
TEST(FTUEFlow, AnABCaseChangeTakesItsGroupsConfigurationOnlyWhileTheFlowIsIdle) {
    FTUEFlowRig rig;
    Basic(rig);
    FTUEConfiguration caseTwo, caseThree;
    // Has a text and an event to wait for, so that once loaded it keeps the flow running for the
    // last check.
    FTUEStepConfig waits = Step("Other", "FTUE_END", EFTUELocalFlag::NONE, {"T"});
    waits.m_userHasActionToPerform = true;
    waits.m_unblockEvent = 12;
    caseThree.m_steps = {waits, Step("FTUE_END", "")};
    // Groups are tried in order. Case 2 passes over its null entry and takes caseTwo; case 3 has
    // two usable groups and takes the first, caseThree.
    rig.m->m_abConfigs = {{2, nullptr}, {2, &caseTwo}, {3, &caseThree}, {3, &caseTwo}};
    rig.m->OnFTUEConfigABTestChanged(0, 5);
    EXPECT_EQ(rig.m->Configuration(), &rig.config) << "no group for the case";
    rig.m->OnFTUEConfigABTestChanged(0, 2);
    EXPECT_EQ(rig.m->Configuration(), &caseTwo) << "the first group with a configuration";
    rig.m->OnFTUEConfigABTestChanged(2, 3);
    EXPECT_EQ(rig.m->Configuration(), &caseThree);
    rig.m->LoadStep("Other");
    ASSERT_TRUE(rig.m->IsFtueRunning());
    rig.m->OnFTUEConfigABTestChanged(3, 2);
    EXPECT_EQ(rig.m->Configuration(), &caseThree) << "a running flow keeps its configuration";
}

}  // namespace
}  // namespace pitlune::test

namespace pitlune::test {
namespace {

// A step that writes one server flag in the given state. Its text keeps the flow on it, so
// CurrentStepId shows where the resume ended up.
FTUEStepConfig Writes(std::string id, EFTUEServerFlag f, EFTUEFlagState s, std::string resume = "") {
    FTUEStepConfig step = Step(std::move(id), "", EFTUELocalFlag::NONE, {"T"});
    step.m_setServerFlag = true;
    step.m_serverFlag = f;
    step.m_serverFlagState = s;
    step.m_resumeStep.Value = std::move(resume);
    return step;
}

// Starter cards awarded, no driver upgraded: the saved step moves to the extended flow's end.
TEST(FTUEMigration, TheDriverUpgradeSection) {
    using F = EFTUEServerFlag;
    using S = EFTUEFlagState;
    struct Case {
        const char* name;
        std::map<std::string, int32_t> flags;
        const char* saved;
        const char* loaded;
    };
    // The first row goes from Cards to Extended, whose resume step is Upgrade, so Upgrade is what
    // loads. An upgraded driver or missing starter cards leave the save at Cards, which resumes at
    // itself. Finished easy races end the flow.
    const Case cases[] = {
        {"starter cards only", {{"StarterCardsAwarded", 2}}, "Cards", "Upgrade"},
        {"driver upgraded", {{"StarterCardsAwarded", 2}, {"FTUEDriverUpgraded", 2}}, "Cards", "Cards"},
        {"easy races done", {{"StarterCardsAwarded", 2}, {"EasyRaces", 2}}, "Cards", ""},
        {"no starter cards", {}, "Cards", "Cards"},
    };
    for (const Case& k : cases) {
        FTUEFlowRig rig;
        auto end = Step("FTUE_END", "");
        end.m_resumeStep.Value = "FTUE_END";
        rig.config.m_steps = {Writes("Intro", F::StarterCardsAwarded, S::Started),
                              Writes("Cards", F::StarterCardsAwarded, S::Completed, "Cards"),
                              Writes("Upgrade", F::FTUEDriverUpgraded, S::Completed),
                              Writes("Extended", F::ExtendedFTUELastStepCompleted, S::Completed, "Upgrade"), end};
        rig.Make();
        rig.save.m_currentFTUEStep = k.saved;
        auto p = std::make_shared<FTUEProgressDTO>();
        p->ftueFlags = k.flags;
        rig.m->SetFlagsFromServer(p);
        // Taking the server's flags may itself move the saved step. The case's step is put back so
        // that the migration starts from a known place, except when the flags have already
        // finished the flow.
        rig.save.m_currentFTUEStep = rig.save.m_currentFTUEStep == "FTUE_END" ? "FTUE_END" : k.saved;
        rig.m->MigrateAndResume();
        EXPECT_EQ(rig.m->CurrentStepId(), k.loaded) << k.name;
    }
}

}  // namespace
}  // namespace pitlune::test
