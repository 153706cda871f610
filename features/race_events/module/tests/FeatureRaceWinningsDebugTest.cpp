// The winnings screen's debug payload: the built-in race as a race, the payload's tier, drivers,
// completed challenges listed first and the debug reward crate; without challenges only the
// reason is logged; without a game there is nothing to build it from.

#include "features/race_events/module/FeatureRaceWinningsScreen.h"

#include <gtest/gtest.h>

#include "features/collection/cards/Card.h"
#include "features/race_events/feature_races/FeatureRace.h"
#include "foundation/logging/testing/LogTestSupport.h"
#include "wire/core/messages/RewardData.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::test {
namespace {

using Tier = FeatureRaceDifficultyType;
using MatchType = FeatureRaceWinningsScreenData::MatchType;

// Each test gets its own recorder behind QZLogUtil. QZLogUtil is reached through static calls and
// so is shared by the whole process, which is why the fixture resets it on the way in and on the
// way out.
class FeatureRaceWinningsDebugTest : public ::testing::Test {
protected:
    // The recorder member is initialised before this body runs. The factory captures this, not the
    // recorder, so it hands out whichever recorder the fixture holds at the moment it is called.
    FeatureRaceWinningsDebugTest() {
        QZLogUtil::Destroy();
        QZLogUtil::Get().SetHandlerFactory([this](LoggerType) { return recorder; });
        QZLogUtil::Get().EnableLogger(LoggerType::DotNetLogs);
    }
    // The factory points into this fixture, so it must be gone before the fixture is.
    ~FeatureRaceWinningsDebugTest() override { QZLogUtil::Destroy(); }

    // The payload's lines of one level ("LogError", "LogWarning").
    std::vector<std::string> Lines(const std::string& level) const {
        std::vector<std::string> lines;
        // A recorded call reads level|section|message. Matching the whole prefix leaves out other
        // levels and other sections, and cutting it off returns the bare message.
        const std::string prefix = level + "|" + FeatureRaceWinningsScreenData::k_logSectionName + "|";
        // rfind with position 0 can match at the start only, so this is a starts-with test.
        for (const std::string& call : recorder->Calls())
            if (call.rfind(prefix, 0) == 0) lines.push_back(call.substr(prefix.size()));
        return lines;
    }

