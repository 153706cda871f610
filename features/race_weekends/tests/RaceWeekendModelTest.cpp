/*
 * Checks the race weekend model with GoogleTest, from wire DTOs through the parsed event, tiers,
 * challenges and player results to leaderboard entries, medals and theming. Most inputs start from
 * a fixture or a DTO filled in place, go through a constructor or manager call, and are then read
 * back. Clocks, random draws, the current save, loggers and event sinks are injected as lambdas
 * that capture locals by reference, so a test moves time or swaps the save by assigning a
 * variable. No mutable state is shared between tests; where one object is reused inside a test,
 * the order of the steps matters.
 */
#include "backend/persistence/Save.h"
#include "base/Exceptions.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/MedalManager.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendLeaderboardEntry.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "features/race_weekends/tests/RaceWeekendFixtures.h"
#include "sim/race/PlayerMatchmakingData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace pitlune {
namespace {

using namespace rwtest;
using RT = ERaceWeekendRoundType;
using S = ERaceWeekendState;

// The number of a qualifying round comes from its place among the qualifying rounds in the list,
// since the wire gives all three the same type 0. Five rounds therefore read as qualifying 1 to 3,
// opening, all-out.
TEST(RaceWeekendData, RoundsAreNumberedByOrderAndOthersOpen) {
    auto dto = Event("E1");
    dto->rounds->at(3)->roundType = 7;  // any value other than 0 and 2 is an opening round
    dto->rounds->push_back(Round(0, At(9, 0), At(9, 30)));  // a fourth qualifying round is round 3 again
    EXPECT_THROW(RaceWeekendData(*dto, {}), base::FormatException);
    // Only the extra round is removed. The 7 set at index 3 stays, so the same DTO now builds and
    // also proves that an unfamiliar type reads as the opening round.
    dto->rounds->pop_back();
    RaceWeekendData data(*dto, {});
    // Fatal on purpose: the loop below indexes up to 4 and would read past the end of a shorter
    // list.
    ASSERT_EQ(data.Rounds().size(), 5u);
    const RT expected[] = {RT::QualifyingRound1, RT::QualifyingRound2, RT::QualifyingRound3, RT::OpeningRound, RT::AllOutRound};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(data.Rounds()[i].RoundType, expected[i]);
    EXPECT_EQ(data.ThemeName, "SPRING");
    EXPECT_EQ(data.Rounds()[0].NumberOfRaces, 3);
    // The builder keeps a theme name as given.
    EXPECT_EQ(RaceWeekendData::Builder().WithThemeName("spring").Build()->ThemeName, "spring");
}

// An event is accepted only with at least one qualifying round and no second opening round. The
// exception text has to contain the event's id.
TEST(RaceWeekendData, MalformedEventsAreRefusedNamingThem) {
    auto twoOpenings = Event("TWO");
    // Index 4 held the all-out round, so type 1 here gives the event openings at indexes 3 and 4.
    twoOpenings->rounds->at(4)->roundType = 1;
    // Written out by hand because the message itself is inspected, which a plain EXPECT_THROW does
    // not give access to. FAIL() returns from the test at once, so a missing exception cannot pass
    // silently.
    try {
        RaceWeekendData(*twoOpenings, {});
        FAIL() << "two opening rounds must be refused";
    } catch (const base::FormatException& e) {
        EXPECT_NE(std::string(e.what()).find("TWO"), std::string::npos);
    }
    auto noQualifying = Event("NOQ");
    // Removes the three leading qualifying rounds, leaving just the opening and all-out ones.
    noQualifying->rounds->erase(noQualifying->rounds->begin(), noQualifying->rounds->begin() + 3);
    EXPECT_THROW(RaceWeekendData(*noQualifying, {}), base::FormatException);
}

// Players see a round end earlier than the server does. The gap is a tenth of the round's length,
// cut down to whole minutes and capped at 10: 120 minutes would give 12 but is held at 10, 99
// gives 9.9 and so 9, 55 gives 5, and a 9-minute round gives 0, which makes both ends the same.
TEST(RaceWeekendData, ClientEndDate) {
    struct Case { int minutes; int early; };
    for (const Case c : {Case{120, 10}, Case{100, 10}, Case{99, 9}, Case{55, 5}, Case{10, 1}, Case{9, 0}}) {
        const auto start = At(10, 0);
        const auto end = start.AddMinutes(c.minutes);
        EXPECT_EQ(RaceWeekendRound::ComputeClientEndDate(start, end), end.AddMinutes(-c.early)) << c.minutes;
    }
}

// The state, current round, timer date and registration at each boundary and a second either
// side, read from the server clock only.
TEST(RaceWeekendData, BoundaryTable) {
    // Declared before the data because the clock lambda keeps a reference to it and must not
    // outlive it.
    base::DateTime now;
    // One object serves the whole table. State, round and timer have to be worked out from the
    // clock at each call; a value kept from construction would fail from the second differing row
    // on.
    RaceWeekendData data(*Event("E1"), [&now] { return now; });
    // MinValue is how the model says that no countdown is left, which holds from the end of the
    // all-out round on.
    const base::DateTime none = base::DateTime::MinValue;
    struct Row {
        base::DateTime at;
        S state;
        // Empty where no round is running, matching a null pointer from GetCurrentRound.
        std::optional<RT> round;
        base::DateTime timer;
        bool registration;
    };
    // A round is current only strictly between its start and its client end, so 10:00:00 and
    // 11:50:00 both have no current round while 10:00:01 has one. The first round ends at 12:00 on
    // the server and therefore at 11:50 for the client; the third, 14:00 to 14:55, ends at 14:50.
    // During a round the timer points to that client end, and in the pause after it to the next
    // start. Registration is true only in rows of a running qualifying round.
    const Row rows[] = {
        {At(9, 59, 59), S::NotStarted, std::nullopt, At(10, 0), false},
        {At(10, 0, 0), S::PostQualifying1, std::nullopt, At(12, 0), false},  // exactly the start: not open yet
        {At(10, 0, 1), S::Qualifying1, RT::QualifyingRound1, At(11, 50), true},
        {At(11, 49, 59), S::Qualifying1, RT::QualifyingRound1, At(11, 50), true},
        {At(11, 50, 0), S::PostQualifying1, std::nullopt, At(12, 0), false},
        {At(11, 50, 1), S::PostQualifying1, std::nullopt, At(12, 0), false},
        {At(12, 0, 0), S::PostQualifying1, std::nullopt, At(12, 0), false},
        {At(12, 0, 1), S::Qualifying2, RT::QualifyingRound2, At(13, 50), true},
        {At(13, 50, 0), S::PostQualifying1, std::nullopt, At(12, 0), false},  // exactly the client end: not over yet
        {At(13, 50, 1), S::PostQualifying2, std::nullopt, At(14, 0), false},
        {At(14, 0, 1), S::Qualifying3, RT::QualifyingRound3, At(14, 50), true},
        // 55 minutes: the margin is 5.5 minutes before the server end of 14:55.
        {At(14, 49, 29), S::Qualifying3, RT::QualifyingRound3, At(14, 50), true},
        {At(14, 49, 30), S::Qualifying3, RT::QualifyingRound3, At(14, 50), true},
        {At(14, 49, 31), S::Qualifying3, RT::QualifyingRound3, At(14, 50), false},
        {At(14, 50, 1), S::PostQualifying3, std::nullopt, At(15, 0), false},
        {At(15, 0, 1), S::Opening, RT::OpeningRound, At(16, 50), false},
        {At(16, 50, 1), S::PostOpening, std::nullopt, At(17, 0), false},
        {At(17, 0, 1), S::AllOut, RT::AllOutRound, At(18, 50), false},
        {At(18, 50, 1), S::PostAllOut, std::nullopt, none, false},
        {At(19, 30, 0), S::PostAllOut, std::nullopt, none, false},
        {At(19, 30, 1), S::Finished, std::nullopt, none, false},
    };
    for (const Row& row : rows) {
        now = row.at;
        SCOPED_TRACE(row.at.ToIsoString());
        EXPECT_EQ(data.GetState(), row.state);
        const RaceWeekendRound* round = data.GetCurrentRound();
        // Presence is compared first and the type only when both sides have a round, so a mismatch
        // is reported as a failure instead of dereferencing null.
        EXPECT_EQ(round != nullptr, row.round.has_value());
        if (round && row.round) {
            EXPECT_EQ(round->RoundType, *row.round);
        }
        EXPECT_EQ(data.GetNextTimerDate(), row.timer);
        // Registration takes the time as an argument, so the row's own time is passed to keep it
        // in step with the clock. It does not follow from the state alone: at 14:49:31 the third
        // qualifying round is still running but registration has closed.
        EXPECT_EQ(data.IsRegistrationOpen(now), row.registration);
    }
    // No round follows the all-out one; the event's closing moment stands in for it, the same
    // 19:30 after which the table turns to Finished.
    EXPECT_EQ(data.GetStartOfFollowingRound(RT::AllOutRound), At(19, 30));
}

// Crates and loadout challenges arrive as lists with one slot per stage: index 0 qualifying, 1
// opening, 2 all-out. A null entry means that the stage has none and must keep its slot, because
// dropping it would move the all-out entry to the opening stage.
TEST(RaceWeekendDifficultyTier, FeesMapsBracketsAndLimits) {
    auto dto = Tier(2);
    dto->gpRaceCrates.emplace();
    auto crate = std::make_shared<RewardDataDTO>();
    crate->type = 6;
    crate->itemGUID = "A";
    dto->gpRaceCrates->push_back(crate);
    dto->gpRaceCrates->push_back(nullptr);
    // Copies the object, not the pointer. Sharing the pointer would turn the first crate's id into
    // "C" as well.
    auto crateC = std::make_shared<RewardDataDTO>(*crate);
    crateC->itemGUID = "C";
    dto->gpRaceCrates->push_back(crateC);
    dto->loadoutChallenges.emplace();
    dto->loadoutChallenges->push_back(nullptr);
    dto->loadoutChallenges->push_back(nullptr);
    dto->loadoutChallenges->push_back(std::make_shared<RaceWeekendLoadoutChallengeDTO>());
    RaceWeekendDifficultyTier tier(*dto);
    EXPECT_EQ(tier.PricePerRace, 250);
    EXPECT_EQ(tier.WinningPerRace, 500);
    std::shared_ptr<const RewardData> reward;
    ASSERT_TRUE(tier.TryGetRaceWeekendCrateForRound(ERaceWeekendStage::Qualifying, reward));
    EXPECT_EQ(reward->ItemGuid, "A");
    // On a miss the out parameter is still written: the crate found for qualifying is replaced by
    // the shared dummy reward, so a caller that ignores the return value does not keep the earlier
    // crate.
    EXPECT_FALSE(tier.TryGetRaceWeekendCrateForRound(ERaceWeekendStage::Opening, reward));
    EXPECT_EQ(reward, RewardData::kDummyRewardData());
    EXPECT_TRUE(tier.HasRaceWeekendCrateForRound(ERaceWeekendStage::AllOut));
    // The opening slot itself is null here. The challenge waiting in the all-out slot is enough to
    // make the answer true at the opening stage.
    EXPECT_TRUE(tier.HasRelevantLoadoutChallenges(ERaceWeekendStage::Opening));
    EXPECT_TRUE(tier.HasLoadoutChallengeForRound(RT::AllOutRound));
    // Qualifying rounds share slot 0, which is null in this tier, so the third one has no
    // challenge.
    EXPECT_FALSE(tier.HasLoadoutChallengeForRound(RT::QualifyingRound3));
    // Each stage's challenge names its stage's round (the requirement sentence reads it).
    EXPECT_EQ(tier.TryGetLoadoutChallengeForRound(RT::AllOutRound)->RaceWeekendRoundType, RT::AllOutRound);
    // A stage lookup for qualifying reports the first qualifying round, as one slot stands for all
    // three rounds.
    auto staged = Tier(1);
    staged->loadoutChallenges.emplace();
    staged->loadoutChallenges->push_back(std::make_shared<RaceWeekendLoadoutChallengeDTO>());
    staged->loadoutChallenges->push_back(std::make_shared<RaceWeekendLoadoutChallengeDTO>());
    const RaceWeekendDifficultyTier stagedTier(*staged);
    EXPECT_EQ(stagedTier.TryGetLoadoutChallengeForStage(ERaceWeekendStage::Qualifying)->RaceWeekendRoundType, RT::QualifyingRound1);
    EXPECT_EQ(stagedTier.TryGetLoadoutChallengeForStage(ERaceWeekendStage::Opening)->RaceWeekendRoundType, RT::OpeningRound);
    EXPECT_FALSE(RaceWeekendDifficultyTier(*Tier(0)).HasRelevantLoadoutChallenges(ERaceWeekendStage::None));

    // Brackets of widths 1, 2, 7 from position 0.
    std::vector<std::shared_ptr<RaceWeekendPrizeDef>> prizes;
    // Widths add up to consecutive ranges: width 1 covers position 0, width 2 covers 1 and 2,
    // width 7 covers 3 to 9. Position 10 lies past the last range and gives null, not the last
    // prize.
    for (int32_t width : {1, 2, 7}) {
        RaceWeekendPrizeDefDTO p;
        p.width = width;
        p.crateIcon = "gold";
        p.coins = 5000;
        prizes.push_back(std::make_shared<RaceWeekendPrizeDef>("Spring Cup", 2, 4, p));
    }
    tier.SetPrizes(prizes);
    const int expected[] = {0, 1, 1, 2, 2, 2, 2, 2, 2, 2};
    for (int32_t pos = 0; pos < 10; ++pos) EXPECT_EQ(tier.GetPrizeDefForPosition(pos), prizes[static_cast<size_t>(expected[pos])]);
    EXPECT_EQ(tier.GetPrizeDefForPosition(10), nullptr);
    // The generated name is put together from the event name, the 2 passed to the constructor and
    // the coin amount.
    EXPECT_EQ(prizes[0]->GeneratedCrate.Name, "Spring Cup_T2_Crate_5000C");
    EXPECT_EQ(prizes[0]->GeneratedCrate.Type, 4);

    RaceWeekendData data;
    RaceWeekendDifficultyTier limited;
    limited.MaxSeries = 3;
    // The limitation depends on the event and the tier together. A tier without limits gives None
    // here, while the one with a series cap gives 5 with legendary drivers allowed and 3 once they
    // are not.
    data.AllowLegendaryDrivers = true;
    EXPECT_EQ(data.GetLimitationType(RaceWeekendDifficultyTier()), RaceWeekendLimitationType::None);
    EXPECT_EQ(static_cast<int32_t>(data.GetLimitationType(limited)), 5);
    data.AllowLegendaryDrivers = false;
    EXPECT_EQ(static_cast<int32_t>(data.GetLimitationType(limited)), 3);
}

// A card's level and a race's winnings derived from the wire's integers stay at the type's ends
// instead of wrapping: a required level at the limit is still out of reach, a fee near the limit
// still pays the most there is.
TEST(RaceWeekendWireIntegers, DerivedValuesPinAtTheLimitsInsteadOfWrapping) {
    struct Case {
        int32_t wire;
        int32_t minLevel;        // the requirement's level from minLevel = wire
        int32_t winningPerRace;  // the tier's winnings from raceEntryFee = wire
    };
    const Case cases[] = {{4, 5, 8},
                          {INT32_MAX, INT32_MAX, INT32_MAX},
                          {INT32_MAX / 2 + 1, INT32_MAX / 2 + 2, INT32_MAX},
                          {INT32_MIN, INT32_MIN + 1, INT32_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wire);
        LoadoutChallengeRequirementDTO requirement;
        requirement.cardId = "A";
        requirement.minLevel = c.wire;
        LoadoutChallengeRequirement read;
        read.SetData(requirement);
        EXPECT_EQ(read.MinLevel, c.minLevel);
        auto tier = Tier(0);
        tier->raceEntryFee = c.wire;
        EXPECT_EQ(RaceWeekendDifficultyTier(*tier).WinningPerRace, c.winningPerRace);
    }
}

// Follows one challenge from its DTO through the loadout check to the rewards and the analytics
// text. The wire's minimum level counts from zero, so 4 there asks for a card of level 5.
TEST(RaceWeekendLoadoutChallenge, RequirementsBonusesAndRewards) {
    RaceWeekendLoadoutChallengeDTO dto;
    for (const char* id : {"A", "B"}) {
        auto r = std::make_shared<LoadoutChallengeRequirementDTO>();
        r->cardId = id;
        r->minLevel = 4;
        r->rarity = 3;
        // Created only on the first pass; a second emplace would reset the list and lose
        // requirement "A".
        if (!dto.requirements) dto.requirements.emplace();
        dto.requirements->push_back(r);
    }
    dto.driverStatsBonus = std::make_shared<DriverStatPercentageBonusesDTO>();
    dto.driverStatsBonus->overtaking = 10;
    dto.driverStatsBonus->qualifying = 5;
    dto.rewards.emplace();
    auto coins = std::make_shared<RewardDataDTO>();
    coins->amount = 100;
    dto.rewards->push_back(coins);
    dto.pitPassTrophies = 3;
    RaceWeekendLoadoutChallenge challenge(dto);
    EXPECT_EQ(challenge.Requirements[0].MinLevel, 5);
    std::vector<std::string> met;
    // The loadout is given as card ids with their levels, and the second argument receives the ids
    // of the requirements that were met.
    EXPECT_FALSE(challenge.IsLoadoutValidForChallenge({{"A", 4}}, met));  // level 4 does not count
    EXPECT_TRUE(met.empty());
    EXPECT_TRUE(challenge.IsLoadoutValidForChallenge({{"A", 5}}, met));
    EXPECT_EQ(met, std::vector<std::string>{"A"});
    // With RequiresAll off, card "A" alone was enough. With it on, the missing "B" makes the call
    // fail, yet the met list is still filled in. It holds a single "A" after two calls, so each
    // call replaces the list and does not append to it.
    challenge.RequiresAll = true;
    EXPECT_FALSE(challenge.IsLoadoutValidForChallenge({{"A", 5}}, met));
    EXPECT_EQ(met, std::vector<std::string>{"A"});
    // A challenge without requirements accepts even an empty loadout.
    EXPECT_TRUE(RaceWeekendLoadoutChallenge().IsLoadoutValidForChallenge({}, met));

    const auto& bonus = challenge.StatsBonusReward;
    // Two non-zero stats make the bonus a MultiStat one, and the map holds just those two; stats
    // left at zero do not appear.
    EXPECT_EQ(bonus.BonusType, StatsBonusType::MultiStat);
    EXPECT_EQ(bonus.GetStatBonusPercentages(), (std::map<ECarStat, float>{{ECarStat::Qualifying, 5.0f}, {ECarStat::Overtaking, 10.0f}}));
    ASSERT_EQ(challenge.Rewards.size(), 2u);
    EXPECT_EQ(challenge.Rewards[1]->RewardType, RewardData::Type::PitPassTrophy);  // the trophies come last
    EXPECT_EQ(challenge.Rewards[1]->Amount, 3);
    // The analytics text joins card id, rarity name, part name and level. Spaces and dots are
    // taken out of the part name, so "Front Wing Mk.2" becomes "FrontWingMk2", and the level is
    // the derived 5, not the wire's 4.
    EXPECT_EQ(challenge.Requirements[0].GetAnalyticsString("Front Wing Mk.2"), "A_Epic_FrontWingMk2_5");
}

// A player holds one bucket id per round in the order of the round types, with an empty string
// where the player was in no bucket. The results pick their round from the status and the filled
// slots together.
TEST(RaceWeekendPlayerData, BucketsResultsAndRefreshSpacing) {
    const auto now = At(12, 0);
    struct Case {
        int32_t status;
        std::vector<std::string> buckets;
        RT round;
        std::string bucket;
        bool success;
    };
    // Status 0 with "A" and "B" filled reports on "A", the round before the newest bucket. Status
    // 3 reports success with the all-out slot "E" filled, but with that slot empty it falls back
    // to the opening bucket "D" without success. Gaps are allowed: status 2 with "A" and "D" still
    // finds the opening round.
    const Case cases[] = {
        {1, {"A", "B", "C", "", ""}, RT::QualifyingRound3, "C", true},
        {0, {"A", "B", "", "", ""}, RT::QualifyingRound1, "A", false},
        {3, {"A", "", "C", "D", "E"}, RT::AllOutRound, "E", true},
        {3, {"A", "B", "C", "D", ""}, RT::OpeningRound, "D", false},
        {2, {"A", "", "", "D", ""}, RT::OpeningRound, "D", true},
    };
    RaceWeekendResultsResponse reply;
    for (const Case& c : cases) {
        RaceWeekendPlayerData data(*Player("E1", c.status, c.buckets, now), false, now);
        RaceWeekendResultsData results(data, reply);
        EXPECT_EQ(results.ResultsRound, c.round) << c.status;
        EXPECT_EQ(results.BucketID, c.bucket);
        EXPECT_EQ(results.Success, c.success);
    }
    // A bucket in the first slot alone means registered, with no earlier round to look back to.
    // With all slots empty the player is not registered, and the current bucket is nullopt, not an
    // empty string.
    RaceWeekendPlayerData first(*Player("E1", 0, {"A", "", "", "", ""}, now), false, now);
    EXPECT_TRUE(first.IsRegistered());
    EXPECT_EQ(first.GetPreviousRoundBucketID(PlayerDataState::InQualifying), "");
    RaceWeekendPlayerData none(*Player("E1", 0, {"", "", "", "", ""}, now), false, now);
    EXPECT_FALSE(none.IsRegistered());
    EXPECT_EQ(none.GetCurrentBucketID(), std::nullopt);

    std::vector<std::string> errors;
    RaceWeekendResultsData::Reporting reporting;
    reporting.logError = [&errors](const std::string& m) { errors.push_back(m); };
    // A list shorter than the five rounds is not searched at all: although "A" and "B" are filled,
    // the result gets the empty bucket id, no rewards and one logged error giving the list's
    // length.
    RaceWeekendResultsData shortList(RaceWeekendPlayerData(*Player("E1", 0, {"A", "B"}, now), false, now), reply, reporting);
    EXPECT_EQ(shortList.BucketID, k_emptyBucketId);
    EXPECT_FALSE(shortList.CrateRewards.has_value());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("only contains 2 buckets"), std::string::npos);

