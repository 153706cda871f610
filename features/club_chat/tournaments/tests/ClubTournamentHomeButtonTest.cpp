/*
 * Puts the home button through the event's states with a fake manager, a clock the tests advance
 * and services that record what they are asked to do. A test builds a model from a tournament
 * section, hands it over with SetModel, then lets time run or presses the button, and checks the
 * state, the manager's calls and the log of opened screens. The services read the fixture's fields
 * when they are called, so a test changes the club or the feature flag by assigning the field
 * before SetModel.
 */
#include "features/club_chat/tournaments/ClubTournamentHomeButton.h"

#include <gtest/gtest.h>

#include "features/club_chat/tournaments/tests/TournamentTestSupport.h"

namespace QZ::ClubTournaments {
namespace {

using testing::Id;
using testing::Section;

// Records the button's calls; syncs and claims are answered by the test.
struct RecordingManager : DummyClubTournamentManagerImpl {
    std::optional<ClubTournamentPersistentModel> PersistentModel() const override { return saved; }
    void SetPersistentModel(const std::optional<ClubTournamentPersistentModel>& m) override { saved = m; }
    void SavePersistentModel() override { ++saves; }
    // The success callback is kept without being run, so a sync stays in flight until the test
    // calls syncs.back()(). The failure callback is dropped.
    void CallSync(Done ok, Done) override { syncs.push_back(std::move(ok)); }
    // Answers inside the call itself, so the caller's completion code has already run when this
    // returns.
    void CallImmediateSync(Done ok, Done) override {
        ++immediate;
        if (ok) ok();
    }
    void ClaimPrizes(const ClubTournamentMemberResultModel*, Claimed ok, Done fail) override {
        claimOk = std::move(ok);
        claimFail = std::move(fail);
    }
    // Starts engaged because the tests write through saved-> without checking it first.
    std::optional<ClubTournamentPersistentModel> saved = ClubTournamentPersistentModel{};
    std::vector<Done> syncs;
    Claimed claimOk;
    Done claimFail;
    int saves = 0, immediate = 0;
};

class ClubTournamentHomeButtonTest : public testing::EngineFixture {
protected:
    ClubTournamentHomeButtonTest() {
        HomeButtonServices s;
        s.manager = &manager;
        s.time = clock;
        s.scheduler = scheduler;
        s.featureEnabled = [this] { return flag; };
        s.playerClubId = [this] { return clubId; };
        s.playerClub = [this] { return std::optional(club); };
        s.playerId = [] { return Id(7); };
        s.fireTrigger = [this](const std::string& t) { triggers.push_back(t); };
        s.showReputation = [this](int64_t r) { shown.push_back(r); };
        // Popups, results and routes share one log, so a single comparison also checks their order
        // relative to each other.
        s.loadingPopup = [this](bool open) { screen.push_back(open ? "loading open" : "loading close"); };
        s.openResults = [this](const auto&, std::function<void()> onClose) {
            screen.push_back("results");
            closeResults = std::move(onClose);
        };
        s.open = [this](const std::string& route) { screen.push_back(route); };
        button = std::make_unique<ClubTournamentHomeButton>(s);
    }
    // The button holds a raw pointer to manager and callbacks that capture this, so it is
    // destroyed while both are still whole.
    ~ClubTournamentHomeButtonTest() override { button.reset(); }
    // The league requirement is met for each model built here, so differences in state come from
    // the section, the club or the flag.
    std::shared_ptr<ClubTournamentInfoModel> Model(const pitlune::ClubTournamentInfoDTO& dto) {
        ClubTournamentInfoServices services;
        services.hasReachedClubsLeagueRequirement = [] { return true; };
        auto model = std::make_shared<ClubTournamentInfoModel>(clock, [](const std::string&) {}, services);
        model->SetData(dto);
        return model;
    }

