/*
 * Runs the data platform wiring against a table of sources and checks which one wins: the setting
 * passed in, then the environment variable, then a JSON asset in a temporary folder. Each case
 * rebuilds the folder and the variable, hands both to a fresh wiring and analytics pair, and reads
 * the result back from the front analytics object. The wiring has to run before the analytics are
 * created, since the setup is read from the object that creation makes. The folder and the
 * process's environment are shared by the cases, so they run one after the other.
 */
#include "apps/pitlune-client/DataPlatformWiring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

namespace pitlune::client {
namespace {

// The data platform's asset the program falls back on when neither its options nor its
// environment name an endpoint.
TEST(DataPlatformWiringTest, TheGivenSettingThenTheEnvironmentThenTheAssetFolderNameTheDataPlatform) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pitlune-data-platform-assets-" + std::to_string(::getpid()));
    struct Case {
        std::string what;
        DataPlatformSetting given;
        std::string environmentEndpoint;
        std::string asset;  // the folder's one file; empty: no file
        std::optional<std::string> endpoint;  // none: no data platform
        std::string cluster;
        bool validation;
    };
    const std::string assetWithEndpoint =
        R"({"class": "KelvoraDataPlatformConfiguration", "Platform": "Any", "BuildConfiguration": "Release",
            "ProdEndpoint": "https://127.0.0.1:9", "ProdAuthToken": "t", "ClusterID": "77"})";
    // Higher sources are taken away row by row while the asset stays: ports 1, 2 and 9 then show
    // which source was used. The last three rows leave no usable endpoint and expect no data
    // platform.
    const std::vector<Case> cases = {
        {"the options", {"https://127.0.0.1:1", "a", ""}, "https://127.0.0.1:2", assetWithEndpoint, "https://127.0.0.1:1", "572442", false},
        {"the environment", {}, "https://127.0.0.1:2", assetWithEndpoint, "https://127.0.0.1:2", "572442", false},
        {"the asset, its cluster and validation default kept", {}, "", assetWithEndpoint, "https://127.0.0.1:9", "77", true},
        {"an asset without an endpoint", {}, "",
         R"({"class": "KelvoraDataPlatformConfiguration", "Platform": "Any", "BuildConfiguration": "Release", "ProdEndpoint": ""})",
         std::nullopt, "", false},
        {"a development asset only", {}, "",
         R"({"class": "KelvoraDataPlatformConfiguration", "Platform": "Any", "BuildConfiguration": "Development",
             "ProdEndpoint": "https://127.0.0.1:9"})",
         std::nullopt, "", false},
        {"no asset", {}, "", "", std::nullopt, "", false},
    };
    const char* kept = std::getenv("PITLUNE_DATA_PLATFORM_ENDPOINT");
    // Copied into a string because the pointer from getenv may not survive the setenv and unsetenv
    // calls in the loop.
    const std::optional<std::string> keptEndpoint = kept ? std::optional<std::string>(kept) : std::nullopt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the wiring reads the folder.
        if (!c.asset.empty()) std::ofstream(folder / "data_platform.json") << c.asset;
        if (c.environmentEndpoint.empty())
            ::unsetenv("PITLUNE_DATA_PLATFORM_ENDPOINT");
        else
            ::setenv("PITLUNE_DATA_PLATFORM_ENDPOINT", c.environmentEndpoint.c_str(), 1);

        Quarn::Analytics::AnalyticsServices analytics;
        DataPlatformWiring wiring;
        wiring.UseFirstConfigured(analytics, c.given, folder);
        analytics.CreateQuarnAnalytics();
        const auto& setup = analytics.Front()->dataPlatform;
        ASSERT_EQ(setup.has_value(), c.endpoint.has_value());
        if (!setup) continue;
        EXPECT_EQ(setup->asset.ProdEndpoint, *c.endpoint);
        EXPECT_EQ(setup->asset.ClusterID, c.cluster);
        // The asset's JSON has no validation key, so the true expected in its row comes from the
        // default.
        EXPECT_EQ(setup->asset.IsValidationMode, c.validation);
    }
    if (keptEndpoint)
        ::setenv("PITLUNE_DATA_PLATFORM_ENDPOINT", keptEndpoint->c_str(), 1);
    else
        ::unsetenv("PITLUNE_DATA_PLATFORM_ENDPOINT");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace pitlune::client
