/*
 * Feeds hand-built server messages to a FeatureRacesDataManager and checks which races it keeps,
 * what progress their challenges show and what leaves through its services. The helpers build the
 * wire data from the inside out, challenges into tiers and tiers into races, with progress in the
 * same shape, and Message joins the two halves. Progress finds its race by id and its challenges
 * by position, so both sides must keep the same order. The manager reaches the fixture's fields
 * through lambdas, so a test changes the flag or clock by assignment and reads the results from
 * lists.
 */
#include "backend/request/testing/RecordingRequestHandler.h"
#include "features/race_events/feature_races/FeatureRacesDataManager.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using base::DateTime;
using base::DateTimeKind;

// The type is fixed, so a test varies the amount alone; a challenge of amount 1 counts as complete
// at progress 1.
std::shared_ptr<RaceChallengeDTO> Challenge(int32_t amount) {
    auto c = std::make_shared<RaceChallengeDTO>();
    c->type = RaceChallengeType::PerformXOvertakes;
    c->amount = amount;
    return c;
}

std::shared_ptr<FeatureRaceDifficultyTierDTO> Tier(int32_t minSeries, std::vector<int32_t> amounts) {
    auto t = std::make_shared<FeatureRaceDifficultyTierDTO>();
    t->minSeries = minSeries;
    std::vector<std::shared_ptr<RaceChallengeDTO>> challenges;
    for (int32_t a : amounts) challenges.push_back(Challenge(a));
    // Set even for no amounts, so Tier(3, {}) has a challenge list that is present but holds
    // nothing.
    t->raceChallenges = challenges;
    return t;
}

std::shared_ptr<FeatureRaceDTO> Race(const std::string& id, std::string track = "monza") {
    auto r = std::make_shared<FeatureRaceDTO>();
    r->id = id;
    r->trackId = track;
    r->startDate = DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc);
    r->endDate = DateTime(2026, 6, 1, 18, 0, 0, DateTimeKind::Utc);
    // Tier index 0 wants 3 and 1, tier index 1 wants 2; the progress values in the tests are to be
    // read against these amounts.
    r->difficulties = std::vector{Tier(0, {3, 1}), Tier(9, {2})};
    return r;
}

// Turns one tier's values into three parallel lists with one entry per value in each. The flag
// vectors may be shorter than values: {3, 0} without flags still gives two statuses of each kind.
std::shared_ptr<FeatureRaceDifficultyProgressDTO> TierProgress(std::vector<int32_t> values, std::vector<bool> completed = {},
                                                               std::vector<bool> claimed = {}) {
    auto p = std::make_shared<FeatureRaceDifficultyProgressDTO>();
    std::vector<std::shared_ptr<RaceChallengeProgressDTO>> progress;
    std::vector<std::shared_ptr<RaceChallengeStatusDTO>> done, taken;
    for (size_t i = 0; i < values.size(); ++i) {
        progress.push_back(std::make_shared<RaceChallengeProgressDTO>(RaceChallengeProgressDTO{0, values[i]}));
        auto status = [](bool yes) {
            auto s = std::make_shared<RaceChallengeStatusDTO>();
            // A false flag still produces an entry, with its status left as constructed, so the
            // positions stay aligned with the values.
            if (yes) s->status = "yes";
            return s;
        };
        // The size test has to come first, as indexing a vector past its end is undefined; a
        // missing flag reads as false.
        done.push_back(status(i < completed.size() && completed[i]));
        taken.push_back(status(i < claimed.size() && claimed[i]));
    }
    p->progress = progress;
    p->completedChallenges = done;
    p->claimedRewards = taken;
    return p;
}

std::shared_ptr<FeatureRaceUserProgressDTO> Progress(const std::string& id,
                                                     std::vector<std::shared_ptr<FeatureRaceDifficultyProgressDTO>> tiers) {
    auto p = std::make_shared<FeatureRaceUserProgressDTO>();
    p->featureRaceId = id;
    // Fewer tiers may be given than the race has; the round-up test sends one for a race with two.
    p->difficulties = std::move(tiers);
    return p;
}

std::shared_ptr<FeatureRacesDTO> Message(std::vector<std::shared_ptr<FeatureRaceDTO>> races,
                                         std::vector<std::shared_ptr<FeatureRaceUserProgressDTO>> progress = {}) {
    auto m = std::make_shared<FeatureRacesDTO>();
    // Both fields are set on every message, even to an empty list, so a test that needs an absent
    // race list has to reset the field itself.
    m->featureRaces = std::move(races);
    m->featureRaceUserProgress = std::move(progress);
    return m;
}

