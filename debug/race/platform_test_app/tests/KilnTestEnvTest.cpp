/*
 * Checks that the shared test environment finds its design data beside the data path and hands out
 * the same factory and provider until a forced reload, after which the provider is a new one. The
 * fixture builds a temporary folder tree for its case, while the last case runs with no data path.
 */
#include "debug/race/platform_test_app/HarnessScreens.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace QuarnPlatform::Testing {
namespace {

// A data path whose parent's "JSON" folder is the design data, as the test host sets it up.
class KilnTestEnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("kiln-test-env-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        // A link rather than a copy: remove_all in TearDown deletes the link and leaves the design
        // data in place.
        std::filesystem::create_directory_symlink(std::filesystem::path(PITLUNE_SOURCE_DIR) / "data" / "design", root / "JSON");
        // "Data" itself is not created, as the expected folder is its sibling "JSON".
        KilnTestEnv::SetDataPath(root / "Data");
    }
    void TearDown() override {
        KilnTestEnv::Reset();
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

TEST_F(KilnTestEnvTest, TheFactoryReadFirstMakesBothAndAReloadReplacesBoth) {
    EXPECT_EQ(KilnTestEnv::DataFolder(), (root / "JSON").string() + "/");
    QZSimulation::RaceFactory* factory = &KilnTestEnv::RaceFactory();
    pitlune::JsonDataProvider* provider = &KilnTestEnv::Data();
    EXPECT_EQ(&KilnTestEnv::RaceFactory(), factory);
    EXPECT_EQ(&KilnTestEnv::Data(), provider);
    (void)factory->CreateRace(pitlune::RaceMode::Race);
    KilnTestEnv::ForceReloadData();
    EXPECT_NE(&KilnTestEnv::Data(), provider);
    (void)KilnTestEnv::RaceFactory().CreateRace(pitlune::RaceMode::Race);
}

TEST(KilnTestEnvWithoutData, FailsClearlyWithNoDataPath) {
    // Drops a path set by an earlier test in the same process.
    KilnTestEnv::Reset();
    EXPECT_ANY_THROW(KilnTestEnv::Data());
}

}  // namespace
}  // namespace QuarnPlatform::Testing
