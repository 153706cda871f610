// The first screen after the boot: one table of the managers' states and the screen each leads to.

#include "features/home/module/FirstScreen.h"

#include "features/club_chat/IClubChatServices.h"
#include "features/ftue/IFtueServices.h"
#include "features/home/IHomeServices.h"
#include "features/race_weekends/IRaceWeekendServices.h"
#include "features/season/ISeasonServices.h"
#include "features/race_events/IRaceEventServices.h"
#include "features/store/IStoreServices.h"
#include "platform/data/IPlatformDataServices.h"
#include "ui/core/UIEnumTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

// A first run that is not active: the defaults let the boot flow go past it. IsFtueRunning and
// IsFTUEInProgress answer from the same field, so a case cannot set them apart.
struct Ftue : IFTUEManager {
    bool practiceRace = false;
    bool inProgress = false;
    bool easyRaceSection = false;
    void Init(IABTestManager*) override {}
    void MigrateAndResume() override {}
    bool IsFTUEInPracticeRace() const override { return practiceRace; }
    bool IsFTUEInProgress() const override { return inProgress; }
    bool IsOnEasyRaceOnboardingSection() const override { return easyRaceSection; }
    bool CanOpenFreeCrate() const override { return true; }
    bool IsFtueRunning() const override { return inProgress; }
    void Restart() override {}
    void Hide() override {}
    void ForceFinishFTUEDueToSeasonChange() override {}
    void ForceDestroyImmediateFtueUi() override {}
    void EquipDefaultCards() override {}
};
struct RaceWeekends : IRaceWeekendManager {
    bool results = false;
    // Null until World::Services() points it at the world's log. ShowRaceWeekendResults writes
    // through it unchecked, so this fake has to be wired there before use.
    std::vector<std::string>* log = nullptr;
    void Update(float) override {}
    void SetConfigValues(const nlohmann::ordered_json&) override {}
    void Reset() override {}
    void LoadCachedRaceweekendRewards() override {}
    bool RaceWeekendBundlesReady() const override { return true; }
    // Null means nothing to show. Otherwise a new object with the fixed id "rw1" is built at each
    // call, which is where the expected line "RaceWeekends.Show rw1" gets its ending.
    std::shared_ptr<const RaceWeekendResultsToShow> GetFirstResultsToShow() const override {
        return results ? std::make_shared<RaceWeekendResultsToShow>(RaceWeekendResultsToShow{"rw1"}) : nullptr;
    }
    void ShowRaceWeekendResults(std::shared_ptr<const RaceWeekendResultsToShow> r) override {
        log->push_back("RaceWeekends.Show " + r->RaceWeekendID);
    }
};
struct Leaderboards : ILeaderboardManager {
    // Set apart from the divisions because the flow needs both: one unclaimed reward with zero
    // divisions is passed over, and the table then expects the spinner screen.
    int32_t unclaimed = 0;
    int32_t divisions = 0;
    bool claimSucceeds = true;
    void UpdateCooldownTimers(float) override {}
    int32_t NumUnclaimedWeeklyLeagueRewards() const override { return unclaimed; }
    int32_t NumberOfDivisions() const override { return divisions; }
    // Answers before it returns, so the loading popup's opening, its closing and the screen that
    // follows are in the log by the time the boot flow call ends.
    void ClaimFirstLeaguePrize(std::function<void(bool)> done) override { done(claimSucceeds); }
};
struct Flags : IFeatureFlagsManager {
    bool spinners = true;
    // Any key other than SpinnersEnabled reads as off, whatever the field says.
    bool IsFeatureEnabled(FeatureFlagKey key) const override { return key == FeatureFlagKey::SpinnersEnabled && spinners; }
    void AddOnFeatureFlagChangedCallback(FeatureFlagKey, std::function<void(bool)>) override {}
    void ClearOnFeatureFlagChangedCallbacks() override {}
    bool HasFeatureFlagKeyBeenSetByAProvider(FeatureFlagKey) const override { return true; }
    void ReportFeatureFlagChangedAnalytics() override {}
    void Dispose() override {}
};
struct Spinner : ISpinnerState {
    // The latest possible time, so no free spin is due until a case lowers it.
    base::DateTime next = base::DateTime::MaxValue;
    base::DateTime NextFreeSpinUse() const override { return next; }
};
struct DeepLinks : IDeepLinkProcessor {
    bool cached = false;
    void TryProcessDeepLinkData(const std::map<std::string, std::any>&) override {}
    bool HasCachedAction() const override { return cached; }
};
struct Tournaments : IClubTournamentManager {
    // Null by default, which stands for a player without a tournament event; TournamentResults()
    // fills it.
    std::shared_ptr<ClubTournamentEventModel> model;
    bool claimSucceeds = true;
    std::vector<std::string>* log = nullptr;
    std::shared_ptr<const ClubTournamentEventModel> EventModel() const override { return model; }
    // The attempt is logged before the outcome, so a refused claim leaves its line too. The prize
    // info repeats the id of the result passed in, which lets the later "prizes t0" prove which
    // result was claimed.
    void ClaimPrizes(const ClubTournamentResult& result, std::function<void(std::shared_ptr<const ClubTournamentPrizeInfo>)> ok,
                     std::function<void()> fail) override {
        log->push_back("Tournaments.ClaimPrizes " + result.TournamentId);
        if (claimSucceeds) {
            ok(std::make_shared<ClubTournamentPrizeInfo>(ClubTournamentPrizeInfo{result.TournamentId}));
        } else {
            fail();
        }
    }
};
struct Sprint : ISprintRacesManager {
    bool canParticipate = true;
    bool CanParticipate() const override { return canParticipate; }
};

