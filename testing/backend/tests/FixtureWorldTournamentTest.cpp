// The coherent world's club tournament as the backend answers the world player: the running
// tournament with his club and clubmates on its boards and no registration at launch; the
// tournament's sync enters him, and every later sync carries the registration; outside his club
// he takes no part.
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace pitlune::testing {
namespace {

// The claim test also sends this id as an event id, where it matches no event and must be refused
// with 404.
constexpr const char* kWorldClub = "5c8cdb78-0180-979e-0af5-00e7422a43a2";
constexpr const char* kWorldPlayer = "6f1c2a9e-4b7d-4e25-9a3c-1d8e5b2f7c40";
constexpr const char* kTournamentSync = "api/game/clubtournaments/player/sync";

// Narrows the base rig's call to its JSON for requests that must succeed. A test that expects a
// refusal names WorldRouteRig::Call itself, because this Call would fail the test on a 404.
class WorldTournamentRig : public WorldRouteRig {
public:
    // The route's JSON; a status other than 200 fails the test.
    nlohmann::json Call(const std::string& path, std::optional<Payload> body = std::nullopt) {
        // The qualified name is needed: an unqualified Call would find this method again and
        // recurse without end.
        const RouteAnswer answer = WorldRouteRig::Call(path, std::move(body));
        EXPECT_EQ(answer.status, 200) << path << ": " << answer.message;
        return answer.json;
    }
    // Each call makes a new sync and returns a copy, so a section held by a test is a snapshot
    // that later requests don't change.
    nlohmann::json Section() { return Call("api/game/sync_v2")["clubTournamentInfo"]; }
};

TEST(FixtureWorldTournamentTest, TheBoardsHoldHisClubAndClubmatesAndHeIsNotEnteredAtLaunch) {
    WorldTournamentRig world;
    const nlohmann::json section = world.Section();
    // Stops the test here if the section is missing, since the lookups below index a const JSON
    // value and need their keys to exist.
    ASSERT_TRUE(section.is_object());
    EXPECT_TRUE(section["clubTournament"].is_object());
    EXPECT_TRUE(section["clubTournamentData"].is_null()) << "not entered at launch";
    EXPECT_TRUE(section["clubTournamentPendingResults"].empty());

    const nlohmann::json clubs = section["clubLeaderboardEntries"];
    ASSERT_EQ(clubs.size(), 5u);
    EXPECT_EQ(clubs[1]["clubId"], kWorldClub);
    EXPECT_EQ(clubs[1]["clubProperties"]["clubId"], kWorldClub);
    EXPECT_EQ(clubs[1]["numMembers"], 12);
    // Strictly falling, so two clubs with equal scores fail here; the members' board below accepts
    // ties.
    for (std::size_t i = 1; i < clubs.size(); ++i) EXPECT_GT(clubs[i - 1]["score"], clubs[i]["score"]) << "by score";
    for (const auto& club : clubs) EXPECT_FALSE(club["isFake"].get<bool>());

    const nlohmann::json members = section["memberLeaderboardEntries"];
    ASSERT_EQ(members.size(), 12u);
    int player = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Counted rather than just found, so both a missing player and one listed twice fail the
        // check after the loop.
        if (members[i]["quarnId"] == kWorldPlayer) ++player;
        EXPECT_EQ(members[i]["clubId"], kWorldClub);
        if (i > 0) {
            EXPECT_GE(members[i - 1]["score"], members[i]["score"]) << "by score";
        }
    }
    EXPECT_EQ(player, 1);
    EXPECT_EQ(members[0]["socialName"], "Dana Rusk") << "the president leads his club's points";
}

TEST(FixtureWorldTournamentTest, TheTournamentsSyncEntersHimAndLaterSyncsKeepHisRegistration) {
    WorldTournamentRig world;
    const nlohmann::json entered = world.Call(kTournamentSync)["clubTournamentInfo"];
    ASSERT_TRUE(entered["clubTournamentData"].is_object());
    EXPECT_EQ(entered["clubTournamentData"]["quarnId"], kWorldPlayer);
    // The registration must name the tournament carried in the same reply.
    EXPECT_EQ(entered["clubTournamentData"]["eventId"], entered["clubTournament"]["id"]);
    EXPECT_EQ(entered["clubTournamentRegistrationStatus"], "Success");
    // Compares the whole object: the general sync must repeat the registration unchanged, and so
    // must a second tournament sync.
    EXPECT_EQ(world.Section()["clubTournamentData"], entered["clubTournamentData"]);
    EXPECT_EQ(world.Call(kTournamentSync)["clubTournamentInfo"]["clubTournamentData"], entered["clubTournamentData"]) << "entered once";

    // Outside his club he takes no part.
    world.Call("api/game/clubs/leaveclub", Payload{{"clubId", kWorldClub}});
    // The same call that entered him before now yields no registration, and the general sync has
    // dropped the earlier one too.
    EXPECT_TRUE(world.Call(kTournamentSync)["clubTournamentInfo"]["clubTournamentData"].is_null());
    EXPECT_TRUE(world.Section()["clubTournamentData"].is_null());
}

// The sample's tournament ends on 2026-06-20 at 12:00.
constexpr int64_t kWorldTournamentEnd = 1781956800;

TEST(FixtureWorldTournamentTest, PastItsEndHeTookPartTheResultsAreAwaitedThenHisResultIsClaimedOnce) {
    WorldTournamentRig world;
    // The fixture's server thread reads the clock while the test moves it.
    std::atomic<int64_t> now = kWorldTournamentEnd + 3600;
    // The clock reads the variable on each call, so assigning to it later moves the backend's time
    // without setting a clock again.
    world.rig.backend.SetClock([&now] { return now.load(); });
    const nlohmann::json awaiting = world.Section();
    EXPECT_TRUE(awaiting["clubTournamentData"].is_null()) << "his registration is a past event's";
    // He is listed here though this test never calls the tournament's sync.
    ASSERT_EQ(awaiting["clubTournamentAllEventData"].size(), 1u);
    EXPECT_EQ(awaiting["clubTournamentAllEventData"][0]["quarnId"], kWorldPlayer);
    EXPECT_TRUE(awaiting["clubTournamentPendingResults"].empty()) << "the results are awaited";

    // The exact second at which the results fall due, so the boundary itself must already count as
    // due.
    now = kWorldTournamentEnd + FixtureGame::kWorldTournamentResultsAfter;
    const nlohmann::json sync = world.Call("api/game/sync_v2");
    const nlohmann::json pending = sync["clubTournamentInfo"]["clubTournamentPendingResults"];
    ASSERT_EQ(pending.size(), 1u);
    const nlohmann::json& result = pending[0];
    const std::string eventId = sync["clubTournamentInfo"]["clubTournament"]["id"];
    EXPECT_EQ(result["eventId"], eventId);
    EXPECT_EQ(result["clubId"], kWorldClub);
    EXPECT_EQ(result["clubRank"], 1);
    EXPECT_EQ(result["clubReputation"], 3100);
    // Division 1's club prize (284 reputation at least): 40 bucks and 3500 coins.
    EXPECT_EQ(result["clubPrize"]["prizes"], nlohmann::json::parse(R"([{"itemGUID":null,"type":1,"amount":40,"displayIcon":null},
                                                                    {"itemGUID":null,"type":0,"amount":3500,"displayIcon":null}])"));
    const bool memberPrize = result["memberPrize"].is_object();
    // Checks both directions: 460 member reputation must bring a prize, 459 must not. The flag
    // then decides which balances the claim should give.
    EXPECT_EQ(memberPrize, result["memberReputation"].get<int64_t>() >= 460) << result.dump();

    const int64_t coins = sync["user"]["softCurrency"], bucks = sync["user"]["hardCurrency"];
    // Sent before the valid claim and after the balances were read, so anything a refused claim
    // paid out would upset the sums below.
    EXPECT_EQ(world.WorldRouteRig::Call("api/game/clubtournaments/claimprize", Payload{{"eventId", kWorldClub}}).status, 404);
    const nlohmann::json claimed = world.Call("api/game/clubtournaments/claimprize", Payload{{"eventId", eventId}});
    EXPECT_EQ(claimed["pendingUserResult"], result);
    EXPECT_EQ(claimed["prizeDefinition"]["minClubRewardReputation"], 284);
    EXPECT_EQ(claimed["clubLeaderboardEntries"].size(), 5u);
    // With the member prize he gains 3500 + 3500 = 7000 coins and 40 + 25 = 65 bucks; without it,
    // 3500 and 40.
    EXPECT_EQ(claimed["user"]["softCurrency"].get<int64_t>(), coins + 3500 + (memberPrize ? 3500 : 0));
    EXPECT_EQ(claimed["user"]["hardCurrency"].get<int64_t>(), bucks + 40 + (memberPrize ? 25 : 0));
    EXPECT_EQ(world.WorldRouteRig::Call("api/game/clubtournaments/claimprize", Payload{{"eventId", eventId}}).status, 404) << "claimed once";
    const nlohmann::json after = world.Call("api/game/sync_v2");
    EXPECT_TRUE(after["clubTournamentInfo"]["clubTournamentPendingResults"].empty());
    // The repeated claim came between these two replies, so equal coins show that it paid none.
    EXPECT_EQ(after["user"]["softCurrency"], claimed["user"]["softCurrency"]);
}

}  // namespace
}  // namespace pitlune::testing
