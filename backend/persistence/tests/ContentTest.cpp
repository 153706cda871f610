/*
 * Exercises the content cache and the content manager with fake content and real files in the test
 * world's data folder. A fake fetcher supplies the reply, the manager checks and caches it, and
 * SetStateFromCache then hands the cached content to recording receivers and a recording store.
 * The cache storage, the store and the built-in products are static state shared by the tests, so
 * the fixture sets them up before each one. A restart of the game is imitated by calling
 * Cache::Initialize again, which reads the file anew.
 */
#include "backend/persistence/ContentCache.h"
#include "backend/persistence/ContentManager.h"
#include "backend/persistence/tests/FakeContent.h"
#include "backend/persistence/testing/PersistenceTestSupport.h"
#include "backend/persistence/ContentFileJsonSerializer.h"
#include "base/JsonWire.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using namespace pitlune::testing::content;

using Cache = BasicContentCacheManager<FakeTraits>;
using Manager = BasicContentManager<FakeTraits>;

// Builds content that counts as complete under the given hash. Each call returns a new object, so
// a test can reset single members to make an incomplete reply without touching other content.
std::shared_ptr<FakeContent> Complete(const std::string& hash) {
    auto c = std::make_shared<FakeContent>();
    c->globalhash = hash;
    for (List* list : {&c->carparts, &c->drivers, &c->boosts, &c->series, &c->crates, &c->divisions, &c->liveries,
                       &c->spinners, &c->clubLeagueDivisions, &c->pitPassThemeMetadata, &c->gameRules, &c->trackData,
                       &c->collectionPoints, &c->collectionMilestones, &c->localisations}) {
        *list = std::vector<int32_t>{1, 2};
    }
    c->iaps = std::vector<std::shared_ptr<FakeProduct>>{Product("gems", 5, 2, false, 0.99f)};
    c->boostStats = std::make_shared<FakeTable>();
    c->seasonRefreshConfig = std::make_shared<FakeTable>();
    return c;
}

// Answers inside the call itself, so a test can check the outcome as soon as RetrieveLatestContent
// returns. A set failStatus wins over reply, and a null reply is still passed on as a success,
// which is how the "no reply" case is made.
class FakeFetcher : public IContentFetcher<FakeContent> {
public:
    bool loggedIn = true;
    std::shared_ptr<FakeContent> reply;
    std::optional<int32_t> failStatus;
    // Lets a test tell a fetch that failed from one that was never started.
    int fetches = 0;
    bool IsLoggedIn() const override { return loggedIn; }
    void FetchLatestContent(Success onSuccess, Failure onFailure) override {
        ++fetches;
        if (failStatus) {
            onFailure(*failStatus, "Internal Server Error");
        } else {
            onSuccess(reply);
        }
    }
};

// Notes one short name per call and ignores the data, so the list shows which receivers ran and in
// what order.
class RecordingReceivers : public IContentReceivers<FakeContent> {
public:
    std::vector<std::string> calls;
    bool throwOnSeries = false;
    void SetFeatureFlagDatabase(const List&) override { calls.push_back("flags"); }
    void SetLocalisations(const List&) override { calls.push_back("localisations"); }
    void SetCardDefinitions(const List&, const List&, const List&) override { calls.push_back("cards"); }
    void SetSimulationData(const List&, const List&, const List&) override { calls.push_back("simulation"); }
    void SetSeries(const List&) override {
        // Noted before the throw, so a failing call still appears as the last entry.
        calls.push_back("series");
        if (throwOnSeries) throw std::runtime_error("bad series");
    }
    void SetCrates(const List&) override { calls.push_back("crates"); }
    void UpdateLiveryData(const List&) override { calls.push_back("liveries"); }
    void SetDivisionData(const List&) override { calls.push_back("divisions"); }
    void SetClubDivisionData(const List&) override { calls.push_back("clubDivisions"); }
    void SetSpinnerRewards(const List&) override { calls.push_back("spinners"); }
    void SetBoostStats(const std::shared_ptr<FakeTable>&) override { calls.push_back("boostStats"); }
    void SetPitPassThemes(const List&) override { calls.push_back("pitPassThemes"); }
    void SetCollectionMilestones(const List&, const List&) override { calls.push_back("collection"); }
    void SetDefaultLoadouts(const List&) override { calls.push_back("loadouts"); }
    void SetSeasonRefreshConfig(const std::shared_ptr<FakeTable>&) override { calls.push_back("seasonConfig"); }
};

