/*
 * Checks how leaderboard rows are laid out around the reward threshold, and how the leaderboards
 * screen marks reputations as seen and keeps syncing while it is open. The row tests call the
 * spawning functions directly on a model. The screen tests open a screen over a fake manager, then
 * switch tabs or let time run before closing it.
 */
#include "features/club_chat/tournaments/ClubTournamentLeaderboards.h"

#include <gtest/gtest.h>

#include "features/club_chat/tournaments/tests/TournamentTestSupport.h"

namespace QZ::ClubTournaments {
namespace {

using testing::ClubRow;
using testing::Id;
using testing::Section;

struct SavingManager : DummyClubTournamentManagerImpl {
    std::optional<ClubTournamentPersistentModel> PersistentModel() const override { return saved; }
    void SetPersistentModel(const std::optional<ClubTournamentPersistentModel>& m) override { saved = m; }
    void SavePersistentModel() override { ++saves; }
    // Holds one callback at a time. A test completes the latest sync by calling pending(), and
    // until then the screen sees it as unanswered.
    void CallSync(Done ok, Done) override {
        ++syncs;
        pending = std::move(ok);
    }
    std::optional<ClubTournamentPersistentModel> saved = ClubTournamentPersistentModel{};
    int saves = 0, syncs = 0;
    Done pending;
};

class ClubTournamentLeaderboardsTest : public testing::EngineFixture {
protected:
    std::shared_ptr<ClubTournamentInfoModel> Model(const pitlune::ClubTournamentInfoDTO& dto) {
        auto model = std::make_shared<ClubTournamentInfoModel>(clock, [](const std::string&) {});
        model->SetData(dto);
        return model;
    }
    // The screen gets a raw pointer to the fixture's manager, so it must not outlive the test body
    // that owns it.
    std::unique_ptr<ClubTournamentLeaderboardsScreen> Screen(std::shared_ptr<ClubTournamentInfoModel> model) {
        return std::make_unique<ClubTournamentLeaderboardsScreen>(
            LeaderboardsScreenServices{&manager, clock, scheduler, [] { return std::optional(Id(3)); }, [] { return Id(7); }},
            std::move(model));
    }
    SavingManager manager;
};

TEST_F(ClubTournamentLeaderboardsTest, TheDividerSitsBetweenTheRowsThatReachTheThresholdAndTheRest) {
    struct Case {
        std::vector<int64_t> scores;
        bool prizeDefinition;
        int32_t divider;
    };
    // The section's threshold is 300. In the first case five scores reach it, so the divider takes
    // position 5, before 200. When all rows reach it there is no divider (-1), when none do it
    // comes first (0), and without prize definitions there is no threshold to divide by.
    const std::vector<Case> cases = {{{900, 800, 700, 600, 500, 200, 100}, true, 5},
                                     {{900, 800}, true, -1},
                                     {{200, 100}, true, 0},
                                     {{200, 100}, false, -1}};
    for (const auto& c : cases) {
        auto dto = Section(At(-10), At(1000));
        dto->clubLeaderboardEntries = std::vector<std::shared_ptr<pitlune::ClubTournamentClubLeaderboardEntryDTO>>{};
        for (size_t i = 0; i < c.scores.size(); ++i) dto->clubLeaderboardEntries->push_back(ClubRow(int(i) + 10, c.scores[i]));
        if (!c.prizeDefinition) dto->clubTournament->prizeDefinitions.reset();
        const auto rows = SpawnClubRows(*Model(*dto));
        EXPECT_EQ(rows.DividerIndex, c.divider) << c.scores.size();
        // The divider is an item of its own: seven scores with a divider make eight items.
        ASSERT_EQ(rows.Items.size(), c.scores.size() + (c.divider >= 0 ? 1 : 0));
        for (size_t p = 0; p < rows.Items.size(); ++p) {
            const auto& item = rows.Items[p];
            const bool isDivider = static_cast<int32_t>(p) == c.divider;
            EXPECT_EQ(item.State == ClubTournamentLeaderboardEntryItemState::Divider, isDivider);
            if (!isDivider) {
                // DataIndex counts score rows without the divider. In the first case the last item
                // sits at position 7 while the scores end at index 6, so the position itself could
                // not be used here.
                EXPECT_EQ(item.Model->Score(), c.scores[static_cast<size_t>(item.DataIndex)]);
            }
        }
    }
    EXPECT_EQ(SpawnGlobalRows(*Model(*Section(At(-10), At(1000)))).Items.size(), 0u);
}

TEST_F(ClubTournamentLeaderboardsTest, SeenReputationsAreMarkedPerTabAndSavedOnClosing) {
    auto screen = Screen(Model(*Section(At(-10), At(1000))));
    screen->Open();
    // Opening shows the clubs tab, which counts as seeing the club's 300 straight away.
    EXPECT_EQ(manager.saved->LastSeenClubReputation, 300);
    EXPECT_EQ(manager.saved->LastSeenMemberReputation, 0);  // the members tab not yet viewed
    screen->OnTabPressed(ClubTournamentLeaderboardType::Members);
    EXPECT_EQ(manager.saved->LastSeenMemberReputation, 40);
    EXPECT_EQ(screen->ActiveDividerIndex(), 1);  // 90 reaches the 50 threshold, 40 does not
    // Marking changes the model held by the manager but does not store it. Closing does that once
    // for both tabs.
    EXPECT_EQ(manager.saves, 0);
    screen->Close();
    EXPECT_EQ(manager.saves, 1);
}

TEST_F(ClubTournamentLeaderboardsTest, SyncsAfterTheInitialDelayThenPerIntervalAndNotAfterTheEnd) {
    auto screen = Screen(Model(*Section(At(-10), At(40))));
    screen->_syncInitialDelay = 0;  // 0 or less takes the 2 s and 30 s defaults
    screen->_syncIntervalSeconds = -5;
    screen->Open();
    Run(1.5);
    EXPECT_EQ(manager.syncs, 0);
    // Now 2.3 s after opening, past the 2 s default. The next sync is missing at 31.8 s and
    // present at 32.8 s.
    Run(0.8);
    ASSERT_EQ(manager.syncs, 1);
    manager.pending();
    Run(29.5);
    EXPECT_EQ(manager.syncs, 1);
    Run(1);
    ASSERT_EQ(manager.syncs, 2);
    Run(20);  // the event has ended by the next completion
    // This completion comes at about 52.8 s, after the end at 40 s, so it must not schedule
    // another sync.
    manager.pending();
    Run(60);
    EXPECT_EQ(manager.syncs, 2);
    EXPECT_FALSE(screen->IsSyncScheduled());
    screen->Close();
}

}  // namespace
}  // namespace QZ::ClubTournaments