    // Shared, because the logger's handler and the test look at the same record. Tests that need
    // an empty record put a new one here and then set the logger up again.
    std::shared_ptr<RecordingHandler> recorder = std::make_shared<RecordingHandler>();
};

// The callback accepts any track id, so the lookup of the track cannot be what stops the race from
// being made.
std::shared_ptr<FeatureRace> BuiltInRace() {
    return CreateDebugFeatureRaceForUI([](const std::string&) { return true; });
}

// The cases below make a challenge done in two ways: by progress equal to the amount, such as 1 of
// 1, or by serverCompleted with the progress still short, such as 2 of 5.
ClientRaceChallenge Challenge(int32_t index, int32_t amount, int32_t progress, const std::string& crate, bool serverCompleted = false) {
    ClientRaceChallenge challenge;
    challenge.Index = index;
    challenge.Type = RaceChallengeType::PerformXOvertakes;
    challenge.Amount = amount;
    challenge.Progress = progress;
    challenge.IsServerCompleted = serverCompleted;
    challenge.Reward = std::make_shared<RewardDataDTO>();
    // The crate's name travels in itemGUID. The tests read it back through CrateIds().
    challenge.Reward->itemGUID = crate;
    challenge.Reward->type = static_cast<int32_t>(RewardData::Type::Crate);
    challenge.Reward->amount = 1;
    return challenge;
}

// A race of the given tiers, each with the given challenges.
std::shared_ptr<FeatureRace> Race(const std::string& id, bool singleDriver, const std::vector<Tier>& types,
                                  const std::vector<ClientRaceChallenge>& challenges) {
    auto race = std::make_shared<FeatureRace>();
    race->Id = id;
    race->TrackId = "track-a";
    race->IsSingleDriverRace = singleDriver;
    std::vector<std::shared_ptr<FeatureRaceDifficulty>> tiers;
    for (Tier type : types) {
        // A new tier already owns an empty challenge list, which is filled by assignment through
        // the pointer, so the same challenges are copied into every tier asked for.
        auto tier = std::make_shared<FeatureRaceDifficulty>();
        tier->Type = type;
        tier->RaceTitleKey = "title " + std::to_string(static_cast<int32_t>(type));
        *tier->RaceChallenges = challenges;
        tiers.push_back(std::move(tier));
    }
    // The tiers are complete before the race takes them over. The local vector is moved from and
    // not used again.
    race->SetupDifficultyTiers(std::move(tiers));
    return race;
}

// Cards named driver-0, driver-1 and so on. A count of 0 gives an empty collection, which one case
// below uses to get a payload without drivers.
std::vector<std::shared_ptr<DriverCard>> Collection(int count) {
    // Static, so the rules outlive the cards whether or not a card keeps a reference to them.
    static const GameRules rules;
    std::vector<std::shared_ptr<DriverCard>> cards;
    for (int i = 0; i < count; ++i) {
        const std::string id = "driver-" + std::to_string(i);
        cards.push_back(std::make_shared<DriverCard>(id, "Driver " + std::to_string(i), "DRV", 1, 4, Rarity::Common, 100, id, 1, 1, 1, 1, 1, 1, 1, 0,
                                                     0, 0, 0, rules));
    }
    return cards;
}

TEST_F(FeatureRaceWinningsDebugTest, BuiltInRaceIsFourTiersOfTestChallengesOnAKnownTrack) {
    const std::shared_ptr<FeatureRace> race = BuiltInRace();
    // When the race is missing, the first logged error becomes the failure message. The empty
    // check comes first because front() on an empty vector is undefined.
    ASSERT_NE(race, nullptr) << (Lines("LogError").empty() ? "" : Lines("LogError").front());
    EXPECT_TRUE(race->IsSingleDriverRace);
    EXPECT_EQ(race->DifficultyTiers(), (std::vector<Tier>{Tier::Junior, Tier::Challenger, Tier::Contender, Tier::Champion}));
    for (Tier type : race->DifficultyTiers()) {
        SCOPED_TRACE(static_cast<int32_t>(type));
        const auto tier = race->TryGetDifficulty(type);
        ASSERT_NE(tier, nullptr);
        EXPECT_EQ(tier->RaceTitleKey, "UI Test Race");
        EXPECT_EQ(tier->NarrativeTextKey, "This is a fake race just for testing the UI");
        // The number of challenges is held to a range, 3 or 4, and these are assertions so that a
        // wrong tier stops the test before its challenges are examined.
        ASSERT_GE(tier->RaceChallenges->size(), 3u);
        ASSERT_LE(tier->RaceChallenges->size(), 4u);
        for (const ClientRaceChallenge& challenge : *tier->RaceChallenges) {
            EXPECT_TRUE(challenge.Type == RaceChallengeType::FinishInTopXPlace || challenge.Type == RaceChallengeType::PerformXOvertakes ||
                        challenge.Type == RaceChallengeType::AchieveLapTime);
            ASSERT_NE(challenge.Reward, nullptr);
            EXPECT_EQ(challenge.Reward->type, static_cast<int32_t>(RewardData::Type::Crate));
            EXPECT_GE(challenge.Reward->amount, 1);
            EXPECT_LE(challenge.Reward->amount, 4);
            EXPECT_FALSE(challenge.IsCompleted()) << "made without progress";
        }
    }

    // A game that does not know the track cannot make it.
    recorder = std::make_shared<RecordingHandler>();
    // Swapping the recorder is not enough: a handler already handed out would still write to the
    // old one. Destroying and enabling again makes the logger start with the new recorder.
    QZLogUtil::Destroy();
    QZLogUtil::Get().SetHandlerFactory([this](LoggerType) { return recorder; });
    QZLogUtil::Get().EnableLogger(LoggerType::DotNetLogs);
    EXPECT_EQ(CreateDebugFeatureRaceForUI([](const std::string&) { return false; }), nullptr);
    EXPECT_FALSE(Lines("LogError").empty());
}

TEST_F(FeatureRaceWinningsDebugTest, PayloadFromTheBuiltInRaceHasItsJuniorTierWithTheFirstTwoChallengesDoneAndTheDebugCrate) {
    const std::shared_ptr<FeatureRace> race = BuiltInRace();
    ASSERT_NE(race, nullptr);
    const auto junior = race->TryGetDifficulty(Tier::Junior);
    const std::vector<std::shared_ptr<DriverCard>> collection = Collection(3);
    // The collection is kept in a local so that the driver chosen for the payload can be looked up
    // in it afterwards.
    const auto payload = FeatureRaceWinningsScreenData::CreateDebugForUITesting(race, collection);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->lastMatchType, MatchType::DebugUI);
    EXPECT_EQ(payload->featureRaceId, race->Id);
    EXPECT_EQ(payload->difficultyType, Tier::Junior);
    EXPECT_EQ(payload->difficultyIndex, race->IndexOfDifficulty(Tier::Junior));
    EXPECT_EQ(payload->featureRaceTitle, "UI Test Race");
    EXPECT_EQ(payload->race, race);

