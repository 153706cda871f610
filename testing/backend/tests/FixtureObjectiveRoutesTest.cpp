// The fixture's objective routes over the fixture's objectives data: an advert unlock made once,
// claims of objectives that are not complete refused, a complete one claimed once and seen so by
// the next sync, malformed and unknown ids refused, and a campaign's completion that turns its
// points into coins once.

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureObjectiveRoutes.h"
#include "testing/backend/tests/RouteCallRig.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

// Runs the objective, campaign and store routes on an objectives book that starts from a sample
// file, and takes most expected values from that same file. Sample reads the starting state,
// SyncedObjectives the state the server holds now, and the difference between them is what the
// calls in a test changed. FirstObjective picks an objective by its advert flag and completeness,
// and Ids turns it into a request. The sample's file name is shared state that outlives a test: a
// test that switches it does so before its first call, and TearDown puts it back.
class FixtureObjectiveRoutesTest : public ::testing::Test, public RouteCallRig {
protected:
    // The objectives section every player's book starts from.
    static nlohmann::json Sample() { return nlohmann::json::parse(FixtureBackend::SampleReply(FixtureObjectivesFile())); }
    // GoogleTest runs this even after a failed ASSERT, so a test that switched the file cannot
    // leave the next one with the wrong sample.
    void TearDown() override { FixtureObjectivesFile() = kFixtureObjectivesFile; }
    // An objective without a progress record counts as 0, and so does a record that lacks the
    // number. Entries that are not objects are skipped first, because value throws on them.
    static int64_t ProgressOf(const nlohmann::json& sync, const nlohmann::json& objective) {
        for (const auto& p : sync["playerObjectiveProgress"])
            if (p.is_object() && p["objectiveId"] == objective["objectiveId"]) return p.value("progress", int64_t{0});
        return 0;
    }
    // The first objective whose advert flag is `ad` and which is complete or not, as asked.
    static nlohmann::json FirstObjective(bool ad, bool complete = false) {
        const nlohmann::json sample = Sample();
        for (const auto& o : sample["qzObjectives"]) {
            // An objective without the flag counts as needing no advert.
            if (!o.is_object() || o.value("adRequiredToClaim", false) != ad) continue;
            // Complete means progress has reached the required number, and the comparison with the
            // argument selects either kind: 3 of 5 gives false and is returned when complete is
            // false, 5 of 5 gives true and is returned when it is true.
            if ((ProgressOf(sample, o) >= o.value("requiredProgress", int64_t{0})) == complete) return o;
        }
        // A JSON null when nothing matches. The callers check is_object before using the result,
        // so a sample lacking such an objective fails the test there and not inside a request.
        return nullptr;
    }
    // The player's objectives section in the sync the game side serves now.
    nlohmann::json SyncedObjectives() {
        const RouteAnswer sync = Call("api/game/sync_v2", std::nullopt);
        EXPECT_EQ(sync.status, 200) << sync.message;
        return sync.json["objectivesSync"];
    }
    // Takes the campaign id from the objective itself, so the pair matches; the rows that need a
    // mismatch write their ids out by hand.
    static Payload Ids(const nlohmann::json& objective) {
        return Payload{{"objectiveId", objective["objectiveId"]}, {"campaignId", objective["campaignId"]}};
    }
};