// Keeps the manager's order, so a comparison checks order as well as membership.
std::vector<std::string> Ids(const std::vector<std::shared_ptr<FeatureRace>>& races) {
    std::vector<std::string> ids;
    for (const auto& r : races) ids.push_back(r->Id);
    return ids;
}

struct DebugRace : FeatureRace {
    bool IsDebug() const override { return true; }
};

// The manager is declared last and therefore destroyed first, so the fields its lambdas and
// request handler pointer refer to outlive it.
struct FeatureRacesData : ::testing::Test {
    bool flag = true;
    DateTime now{2026, 6, 1, 13, 0, 0, DateTimeKind::Utc};
    std::string cacheText;
    std::vector<std::string> errors;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::pair<std::string, std::string>> events;
    testing::RecordingRequestHandler requests;
    std::unique_ptr<FeatureRacesDataManager> manager;

    void SetUp() override {
        FeatureRacesServices s;
        // Read on each call and not copied at set-up, so assigning flag in mid-test counts from
        // the manager's next query on.
        s.featureFlagEnabled = [this] { return flag; };
        s.serverTime = [this] { return now; };
        // Race uses monza by default; another track name makes the race impossible to build.
        s.trackExists = [](const std::string& track) { return track == "monza"; };
        s.loadInfoCacheText = [this] { return cacheText; };
        s.storeInfoCacheText = [this](const std::string& text) { cacheText = text; };
        s.setUserAttribute = [this](const std::string& name, const std::string& value) { attributes.emplace_back(name, value); };
        s.logCustomEvent = [this](const std::string& name, const std::map<std::string, std::string>& properties) {
            // at() throws if the property is missing, so an event without event_name fails the
            // test instead of being recorded as blank.
            events.emplace_back(name, properties.at("event_name"));
        };
        s.logError = [this](const std::string& line) { errors.push_back(line); };
        s.rewards.requestHandler = &requests;
        manager = EventSubscriberDisposable::Create<FeatureRacesDataManager>(std::move(s));
    }
    // The race must be known, since the lookup's result is dereferenced directly. Tier and index
    // are zero-based. The reference points into the race's own tier, so fetch it again after a
    // call that may drop the race.
    const ClientRaceChallenge& ChallengeOf(const std::string& race, size_t tier, size_t index) {
        return (*manager->TryGetFeatureRace(race)->TiersInAddedOrder().at(tier)->RaceChallenges).at(index);
    }
};

// Both ways in are tried, the sync and the direct AddRaceEntry. Being enabled takes the flag and a
// known race, so switching the flag on later does not bring back what was ignored.
TEST_F(FeatureRacesData, WithTheFlagOffNothingIsBuiltAddedOrUpdated) {
    flag = false;
    manager->SetContentFromServerSync(Message({Race("a"), Race("b"), Race("c")}));
    manager->AddRaceEntry(std::make_shared<DebugRace>());
    EXPECT_TRUE(manager->AllFeatureRaces().empty());
    EXPECT_FALSE(manager->IsFeatureEnabled());
    flag = true;
    EXPECT_FALSE(manager->IsFeatureEnabled());  // on, but no race known
}

TEST_F(FeatureRacesData, TheSyncDropsRacesThatCannotBeBuiltAndASecondSyncKeepsTheKnownOnes) {
    auto noTiers = Race("no-tiers");
    noTiers->difficulties = std::vector<std::shared_ptr<FeatureRaceDifficultyTierDTO>>{};
    auto emptyTier = Race("empty-tier");
    // One good tier does not save the race: a single tier without challenges rejects all of it.
    emptyTier->difficulties = std::vector{Tier(0, {2}), Tier(3, {})};
    manager->SetContentFromServerSync(
        Message({Race("a"), Race("unknown-track", "nowhere"), noTiers, emptyTier},
                {Progress("a", {TierProgress({2, 1}), TierProgress({0})})}));
    EXPECT_EQ(Ids(manager->AllFeatureRaces()), std::vector<std::string>{"a"});
    EXPECT_EQ(ChallengeOf("a", 0, 0).Progress, 2);
    EXPECT_TRUE(ChallengeOf("a", 0, 1).IsCompleted());
    // Each rejected race leaves two lines, the reason and then the skip, in message order. The
    // tier number is the zero-based index: Tier(3, {}) stands second and is reported as [1].
    const std::vector<std::string> expected{
        "Can't create FeatureRace [unknown-track] - can't find TrackData with id: nowhere",
        "Error trying to create Race Moments race from dto: unknown-track, skipping race.",
        "Can't create FeatureRace [no-tiers] - Feature Races must have at least one difficulty tier.",
        "Error trying to create Race Moments race from dto: no-tiers, skipping race.",
        "Can't create FeatureRace [empty-tier] - Difficulty Tier [1] (min series 3) must have at least one race challenge.",
        "Error trying to create Race Moments race from dto: empty-tier, skipping race."};
    EXPECT_EQ(errors, expected);

    errors.clear();
    // The same race arrives again with its progress at zero. It is refused as a duplicate with one
    // error, and the 2 of 3 from the first sync stays.
    manager->SetContentFromServerSync(Message({Race("a")}, {Progress("a", {TierProgress({0, 0}), TierProgress({0})})}));
    EXPECT_EQ(manager->RaceSetupCount(), 1u);
    EXPECT_EQ(ChallengeOf("a", 0, 0).Progress, 2);  // not reset by the second sync
    EXPECT_EQ(errors, std::vector<std::string>{"Error trying to add feature race with id [a], already added to all Feature Races array"});
}

