#include "app/content/AddressablesManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "testing/content/ContentFixture.h"

namespace pitlune {
namespace {

class Lines final : public ILogger {
public:
    void Log(const std::string& m) override { lines.push_back(m); }
    void LogWarning(const std::string& m) override { lines.push_back(m); }
    void LogError(const std::string& m) override { lines.push_back("error: " + m); }
    void LogException(const std::exception& e) override { lines.push_back(e.what()); }
    std::vector<std::string> lines;
};

// The cache over a content system whose Crates bundle is already downloaded.
class AddressablesManagerTest : public ::testing::Test {
protected:
    AddressablesManagerTest()
        : system({"{ContentRoot}/Test/AV1.27/catalog_Pitlune.json", "Pitlune", fixture.Root() / "cache", {{"ContentRoot", fixture.BaseUrl()}, {"Environment", "Test"}, {"AppVersion", "AV1.27"}}},
                 std::make_shared<platform::HttpTransport>()),
          manager(system, logger) {
        Wait(system.InitializeAsync());
        Wait(system.DownloadDependenciesAsync("Crates"));
    }
    template <class Op>
    void Wait(const std::shared_ptr<Op>& operation) {
        for (pitlune::testing::WallBound more; more() && !operation->IsDone();) {
            system.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_EQ(operation->GetStatus(), kiln::AsyncOperation::Status::Succeeded) << operation->GetError();
    }

    pitlune::testing::ContentFixture fixture;
    kiln::content::ContentSystem system;
    Lines logger;
    AddressablesManager manager;
};

TEST_F(AddressablesManagerTest, HitsMissesFailuresAndReleaseCounts) {
    const auto first = manager.GetOrLoadAddressableAsset<kiln::JsonAsset>("Crates/palette.json");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager.GetOrLoadAddressableAsset<kiln::JsonAsset>("Crates/palette.json"), first);
    EXPECT_TRUE(logger.lines.empty());  // a hit through the getter logs nothing
    EXPECT_EQ(manager.LoadAsset<kiln::JsonAsset>("Crates/palette.json").Result(), first);
    EXPECT_EQ(logger.lines, std::vector<std::string>{"Asset at address Crates/palette.json was already loaded."});
    EXPECT_EQ(system.HeldCount(), 1u);

    // A failing address: null, one error, no entry, the failed handle released; tried again later.
    logger.lines.clear();
    EXPECT_EQ(manager.GetOrLoadAddressableAsset<kiln::TextAsset>("Crates/missing.json"), nullptr);
    EXPECT_EQ(manager.GetOrLoadAddressableAsset<kiln::TextAsset>("Crates/missing.json"), nullptr);
    EXPECT_EQ(logger.lines.size(), 2u);
    EXPECT_EQ(system.ReleaseCount(), 2u);
    EXPECT_EQ(manager.Count(), 1u);

    // A PNG held as text, asked for as JSON: counts as absent and the JSON load fails; the
    // entry held as text stays and is still served.
    const auto png = manager.GetOrLoadAddressableAsset<kiln::TextAsset>("Crates/crate.png");
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->GetText(), pitlune::testing::SamplePng());
    EXPECT_EQ(manager.GetOrLoadAddressableAsset<kiln::JsonAsset>("Crates/crate.png"), nullptr);
    EXPECT_EQ(manager.GetOrLoadAddressableAsset<kiln::TextAsset>("Crates/crate.png"), png);

    // A reload under another type that succeeds releases the handle it replaces: JSON held as
    // text first, then as JSON.
    manager.UnloadAsset("Crates/palette.json");
    const uint64_t beforeReplace = system.ReleaseCount();
    ASSERT_NE(manager.GetOrLoadAddressableAsset<kiln::TextAsset>("Crates/palette.json"), nullptr);
    ASSERT_NE(manager.GetOrLoadAddressableAsset<kiln::JsonAsset>("Crates/palette.json"), nullptr);
    EXPECT_EQ(system.ReleaseCount(), beforeReplace);  // a JSON asset is text too: a hit, no reload

    // Unloading what was never loaded does nothing; twice releases once.
    const uint64_t before = system.ReleaseCount();
    manager.UnloadAsset("Never/loaded");
    manager.UnloadAsset("Crates/crate.png");
    manager.UnloadAsset("Crates/crate.png");
    EXPECT_EQ(system.ReleaseCount(), before + 1);

    // Dispose releases each held handle once and leaves the cache usable.
    manager.Dispose();
    EXPECT_EQ(system.ReleaseCount(), before + 2);
    EXPECT_EQ(system.HeldCount(), 0u);
    EXPECT_EQ(manager.Count(), 0u);
    EXPECT_NE(manager.GetOrLoadAddressableAsset<kiln::JsonAsset>("Crates/palette.json"), nullptr);
}

// Preloads wait for nothing: one asked for while its bundle is being downloaded is kept once the
// bundle is on the device, and asking again meanwhile starts no second load; one whose bundle
// is neither here nor coming logs the failure and keeps nothing; one unloaded on its way keeps
// nothing when it ends. The cache is empty and holds no load after Dispose.
TEST_F(AddressablesManagerTest, PreloadsKeepWhatArrivesLaterAndNothingElse) {
    const auto download = system.DownloadDependenciesAsync("MedalFlags");
    manager.PreloadAsset<kiln::JsonAsset>("MedalFlags/flags.json");
    manager.PreloadAsset<kiln::JsonAsset>("MedalFlags/flags.json");
    manager.PreloadAsset<kiln::JsonAsset>("GrandPrix/palette.json");  // its bundle never downloaded
    manager.PreloadAsset<kiln::TextAsset>("Crates/crate.png");
    manager.UnloadAsset("Crates/crate.png");
    EXPECT_EQ(manager.Count(), 0u);
    EXPECT_EQ(system.HeldCount(), 2u);
    for (pitlune::testing::WallBound more; more() && (manager.LoadingCount() > 0 || !download->IsDone());) {
        system.Step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(download->GetStatus(), kiln::AsyncOperation::Status::Succeeded);
    ASSERT_EQ(manager.LoadingCount(), 0u);
    EXPECT_EQ(logger.lines, std::vector<std::string>{"error: Failed to load asset at address: GrandPrix/palette.json"});
    EXPECT_EQ(manager.Count(), 1u);
    const auto flags = manager.GetOrLoadAddressableAsset<kiln::JsonAsset>("MedalFlags/flags.json");
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags->GetText(), R"({"flags":["GB","DE","BR"]})");
    EXPECT_EQ(system.HeldCount(), 1u);  // the failed and the unloaded loads were let go

    manager.PreloadAsset<kiln::TextAsset>("Crates/palette.json");
    manager.Dispose();
    EXPECT_EQ(manager.LoadingCount(), 0u);
    EXPECT_EQ(system.HeldCount(), 0u);
    for (int i = 0; i < 50; ++i) system.Step();
    EXPECT_EQ(manager.Count(), 0u);
}

}  // namespace
}  // namespace pitlune
