/*
 * Checks the tournament models on their own, without a manager or scheduler: the player and prize
 * queries, the event's time bounds, club eligibility, the divider calculation and the validity of
 * a saved model. Make turns a section into a model that reads a clock set by hand and logs its
 * errors into a list. Time stands still unless a test assigns clock->now.
 */
#include "features/club_chat/tournaments/ClubTournamentModels.h"

#include <gtest/gtest.h>

#include "features/club_chat/tournaments/tests/TournamentTestSupport.h"

namespace QZ::ClubTournaments {
namespace {

using testing::ClubRow;
using testing::Id;
using testing::Section;

class ClubTournamentModelsTest : public ::testing::Test {
protected:
    std::shared_ptr<ClubTournamentInfoModel> Make(const pitlune::ClubTournamentInfoDTO& dto) {
        ClubTournamentInfoServices services;
        services.hasReachedClubsLeagueRequirement = [this] { return eligible; };
        // Sets the claim window of 10 minutes, or 600 s, that the old reward checks are measured
        // against.
        services.rewardManualClaimDurationMinutes = [] { return 10.0; };
        auto model = std::make_shared<ClubTournamentInfoModel>(
            clock, [this](const std::string& m) { errors.push_back(m); }, services);
        model->SetData(dto);
        return model;
    }
    // Counts from the clock's current time, not from the start of the test. After clock->now
    // moves, the same offset gives a later or earlier instant.
    base::DateTime At(double s) const { return clock->now.AddSeconds(s); }
    std::shared_ptr<testing::SetClock> clock = std::make_shared<testing::SetClock>();
    std::vector<std::string> errors;
    bool eligible = true;
};

TEST_F(ClubTournamentModelsTest, PlayerQueriesPrizeLookupsAndAnalytics) {
    auto model = Make(*Section(At(-10), At(100)));
    EXPECT_TRUE(model->IsParticipating());
    EXPECT_TRUE(model->IsEventRunning());
    // GetPlayerClubRank counts from 0 and ClubRank from 1, so the same second place reads as 1
    // here and as 2 below.
    EXPECT_EQ(model->GetPlayerClubRank(Id(3)), 1);
    EXPECT_EQ(model->GetPlayerClubReputation(Id(3)), 300);
    EXPECT_EQ(model->GetPlayerMemberRank(Id(7)), 1);
    EXPECT_EQ(model->ClubRank(Id(3)), 2);
    EXPECT_EQ(model->GlobalClubRank(Id(3)), 0);  // not in the global board: 0 to analytics
    EXPECT_EQ(model->MinReputationRequiredForClubReward(), 300);  // the first definition of the division
    EXPECT_EQ(model->MinReputationRequiredForMemberReward(), 50);
    RewardPtr reward;
    EXPECT_TRUE(model->TryGetClubReward(1, reward));
    EXPECT_EQ(reward->Amount, 500);
    // Asking past the last reward is a normal outcome. The out parameter is overwritten with the
    // dummy, so the 500 from the previous call does not linger.
    EXPECT_FALSE(model->TryGetClubReward(2, reward));  // beyond the rewards: the dummy, nothing logged
    EXPECT_EQ(reward, RewardData::kDummyRewardData());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(model->TournamentName(), "Spring cup");
    EXPECT_EQ(model->BucketIdString(), Id(5).ToString());

    // No prize definition exists for division 4. The lookup logs its own failure first, then the
    // query that needed it logs a second message and returns -1.
    model->BucketDivisionIndex = 4;
    EXPECT_EQ(model->MinReputationRequiredForClubReward(), -1);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Can't get prize definition because prize definition not found. Division index: 4",
                          "Can't get min reputation required for club reward because prize definition not found"}));
}