// Stands in for the store: keeps the products it accepts and, when calls is set, notes each
// operation there. Pointing calls at the receivers' list puts both kinds of call in one sequence.
class RecordingStore : public IStoreProducts {
public:
    std::vector<std::string>* calls = nullptr;
    std::vector<StoreProduct> products;
    // A product with this id is turned down, but the attempt is still noted in calls.
    std::string refuse;
    void RemoveAllProducts() override {
        if (calls) calls->push_back("store.RemoveAll");
        products.clear();
    }
    bool AddProduct(const StoreProduct& product) override {
        if (calls) calls->push_back("store.Add " + product.productId);
        if (product.productId == refuse) return false;
        products.push_back(product);
        return true;
    }
};

class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        Cache::SetStorage(FileSystemContentPersistentStorage(world.DataFolder() / "content"));
        manager = &world.GetEngine().CreateGameObject("ContentManager").AddComponent<Manager>();
        manager->SetFetcher(fetcher);
        manager->SetReceivers(receivers);
        Manager::SetStore(store);
        // The built-in list is static, so it is emptied here in case an earlier test filled it.
        Manager::SetBuiltInProducts({});
    }
    // This body runs before the members are destroyed, so the static store and storage are
    // replaced while the world and its folder still exist.
    ~ContentTest() override {
        Manager::SetStore(nullptr);
        Cache::SetStorage(FileSystemContentPersistentStorage());
    }
    std::filesystem::path CacheFile() const { return world.DataFolder() / "content" / "content_cache"; }
    bool Logged(const std::string& text) const { return pitlune::testing::Logged(world, text); }
    // Caches complete content through a fetch and restarts the cache from its file.
    void CacheCompleteContent(const std::string& hash) {
        manager->Initialise();
        fetcher->reply = Complete(hash);
        manager->RetrieveLatestContent();
        Cache::SetStorage(FileSystemContentPersistentStorage(world.DataFolder() / "content"));
        Cache::Initialize();
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(Cache::IsContentCached());
    }

    // Declared first, so it is built before the other members and destroyed after them. The engine
    // in it holds the manager component, which is why manager is a plain pointer that nobody
    // deletes.
    kiln::testing::TestWorld world;
    std::shared_ptr<FakeFetcher> fetcher = std::make_shared<FakeFetcher>();
    std::shared_ptr<RecordingReceivers> receivers = std::make_shared<RecordingReceivers>();
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
    Manager* manager = nullptr;
};

// A first start without a file is logged and leaves an empty cache with an empty hash. Content
// cached afterwards must survive a restart.
TEST_F(ContentTest, CacheIsWrittenAndReadBackEqual) {
    manager->Initialise();
    EXPECT_TRUE(Logged("File not found: " + CacheFile().string()));
    EXPECT_FALSE(Cache::IsContentCached());
    EXPECT_EQ(Cache::GlobalHash(), "");

    const auto content = Complete("hash-1");
    Cache::CacheContent(content);
    // The write goes through a temporary file, which must be gone once the write has finished.
    EXPECT_FALSE(std::filesystem::exists(CacheFile().string() + ".tmp"));
    Cache::SetStorage(FileSystemContentPersistentStorage(world.DataFolder() / "content"));
    Cache::Initialize();
    EXPECT_TRUE(Cache::IsContentCached());
    EXPECT_EQ(Cache::GlobalHash(), "hash-1");
    // Compared as wire text, since the content read back is a different object from the one
    // written.
    EXPECT_EQ(base::WriteWire(*Cache::ContentLatestCache()), base::WriteWire(*content));
}

