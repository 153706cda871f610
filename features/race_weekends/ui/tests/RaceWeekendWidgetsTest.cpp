// The race weekend widgets: qualifying markers by state and by round, the race info's count, and
// a prize bracket row's parts.

#include "features/race_weekends/ui/RaceWeekendWidgets.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(RaceWeekendWidgets, QualifyingMarkersAndRaceInfo) {
    using S = ERaceWeekendState;
    const auto q2 = QualifyingMarkersForState(S::Qualifying2);
    ASSERT_TRUE(q2.has_value());
    EXPECT_EQ(q2->on, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(q2->done, (std::array<bool, 3>{true, false, false}));
    const auto post3 = QualifyingMarkersForState(S::PostQualifying3);
    EXPECT_EQ(post3->done, (std::array<bool, 3>{true, true, true}));
    EXPECT_FALSE(QualifyingMarkersForState(S::Opening).has_value());
    EXPECT_FALSE(QualifyingMarkersForState(S::NotStarted).has_value());
    const auto r3 = QualifyingMarkersForRound(ERaceWeekendRoundType::QualifyingRound3);
    EXPECT_EQ(r3->on, (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(r3->done, (std::array<bool, 3>{true, true, false}));
    EXPECT_FALSE(QualifyingMarkersForRound(ERaceWeekendRoundType::OpeningRound).has_value());

    RaceWeekendRound round;
    round.RoundType = ERaceWeekendRoundType::OpeningRound;
    round.NumberOfRaces = 3;
    round.Races.resize(3);
    EXPECT_TRUE(RoundAnimatorFor(&round).opening);
    EXPECT_FALSE(RoundAnimatorFor(nullptr).qualifying);
    EXPECT_TRUE(RaceInfoCount(round, 2).hasTrack);
    EXPECT_EQ(RaceInfoCount(round, 2).next, 3);
    EXPECT_FALSE(RaceInfoCount(round, 3).hasTrack);
}

TEST(RaceWeekendWidgets, PrizeRow) {
    RaceWeekendPrizeDef prize;
    prize.Coins = 0;
    prize.Reputation = 5;
    prize.CrateIcon = "crate_gold";
    prize.NumberOfRareCards = 2;
    prize.Boosts = {{"b1", 1}, {"b2", 2}, {"b3", 3}};
    const auto row = PrizeRowFor(1499, prize);
    EXPECT_EQ(row.position, "1,500");
    EXPECT_FALSE(row.coins);
    EXPECT_TRUE(row.reputation);
    EXPECT_TRUE(row.cardTotal && row.rare && !row.epic);
    EXPECT_EQ(row.boostsShown, 2);
    prize.CrateIcon.clear();
    EXPECT_FALSE(PrizeRowFor(0, prize).rare);
}

}  // namespace
}  // namespace pitlune