TEST_F(FixtureObjectiveRoutesTest, AnAdvertUnlocksOnceAndAnIncompleteObjectiveIsNotClaimed) {
    // An incomplete objective, as complete defaults to false: the unlock below must not be enough
    // to make it claimable.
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
    // The second row depends on the unlock above: with the advert out of the way, the missing
    // progress is the one reason left to refuse. The foreign campaign id is well formed but does
    // not hold the objective, so it gives 404, while "o-1" cannot be an id and gives 400.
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
    // With no points the conversion would credit nothing, and the balance checks below would prove
    // nothing.
    ASSERT_GT(points, 0);
    const int64_t coins = Balance("softCurrency");
    // The failed attempts come first, so the completion below also shows that they did not use up
    // the campaign.
    EXPECT_EQ(Call("api/game/objective/completecampaign", Payload{{"campaignId", "00000000-0000-0000-0000-000000000001"}}).status,
              404);
    EXPECT_EQ(Call("api/game/objective/completecampaign", Payload{{"campaignId", 7}}).status, 400);

    const RouteAnswer done = Call("api/game/objective/completecampaign", Payload{{"campaignId", campaign}});
    ASSERT_EQ(done.status, 200) << done.message;
    EXPECT_EQ(done.json["completedCampaign"]["totalObjectivePoints"], points);
    EXPECT_EQ(done.json["completedCampaign"]["convertedSoftCurrency"], points * kFixtureCoinsPerObjectivePoint);
    EXPECT_EQ(done.json["user"]["softCurrency"], coins + points * kFixtureCoinsPerObjectivePoint);
    // A repeat is 400 and not the 404 of an unknown campaign: the campaign is still known, but
    // already converted. The balance check after it makes sure that the refusal did not pay a
    // second time.
    EXPECT_EQ(Call("api/game/objective/completecampaign", Payload{{"campaignId", campaign}}).status, 400);
    EXPECT_EQ(Balance("softCurrency"), coins + points * kFixtureCoinsPerObjectivePoint);
}

// A complete objective is claimed once for its points, which the next sync shows with the claim;
// an advert objective that is complete is claimed only once unlocked.
TEST_F(FixtureObjectiveRoutesTest, ACompleteObjectiveIsClaimedOnceAndTheNextSyncShowsIt) {
    const nlohmann::json sample = Sample();
    // Both objectives are complete and differ in the advert flag, so the advert lock is what
    // separates their claims below.
    const nlohmann::json daily = FirstObjective(false, true);
    const nlohmann::json special = FirstObjective(true, true);
    ASSERT_TRUE(daily.is_object() && special.is_object());
    const int64_t points = sample["totalObjectivePoints"];
    const int64_t reward = daily["rewards"][0]["amount"];

    const RouteAnswer claimed = Call("api/game/objective/claimobjective", Ids(daily));
    ASSERT_EQ(claimed.status, 200) << claimed.message;
    EXPECT_EQ(claimed.json["objectiveProgressUpdate"]["claimed"], true);
    EXPECT_EQ(claimed.json["rewards"][0]["type"], 26);
    EXPECT_EQ(claimed.json["rewards"][0]["amount"], reward);
    EXPECT_EQ(Call("api/game/objective/claimobjective", Ids(daily)).status, 400);
    // The same claim is sent before and after the unlock, and nothing else happens to this
    // objective in between, so the unlock alone turns the 400 into a 200.
    EXPECT_EQ(Call("api/game/objective/claimobjective", Ids(special)).status, 400) << "locked behind its advert";
    ASSERT_EQ(Call("api/game/objective/unlockobjective", Ids(special)).status, 200);
    EXPECT_EQ(Call("api/game/objective/claimobjective", Ids(special)).status, 200);

    const nlohmann::json synced = SyncedObjectives();
    // The starting total plus one reward for each of the two objectives. The repeated claim and
    // the locked one must have added nothing, or the sum would be too high.
    EXPECT_EQ(synced["totalObjectivePoints"], points + reward + special["rewards"][0]["amount"].get<int64_t>());
    // Without this flag the loop would pass silently if the sync left the claimed objective out of
    // the list.
    bool seen = false;
    for (const auto& p : synced["playerObjectiveProgress"]) {
        if (p["objectiveId"] != daily["objectiveId"]) continue;
        seen = true;
        EXPECT_EQ(p["claimed"], true);
    }
    EXPECT_TRUE(seen);
}

