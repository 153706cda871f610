/*
 * Runs small hand-made race results through TestExporter and checks the folders, file names and
 * table cells that come out. Car, Race and SampleRun build the input with figures chosen so that
 * each mean can be worked out by hand; Settings supplies the matching test settings. A test
 * exports into a TempFolder, collects the written paths, loads a file with Read and parses it back
 * with Table::FromCSV, so the comparison is by cell and not by raw CSV text. The summary and
 * benchmark tests at the end skip the disk and look at the returned tables directly.
 */
#include "sim/tools/TestExporter.h"

#include "base/DateTime.h"
#include "sim/tools/Table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace QZSimulation::MetricsTool {
namespace {

namespace fs = std::filesystem;

// Owns a directory under the system's temporary folder for as long as the object lives. The path
// holds the gtest seed and the running test's name, so two tests of one run do not share a folder.
class TempFolder {
public:
    TempFolder() {
        // current_test_info() is null outside a running test, so a TempFolder has to be created
        // inside a test body, not as a global.
        Path = fs::temp_directory_path() / ("pitlune_tools_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run with the same seed and test name may have left; a
        // leftover results folder would change the folder name the exporter picks.
        fs::remove_all(Path);
        fs::create_directories(Path);
    }
    ~TempFolder() { fs::remove_all(Path); }
    fs::path Path;
};

// Binary mode keeps line endings as they were written, which matters because cells hold line feeds
// of their own. A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One lap and a finishing position are all the tests need of a car. The name is built from the
// driver number and turns up again in the row labels, as in "[Fast] Driver 0".
CarRaceResult Car(int32_t driver, float finish) {
    CarRaceResult car;
    car.CarName = "Driver " + std::to_string(driver);
    car.LapTimes = {60.0f};
    car.FinalGridPosition = finish;
    return car;
}

// Driver 1 finishes one place behind driver 0, so finish0 = 3 gives positions 3 and 4. The loadout
// name goes both into the result and into the settings' test loadout, to keep the two in
// agreement.
RaceResult Race(const std::string& track, const std::string& loadout, int32_t trackIndex, float finish0,
                float duration) {
    RaceResult race;
    race.TrackName = track;
    race.LoadoutName = loadout;
    race.RaceSettings.TestLoadout.LoadoutName = loadout;
    race.RaceSettings.TrackIndex = trackIndex;
    race.RaceDuration = duration;
    race.CarRaceResults = {Car(0, finish0), Car(1, finish0 + 1.0f)};
    return race;
}

// Two tracks, one loadout, three runs on each: driver 0 finishes 3rd, 3rd and 5th on A.
RunResult SampleRun() {
    RunResult run;
    run.TestName = "Bench";
    run.DateTime = base::DateTime(2024, 3, 5, 14, 7, 9);
    // The durations give round means: A is (60 + 60 + 90) / 3 = 70 s, B is 120 s, and all six
    // races together are 570 / 6 = 95 s. Later tests expect these as 01:10, 02:00 and 01:35.
    run.RaceResults = {Race("A", "Fast", 0, 3.0f, 60.0f), Race("A", "Fast", 0, 3.0f, 60.0f),
                       Race("A", "Fast", 0, 5.0f, 90.0f), Race("B", "Fast", 1, 1.0f, 120.0f),
                       Race("B", "Fast", 1, 1.0f, 120.0f), Race("B", "Fast", 1, 1.0f, 120.0f)};
    return run;
}

// Each call makes new rules and track data, so a test may change its settings without touching
// another's. The loadout is named "Fast" like the one in SampleRun.
TestSettings Settings() {
    return TestSettings("Bench", std::make_shared<pitlune::GameRules>(), LoadoutInfo{"Fast", {}},
                        std::make_shared<pitlune::ServerTrackData>());
}

TEST(TestExporterTest, WritesOneFilePerMetricAndTheSettings) {
    TempFolder temp;
    const RunResult run = SampleRun();
    TestSettings settings = Settings();
    settings.DisplayMetricDetailedCount = true;
    const std::vector<ExportMetric> metrics{ExportMetric::FinalGridPosition, ExportMetric::RaceDuration};
    std::vector<std::string> written;
    const std::string folder = TestExporter::ExportToCSV(temp.Path.string(), run, metrics, settings, {}, &written);

    // The stamp puts the third date argument, padded to two digits, before the second, unpadded:
    // 2024, 3, 5 becomes "2024-05-3". The time follows after two dashes, with dashes in place of
    // colons.
    const fs::path expected = temp.Path / "Results" / "Bench_2024-05-3--14-07-09";
    EXPECT_EQ(fs::path(folder), expected);
    // Two metrics and the settings make three files. The paths arrive in the order the metrics
    // were asked for, with the settings last, and the checks below rely on that order.
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(fs::path(written[0]).filename(), "Bench_FinalGridPosition_2024-05-3--14-07-09.csv");
    EXPECT_EQ(fs::path(written[1]).filename(), "Bench_RaceDuration_2024-05-3--14-07-09.csv");
    EXPECT_EQ(fs::path(written[2]).filename(), "Bench_settings_2024-05-3--14-07-09.csv");

    const Table finish = Table::FromCSV(Read(written[0]));
    ASSERT_EQ(finish.RowCount(), 3);
    EXPECT_EQ(finish.Rows()[0], (std::vector<std::string>{"Measuring FinalGridPosition vs. Series_Default_Loadouts", "A", "B"}));
    EXPECT_EQ(finish.Rows()[1][0], "[Fast] Driver 0");
    // For a position the smallest number is the best result, so Max is 3 and Min is 5. The mean is
    // 11 / 3 = 3.67, and the deviation divides by n - 1: sqrt(2.667 / 2) = 1.15. The lines after
    // it are [value, count] pairs, present because DisplayMetricDetailedCount is on.
    EXPECT_EQ(finish.Rows()[1][1], "Avg: 3.67 | Min: 5 | Max: 3 | Std: 1.15\n[3, 2]\n[5, 1]");
    EXPECT_EQ(finish.Rows()[1][2], "Avg: 1 | Min: 1 | Max: 1 | Std: 0\n[1, 3]");
    EXPECT_EQ(finish.Rows()[2][0], "[Fast] Driver 1");

    // A race metric is the race mean alone, without counts.
    const Table duration = Table::FromCSV(Read(written[1]));
    EXPECT_EQ(duration.Rows()[1], (std::vector<std::string>{"[Fast] Driver 0", "01:10", "02:00"}));
    EXPECT_EQ(Read(written[2]), settings.ToTable().ToCSV());
}

TEST(TestExporterTest, LoadoutsOnDifferentTracksShareAlignedColumns) {
    TempFolder temp;
    RunResult run = SampleRun();
    // "Slow" meets C before B, while the header must still read A, B, C. A cell has to land under
    // its own track's column, whatever order the loadout raced in.
    run.RaceResults.push_back(Race("C", "Slow", 2, 7.0f, 80.0f));
    run.RaceResults.push_back(Race("B", "Slow", 1, 9.0f, 80.0f));
    // A loadout raced on the first track only, and one whose tracks all come later.
    run.RaceResults.push_back(Race("A", "Early", 0, 2.0f, 80.0f));
    std::vector<std::string> written;
    const std::vector<ExportMetric> metrics{ExportMetric::FinalGridPosition};
    ASSERT_FALSE(TestExporter::ExportToCSV(temp.Path.string(), run, metrics, Settings(), {}, &written).empty());
    const Table table = Table::FromCSV(Read(written.at(0)));
    // The header and two driver rows for each of the three loadouts: 1 + 3 * 2 = 7.
    ASSERT_EQ(table.RowCount(), 7);
    EXPECT_EQ(table.Rows()[0], (std::vector<std::string>{"Measuring FinalGridPosition vs. Series_Default_Loadouts", "A", "B", "C"}));
    const std::string nine = "Avg: 9 | Min: 9 | Max: 9 | Std: 0";
    const std::string seven = "Avg: 7 | Min: 7 | Max: 7 | Std: 0";
    // "Fast" never raced on C, and its row is still padded with an empty cell to the full width.
    EXPECT_EQ(table.Rows()[1][3], "");
    // "Slow" has no race on A, so its first cell stays empty and its values do not slide to the
    // left. With detailed counts off, a cell ends after Std.
    EXPECT_EQ(table.Rows()[3], (std::vector<std::string>{"[Slow] Driver 0", "", nine, seven}));
    EXPECT_EQ(table.Rows()[5], (std::vector<std::string>{"[Early] Driver 0", "Avg: 2 | Min: 2 | Max: 2 | Std: 0", "", ""}));
}

TEST(TestExporterTest, RivalTextOfTheHeader) {
    struct Case {
        bool hasRival;
        bool customRival;
        const char* header;
    };
    // The last case sets a custom rival and also switches the rival off: HasRival = false wins,
    // and the custom name does not appear.
    const Case cases[] = {{true, false, "Measuring RaceDuration vs. Series_Default_Loadouts"},
                          {true, true, "Measuring RaceDuration vs. Custom Bot"},
                          {false, true, "Measuring RaceDuration vs. AIs only, no rival"}};
    for (const Case& c : cases) {
        // Built anew in each pass on the same path. Emptying it between cases keeps the exports,
        // which all carry the same time stamp, from meeting an earlier case's folder.
        TempFolder temp;
        RunResult run = SampleRun();
        if (c.customRival) run.RivalLoadout = LoadoutInfo{"Custom Bot", {}};
        TestSettings settings = Settings();
        settings.HasRival = c.hasRival;
        std::vector<std::string> written;
        const std::vector<ExportMetric> metrics{ExportMetric::RaceDuration};
        TestExporter::ExportToCSV(temp.Path.string(), run, metrics, settings, {}, &written);
        EXPECT_EQ(Table::FromCSV(Read(written.at(0))).Rows()[0][0], c.header);
    }
}

TEST(TestExporterTest, ExportsInTheSameSecondGetFoldersOfTheirOwn) {
    TempFolder temp;
    const RunResult run = SampleRun();
    const std::vector<ExportMetric> metrics{ExportMetric::RaceDuration};
    const std::string first = TestExporter::ExportToCSV(temp.Path.string(), run, metrics, Settings(), {});
    const std::string second = TestExporter::ExportToCSV(temp.Path.string(), run, metrics, Settings(), {});
    EXPECT_NE(first, second);
    // The run's time is fixed, so both exports ask for the same folder name; the later one gets
    // "_2" appended instead of overwriting the first.
    EXPECT_EQ(fs::path(second).filename(), "Bench_2024-05-3--14-07-09_2");

    Table table(1);
    table.AddRow({"x"});
    std::vector<std::string> written;
    TestExporter::ExportToCSV(temp.Path.string(), table, "Series", "Bench", "stamp", {}, &written);
    // The list is appended to, not cleared, so two calls with one file each leave two entries.
    // They must differ although series, name and stamp are the same.
    TestExporter::ExportToCSV(temp.Path.string(), table, "Series", "Bench", "stamp", {}, &written);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_NE(written[0], written[1]);
}

TEST(TestExporterTest, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    TempFolder temp;
    // A regular file stands where the export root should be, so no directory can be created below
    // it.
    const fs::path blocker = temp.Path / "file";
    std::ofstream(blocker) << "x";
    std::string reported;
    const std::vector<ExportMetric> metrics{ExportMetric::RaceDuration};
    const std::string folder = TestExporter::ExportToCSV(
        blocker.string(), SampleRun(), metrics, Settings(),
        [&](const std::string& message, const std::string&) { reported = message; });
    // Failure shows as an empty folder name plus a call of the error handler, not as an exception.
    EXPECT_EQ(folder, "");
    EXPECT_FALSE(reported.empty());
}

// Test and benchmark names become parts of folder and file names: one that could lead out of
// the export folder is reported, and nothing is made anywhere.
TEST(TestExporterTest, NamesThatAreNoPlainFileNamePartAreRefused) {
    TempFolder temp;
    const fs::path out = temp.Path / "out";
    const std::vector<ExportMetric> metrics{ExportMetric::RaceDuration};
    Table table(1);
    table.AddRow({"x"});
    // The explicit length 3 keeps the null character inside the name; from the bare literal the
    // string would end after "a".
    for (const std::string& name : std::vector<std::string>{"../../x", "a/b", "..", "", "a\\b", std::string("a\0b", 3), "tab\there"}) {
        std::vector<std::string> reported;
        const auto onError = [&](const std::string& message, const std::string&) { reported.push_back(message); };
        RunResult run = SampleRun();
        run.TestName = name;
        // The name is tried in each place a caller can supply one: the run's test name, then the
        // table overload's benchmark name and its series name.
        EXPECT_EQ(TestExporter::ExportToCSV(out.string(), run, metrics, Settings(), onError), "") << name;
        EXPECT_EQ(TestExporter::ExportToCSV(out.string(), table, "Series", name, "stamp", onError), "") << name;
        EXPECT_EQ(TestExporter::ExportToCSV(out.string(), table, name, "Bench", "stamp", onError), "") << name;
        // One message per refused call, so a single bad name is not reported twice.
        ASSERT_EQ(reported.size(), 3u) << name;
        EXPECT_EQ(reported[0], "'" + name + "' is not a plain file-name part");
    }
    // The folder was never created beforehand, so its absence shows that a name is refused before
    // any directory is made.
    EXPECT_FALSE(fs::exists(out));
    // Dots and spaces inside a name are plain.
    RunResult run = SampleRun();
    run.TestName = "v1.2 tyres";
    EXPECT_FALSE(TestExporter::ExportToCSV(out.string(), run, metrics, Settings(), {}).empty());
}

TEST(TestExporterTest, SummaryTables) {
    const RunResult run = SampleRun();
    const std::vector<ExportMetric> metrics{ExportMetric::FinalGridPosition, ExportMetric::RaceDuration};
    const Table perTrack = TestExporter::ExportToTablePerTrack(run, metrics);
    ASSERT_EQ(perTrack.RowCount(), 3);
    EXPECT_EQ(perTrack.Rows()[0], (std::vector<std::string>{"Track", "FinalGridPosition", "RaceDuration"}));
    // Track A: driver 0 averages 3.67, driver 1 4.67: the car mean is 4.17.
    EXPECT_EQ(perTrack.Rows()[1], (std::vector<std::string>{"A", "4.17", "01:10"}));

    // The per-loadout summary has no column for the track, and a run over two tracks is refused
    // with an exception.
    EXPECT_THROW(TestExporter::ExportToTablePerLoadout(run, metrics), base::InvalidOperationException);
    RunResult single = run;
    // Keeps the first three races, which are all on track A.
    single.RaceResults.resize(3);
    const Table perLoadout = TestExporter::ExportToTablePerLoadout(single, metrics);
    ASSERT_EQ(perLoadout.RowCount(), 3);
    EXPECT_EQ(perLoadout.Rows()[1], (std::vector<std::string>{"Fast-Driver 0", "3.67", "01:10"}));
    const auto values = TestExporter::ExportToDictionaryPerLoadout(single, std::vector<ExportMetric>{ExportMetric::FinalGridPosition});
    // One value per car: the same two drivers that make up the rows of the table.
    ASSERT_EQ(values.at(ExportMetric::FinalGridPosition).size(), 2u);
}

TEST(TestExporterTest, BenchmarkTableRowPerRunConfiguration) {
    // The two configurations differ in name, AI use and boost. What a builder is not told shows up
    // in the label as "NO" or "None".
    auto config = BenchmarkRunConfig::Builder().WithName("Run").WithTargetLoadout({"Fast", {}}).WithBotAiForPlayers(true).Build();
    auto boosted = BenchmarkRunConfig::Builder().WithName("Boosted").WithTargetLoadout({"Fast", {}}).WithBoost("Eclipse").Build();
    const RunResult run = SampleRun();
    const std::vector<BenchmarkRunResult> results{{config, run.RaceResults}, {boosted, run.RaceResults}};
    const std::vector<ExportMetric> metrics{ExportMetric::RaceDuration};
    const Table table = ToTable(results, "Bench", metrics);
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Rows()[0], (std::vector<std::string>{"Bench | Loadout", "RaceDuration"}));
    // Both configurations share the same six races over two tracks, and the mean runs over all of
    // them: 95 s is 01:35.
    EXPECT_EQ(table.Rows()[1], (std::vector<std::string>{"Run | Fast [Used ADV AI: YES] [Boost: None]", "01:35"}));
    EXPECT_EQ(table.Rows()[2][0], "Boosted | Fast [Used ADV AI: NO] [Boost: Eclipse]");
}

}  // namespace
}  // namespace QZSimulation::MetricsTool
