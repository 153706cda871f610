// The coherent world's club tournament as the backend answers the world player: the running
// tournament with his club and clubmates on its boards and no registration at launch; the
// tournament's sync enters him, and every later sync carries the registration; outside his club
// he takes no part.
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

#include <string>

namespace pitlune::testing {
namespace {

constexpr const char* kWorldClub = "5c8cdb78-0180-979e-0af5-00e7422a43a2";
constexpr const char* kWorldPlayer = "6f1c2a9e-4b7d-4e25-9a3c-1d8e5b2f7c40";
constexpr const char* kTournamentSync = "api/game/clubtournaments/player/sync";

class WorldTournamentRig : public WorldRouteRig {
public:
    // The route's JSON; a status other than 200 fails the test.
    nlohmann::json Call(const std::string& path, std::optional<Payload> body = std::nullopt) {
        const RouteAnswer answer = WorldRouteRig::Call(path, std::move(body));
        EXPECT_EQ(answer.status, 200) << path << ": " << answer.message;
        return answer.json;
    }
    nlohmann::json Section() { return Call("api/game/sync_v2")["clubTournamentInfo"]; }
};

TEST(FixtureWorldTournamentTest, TheBoardsHoldHisClubAndClubmatesAndHeIsNotEnteredAtLaunch) {
    WorldTournamentRig world;
    const nlohmann::json section = world.Section();
    ASSERT_TRUE(section.is_object());
    EXPECT_TRUE(section["clubTournament"].is_object());
    EXPECT_TRUE(section["clubTournamentData"].is_null()) << "not entered at launch";
    EXPECT_TRUE(section["clubTournamentPendingResults"].empty());

    const nlohmann::json clubs = section["clubLeaderboardEntries"];
    ASSERT_EQ(clubs.size(), 5u);
    EXPECT_EQ(clubs[1]["clubId"], kWorldClub);
    EXPECT_EQ(clubs[1]["clubProperties"]["clubId"], kWorldClub);
    EXPECT_EQ(clubs[1]["numMembers"], 12);
    for (std::size_t i = 1; i < clubs.size(); ++i) EXPECT_GT(clubs[i - 1]["score"], clubs[i]["score"]) << "by score";
    for (const auto& club : clubs) EXPECT_FALSE(club["isFake"].get<bool>());

    const nlohmann::json members = section["memberLeaderboardEntries"];
    ASSERT_EQ(members.size(), 12u);
    int player = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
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
    EXPECT_EQ(entered["clubTournamentData"]["eventId"], entered["clubTournament"]["id"]);
    EXPECT_EQ(entered["clubTournamentRegistrationStatus"], "Success");
    EXPECT_EQ(world.Section()["clubTournamentData"], entered["clubTournamentData"]);
    EXPECT_EQ(world.Call(kTournamentSync)["clubTournamentInfo"]["clubTournamentData"], entered["clubTournamentData"]) << "entered once";

    // Outside his club he takes no part.
    world.Call("api/game/clubs/leaveclub", Payload{{"clubId", kWorldClub}});
    EXPECT_TRUE(world.Call(kTournamentSync)["clubTournamentInfo"]["clubTournamentData"].is_null());
    EXPECT_TRUE(world.Section()["clubTournamentData"].is_null());
}

}  // namespace
}  // namespace pitlune::testing
