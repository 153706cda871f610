// The fixture's weekly league across its clock: running, awarding, awarded; each prize paid
// once with its division change, the content's divisions, and the sync's league sections.

#include "testing/backend/FixtureLeagueRoutes.h"
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace pitlune::testing {
namespace {

// Moves a settable clock through the life of one weekly league and checks what the league, claim,
// content and sync routes answer on the way. The fixture's constructor gives the backend a clock
// that reads now and sets the league up around kStart, so a test changes phase by storing a later
// time, without waiting. A claim has an effect only after the award time, and it then changes the
// balance, the division and the pending list together. The last test uses a bare rig with no
// league and compares the sync with the sample it is built from.
constexpr int64_t kStart = 1798761600;  // 2027-01-01T00:00:00Z

// A value that is not text comes back as its JSON dump, so a null shows up as "null" in the failed
// comparison instead of throwing from get.
std::string S(const nlohmann::json& j) { return j.is_string() ? j.get<std::string>() : j.dump(); }
// Yields -999, which no check here expects, for anything but a JSON integer. The checks are thus
// strict about the type: "4" or 4.0 fails where 4 is expected.
int64_t I(const nlohmann::json& j) { return j.is_number_integer() ? j.get<int64_t>() : -999; }

class FixtureLeagueRoutesTest : public ::testing::Test, public RouteCallRig {
protected:
    // The base rig and the members declared below, now among them, are initialised before this
    // body runs, so the clock has a valid time from the first call.
    FixtureLeagueRoutesTest() {
        rig.backend.SetClock([this] { return now.load(); });
        FixtureLeague::Setup setup;
        // At kStart the league is three days old with an hour left. It ends at kStart + 3600 and
        // is awarded 60 s later, at kStart + 3660; the times stored by the test fall on either
        // side of these.
        setup.start = kStart - 3 * 24 * 3600;
        setup.end = kStart + 3600;
        setup.awardDelaySeconds = 60;
        rig.backend.League().SetUp(setup);
    }
    // Atomic, so the clock callback may read it on another thread while the test stores a new
    // time.
    std::atomic<int64_t> now{kStart};
    const std::string board = std::string("api/game/league/weeklyleague/") + kFixtureLeagueId + "/" + kFixtureLeagueBucketId;
    const Payload claim{{"eventId", kFixtureLeagueId}, {"bucketId", kFixtureLeagueBucketId}};
    const Payload earlierClaim{{"eventId", kFixtureLeagueEarlierId}, {"bucketId", kFixtureLeagueEarlierBucketId}};
};

TEST_F(FixtureLeagueRoutesTest, TheLeagueFollowsTheClockAndEachPrizeIsPaidOnceWithItsDivisionChange) {
    // Running: the player second of twenty in division 4, nothing to claim.
    RouteAnswer current = Call("api/game/league/weeklyleague/current", std::nullopt);
    ASSERT_EQ(current.status, 200) << current.message;
    EXPECT_EQ(S(current.json["qzEvent"]["id"]), kFixtureLeagueId);
    // The state is 1 while the league runs, 2 once it has ended, and 0 for a league still to
    // start.
    EXPECT_EQ(I(current.json["qzEvent"]["state"]), 1);
    EXPECT_EQ(S(current.json["playerData"]["bucketId"]), kFixtureLeagueBucketId);
    EXPECT_EQ(I(current.json["user"]["currentDivision"]), 4);
    const RouteAnswer entries = Call(board, std::nullopt);
    ASSERT_EQ(entries.status, 200) << entries.message;
    ASSERT_EQ(entries.json["leaderboardEntries"].size(), 20u);
    // Counts the other entries scoring over 925. Exactly one keeps the player second, the position
    // his prize reports later.
    int above = 0;
    for (const auto& e : entries.json["leaderboardEntries"]) {
        if (S(e["quarnId"]) != player && I(e["eventScore"]) > 925) ++above;
    }
    EXPECT_EQ(above, 1) << "one bot above the player";
    EXPECT_TRUE(Call("api/game/league/pendingprizes", std::nullopt).json["prizes"].empty());
    // The same payload is accepted once the league is awarded, so it is the time and not the ids
    // that refuses it here.
    EXPECT_EQ(Call("api/game/claimeventprize", claim).status, 404);

    // Ended, not awarded yet: registration refused, still nothing pending.
    now = kStart + 3601;
    // One second past the end and 59 s short of the award.
    EXPECT_EQ(I(Call("api/game/league/weeklyleague/current", std::nullopt).json["qzEvent"]["state"]), 2);
    EXPECT_EQ(Call("api/game/league/register", Payload{{"eventId", kFixtureLeagueId}}).status, 400);
    EXPECT_TRUE(Call("api/game/league/pendingprizes", std::nullopt).json["prizes"].empty());

    // Awarded: both prizes, the ended league's first.
    now = kStart + 3661;
    const RouteAnswer pending = Call("api/game/league/pendingprizes", std::nullopt);
    // The earlier league's prize appears only now as well: the list was empty in both phases
    // before.
    ASSERT_EQ(pending.json["prizes"].size(), 2u);
    EXPECT_EQ(S(pending.json["prizes"][0]["eventId"]), kFixtureLeagueId);
    EXPECT_EQ(I(pending.json["prizes"][0]["leaderboardPosition"]), 2);
    EXPECT_EQ(S(pending.json["prizes"][1]["eventId"]), kFixtureLeagueEarlierId);
    const int64_t coins = Balance("softCurrency");
    const RouteAnswer claimed = Call("api/game/claimeventprize", claim);
    ASSERT_EQ(claimed.status, 200) << claimed.message;
    // Second place lies within the three promotion places of division 4, so the player moves to 5.
    EXPECT_EQ(I(claimed.json["user"]["currentDivision"]), 5);
    EXPECT_EQ(I(claimed.json["prizeDefinition"]["index"]), 4);
    EXPECT_EQ(claimed.json["leaderboardEntries"].size(), 20u);
    ASSERT_EQ(claimed.json["crateRewards"].size(), 1u);
    EXPECT_EQ(S(claimed.json["crateRewards"][0]["crateId"]), kFixtureLeagueCrateId);
    bool promoted = false;
    for (const auto& r : claimed.json["rewards"]) promoted = promoted || (I(r["type"]) == 9 && I(r["amount"]) == 1);
    EXPECT_TRUE(promoted) << claimed.json["rewards"].dump();
    // The crate is opened by the claim itself: its coins arrive together with the prize's 500.
    EXPECT_EQ(Balance("softCurrency"), coins + 500 + kFixtureLeagueCrateCoins);
    EXPECT_EQ(Call("api/game/claimeventprize", claim).status, 404) << "paid once";

    const RouteAnswer earlier = Call("api/game/claimeventprize", earlierClaim);
    ASSERT_EQ(earlier.status, 200) << earlier.message;
    // Still 5 and not 4: the older league's prize, claimed after the promotion, must not bring
    // back the division held before it.
    EXPECT_EQ(I(earlier.json["user"]["currentDivision"]), 5) << "tenth place changes no division";
    EXPECT_TRUE(earlier.json["crateRewards"].empty());
    EXPECT_EQ(Balance("softCurrency"), coins + 500 + kFixtureLeagueCrateCoins + 200);
    EXPECT_TRUE(Call("api/game/league/pendingprizes", std::nullopt).json["prizes"].empty());
    // The claims are listed in the order they were paid. The two refused attempts, before the
    // award and after payment, leave no entry.
    EXPECT_EQ(rig.backend.League().Claims(),
              (std::vector<std::string>{player + " " + kFixtureLeagueId, player + " " + kFixtureLeagueEarlierId}));

    // The next league is scheduled; the player holds no entry in it.
    current = Call("api/game/league/weeklyleague/current", std::nullopt);
    EXPECT_EQ(S(current.json["qzEvent"]["id"]), kFixtureLeagueNextId);
    EXPECT_EQ(I(current.json["qzEvent"]["state"]), 0);
    EXPECT_TRUE(current.json["playerData"].is_null());
}

TEST_F(FixtureLeagueRoutesTest, TheContentHoldsThirteenDivisionsAndTheSyncTheLeague) {
    const RouteAnswer content = Call("api/content/latest_v2", std::nullopt);
    ASSERT_EQ(content.status, 200) << content.message;
    const nlohmann::json& divisions = content.json["divisions"];
    ASSERT_EQ(divisions.size(), 13u);
    struct Zones {
        int index, promotion, relegation;
        double bonus;
    };
    // The lowest division relegates nobody and the highest promotes nobody. The bonus grows by 2.5
    // a division: 100 + 4 * 2.5 = 110, 100 + 5 * 2.5 = 112.5 and 100 + 12 * 2.5 = 130. These
    // values are exact in binary, so comparing doubles for equality works.
    for (const Zones& z : {Zones{0, 3, 0, 100.0}, Zones{4, 3, 3, 110.0}, Zones{5, 3, 3, 112.5}, Zones{12, 0, 3, 130.0}}) {
        const nlohmann::json& d = divisions[static_cast<size_t>(z.index)];
        EXPECT_EQ(I(d["index"]), z.index);
        EXPECT_EQ(I(d["promotionThreshold"]), z.promotion) << z.index;
        EXPECT_EQ(I(d["demotionThreshold"]), z.relegation) << z.index;
        EXPECT_EQ(d["bonusCardMultiplier"].get<double>(), z.bonus) << z.index;
    }
    const RouteAnswer sync = Call("api/game/sync_v2", std::nullopt);
    ASSERT_EQ(sync.status, 200) << sync.message;
    EXPECT_EQ(S(sync.json["weeklyEvent"]["id"]), kFixtureLeagueId);
    EXPECT_EQ(I(sync.json["weeklyEvent"]["bucketSize"]), 20);
    EXPECT_EQ(S(sync.json["weeklyEventPlayerData"]["bucketId"]), kFixtureLeagueBucketId);
    ASSERT_EQ(sync.json["allEventPlayerData"].size(), 2u) << "the running league and the earlier one";
    EXPECT_TRUE(sync.json["pendingEventPrizes"].empty());
    EXPECT_EQ(I(sync.json["user"]["currentDivision"]), 4);
}

// With no league set up the sync keeps the sample's league sections as they are, and the
// player's profile keeps its division.
TEST(FixtureLeagueOff, TheSyncKeepsTheSampleLeagueSections) {
    // A plain TEST with its own rig, because the fixture class above would set a league up in its
    // constructor.
    RouteCallRig off;
    const RouteAnswer sync = off.Call("api/game/sync_v2", std::nullopt);
    ASSERT_EQ(sync.status, 200) << sync.message;
    const nlohmann::json sample = nlohmann::json::parse(FixtureBackend::SampleReply("sync_heavy_player.json"));
    for (const char* key : {"weeklyEvent", "weeklyEventPlayerData", "allEventPlayerData", "pendingEventPrizes"}) {
        EXPECT_EQ(sync.json[key], sample[key]) << key;
    }
    EXPECT_EQ(sync.json["user"]["currentDivision"], sample["user"]["currentDivision"]);
    // Confirms the premise: serving the sync did not set a league up by itself.
    EXPECT_FALSE(off.rig.backend.League().IsSetUp());
}

}  // namespace
}  // namespace pitlune::testing
