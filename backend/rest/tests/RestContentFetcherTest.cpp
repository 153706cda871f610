// The content manager over the REST client against the fixture backend: no fetch without a
// login, an incomplete reply refused with the members it lacks, a complete one cached with its
// hash (sent on the next fetch) and read back from the file after a restart.

#include "backend/persistence/testing/PersistenceTestSupport.h"
#include "backend/rest/RestContentFetcher.h"
#include "base/JsonWireWriter.h"
#include "backend/rest/testing/RestRig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pitlune::testing {
namespace {

constexpr const char* kContentPath = "api/content/latest_v2";

// A small content reply of this test's own whose "series", "crates", "iaps" and
// "perSeasonDefaultLoadouts" are null; the rest holds one record of each kind.
std::string GappedContent() { return ReadText(std::string(PITLUNE_TEST_DATA) + "/content_gapped.json"); }

struct Fetch {
    bool done = false;
    bool succeeded = false;
    int32_t status = 0;
    std::string message;
};

class RestContentFetcherTest : public ::testing::Test {
protected:
    RestContentFetcherTest() {
        ContentCacheManager::SetStorage(FileSystemContentPersistentStorage(folder.Path()));
        rig.Start();
        manager = &rig.host.GetEngine().CreateGameObject("ContentManager").AddComponent<ContentManager>();
        fetcher = std::make_shared<RestContentFetcher>(*rig.facade);
        manager->SetFetcher(fetcher);
        manager->Initialise();
    }
    ~RestContentFetcherTest() override { ContentCacheManager::SetStorage(FileSystemContentPersistentStorage()); }

    std::shared_ptr<Fetch> Retrieve() {
        auto fetch = std::make_shared<Fetch>();
        manager->RetrieveLatestContent([fetch] { fetch->done = fetch->succeeded = true; },
                                       [fetch](int32_t status, const std::string& message) {
                                           fetch->done = true;
                                           fetch->status = status;
                                           fetch->message = message;
                                       });
        return fetch;
    }
    std::shared_ptr<Fetch> RetrieveReplying(const std::string& body) {
        ScriptedReply reply;
        reply.body = body;
        rig.backend.Script(kContentPath, reply);
        auto fetch = Retrieve();
        EXPECT_TRUE(rig.RunUntil([&] { return fetch->done; }));
        return fetch;
    }

    TempFolder folder;
    RestRig rig;
    ContentManager* manager = nullptr;
    std::shared_ptr<RestContentFetcher> fetcher;
};

TEST_F(RestContentFetcherTest, ContentComesOverTheClientIntoTheCacheAndBackFromItsFile) {
    // Without a login nothing is sent and the failure callback runs with 499.
    auto early = Retrieve();
    EXPECT_TRUE(early->done);
    EXPECT_EQ(early->status, 499);

    rig.facade->LogInWithDeviceId();
    ASSERT_TRUE(rig.RunUntil([&] { return fetcher->IsLoggedIn(); }));

    // A reply without series, crates, in-app products or default loadouts (the last are not
    // required): refused, naming the members, with nothing cached.
    auto incomplete = RetrieveReplying(GappedContent());
    EXPECT_FALSE(incomplete->succeeded);
    EXPECT_EQ(incomplete->status, -1);
    EXPECT_EQ(incomplete->message, "The content reply lacks: series, crates, iaps");
    EXPECT_FALSE(ContentCacheManager::IsContentCached());

    nlohmann::json complete = nlohmann::json::parse(GappedContent());
    complete["series"] = nlohmann::json::array();
    complete["crates"] = nlohmann::json::array();
    complete["iaps"] = nlohmann::json::parse(
        R"([{"id":"gems_small","rewardType":2,"reward":80,"referencePrice":"4.99","restorable":false},
            {"id":"vip","rewardType":7,"referencePrice":"n/a","restorable":true}])");
    auto fetched = RetrieveReplying(complete.dump());
    ASSERT_TRUE(fetched->succeeded) << fetched->status << " " << fetched->message;
    ASSERT_TRUE(ContentCacheManager::IsContentCached());
    EXPECT_EQ(ContentCacheManager::GlobalHash(), "grid-gapped-1");

    // The products the store is handed.
    const auto& iaps = *ContentCacheManager::ContentLatestCache()->iaps;
    ASSERT_EQ(iaps.size(), 2u);
    const ServerProduct gems = ToServerProduct(*iaps[0]);
    EXPECT_EQ(gems.id, "gems_small");
    EXPECT_EQ(gems.reward, 80);
    EXPECT_EQ(gems.rewardType, 2);
    EXPECT_FALSE(gems.restorable);
    EXPECT_FLOAT_EQ(gems.referencePrice, 4.99f);
    const ServerProduct vip = ToServerProduct(*iaps[1]);
    EXPECT_EQ(vip.reward, std::nullopt);
    EXPECT_TRUE(vip.restorable);
    EXPECT_EQ(vip.referencePrice, 0.0f);

    // Every content request went out as a GET; the next one carries the cached hash.
    auto again = RetrieveReplying(complete.dump());
    EXPECT_TRUE(again->succeeded);
    const auto requests = rig.backend.RequestsTo(kContentPath);
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests) EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(requests[0].Header("Quarn-Hash-Version"), "saved-hash-empty");
    EXPECT_EQ(requests[2].Header("Quarn-Hash-Version"), "grid-gapped-1");

    // A restart reads the same content back from the file.
    const std::string written = base::WriteWire(*ContentCacheManager::ContentLatestCache());
    ContentCacheManager::SetStorage(FileSystemContentPersistentStorage(folder.Path()));
    ContentCacheManager::Initialize();
    ASSERT_TRUE(ContentCacheManager::IsContentCached());
    EXPECT_EQ(base::WriteWire(*ContentCacheManager::ContentLatestCache()), written);
    rig.ExpectNoSecretsLogged();
}

TEST_F(RestContentFetcherTest, AFailedFetchKeepsTheCachedContent) {
    rig.facade->LogInWithDeviceId();
    ASSERT_TRUE(rig.RunUntil([&] { return fetcher->IsLoggedIn(); }));
    nlohmann::json complete = nlohmann::json::parse(GappedContent());
    complete["series"] = complete["crates"] = complete["iaps"] = nlohmann::json::array();
    ASSERT_TRUE(RetrieveReplying(complete.dump())->succeeded);

    ScriptedReply refused;
    refused.status = 500;
    refused.body = R"({"message":"content store down"})";
    rig.backend.ScriptTimes(kContentPath, 4, refused);
    auto failed = Retrieve();
    ASSERT_TRUE(rig.RunUntil([&] { return failed->done; }, 120.0));
    EXPECT_FALSE(failed->succeeded);
    EXPECT_EQ(failed->status, 500);
    EXPECT_TRUE(ContentCacheManager::IsContentCached());
    EXPECT_EQ(ContentCacheManager::GlobalHash(), "grid-gapped-1");
}

}  // namespace
}  // namespace pitlune::testing
