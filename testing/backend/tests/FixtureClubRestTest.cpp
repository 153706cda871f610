// The fixture's club store behind the club paths: search documents, join results, leave,
// create with the profanity word, rights on kick and promote.

#include "testing/backend/FixtureClubRest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pitlune::testing::FixtureClubRest;
using Json = nlohmann::json;

// A club store seeded with three clubs, of which only the open one has a member. The ids returned
// by AddClub are kept, as the tests name clubs by them.
struct Store {
    FixtureClubRest rest;
    std::string open, invite, inactive;
    std::vector<std::string> changes;
    Store() {
        // The callback captures this Store's address, so a Store must stay where it was built; the
        // tests keep it as a local variable.
        rest.onChange = [this](const std::string& id) { changes.push_back(id); };
        open = rest.AddClub({"", "Pit Crew", "fast", "en", "GB", "PITCREW1", 0, 2, 0, 5, 0, {}});
        invite = rest.AddClub({"", "Pit Stop", "slow", "en", "GB", "PITSTOP1", 1, 1, 3, 1, 0, {}});
        inactive = rest.AddClub({"", "Old Boys", "", "fr", "FR", "OLDBOYS1", 0, 0, 0, 0, 1, {}});
        rest.AddMember(open, {"owner", "Owner", 3, 40, true});
    }
    // Runs a search and returns the club ids in reply order, so the comparisons in the tests check
    // the order as well as the contents.
    std::vector<std::string> Ids(const Json& document) {
        auto answer = rest.Handle("api/game/clubs/search", document, "searcher");
        std::vector<std::string> ids;
        for (const auto& club : answer->body["clubs"]) ids.push_back(club["clubId"]);
        return ids;
    }
};

TEST(FixtureClubRestTest, SearchDocuments) {
    Store s;
    struct Case {
        const char* name;
        Json document;
        std::vector<std::string> ids;
    };
    // Results are expected in the order the clubs were added. The paged case skips one of the
    // three and takes one, leaving the invite club. Clauses of shouldInclude are alternatives:
    // "crew" finds Pit Crew and the code finds Old Boys. Together with mustInclude both must hold:
    // joinType below 1 leaves the open and inactive clubs, and "pit*" then keeps only the open
    // one.
    const std::vector<Case> cases = {
        {"everything", Json::object(), {s.open, s.invite, s.inactive}},
        {"match", {{"mustInclude", {{{"match", {{"name", {{"query", "pit"}}}}}}}}}, {s.open, s.invite}},
        {"term", {{"mustInclude", {{{"term", {{"shortcode", {{"value", "PITSTOP1"}}}}}}}}}, {s.invite}},
        {"wildcard", {{"mustInclude", {{{"wildcard", {{"name", {{"value", "old*"}}}}}}}}}, {s.inactive}},
        {"open clubs", {{"mustInclude", {{{"range", {{"joinType", {{"lt", 1}}}}}}}}}, {s.open, s.inactive}},
        {"active in the week",
         {{"mustNotInclude", {{{"range", {{"lastActive", {{"lte", "now-7d/d"}}}}}}}}},
         {s.open, s.invite}},
        {"paged", {{"fromIndex", 1}, {"maxResults", 1}}, {s.invite}},
        {"one of the searched names or codes",
         {{"shouldInclude", {{{"match", {{"name", {{"query", "crew"}}}}}}, {{"term", {{"shortcode", {{"value", "OLDBOYS1"}}}}}}}}},
         {s.open, s.inactive}},
        {"the searched name within the filters",
         {{"mustInclude", {{{"range", {{"joinType", {{"lt", 1}}}}}}}}, {"shouldInclude", {{{"wildcard", {{"name", {{"value", "pit*"}}}}}}}}},
         {s.open}},
    };
    for (const Case& c : cases) EXPECT_EQ(s.Ids(c.document), c.ids) << c.name;
    // Each search document is logged once, whatever it finds.
    EXPECT_EQ(s.rest.Searches().size(), cases.size());
}

// Walks one player through the join results: 5 for an unknown club, 6 for the invite club, 0 for
// success and 2 when he already has a club. He then leaves, and leaves again.
TEST(FixtureClubRestTest, JoinResultsAndLeaving) {
    Store s;
    auto join = [&](const std::string& club, const std::string& who) {
        return s.rest.Handle("api/game/clubs/joinclub", {{"clubId", club}}, who)->body["result"].get<int>();
    };
    EXPECT_EQ(join("00000000-0000-4000-a000-000000000099", "p"), 5);
    EXPECT_EQ(join(s.invite, "p"), 6);
    EXPECT_EQ(join(s.open, "p"), 0);
    // The callback was set before the clubs were seeded, so this single entry covers the seeding
    // and all three joins: a refused join must report no change.
    EXPECT_EQ(s.changes, std::vector<std::string>{s.open});
    EXPECT_EQ(s.rest.ClubOf("p"), s.open);
    EXPECT_EQ(join(s.inactive, "p"), 2);  // already in another club
    auto sync = s.rest.SyncMessage(s.open, "p");
    // The seeded owner and the player who just joined.
    EXPECT_EQ(sync["clubMembers"].size(), 2u);
    EXPECT_EQ(sync["clubPlayerData"]["clubPoints"], 40);

    auto left = s.rest.Handle("api/game/clubs/leaveclub", {{"clubId", s.open}}, "p");
    EXPECT_EQ(left->status, 200);
    EXPECT_EQ(left->body["club"]["numMembers"], 1);
    EXPECT_FALSE(s.rest.ClubOf("p"));
    // With no membership left, a second leave is refused by status, whereas refused joins carry a
    // result number in the body.
    EXPECT_EQ(s.rest.Handle("api/game/clubs/leaveclub", {{"clubId", s.open}}, "p")->status, 400);
}

