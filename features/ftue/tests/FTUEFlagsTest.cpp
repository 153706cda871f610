// The flag stores and the gating queries: server-flag records, the saved step the backend's
// flags move, the easy-race flags, the flag writers and the queries of a running flow.

#include "features/ftue/FTUEManager.h"

#include <gtest/gtest.h>

namespace pitlune::test {
namespace {

FTUEStepConfig Step(std::string id, EFTUELocalFlag flag = EFTUELocalFlag::NONE) {
    FTUEStepConfig s;
    s.m_id = std::move(id);
    s.m_localFTUEFlag = flag;
    return s;
}

// Makes a step tied to a backend flag in a given state; a received record with that flag and state
// can move the saved step here.
FTUEStepConfig FlagStep(std::string id, EFTUEServerFlag f, EFTUEFlagState state) {
    FTUEStepConfig s = Step(std::move(id));
    s.m_setServerFlag = true;
    s.m_serverFlag = f;
    s.m_serverFlagState = state;
    return s;
}

// Runs a manager over a five-step flow and records what it sends, logs and writes. The services
// capture this, so a rig must not be moved. The manager is the last member and is destroyed first,
// while the save and configuration it was given still exist.
struct FTUEFlagsRig {
    Save save;
    FTUEConfiguration config;
    std::vector<std::string> errors, logs, sent;
    int writes = 0;
    std::unique_ptr<FTUEManager> manager;

    FTUEFlagsRig() {
        // A and C carry the same server flag in different states, so Started leads to A and
        // Completed to C. B and D have local flags alone, and no backend record points at them.
        config.m_steps = {FlagStep("A", EFTUEServerFlag::StarterCardsAwarded, EFTUEFlagState::Started),
                          Step("B", EFTUELocalFlag::AllowCameraRotate),
                          FlagStep("C", EFTUEServerFlag::StarterCardsAwarded, EFTUEFlagState::Completed),
                          Step("D", EFTUELocalFlag::WaitForCrateToUnlock), Step("FTUE_END")};
        FTUEManagerServices s;
        s.setServerFlag = [this](EFTUEServerFlag f, EFTUEFlagState st) {
            sent.push_back(std::string(*FTUEServerFlagName(f)) + "=" + std::string(*FTUEFlagStateName(st)));
        };
        s.writeSave = [this] { ++writes; };
        s.log = [this](const std::string& l) { logs.push_back(l); };
        s.logError = [this](const std::string& e) { errors.push_back(e); };
        manager = std::make_unique<FTUEManager>(save, s);
        manager->InitFlags(&config);
    }