    // Refreshed 20 s ago: not again; 31 s ago: again.
    RaceWeekendPlayerData refreshed(*Player("E1", 0, {"A", "", "", "", ""}, now.AddSeconds(-60)), true, now.AddSeconds(-20));
    EXPECT_TRUE(refreshed.IsExpired(now));
    EXPECT_FALSE(refreshed.IsExpiredAndNeedsRefresh(now));
    EXPECT_TRUE(refreshed.IsExpiredAndNeedsRefresh(now.AddSeconds(11)));

    // Rewards: medals, reputation, the rest; card counts not shown.
    reply.crateIcon = "gold";
    // The crate entry is added with nothing in it and yields no reward of its own. Of the four
    // rewards that follow, three are shown, sorted into display order.
    reply.crateRewards.emplace();
    reply.crateRewards->push_back(std::make_shared<CrateRewardsDataDTO>());
    reply.rewards.emplace();
    for (int32_t type : {0, 5, 15, 10}) {
        auto r = std::make_shared<RewardDataDTO>();
        r->type = type;
        r->amount = 7;
        reply.rewards->push_back(r);
    }
    // Reuses the registered player from above; the reply had to be filled before this line, as the
    // rewards are read during construction.
    RaceWeekendResultsData rewarded(first, reply);
    ASSERT_TRUE(rewarded.CrateRewards.has_value());
    ASSERT_EQ(rewarded.CrateRewards->size(), 3u);
    EXPECT_EQ((*rewarded.CrateRewards)[0]->RewardType, RewardData::Type::Medal);
    EXPECT_EQ((*rewarded.CrateRewards)[1]->RewardType, RewardData::Type::Reputation);
    EXPECT_EQ((*rewarded.CrateRewards)[2]->RewardType, RewardData::Type::SoftCurrency);
    EXPECT_EQ(rewarded.CrateType, 4);
    // The save's form reads back.
    const auto back = RaceWeekendResultsData::FromJson(rewarded.ToJson());
    EXPECT_EQ(back->ToJson(), rewarded.ToJson());
}

