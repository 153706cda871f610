#include "engine/content/ContentSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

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
}

class ContentSystemTest : public ::testing::Test {
protected:
    ContentSystemTest() {
        cache = fixture.Root() / "cache";
        Make();
    }
    void Make() {
        system = std::make_unique<ContentSystem>(
            ContentSettings{"{ContentRoot}/{Environment}/{AppVersion}/catalog_Pitlune.json", "Pitlune", cache},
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

}  // namespace
}  // namespace kiln::content
