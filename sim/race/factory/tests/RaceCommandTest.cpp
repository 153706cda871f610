// The command-line race as the program runs it: the classification table and its JSON form
// on the bundled design data, and the one-line error exits for bad input.

#include "sim/race/factory/RaceCommand.h"
#include "sim/race/factory/RaceReport.h"
#include "sim/race/factory/tests/FactoryTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace QZSimulation::testing {
namespace {

struct Outcome {
    int code = 0;
    std::string out;
    std::string err;
};

Outcome RunCommand(RaceCommandOptions options) {
    // A case that names its own folder keeps it, so the folder errors can be tested; the others
    // find the sample data as a candidate.
    if (options.DataFolder.empty()) options.DataFolderCandidates = {SampleFolder()};
    std::ostringstream out;
    std::ostringstream err;
    const int code = RaceCommand::Run(options, out, err);
    return {code, out.str(), err.str()};
}

// One lap keeps a test short, and the fixed seed makes its race repeatable.
RaceCommandOptions OneLap() {
    RaceCommandOptions options;
    options.Laps = 1;
    options.Seed = 11;
    return options;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // Blank lines are kept as empty strings, which the row count relies on; the newline at the end
    // of the text adds no entry.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(RaceCommandTest, DefaultRaceClassifiesATwentyFourCarGridAsTableAndAsJson) {
    RaceCommandOptions options = OneLap();
    const Outcome text = RunCommand(options);
    ASSERT_EQ(text.code, 0) << text.err;
    // Without progress or verbose output a good run must leave the error stream empty.
    EXPECT_TRUE(text.err.empty()) << text.err;
    const std::vector<std::string> lines = Lines(text.out);
    const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Pos"); });
    ASSERT_NE(header, lines.end());
    int32_t rows = 0;
    // The table runs from the "Pos" header to the first blank line; each line in between is one
    // car.
    for (auto it = header + 1; it != lines.end() && !it->empty(); ++it) ++rows;
    EXPECT_EQ(rows, 24);
    EXPECT_NE(text.out.find("Fastest lap: "), std::string::npos);
    EXPECT_NE(text.out.find("Safety car:  "), std::string::npos);
    EXPECT_NE(text.out.find("Weather:     qualifying "), std::string::npos);

    // The text and JSON runs share one seed, so values of one can be looked up in the other.
    options.Json = true;
    const Outcome json = RunCommand(options);
    ASSERT_EQ(json.code, 0) << json.err;
    const auto document = nlohmann::json::parse(json.out);
    const auto& cars = document.at("classification");
    ASSERT_EQ(cars.size(), 24u);
    std::set<int32_t> positions;
    std::set<int32_t> carIndices;
    std::set<std::string> teams;
    for (const auto& car : cars) {
        positions.insert(car.at("position").get<int32_t>());
        carIndices.insert(car.at("car").get<int32_t>());
        teams.insert(car.at("team").get<std::string>());
        EXPECT_TRUE(car.contains("qualifyingPosition") && car.contains("bestLap") && car.contains("pitStops") &&
                    car.contains("tyres") && car.contains("retired") && car.contains("gap"));
    }
    // 24 different whole numbers from 1 to 24 leave no gap and no repeat.
    EXPECT_EQ(positions.size(), 24u);
    EXPECT_EQ(*positions.begin(), 1);
    EXPECT_EQ(*positions.rbegin(), 24);
    EXPECT_EQ(carIndices.size(), 24u);
    EXPECT_EQ(teams.size(), 12u);  // the player, the rival and ten AI teams
    EXPECT_EQ(document.at("laps"), 1);
    EXPECT_EQ(document.at("seed"), 11);
    // Both forms tell the same race.
    EXPECT_NE(text.out.find(RaceReport::FormatLapTime(document.at("summary").at("fastestLap").at("time").get<float>())),
              std::string::npos);
}

// Options and seed are the same in both runs, so a difference in the output would mean that
// something beyond them reaches the race or the report.
TEST(RaceCommandTest, SameSeedPrintsTheSameReportAndProgressStaysOnTheErrorStream) {
    RaceCommandOptions options = OneLap();
    options.Field = "duels";
    options.ShowProgress = true;
    options.Loadouts = {"Champion", "Starter"};
    options.Track = "S01_LuneOval";
    const Outcome first = RunCommand(options);
    const Outcome second = RunCommand(options);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.err.find("race: lap 1/1"), std::string::npos);
    // Progress lines start with "race: "; finding none in the output shows that the report can be
    // piped on unmixed.
    EXPECT_EQ(first.out.find("race: "), std::string::npos);
    EXPECT_NE(first.out.find("(S01_LuneOval)"), std::string::npos);
}

