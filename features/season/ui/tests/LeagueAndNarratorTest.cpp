// The league result screens' rows and routes, and the season change's narrator chain with its
// starter crate.

#include "features/season/ui/LeagueResultScreens.h"
#include "features/season/ui/SeasonNarratorChain.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(LeagueResults, PromotionFourToFiveAndTheWalkThroughPrizes) {
    // The first argument is the division after the result and the second the change, so the played
    // division is 5 - 1 = 4.
    EXPECT_EQ(LeaguePlayedDivision(5, 1), 4);
    EXPECT_EQ(DivisionResultsSnapRow(13, 5, 1), 8);
    // A drop from 5 to 4 snaps to the same row as the climb from 4 to 5: the row of the lower of
    // the two divisions.
    EXPECT_EQ(DivisionResultsSnapRow(13, 4, -1), 8);
    EXPECT_EQ(DivisionResultsTitle(1), DivisionResultTitle::Promoted);
    EXPECT_EQ(DivisionResultsTitle(0), DivisionResultTitle::NoChange);
    std::vector<int32_t> starts, ends, promoted;
    for (int32_t row = 0; row < 13; ++row) {
        const int32_t division = DivisionOfRow(13, row);
        const auto f = ResultsRowFlags(division, 5, 1);
        if (f.startOn) starts.push_back(row);
        if (f.endOn) ends.push_back(row);
        // The promoted flag belongs to the row the player leaves, not the one reached.
        if (f.promoted) promoted.push_back(row);
        EXPECT_FALSE(f.demoted || f.on);
    }
    EXPECT_EQ(starts, std::vector<int32_t>{8});    // division 4
    EXPECT_EQ(ends, std::vector<int32_t>{7});      // division 5
    EXPECT_EQ(promoted, std::vector<int32_t>{8});
    // With no change the start and end rows coincide, and only the start flag is set.
    EXPECT_TRUE(ResultsRowFlags(5, 5, 0).startOn);
    EXPECT_FALSE(ResultsRowFlags(5, 5, 0).endOn);
    EXPECT_TRUE(OverviewRowFlags(3, 3).on);

    EXPECT_EQ(DivisionPerksFor(100.0f).key, "DIVISION_NO_PERKS");
    // 112.5 is 12.5 above 100 and gives a whole bonus of 12, not 13.
    EXPECT_EQ(DivisionPerksFor(112.5f).bonus, 12);
    EXPECT_EQ(DivisionPerksFor(112.5f).key, "DIVISION_PERKS");

    // Two finished leagues: the second prize is claimed, then home; during the boot, the boot flow.
    EXPECT_EQ(LeagueResultsCloseRoute(true, true, true), LeagueResultsClose::ClaimNextPrize);
    EXPECT_EQ(LeagueResultsCloseRoute(true, false, true), LeagueResultsClose::Home);
    // A false first argument wins even though the second still reports another prize.
    EXPECT_EQ(LeagueResultsCloseRoute(false, true, true), LeagueResultsClose::NextBootFlowScreen);
    EXPECT_STREQ(AfterNextPrizeClaim(false), "HomeScreen");
}

TEST(SeasonNarratorChain, StarterCrateAndOneRunOfTheChain) {
    const std::vector<NarratorReward> starter = {{0, "", 1000}, {-1, "component-rare", 1}, {-1, "driver-1", 1}};
    const std::vector<NarratorReward> milestone = {{0, "", 300}};
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    const auto isDriver = [](const std::string& id) { return id.rfind("driver", 0) == 0; };
    const auto crate = StarterCrateRewards(starter, &milestone, isDriver);
    ASSERT_EQ(crate.size(), 2u);
    // The milestone's 300 comes off the starter's 1000; the component is dropped and the driver's
    // type goes from -1 to 3.
    EXPECT_EQ(crate[0].amount, 700);
    EXPECT_EQ(crate[1].itemId, "driver-1");
    EXPECT_EQ(crate[1].type, 3);
    EXPECT_EQ(StarterCrateRewards(starter, nullptr, isDriver)[0].amount, 1000);
    const std::vector<NarratorReward> rich = {{0, "", 5000}};
    // 1000 - 5000 is held at 0, and the entry keeps its place in the crate.
    EXPECT_EQ(StarterCrateRewards(starter, &rich, isDriver)[0].amount, 0);

    int cleared = 0;
    SeasonNarratorChain chain(true, {{}, [&] { ++cleared; }});
    using S = SeasonNarratorChain::Step;
    std::vector<S> steps;
    while (chain.Current() != S::Done) steps.push_back(chain.Advance());
    // Advance returns the step just entered, so the initial step is absent and Done comes last.
    EXPECT_EQ(steps, (std::vector<S>{S::WhatsNew, S::CCTable, S::StarterCrate, S::CrateNarrator, S::MilestoneCrates, S::Done}));
    EXPECT_EQ(cleared, 1);
    // Advancing past Done must not run the clearing hook again.
    chain.Advance();
    EXPECT_EQ(cleared, 1);

    int clearedPlain = 0;
    SeasonNarratorChain plain(false, {{}, [&] { ++clearedPlain; }});
    // Without the flag the chain is shorter: four advances are enough to reach Done, and it still
    // clears once.
    for (int i = 0; i < 4; ++i) plain.Advance();
    EXPECT_EQ(plain.Current(), S::Done);
    EXPECT_EQ(clearedPlain, 1);
}

}  // namespace
}  // namespace pitlune