    ASSERT_EQ(payload->raceChallenges.size(), junior->RaceChallenges->size());
    EXPECT_EQ(payload->CompletedChallenges(), 2);
    for (std::size_t i = 0; i < payload->raceChallenges.size(); ++i) {
        const ClientRaceChallenge& challenge = payload->raceChallenges[i];
        // The two challenges marked done are already the first two, so putting completed ones in
        // front changes nothing here and each Index still equals its position.
        EXPECT_EQ(challenge.Index, static_cast<int32_t>(i));
        EXPECT_EQ(challenge.IsCompleted(), i < 2) << i;
        // With four challenges the progress reads amount, amount, 0, 0: a completed one is filled
        // up to its own amount.
        EXPECT_EQ(challenge.Progress, i < 2 ? challenge.Amount : 0) << i;
    }
    // The starting progress is zero for the two completed challenges as well, one entry for each
    // challenge in the payload.
    EXPECT_EQ(payload->challengesInitialProgress, std::vector<int32_t>(payload->raceChallenges.size(), 0));
    // The payload must work on copies. Writing the debug progress into the race's tier would leave
    // the race itself with completed challenges.
    for (const ClientRaceChallenge& challenge : *junior->RaceChallenges) EXPECT_FALSE(challenge.IsCompleted()) << "the race's own tier is untouched";

    // One driver for the single-driver race, from the collection, with a place 1 to 23.
    ASSERT_EQ(payload->drivers.size(), 1u);
    // This compares shared pointers, so the driver has to be the very card from the collection,
    // not an equal copy.
    EXPECT_NE(std::find(collection.begin(), collection.end(), payload->drivers[0].Driver), collection.end());
    EXPECT_GE(payload->drivers[0].RaceRank, 1);
    EXPECT_LE(payload->drivers[0].RaceRank, 23);

    // One crate named by the first challenge's reward, holding a boost (5) and a car part (8).
    ASSERT_NE(payload->debugRewardsGetter, nullptr);
    EXPECT_FLOAT_EQ(payload->debugRewardsGetter->Delay, 1.0f);
    const FeatureRaceRewardsData& rewards = payload->debugRewardsGetter->Rewards;
    EXPECT_FALSE(rewards.HasNonCrateRewards());
    // The id is optional, so value_or turns a missing one into an empty string instead of failing
    // on access.
    ASSERT_EQ(rewards.CrateIds(), (std::vector<std::string>{junior->RaceChallenges->front().Reward->itemGUID.value_or("")}));
    ASSERT_EQ(rewards.CrateRewards().size(), 1u);
    const auto& inside = rewards.CrateRewards().front()->rewards;
    // The contents of a crate are optional too. Presence and size are asserted before the elements
    // are indexed.
    ASSERT_TRUE(inside.has_value());
    ASSERT_EQ(inside->size(), 2u);
    EXPECT_EQ((*inside)[0]->type, static_cast<int32_t>(RewardData::Type::Boost));
    EXPECT_EQ((*inside)[0]->amount, 5);
    EXPECT_EQ((*inside)[1]->type, static_cast<int32_t>(RewardData::Type::CarPart));
    EXPECT_EQ((*inside)[1]->amount, 8);
    // The two rewards need different ids. If both ids were missing, both would read as empty and
    // this would fail.
    EXPECT_NE((*inside)[0]->itemGUID.value_or(""), (*inside)[1]->itemGUID.value_or(""));
}

