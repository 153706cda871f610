// The checked-in economy sample replies (testing/data/backend/economy) are the seeded
// generator's current output, decode to exactly what it made, together set every member of
// every record they reach, and are what the fixture backend serves on their paths.
#include "base/JsonWireReader.h"
#include "base/JsonWireTesting.h"
#include "engine/Log.h"
#include "testing/backend/FixtureEconomy.h"
#include "wire/core/messages/CatalogueReplies.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/game/testing/EconomySamples.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace pitlune;
using namespace pitlune::samples;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A sample's text as checked in, without its final newline.
std::string Stored(std::string_view file) {
    std::string text = ReadFile(std::string(PITLUNE_ECONOMY_SAMPLES) + "/" + std::string(file));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Regenerate with: economy-samples testing/data/backend/economy fuzz
TEST(EconomySamplesTest, CheckedInSamplesAreTheGeneratorsOutputAndDecodeToIt) {
    std::set<std::string_view> files;
    for (const auto& sample : EconomySamples()) {
        SCOPED_TRACE(std::string(sample.file));
        EXPECT_TRUE(files.insert(sample.file).second) << "two samples share a file";
        const std::string text = Stored(sample.file);
        EXPECT_EQ(text, sample.Text());
        EXPECT_TRUE(sample.decodesAsMade(sample.seed, text)) << sample.reply;
    }
}

TEST(EconomySamplesTest, TogetherTheySetEveryMemberAndHoldNullsAndEmptyArrays) {
    std::set<WireMember> set;
    std::set<WireMember> reachable;
    bool null = false;
    bool emptyArray = false;
    for (const auto& sample : EconomySamples()) {
        const std::string text = Stored(sample.file);
        sample.members(text, set, reachable);
        null = null || text.find(":null") != std::string::npos;
        emptyArray = emptyArray || text.find(":[]") != std::string::npos;
    }
    std::vector<std::string> never;
    for (const auto& member : reachable) {
        if (!set.contains(member)) never.push_back(kiln::DemangledTypeName(member.first.name()) + "." + member.second);
    }
    EXPECT_EQ(never, std::vector<std::string>{});
    EXPECT_TRUE(null);
    EXPECT_TRUE(emptyArray);
}

TEST(EconomySamplesTest, TheDropRatePageHoldsAFullPageAndTheUnlockReadsAsBothReplies) {
    const auto page = base::ReadWire<CrateDropRatesResponse>(Stored("crate_drop_rates_page.json"), "page");
    ASSERT_TRUE(page && page->crateDropRates);
    EXPECT_EQ(page->crateDropRates->size(), kDropRatePageCrates);
    // The unlock path is answered by one sample that both reply records read.
    const std::string unlock = Stored("unlock_crate.json");
    const auto queued = base::ReadWire<QueueUpCrateResponse>(unlock, "unlock");
    const auto changed = base::ReadWire<CrateRecordChangeResponse>(unlock, "unlock");
    ASSERT_TRUE(queued && changed && queued->crateRecord && changed->crateRecord);
    EXPECT_TRUE(base::WireEqual(*queued->crateRecord, *changed->crateRecord));
    EXPECT_EQ(queued->serverId, changed->serverId);
}

// A concrete path of a route: each "{}" segment filled with an id.
std::string Concrete(std::string_view route) {
    std::string path(route);
    for (std::size_t at = path.find("{}"); at != std::string::npos; at = path.find("{}")) {
        path.replace(at, 2, "0f8fad5b-d9cb-469f-a165-70867728950e");
    }
    return path;
}

TEST(EconomySamplesTest, TheFixtureServesEachSampleOnItsPath) {
    const auto& routes = pitlune::testing::EconomyRoutes();
    ASSERT_EQ(routes.size(), EconomySamples().size());
    for (std::size_t i = 0; i < routes.size(); ++i) {
        SCOPED_TRACE(std::string(routes[i].path));
        EXPECT_EQ(routes[i].file, EconomySamples()[i].file);
        const auto served = pitlune::testing::EconomySampleReply(Concrete(routes[i].path));
        ASSERT_TRUE(served);
        EXPECT_EQ(*served, Stored(routes[i].file) + "\n");
    }
    // The page query is not taken for one crate's id; paths of other shapes get nothing.
    EXPECT_EQ(*pitlune::testing::EconomySampleReply("api/game/cratesdroprates/querycratedropratesbyids"),
              Stored("crate_drop_rates_page.json") + "\n");
    for (const char* other : {"api/game/cratesdroprates", "api/game/cratesdroprates/a/b", "api/game/halloffame/p",
                              "api/game/upgradecard/x", "api/game/sync_v2", "api/game/objectives/campaigns//checkobjectiveprogress"}) {
        EXPECT_FALSE(pitlune::testing::EconomySampleReply(other)) << other;
    }
}

// The fuzz targets of the economy decoders are seeded with the current samples.
TEST(EconomySamplesTest, FuzzSeedsAreTheCurrentSamples) {
    const auto seeds = EconomyFuzzSeeds();
    EXPECT_EQ(seeds.size(), 8u);
    for (const auto& [target, seed] : seeds) {
        const std::string path = std::string(PITLUNE_SOURCE_DIR) + "/fuzz/wire/corpus/" + target + "/" + seed.first;
        EXPECT_TRUE(ReadFile(path) == seed.second + "\n") << path << " is not the current sample";
    }
}

}  // namespace
