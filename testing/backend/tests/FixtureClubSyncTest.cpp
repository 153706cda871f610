// The full sync of the fixture's game side carries the club its club store holds the player in:
// the starting club by default, none for a player in no club (not the sample player's club),
// the club joined once he joins; the clubs configuration always.

#include "testing/backend/FixtureClubRest.h"
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

class FixtureClubSyncTest : public ::testing::Test, public RouteCallRig {
protected:
    nlohmann::json Synced() {
        const RouteAnswer sync = Call("api/game/sync_v2", std::nullopt);
        EXPECT_EQ(sync.status, 200) << sync.message;
        EXPECT_TRUE(sync.json["clubsConfig"].is_object());
        return sync.json["club"];
    }
};

TEST_F(FixtureClubSyncTest, APlayerInTheStartingClubSyncsWithIt) {
    const auto sample = FixtureClubRest::SampleClub();
    ASSERT_TRUE(sample.has_value());
    const nlohmann::json club = Synced();
    ASSERT_TRUE(club.is_object()) << club.dump();
    EXPECT_EQ(club["clubId"].get<std::string>(), sample->clubId);
}

TEST_F(FixtureClubSyncTest, APlayerInNoClubSyncsWithNoneUntilHeJoinsOne) {
    const std::shared_ptr<FixtureClubRest> store = FixtureClubRest::Latest();
    ASSERT_TRUE(store);
    store->NoStartingClub();
    FixtureClubRest::Club open;
    open.name = "Night Shift";
    open.members = {{"0b0c0d0e-0000-4000-8000-000000000001", "Lead", 3, 10, false}};
    const std::string id = store->AddClub(open);

    EXPECT_TRUE(Synced().is_null());
    const RouteAnswer joined = Call("api/game/clubs/joinclub", Payload{{"clubId", id}});
    ASSERT_EQ(joined.status, 200) << joined.message;
    ASSERT_EQ(joined.json["result"].get<int32_t>(), 0) << joined.json.dump();
    const nlohmann::json club = Synced();
    ASSERT_TRUE(club.is_object()) << club.dump();
    EXPECT_EQ(club["clubId"].get<std::string>(), id);
}

}  // namespace
}  // namespace pitlune::testing
