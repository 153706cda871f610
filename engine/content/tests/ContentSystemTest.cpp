#include "engine/content/ContentSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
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

// Files in the cache folder whose names end in ".part", with their sizes.
std::vector<std::pair<std::string, uintmax_t>> PartFiles(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, uintmax_t>> parts;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".part")) parts.emplace_back(name, entry.file_size(error));
    }
    return parts;
}

class ContentSystemTest : public ::testing::Test {
protected:
    ContentSystemTest() {
        cache = fixture.Root() / "cache";
        Make();
    }
    void Make(std::function<void(const std::string&)> beforeFlush = {}, bool receiveOnWorker = false) {
        ContentSettings settings{"{ContentRoot}/{Environment}/{AppVersion}/catalog_Pitlune.json", "Pitlune", cache, {}};
        settings.beforeFlush = std::move(beforeFlush);
        pitlune::platform::HttpTransportSettings transport;
        transport.receiveOnWorker = receiveOnWorker;
        system = std::make_unique<ContentSystem>(std::move(settings), std::make_shared<pitlune::platform::HttpTransport>(transport));
        system->SetPropertyValue("ContentRoot", fixture.BaseUrl());
        system->SetPropertyValue("Environment", "Test");
        system->SetPropertyValue("AppVersion", "AV1.27");
        system->SetExceptionHook([this](const ContentFailure& f) { failures.push_back(f); });
    }
    template <class Op>
    bool Wait(const std::shared_ptr<Op>& operation) {
        for (pitlune::testing::WallBound more; more() && !operation->IsDone();) {
            system->Step();
            if (!operation->IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return operation->IsDone();
    }
    std::string Bundle(const std::string& name) const { return "/Test/AV1.27/" + name; }

    // The Crates bundle, fetched once, counts as cached: nothing left to download, asking again
    // sends no request, and its PNG loads from it.
    void ExpectCratesCachedAndLoadable() {
        EXPECT_TRUE(system->IsCached(*fixture.Catalogue().FindBundle("Crates.bundle")));
        auto size = system->GetDownloadSizeAsync("Crates");
        ASSERT_TRUE(Wait(size));
        EXPECT_EQ(size->Result, 0u);
        ASSERT_TRUE(Wait(system->DownloadDependenciesAsync("Crates")));
        EXPECT_EQ(fixture.RequestCount(Bundle("Crates.bundle")), 1);
        ContentHandle png = system->LoadAssetAsync({"Crates/crate.png"});
        ASSERT_TRUE(Wait(png.Load()));
        ASSERT_NE(png.Result(), nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(png.Result())->GetText(), pitlune::testing::SamplePng());
        system->Release(png);
    }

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
    // Cached from the moment the download succeeds, while the bundle may still be on its way
    // to the disk (its hash file comes after): asking again fetches nothing.
    ExpectCratesCachedAndLoadable();
    EXPECT_EQ(system->HeldCount(), 0u);

    // A fresh start finds the bundle current: nothing to fetch, no request. The system that
    // wrote it has flushed it and written its hash file before it went.
    Make();
    EXPECT_TRUE(std::filesystem::exists(cache / "Crates.bundle.hash"));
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

// A fetched bundle is the download's success once it is checked and has its name in the
// cache; the flush to the disk and its hash file come after. Meanwhile it counts as cached
// (nothing is fetched again, the cleaner keeps it, its assets load), and it has no hash file,
// not even an older copy's, so a crash then would leave it to be fetched again.
TEST_F(ContentSystemTest, ABundleStillBeingFlushedCountsAsCachedAndGetsItsHashFileAfter) {
    struct Latch {
        std::mutex lock;
        std::condition_variable changed;
        bool held = false;
        bool released = false;
        void Release() {
            std::lock_guard guard(lock);
            released = true;
            changed.notify_all();
        }
    };
    auto latch = std::make_shared<Latch>();
    struct ReleaseAtEnd {
        std::shared_ptr<Latch> latch;
        ~ReleaseAtEnd() { latch->Release(); }  // before the system (which waits for its writers) goes
    } releaseAtEnd{latch};
    Make([latch](const std::string&) {
        std::unique_lock guard(latch->lock);
        latch->held = true;
        latch->changed.notify_all();
        latch->changed.wait(guard, [&] { return latch->released; });
    }, /*receiveOnWorker=*/true);
    // An older copy of the bundle, with its hash file.
    std::filesystem::create_directories(cache);
    std::ofstream(cache / "Crates.bundle", std::ios::binary) << "an older copy";
    std::ofstream(cache / "Crates.bundle.hash") << "0badc0de";
    ASSERT_TRUE(Wait(system->InitializeAsync()));
    const BundleEntry& crates = *fixture.Catalogue().FindBundle("Crates.bundle");
    ASSERT_FALSE(system->IsCached(crates));

    auto download = system->DownloadDependenciesAsync("Crates");
    ASSERT_TRUE(Wait(download));
    ASSERT_EQ(download->GetStatus(), AsyncOperation::Status::Succeeded);
    {
        std::unique_lock guard(latch->lock);
        ASSERT_TRUE(latch->changed.wait_for(guard, std::chrono::seconds(10), [&] { return latch->held; }));
    }
    EXPECT_FALSE(std::filesystem::exists(cache / "Crates.bundle.hash"));
    EXPECT_EQ(std::filesystem::file_size(cache / "Crates.bundle"), crates.size);
    ExpectCratesCachedAndLoadable();
    ASSERT_TRUE(Wait(system->CleanBundleCache()));
    EXPECT_TRUE(std::filesystem::exists(cache / "Crates.bundle"));
    // The catalogue read again with Crates among the bundles to fetch early: the worker, which
    // sees only the disk, is told of the bundle being flushed.
    ASSERT_TRUE(Wait(system->InitializeAsync({{"Crates"}, {}, uint64_t{1} << 40})));
    ASSERT_TRUE(Wait(system->DownloadDependenciesAsync("Crates")));
    EXPECT_EQ(fixture.RequestCount(Bundle("Crates.bundle")), 1);

    latch->Release();
    for (pitlune::testing::WallBound more; more() && !std::filesystem::exists(cache / "Crates.bundle.hash");) {
        system->Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(std::filesystem::exists(cache / "Crates.bundle.hash"));
    Make();
    ASSERT_TRUE(Wait(system->InitializeAsync()));
    EXPECT_TRUE(system->IsCached(crates));
    EXPECT_TRUE(failures.empty());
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
    EXPECT_TRUE(PartFiles(cache).empty());                            // nor any of its bytes, nor a 404's page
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

// Asked for while the catalogue is still on its way (the race weekend's theme download can start
// before it is in), the queries, a download and a load wait for it and are answered from it: the
// locations, the size still to fetch, the bundle fetched, its asset read. When the catalogue
// cannot be fetched they are answered then, as without a catalogue.
TEST_F(ContentSystemTest, WhatIsAskedForBeforeTheCatalogueIsInWaitsForIt) {
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "the catalogue arrives" : "the catalogue cannot be fetched");
        system.reset();  // its bundle writers' flushes end with it
        std::filesystem::remove_all(cache);
        Make();
        if (!reachable) system->SetPropertyValue("ContentRoot", "http://127.0.0.1:1");
        const auto initialise = system->InitializeAsync();
        const auto locations = system->LoadResourceLocationsAsync("Crates");
        const auto size = system->GetDownloadSizeAsync("Crates");
        const auto download = system->DownloadDependenciesAsync("Crates");
        ContentHandle png = system->LoadAssetAsync({"Crates/crate.png"});
        EXPECT_FALSE(locations->IsDone() || size->IsDone() || download->IsDone() || png.Operation().IsDone());
        Wait(initialise);
        ASSERT_TRUE(Wait(locations) && Wait(size) && Wait(download) && Wait(png.Load()));
        if (!reachable) {
            EXPECT_TRUE(locations->Result.empty());
            ASSERT_TRUE(size->Failure() && download->Failure());
            EXPECT_EQ(size->Failure()->kind, FailureKind::InvalidKey);
            EXPECT_EQ(png.Result(), nullptr);
            continue;
        }
        EXPECT_TRUE(std::any_of(locations->Result.begin(), locations->Result.end(),
                                [](const ResourceLocation& l) { return l.text == "Crates/crate.png"; }));
        EXPECT_EQ(size->Result, fixture.Catalogue().FindBundle("Crates.bundle")->size);
        EXPECT_EQ(download->GetStatus(), AsyncOperation::Status::Succeeded);
        ASSERT_NE(png.Result(), nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(png.Result())->GetText(), pitlune::testing::SamplePng());
        EXPECT_TRUE(failures.empty());
    }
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
    for (pitlune::testing::WallBound more; more() && !initialise->IsDone();) {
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
    for (pitlune::testing::WallBound more; more() && queue.Size() < 3;) std::this_thread::sleep_for(std::chrono::microseconds(200));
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
    for (pitlune::testing::WallBound more; more() && queue.Size() == 0;) std::this_thread::sleep_for(std::chrono::microseconds(200));
    EXPECT_EQ(queue.Size(), 1u);
    EXPECT_FALSE(palette.Operation().IsDone());  // still ends on the main thread, through the queue
    queue.RunAll();
    EXPECT_NE(std::dynamic_pointer_cast<JsonAsset>(palette.Result()), nullptr);
    EXPECT_EQ(failures.size(), 1u);
}

// The catalogue needs no Step: on a transport that receives on its own thread, its reply goes
// to the worker as it comes in and the result reaches the owner's queue with no Step at all.
// A failed fetch is still reported by the Step that sees it.
TEST_F(ContentSystemTest, TheCatalogueIsReadWhenItArrivesWithoutWaitingForAStep) {
    pitlune::platform::HttpTransportSettings settings;
    settings.receiveOnWorker = true;
    for (const bool reachable : {true, false}) {
        PostedQueue queue;
        ContentSystem receiving({"{Root}/Test/AV1.27/catalog_Pitlune.json", "Pitlune", cache, {}},
                                std::make_shared<pitlune::platform::HttpTransport>(settings));
        receiving.SetPropertyValue("Root", reachable ? fixture.BaseUrl() : std::string("http://127.0.0.1:1"));
        receiving.SetMainThreadPoster(queue.Poster());
        const auto initialise = receiving.InitializeAsync();
        EXPECT_EQ(receiving.WorkInFlight(), 1u);
        if (!reachable) {
            for (pitlune::testing::WallBound more; more() && !initialise->IsDone();) {
                receiving.Step();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            EXPECT_EQ(queue.Size(), 0u);  // nothing came in, nothing was handed over
            ASSERT_TRUE(initialise->Failure());
            EXPECT_EQ(initialise->Failure()->kind, FailureKind::ConnectionError);
            EXPECT_EQ(receiving.WorkInFlight(), 0u);
            continue;
        }
        for (pitlune::testing::WallBound more; more() && queue.Size() == 0;) std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_EQ(queue.Size(), 1u);
        EXPECT_FALSE(initialise->IsDone());
        queue.RunAll();
        EXPECT_EQ(initialise->GetStatus(), AsyncOperation::Status::Succeeded);
        EXPECT_TRUE(receiving.IsInitialised());
        EXPECT_EQ(receiving.WorkInFlight(), 0u);
        EXPECT_TRUE(std::filesystem::exists(receiving.HashFilePath()));  // written before the result came back
        receiving.Step();  // sees the exchange done: nothing more happens
        EXPECT_EQ(queue.Size(), 0u);
    }
}

// A content server on a slow link (a bundle takes about a fifth of a second), and systems on a
// transport that receives on its own thread, with the catalogue already in.
class ContentSystemStreamingTest : public ::testing::Test {
protected:
    static pitlune::testing::ContentFixtureOptions Options() {
        pitlune::testing::ContentFixtureOptions options;
        options.paddingBytes = 400 * 1024;
        options.linkBytesPerSecond = 2'000'000;
        return options;
    }
    std::unique_ptr<ContentSystem> Make() {
        pitlune::platform::HttpTransportSettings settings;
        settings.receiveOnWorker = true;
        auto system = std::make_unique<ContentSystem>(
            ContentSettings{"{ContentRoot}/{Environment}/{AppVersion}/catalog_Pitlune.json", "Pitlune", cache,
                            {{"ContentRoot", fixture.BaseUrl()}, {"Environment", "Test"}, {"AppVersion", "AV1.27"}}},
            std::make_shared<pitlune::platform::HttpTransport>(settings));
        system->SetExceptionHook([this](const ContentFailure& f) { failures.push_back(f); });
        const auto initialise = system->InitializeAsync();
        StepUntil(*system, [&] { return initialise->IsDone(); });
        EXPECT_EQ(initialise->GetStatus(), AsyncOperation::Status::Succeeded);
        return system;
    }
    static bool StepUntil(ContentSystem& system, const std::function<bool()>& done) {
        for (pitlune::testing::WallBound more; more() && !done();) {
            system.Step();
            if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    // Steps until a temporary file holds some of the bundle; true when one did before the end.
    bool PartWayThrough(ContentSystem& system, const std::shared_ptr<DownloadOperation>& download) {
        return StepUntil(system, [&] {
            if (download->IsDone()) return true;
            for (const auto& [name, bytes] : PartFiles(cache)) {
                if (name.starts_with("Crates.bundle.") && bytes > 0 && bytes < size) return true;
            }
            return false;
        }) && !download->IsDone();
    }

    // Steps until each bundle's hash file is in the cache: the flush that follows a download's
    // success writes it last (through a ".part" file of its own), so only then is the folder
    // settled.
    bool StepUntilFlushed(ContentSystem& system, std::initializer_list<const char*> bundles) {
        return StepUntil(system, [&] {
            for (const char* bundle : bundles) {
                if (!std::filesystem::exists(cache / (std::string(bundle) + ".hash"))) return false;
            }
            return true;
        });
    }

    pitlune::testing::ContentFixture fixture{Options()};
    std::filesystem::path cache = fixture.Root() / "cache";
    uint64_t size = fixture.Catalogue().FindBundle("Crates.bundle")->size;
    std::vector<ContentFailure> failures;
};

// A bundle is written to the cache as it arrives: part way through a slow transfer its bytes so
// far are in a temporary file beside the bundle, and the bundle itself is not there yet. A
// transfer that ends early (the system goes, the server cuts it) leaves no temporary file and
// no bundle; the cache cleaner keeps the temporary file of a running download while it removes
// one left by an earlier run; a whole, checked bundle replaces the temporary file.
TEST_F(ContentSystemStreamingTest, BundlesAreWrittenAsTheyArriveAndNothingHalfWrittenStays) {
    {
        // Held part way by the server, so the system surely goes before the bundle is whole.
        fixture.HoldTransfer("Crates.bundle", 64 * 1024);
        auto system = Make();
        const auto download = system->DownloadDependenciesAsync("Crates");
        ASSERT_TRUE(PartWayThrough(*system, download));
        EXPECT_FALSE(std::filesystem::exists(cache / "Crates.bundle"));
        system.reset();  // the transfer is cancelled with the system
        fixture.ReleaseHeld();
        fixture.ClearFaults();
        for (pitlune::testing::WallBound more; more() && !PartFiles(cache).empty();) std::this_thread::sleep_for(std::chrono::microseconds(200));
        EXPECT_TRUE(PartFiles(cache).empty());
        EXPECT_FALSE(std::filesystem::exists(cache / "Crates.bundle"));
    }
    {
        fixture.CutTransfer("Crates.bundle", static_cast<size_t>(size / 2));
        auto system = Make();
        const auto download = system->DownloadDependenciesAsync("Crates");
        StepUntil(*system, [&] { return download->IsDone(); });
        ASSERT_TRUE(download->Failure());
        EXPECT_EQ(download->Failure()->kind, FailureKind::ConnectionError);
        EXPECT_TRUE(PartFiles(cache).empty());
        EXPECT_FALSE(std::filesystem::exists(cache / "Crates.bundle"));
    }
    {
        std::ofstream(cache / "Crates.bundle.9999.part") << "left by a run that was killed";
        auto system = Make();
        const auto download = system->DownloadDependenciesAsync("Crates");
        ASSERT_TRUE(PartWayThrough(*system, download));
        const auto clean = system->CleanBundleCache();
        StepUntil(*system, [&] { return clean->IsDone() && download->IsDone(); });
        EXPECT_EQ(download->GetStatus(), AsyncOperation::Status::Succeeded);
        EXPECT_TRUE(StepUntilFlushed(*system, {"Crates.bundle"}));
        EXPECT_TRUE(PartFiles(cache).empty());
        EXPECT_EQ(std::filesystem::file_size(cache / "Crates.bundle"), size);
        EXPECT_TRUE(system->IsCached(*fixture.Catalogue().FindBundle("Crates.bundle")));
        ContentHandle png = system->LoadAssetNow({"Crates/crate.png"});
        ASSERT_NE(png.Result(), nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(png.Result())->GetText(), pitlune::testing::SamplePng());
    }
}

// The catalogue fetched again while a download runs replaces the one the download was planned
// from; the download still ends with its own bundle's size and key, whole or cut.
TEST_F(ContentSystemStreamingTest, ACatalogueFetchedAgainDuringADownloadLeavesItsBundleAsItWas) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut transfer" : "whole transfer");
        std::filesystem::remove_all(cache);
        if (cut) fixture.CutTransfer("Crates.bundle", static_cast<size_t>(size / 2));
        failures.clear();
        auto system = Make();
        const auto download = system->DownloadDependenciesAsync("Crates");
        ASSERT_TRUE(PartWayThrough(*system, download));
        const auto again = system->InitializeAsync();
        ASSERT_TRUE(StepUntil(*system, [&] { return again->IsDone(); }));
        ASSERT_EQ(again->GetStatus(), AsyncOperation::Status::Succeeded);
        ASSERT_TRUE(StepUntil(*system, [&] { return download->IsDone(); }));
        if (cut) {
            ASSERT_TRUE(download->Failure());
            EXPECT_EQ(download->Failure()->primaryKey, "Crates.bundle");
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_EQ(failures[0].primaryKey, "Crates.bundle");
        } else {
            EXPECT_EQ(download->GetStatus(), AsyncOperation::Status::Succeeded);
            EXPECT_EQ(download->DownloadedBytes(), download->TotalBytes());
            EXPECT_TRUE(system->IsCached(*fixture.Catalogue().FindBundle("Crates.bundle")));
        }
    }
}

// A load asked for while its bundle is on its way reads the bundle that arrives (not the cache
// as it was); when the bundle does not arrive, the load fails after the download's failure has
// been reported, both to the hook and as operations.
TEST_F(ContentSystemStreamingTest, ALoadAskedForDuringItsBundlesDownloadReadsTheFetchedBundle) {
    for (const bool cut : {false, true}) {
        std::filesystem::remove_all(cache);
        failures.clear();
        if (cut) fixture.CutTransfer("Crates.bundle", static_cast<size_t>(size / 2));
        auto system = Make();
        PostedQueue queue;
        system->SetMainThreadPoster(queue.Poster());
        const auto download = system->DownloadDependenciesAsync("Crates");
        ASSERT_TRUE(PartWayThrough(*system, download));
        ContentHandle png = system->LoadAssetAsync({"Crates/crate.png"});
        std::vector<std::string> order;
        base::EventHandle heard = png.Operation().Completed.Subscribe([&](AsyncOperation&) { order.push_back("load"); });
        base::EventHandle ended = download->Completed.Subscribe([&](AsyncOperation&) { order.push_back("download"); });
        EXPECT_TRUE(StepUntil(*system, [&] {
            queue.RunAll();
            return png.Operation().IsDone() && download->IsDone();
        }));
        if (!cut) {
            EXPECT_EQ(download->GetStatus(), AsyncOperation::Status::Succeeded);
            ASSERT_NE(png.Result(), nullptr);
            EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(png.Result())->GetText(), pitlune::testing::SamplePng());
            EXPECT_TRUE(failures.empty());
            continue;
        }
        EXPECT_EQ(order, (std::vector<std::string>{"download", "load"}));
        EXPECT_EQ(png.Result(), nullptr);
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_EQ(failures[0].kind, FailureKind::ConnectionError);
        EXPECT_EQ(failures[1].kind, FailureKind::DataProcessingError);
        EXPECT_EQ(system->WorkInFlight(), 0u);
    }
}

// A load asked for while its bundle is fetched early (the catalogue named it, no download has
// taken the transfer over yet) waits for the bundle and reads it once it is written; when that
// transfer fails, the load ends with the bundle reported as not on the device, and nothing is
// left waiting. A load asked for when no transfer of its bundle runs fails at once the same way.
TEST_F(ContentSystemStreamingTest, ALoadAskedBeforeItsBundleIsWrittenReadsItOnceItIs) {
    struct Case {
        const char* name;
        bool early;  // the bundle is fetched early
        bool cut;    // its transfer drops half way
    };
    const Case cases[] = {{"fetched early", true, false}, {"fetched early and cut", true, true}, {"never fetched", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(cache);
        failures.clear();
        fixture.ClearFaults();
        if (c.cut) {
            fixture.CutTransfer("Crates.bundle", static_cast<size_t>(size / 2));
        } else {
            fixture.HoldTransfer("Crates.bundle", 64 * 1024);
        }
        pitlune::platform::HttpTransportSettings settings;
        settings.receiveOnWorker = true;
        ContentSystem system({"{ContentRoot}/{Environment}/{AppVersion}/catalog_Pitlune.json", "Pitlune", cache,
                              {{"ContentRoot", fixture.BaseUrl()}, {"Environment", "Test"}, {"AppVersion", "AV1.27"}}},
                             std::make_shared<pitlune::platform::HttpTransport>(settings));
        system.SetExceptionHook([this](const ContentFailure& f) { failures.push_back(f); });
        const auto initialise = system.InitializeAsync(c.early ? EarlyFetch{{"Crates"}, {}, 1u << 30} : EarlyFetch{});
        ASSERT_TRUE(StepUntil(system, [&] { return initialise->IsDone(); }));
        ASSERT_FALSE(std::filesystem::exists(cache / "Crates.bundle"));
        ContentHandle png = system.LoadAssetAsync({"Crates/crate.png"});
        fixture.ReleaseHeld();
        EXPECT_TRUE(StepUntil(system, [&] { return png.Operation().IsDone(); }));
        if (c.early && !c.cut) {
            ASSERT_NE(png.Result(), nullptr) << png.Operation().GetError();
            EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(png.Result())->GetText(), pitlune::testing::SamplePng());
            EXPECT_TRUE(failures.empty());
            // A download asked for now takes the transfer over: the bundle was fetched once.
            EXPECT_TRUE(StepUntil(system, [&, download = system.DownloadDependenciesAsync("Crates")] { return download->IsDone(); }));
            EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/Crates.bundle"), 1);
        } else {
            EXPECT_EQ(png.Result(), nullptr);
            ASSERT_FALSE(failures.empty());
            EXPECT_EQ(failures.back().kind, FailureKind::DataProcessingError);
            EXPECT_EQ(failures.back().error, "bundle Crates.bundle is not on the device");
        }
        EXPECT_EQ(system.WorkInFlight(), 0u);
    }
}

// The synchronous load reads only a bundle that is on the device: while its download runs it
// fails at once, saying so, and once the download has succeeded the same load reads the asset.
TEST_F(ContentSystemStreamingTest, AnImmediateLoadDuringItsBundlesDownloadSaysSoAndReadsItAfter) {
    auto system = Make();
    const auto download = system->DownloadDependenciesAsync("Crates");
    ASSERT_TRUE(PartWayThrough(*system, download));
    ContentHandle early = system->LoadAssetNow({"Crates/crate.png"});
    ASSERT_TRUE(early.Operation().IsDone());
    EXPECT_EQ(early.Result(), nullptr);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].kind, FailureKind::DataProcessingError);
    EXPECT_EQ(failures[0].error, "bundle Crates.bundle is still being downloaded");
    system->Release(early);
    ASSERT_TRUE(StepUntil(*system, [&] { return download->IsDone(); }));
    ASSERT_EQ(download->GetStatus(), AsyncOperation::Status::Succeeded);
    ContentHandle after = system->LoadAssetNow({"Crates/crate.png"});
    ASSERT_NE(after.Result(), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(after.Result())->GetText(), pitlune::testing::SamplePng());
    EXPECT_EQ(failures.size(), 1u);
}

// The bundles an owner names before the catalogue is in are fetched as soon as the worker has
// read it, with no Step and before the owner has the catalogue; a download then takes the
// transfer over (one request per bundle), and the size query still counts the bundle after it
// is in the cache. Nothing starts early for a device short of room, for a skipped (shipped)
// bundle, for a bundle already cached, or on a transport stepped in the frame; an early
// transfer no download took over goes with the system and leaves nothing half written.
TEST_F(ContentSystemStreamingTest, BundlesNamedBeforeTheCatalogueStartWhenItIsReadAndADownloadTakesThemOver) {
    const uint64_t crates = size;
    const uint64_t flags = fixture.Catalogue().FindBundle("MedalFlags.bundle")->size;
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::vector<std::string> skipped;
        uint64_t freeBytes;
        bool onWorker;
        int early;  // bundle transfers started with the catalogue
    };
    const Case cases[] = {
        {"both fetched early", {"Crates", "MedalFlags", "Crates/palette.json", "NoSuchKey"}, {}, crates + flags, true, 2},
        {"too little room", {"Crates", "MedalFlags"}, {}, crates + flags - 1, true, 0},
        {"a shipped bundle", {"Crates", "MedalFlags"}, {"crates.BUNDLE"}, crates + flags, true, 1},
        {"stepped transport", {"Crates", "MedalFlags"}, {}, crates + flags, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(cache);
        const int cratesBefore = fixture.RequestCount("/Test/AV1.27/Crates.bundle");
        const int flagsBefore = fixture.RequestCount("/Test/AV1.27/MedalFlags.bundle");
        pitlune::platform::HttpTransportSettings settings;
        settings.receiveOnWorker = c.onWorker;
        auto transport = std::make_shared<pitlune::platform::HttpTransport>(settings);
        ContentSystem system({"{ContentRoot}/{Environment}/{AppVersion}/catalog_Pitlune.json", "Pitlune", cache,
                              {{"ContentRoot", fixture.BaseUrl()}, {"Environment", "Test"}, {"AppVersion", "AV1.27"}}},
                             transport);
        PostedQueue queue;
        system.SetMainThreadPoster(queue.Poster());
        const auto initialise = system.InitializeAsync({c.keys, c.skipped, c.freeBytes});
        if (c.onWorker) {
            // No Step: the result is queued once the worker has read the catalogue (and started
            // the early transfers first).
            for (pitlune::testing::WallBound more; more() && queue.Size() == 0;) std::this_thread::sleep_for(std::chrono::microseconds(200));
            ASSERT_EQ(queue.Size(), 1u);
            EXPECT_FALSE(system.IsInitialised());
            EXPECT_EQ(transport->StartedCount(), 1u + c.early);
        }
        StepUntil(system, [&] {
            queue.RunAll();
            return initialise->IsDone();
        });
        ASSERT_EQ(initialise->GetStatus(), AsyncOperation::Status::Succeeded);
        EXPECT_EQ(transport->StartedCount(), 1u + c.early);
        if (c.early > 0) {
            // The early Crates transfer ends and its bundle is committed before anyone asks.
            const BundleEntry& bundle = *fixture.Catalogue().FindBundle(c.skipped.empty() ? "Crates.bundle" : "MedalFlags.bundle");
            EXPECT_TRUE(StepUntil(system, [&] { return system.IsCached(bundle); }));
        }
        const auto cratesSize = system.GetDownloadSizeAsync("Crates");
        const auto flagsSize = system.GetDownloadSizeAsync("MedalFlags");
        EXPECT_EQ(cratesSize->Result, crates);
        EXPECT_EQ(flagsSize->Result, flags);
        const auto first = system.DownloadDependenciesAsync("Crates");
        const auto second = system.DownloadDependenciesAsync("MedalFlags");
        EXPECT_TRUE(StepUntil(system, [&] {
            queue.RunAll();
            return first->IsDone() && second->IsDone();
        }));
        EXPECT_EQ(first->GetStatus(), AsyncOperation::Status::Succeeded);
        EXPECT_EQ(second->GetStatus(), AsyncOperation::Status::Succeeded);
        EXPECT_EQ(first->DownloadedBytes(), crates);
        EXPECT_EQ(first->CachedAtStartBytes(), 0u);
        EXPECT_EQ(transport->StartedCount(), 3u);
        EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/Crates.bundle") - cratesBefore, 1);
        EXPECT_EQ(fixture.RequestCount("/Test/AV1.27/MedalFlags.bundle") - flagsBefore, 1);
        EXPECT_TRUE(failures.empty());
        EXPECT_TRUE(StepUntilFlushed(system, {"Crates.bundle", "MedalFlags.bundle"}));
        EXPECT_TRUE(PartFiles(cache).empty());
        ContentHandle png = system.LoadAssetNow({"Crates/crate.png"});
        ASSERT_NE(png.Result(), nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(png.Result())->GetText(), pitlune::testing::SamplePng());
    }
    {
        SCOPED_TRACE("cached already, and one never taken over");
        // Crates is in the cache from the last case: only MedalFlags is fetched, and the system
        // goes part way through it (the server holds the rest, so the system surely goes first).
        fixture.HoldTransfer("MedalFlags.bundle", 64 * 1024);
        std::filesystem::remove(cache / "MedalFlags.bundle");
        std::filesystem::remove(cache / "MedalFlags.bundle.hash");
        pitlune::platform::HttpTransportSettings settings;
        settings.receiveOnWorker = true;
        auto transport = std::make_shared<pitlune::platform::HttpTransport>(settings);
        auto system = std::make_unique<ContentSystem>(
            ContentSettings{"{ContentRoot}/{Environment}/{AppVersion}/catalog_Pitlune.json", "Pitlune", cache,
                            {{"ContentRoot", fixture.BaseUrl()}, {"Environment", "Test"}, {"AppVersion", "AV1.27"}}},
            transport);
        const auto initialise = system->InitializeAsync({{"Crates", "MedalFlags"}, {}, crates + flags});
        StepUntil(*system, [&] { return initialise->IsDone(); });
        EXPECT_EQ(transport->StartedCount(), 2u);
        EXPECT_EQ(system->GetDownloadSizeAsync("Crates")->Result, 0u);
        EXPECT_TRUE(StepUntil(*system, [&] {
            for (const auto& [name, bytes] : PartFiles(cache)) {
                if (name.starts_with("MedalFlags.bundle.") && bytes > 0) return true;
            }
            return false;
        }));
        system.reset();
        fixture.ReleaseHeld();
        for (pitlune::testing::WallBound more; more() && !PartFiles(cache).empty();) std::this_thread::sleep_for(std::chrono::microseconds(200));
        EXPECT_TRUE(PartFiles(cache).empty());
        EXPECT_FALSE(std::filesystem::exists(cache / "MedalFlags.bundle"));
        EXPECT_TRUE(std::filesystem::exists(cache / "Crates.bundle"));
    }
}

}  // namespace
}  // namespace kiln::content