TEST_F(ClubTournamentModelsTest, WithoutTournamentOrRegistrationTheQueriesAnswerTheirFailureValues) {
    auto none = Make(pitlune::ClubTournamentInfoDTO{});  // absent lists read as empty
    EXPECT_FALSE(none->IsParticipating());
    EXPECT_FALSE(none->CanParticipate());
    EXPECT_FALSE(none->HasEventStarted());
    EXPECT_FALSE(none->IsEventRunning());
    EXPECT_EQ(none->TournamentName(), "N/A");
    EXPECT_EQ(none->EventStart(), base::DateTime::MinValue);
    EXPECT_EQ(none->BucketSize(), 0);
    EXPECT_TRUE(none->ClubLeaderboardEntries.empty());

    auto unregistered = Make(*Section(At(-10), At(100), false));
    EXPECT_FALSE(unregistered->IsParticipating());
    EXPECT_TRUE(unregistered->CanParticipate());
    EXPECT_EQ(unregistered->GetPlayerClubModel(Id(3)), nullptr);
    // A missing rank is -1 because 0 is a real rank, the first place. A missing reputation is
    // simply 0.
    EXPECT_EQ(unregistered->GetPlayerClubRank(Id(3)), -1);
    EXPECT_EQ(unregistered->GetPlayerMemberReputation(Id(7)), 0);
    // Cleared so that the count below covers just the one query that follows.
    errors.clear();
    EXPECT_EQ(unregistered->MinReputationRequiredForMemberReward(), -1);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ClubTournamentModelsTest, EventBoundsAwardingAndTheOldRewardClaimWindow) {
    auto section = Section(At(0), At(60));
    auto model = Make(*section);
    EXPECT_TRUE(model->HasEventStarted());  // at exactly the start
    // The end instant already counts as ended, just as the start instant counts as started: the
    // event runs from its start up to, but not including, its end.
    clock->now = At(60);
    EXPECT_TRUE(model->HasEventEnded());
    EXPECT_FALSE(model->IsEventRunning());
    // Awarding needs event data in AllEventData as well as an ended event.
    model->AllEventData = {model->ClubTournamentData};
    EXPECT_TRUE(model->IsAwarding());

    auto result = std::make_shared<pitlune::ClubTournamentMemberResultDTO>();
    // Relative to the moved clock: the event ended 600 s ago, so its 10 minutes are over at
    // exactly this moment, and the limit itself counts.
    result->eventEndDate = At(-600);
    auto later = std::make_shared<pitlune::ClubTournamentMemberResultDTO>();
    later->eventEndDate = At(-6000);  // only the first result counts
    section->clubTournamentPendingResults = std::vector{result, later};
    auto withResults = Make(*section);
    EXPECT_FALSE(withResults->IsAwarding());
    EXPECT_TRUE(withResults->HasOldRewardToClaim());  // end + 10 min is exactly now
    // One second earlier the first result falls short of its 10 minutes. The second ended 100
    // minutes before the earlier clock time, so the answer would still be true if it were
    // considered.
    clock->now = At(-1);
    EXPECT_FALSE(withResults->HasOldRewardToClaim());
}