// Creates a club as "founder", then lets a plain member and the founder try the same kick route,
// to show that the outcome depends on the caller's role.
TEST(FixtureClubRestTest, CreateAndRights) {
    Store s;
    auto create = [&](const char* name, const char* description) {
        return s.rest.Handle("api/game/clubs/create",
                             {{"currencyType", "HardCurrency"}, {"club", {{"name", name}, {"description", description}}}},
                             "founder");
    };
    // The word is caught inside a longer name and gives 1; the same word in the description gives
    // 2. Neither attempt may leave the founder in a club, or the valid creation below could not
    // succeed.
    EXPECT_EQ(create("A badword club", "")->body["result"], 1);
    EXPECT_EQ(create("Fine", "badword")->body["result"], 2);
    auto created = create("Fine", "nice");
    ASSERT_EQ(created->body["result"], 0);
    const std::string id = created->body["club"]["clubId"];
    // The creator is the first member and gets role 3, the role the seeded owner has too.
    EXPECT_EQ(s.rest.ClubById(id)->members.at(0).role, 3);

    s.rest.Handle("api/game/clubs/joinclub", {{"clubId", id}}, "member");
    // Request bodies name members by this derived id, while the last argument of Handle takes the
    // player's plain key.
    const std::string member = FixtureClubRest::MemberId("member");
    // A member may not kick; the President may, and promote.
    EXPECT_EQ(s.rest.Handle("api/game/clubs/kickmember", {{"clubId", id}, {"quarnId", FixtureClubRest::MemberId("founder")}},
                            "member")->body["kickMemberStatus"], 1);
    // Promotion comes before the kick, since the kick removes the member. It lifts him to role 1,
    // still below the founder's 3.
    auto promoted = s.rest.Handle("api/game/clubs/promotemember", {{"clubId", id}, {"promoteeId", member}}, "founder");
    EXPECT_EQ(promoted->body["clubMember"]["role"], 1);
    auto kicked = s.rest.Handle("api/game/clubs/kickmember", {{"clubId", id}, {"quarnId", member}}, "founder");
    EXPECT_EQ(kicked->body["kickMemberStatus"], 0);
    // Two members less the kicked one leaves the founder, which the member lists below rely on.
    EXPECT_EQ(kicked->body["club"]["numMembers"], 1);

    // The member list and the club by id, with or without a query after the id.
    for (const std::string suffix : {"", "?leaderboard=true"}) {
        auto members = s.rest.Handle("api/game/clubs/getmembers/" + id + suffix, nlohmann::json::object(), "founder");
        ASSERT_TRUE(members.has_value()) << suffix;
        EXPECT_EQ(members->body["clubMembers"].size(), 1u) << suffix;
        // The suffix follows the id directly, so the route has to cut the query off before looking
        // the club up.
        EXPECT_EQ(s.rest.Handle("api/game/club/" + id + suffix, nlohmann::json::object(), "founder")->body["club"]["clubId"], id)
            << suffix;
    }
}

}  // namespace

// Every fixture player starts as the sync sample's heavy player, in his club: the store knows
// that club with its owner, a player first met joins it, and one who left it stays out (the
// routes meet him again on each call).
TEST(FixtureClubRestTest, APlayerStartsInTheSampleClubUntilHeLeavesIt) {
    const auto sample = FixtureClubRest::SampleClub();
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->clubId.size(), 36u);
    EXPECT_FALSE(sample->name.empty());
    // The count has to be exactly one, because the member total checked after the first meeting
    // builds on it.
    ASSERT_EQ(sample->members.size(), 1u) << "the sample's owner";

    Store s;
    // The starting club must be known before a player is met, as the meeting is what puts him in
    // it.
    s.rest.SetStartingClub(*sample);
    s.rest.MeetPlayer("p");
    EXPECT_EQ(s.rest.ClubOf("p"), sample->clubId);
    // The sample's owner plus the player just met.
    EXPECT_EQ(s.rest.ClubJson(sample->clubId)["numMembers"], 2);
    // The open club accepts newcomers, so result 2 comes from his membership in the starting club.
    EXPECT_EQ(s.rest.Handle("api/game/clubs/joinclub", {{"clubId", s.open}}, "p")->body["result"], 2);

    EXPECT_EQ(s.rest.Handle("api/game/clubs/leaveclub", {{"clubId", sample->clubId}}, "p")->status, 200);
    // Meeting him a second time must not put him back, or leaving would be undone by his next
    // call.
    s.rest.MeetPlayer("p");
    EXPECT_FALSE(s.rest.ClubOf("p"));
    // A player already in a club when first met keeps it.
    s.rest.AddMember(s.invite, {"q", "Q", 0, 0, true});
    s.rest.MeetPlayer("q");
    EXPECT_EQ(s.rest.ClubOf("q"), s.invite);
}
