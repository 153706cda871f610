// The fixture's sprint race, collection milestone and feature race claim routes: a registration
// the next sync shows, a pending prize credited once, milestone claims gated by points and
// claimed once, feature race claims answered with their reward lists, and the refusals of
// malformed ids and fields.

#include "testing/backend/FixtureEconomyRoutes.h"
#include "testing/backend/FixtureEventRoutes.h"
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

// Calls the sprint race, collection milestone and feature race routes one after another and checks
// the status, the reply body and the player's coins. RouteCallRig supplies the backend, the player
// and Call; SprintSync reads the sprint section anew, so what a registration or claim answered can
// be compared with what the server holds afterwards. The order of calls inside a test matters: a
// repeated claim or registration is refused because an earlier one succeeded. GoogleTest builds a
// new fixture object, and with it a new rig, for each test, so a test prepares its own series,
// coins and points.
class FixtureEventRoutesTest : public ::testing::Test, public RouteCallRig {
protected:
    // The status is checked with EXPECT because ASSERT expands to a bare return, which does not
    // compile in a function that returns a value. A failed sync is therefore recorded and the test
    // runs on.
    nlohmann::json SprintSync() {
        const RouteAnswer sync = Call("api/game/sprintrace/player/sync_v2", std::nullopt);
        EXPECT_EQ(sync.status, 200) << sync.message;
        return sync.json["sprintRaceInfo"];
    }
};

TEST_F(FixtureEventRoutesTest, ARegistrationIsSeenByTheNextSyncAndMadeOnce) {
    // A player of the common steps' top series (the sample player's own is higher).
    rig.backend.SetProfileValue(player, "currentSeries", kFixtureSprintBucketSeries);
    // The baseline before entering: with no player data and no leaderboard here, the values found
    // after the registration can only come from it.
    const nlohmann::json before = SprintSync();
    EXPECT_EQ(before["sprintRace"]["id"], kFixtureSprintEventId);
    EXPECT_TRUE(before["sprintRacePlayerData"].is_null());
    EXPECT_TRUE(before["sprintRaceLeaderboardEntries"].empty());

    const RouteAnswer entered = Call("api/game/sprintrace/register", Payload{{"eventId", kFixtureSprintEventId}});
    ASSERT_EQ(entered.status, 200) << entered.message;
    EXPECT_EQ(entered.json["bucketSeries"], kFixtureSprintBucketSeries);
    EXPECT_EQ(entered.json["leaderboardEntries"].size(), 4u);
    // The bucket id is compared with the one the registration answered and not with a constant:
    // the server may pick the bucket, but both replies must name the same one.
    const nlohmann::json after = SprintSync();
    EXPECT_EQ(after["sprintRacePlayerData"]["bucketId"], entered.json["playerData"]["bucketId"]);
    EXPECT_EQ(after["sprintRaceBucketSeriesIndex"], kFixtureSprintBucketSeries);
    EXPECT_EQ(after["sprintRaceLeaderboardEntries"].size(), 4u);

    struct Refusal {
        const char* name;
        Payload body;
        int32_t status;
    };
    // The first row depends on the registration above having succeeded, as it sends the same id
    // again. An ended event's id is well formed but cannot be entered, hence 404, while a
    // malformed or absent id is 400.
    const Refusal refusals[] = {
        {"again", {{"eventId", kFixtureSprintEventId}}, 400},
        {"no event id", Payload::object(), 400},
        {"not a GUID", {{"eventId", "event-1"}}, 400},
        {"an ended event", {{"eventId", kFixtureSprintPastEventId}}, 404},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(Call("api/game/sprintrace/register", r.body).status, r.status) << r.name;
}

// The event's prize steps cover series 0 to 2; a player in a higher series has a step of his
// own (its index his series) and is entered in that series.
TEST_F(FixtureEventRoutesTest, APlayerAboveTheCommonStepsHasAStepOfHisOwnAndIsEnteredInHisSeries) {
    // One player's series with what the server should make of it. stepIndexes is compared as a
    // whole vector, so the order and the number of the prize steps count too.
    struct SeriesCase {
        int64_t series;
        std::vector<int64_t> stepIndexes;
        int64_t bucketSeries;
    };
    // Series 0 and 2 are the two ends of the common steps and share one bucket series, so a player
    // in series 0 is not entered in series 0 itself. Series 280 lies above them: it adds a fourth
    // step with index 280 and is entered in 280.
    const SeriesCase cases[] = {{0, {0, 1, 2}, kFixtureSprintBucketSeries},
                                {2, {0, 1, 2}, kFixtureSprintBucketSeries},
                                {280, {0, 1, 2, 280}, 280}};
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.series);
        // LogIn makes a new player for each case; with the same one, the second registration would
        // be refused as a repeat. It has to come before SetProfileValue, which writes to the
        // player current at that moment.
        LogIn();
        rig.backend.SetProfileValue(player, "currentSeries", c.series);
        std::vector<int64_t> indexes;
        // The reply is kept in a named variable because the loop walks a reference into it.
        // Looping straight over SprintSync()["sprintRace"] would, before C++23, read a temporary
        // that is already destroyed.
        const nlohmann::json sync = SprintSync();
        for (const auto& step : sync["sprintRace"]["prizeDefinitions"]) {
            indexes.push_back(step["index"].get<int64_t>());
            EXPECT_GT(step["requiredSprintRacePoints"].get<int64_t>(), 0);
        }
        EXPECT_EQ(indexes, c.stepIndexes);
        const RouteAnswer entered = Call("api/game/sprintrace/register", Payload{{"eventId", kFixtureSprintEventId}});
        ASSERT_EQ(entered.status, 200) << entered.message;
        EXPECT_EQ(entered.json["bucketSeries"], c.bucketSeries);
        EXPECT_EQ(SprintSync()["sprintRaceBucketSeriesIndex"], c.bucketSeries);
    }
}

