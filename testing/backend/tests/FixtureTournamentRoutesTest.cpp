// The fixture's club tournament: the running event of the player's club with its boards and the
// previous event's pending result in the tournament sync and the full sync (both read by the
// client's records), a claim that credits the member prize once, and refused claims.

#include "base/JsonWireReader.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/backend/FixtureTournamentRoutes.h"
#include "testing/backend/tests/RouteCallRig.h"
#include "wire/core/messages/ClubTournamentRecords.h"
#include "wire/core/messages/SyncResponse.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

// Drives the tournament routes through the inherited Call and compares the clubTournamentInfo
// section wherever it is served: the tournament sync, the full sync, the round-up and the club
// join. TournamentSync supplies the section as the reference for the other replies, which must
// name the same event id. The claim test takes the previous event's id from that section, claims
// with it and reads the section again to see the pending result gone.
class FixtureTournamentRoutesTest : public ::testing::Test, public RouteCallRig {
protected:
    // Returns the section by value, so a test can keep it and compare it with replies that come
    // after the player's state has changed.
    nlohmann::json TournamentSync() {
        const RouteAnswer sync = Call("api/game/clubtournaments/player/sync", std::nullopt);
        EXPECT_EQ(sync.status, 200) << sync.message;
        return sync.json["clubTournamentInfo"];
    }
};

TEST_F(FixtureTournamentRoutesTest, TheClubsRunningEventAndItsPendingResultAreInTheTournamentSync) {
    const nlohmann::json section = TournamentSync();
    ASSERT_TRUE(section.is_object()) << section.dump();
    const auto& event = section["clubTournament"];
    // The dates are compared as text, which orders them by time as long as both are written in the
    // same fixed-width ISO form.
    EXPECT_GT(event["endDate"].get<std::string>(), event["startDate"].get<std::string>());
    EXPECT_EQ(section["clubTournamentData"]["eventId"], event["id"]);
    // The player's own club plus its rivals.
    EXPECT_EQ(section["clubLeaderboardEntries"].size(), static_cast<size_t>(1 + kFixtureTournamentRivalClubs));
    for (const auto& row : section["clubLeaderboardEntries"]) {
        EXPECT_EQ(row["clubProperties"]["clubId"], row["clubId"]) << "the client opens a row's club by its properties";
    }
    EXPECT_FALSE(section["memberLeaderboardEntries"].empty());
    // The size is asserted first because the lines below index element 0.
    ASSERT_EQ(section["clubTournamentPendingResults"].size(), 1u);
    const auto& result = section["clubTournamentPendingResults"][0];
    EXPECT_NE(result["eventId"], event["id"]) << "the previous event's result";
    // The club prize is a crate, named by itemGUID, while the member prize is an amount of coins.
    EXPECT_EQ(result["clubPrize"]["prizes"][0]["type"], 6);
    EXPECT_EQ(result["clubPrize"]["prizes"][0]["itemGUID"], kFixtureTournamentClubPrizeCrate);
    EXPECT_EQ(result["memberPrize"]["prizes"][0]["amount"], kFixtureTournamentMemberCoins);

    const RouteAnswer full = Call("api/game/sync_v2", std::nullopt);
    ASSERT_EQ(full.status, 200) << full.message;
    EXPECT_EQ(full.json["clubTournamentInfo"]["clubTournament"]["id"], event["id"]);
}

// Both syncs read through the client's own records: every account id in them is a GUID.
TEST_F(FixtureTournamentRoutesTest, BothSyncsReadIntoTheClientsRecords) {
    const RouteAnswer own = Call("api/game/clubtournaments/player/sync", std::nullopt);
    // Declared outside the macro because ASSERT_NO_THROW runs its statement in a block of its own,
    // and the result is needed after it.
    std::shared_ptr<ClubTournamentSyncResponse> tournament;
    ASSERT_NO_THROW(tournament = base::ReadWire<ClubTournamentSyncResponse>(own.json.dump(), "ClubTournamentSyncResponse"));
    ASSERT_TRUE(tournament && tournament->clubTournamentInfo);
    const auto& results = tournament->clubTournamentInfo->clubTournamentPendingResults;
    // An absent list counts as 0 and fails the assertion here, before front() would touch an empty
    // optional.
    ASSERT_EQ(results.has_value() ? results->size() : 0u, 1u);
    const auto& result = *results->front();
    // The result, the player's tournament data and the member prize must all carry the same
    // account id, though they are separate parts of the section.
    EXPECT_EQ(result.quarnId, tournament->clubTournamentInfo->clubTournamentData->quarnId);
    ASSERT_TRUE(result.memberPrize);
    EXPECT_EQ(result.memberPrize->userId, result.quarnId);

    const RouteAnswer full = Call("api/game/sync_v2", std::nullopt);
    std::shared_ptr<SyncResponse> sync;
    ASSERT_NO_THROW(sync = base::ReadWire<SyncResponse>(full.json.dump(), "SyncResponse"));
    ASSERT_TRUE(sync && sync->clubTournamentInfo);
    EXPECT_EQ(sync->clubTournamentInfo->clubTournament->id, tournament->clubTournamentInfo->clubTournament->id);
}