// The completed challenges come first, the rest keep their order; the drivers by the race's kind.
TEST_F(FeatureRaceWinningsDebugTest, CompletedChallengesComeFirstAndDriversFollowTheRace) {
    // order lists the Index values expected from first to last, and drivers is the expected number
    // of drivers, not their ids.
    struct Case {
        const char* name;
        std::vector<ClientRaceChallenge> challenges;
        bool singleDriver;
        int collection;
        std::vector<int32_t> order;
        std::size_t drivers;
    };
    // In the second case challenges 0 and 1 are marked done, 3 is done at 1 of 1 and 2 stays at 1
    // of 4, which gives 0, 1, 3, 2. The third reaches the same order with 3 completed by the
    // server at 2 of 5. One driver is expected for a single-driver race, two otherwise, and none
    // from an empty collection.
    const std::vector<Case> cases = {
        {"one challenge", {Challenge(0, 3, 0, "crate-a")}, false, 4, {0}, 2},
        {"a later one already done", {Challenge(0, 2, 0, "crate-a"), Challenge(1, 2, 1, "crate-b"), Challenge(2, 4, 1, "crate-c"), Challenge(3, 1, 1, "crate-d")},
         true, 2, {0, 1, 3, 2}, 1},
        {"server-completed", {Challenge(0, 2, 0, "crate-a"), Challenge(1, 2, 0, "crate-b"), Challenge(2, 5, 0, "crate-c"), Challenge(3, 5, 2, "crate-d", true)},
         false, 0, {0, 1, 3, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto race = Race("made", c.singleDriver, {Tier::Junior, Tier::Contender}, c.challenges);
        const auto payload = FeatureRaceWinningsScreenData::CreateDebugForUITesting(race, Collection(c.collection));
        ASSERT_NE(payload, nullptr);
        std::vector<int32_t> order;
        // Index still holds the place a challenge had in the race, so reading it in payload order
        // shows how the list was rearranged.
        for (const ClientRaceChallenge& challenge : payload->raceChallenges) order.push_back(challenge.Index);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(payload->drivers.size(), c.drivers);
        ASSERT_NE(payload->debugRewardsGetter, nullptr);
        EXPECT_EQ(payload->debugRewardsGetter->Rewards.CrateIds(), std::vector<std::string>{"crate-a"}) << "the first challenge's crate";
    }
}

TEST_F(FeatureRaceWinningsDebugTest, WithoutChallengesOnlyTheReasonIsLogged) {
    const std::string line = "Couldn't add debug reward crates - feature race [bare] has no race challenges!";
    // A Junior tier without challenges, and a race without a Junior tier.
    for (const auto& race : {Race("bare", false, {Tier::Junior}, {}), Race("bare", false, {Tier::Champion}, {Challenge(0, 1, 0, "crate-a")})}) {
        // A new record for each race. The check for exactly one error line would otherwise also
        // see the line logged for the race before.
        recorder = std::make_shared<RecordingHandler>();
        QZLogUtil::Destroy();
        QZLogUtil::Get().SetHandlerFactory([this](LoggerType) { return recorder; });
        QZLogUtil::Get().EnableLogger(LoggerType::DotNetLogs);
        const auto payload = FeatureRaceWinningsScreenData::CreateDebugForUITesting(race, Collection(2));
        // Lacking challenges does not stop the payload from being made. It comes back with an
        // empty list and a null debugRewardsGetter, so code using the payload has to expect that
        // null.
        ASSERT_NE(payload, nullptr);
        EXPECT_TRUE(payload->raceChallenges.empty());
        EXPECT_EQ(payload->CompletedChallenges(), 0);
        EXPECT_EQ(payload->debugRewardsGetter, nullptr);
        // Comparing the whole list proves that the reason is logged once and that no other error
        // of this section goes with it.
        EXPECT_EQ(Lines("LogError"), std::vector<std::string>{line});
    }
}

// Outside a running game there is neither a race of the game's nor a track for the built-in one.
TEST_F(FeatureRaceWinningsDebugTest, WithoutAGameNoPayloadIsMade) {
    // Called without a race or a collection, the function has to find a race itself. It first
    // warns that none was found, then tries the built-in one, and returns null when that fails as
    // well.
    EXPECT_EQ(FeatureRaceWinningsScreenData::CreateDebugForUITesting(), nullptr);
    EXPECT_EQ(Lines("LogWarning"),
              std::vector<std::string>{"Could not find any Feature Race to use in Debug UI! Trying to create a hard-coded fake one"});
    const std::vector<std::string> errors = Lines("LogError");
    ASSERT_FALSE(errors.empty());
    // Just the last error is pinned down, so the failed attempt to build the race may log errors
    // of its own before it.
    EXPECT_EQ(errors.back(), "Tried to create a hard-coded fake one and failed, aborting...");
}

}  // namespace
}  // namespace pitlune::test
