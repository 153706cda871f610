#include "engine/content/ContentSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "engine/content/BundleArchive.h"
#include "testing/content/ContentFixture.h"

namespace kiln::content {
namespace {

TEST(ContentCatalogueTest, RefusesDamagedOrUnsafeCatalogues) {
    const std::string good = R"({"version":1,"hash":"h","bundles":[{"key":"a.bundle","internalId":"x","size":3,"crc32":7}],
        "assets":[{"address":"A/x.json","labels":["A"],"bundle":"a.bundle","path":"x.json"}]})";
    const Catalogue catalogue = ParseCatalogue(good);
    EXPECT_EQ(catalogue.Dependencies("A")->size(), 1u);
    EXPECT_EQ(catalogue.Dependencies("A/x.json")->front()->key, "a.bundle");
    EXPECT_FALSE(catalogue.Dependencies("B"));
    EXPECT_EQ(ParseCatalogue(WriteCatalogue(catalogue)).assets[0].path, "x.json");

    const std::vector<std::string> bad{
        "", "[]", "{\"version\":2,\"hash\":\"h\",\"bundles\":[],\"assets\":[]}",
        R"({"version":1,"hash":"h","bundles":[{"key":"../a","internalId":"x","size":3,"crc32":7}],"assets":[]})",
        R"({"version":1,"hash":"h","bundles":[{"key":"a","internalId":"x","size":-3,"crc32":7}],"assets":[]})",
        R"({"version":1,"hash":"h","bundles":[{"key":"a","internalId":"x","size":3,"crc32":4294967296}],"assets":[]})",
        R"({"version":1,"hash":"h","bundles":[],"assets":[{"address":"A","labels":[],"bundle":"none","path":"x"}]})",
        R"({"version":1,"hash":"h","bundles":[{"key":"a","internalId":"x","size":3,"crc32":7}],
            "assets":[{"address":"A","labels":[],"bundle":"a","path":"/etc/passwd"}]})",
    };
    for (const std::string& text : bad) EXPECT_THROW(ParseCatalogue(text), CatalogueError) << text;
    for (const char* path : {"a/../b", "..", "/a", "a//b", "a\\b", "./a"}) EXPECT_FALSE(IsSafeRelativePath(path)) << path;
    EXPECT_TRUE(IsSafeRelativePath("a/b.json"));
}

TEST(BundleArchiveTest, RoundTripsAndRefusesDamage) {
    const std::string bundle = WriteBundle({{"a.json", "{}"}, {"img/b.png", pitlune::testing::SamplePng()}});
    EXPECT_EQ(ReadBundleEntry(bundle, "img/b.png"), pitlune::testing::SamplePng());
    EXPECT_EQ(ReadBundleEntry(bundle, "missing"), std::nullopt);
    EXPECT_EQ(ReadBundleEntries(bundle).size(), 2u);
    EXPECT_EQ(WriteBundle({{"a.json", "{}"}}), WriteBundle({{"a.json", "{}"}}));  // reproducible
    EXPECT_THROW(ReadBundleEntry("not a zip at all", "a"), BundleError);
    EXPECT_THROW(ReadBundleEntry(WriteBundle({{"../escape", "x"}}), "../escape"), BundleError);
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);

    // From a file (found through the central directory): every entry, a missing one, damage.
    const auto file = std::filesystem::temp_directory_path() / ("bundle-read-" + std::to_string(::getpid()) + ".zip");
    const std::string padding(300000, 'p');
    std::ofstream(file, std::ios::binary)
        << WriteBundle({{"a.json", "{}"}, {"pad.bin", padding}, {"img/b.png", pitlune::testing::SamplePng()}});
    EXPECT_EQ(ReadBundleFileEntry(file, "img/b.png"), pitlune::testing::SamplePng());
    EXPECT_EQ(ReadBundleFileEntry(file, "pad.bin"), padding);
    EXPECT_EQ(ReadBundleFileEntry(file, "a.json"), "{}");
    EXPECT_EQ(ReadBundleFileEntry(file, "missing"), std::nullopt);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a zip at all";
    EXPECT_THROW(ReadBundleFileEntry(file, "a.json"), BundleError);
    std::filesystem::remove(file);
    EXPECT_THROW(ReadBundleFileEntry(file, "a.json"), BundleError);
}