// The ended campaign the sync lists converts its own claimed points, not the running total, and
// the next sync no longer lists it.
TEST_F(FixtureObjectiveRoutesTest, AnEndedCampaignConvertsItsOwnPointsAndLeavesTheList) {
    // Has to come before Sample and the first route call, so that the expected values and the
    // server's book come from the same file.
    FixtureObjectivesFile() = kFixtureObjectivesEndedFile;
    const nlohmann::json sample = Sample();
    ASSERT_EQ(sample["completedCampaigns"].size(), 1u);
    const std::string ended = sample["completedCampaigns"][0];
    // Works out the campaign's own points: the first reward of each of its objectives whose
    // progress record is claimed. Unclaimed ones add nothing, even when complete; claimed rewards
    // of 50 and 20 beside an unclaimed 30 would give 70.
    int64_t own = 0;
    for (const auto& o : sample["qzObjectives"]) {
        if (o["campaignId"] != ended) continue;
        for (const auto& p : sample["playerObjectiveProgress"])
            if (p["objectiveId"] == o["objectiveId"] && p["claimed"] == true) own += o["rewards"][0]["amount"].get<int64_t>();
    }
    ASSERT_GT(own, 0);
    const int64_t coins = Balance("softCurrency");
    const RouteAnswer done = Call("api/game/objective/completecampaign", Payload{{"campaignId", ended}});
    ASSERT_EQ(done.status, 200) << done.message;
    EXPECT_EQ(done.json["completedCampaign"]["totalObjectivePoints"], own);
    EXPECT_EQ(Balance("softCurrency"), coins + own * kFixtureCoinsPerObjectivePoint);
    const nlohmann::json synced = SyncedObjectives();
    EXPECT_EQ(synced["totalObjectivePoints"], sample["totalObjectivePoints"]) << "the running total stays";
    EXPECT_TRUE(synced["completedCampaigns"].empty());
}

// The current campaign's progress check and definitions answer from the book; an unknown
// campaign is refused.
TEST_F(FixtureObjectiveRoutesTest, TheCampaignPathsAnswerTheCampaignsProgressAndDefinitions) {
    const nlohmann::json sample = Sample();
    const std::string campaign = sample["objectivesCampaigns"][0]["id"];
    // Counts the campaign's definitions, not its progress records. The progress reply must
    // therefore carry an entry for an objective on which the player has no record yet.
    size_t held = 0;
    for (const auto& o : sample["qzObjectives"]) held += o["campaignId"] == campaign ? 1 : 0;
    const std::string base = "api/game/objectives/campaigns/";

    // No payload is given, so Call's default applies; the definitions request below passes nullopt
    // explicitly.
    const RouteAnswer progress = Call(base + campaign + "/checkobjectiveprogress");
    ASSERT_EQ(progress.status, 200) << progress.message;
    EXPECT_EQ(progress.json["campaignId"], campaign);
    EXPECT_EQ(progress.json["totalObjectivePoints"], sample["totalObjectivePoints"]);
    EXPECT_EQ(progress.json["objectiveProgressUpdates"].size(), held);

    const RouteAnswer definitions = Call(base + campaign + "/objectivesdefinitions", std::nullopt);
    ASSERT_EQ(definitions.status, 200) << definitions.message;
    EXPECT_EQ(definitions.json["objectivesCampaign"]["id"], campaign);
    EXPECT_EQ(definitions.json["objectives"].size(), held);

    const std::string unknown = "00000000-0000-0000-0000-000000000001";
    // The id is well formed, so the refusal is the 404 of an unknown campaign and not the 400 of a
    // malformed one.
    EXPECT_EQ(Call(base + unknown + "/checkobjectiveprogress").status, 404);
    EXPECT_EQ(Call(base + unknown + "/objectivesdefinitions", std::nullopt).status, 404);
}