// The round-up and a club join carry the player's section too; outside a club it is null.
TEST_F(FixtureTournamentRoutesTest, TheRoundupAndAClubJoinCarryTheSection) {
    // Kept from before the player leaves, so the section served after the rejoin can be checked
    // against the same event.
    const nlohmann::json event = TournamentSync()["clubTournament"];
    const RouteAnswer roundup = Call("api/game/raceroundup_v2");
    ASSERT_EQ(roundup.status, 200) << roundup.message;
    EXPECT_EQ(roundup.json["clubTournamentInfo"]["clubTournament"]["id"], event["id"]);

    const std::string clubId = FixtureClubRest::SampleClub()->clubId;
    // Asserted, because the null section expected next means something only once the player is out
    // of the club.
    ASSERT_EQ(Call("api/game/clubs/leaveclub", Payload{{"clubId", clubId}}).status, 200);
    EXPECT_TRUE(Call("api/game/raceroundup_v2").json["clubTournamentInfo"].is_null());
    const RouteAnswer joined = Call("api/game/clubs/joinclub", Payload{{"clubId", clubId}});
    ASSERT_EQ(joined.status, 200) << joined.message;
    // The outcome of a join is in the body: status 200 alone does not say that the player got in,
    // result 0 does.
    ASSERT_EQ(joined.json["result"], 0);
    EXPECT_EQ(joined.json["clubTournamentInfo"]["clubTournament"]["id"], event["id"]);
    // The rejoined player has his own tournament data again, tied to the running event, and not
    // just the event itself.
    EXPECT_EQ(joined.json["clubTournamentInfo"]["clubTournamentData"]["eventId"], event["id"]);
}

TEST_F(FixtureTournamentRoutesTest, APendingResultIsClaimedOnceForItsCoins) {
    const nlohmann::json section = TournamentSync();
    ASSERT_EQ(section["clubTournamentPendingResults"].size(), 1u);
    // The claim is addressed by the id of the event that has ended, which the sync hands out with
    // the pending result.
    const std::string eventId = section["clubTournamentPendingResults"][0]["eventId"];
    const int64_t coins = Balance("softCurrency");

    // The name goes into the failure message, so a failing row can be told from the others.
    struct Refusal {
        const char* name;
        Payload body;
        int32_t status;
    };
    // A missing or malformed id is a bad request, 400. The running event's id is well formed but
    // has no result to claim yet, so it gets 404.
    const Refusal refusals[] = {
        {"not a GUID", {{"eventId", "e-1"}}, 400},
        {"no eventId", Payload::object(), 400},
        {"the running event", {{"eventId", section["clubTournament"]["id"]}}, 404},
    };
    // Sent before the valid claim: the balance checked after that claim is the starting one plus a
    // single prize, so a refusal that paid out would be noticed.
    for (const Refusal& r : refusals) EXPECT_EQ(Call("api/game/clubtournaments/claimprize", r.body).status, r.status) << r.name;

    const RouteAnswer claimed = Call("api/game/clubtournaments/claimprize", Payload{{"eventId", eventId}});
    ASSERT_EQ(claimed.status, 200) << claimed.message;
    EXPECT_EQ(claimed.json["pendingUserResult"]["eventId"], eventId);
    EXPECT_EQ(claimed.json["prizeDefinition"]["memberRewards"][0]["amount"], kFixtureTournamentMemberCoins);
    EXPECT_EQ(claimed.json["rewards"].size(), 2u);
    EXPECT_EQ(claimed.json["user"]["softCurrency"], coins + kFixtureTournamentMemberCoins);
    // Once claimed, the result is no longer pending, so the same id now gets the 404 that the
    // running event got.
    EXPECT_EQ(Call("api/game/clubtournaments/claimprize", Payload{{"eventId", eventId}}).status, 404) << "claimed already";
    EXPECT_EQ(Balance("softCurrency"), coins + kFixtureTournamentMemberCoins);
    // Read from a new sync, which shows that the claim removed the stored result and did not
    // merely answer so.
    EXPECT_TRUE(TournamentSync()["clubTournamentPendingResults"].empty());
}

}  // namespace
}  // namespace pitlune::testing