TEST(RaceCommandTest, BadInputExitsWithOneLineOnTheErrorStreamAndNothingOnStdout) {
    namespace fs = std::filesystem;
    const fs::path broken = fs::path(::testing::TempDir()) / "pitlune-broken-design";
    // Clears what an interrupted run may have left, because copy fails on files that already
    // exist.
    fs::remove_all(broken);
    fs::copy(SampleFolder(), broken, fs::copy_options::recursive);
    // Cuts the JSON off in the middle, so the folder is found but can't be read. The temporary
    // stream closes at the end of the statement, before a case reads the file.
    std::ofstream(broken / "Series" / "Series.json") << "[{\"index\": 0, \"trackIds\": [";

    struct Case {
        const char* name;
        // Changes a valid one-lap command in one place, so the message can come from that input
        // alone.
        std::function<void(RaceCommandOptions&)> change;
        const char* message;
    };
    const std::vector<Case> cases{
        {"missing folder", [](auto& o) { o.DataFolder = "/nonexistent/design"; }, "design data folder not found"},
        {"malformed document", [&](auto& o) { o.DataFolder = broken.string(); }, "cannot read the design data"},
        {"series 0", [](auto& o) { o.Series = 0; }, "unknown series 0 (the design data has series 1 to 12)"},
        {"series 13", [](auto& o) { o.Series = 13; }, "unknown series 13"},
        {"track position", [](auto& o) { o.Track = "4"; }, "unknown track '4' in series 1"},
        {"track name", [](auto& o) { o.Track = "S02_LuneOval"; }, "unknown track 'S02_LuneOval'"},
        {"loadout", [](auto& o) { o.Loadouts = {"Nobody"}; }, "unknown loadout 'Nobody'"},
        {"laps", [](auto& o) { o.Laps = 0; }, "laps must be 1 to 29"},
        // A car's lap count stops at 30, so a race of 30 laps would never end.
        {"laps 30", [](auto& o) { o.Laps = 30; }, "laps must be 1 to 29"},
        {"field", [](auto& o) { o.Field = "sprint"; }, "unknown AI field 'sprint'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh options for each case, or one case's bad value would carry over to the next.
        RaceCommandOptions options = OneLap();
        c.change(options);
        const Outcome outcome = RunCommand(options);
        EXPECT_EQ(outcome.code, 1);
        EXPECT_TRUE(outcome.out.empty());
        EXPECT_TRUE(outcome.err.starts_with("pitlune-sim race: ")) << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        // Exactly one line: a message with a newline inside would fail here.
        EXPECT_EQ(Lines(outcome.err).size(), 1u) << outcome.err;
    }
    fs::remove_all(broken);
}

// The most laps the command takes must fit its step limit on the sample track with the longest
// lap (a fixed limit once failed such races after simulating them); standard output that cannot
// be written is no success.
TEST(RaceCommandTest, TheMostLapsFinishAndUnwrittenOutputFails) {
    RaceCommandOptions options;
    options.Field = "duels";
    options.Laps = RaceCommand::k_maxLaps;
    const Outcome longest = RunCommand(options);
    ASSERT_EQ(longest.code, 0) << longest.err;
    // The comma and space before the count keep a longer number such as 129 from matching.
    EXPECT_NE(longest.out.find(", " + std::to_string(RaceCommand::k_maxLaps) + " laps, "), std::string::npos) << longest.out;

    options.Laps = 1;
    options.DataFolderCandidates = {SampleFolder()};
    // Run is called directly because RunCommand makes its own working streams.
    std::ostringstream out;
    // With badbit set, writes do nothing and flush reports failure, so the race runs fully and the
    // exit code is still 1.
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(RaceCommand::Run(options, out, err), 1);
    EXPECT_EQ(err.str(), "pitlune-sim race: could not write the classification to the output\n");
}

TEST(RaceCommandTest, LapTimesAndTyreStintsPrintAsTheTableShowsThem) {
    // Rounding to the millisecond must carry into the minute: 59.9996 s is 60000 ms, so 1:00.000
    // and not 0:60.000; 83.4564 s is 83456 ms.
    EXPECT_EQ(RaceReport::FormatLapTime(83.4564f), "1:23.456");
    EXPECT_EQ(RaceReport::FormatLapTime(59.9996f), "1:00.000");
    EXPECT_EQ(RaceReport::FormatLapTime(0.0f), "-");
    EXPECT_EQ(RaceReport::FormatTyres({}), "-");
    // A set fitted on lap 0 was on the car at the grid and prints without "@"; the others name
    // their lap.
    EXPECT_EQ(RaceReport::FormatTyres({{pitlune::ETyreType::Soft, 0},
                                       {pitlune::ETyreType::Medium, 3},
                                       {pitlune::ETyreType::Wet, 5}}),
              "S M@3 W@5");
}

}  // namespace
}  // namespace QZSimulation::testing
