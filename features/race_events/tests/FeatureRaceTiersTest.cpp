/*
 * Checks three pieces that decide what a feature race offers a player: which difficulty tiers it
 * has and in what order, when it is open, and which of a tier's challenges are listed. The tier
 * and window tests use plain values, with no server record involved. The collection test runs
 * several collections over one shared challenge list, so a change made through one of them shows
 * in the list and in those built later.
 */
#include "features/race_events/feature_races/FeatureRaceTiers.h"
#include "features/race_events/feature_races/FeatureRace.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using T = FeatureRaceDifficultyType;

TEST(FeatureRaceTiers, MinSeriesGivesTheTierAndOpenIsListedFirst) {
    // Each tier covers a range of series up to the next tier's minimum: 2 is still Junior, 8 still
    // Contender, and 12 is past the last minimum, so Champion. Only -1 gives Open.
    const std::vector<std::pair<int32_t, T>> table = {{-1, T::Open},      {0, T::Junior},    {2, T::Junior},
                                                      {3, T::Challenger}, {8, T::Contender}, {12, T::Champion}};
    for (auto [minSeries, type] : table) {
        EXPECT_EQ(FeatureRaceDifficultyRules::GetDifficultyTypeFromMinSeries(minSeries), type) << minSeries;
    }
    EXPECT_EQ(FeatureRaceDifficultyRules::GetMinSeriesFromDifficultyType(T::Champion), 9);
    // The two conversions are not inverses for Open: it gives 0 here, and 0 converts back to
    // Junior. A record that must keep its open tier therefore has to carry -1.
    EXPECT_EQ(FeatureRaceDifficultyRules::GetMinSeriesFromDifficultyType(T::Open), 0);

    std::vector<std::string> errors;
    // The second Champion is dropped and logged, and the first keeps its place. Open, given third,
    // moves to the front of the listing, while the added order leaves it last.
    FeatureRaceTierOrder order({T::Junior, T::Champion, T::Open, T::Champion},
                               [&](const std::string& line) { errors.push_back(line); });
    EXPECT_EQ(order.DifficultyTiers(), (std::vector<T>{T::Open, T::Junior, T::Champion}));
    EXPECT_EQ(order.AddedOrder(), (std::vector<T>{T::Junior, T::Champion, T::Open}));
    // The index counts in the listed order: Champion is 2 there, though it was added second.
    EXPECT_EQ(order.IndexOfDifficulty(T::Champion), 2);
    EXPECT_EQ(order.IndexOfDifficulty(T::Contender), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Duplicate difficulty with tier: 3 - ignoring entry...");
}

TEST(FeatureRaceTiers, HighestTierForASeries) {
    FeatureRaceTierOrder order({T::Open, T::Junior, T::Challenger, T::Champion});
    // The race has no Contender tier, so series 8 falls back to Challenger, and 9 is the first to
    // reach Champion. At 0 both Open and Junior qualify, and Junior wins.
    const std::vector<std::pair<int32_t, std::optional<T>>> table = {
        {0, T::Junior}, {2, T::Junior}, {3, T::Challenger}, {8, T::Challenger}, {9, T::Champion}};
    for (auto [series, expected] : table) {
        std::optional<T> tier;
        EXPECT_TRUE(order.TryGetHighestDifficultyAvailableAtSeries(series, tier));
        EXPECT_EQ(tier, expected) << series;
    }
    std::optional<T> tier;
    FeatureRaceTierOrder hard({T::Contender, T::Champion});
    EXPECT_FALSE(hard.TryGetHighestDifficultyAvailableAtSeries(5, tier));
    EXPECT_FALSE(tier);
    FeatureRaceTierOrder open({T::Open});
    // Open needs a series of at least 0. The -1 that marks an open tier in a record is not a
    // series that can enter it.
    EXPECT_FALSE(open.TryGetHighestDifficultyAvailableAtSeries(-1, tier));
    EXPECT_TRUE(open.TryGetHighestDifficultyAvailableAtSeries(0, tier));
    EXPECT_EQ(tier, T::Open);
}

TEST(FeatureRaceTiers, AServerRaceClosesFiveMinutesEarlyBothEndsInclusive) {
    const base::DateTime start(2026, 6, 1, 9, 0, 0), end(2026, 6, 1, 18, 0, 0);
    // The offset is a positive number of minutes, so it is negated to pull the end back: 18:00
    // becomes 17:55.
    BoundedAvailabilityWindow window(start, end, base::TimeSpan::FromMinutes(-FeatureRaceTierOrder::FeatureRaceMinutesOffset));
    EXPECT_TRUE(window.IsAvailable(start));
    EXPECT_FALSE(window.IsAvailable(start.AddTicks(-1)));
    EXPECT_TRUE(window.IsAvailable(base::DateTime(2026, 6, 1, 17, 55, 0)));
    EXPECT_FALSE(window.IsAvailable(base::DateTime(2026, 6, 1, 17, 55, 1)));
    base::DateTime closes;
    EXPECT_TRUE(window.TryGetEndTime(start, closes));
    EXPECT_EQ(closes, base::DateTime(2026, 6, 1, 17, 55, 0));
    // At 18:00 the window has already closed. The call fails and also resets the output, which
    // still held 17:55 from the call before.
    EXPECT_FALSE(window.TryGetEndTime(end, closes));
    EXPECT_EQ(closes, base::DateTime::MinValue);
    UnboundedAvailabilityWindow always;
    EXPECT_TRUE(always.IsAvailable(base::DateTime::MinValue));
    EXPECT_FALSE(always.TryGetEndTime(start, closes));
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

// A tier's challenges narrowed and ordered: open, completed with the reward to claim, claimed,
// and one the server marked completed; the orders are stable and the records are the tier's own.
TEST(ClientRaceChallengeCollection, FiltersAndSortsChainOverTheTiersOwnRecords) {
    // With an amount of 3, a progress of 3 completes a challenge. The server's mark completes it
    // too, whatever the progress, as index 4 shows with 0.
    const auto challenge = [](int32_t index, int32_t progress, bool serverCompleted, bool claimed) {
        ClientRaceChallenge c;
        c.Index = index;
        c.Amount = 3;
        c.Progress = progress;
        c.IsServerCompleted = serverCompleted;
        c.IsRewardClaimed = claimed;
        return c;
    };
    auto list = std::make_shared<std::vector<ClientRaceChallenge>>(std::vector<ClientRaceChallenge>{
        challenge(0, 1, false, false), challenge(1, 3, false, false), challenge(2, 0, false, false), challenge(3, 3, false, true),
        challenge(4, 0, true, false)});
    const auto order = [](const ClientRaceChallengeCollection& collection) {
        std::vector<int32_t> indices;
        for (const ClientRaceChallenge& c : collection) indices.push_back(c.Index);
        return indices;
    };
    using Op = ClientRaceChallengeCollection& (ClientRaceChallengeCollection::*)();
    // The operations run in the order given, each on what the one before left.
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"none", {}, {0, 1, 2, 3, 4}},
        {"filter completed", {&ClientRaceChallengeCollection::FilterCompletedObjectives}, {0, 2}},
        {"completed last", {&ClientRaceChallengeCollection::SortCompletedLast}, {0, 2, 1, 3, 4}},
        {"unclaimed first", {&ClientRaceChallengeCollection::SortUnclaimedFirst}, {1, 4, 0, 2, 3}},
        {"filter claimed", {&ClientRaceChallengeCollection::FilterAlreadyClaimed}, {0, 1, 2, 4}},
        {"unclaimed first, then claimed out",
         {&ClientRaceChallengeCollection::SortUnclaimedFirst, &ClientRaceChallengeCollection::FilterAlreadyClaimed},
         {1, 4, 0, 2}},
    };
    for (const Case& c : cases) {
        // Filters and sorts change the collection in place, so each case starts from a new one
        // over the same list.
        ClientRaceChallengeCollection collection(list, FeatureRaceDifficultyType::Contender);
        // The check itself applies the operation, and comparing addresses proves that it returns
        // the same collection, not a copy.
        for (Op op : c.ops) EXPECT_EQ(&(collection.*op)(), &collection) << c.name << ": chains";
        EXPECT_EQ(order(collection), c.expected) << c.name;
        EXPECT_EQ(collection.Count(), c.expected.size()) << c.name;
        EXPECT_EQ(collection.DifficultyType(), FeatureRaceDifficultyType::Contender);
    }
    EXPECT_EQ(list->size(), 5u) << "the tier's list keeps every challenge";

    // The records are the tier's: progress written through the collection shows in the tier.
    ClientRaceChallengeCollection open(list, FeatureRaceDifficultyType::Contender);
    open.FilterCompletedObjectives();
    // Position 1 of the filtered collection is the record with index 2, since only 0 and 2 were
    // left. Positions here are not challenge indices.
    open[1].SetProgress(3);
    EXPECT_TRUE((*list)[2].IsCompleted());
    // A filter is applied once, when called: the record just completed stays in this collection,
    // while a new one filtered now holds only index 0.
    EXPECT_EQ(open.Values().size(), 2u);
    EXPECT_TRUE(ClientRaceChallengeCollection(list, FeatureRaceDifficultyType::Contender).FilterCompletedObjectives().Count() == 1u);

    // A reward is due only when the challenge is completed and not yet claimed: index 3 is already
    // claimed, and index 0 stands at 1 of 3.
    EXPECT_TRUE((*list)[1].HasToClaimReward());
    EXPECT_FALSE((*list)[3].HasToClaimReward());
    EXPECT_FALSE((*list)[0].HasToClaimReward());

    // No list: nothing held (the error is logged).
    ClientRaceChallengeCollection none(nullptr, FeatureRaceDifficultyType::Junior);
    EXPECT_EQ(none.Count(), 0u);
    EXPECT_EQ(none.SortCompletedLast().FilterCompletedObjectives().Count(), 0u);
}

}  // namespace
}  // namespace pitlune
