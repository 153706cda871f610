// The fixture's first-run routes: a flag written is kept per player and read back by the sync and
// the easy race's replies (which would otherwise wipe the client's flags), a later state replaces
// an earlier one, and malformed writes are refused without a change.

#include "testing/backend/FixtureFtueRoutes.h"
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

class FixtureFtueRoutesTest : public ::testing::Test, public RouteCallRig {
protected:
    RouteAnswer SetFlag(const std::string& name, const std::string& state) {
        return Call("api/user/setftueflag", Payload{{"flagName", name}, {"flagState", state}});
    }
};

TEST_F(FixtureFtueRoutesTest, FlagsAreKeptPerPlayerAndReadBackByTheSyncAndTheEasyRaceReplies) {
    const RouteAnswer started = SetFlag("TrainingRaceReward", "Started");
    ASSERT_EQ(started.status, 200) << started.message;
    EXPECT_EQ(started.json["ftueProgress"]["ftueFlags"], (nlohmann::json{{"TrainingRaceReward", 1}}));
    ASSERT_EQ(SetFlag("TrainingRaceReward", "Completed").status, 200);
    ASSERT_EQ(SetFlag("StarterCardsAwarded", "Completed").status, 200);
    const nlohmann::json held = {{"StarterCardsAwarded", 2}, {"TrainingRaceReward", 2}};
    EXPECT_EQ(rig.backend.FtueFlags(player), (std::map<std::string, int>{{"StarterCardsAwarded", 2}, {"TrainingRaceReward", 2}}));

    const RouteAnswer sync = Call("api/game/sync_v2", std::nullopt);
    ASSERT_EQ(sync.status, 200) << sync.message;
    EXPECT_EQ(sync.json["ftueProgress"]["ftueFlags"], held) << "the sync reads the player's flags back";

    const RouteAnswer start = Call("api/game/startftuematch_v2", Payload{{"series", 0}});
    ASSERT_EQ(start.status, 200) << start.message;
    EXPECT_EQ(start.json["ftueProgress"]["ftueFlags"], held);
    const RouteAnswer end = Call("api/game/endftuematch_v2", Payload{{"won", true}});
    ASSERT_EQ(end.status, 200) << end.message;
    EXPECT_EQ(end.json["ftueProgress"]["ftueFlags"], held) << "an easy race's end keeps the flags";
    EXPECT_EQ(end.json["ftueProgress"]["easyRacesCount"], 1);
    EXPECT_EQ(end.json["ftueProgress"]["easyRacesWinCount"], 1);

    // Another install is another player, with no flags.
    const std::string first = player;
    LogIn();
    ASSERT_NE(player, first);
    EXPECT_TRUE(rig.backend.FtueFlags(player).empty());
}

TEST_F(FixtureFtueRoutesTest, MalformedWritesAreRefusedAndChangeNothing) {
    ASSERT_EQ(SetFlag("EasyRaces", "Started").status, 200);
    struct Refusal {
        const char* name;
        Payload body;
    };
    const Refusal refusals[] = {
        {"an unknown flag", {{"flagName", "NoSuchFlag"}, {"flagState", "Completed"}}},
        {"a name in lower case", {{"flagName", "easyraces"}, {"flagState", "Completed"}}},
        {"the state never sent", {{"flagName", "EasyRaces"}, {"flagState", "NotStarted"}}},
        {"a state number", {{"flagName", "EasyRaces"}, {"flagState", 2}}},
        {"no fields", Payload::object()},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(Call("api/user/setftueflag", r.body).status, 400) << r.name;
    EXPECT_EQ(Call("api/game/startftuematch_v2", Payload{{"series", "one"}}).status, 400);
    EXPECT_EQ(rig.backend.FtueFlags(player), (std::map<std::string, int>{{"EasyRaces", 1}}));
}

}  // namespace
}  // namespace pitlune::testing

namespace pitlune::testing {
namespace {

// The server ends the easy races by its own count: the end of the race that reaches the wins
// (or, with few wins, the entries) marks "EasyRaces" Completed in that reply and the sync's; the
// earlier ends do not carry it.
TEST_F(FixtureFtueRoutesTest, TheEasyRaceEndThatReachesTheWinsOrEntriesCompletesEasyRaces) {
    struct Case {
        const char* name;
        int wins, entries;
        std::vector<bool> results;  // won, per race
    };
    const Case cases[] = {
        {"by wins", 2, 0, {true, false, true}},
        {"by entries", 0, 3, {false, true, false}},
        {"whichever comes first", 3, 2, {true, true}},
    };
    for (const Case& c : cases) {
        LogIn();
        rig.backend.SetEasyRacesEnd(c.wins, c.entries);
        for (size_t race = 0; race < c.results.size(); ++race) {
            const RouteAnswer end = Call("api/game/endftuematch_v2", Payload{{"won", c.results[race]}});
            ASSERT_EQ(end.status, 200) << c.name << ": " << end.message;
            const bool last = race + 1 == c.results.size();
            EXPECT_EQ(end.json["ftueProgress"]["ftueFlags"].contains("EasyRaces"), last) << c.name << ", race " << race;
        }
        EXPECT_EQ(rig.backend.FtueFlags(player), (std::map<std::string, int>{{"EasyRaces", 2}})) << c.name;
        const RouteAnswer sync = Call("api/game/sync_v2", std::nullopt);
        EXPECT_EQ(sync.json["ftueProgress"]["ftueFlags"]["EasyRaces"], 2) << c.name;
    }
    LogIn();
    rig.backend.SetEasyRacesEnd(0, 0);
    for (int race = 0; race < 8; ++race) Call("api/game/endftuematch_v2", Payload{{"won", true}});
    EXPECT_TRUE(rig.backend.FtueFlags(player).empty()) << "no count set: the server never ends them";
}

}  // namespace
}  // namespace pitlune::testing