// The store holds at most four crates in the player's save. It asks for the save through a
// callback, so it can be built before a save exists and picks one up later.
TEST(RaceWeekendCratesStorage, FifthCrateEvictsTheEarliest) {
    Save save;
    base::DateTime now = At(10, 0);
    Save* current = nullptr;
    RaceWeekendCratesStorageManager storage(4, [&now] { return now; }, [&current] { return current; });
    storage.AddRaceWeekendCrate("c1", Division::ExpertI);
    EXPECT_FALSE(storage.IsRaceWeekendCrate("c1"));  // no save: nothing happens
    current = &save;
    // Ids in reverse alphabetical order, so the map's order is not the arrival order.
    for (const char* id : {"e", "d", "c", "b", "a"}) {
        storage.AddRaceWeekendCrate(id, Division::ExpertI);
        // Each crate needs its own arrival time, since eviction goes by the earliest one. "e" came
        // first and is the one to go; picking by the map's order would have removed "a" or "b"
        // instead.
        now = now.AddMinutes(1);
    }
    EXPECT_FALSE(storage.IsRaceWeekendCrate("e"));
    for (const char* id : {"d", "c", "b", "a"}) EXPECT_TRUE(storage.IsRaceWeekendCrate(id)) << id;
    // Starts at a division other than the stored one, so the check below proves that the lookup
    // wrote it.
    Division division = Division::Beginner;
    EXPECT_TRUE(storage.TryGetRaceWeekendCrateDivision("a", division));
    EXPECT_EQ(division, Division::ExpertI);
    storage.AddRaceWeekendCrate("", Division::Legend);
    EXPECT_EQ(save.m_RaceWeekendCrateMetas.size(), 4u);
}