TEST_F(ClubTournamentModelsTest, ClubEligibilityAndPendingPrizes) {
    auto model = Make(*Section(At(-10), At(100)));
    // The facts are a member count and an optional creation time. Three members are enough and two
    // are not, while the club of five fails on its creation time alone.
    ClubTournamentClubFacts old{3, At(-1000)}, fresh{5, At(-10)}, small{2, std::nullopt};
    EXPECT_TRUE(model->IsClubEligibleToParticipate(&old));
    EXPECT_TRUE(model->WasClubCreatedDuringEvent(&fresh));  // created at the start instant
    EXPECT_FALSE(model->IsClubEligibleToParticipate(&fresh));
    EXPECT_FALSE(model->IsClubEligibleToParticipate(&small));
    EXPECT_FALSE(model->IsClubEligibleToParticipate(nullptr));

    pitlune::ClubTournamentMemberResultDTO dto;
    // The club prize object exists but lists no prizes, so HasClubPrize must look at the list and
    // not at the pointer.
    dto.clubPrize = std::make_shared<pitlune::ClubTournamentClubPendingPrizeDTO<pitlune::ClubTournamentClubLeaderboardEntryDTO>>();
    dto.memberPrize = std::make_shared<pitlune::ClubTournamentClubPendingPrizeDTO<pitlune::ClubTournamentMemberLeaderboardEntryDTO>>();
    dto.memberPrize->prizes = std::vector{testing::Reward(0, 15)};
    dto.memberPrize->contextLeaderboard =
        std::make_shared<pitlune::ClubTournamentContextLeaderboardDTO<pitlune::ClubTournamentMemberLeaderboardEntryDTO>>();
    dto.memberPrize->contextLeaderboard->top = std::vector{testing::MemberRow(7, 40)};
    // The stored rank counts from 0, and ClubRank returns it counted from 1.
    dto.clubRank = 0;
    ClubTournamentMemberResultModel result(dto);
    EXPECT_FALSE(result.HasClubPrize());
    EXPECT_TRUE(result.HasMemberPrize());
    EXPECT_EQ(result.MemberPrize->ContextLeaderboard->Top.front()->Score(), 40);
    EXPECT_EQ(result.ClubRank(Id(1)), 1);
}

TEST_F(ClubTournamentModelsTest, DividerIndexCountsTheRowsThatReachTheThreshold) {
    auto rows = [](std::vector<int64_t> scores) {
        std::vector<std::shared_ptr<ClubTournamentClubLeaderboardEntryModel>> list;
        // All rows share one club id, since the calculation depends on their order and scores
        // alone.
        for (auto s : scores) list.push_back(std::make_shared<ClubTournamentClubLeaderboardEntryModel>(*ClubRow(1, s)));
        return list;
    };
    struct Case {
        std::vector<int64_t> scores;
        int64_t threshold;
        int32_t divider;
    };
    // Scores run from high to low, and a score equal to the threshold reaches it. With 500, 300,
    // 100 and a threshold of 300, two rows reach it, so the divider index is 2. The result is -1
    // when there are no rows or when all of them reach it.
    const std::vector<Case> cases = {{{}, 10, -1},
                                     {{500, 300}, 300, -1},
                                     {{50, 20}, 300, 0},
                                     {{500, 300, 100}, 300, 2},
                                     {{900, 800, 700, 600, 500, 10, 5}, 100, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(ClubTournamentLeaderboardHelper::CalculateDividerIndex(rows(c.scores), c.threshold), c.divider)
            << c.scores.size() << " rows, threshold " << c.threshold;
    }
}

TEST_F(ClubTournamentModelsTest, TheSavedModelHoldsOnlyForTheSameEventBucketDivisionAndClub) {
    auto model = Make(*Section(At(-10), At(100)));
    // The last two numbers, 120 and 30, differ from the section's reputations of 300 and 40. They
    // are what was last seen and have no part in the validity check.
    const ClubTournamentPersistentModel saved{Id(100), Id(3), Id(5), 2, 120, 30};
    EXPECT_TRUE(saved.IsModelValidForEvent(model.get(), Id(3)));
    EXPECT_FALSE(saved.IsModelValidForEvent(model.get(), std::nullopt));  // left the club
    EXPECT_FALSE(saved.IsModelValidForEvent(model.get(), Id(4)));
    auto other = saved;
    other.BucketId = Id(6);
    EXPECT_FALSE(other.IsModelValidForEvent(model.get(), Id(3)));
    // Starts from the valid copy again so that the division is the one difference. With bucket 6
    // still in place the check would fail for that reason instead.
    other = saved;
    other.BucketDivisionIndex = 1;
    EXPECT_FALSE(other.IsModelValidForEvent(model.get(), Id(3)));
    EXPECT_FALSE(saved.IsModelValidForEvent(nullptr, Id(3)));
}

}  // namespace
}  // namespace QZ::ClubTournaments