TEST_F(ContentTest, WhatCountsAsCached) {
    struct Case {
        const char* what;
        std::string file;
        bool cached;
        std::vector<std::string_view> missing;
    };
    auto withoutIaps = Complete("h");
    withoutIaps->iaps.reset();
    auto record = Record;
    // Cached means a readable record with a non-empty hash and a reply that has the required
    // members. Missing names are reported only for a reply that is present: "no response" and "a
    // null document" list none, although neither counts as cached.
    const std::vector<Case> cases = {
        {"complete", record("h", Complete("h")), true, {}},
        {"no iaps", record("h", withoutIaps), false, {"iaps"}},
        {"empty hash", record("", Complete("h")), false, {}},
        {"null hash", record(std::nullopt, Complete("h")), false, {}},
        {"no response", record("h", nullptr), false, {}},
        {"a null document", "null", false, {}},
        {"unreadable", "{\"_globalHash\":", false, {}},
    };
    // WriteText does not create folders, and nothing has been cached yet that would have made this
    // one.
    std::filesystem::create_directories(CacheFile().parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pitlune::testing::WriteText(CacheFile(), c.file);
        // Each case reads the same path again, so a case that is not cached also shows that
        // nothing of the case before it remains.
        Cache::Initialize();
        EXPECT_EQ(Cache::IsContentCached(), c.cached);
        EXPECT_EQ(Cache::Cache()->MissingFieldNames(), c.missing);
    }
    EXPECT_TRUE(std::filesystem::exists(CacheFile().string() + ".bad"));  // the unreadable one is kept

    // Clearing writes an empty hash and a reply of absent members; a restart finds nothing cached.
    pitlune::testing::WriteText(CacheFile(), record("h", Complete("h")));
    Cache::Initialize();
    Cache::ClearCache();
    EXPECT_EQ(pitlune::testing::ReadText(CacheFile()), record("", std::make_shared<FakeContent>()));
    Cache::Initialize();
    EXPECT_FALSE(Cache::IsContentCached());
    // The cleared reply is present but has no members, so each required name is reported, unlike a
    // null reply, which reports none.
    EXPECT_EQ(Cache::Cache()->MissingFieldNames().size(), kRequiredContentMembers.size());
}

// Only the temporary file exists at first, as if the run had ended between the write and the
// rename. Initialize must load it and move it to the real name.
TEST_F(ContentTest, AWriteCutShortBeforeItsRenameIsRecovered) {
    std::filesystem::create_directories(CacheFile().parent_path());
    const std::string temp = CacheFile().string() + ".tmp";
    pitlune::testing::WriteText(temp, Record("h", Complete("h")));
    Cache::Initialize();
    EXPECT_TRUE(Cache::IsContentCached());
    EXPECT_TRUE(std::filesystem::exists(CacheFile()));
    EXPECT_FALSE(std::filesystem::exists(temp));
    // Beside a whole file, a torn temporary file is ignored.
    pitlune::testing::WriteText(temp, "{\"_globalHash\":\"x");
    // The real file still holds "h" from the recovery above; reading the torn file would not give
    // that hash.
    Cache::Initialize();
    EXPECT_EQ(Cache::GlobalHash(), "h");
}