// Equal entries share a hash, also where two averages sit either side of a step of the epsilon and
// for an entry without races beside one that raced and scored nothing.
TEST(RaceWeekendLeaderboardEntry, EqualEntriesShareAHash) {
    // The race count fills both counters, so entries of a pair do not differ in the number of
    // races needed to qualify.
    const auto entry = [](std::vector<int64_t> scores, int64_t total, int32_t races) {
        RaceWeekendLeaderboardEntry e;
        e.RaceScores = std::move(scores);
        e.TotalEventScore = total;
        e.NumEventRacesPlayed = races;
        e.NumRacesPlayedToQualify = races;
        return e;
    };
    struct Case {
        const char* name;
        RaceWeekendLeaderboardEntry x, y;
        bool equal;
    };
    const Case cases[] = {
        {"averages 1.00004 and 0.99996: one step", entry({1}, 100004, 100000), entry({1}, 99996, 100000), true},
        {"averages 1.0 and 1.0003: three steps apart", entry({1}, 10000, 10000), entry({1}, 10003, 10000), false},
        {"no races beside races that scored nothing", entry({}, 0, 0), entry({0}, 0, 0), false},
        {"neither raced", entry({}, 0, 0), entry({}, 7, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaceWeekendLeaderboardEntryComparer::Equals(&c.x, &c.y), c.equal);
        // Also asked the other way round, because equality has to be symmetric.
        EXPECT_EQ(RaceWeekendLeaderboardEntryComparer::Equals(&c.y, &c.x), c.equal);
        // Hashes are compared only for equal entries; unequal ones may collide without breaking a
        // hash container.
        if (c.equal) {
            EXPECT_EQ(RaceWeekendLeaderboardEntryComparer::GetHashCode(c.x), RaceWeekendLeaderboardEntryComparer::GetHashCode(c.y));
        }
    }
}

TEST(RaceWeekendLeaderboardEntry, ComparerHashAndPlaceholder) {
    RaceWeekendLeaderboardEntryDTO dto;
    dto.totalScore = 100;
    dto.raceScores = std::vector<int64_t>{30, 30, 40};
    dto.bestLapTimes = std::vector<int64_t>{61000};
    RaceWeekendLeaderboardEntry entry(dto, "me");
    // Whole-number division: 100 over three races gives 33.
    EXPECT_EQ(entry.AverageScore, 33);
    EXPECT_TRUE(entry.IsLegacyVersion);

    RaceWeekendLeaderboardEntry a, b;
    a.CurrentRoundScore = b.CurrentRoundScore = 50;
    a.NumRacesPlayedToQualify = b.NumRacesPlayedToQualify = 4;
    // Different totals with the same average, 25 over 2 and 50 over 4 races, both 12.5. The
    // entries are equal, so the raw totals and race counts of the event must not reach the hash.
    a.TotalEventScore = 25;
    a.NumEventRacesPlayed = 2;
    b.TotalEventScore = 50;
    b.NumEventRacesPlayed = 4;
    a.RaceScores = b.RaceScores = {1};
    EXPECT_TRUE(RaceWeekendLeaderboardEntryComparer::Equals(&a, &b));
    EXPECT_EQ(RaceWeekendLeaderboardEntryComparer::GetHashCode(a), RaceWeekendLeaderboardEntryComparer::GetHashCode(b));
    // With the round score tied, the entry that needed fewer races sorts first, 3 before 4.
    a.NumRacesPlayedToQualify = 3;
    EXPECT_LT(RaceWeekendLeaderboardEntryComparer::LegacyCompare(a, b), 0);
    RaceWeekendLeaderboardEntry c, d;
    // The round scores 5 and 0 differ, but neither entry has raced, so they stay equal and the
    // hash may not depend on that score either.
    c.CurrentRoundScore = 5;
    EXPECT_TRUE(RaceWeekendLeaderboardEntryComparer::Equals(&c, &d));  // neither raced
    EXPECT_EQ(RaceWeekendLeaderboardEntryComparer::GetHashCode(c), RaceWeekendLeaderboardEntryComparer::GetHashCode(d));
    EXPECT_FALSE(RaceWeekendLeaderboardEntryComparer::Equals(&c, nullptr));
    const std::vector<int64_t> list{5, 2, 9};
    EXPECT_EQ(RaceWeekendLeaderboardEntryComparer::CalculateListMin(&list), 2);
    // A missing list gives the largest value, so it can never win as the minimum over a real list.
    EXPECT_EQ(RaceWeekendLeaderboardEntryComparer::CalculateListMin(nullptr), INT64_MAX);

    // The placeholder draws from the injected source: 7 races of 46, 0, 1, ...
    std::vector<int32_t> draws{17, 46, 47, 1, 2, 3, 4, 5};
    size_t next = 0;
    // The index wraps, so an additional draw would start over instead of reading past the vector.
    const auto placeholder = RaceWeekendLeaderboardEntry::MakePlaceholder([&] { return draws[next++ % draws.size()]; });
    EXPECT_EQ(placeholder.RaceScores, (std::vector<int64_t>{46, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(placeholder.TotalEventScore, 61);
    EXPECT_EQ(placeholder.CurrentRoundScore, 61);
    EXPECT_EQ(placeholder.NumRacesPlayedToQualify, 7);
    EXPECT_EQ(placeholder.DisplayName, "Fake User");
}

// Runs a medal sync end to end: the palette that resolves sprites, the collections built from the
// player's medals, and a medal added afterwards.
TEST(Medals, SyncProfilesAndNames) {
    std::vector<int32_t> routed;
    std::vector<std::string> errors;
    auto palette = std::make_shared<MedalsPalette>(
        "unowned", std::vector<MedalImageConfigGroup>{{1, {{MedalRank::Rank1, "old", "m/old"}}}, {1, {{MedalRank::Rank1, "new", ""}}}},
        [&errors](const std::string& m) { errors.push_back(m); });
    EXPECT_EQ(palette->GetMedalSprite(1, 0), "new");  // the later group wins
    // An unconfigured difficulty and tier falls back to the unowned sprite and is logged once.
    EXPECT_EQ(palette->GetMedalSprite(3, 5), "unowned");
    EXPECT_EQ(errors.size(), 1u);
    // The winning group has an empty material, and that throws; the replaced group's "m/old" is
    // not used as a fallback.
    EXPECT_THROW(palette->GetMedalMaterial(1, 0), base::ArgumentException);
    // The key counts from one where the arguments count from zero, so difficulty 1 and tier 0
    // become 2 and 1.
    EXPECT_EQ(MedalsPalette::GetMedalKey(1, 0), "Difficulty2_Rank1");

    MedalManager::Services s;
    s.medalsPalette = palette;
    s.routeEvent = [&routed](int32_t code) { routed.push_back(code); };
    MedalManager manager(s);
    auto medal = [](std::string id, int32_t season, int day) {
        auto m = std::make_shared<MedalItemDTO>();
        m->grandPrixId = std::move(id);
        m->season = season;
        m->difficulty = 1;
        m->icon = "own";
        m->dateAwarded = At(10, 0, 0, day);
        return m;
    };
    SyncRecords<MedalItemDTO> medals{{medal("A", 5, 2), medal("B", 4, 1)}};
    // The two text lists run in parallel: event "A" has theme "x", "C" has "y", "D" has "z". The
    // last argument is the current season, which splits the medals into current and previous.
    manager.ProcessResponse(medals, std::vector<base::WireText>{"A", "C", "D"}, std::vector<base::WireText>{"x", "y", "z"}, 5);
    // One event for the whole sync, although it brought two medals.
    EXPECT_EQ(routed, std::vector<int32_t>{42});
    const auto& mm = *manager.PlayerMatchmakingMedalSpriteCollection().MedalSpriteItems;
    ASSERT_EQ(mm.size(), 3u);
    // There is one matchmaking slot per listed event, owned where the player has its medal. "A" is
    // owned and shows the palette's sprite, not the medal's own icon; "C" is not owned. "B"
    // belongs to no listed event and appears only under the previous season, 4.
    EXPECT_TRUE(mm[0].Owned);
    EXPECT_EQ(mm[0].MedalSprite, "new");
    EXPECT_FALSE(mm[1].Owned);
    EXPECT_EQ(manager.PlayerProfileCurrentMedalSpriteCollection().MedalSpriteItems->size(), 1u);
    EXPECT_EQ(manager.PlayerProfilePreviousMedalSpriteCollection().MedalSpriteItems->size(), 1u);
    EXPECT_EQ(manager.PlayerMedalsDataBase().MedalDataItems().front().Id, "A");  // newest first

    // Adding an id that is already stored returns the new medal with tier 4 and routes another
    // event, but the database keeps the first one with tier 0.
    auto again = medal("A", 5, 9);
    again->tier = 4;
    EXPECT_EQ(manager.AddPlayerMedal(*again, 5).MedalTier, 4);
    EXPECT_EQ(manager.PlayerMedalsDataBase().TryGetMedalFromDatabase("A")->MedalTier, 0);  // the stored one stays
    EXPECT_EQ(routed.size(), 2u);

    // Names count down as tiers count up: the number is 6 minus the tier, so tier 0 gives 6 and
    // tier 5 gives 1. Tier 6 is out of range and gives an empty key.
    EXPECT_EQ(MedalManager::GetMedalTierNameKey(0), "MEDAL_NAME_6");
    EXPECT_EQ(MedalManager::GetMedalTierNameKey(5), "MEDAL_NAME_1");
    EXPECT_EQ(MedalManager::GetMedalTierNameKey(6), "");
}

// The rival's medals of a race-ready message: entry i is shown against the player's
// matchmaking theme i (owned: the palette's sprite of its difficulty and tier with the theme's
// flag; empty: the unowned sprite and the theme's unowned flag), a list longer than the themes
// is cut there (logged), and an empty or missing list leaves the rival no medals.
TEST(Medals, TheRivalsMedalsTakeThePlayersThemesInOrder) {
    using Rival = std::vector<std::optional<PlayerMedalDataItem>>;
    auto theme = [](const std::string& name) {
        GrandPrixSetup setup;
        setup.GPThemeName = name;
        setup.MedalFlags.FlagSprite = "flag/" + name;
        setup.MedalFlags.FlagSpriteUnowned = "flag/" + name + "-unowned";
        return setup;
    };
    struct Row {
        const char* name;
        std::optional<Rival> rival;  // none: the match has no rival medals (null)
        std::vector<MedalSpriteItem> expected;
        std::size_t cutErrors;
    };
    // The last value is the tier that picks the sprite: 0 is Rank1, "gold" in the palette below,
    // and 1 is Rank2, "silver".
    const PlayerMedalDataItem gold{1, 5, 0};
    const PlayerMedalDataItem silver{1, 4, 1};
    const std::vector<Row> rows = {
        {"owned, empty, owned", Rival{gold, std::nullopt, silver},
         {{"gold", "flag/x", true}, {"unowned", "flag/y-unowned", false}, {"silver", "flag/z", true}}, 0},
        {"more medals than themes", Rival{silver, gold, gold, gold}, {{"silver", "flag/x", true}, {"gold", "flag/y", true}, {"gold", "flag/z", true}}, 1},
        {"an empty list", Rival{}, {}, 0},
        {"no rival medals", std::nullopt, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> errors;
        MedalManager::Services s;
        s.medalsPalette = std::make_shared<MedalsPalette>(
            "unowned",
            std::vector<MedalImageConfigGroup>{{1, {{MedalRank::Rank1, "gold", ""}, {MedalRank::Rank2, "silver", ""}}}},
            [](const std::string&) {});
        s.grandPrixPalette = std::make_shared<GrandPrixPalette>(GrandPrixSetup::MakeFallbackGrandPrixSetup("Fallback", "p", "b", "t"),
                                                                std::vector<GrandPrixSetup>{theme("x"), theme("y"), theme("z")});
        s.logError = [&errors](const std::string& m) { errors.push_back(m); };
        MedalManager manager(s);
        // Has to come before the rival's setup, since this call brings the player's themes that
        // the rival's medals are matched to.
        manager.ProcessResponse({}, std::vector<base::WireText>{"A", "B", "C"}, std::vector<base::WireText>{"x", "y", "z"}, 5);
        // A collection left from an earlier race is replaced.
        const PlayerMedalData earlier(Rival{gold});
        // Leaves one gold medal behind. The rows with an empty or null list expect nothing, so
        // they would fail if the setup returned early and kept the old collection.
        manager.SetupRivalMedals(&earlier);
        const std::optional<PlayerMedalData> medals = row.rival ? std::optional<PlayerMedalData>(PlayerMedalData(*row.rival)) : std::nullopt;
        // A null pointer stands for a match without rival medals, an empty list for a rival who
        // has none; both must end in an empty collection, not a missing one.
        manager.SetupRivalMedals(medals ? &*medals : nullptr);
        ASSERT_TRUE(manager.RivalSpriteCollection().MedalSpriteItems);
        const auto& shown = *manager.RivalSpriteCollection().MedalSpriteItems;
        ASSERT_EQ(shown.size(), row.expected.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE("medal " + std::to_string(i));
            EXPECT_EQ(shown[i].MedalSprite, row.expected[i].MedalSprite);
            EXPECT_EQ(shown[i].MedalFlagSprite, row.expected[i].MedalFlagSprite);
            EXPECT_EQ(shown[i].Owned, row.expected[i].Owned);
        }
        // Counts this exact message and no other errors. Its 4 and 3 fit the row with four medals
        // against three themes; the other rows expect zero.
        const auto cut = std::count(errors.begin(), errors.end(),
                                    std::string("Matchmaking returned too many medals (4) compared to medal data in sync (3)."));
        EXPECT_EQ(static_cast<std::size_t>(cut), row.cutErrors);

        // The analytics' list keeps every entry: an empty one where the rival has none, else the
        // rival's medal under the player's event of that place (none past the player's events).
        const base::DateTime now{2027, 1, 4, 9, 30, 0, base::DateTimeKind::Utc};
        const auto recent = manager.GetRivalRecentMedalList(medals ? &*medals : nullptr, now);
        // Unlike the sprites, this list is not cut at the number of themes: four medals give four
        // entries.
        ASSERT_EQ(recent.size(), medals ? medals->PlayerMedals.size() : 0u);
        // Must match the ids and themes passed to ProcessResponse above, in the same order.
        static const char* const k_events[][2] = {{"A", "x"}, {"B", "y"}, {"C", "z"}};
        for (std::size_t i = 0; i < recent.size(); ++i) {
            SCOPED_TRACE("recent " + std::to_string(i));
            // Reached only when the list has entries, and the size check above ties that to medals
            // being set, so the dereference holds.
            const auto& theirs = medals->PlayerMedals[i];
            ASSERT_EQ(recent[i].has_value(), theirs.has_value());
            if (!theirs) continue;
            // The fourth medal lies past the player's three events. It keeps its difficulty,
            // season and tier but gets an empty id and theme name.
            EXPECT_EQ(recent[i]->Id, i < 3 ? k_events[i][0] : "");
            EXPECT_EQ(recent[i]->ThemeName, i < 3 ? k_events[i][1] : "");
            EXPECT_EQ(recent[i]->Difficulty, theirs->Difficulty);
            EXPECT_EQ(recent[i]->SeasonId, theirs->SeasonId);
            EXPECT_EQ(recent[i]->MedalTier, theirs->MedalTier);
            // The award date is the time handed to the call.
            EXPECT_EQ(recent[i]->DateAwarded, now);
        }
    }
}

TEST(Theming, OverridesTitleColoursAndHeaders) {
    GrandPrixSetup spring;
    spring.GPThemeName = "SPRING";
    spring.HeaderPrefabResourcesPath = "headers/spring";
    spring.EventBannerAddress = "banner/spring";
    spring.AnalyticsEventType = "Spring";
    std::vector<std::string> errors;
    GrandPrixPalette::Services ps;
    // Stands in for the asset system: only one address loads, which lets the next checks tell a
    // usable override from a missing one.
    ps.assetLoads = [](const std::string& address) { return address == "banner/override"; };
    ps.logError = [&errors](const std::string& m) { errors.push_back(m); };
    GrandPrixPalette palette(GrandPrixSetup::MakeFallbackGrandPrixSetup("Fallback", "p", "b", "t"), {spring}, ps);
    // "None" as an override switches the header off, while an empty override means that there is
    // none and the theme's own header applies.
    EXPECT_EQ(palette.HeaderPrefab("SPRING", "None"), "");
    EXPECT_EQ(palette.HeaderPrefab("SPRING", ""), "headers/spring");
    // A theme the palette does not know is reported under the general name "GP".
    EXPECT_EQ(palette.GetEventTypeAnalyticsString("WINTER"), "GP");
    EXPECT_EQ(palette.GetBannerSprite("SPRING", "banner/override"), "banner/override");
    EXPECT_EQ(palette.GetBannerSprite("SPRING", "banner/missing"), "banner/spring");  // falls back, logged
    // The theme's text colour and particle gradient, else the default setup's.
    GrandPrixSetup fallback = GrandPrixSetup::MakeFallbackGrandPrixSetup("Fallback", "p", "b", "t");
    fallback.GPTextColor = {0.1f, 0.2f, 0.3f, 1.0f};
    spring.GPTextColor = {1.0f, 0.5f, 0.0f, 1.0f};
    spring.GPGradient = kiln::Gradient({{{1.0f, 0.5f, 0.0f, 1.0f}, 0.0f}, {{1.0f, 1.0f, 0.0f, 1.0f}, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    // A second palette is needed because the first was given its own copy of the spring setup
    // before the colours were set.
    const GrandPrixPalette coloured(fallback, {spring});
    EXPECT_EQ(coloured.GetGPTextColor("SPRING"), spring.GPTextColor);
    EXPECT_EQ(coloured.GetGPTextColor("WINTER"), fallback.GPTextColor);
    ASSERT_EQ(coloured.GetGPGradient("SPRING").GetColorKeys().size(), 2u);
    EXPECT_EQ(coloured.GetGPGradient("SPRING").GetColorKeys()[1].color, (kiln::Color{1.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(coloured.GetGPGradient("WINTER").GetColorKeys().size(), fallback.GPGradient.GetColorKeys().size());
    EXPECT_EQ(GrandPrixPalette::GetDifficultyAnalyticsNameFromDivision(Division::SuperChampion), "Champion");
    EXPECT_EQ(GrandPrixPalette::GetDifficultyAnalyticsNameFromDivision(Division::ProspectIII), "Junior");

    using T = RaceWeekendDataThemingExtensions;
    EXPECT_EQ(T::TitleColour("red"), (T::Colour{224, 6, 0, 255}));
    // Upper case is not folded: "red" is found, "RED" gives no colour.
    EXPECT_EQ(T::TitleColour("RED"), std::nullopt);
    EXPECT_EQ(T::TitleColour("Black"), (T::Colour{29, 29, 29, 255}));
    RaceWeekendData data;
    data.ThemeName = "SPRING";
    EXPECT_EQ(T::GetActiveThemeName(data), "SPRING");
    EXPECT_FALSE(T::HasThemeOverrides(&data));
    // The override counts even though it names the same theme as the event; the active name then
    // becomes the fixed "ThemeOverride", not "SPRING".
    data.ThemeOverrides.ThemeName = "SPRING";
    data.ThemeOverrides.TitleTextLocKey = "GP_TITLE";
    std::string text;
    std::optional<T::Colour> colour;
    // The second callback says whether the key is in the text table, and its answer reaches the
    // first one as the flag, so "GP_TITLE" comes back with the "known:" prefix. No title colour
    // was set, so the colour stays empty while the call still succeeds.
    EXPECT_TRUE(T::TryOverrideTitle(
        &data, [](const std::string& key, bool known) { return (known ? "known:" : "dynamic:") + key; },
        [](const std::string& key) { return key == "GP_TITLE"; }, text, colour));
    EXPECT_EQ(text, "known:GP_TITLE");
    EXPECT_FALSE(colour.has_value());
    EXPECT_EQ(T::GetActiveThemeName(data), "ThemeOverride");
}

}  // namespace
}  // namespace pitlune