// One row of the table. The expected lines are the whole log in order, so an extra call fails a
// row as much as a lost one, and an empty list means that nothing may be called. Writing "struct
// World&" in the signature also declares World, which is defined further down.
struct Case {
    const char* name;
    std::function<void(struct World&)> arrange;
    std::vector<std::string> expected;
};

// The fakes live here by value and the services hold pointers to them and lambdas over "this". A
// World therefore has to outlive its services and stay where it is once Services() has run.
struct World {
    Ftue ftue;
    bool seasonRewards = false;
    RaceWeekends raceWeekends;
    Leaderboards leaderboards;
    Flags flags;
    Spinner spinner;
    DeepLinks deepLinks;
    Tournaments tournaments;
    Sprint sprint;
    std::optional<ScreenNames> current;
    std::vector<std::string> log;
    // A fixed clock, so the spins that are due or not yet due do not depend on when the test runs.
    base::DateTime now = base::DateTime(2026, 12, 1, 12, 0, 0);

    // Wires the fakes to one shared log, which keeps calls to different managers in the order they
    // were made. The caller gets its own struct and may blank pointers in it without touching the
    // world.
    FirstScreenServices Services() {
        raceWeekends.log = &log;
        tournaments.log = &log;
        FirstScreenServices s;
        s.ftue = &ftue;
        s.hasCachedSeasonRewards = [this] { return seasonRewards; };
        s.raceWeekends = &raceWeekends;
        s.leaderboards = &leaderboards;
        s.flags = &flags;
        s.spinner = &spinner;
        s.serverTime = [this] { return now; };
        s.deepLinks = &deepLinks;
        s.tournaments = &tournaments;
        s.sprint = &sprint;
        s.currentScreen = [this] { return current; };
        s.closeAllPopups = [this] { log.push_back("CloseAllPopups"); };
        // The payload's type decides what is added to the screen's name. A dynamic_cast of a null
        // pointer gives null, so a screen opened without data logs its plain name, such as "GoTo
        // HomeScreen".
        s.goToScreen = [this](ScreenNames screen, std::shared_ptr<QuarnScreenData> data) {
            std::string line = "GoTo " + std::string(UIEnumName(screen));
            if (auto* season = dynamic_cast<SeasonRefreshCompleteScreenData*>(data.get())) {
                line += season->m_openedFromSettingsReplay ? " (replay)" : " (boot)";
            }
            // Prize info must be present, as it is read unchecked. A payload with a close callback
            // would add " close"; the expected lines have no such ending, so they also prove that
            // the boot flow passes none.
            if (auto* results = dynamic_cast<ClubTournamentResultsScreenData*>(data.get())) {
                line += " prizes " + results->m_prizeInfo->TournamentId +
                        (results->m_leaderboardType == ClubTournamentLeaderboardType::Clubs ? " clubs" : " players") +
                        (results->m_onClose ? " close" : "");
            }
            log.push_back(line);
        };
        s.openPopup = [this](PopupNames popup) { log.push_back("Open " + std::string(UIEnumName(popup))); };
        s.closePopup = [this](PopupNames popup) { log.push_back("Close " + std::string(UIEnumName(popup))); };
        return s;
    }
};

// One second before the world's clock is enough to be due; the opposite row sets one second after
// it.
void DueSpin(World& w) { w.spinner.next = w.now.AddSeconds(-1); }
// The two flags and the number of entries are independent, so a case can have an old reward with
// no entry to claim. Two entries become "t0" and "t1", and the table expects the claim to name
// "t0", the first.
void TournamentResults(World& w, bool results, bool oldReward, int entries) {
    auto model = std::make_shared<ClubTournamentEventModel>();
    model->HasResults = results;
    model->HasOldRewardToClaim = oldReward;
    for (int i = 0; i < entries; ++i) model->Results.push_back({"t" + std::to_string(i)});
    w.tournaments.model = model;
}