TEST_F(FeatureRacesData, ARoundUpAppliesProgressFirstThenAddsTheNewRacesAndDropsTheUnlistedOnes) {
    manager->SetContentFromServerSync(Message({Race("a"), Race("b")}));
    // Race b gets progress 3 of 3 but is not in the list, so it goes all the same. Race c is
    // listed and still unknown, so it is added and must show the progress sent along with it: 2 of
    // 2 in its second tier.
    manager->UpdateContentFromRaceRoundup(
        Message({Race("a"), Race("c")}, {Progress("a", {TierProgress({1, 0})}), Progress("b", {TierProgress({3, 0})}),
                                         Progress("c", {TierProgress({0, 0}), TierProgress({2})})}));
    EXPECT_EQ(Ids(manager->AllFeatureRaces()), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(ChallengeOf("a", 0, 0).Progress, 1);
    EXPECT_TRUE(ChallengeOf("c", 1, 0).IsCompleted());

    // Without a race list only the progress moves.
    auto progressOnly = Message({}, {Progress("a", {TierProgress({3, 0})})});
    // Message({}) sets an empty list, which is still a list; the reset makes the field absent, the
    // case meant here.
    progressOnly->featureRaces.reset();
    manager->UpdateContentFromRaceRoundup(progressOnly);
    EXPECT_EQ(Ids(manager->AllFeatureRaces()), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(ChallengeOf("a", 0, 0).Progress, 3);
}

TEST_F(FeatureRacesData, ServerProgressNeverMovesLocalProgressBackButItsFlagsAlwaysHold) {
    manager->SetContentFromServerSync(Message({Race("a")}, {Progress("a", {TierProgress({3, 0})})}));
    // Values and flags are independent: challenge 0 is claimed although its completed flag is
    // false, and challenge 1 is completed by flag with a value above its amount of 1.
    auto reply = std::vector{Progress("a", {TierProgress({3, 9}, {false, true}, {true, false})})};
    manager->UpdateFeatureRaceProgressFromServer(base::WireRecordArray<FeatureRaceUserProgressDTO>(reply));
    EXPECT_EQ(ChallengeOf("a", 0, 0).Progress, 3);
    EXPECT_TRUE(ChallengeOf("a", 0, 0).IsRewardClaimed);
    EXPECT_EQ(ChallengeOf("a", 0, 1).Progress, 1);  // 9 stored as the amount
    EXPECT_TRUE(ChallengeOf("a", 0, 1).IsServerCompleted);
    // Challenge 0 counts by its own 3 of 3 despite the false flag from the server, and challenge 1
    // makes it two.
    EXPECT_EQ(manager->TryGetFeatureRace("a")->TiersInAddedOrder()[0]->CompletedRaceChallenges, 2);
}

TEST_F(FeatureRacesData, ARaceIsActiveFromItsStartToFiveMinutesBeforeItsEnd) {
    manager->SetContentFromServerSync(Message({Race("a")}));
    // The race ends at 18:00, so 17:55:00 is the last active moment and 17:55:01 is out; 12:00:00
    // already counts, one second earlier does not.
    const std::vector<std::pair<DateTime, size_t>> cases{
        {DateTime(2026, 6, 1, 12, 0, 0, DateTimeKind::Utc), 1},
        {DateTime(2026, 6, 1, 11, 59, 59, DateTimeKind::Utc), 0},
        {DateTime(2026, 6, 1, 17, 55, 0, DateTimeKind::Utc), 1},
        {DateTime(2026, 6, 1, 17, 55, 1, DateTimeKind::Utc), 0},
    };
    for (const auto& [at, active] : cases) {
        now = at;
        EXPECT_EQ(manager->ActiveRaceSetupCount(), active) << at.ToString();
    }
    EXPECT_EQ(manager->RaceSetupCount(), 1u);  // kept until a round-up drops it
}

TEST_F(FeatureRacesData, BootClaimsPastRewardsOnlyForRacesThatAreNotDebugRaces) {
    auto debug = std::make_shared<DebugRace>();
    debug->Id = "debug";
    auto tier = std::make_shared<FeatureRaceDifficulty>();
    ClientRaceChallenge won;
    // Finished and unclaimed, the state that makes a reward pending for race a further down; only
    // the debug mark keeps it from counting here.
    won.Amount = 1;
    won.Progress = 1;
    tier->RaceChallenges->push_back(won);
    debug->SetupDifficultyTiers({tier});
    manager->AddRaceEntry(debug);
    EXPECT_FALSE(manager->HasUnclaimedRewards());
    manager->OnGameBootFinished();
    EXPECT_TRUE(requests.calls.empty());

    manager->SetContentFromServerSync(Message({Race("a")}, {Progress("a", {TierProgress({3, 0})})}));
    EXPECT_TRUE(manager->HasUnclaimedRewards());
    manager->OnGameBootFinished();
    // The fixture gives the rewards services a request handler but no delay function, and the
    // claim is expected to be recorded by the time the boot call returns.
    ASSERT_EQ(requests.calls.size(), 1u);
    EXPECT_EQ(requests.Last().Url, "api/game/featureraces/claimallpendingrewards");
}

TEST_F(FeatureRacesData, TheMarketingServiceHearsEachChangeOfTheFlagAndEachRaceStartOncePerSave) {
    // Four boots give two reports: the flag is on for the first two and off for the others, and a
    // boot reports only a value that differs from the last one reported.
    manager->OnGameBootFinished();
    manager->OnGameBootFinished();
    flag = false;
    manager->OnGameBootFinished();
    manager->OnGameBootFinished();
    EXPECT_EQ(attributes, (std::vector<std::pair<std::string, std::string>>{{"QZMoments_FeatureEnabled", "True"},
                                                                          {"QZMoments_FeatureEnabled", "False"}}));
    // The flag is still off here and race starts are logged regardless; a repeated name is held
    // back by what the cache remembers.
    manager->BrazeManager().SetQZMomentsRaceStarted("Monaco Moment");
    manager->BrazeManager().SetQZMomentsRaceStarted("Monaco Moment");
    manager->BrazeManager().SetQZMomentsRaceStarted("Spa Moment");
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{{"QZMoments_RaceStart", "Monaco Moment"},
                                                                      {"QZMoments_RaceStart", "Spa Moment"}}));
    // The cache is the save's: a new manager over the same text remembers both.
    EXPECT_FALSE(QZMomentsInfoCache::FromText(cacheText).ShouldLogRaceStarted("Spa Moment"));
    EXPECT_EQ(QZMomentsInfoCache::FromText(cacheText).QZMomentsEnabledBrazeValue, false);
    // Unreadable text gives a cache without logged races instead of an error.
    EXPECT_TRUE(QZMomentsInfoCache::FromText("not json").QZMomentsLoggedToBraze.empty());
}