class ContentSystemTest : public ::testing::Test {
protected:
    ContentSystemTest() {
        cache = fixture.Root() / "cache";
        Make();
    }
    void Make() {
        system = std::make_unique<ContentSystem>(
            ContentSettings{"{ContentRoot}/{Environment}/{AppVersion}/catalog_Pitlune.json", "Pitlune", cache, {}},
            std::make_shared<pitlune::platform::HttpTransport>());
        system->SetPropertyValue("ContentRoot", fixture.BaseUrl());
        system->SetPropertyValue("Environment", "Test");
        system->SetPropertyValue("AppVersion", "AV1.27");
        system->SetExceptionHook([this](const ContentFailure& f) { failures.push_back(f); });
    }
    template <class Op>
    bool Wait(const std::shared_ptr<Op>& operation) {
        for (int i = 0; i < 5000 && !operation->IsDone(); ++i) {
            system->Step();
            if (!operation->IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return operation->IsDone();
    }
    std::string Bundle(const std::string& name) const { return "/Test/AV1.27/" + name; }

    pitlune::testing::ContentFixture fixture;
    std::filesystem::path cache;
    std::unique_ptr<ContentSystem> system;
    std::vector<ContentFailure> failures;
};

TEST_F(ContentSystemTest, DownloadsIntoTheCacheOnceAndLoadsAssetsFromBundles) {
    ASSERT_TRUE(Wait(system->InitializeAsync()));
    ASSERT_TRUE(system->IsInitialised());
    const uint64_t cratesSize = fixture.Catalogue().FindBundle("Crates.bundle")->size;
    auto size = system->GetDownloadSizeAsync("Crates");
    ASSERT_TRUE(Wait(size));
    EXPECT_EQ(size->Result, cratesSize);

    auto download = system->DownloadDependenciesAsync("Crates/crate.png");
    ASSERT_TRUE(Wait(download));
    EXPECT_EQ(download->GetStatus(), AsyncOperation::Status::Succeeded);
    EXPECT_EQ(download->DownloadedBytes(), cratesSize);
    EXPECT_TRUE(std::filesystem::exists(cache / "Crates.bundle.hash"));

    ContentHandle png = system->LoadAssetAsync({"Crates/crate.png"});
    ASSERT_TRUE(Wait(png.Load()));
    ASSERT_NE(png.Result(), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(png.Result())->GetText(), pitlune::testing::SamplePng());
    system->Release(png);
    EXPECT_EQ(system->HeldCount(), 0u);

    // A fresh start finds the bundle current: nothing to fetch, no request.
    Make();
    ASSERT_TRUE(Wait(system->InitializeAsync()));
    auto again = system->GetDownloadSizeAsync("Crates");
    ASSERT_TRUE(Wait(again));
    EXPECT_EQ(again->Result, 0u);
    auto redo = system->DownloadDependenciesAsync("Crates");
    ASSERT_TRUE(Wait(redo));
    EXPECT_EQ(fixture.RequestCount(Bundle("Crates.bundle")), 1);
    EXPECT_TRUE(failures.empty());

    // The cache cleaner keeps what the catalogue lists.
    std::ofstream(cache / "Old.bundle") << "x";
    ASSERT_TRUE(Wait(system->CleanBundleCache()));
    EXPECT_FALSE(std::filesystem::exists(cache / "Old.bundle"));
    EXPECT_TRUE(std::filesystem::exists(cache / "Crates.bundle"));
}

TEST_F(ContentSystemTest, FailuresCarryTheirKind) {
    ASSERT_TRUE(Wait(system->InitializeAsync()));
    fixture.CorruptBundle("Crates.bundle");
    fixture.Answer404("MedalFlags.bundle");
    auto corrupt = system->DownloadDependenciesAsync("Crates");
    auto missing = system->DownloadDependenciesAsync("MedalFlags");
    auto invalid = system->GetDownloadSizeAsync("NoSuchLabel");
    ASSERT_TRUE(Wait(corrupt) && Wait(missing) && Wait(invalid));
    ASSERT_TRUE(corrupt->Failure() && missing->Failure() && invalid->Failure());
    EXPECT_EQ(corrupt->Failure()->kind, FailureKind::DataProcessingError);
    EXPECT_NE(corrupt->Failure()->error.find("CRC Mismatch"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(cache / "Crates.bundle"));  // a bad bundle never reaches the cache
    EXPECT_EQ(missing->Failure()->kind, FailureKind::ProtocolError);
    EXPECT_EQ(missing->Failure()->responseCode, 404);
    EXPECT_EQ(invalid->Failure()->kind, FailureKind::InvalidKey);
    EXPECT_EQ(failures.size(), 3u);

    // Nothing listening: a connection error, on the catalogue's own key.
    system->SetPropertyValue("ContentRoot", "http://127.0.0.1:1");
    auto refused = system->InitializeAsync();
    ASSERT_TRUE(Wait(refused));
    ASSERT_TRUE(refused->Failure());
    EXPECT_EQ(refused->Failure()->kind, FailureKind::ConnectionError);
    EXPECT_EQ(refused->Failure()->primaryKey, "RemoteCatalogHash");
}

// The owner's main-thread queue, as the client's executor is: the worker's results wait in
// it until the test runs it.
struct PostedQueue {
    std::mutex lock;
    std::vector<std::function<void()>> actions;
    ContentSystem::MainThreadPoster Poster() {
        return [this](std::function<void()> action) {
            std::lock_guard guard(lock);
            actions.push_back(std::move(action));
        };
    }
    std::size_t Size() {
        std::lock_guard guard(lock);
        return actions.size();
    }
    std::size_t RunAll() {
        std::vector<std::function<void()>> taken;
        {
            std::lock_guard guard(lock);
            taken.swap(actions);
        }
        for (auto& action : taken) action();
        return taken.size();
    }
};

// The catalogue fetched with the system's results handed back through the queue, as the
// client's main-thread executor does; true once initialised.
bool InitialiseThrough(ContentSystem& system, PostedQueue& queue) {
    system.SetMainThreadPoster(queue.Poster());
    auto initialise = system.InitializeAsync();
    for (int i = 0; i < 5000 && !initialise->IsDone(); ++i) {
        system.Step();
        queue.RunAll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return initialise->GetStatus() == AsyncOperation::Status::Succeeded;
}

TEST_F(ContentSystemTest, LoadsAndTheCatalogueCompleteThroughThePosterInStartOrder) {
    PostedQueue queue;
    ASSERT_TRUE(InitialiseThrough(*system, queue));
    ASSERT_TRUE(Wait(system->DownloadDependenciesAsync("Crates")));

    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> order;
    std::vector<ContentHandle> loads;
    for (const char* key : {"Crates/palette.json", "Crates/crate.png", "Crates/missing.json", "Crates/palette.json"}) {
        loads.push_back(system->LoadAssetAsync({key}));
        base::EventHandle handle = loads.back().Operation().Completed.Subscribe([&, key](AsyncOperation&) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            order.push_back(key);
        });
        (void)handle;
    }
    system->Step();  // hands the three known addresses to the worker; the unknown one fails now
    EXPECT_EQ(order, std::vector<std::string>{"Crates/missing.json"});
    EXPECT_EQ(system->WorkInFlight(), 3u);
    for (int i = 0; i < 5000 && queue.Size() < 3; ++i) std::this_thread::sleep_for(std::chrono::microseconds(200));
    system->Step();  // the results wait in the owner's queue, not in Step
    EXPECT_FALSE(loads[0].Operation().IsDone());
    EXPECT_EQ(queue.RunAll(), 3u);
    EXPECT_EQ(system->WorkInFlight(), 0u);
    EXPECT_EQ(order, (std::vector<std::string>{"Crates/missing.json", "Crates/palette.json", "Crates/crate.png", "Crates/palette.json"}));
    // The same results as a load on the calling thread.
    const ContentHandle now = system->LoadAssetNow({"Crates/crate.png"});
    ASSERT_NE(loads[1].Result(), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(loads[1].Result())->GetText(),
              std::dynamic_pointer_cast<TextAsset>(now.Result())->GetText());
    EXPECT_NE(std::dynamic_pointer_cast<JsonAsset>(loads[0].Result()), nullptr);
    EXPECT_EQ(loads[2].Result(), nullptr);

    // A system destroyed with work on its way: the late results find it gone and do nothing.
    ContentHandle late = system->LoadAssetAsync({"Crates/crate.png"});
    auto clean = system->CleanBundleCache();
    system->Step();
    system.reset();
    queue.RunAll();
    EXPECT_FALSE(late.Operation().IsDone());
    EXPECT_FALSE(clean->IsDone());
}

// What waits for a query or a load goes on as soon as the work allows: size and location
// queries end before they return, and a known asset's read starts at the call (its result
// reaches the owner's queue with no Step in between).
TEST_F(ContentSystemTest, QueriesEndWhenAskedAndAKnownAssetIsReadFromTheCallOn) {
    PostedQueue queue;
    ASSERT_TRUE(InitialiseThrough(*system, queue));

    const auto size = system->GetDownloadSizeAsync("Crates");
    EXPECT_EQ(size->GetStatus(), AsyncOperation::Status::Succeeded);
    EXPECT_EQ(size->Result, fixture.Catalogue().FindBundle("Crates.bundle")->size);
    const auto invalid = system->GetDownloadSizeAsync("NoSuchLabel");
    ASSERT_TRUE(invalid->IsDone() && invalid->Failure());
    EXPECT_EQ(invalid->Failure()->kind, FailureKind::InvalidKey);
    ASSERT_EQ(failures.size(), 1u);  // the hook heard of it as well
    const auto locations = system->LoadResourceLocationsAsync("Crates");
    ASSERT_EQ(locations->GetStatus(), AsyncOperation::Status::Succeeded);
    EXPECT_TRUE(std::any_of(locations->Result.begin(), locations->Result.end(),
                            [](const ResourceLocation& l) { return l.text == "Crates/palette.json"; }));

    ASSERT_TRUE(Wait(system->DownloadDependenciesAsync("Crates")));
    ContentHandle palette = system->LoadAssetAsync({"Crates/palette.json"});
    for (int i = 0; i < 5000 && queue.Size() == 0; ++i) std::this_thread::sleep_for(std::chrono::microseconds(200));
    EXPECT_EQ(queue.Size(), 1u);
    EXPECT_FALSE(palette.Operation().IsDone());  // still ends on the main thread, through the queue
    queue.RunAll();
    EXPECT_NE(std::dynamic_pointer_cast<JsonAsset>(palette.Result()), nullptr);
    EXPECT_EQ(failures.size(), 1u);
}

}  // namespace
}  // namespace kiln::content
