// The fixture's objective routes over the sample sync's objectives: an advert unlock made once,
// claims of objectives that are not complete refused, malformed and unknown ids refused, and a
// campaign's completion that turns the player's points into coins once.

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureObjectiveRoutes.h"
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

class FixtureObjectiveRoutesTest : public ::testing::Test, public RouteCallRig {
protected:
    // The sample's objectives section, which every player's book starts from.
    static nlohmann::json Sample() {
        const auto text = FixtureBackend::TopLevelText(FixtureBackend::SampleReply("sync_heavy_player.json"), "objectivesSync");
        return nlohmann::json::parse(text.value_or("{}"));
    }
    // The first objective of the sample whose advert flag is `ad`, with a progress to make.
    static nlohmann::json FirstObjective(bool ad) {
        const nlohmann::json sample = Sample();
        for (const auto& o : sample["qzObjectives"])
            if (o.is_object() && o.value("adRequiredToClaim", false) == ad && o.value("requiredProgress", 0) > 0) return o;
        return nullptr;
    }
    static Payload Ids(const nlohmann::json& objective) {
        return Payload{{"objectiveId", objective["objectiveId"]}, {"campaignId", objective["campaignId"]}};
    }
};

TEST_F(FixtureObjectiveRoutesTest, AnAdvertUnlocksOnceAndAnIncompleteObjectiveIsNotClaimed) {
    const nlohmann::json ad = FirstObjective(true);
    ASSERT_TRUE(ad.is_object());
    const RouteAnswer unlocked = Call("api/game/objective/unlockobjective", Ids(ad));
    ASSERT_EQ(unlocked.status, 200) << unlocked.message;
    EXPECT_EQ(unlocked.json["objectiveProgressUpdate"]["unlocked"], true);
    EXPECT_EQ(unlocked.json["objectiveProgressUpdate"]["claimed"], false);
    EXPECT_EQ(Call("api/game/objective/unlockobjective", Ids(ad)).status, 400);

    const nlohmann::json plain = FirstObjective(false);
    ASSERT_TRUE(plain.is_object());
    struct Refusal {
        const char* name;
        std::string path;
        Payload body;
        int32_t status;
    };
    const Refusal refusals[] = {
        {"not complete", "api/game/objective/claimobjective", Ids(plain), 400},
        {"unlocked but not complete", "api/game/objective/claimobjective", Ids(ad), 400},
        {"no advert to unlock", "api/game/objective/unlockobjective", Ids(plain), 400},
        {"another campaign", "api/game/objective/claimobjective",
         {{"objectiveId", plain["objectiveId"]}, {"campaignId", "00000000-0000-0000-0000-000000000001"}}, 404},
        {"not a GUID", "api/game/objective/claimobjective", {{"objectiveId", "o-1"}, {"campaignId", plain["campaignId"]}}, 400},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(Call(r.path, r.body).status, r.status) << r.name;
}

TEST_F(FixtureObjectiveRoutesTest, ACampaignsCompletionTurnsThePointsIntoCoinsOnce) {
    const nlohmann::json sample = Sample();
    const std::string campaign = sample["objectivesCampaigns"][0]["id"];
    const int64_t points = sample["totalObjectivePoints"];
    ASSERT_GT(points, 0);
    const int64_t coins = Balance("softCurrency");
    EXPECT_EQ(Call("api/game/objective/completecampaign", Payload{{"campaignId", "00000000-0000-0000-0000-000000000001"}}).status,
              404);
    EXPECT_EQ(Call("api/game/objective/completecampaign", Payload{{"campaignId", 7}}).status, 400);

    const RouteAnswer done = Call("api/game/objective/completecampaign", Payload{{"campaignId", campaign}});
    ASSERT_EQ(done.status, 200) << done.message;
    EXPECT_EQ(done.json["completedCampaign"]["totalObjectivePoints"], points);
    EXPECT_EQ(done.json["completedCampaign"]["convertedSoftCurrency"], points * kFixtureCoinsPerObjectivePoint);
    EXPECT_EQ(done.json["user"]["softCurrency"], coins + points * kFixtureCoinsPerObjectivePoint);
    EXPECT_EQ(Call("api/game/objective/completecampaign", Payload{{"campaignId", campaign}}).status, 400);
    EXPECT_EQ(Balance("softCurrency"), coins + points * kFixtureCoinsPerObjectivePoint);
}

}  // namespace
}  // namespace pitlune::testing