TEST_F(FeatureRacesData, ThePreviouslyPlayedRaceGivesItsTierAndARandomRaceComesFromTheList) {
    std::shared_ptr<FeatureRace> race;
    std::shared_ptr<FeatureRaceDifficulty> tier;
    EXPECT_FALSE(manager->TryGetPreviouslyPlayedFeatureRace(race, tier));
    EXPECT_EQ(manager->TryGetRandomFeatureRace(), nullptr);
    manager->SetContentFromServerSync(Message({Race("a")}));
    // The race is remembered with a tier type, and the lookup hands back the tier of that type:
    // Champion is the second of the two, index 1.
    manager->SetPreviouslyPlayedFeatureRace(manager->TryGetFeatureRace("a"), FeatureRaceDifficultyType::Champion);
    ASSERT_TRUE(manager->TryGetPreviouslyPlayedFeatureRace(race, tier));
    EXPECT_EQ(race->Id, "a");
    ASSERT_NE(tier, nullptr);
    EXPECT_EQ(tier->Type, FeatureRaceDifficultyType::Champion);
    EXPECT_EQ(race->IndexOfDifficulty(FeatureRaceDifficultyType::Champion), 1);
    // With one race in the list the random choice has a single possible result, so it can be
    // tested.
    EXPECT_EQ(manager->TryGetRandomFeatureRace()->Id, "a");
    manager->RemoveRaceEntry("missing");
    EXPECT_EQ(errors.back(), "Error trying to remove feature race with id [missing], doesn't exist in all Feature Races array");
}

}  // namespace
}  // namespace pitlune