TEST_F(FixtureEventRoutesTest, APendingPrizeIsCreditedOnce) {
    // Nothing in the test creates the prize: the player starts with one pending from the past
    // event.
    ASSERT_EQ(SprintSync()["sprintRacePendingEventPrizes"].size(), 1u);
    const int64_t coins = Balance("softCurrency");
    // The same payload serves the accepted claim and its repeat, so the repeat's 404 can be due
    // only to the prize being gone.
    const Payload claim{{"eventId", kFixtureSprintPastEventId}, {"bucketId", kFixtureSprintPastBucketId}};
    // Another bucket of the same event, or ids that are no GUIDs, claim nothing.
    EXPECT_EQ(Call("api/game/sprintrace/claimprize",
                   Payload{{"eventId", kFixtureSprintPastEventId}, {"bucketId", kFixtureSprintEventId}})
                  .status,
              404);
    EXPECT_EQ(Call("api/game/sprintrace/claimprize", Payload{{"eventId", kFixtureSprintPastEventId}, {"bucketId", 3}}).status,
              400);
    // The refused claims paid nothing, and the claim that follows shows they did not use up the
    // prize either.
    EXPECT_EQ(Balance("softCurrency"), coins);

    const RouteAnswer claimed = Call("api/game/sprintrace/claimprize", claim);
    ASSERT_EQ(claimed.status, 200) << claimed.message;
    EXPECT_EQ(claimed.json["prize"]["leaderboardPosition"], 2);
    EXPECT_EQ(claimed.json["user"]["softCurrency"], coins + kFixtureSprintPrizeCoins);
    EXPECT_TRUE(claimed.json["sprintRacePendingEventPrizes"].empty());
    EXPECT_EQ(Call("api/game/sprintrace/claimprize", claim).status, 404);
    EXPECT_EQ(Balance("softCurrency"), coins + kFixtureSprintPrizeCoins);
    EXPECT_TRUE(SprintSync()["sprintRacePendingEventPrizes"].empty());
}

