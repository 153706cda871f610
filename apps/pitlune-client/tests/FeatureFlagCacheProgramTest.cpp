// A feature-flag cache the last run left that this client cannot take (not JSON, a flag value
// that is not a boolean, a folder in the file's place) never stops the program: it boots to the
// first screen with the flags at their defaults, warns once, and keeps the bad file beside as
// "feature_flags_cache.bad" with what it held; the next boot starts from a cache it wrote itself.

#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "base/DurableFile.h"
#include "testing/backend/FixtureBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

struct BadCache {
    const char* name;
    const char* text;  // nullptr: a folder that holds a file in the cache's place
    const char* why;   // the warning's reason
};

class FeatureFlagCacheProgramTest : public ::testing::TestWithParam<BadCache> {};

TEST_P(FeatureFlagCacheProgramTest, ABadCacheBootsToTheFirstScreenWithTheDefaultsAndIsKept) {
    const BadCache& c = GetParam();
    testing::FixtureBackend fixture;
    fixture.EnableGameSide();
    const std::filesystem::path data = boot_rig::FreshDataFolder(std::string("pitlune-client-flag-cache-") + c.name + "-");
    const std::filesystem::path cache = data / "persistent" / "feature_flags_cache";
    std::filesystem::create_directories(cache.parent_path());
    if (c.text != nullptr) {
        std::ofstream(cache, std::ios::binary) << c.text;
    } else {
        std::filesystem::create_directories(cache);
        std::ofstream(cache / "left.txt") << "a folder";
    }

    bool reached = false;
    std::ostringstream out;
    const ClientOutcome first = boot_rig::BootOnFolder(fixture, data, [&](kiln::HeadlessHost&) { reached = true; }, out);
    const std::string text = out.str();
    ASSERT_TRUE(reached) << text;
    EXPECT_EQ(first.exitCode, 0) << text;
    std::vector<std::string> warnings;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("The feature flag cache ") != std::string::npos) warnings.push_back(line);
    ASSERT_EQ(warnings.size(), 1u) << text;
    EXPECT_NE(warnings[0].find("The feature flag cache " + std::string(c.why)), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("; starting from the defaults, the file kept as feature_flags_cache.bad."), std::string::npos) << warnings[0];
    const std::filesystem::path bad = data / "persistent" / "feature_flags_cache.bad";
    if (c.text != nullptr) {
        EXPECT_EQ(base::ReadWholeFile(bad), std::optional<std::string>(c.text)) << "the bad file is kept as it was";
    } else {
        EXPECT_TRUE(std::filesystem::is_regular_file(bad / "left.txt")) << "the folder is kept with what it held";
    }

    // The next start reads the cache the first one wrote: no warning.
    std::ostringstream again;
    bool reachedAgain = false;
    boot_rig::BootOnFolder(fixture, data, [&](kiln::HeadlessHost&) { reachedAgain = true; }, again);
    std::filesystem::remove_all(data);
    EXPECT_TRUE(reachedAgain) << again.str();
    EXPECT_EQ(again.str().find("The feature flag cache "), std::string::npos) << again.str();
}

INSTANTIATE_TEST_SUITE_P(
    Caches, FeatureFlagCacheProgramTest,
    ::testing::Values(BadCache{"not_json", "{\"FeatureFlagsSaveData\":[", "could not be read"},
                      BadCache{"not_boolean", R"({"FeatureFlagsSaveData":[{"FeatureFlagKey":"ClubsEnabled","LastValue":"yes"}]})",
                               "holds a flag value that is not true or false"},
                      BadCache{"folder", nullptr, "could not be read ("}),
    [](const ::testing::TestParamInfo<BadCache>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pitlune::client