    RecordingManager manager;
    bool flag = true;
    std::optional<base::Guid> clubId = Id(3);
    ClubTournamentClubFacts club{4, std::nullopt};
    std::vector<std::string> triggers, screen;
    std::vector<int64_t> shown;
    std::function<void()> closeResults;
    std::unique_ptr<ClubTournamentHomeButton> button;
};

TEST_F(ClubTournamentHomeButtonTest, StatesAndWhatTheContainerIsToldByTable) {
    auto running = Section(At(-10), At(1000));
    auto unregistered = Section(At(-10), At(1000), false);
    auto ended = Section(At(-100), At(-10), false);
    // The section has no registration of its own. Past event data with no pending result is what
    // makes the state AwaitingResults.
    ended->clubTournamentAllEventData = std::vector{running->clubTournamentData};
    auto results = Section(At(-100), At(-10));
    // A default-constructed result is enough: its presence, not its content, makes the state
    // RewardsClaimable.
    results->clubTournamentPendingResults = std::vector{std::make_shared<pitlune::ClubTournamentMemberResultDTO>()};
    struct Case {
        const char* name;
        std::shared_ptr<pitlune::ClubTournamentInfoDTO> dto;
        std::optional<base::Guid> club;
        int32_t members;
        bool flag;
        const char* state;
        EventButtonState reported;
    };
    // The state and the value reported to the container are separate answers. NotEnrolled is
    // reported as Open without a club but as Disabled for a club of 2, and switching the feature
    // off leaves the state at Enrolled while the report becomes Disabled.
    const std::vector<Case> cases = {
        {"enrolled", running, Id(3), 4, true, "Enrolled", EventButtonState::Participating},
        {"no club during the event", unregistered, std::nullopt, 0, true, "NotEnrolled", EventButtonState::Open},
        {"a club too small", unregistered, Id(3), 2, true, "NotEnrolled", EventButtonState::Disabled},
        {"awaiting results", ended, Id(3), 4, true, "AwaitingResults", EventButtonState::Participating},
        {"results to claim", results, Id(3), 4, true, "RewardsClaimable", EventButtonState::PendingReward},
        {"feature off", running, Id(3), 4, false, "Enrolled", EventButtonState::Disabled},
    };
    // One button serves all the cases, so each SetModel must also replace whatever the previous
    // case left behind.
    for (const auto& c : cases) {
        clubId = c.club;
        club.NumMembers = c.members;
        flag = c.flag;
        manager.saved->LastSeenClubReputation = 300;  // no count-up
        button->SetModel(Model(*c.dto));
        EXPECT_EQ(button->CurrentState(), c.state) << c.name;
        EXPECT_EQ(button->CurrentEventState(), c.reported) << c.name;
    }
    EXPECT_EQ(ClubTournamentHomeButton::GetStateForModel(nullptr), std::string("NotEnrolled"));
}

// The saved value is 100 and the section gives the club 300. Nothing is shown at first, the state
// is CollectReputation after 2.1 s, and by 4.7 s the count has reached 300, been saved once and
// given way to Enrolled.
TEST_F(ClubTournamentHomeButtonTest, TheClubReputationCountsUpFromTheLastSeenValueAndIsSaved) {
    manager.saved->LastSeenClubReputation = 100;
    button->SetModel(Model(*Section(At(-10), At(1000))));
    EXPECT_TRUE(shown.empty());
    Run(2.1);
    EXPECT_EQ(button->CurrentState(), "CollectReputation");
    Run(2.6);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 100);
    EXPECT_EQ(shown.back(), 300);
    // Intermediate values depend on the frame steps, so the test asks that they never go down
    // instead of listing them.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(manager.saved->LastSeenClubReputation, 300);
    EXPECT_EQ(manager.saved->LastSeenMemberReputation, 40);
    EXPECT_EQ(manager.saves, 1);
    EXPECT_EQ(button->CurrentState(), "Enrolled");
}

TEST_F(ClubTournamentHomeButtonTest, AwaitingResultsSyncsAtOnceThenEvery30SecondsUntilResults) {
    auto ended = Section(At(-100), At(-10), false);
    ended->clubTournamentAllEventData = std::vector{Section(At(0), At(1))->clubTournamentData};
    button->SetModel(Model(*ended));
    Run(0.2);
    ASSERT_EQ(manager.syncs.size(), 1u);
    // Answering the first sync lets the next be scheduled: 29.5 s later there is still one, at
    // 30.5 s there are two.
    manager.syncs.back()();
    Run(29.5);
    EXPECT_EQ(manager.syncs.size(), 1u);
    Run(1);
    ASSERT_EQ(manager.syncs.size(), 2u);
    auto results = Section(At(-100), At(-10));
    results->clubTournamentPendingResults = std::vector{std::make_shared<pitlune::ClubTournamentMemberResultDTO>()};
    button->SetModel(Model(*results));
    // The second sync is still unanswered when the results arrive. Its late completion must not
    // schedule a third one.
    manager.syncs.back()();
    EXPECT_FALSE(button->IsSyncScheduled());
    Run(60);
    EXPECT_EQ(manager.syncs.size(), 2u);
}

TEST_F(ClubTournamentHomeButtonTest, ATapClaimsShowsTheResultsAndClosingThemSyncsAtOnce) {
    auto results = Section(At(-100), At(-10));
    results->clubTournamentPendingResults = std::vector{std::make_shared<pitlune::ClubTournamentMemberResultDTO>()};
    button->SetModel(Model(*results));
    button->OnButtonPressed();
    manager.claimFail();  // a failed claim closes the loading popup
    // A second press must send a new claim after the failure, which replaces both stored
    // callbacks.
    button->OnButtonPressed();
    manager.claimOk(std::make_shared<ClubTournamentClaimPrizeInfoModel>());
    ASSERT_TRUE(closeResults);
    closeResults();
    EXPECT_EQ(manager.immediate, 1);
    // The last open and close pair comes from the immediate sync that closing the results starts.
    // The fake answers it at once, so the popup closes again before closeResults returns.
    EXPECT_EQ(screen, (std::vector<std::string>{"loading open", "loading close", "loading open", "loading close",
                                                "results", "loading open", "loading close"}));
    screen.clear();
    // With nothing to claim, a press goes by registration: the leaderboard when registered, the
    // info popup when not.
    button->SetModel(Model(*Section(At(-10), At(1000))));
    button->OnButtonPressed();
    button->SetModel(Model(*Section(At(-10), At(1000), false)));
    button->OnButtonPressed();
    EXPECT_EQ(screen, (std::vector<std::string>{"LeaderboardScreen", "InfoPopup"}));
}

}  // namespace
}  // namespace QZ::ClubTournaments