// The objectives store sells for the player's objective points: a purchase takes the price off
// (the next sync shows it), counts toward the entry's limit and credits coins; a purchase the
// points do not cover, of a sold-out or unknown entry, for a campaign that is not running, in
// another currency or without an entry id changes nothing.
TEST_F(FixtureObjectiveRoutesTest, TheStoreSellsForObjectivePointsAndRefusesWhenShortOrSoldOut) {
    const nlohmann::json sample = Sample();
    const std::string campaign = sample["objectivesCampaigns"][0]["id"].get<std::string>();
    int64_t points = sample["totalObjectivePoints"].get<int64_t>();
    // The exact total is pinned because the prices below depend on it: 1196 - 300 = 896 leaves the
    // player just short of the 900 entry, and 896 - 400 = 496 remains at the end. A sample with
    // another total would turn the refusals into something else.
    ASSERT_EQ(points, 1196);
    const RouteAnswer content = Call("api/game/objectives/storecontent", std::nullopt);
    ASSERT_EQ(content.status, 200) << content.message;
    ASSERT_EQ(content.json["storeContent"].size(), 3u);
    // By default a purchase is paid in objective points for the current campaign; an empty
    // forCampaign stands for that campaign, and the refusals override one argument at a time.
    const auto buy = [&](const std::string& entry, const std::string& currency = "objectivePoints",
                         const std::string& forCampaign = "") {
        return Call("api/game/objectives/purchasestoreentry",
                    Payload{{"storeEntryId", entry}, {"campaignId", forCampaign.empty() ? campaign : forCampaign},
                            {"currencyType", currency}});
    };
    const int64_t coins = Balance("softCurrency");

    const RouteAnswer crate = buy("objectives-store-crate");
    ASSERT_EQ(crate.status, 200) << crate.message;
    EXPECT_EQ(crate.json["storeEntry"]["numberPurchased"].get<int32_t>(), 1);
    // points follows the expected total by hand, to be compared with the sync after the last
    // purchase.
    points -= 300;
    struct Refusal {
        const char* name;
        RouteAnswer answer;
        int32_t status;
    };
    // The purchases are made while the table is built, in the order written, as a braced list is
    // evaluated left to right. They run after the crate was bought and before the coins entry is.
    // The second crate would still be affordable, 300 against 896, so its refusal comes from the
    // limit and not from the price.
    const std::vector<Refusal> refusals = {
        {"sold out", buy("objectives-store-crate"), 400},
        {"short of points", buy("objectives-store-bucks"), 400},  // 900 against 896
        {"unknown entry", buy("objectives-store-nothing"), 404},
        {"another currency", buy("objectives-store-coins", "hardCurrency"), 400},
        {"no such campaign", buy("objectives-store-coins", "objectivePoints", "00000000-0000-0000-0000-000000000001"), 400},
        {"no entry id", Call("api/game/objectives/purchasestoreentry", Payload{{"campaignId", campaign}}), 400},
    };
    for (const Refusal& r : refusals) EXPECT_EQ(r.answer.status, r.status) << r.name << ": " << r.answer.message;

    // Two rows above were refused for this same entry, over the currency and the campaign. That it
    // sells now shows that those refusals did not count toward its limit.
    const RouteAnswer bought = buy("objectives-store-coins");
    ASSERT_EQ(bought.status, 200) << bought.message;
    points -= 400;
    EXPECT_EQ(Balance("softCurrency"), coins + 5000);
    // 896 - 400 = 496: the sync agrees only if none of the refused purchases took points.
    EXPECT_EQ(SyncedObjectives()["totalObjectivePoints"].get<int64_t>(), points);
    const RouteAnswer after = Call("api/game/objectives/storecontent", std::nullopt);
    std::vector<int32_t> purchased;
    for (const auto& entry : after.json["storeContent"]) purchased.push_back(entry["numberPurchased"].get<int32_t>());
    // In the order the store lists them: the two entries bought stand at 1, the crate's refused
    // second purchase included, and the entry the points did not cover stays at 0.
    EXPECT_EQ(purchased, (std::vector<int32_t>{1, 1, 0}));
}

}  // namespace
}  // namespace pitlune::testing