TEST(FirstScreen, ChoosesByPriority) {
    const std::vector<Case> cases = {
        {"nothing pending", [](World&) {}, {"GoTo HomeScreen"}},
        {"first-run practice race owns the screen", [](World& w) { w.ftue.practiceRace = true; w.seasonRewards = true; }, {}},
        {"season rewards win over everything",
         [](World& w) {
             // Race weekend, league, spin and tournament are all pending as well. Each of them
             // would leave its own line, so the single expected line shows that none was started.
             w.seasonRewards = true;
             w.raceWeekends.results = true;
             w.leaderboards.unclaimed = 1;
             w.leaderboards.divisions = 1;
             DueSpin(w);
             TournamentResults(w, true, true, 1);
         },
         {"GoTo SeasonRefreshCompleteScreen (boot)"}},
        {"race weekend results", [](World& w) { w.raceWeekends.results = true; DueSpin(w); },
         {"CloseAllPopups", "RaceWeekends.Show rw1"}},
        {"league prize claimed",
         [](World& w) { w.leaderboards.unclaimed = 2; w.leaderboards.divisions = 3; },
         {"Open LoadingPopup", "Close LoadingPopup", "GoTo LeagueEndedScreen"}},
        {"league prize refused",
         [](World& w) { w.leaderboards.unclaimed = 1; w.leaderboards.divisions = 1; w.leaderboards.claimSucceeds = false; },
         {"Open LoadingPopup", "Close LoadingPopup", "GoTo HomeScreen"}},
        {"league rewards without divisions go on to the free spin",
         [](World& w) { w.leaderboards.unclaimed = 1; DueSpin(w); }, {"GoTo SpinnerScreen"}},
        {"free spin due", [](World& w) { DueSpin(w); }, {"GoTo SpinnerScreen"}},
        {"free spin not yet due", [](World& w) { w.spinner.next = w.now.AddSeconds(1); }, {"GoTo HomeScreen"}},
        {"free spin waits behind a deep link", [](World& w) { DueSpin(w); w.deepLinks.cached = true; }, {"GoTo HomeScreen"}},
        {"free spin not over the spinner", [](World& w) { DueSpin(w); w.current = ScreenNames::SpinnerScreen; },
         {"GoTo HomeScreen"}},
        {"free spin flag off", [](World& w) { DueSpin(w); w.flags.spinners = false; }, {"GoTo HomeScreen"}},
        {"free spin not during the first run", [](World& w) { DueSpin(w); w.ftue.inProgress = true; }, {"GoTo HomeScreen"}},
        {"free spin on the easy-race section",
         [](World& w) { DueSpin(w); w.ftue.inProgress = true; w.ftue.easyRaceSection = true; }, {"GoTo SpinnerScreen"}},
        {"tournament results claimed", [](World& w) { TournamentResults(w, true, false, 2); },
         {"Tournaments.ClaimPrizes t0", "GoTo ClubTournamentResultsScreen prizes t0 clubs"}},
        {"tournament claim failed",
         [](World& w) { TournamentResults(w, true, false, 1); w.tournaments.claimSucceeds = false; },
         {"Tournaments.ClaimPrizes t0", "GoTo HomeScreen"}},
        {"tournament results but no sprint participation",
         [](World& w) { TournamentResults(w, true, false, 1); w.sprint.canParticipate = false; }, {"GoTo HomeScreen"}},
        {"old tournament reward whatever the sprint says",
         [](World& w) { TournamentResults(w, false, true, 1); w.sprint.canParticipate = false; },
         {"Tournaments.ClaimPrizes t0", "GoTo ClubTournamentResultsScreen prizes t0 clubs"}},
        {"old tournament reward without results goes home", [](World& w) { TournamentResults(w, false, true, 0); },
         {"GoTo HomeScreen"}},
    };
    // A new World for each row, so neither state nor log lines carry over from the row before.
    for (const Case& c : cases) {
        World w;
        c.arrange(w);
        ShowNextBootFlowScreen(w.Services());
        // EXPECT lets the remaining rows run after a failure, and the row's name in the message
        // tells which one differed.
        EXPECT_EQ(w.log, c.expected) << c.name;
    }
}

// The flow has to accept null for these managers and fall through to the home screen. The deep
// links, the clock and the callbacks stay wired, so the log can still show where it went.
TEST(FirstScreen, WithoutAnyFeatureManagerGoesHome) {
    World w;
    FirstScreenServices s = w.Services();
    s.ftue = nullptr;
    s.raceWeekends = nullptr;
    s.leaderboards = nullptr;
    s.flags = nullptr;
    s.spinner = nullptr;
    s.tournaments = nullptr;
    s.sprint = nullptr;
    ShowNextBootFlowScreen(s);
    EXPECT_EQ(w.log, std::vector<std::string>{"GoTo HomeScreen"});
}

}  // namespace
}  // namespace pitlune