    // Delivers a backend record of flags by name with their state as a number, 1 for started and 2
    // for completed, as the tests below use them.
    void Receive(std::map<std::string, int32_t> flags, std::optional<int32_t> count = std::nullopt) {
        auto p = std::make_shared<FTUEProgressDTO>();
        p->ftueFlags = std::move(flags);
        p->easyRacesCount = count;
        manager->SetFlagsFromServer(p);
    }
};

TEST(FTUEServerFlags, EasyRaceRecords) {
    struct Case {
        const char* name;
        std::map<std::string, int32_t> flags;
        std::optional<int32_t> count;
        bool finished;
        bool pitPass;
        bool easyRacesActive;
    };
    // EasyRaces or EasyRace1Reward ends the flow, while EasyRace2Reward alone stops the easy races
    // but leaves the flow running. EasyRaces merely started opens the pit pass once an entry is
    // counted; completed opens it without a count.
    const Case cases[] = {
        {"EasyRaces started, no count", {{"EasyRaces", 1}}, std::nullopt, true, false, true},
        {"EasyRaces started, one entry", {{"EasyRaces", 1}}, 1, true, true, true},
        {"EasyRaces completed", {{"EasyRaces", 2}}, std::nullopt, true, true, false},
        {"EasyRace1Reward completed", {{"EasyRace1Reward", 2}}, std::nullopt, true, true, false},
        {"EasyRace2Reward alone", {{"EasyRace2Reward", 2}}, std::nullopt, false, false, false},
        {"no flags", {}, std::nullopt, false, false, true},
    };
    for (const Case& k : cases) {
        FTUEFlagsRig rig;
        // Starting in the middle of the flow makes a jump to FTUE_END distinguishable from staying
        // put.
        rig.save.m_currentFTUEStep = "B";
        rig.Receive(k.flags, k.count);
        EXPECT_EQ(rig.save.m_currentFTUEStep == "FTUE_END", k.finished) << k.name;
        EXPECT_EQ(rig.save.m_pitPassFeatureUnlocked, k.pitPass) << k.name;
        EXPECT_EQ(rig.manager->AreEasyRacesActive(), k.easyRacesActive) << k.name;
        EXPECT_EQ(rig.manager->IsFTUEInProgress(), !k.finished) << k.name;
    }
}

TEST(FTUEServerFlags, UnknownNamesAndStatesAreLoggedAndSkipped) {
    FTUEFlagsRig rig;
    rig.manager->IsFirstTimeUser = true;
    rig.Receive({{"easyraces", 2}, {"HasBeenInClub", 7}, {"EasyRace2Reward", -1}});
    ASSERT_EQ(rig.errors.size(), 3u);
    // Index 2 follows from key order: uppercase letters sort before lowercase ones, so easyraces
    // comes after EasyRace2Reward and HasBeenInClub. Flag names are case-sensitive, which is why
    // it is not recognised.
    EXPECT_EQ(rig.errors[2], "Failed to parse Server FTUE Flag easyraces from the Server, as it was not "
                             "recognised on the Client.");
    EXPECT_TRUE(rig.manager->AreEasyRacesActive());  // the out-of-range EasyRace2Reward did not count
    EXPECT_FALSE(rig.manager->IsServerFTUEFlagCompleted(EFTUEServerFlag::HasBeenInClub));
    EXPECT_FALSE(rig.save.m_hasOpenedClubsFirstTime);
    EXPECT_TRUE(rig.manager->IsFirstTimeUser);
    // The same flag with a valid state now has its side effects, which shows that the value 7
    // above was dropped rather than taken as completed.
    rig.Receive({{"HasBeenInClub", 2}});
    EXPECT_FALSE(rig.manager->IsFirstTimeUser);
    EXPECT_TRUE(rig.save.m_hasOpenedClubsFirstTime);
}

TEST(FTUEServerFlags, TheSavedStepMovesForwardToTheFurthestFlaggedStep) {
    FTUEFlagsRig rig;
    rig.save.m_currentFTUEStep = "A";
    // From A, the completed flag matches C, so the saved step skips B, which has no server flag of
    // its own.
    rig.Receive({{"StarterCardsAwarded", 2}});
    EXPECT_EQ(rig.save.m_currentFTUEStep, "C");
    rig.Receive({{"StarterCardsAwarded", 1}});
    EXPECT_EQ(rig.save.m_currentFTUEStep, "C");  // the search starts at the saved step
    // A reinstall: no saved step, the search runs from the first step.
    FTUEFlagsRig fresh;
    // Started matches A and not C, so the search settles on the first step even though C names the
    // same flag.
    fresh.Receive({{"StarterCardsAwarded", 1}});
    EXPECT_EQ(fresh.save.m_currentFTUEStep, "A");
    // The what's-new mark is sent once the backend knows it.
    EXPECT_EQ(fresh.sent, std::vector<std::string>{"HasSeenLegendaryDrivers2024WhatsNewPopup=Completed"});
    // Cleared so that the check below sees just what the second record causes.
    fresh.sent.clear();
    fresh.Receive({{"HasSeenLegendaryDrivers2024WhatsNewPopup", 2}});
    EXPECT_TRUE(fresh.sent.empty());
}

TEST(FTUEServerFlags, AMissingRecordKeepsTheStore) {
    FTUEFlagsRig rig;
    // Started is already enough for this flag to switch the easy races off; the checks below rely
    // on that to see whether the store survived.
    rig.Receive({{"EasyRace2Reward", 1}});
    rig.manager->SetFlagsFromServer(nullptr);
    // A record whose fields were left unset is treated like a null one: neither wipes the flags
    // received earlier. A flag that was never received reads as NotStarted.
    rig.manager->SetFlagsFromServer(std::make_shared<FTUEProgressDTO>());
    EXPECT_FALSE(rig.manager->AreEasyRacesActive());
    EXPECT_EQ(rig.manager->GetFTUEFlagState(EFTUEServerFlag::EasyRace2Reward), EFTUEFlagState::Started);
    EXPECT_EQ(rig.manager->GetFTUEFlagState(EFTUEServerFlag::HasSeenDrsTutorial), EFTUEFlagState::NotStarted);
}

TEST(FTUEServerFlags, WritersSendOnlyWhatTheBackendDoesNotKnow) {
    FTUEFlagsRig rig;
    rig.Receive({{"HasBeenInClub", 2}, {"HasSeenLegendaryDriversOnboarding", 1}});
    // Receiving a record can itself send the what's-new mark, so the list is emptied before the
    // writers are tested.
    rig.sent.clear();
    rig.manager->SetClubsUnlockAnimSeenFlagCompleted();
    // The backend already has this flag as started, so repeating that state sends nothing; the
    // step up to completed below does.
    rig.manager->SetLegendaryDriversOnboardingSeenFlag(EFTUEFlagState::Started);
    EXPECT_TRUE(rig.sent.empty());
    rig.manager->SetLegendaryDriversOnboardingSeenFlag(EFTUEFlagState::Completed);
    // Taken right before the call, so the comparison covers this writer alone: it must mark the
    // save, write it once and send the flag.
    const int writes = rig.writes;
    rig.manager->SetTrackProfileOnboardingFlagCompleted();
    EXPECT_TRUE(rig.save.m_hasSeenTrackProfilesOnboarding);
    EXPECT_EQ(rig.writes, writes + 1);
    EXPECT_EQ(rig.sent, (std::vector<std::string>{"HasSeenLegendaryDriversOnboarding=Completed",
                                                  "TrackProfileOnboarding=Completed"}));
}

TEST(FTUEGating, LocalFlagsAndQueriesByStep) {
    FTUEFlagsRig rig;
    FTUEManager& m = *rig.manager;
    rig.save.m_currentFTUEStep = "D";
    // Grants the flags of the steps before D, as if the player had come through them, so B's
    // camera flag is set. The saved step is assigned separately above because the queries below
    // read it.
    m.SetFlagsForStep("D");
    EXPECT_TRUE(m.HasFlag(EFTUELocalFlag::AllowCameraRotate));
    EXPECT_FALSE(m.HasFlag(EFTUELocalFlag::WaitForCrateToUnlock));  // its own flag comes on show
    EXPECT_TRUE(m.ShouldFakeNoCurrencies());
    EXPECT_TRUE(m.ShouldFreezeMatchmaking());
    EXPECT_TRUE(m.IsFTUEInPracticeRace());
    EXPECT_FALSE(m.CanOpenFreeCrate());
    // No step matches this id, so the walk runs through the whole list and also grants D's crate
    // flag. That flag is what ends the faked empty currencies.
    m.SetFlagsForStep("unknown");  // every step's flag
    EXPECT_TRUE(m.HasFlag(EFTUELocalFlag::WaitForCrateToUnlock));
    EXPECT_FALSE(m.ShouldFakeNoCurrencies());
    // Finished without the crate flag: currencies show.
    FTUEFlagsRig done;
    done.save.m_currentFTUEStep = "FTUE_END";
    EXPECT_FALSE(done.manager->ShouldFakeNoCurrencies());
    EXPECT_FALSE(done.manager->IsFTUEInProgress());
}

TEST(FTUEGating, CameraDuringSteps) {
    FTUEFlagsRig rig;
    FTUEManager& m = *rig.manager;
    rig.save.m_currentFTUEStep = "B";
    m.GrantFlag(EFTUELocalFlag::AllowCameraRotate);
    const FTUEStepConfig* camera = rig.config.GetStep("B");
    const FTUEStepConfig* other = rig.config.GetStep("D");
    // While no step is visible, the granted flag is enough to rotate.
    EXPECT_TRUE(m.CanRotateRaceCamera());  // no step visible
    m.IsStepVisible = true;
    // A visible step narrows the permission: D is fully shown, but its own flag is not the camera
    // one, so rotation is refused although the flag is still granted.
    m.SetCurrentStep(other);
    m.m_isStepFullyShown = true;
    EXPECT_FALSE(m.CanRotateRaceCamera());
    m.SetCurrentStep(camera);
    // The right step is not enough either; rotation waits until it is fully shown.
    m.m_isStepFullyShown = false;
    EXPECT_FALSE(m.CanRotateRaceCamera());
    m.m_isStepFullyShown = true;
    EXPECT_TRUE(m.CanRotateRaceCamera());
    EXPECT_FALSE(m.CanZoomRaceCamera());  // never granted
}

TEST(FTUEGating, OnboardingSectionAndTrackProfile) {
    FTUEFlagsRig rig;
    FTUEManager& m = *rig.manager;
    EXPECT_FALSE(m.IsOnEasyRaceOnboardingSection());
    // This step is not in the rig's configuration and sets nothing but its id, so the section is
    // recognised by that id.
    FTUEStepConfig qualifying = Step("FrontEnd Qualifying");
    m.SetCurrentStep(&qualifying);
    EXPECT_TRUE(m.IsOnEasyRaceOnboardingSection());
    EXPECT_FALSE(m.ShouldShowTrackProfileOnboarding());  // series 0, no earlier cards
}

}  // namespace
}  // namespace pitlune::test
