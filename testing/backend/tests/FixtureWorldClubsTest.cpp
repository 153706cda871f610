// The coherent world's club paths answer as the backend would for the world player: his club's
// members with him among them, a search over the world's clubs, and join and leave that the
// next sync reads back.
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace pitlune::testing {
namespace {

// The tests read the world through the club routes and hold the answers against the full sync,
// which must tell the same story. Each test builds its own WorldClubsRig, so leaving or joining a
// club in one does not reach another. SearchNames and ClubIdNamed turn search replies into names
// and ids, so the tests can speak of clubs by name and need a fixed id for the player's own club
// alone.
constexpr const char* kWorldClub = "5c8cdb78-0180-979e-0af5-00e7422a43a2";
constexpr const char* kWorldPlayer = "6f1c2a9e-4b7d-4e25-9a3c-1d8e5b2f7c40";
constexpr const char* kWorldOwner = "44ba2fa2-69e2-10d8-661d-e86ac4ca6a44";

// The world on the fixture with the game side off, as the program's embedded backend serves it.
class WorldClubsRig : public WorldRouteRig {
public:
    // Keeps the order of the reply, which the search cases compare too. A reply without "clubs"
    // gives an empty list instead of throwing.
    std::vector<std::string> SearchNames(const Payload& document) {
        std::vector<std::string> names;
        const nlohmann::json found = Call("api/game/clubs/search", document).json;
        for (const auto& club : found.value("clubs", nlohmann::json::array()))
            names.push_back(club.value("name", std::string()));
        return names;
    }
    // Searches with no filter and picks the exact name from the reply. An unknown name gives an
    // empty string, so a caller should check the id before relying on it.
    std::string ClubIdNamed(const std::string& name) {
        const nlohmann::json found = Call("api/game/clubs/search", Payload{{"fromIndex", 0}}).json;
        for (const auto& club : found.value("clubs", nlohmann::json::array()))
            if (club.value("name", std::string()) == name) return club["clubId"];
        return {};
    }
    RestRig rig;
};

TEST(FixtureWorldClubsTest, ThePlayersClubHasItsMembersWithHimAndTheOwnerAsPresident) {
    WorldClubsRig world;
    const nlohmann::json members = world.Call(std::string("api/game/clubs/getmembers/") + kWorldClub, std::nullopt).json;
    ASSERT_TRUE(members.contains("clubMembers")) << members.dump();
    const nlohmann::json sync = world.Call("api/game/sync_v2", std::nullopt).json;
    // Compared with the sync's own count instead of a fixed number, so the two routes cannot drift
    // apart unnoticed.
    EXPECT_EQ(members["clubMembers"].size(), sync["club"]["numMembers"].get<size_t>()) << "as many members as the sync's club counts";
    std::vector<std::string> ids;
    std::vector<std::string> names;
    int presidents = 0;
    for (const auto& member : members["clubMembers"]) {
        ids.push_back(member["quarnId"]);
        names.push_back(member["displayName"]);
        // Role 3 is the president; the count after the loop makes sure that there is exactly one,
        // and this check that it is the owner.
        if (member["role"] == 3) {
            ++presidents;
            EXPECT_EQ(member["quarnId"], kWorldOwner);
        }
    }
    EXPECT_EQ(presidents, 1);
    EXPECT_NE(std::find(ids.begin(), ids.end(), kWorldPlayer), ids.end()) << "the world player is a member";
    // The member list calls the player by the name that the sync gives as socialName.
    EXPECT_NE(std::find(names.begin(), names.end(), sync["user"]["socialName"].get<std::string>()), names.end());
    // A set drops duplicates, so the sizes agree only when no id comes twice.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "no member twice";
    // Every member has points in the club's leaderboard.
    ASSERT_EQ(members["leaderboard"].size(), 1u);
    // The leaderboard's single entry is an object keyed by member id.
    for (const std::string& id : ids) EXPECT_TRUE(members["leaderboard"][0].contains(id)) << id;
    // The club by id is the sync's club.
    const nlohmann::json club = world.Call(std::string("api/game/club/") + kWorldClub, std::nullopt).json["club"];
    EXPECT_EQ(club["name"], sync["club"]["name"]);
    EXPECT_EQ(club["shortcode"], sync["club"]["shortcode"]);
}

TEST(FixtureWorldClubsTest, SearchesFindTheWorldsClubsByTheirDocuments) {
    WorldClubsRig world;
    using Names = std::vector<std::string>;
    // The document is sent as the search body unchanged, and found lists the expected names in
    // reply order.
    struct Case {
        const char* name;
        Payload document;
        Names found;
    };
    // The two joinType rows differ by one club: "lt 2" finds Late Brakers and "lt 1" does not, so
    // its joinType is 1. The query "brakers" also finds "Late Brakers", so case does not matter in
    // a name match.
    const std::vector<Case> cases = {
        {"a name's word", {{"mustInclude", {{{"match", {{"name", {{"query", "brakers"}}}}}}}}}, Names{"Late Brakers"}},
        {"a short code", {{"mustInclude", {{{"term", {{"shortcode", {{"value", "PLC24"}}}}}}}}}, Names{"Pit Lane Collective"}},
        {"joinable and invite only, never closed",
         {{"mustInclude", {{{"range", {{"joinType", {{"lt", 2}}}}}}}}},
         Names{"Pit Lane Collective", "Apex Hunters", "Late Brakers", "Slipstream Society"}},
        {"open only", {{"mustInclude", {{{"range", {{"joinType", {{"lt", 1}}}}}}}}}, Names{"Pit Lane Collective", "Apex Hunters", "Slipstream Society"}},
        {"nothing of that name", {{"mustInclude", {{{"match", {{"name", {{"query", "zzz"}}}}}}}}}, Names{}},
    };
    // Vectors compare element by element, so the right clubs in another order would fail as well.
    for (const Case& c : cases) EXPECT_EQ(world.SearchNames(c.document), c.found) << c.name;
}

TEST(FixtureWorldClubsTest, JoinAndLeaveChangeTheClubTheSyncNames) {
    WorldClubsRig world;
    // The id is looked up through the search, and checked, because an empty one would make the
    // refusal below meaningless.
    const std::string apex = world.ClubIdNamed("Apex Hunters");
    ASSERT_FALSE(apex.empty());
    // While in his club, another is refused as "in another club", and the sync keeps his club.
    EXPECT_EQ(world.Call("api/game/clubs/joinclub", Payload{{"clubId", apex}}).json["result"], 2);
    EXPECT_EQ(world.Call("api/game/sync_v2", std::nullopt).json["club"]["clubId"], kWorldClub);

    const RouteAnswer left = world.Call("api/game/clubs/leaveclub", Payload{{"clubId", kWorldClub}});
    ASSERT_EQ(left.status, 200) << left.message;
    // The count in the reply is already without him.
    EXPECT_EQ(left.json["club"]["numMembers"], 11);
    EXPECT_TRUE(world.Call("api/game/sync_v2", std::nullopt).json["club"].is_null()) << "no club after leaving";

    EXPECT_EQ(world.Call("api/game/clubs/joinclub", Payload{{"clubId", apex}}).json["result"], 0);
    const nlohmann::json sync = world.Call("api/game/sync_v2", std::nullopt).json;
    EXPECT_EQ(sync["club"]["clubId"], apex);
    // This count has him in it, as the sync is read after the join.
    EXPECT_EQ(sync["club"]["numMembers"], 9);
    // Closed and invite-only clubs refuse him.
    world.Call("api/game/clubs/leaveclub", Payload{{"clubId", apex}});
    // Result 7 is the closed club and 6 the invite-only one, so the client can tell the two apart.
    EXPECT_EQ(world.Call("api/game/clubs/joinclub", Payload{{"clubId", world.ClubIdNamed("Closed Garage")}}).json["result"], 7);
    EXPECT_EQ(world.Call("api/game/clubs/joinclub", Payload{{"clubId", world.ClubIdNamed("Late Brakers")}}).json["result"], 6);
}

}  // namespace
}  // namespace pitlune::testing