TEST_F(FixtureEventRoutesTest, MilestonesAreClaimedOnceTheirPointsAreReached) {
    const std::string claim = "api/game/collectionmilestones/claimprize";
    const std::string add = "debug/api/cards/collectionmilestones/addpoints";
    EXPECT_EQ(Call(claim, Payload{{"index", 0}, {"season", kFixtureCollectionSeason}}).status, 400);  // 0 points

    // Points from a card upgrade and from the debug path add up: 5 + 5 = 10 reaches milestone 0.
    rig.backend.SetProfileValue(player, "softCurrency", 1000);
    ASSERT_EQ(Call("api/game/upgradecard", Payload{{"cardId", "fixture-part-engine"}}).status, 200);
    const RouteAnswer added = Call(add, Payload{{"points", 5}});
    ASSERT_EQ(added.status, 200) << added.message;
    EXPECT_EQ(added.json["collectionPlayerData"]["currentPoints"], 10);

    // Read after the upgrade, which spends coins of its own; an earlier reading would mix the
    // upgrade's price into the expected prize.
    const int64_t coins = Balance("softCurrency");
    const RouteAnswer first = Call(claim, Payload{{"index", 0}, {"season", kFixtureCollectionSeason}});
    ASSERT_EQ(first.status, 200) << first.message;
    EXPECT_EQ(first.json["collectionPlayerData"]["prizeLevelsClaimed"], (nlohmann::json{true, false, false}));
    EXPECT_EQ(first.json["user"]["softCurrency"], coins + kFixtureCollectionPrizeCoins);

    struct Refusal {
        const char* name;
        // Refers to one of the two path strings above, which must outlive the table.
        const std::string& path;
        Payload body;
        int32_t status;
    };
    // The player now holds 10 points with milestone 0 claimed. The track has three milestones, as
    // the three claimed flags show, so index 3 is the first one past it. An index off the track is
    // 404; an existing milestone that cannot be claimed now is 400.
    const Refusal refusals[] = {
        {"claimed already", claim, {{"index", 0}, {"season", kFixtureCollectionSeason}}, 400},
        {"not reached (25 needed)", claim, {{"index", 1}, {"season", kFixtureCollectionSeason}}, 400},
        {"past the track", claim, {{"index", 3}, {"season", kFixtureCollectionSeason}}, 404},
        {"a negative index", claim, {{"index", -1}, {"season", kFixtureCollectionSeason}}, 404},
        {"another season", claim, {{"index", 0}, {"season", kFixtureCollectionSeason + 1}}, 400},
        {"an index as text", claim, {{"index", "0"}, {"season", kFixtureCollectionSeason}}, 400},
        {"no points", add, Payload::object(), 400},
        {"zero points", add, {{"points", 0}}, 400},
        {"negative points", add, {{"points", -5}}, 400},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(Call(r.path, r.body).status, r.status) << r.name;
    EXPECT_EQ(Balance("softCurrency"), coins + kFixtureCollectionPrizeCoins);
    // 10 + 15 = 25 lands exactly on milestone 1's threshold, so the claim below also proves that
    // reaching the number is enough. The sum shows too that the refused additions changed nothing
    // and that claiming milestone 0 spent no points.
    EXPECT_EQ(Call(add, Payload{{"points", 15}}).json["collectionPlayerData"]["currentPoints"], 25);
    EXPECT_EQ(Call(claim, Payload{{"index", 1}, {"season", kFixtureCollectionSeason}}).status, 200);
}

// The client claims a feature race's rewards again every 5 s while a reply carries no "rewards"
// list: both claims are answered at once, with the lists present and empty and the profile.
TEST_F(FixtureEventRoutesTest, FeatureRaceClaimsAreAnsweredWithTheirRewardListsAtOnce) {
    const int64_t coins = Balance("softCurrency");
    struct Claim {
        const char* name;
        // Points into one of the two strings declared below, which have to stay alive while the
        // table is used.
        const char* path;
        Payload body;
        int32_t status;
    };
    const std::string all = "api/game/featureraces/claimallpendingrewards";
    const std::string one = "api/game/featureraces/claimrewards";
    // Unlike the sprint routes, a race id need not be a GUID here: "grid-36421" is accepted and an
    // empty one refused. Tier 0 is valid, so -1 is the nearest value below the range.
    const Claim claims[] = {
        {"all pending", all.c_str(), Payload::object(), 200},
        {"one tier", one.c_str(), {{"featureRaceId", "grid-36421"}, {"difficultyIndex", 0}}, 200},
        {"no race id", one.c_str(), {{"difficultyIndex", 0}}, 400},
        {"an empty race id", one.c_str(), {{"featureRaceId", ""}, {"difficultyIndex", 0}}, 400},
        {"a negative tier", one.c_str(), {{"featureRaceId", "grid-36421"}, {"difficultyIndex", -1}}, 400},
        {"a tier as text", one.c_str(), {{"featureRaceId", "grid-36421"}, {"difficultyIndex", "0"}}, 400},
    };
    for (const Claim& c : claims) {
        const RouteAnswer answer = Call(c.path, c.body);
        ASSERT_EQ(answer.status, c.status) << c.name << ": " << answer.message;
        if (c.status != 200) continue;
        EXPECT_EQ(answer.json["user"]["quarnId"], player) << c.name;
        // is_array is needed beside empty, because a JSON null also counts as empty and would pass
        // for a list.
        for (const char* list : {"rewards", "crateRewards", "cardRecords"}) {
            EXPECT_TRUE(answer.json[list].is_array() && answer.json[list].empty()) << c.name << " " << list;
        }
        // The progress entries belong to the single race's claim alone. The comparison is by
        // content, since one is a std::string.
        EXPECT_EQ(answer.json.contains("updatedProgressEntries"), c.path == one) << c.name;
    }
    EXPECT_EQ(Balance("softCurrency"), coins);
}

}  // namespace
}  // namespace pitlune::testing
