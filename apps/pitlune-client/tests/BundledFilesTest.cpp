// The files the build bundles for the program (the season asset, the commentary, the game
// configuration): the shipped ones read, and one that does not read names what it is and the file.

#include "apps/pitlune-client/ClientRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace pitlune::client {
namespace {

std::string BundledFilesFolder() { return std::filesystem::path(DefaultTextsFolder()).parent_path().string(); }

// The error `read` throws, or "" when it throws none.
std::string BundledFileError(const std::function<void()>& read) {
    std::string error;
    try { read(); } catch (const std::runtime_error& e) { error = e.what(); }
    return error;
}

TEST(BundledFilesTest, TheShippedFilesRead) {
    const std::string folder = BundledFilesFolder();
    EXPECT_GT(ReadSeasonAssetFile(folder + "/season_asset.json").m_highestSupportedSeason, 0);
    EXPECT_NE(ReadCommentaryFile(folder + "/commentary.json"), nullptr);
    EXPECT_EQ(BundledFileError([&] { ReadGameDesignerFile(folder + "/game.json"); }), "");
}

TEST(BundledFilesTest, AFileThatDoesNotReadIsNamedWithWhatItHolds) {
    const std::string missing =
        (std::filesystem::temp_directory_path() / ("pitlune-bundled-missing-" + std::to_string(::getpid()) + ".json")).string();
    std::filesystem::remove(missing);
    struct Case {
        const char* what;
        std::function<void()> read;
    };
    const Case cases[] = {
        {"season asset", [&] { ReadSeasonAssetFile(missing); }},
        {"commentary", [&] { ReadCommentaryFile(missing); }},
        {"game configuration", [&] { ReadGameDesignerFile(missing); }},
    };
    for (const Case& c : cases) EXPECT_EQ(BundledFileError(c.read), std::string(c.what) + " " + missing + ": cannot be read");

    // A file that reads but holds a bad value names the file and the key.
    const std::string bad =
        (std::filesystem::temp_directory_path() / ("pitlune-bundled-bad-" + std::to_string(::getpid()) + ".json")).string();
    std::ofstream(bad) << R"({"highestSupportedSeason": -1, "highestAnnouncedSeasonYear": 2027, "targetFrameRate": 9})";
    EXPECT_EQ(BundledFileError([&] { ReadSeasonAssetFile(bad); }), "season asset " + bad + ": \"highestSupportedSeason\" is no season number");
    EXPECT_EQ(BundledFileError([&] { ReadGameDesignerFile(bad); }),
              "game configuration " + bad + ": The game configuration's \"targetFrameRate\" should be 0 to 3.");
    std::filesystem::remove(bad);
}

}  // namespace
}  // namespace pitlune::client