// Whatever way a fetch fails, both the cache in memory and the bytes of its file must stay as they
// were.
TEST_F(ContentTest, FailedFetchesKeepTheOldCache) {
    CacheCompleteContent("old");
    // Taken once before the loop, so that each case is compared with the same starting bytes.
    const std::string before = pitlune::testing::ReadText(CacheFile());
    struct Case {
        const char* what;
        bool loggedIn;
        std::optional<int32_t> failStatus;
        std::shared_ptr<FakeContent> reply;
        int32_t status;
        std::string message;
    };
    auto incomplete = Complete("new");
    // Two members are removed to check that the message names both of them, "drivers, iaps", and
    // not just the first.
    incomplete->drivers.reset();
    incomplete->iaps.reset();
    auto noHash = Complete("");
    // Status 499 is given without a fetch when the player is not logged in, a server error passes
    // its own status through, and -1 marks a reply that arrived but was rejected. An empty message
    // means that the text is not compared.
    const std::vector<Case> cases = {
        {"not logged in", false, std::nullopt, nullptr, 499, ""},
        {"server error", true, 500, nullptr, 500, "Internal Server Error"},
        {"incomplete reply", true, std::nullopt, incomplete, -1, "The content reply lacks: drivers, iaps"},
        {"reply without a hash", true, std::nullopt, noHash, -1, "The content reply lacks: globalhash"},
        {"no reply", true, std::nullopt, nullptr, -1, "The content reply lacks: the whole reply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fetcher->loggedIn = c.loggedIn;
        fetcher->failStatus = c.failStatus;
        fetcher->reply = c.reply;
        const int fetchesBefore = fetcher->fetches;
        // Starts empty, so a failure callback that is never called fails the status check too.
        std::optional<int32_t> status;
        std::string message;
        bool succeeded = false;
        manager->RetrieveLatestContent([&] { succeeded = true; },
                                       [&](int32_t s, const std::string& m) { status = s, message = m; });
        EXPECT_FALSE(succeeded);
        EXPECT_EQ(status, c.status);
        if (!c.message.empty()) {
            EXPECT_EQ(message, c.message);
        }
        // Without a login the fetcher must not be asked at all; in the other cases it is asked
        // exactly once, with no retry.
        EXPECT_EQ(fetcher->fetches, fetchesBefore + (c.loggedIn ? 1 : 0));
        EXPECT_TRUE(Cache::IsContentCached());
        EXPECT_EQ(Cache::GlobalHash(), "old");
        EXPECT_EQ(pitlune::testing::ReadText(CacheFile()), before);
    }
    EXPECT_TRUE(Logged("Error getting the latest content: 500: Internal Server Error"));

    // The same manager must accept a good reply after all these failures, so the fetcher is put
    // back in order first.
    fetcher->loggedIn = true;
    fetcher->failStatus.reset();
    fetcher->reply = Complete("new");
    bool succeeded = false;
    manager->RetrieveLatestContent([&] { succeeded = true; }, {});
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(Cache::GlobalHash(), "new");
}

TEST_F(ContentTest, SetStateHandsContentOutInOrderAndRegistersProducts) {
    // Sharing one list allows the test to check that the store is filled only after the receivers
    // have run.
    store->calls = &receivers->calls;
    // "gems" is also in the server's content and "coins" is not, which covers both a replaced and
    // a kept built-in product.
    Manager::SetBuiltInProducts({{"gems", 1, "9", true, 1.0f}, {"coins", 2, "1", true, 2.0f}});
    CacheCompleteContent("h");
    auto content = Cache::ContentLatestCache();
    // Changes the cached object in place. The file is not rewritten, so the extra product reaches
    // the store only because SetStateFromCache works from memory.
    content->iaps->push_back(Product("pass", std::nullopt, std::nullopt, true, 4.5f));
    manager->SetStateFromCache();
    // The comparison is exact, so it also shows that the fetch inside CacheCompleteContent handed
    // nothing out. Built-in products the server does not name come first, then the server's in
    // their own order.
    const std::vector<std::string> expected = {
        "flags",   "localisations", "cards",         "simulation", "series",          "crates",
        "liveries", "divisions",    "clubDivisions", "spinners",   "boostStats",      "pitPassThemes",
        "collection", "loadouts",   "seasonConfig",  "store.RemoveAll", "store.Add coins", "store.Add gems",
        "store.Add pass"};
    EXPECT_EQ(receivers->calls, expected);
    ASSERT_EQ(store->products.size(), 3u);
    // The server's flag arrives inverted: "gems" was made with false and is stored with true,
    // "pass" the other way round. Its number 2 becomes the text "2", and the absent numbers of
    // "pass" become 0 and an empty text.
    EXPECT_EQ(store->products[0], (StoreProduct{"coins", 2, "1", true, 2.0f}));  // built-in, not named by the server
    EXPECT_EQ(store->products[1], (StoreProduct{"gems", 5, "2", true, 0.99f}));  // the server's replaces the built-in
    EXPECT_EQ(store->products[2], (StoreProduct{"pass", 0, "", false, 4.5f}));

    // No server products: the store keeps what it has.
    store->refuse = "coins";
    // This list also receives the store's calls, so finding it empty after the next call proves
    // that RemoveAllProducts was not run.
    receivers->calls.clear();
    Manager::StartStoreIAPs({});
    EXPECT_TRUE(receivers->calls.empty());
    EXPECT_TRUE(Logged("Client received no IAP DTOs when trying to register them with QuarnStore."));
    // The server names only "gems", so "coins" comes from the built-in list set above. Its refusal
    // must be logged.
    Manager::StartStoreIAPs({ServerProduct{"gems", 1, 1, false, 1.0f}});
    EXPECT_TRUE(Logged("Failed to add product coins to the QuarnStore."));
}

// Content that a receiver cannot take must not be kept, or the next start would load it again.
TEST_F(ContentTest, AReceiverThatFailsClearsTheCache) {
    CacheCompleteContent("h");
    receivers->throwOnSeries = true;
    manager->SetStateFromCache();
    // "series" is the last entry, so the receivers after it and the store setup were skipped.
    EXPECT_EQ(receivers->calls.back(), "series");
    EXPECT_FALSE(Cache::IsContentCached());
    // Reading the file again shows that the clearing reached the disk and not just the memory.
    Cache::Initialize();
    EXPECT_FALSE(Cache::IsContentCached());
    // The exception is caught inside SetStateFromCache and logged exactly once.
    EXPECT_EQ(world.CountMessages(kiln::LogType::Exception), 1u);
}

}  // namespace
}  // namespace pitlune
