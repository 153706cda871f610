#include "sim/tools/RaceRunner.h"

#include "base/Exceptions.h"
#include "sim/tools/TestExporter.h"
#include "sim/tools/Utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace QZSimulation::MetricsTool {
namespace {

namespace fs = std::filesystem;

const pitlune::JsonDataProvider& Data() {
    static const pitlune::JsonDataProvider data(std::string(PITLUNE_SOURCE_DIR) + "/data/design/");
    return data;
}

LoadoutInfo Loadout(const std::string& name, float level) {
    return LoadoutInfo{name, Data().GetRules()->CreateLoadout(level, false)};
}

TestSettings ShortTest(std::vector<LoadoutInfo> loadouts, std::vector<TrackDataPtr> tracks, int32_t runs) {
    TestSettings test("Short", Data().GetRules(), std::move(loadouts), std::move(tracks));
    test.NumberOfRuns = runs;
    test.StartingSeed = 40;
    test.RunForSeconds = 6.0f;
    return test;
}

TEST(RaceRunnerTest, ExpansionOrdersTrackThenLoadoutThenRun) {
    const std::vector<TrackDataPtr> tracks{Data().GetTrackData("S01_CrescentPark"), Data().GetTrackData("S03_Ridgeway"),
                                           Data().GetTrackData("S12_LuneOval")};
    TestSettings test = ShortTest({Loadout("A", 0.3f), Loadout("B", 0.6f)}, tracks, 4);
    const auto all = RaceRunner::GetAllTestSettings(Data(), test);
    ASSERT_EQ(all.size(), 24u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::size_t t = i / 8;
        const std::size_t l = (i / 4) % 2;
        const auto j = static_cast<int32_t>(i % 4);
        EXPECT_EQ(all[i].TrackIndex, static_cast<int32_t>(t));
        EXPECT_EQ(all[i].TrackData, tracks[t]);
        EXPECT_EQ(all[i].TestLoadout.LoadoutName, l == 0 ? "A" : "B");
        EXPECT_EQ(all[i].Seed, 40 + j);
        EXPECT_EQ(all[i].RunForSeconds, 6.0f);
    }
    EXPECT_EQ(all[0].SeriesIndex, 0);
    EXPECT_EQ(all[8].SeriesIndex, 2);
    EXPECT_EQ(all[16].SeriesIndex, 11);
    ASSERT_TRUE(all[8].RivalLoadout);
    EXPECT_EQ(all[8].RivalLoadout->LoadoutName, "Series 3 Bot");

    test.NumberOfRuns = 0;
    EXPECT_TRUE(RaceRunner::GetAllTestSettings(Data(), test).empty());
}

TEST(RaceRunnerTest, RivalOfTheExpansion) {
    auto nowhere = std::make_shared<pitlune::ServerTrackData>(*Data().GetTrackData("S01_CrescentPark"));
    nowhere->id = "not-in-any-series";
    TestSettings test = ShortTest({Loadout("A", 0.3f)}, {nowhere}, 1);
    auto all = RaceRunner::GetAllTestSettings(Data(), test);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].SeriesIndex, -1);
    ASSERT_TRUE(all[0].RivalLoadout);
    EXPECT_EQ(all[0].RivalLoadout->LoadoutName, "Series 12 Bot");

    test.CustomRivalLoadout = Loadout("Custom", 0.9f);
    EXPECT_EQ(RaceRunner::GetAllTestSettings(Data(), test)[0].RivalLoadout->LoadoutName, "Custom");
    test.HasRival = false;
    EXPECT_FALSE(RaceRunner::GetAllTestSettings(Data(), test)[0].RivalLoadout);
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every CSV file an export wrote, by file name, with its bytes.
std::map<std::string, std::string> ExportedFiles(const RunResult& run, const TestSettings& test, const fs::path& root) {
    std::vector<std::string> written;
    const auto metrics = AllExportMetrics();
    EXPECT_FALSE(TestExporter::ExportToCSV(root.string(), run, metrics, test, {}, &written).empty());
    std::map<std::string, std::string> files;
    for (const auto& file : written) files[fs::path(file).filename().string()] = Read(file);
    return files;
}

TEST(RaceRunnerTest, AnyNumberOfWorkersWritesTheSameFiles) {
    const std::vector<TrackDataPtr> tracks{Data().GetTrackData("S01_CrescentPark"), Data().GetTrackData("S12_LuneOval")};
    const TestSettings test = ShortTest({Loadout("A", 0.3f), Loadout("B", 0.6f)}, tracks, 2);
    RunOptions one;
    one.jobs = 1;
    RunOptions eight;
    eight.jobs = 8;
    std::mutex mutex;
    std::vector<std::pair<int32_t, int32_t>> reports;
    eight.progress = [&](int32_t done, int32_t total) {
        std::lock_guard lock(mutex);
        reports.emplace_back(done, total);
    };
    RunResult sequential = RaceRunner::RunTestInParallel(Data(), test, one);
    RunResult parallel = RaceRunner::RunTestInParallel(Data(), test, eight);
    ASSERT_TRUE(sequential.Errors.empty()) << sequential.Errors.front().Describe();
    ASSERT_EQ(parallel.RaceResults.size(), 8u);
    EXPECT_EQ(reports.size(), 9u);
    EXPECT_EQ(std::max_element(reports.begin(), reports.end())->first, 8);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(parallel.RaceResults[i].RaceSettings.Seed, 40 + static_cast<int32_t>(i % 2));

    // The same time stamp on both, so that only the contents can differ.
    parallel.DateTime = sequential.DateTime;
    const fs::path root = fs::temp_directory_path() / "pitlune_tools_workers";
    fs::remove_all(root);
    const auto a = ExportedFiles(sequential, test, root / "one");
    const auto b = ExportedFiles(parallel, test, root / "eight");
    fs::remove_all(root);
    EXPECT_EQ(a.size(), 27u);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace QZSimulation::MetricsTool
