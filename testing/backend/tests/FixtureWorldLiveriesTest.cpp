// The coherent world's livery paths answer as the backend would for the world player: a listed
// design he lacks is bought at its cost from his bucks, an owned or free one goes on his car, and
// the next sync reads both back; refusals change nothing. Also his club moved to another league
// division, as the sync then says.
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune::testing {
namespace {

class WorldLiveriesRig : public WorldRouteRig {
public:
};

std::vector<std::string> OwnedIds(const nlohmann::json& sync) {
    std::vector<std::string> ids;
    for (const auto& owned : sync["liveryInfo"]["ownedLiveries"]) ids.push_back(owned["id"]);
    return ids;
}

TEST(FixtureWorldLiveriesTest, ADesignIsBoughtAtItsCostAndWornAndTheSyncReadsBothBack) {
    WorldLiveriesRig world;
    const nlohmann::json before = world.Call("api/game/sync_v2", std::nullopt).json;
    ASSERT_EQ(OwnedIds(before), (std::vector<std::string>{"livery-1", "livery-2"}));
    const int64_t bucks = before["user"]["hardCurrency"];
    ASSERT_EQ(bucks, 1996);

    struct Case {
        const char* path;
        const char* livery;
        int status;
        const char* why;
    };
    const Case cases[] = {
        {"api/game/unlocklivery", "livery-9", 400, "a design the content does not list"},
        {"api/game/unlocklivery", "livery-1", 400, "one he owns"},
        {"api/game/unlocklivery", "livery-5", 400, "one dearer than his bucks (2500)"},
        {"api/game/equiplivery_v2", "livery-5", 400, "a premium one he does not own"},
        {"api/game/unlocklivery", "livery-3", 200, "1500 of his 1996 bucks"},
        {"api/game/unlocklivery", "livery-3", 400, "bought already"},
        {"api/game/equiplivery_v2", "livery-4", 200, "a free one, everyone's"},
        {"api/game/equiplivery_v2", "livery-3", 200, "the one he bought"},
    };
    for (const Case& c : cases) {
        Payload body{{"liveryId", c.livery}};
        if (std::string(c.path) == "api/game/equiplivery_v2") body["liveryColourId2"] = "colour-2";
        const RouteAnswer answer = world.Call(c.path, body);
        EXPECT_EQ(answer.status, c.status) << c.path << " " << c.livery << ": " << c.why << " " << answer.message;
        if (answer.status == 200) {
            EXPECT_TRUE(answer.json.contains("user")) << "the reply carries his profile";
        }
    }

    const nlohmann::json after = world.Call("api/game/sync_v2", std::nullopt).json;
    EXPECT_EQ(OwnedIds(after), (std::vector<std::string>{"livery-1", "livery-2", "livery-3"}));
    EXPECT_EQ(after["user"]["hardCurrency"].get<int64_t>(), bucks - 1500) << "charged once";
    const nlohmann::json& current = after["liveryInfo"]["currentLivery"];
    EXPECT_EQ(current["liveryId"], "livery-3");
    EXPECT_EQ(current["liveryColourId2"], "colour-2");
    EXPECT_EQ(current["liveryColourId"], "00000000-0000-0000-0000-000000000000") << "a colour not given";
}

TEST(FixtureWorldLiveriesTest, HisClubMovedToAnotherDivisionIsInThatDivisionInTheSync) {
    WorldLiveriesRig world;
    EXPECT_EQ(world.Call("api/game/sync_v2", std::nullopt).json["club"]["clubDivision"], 0);
    world.rig.backend.SetWorldClubDivision(3);
    const nlohmann::json sync = world.Call("api/game/sync_v2", std::nullopt).json;
    EXPECT_EQ(sync["club"]["clubDivision"], 3);
    EXPECT_EQ(sync["club"]["name"], "Pit Lane Collective") << "the rest of his club's record is the sample's";
}

}  // namespace
}  // namespace pitlune::testing
