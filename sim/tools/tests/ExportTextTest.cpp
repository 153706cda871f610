/*
 * Pins the exact texts that the balancing exports produce: metric cells, column headers, time
 * stamps, the race length and the settings table. Most tests compare literal strings, so any
 * change of rounding, padding or row order shows up here. Settings builds a minimal valid test,
 * which the cases then adjust. The constructor's error messages, a few defaults and the grid slots
 * are checked as well.
 */
#include "sim/tools/ExportMetric.h"
#include "sim/tools/Table.h"
#include "sim/tools/TestSettings.h"
#include "sim/tools/Utils.h"

#include "base/DateTime.h"
#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>

namespace QZSimulation::MetricsTool {
namespace {

TEST(ExportTextTest, CellTextsOfTheMetrics) {
    struct Case {
        ExportMetric metric;
        float value;
        const char* text;
    };
    // Each metric has its own rounding. Lap times drop the fraction, so 83.9 s is 01:23, while
    // overtakes round to the nearest whole, so 2.6 becomes +3. Race duration shows only minutes
    // and seconds: 3725 s is 1 h 2 min 5 s and reads 02:05. Shares are fractions shown as
    // percentages, so 0.1234 is 12.3%.
    const Case cases[] = {
        {ExportMetric::FinalGridPosition, 3.456f, "3.46"},
        {ExportMetric::FinalGridPosition, 4.0f, "4"},
        {ExportMetric::NumberOfOvertakes, 2.6f, "+3"},
        {ExportMetric::NumberOfOvertakes, -3.0f, "-3"},
        {ExportMetric::NumberOfOvertakes, 0.0f, "+"},
        {ExportMetric::AverageLapTime, 83.9f, "01:23"},
        {ExportMetric::RaceDuration, 3725.0f, "02:05"},
        {ExportMetric::CarOutOfTrackTime, 0.1234f, "12.3%"},
        {ExportMetric::CarsTimeBelow10kph, 0.0f, "0%"},
        {ExportMetric::CarsAverageSpeedInPitLane, 79.996f, "80kph"},
        {ExportMetric::RaceTotalTicks, 1234.0f, "1234"},
    };
    for (const Case& c : cases) {
        // The metric name and value are streamed in, so that a failure names its row in the table.
        EXPECT_EQ(ToFormattedString(c.metric, c.value), c.text) << pitlune::ToString(c.metric) << " " << c.value;
    }
    // Kept out of the table to pin that a time metric passes NaN through as text instead of
    // splitting it into minutes and seconds.
    EXPECT_EQ(ToFormattedString(ExportMetric::AverageLapTime, std::numeric_limits<float>::quiet_NaN()), "NaN");
}

TEST(ExportTextTest, ColumnHeaders) {
    EXPECT_EQ(ToStringShorter(ExportMetric::AverageCarOnCarCollisions), "CarColCount");
    EXPECT_EQ(ToStringShorter(ExportMetric::AverageCarOnWallCollisions), "WallColCount");
    EXPECT_EQ(ToStringShorter(ExportMetric::CarsTimeBelow100kph), "Time < 100kph");
    // The header here equals the enumerator's own name, unlike the shortened ones above.
    EXPECT_EQ(ToStringShorter(ExportMetric::RaceScore), "RaceScore");
}

TEST(ExportTextTest, TimeStampsWriteDayBeforeMonth) {
    // The 5th of March has different day and month numbers, so swapping them would be noticed. The
    // fixed time also keeps the test independent of the clock.
    const base::DateTime time(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(Utils::FormatTimeStamp(time), "2024-05-3--14-07-09");
    EXPECT_EQ(Utils::FormatTestName("Bench", time), "Bench_2024-05-3--14-07-09");
}

// Goes through the single-loadout, single-track constructor and so through the whole delegation
// chain. Each call returns a fresh object that a test may change freely.
TestSettings Settings() {
    return TestSettings("T", std::make_shared<pitlune::GameRules>(), LoadoutInfo{"L", {}},
                        std::make_shared<pitlune::ServerTrackData>());
}

TEST(ExportTextTest, RaceDurationText) {
    struct Case {
        float seconds;
        int32_t laps;
        const char* text;
    };
    // Half a second alone counts as no limit, yet beside 3 laps it is printed as "0.5s", because
    // the whole-race text needs both limits to be absent.
    const Case cases[] = {
        {0.0f, 0, "Entire Race"},  {0.5f, 0, "Entire Race"}, {std::numeric_limits<float>::infinity(), 0, "Entire Race"},
        {90.0f, 0, "90s"},         {0.0f, 3, "3 Laps"},      {0.5f, 3, "0.5s"},
    };
    for (const Case& c : cases) {
        TestSettings settings = Settings();
        settings.RunForSeconds = c.seconds;
        settings.RunForLaps = c.laps;
        EXPECT_EQ(settings.RaceDuration(), c.text) << c.seconds << " s, " << c.laps << " laps";
    }
}

TEST(ExportTextTest, TestsNeedLoadoutsAndTracks) {
    const auto rules = std::make_shared<pitlune::GameRules>();
    const auto track = std::make_shared<pitlune::ServerTrackData>();
    // Caught by hand rather than with EXPECT_THROW, so that the message can be compared too. FAIL
    // reports a constructor that did not throw.
    try {
        TestSettings("T", rules, std::vector<LoadoutInfo>{}, std::vector<TrackDataPtr>{track});
        FAIL();
    } catch (const base::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "[Test settings] Player loadouts is null or empty");
    }
    try {
        // One loadout is supplied so that the loadout check passes and the track check is the one
        // that throws.
        TestSettings("T", rules, LoadoutInfo{}, std::vector<TrackDataPtr>{});
        FAIL();
    } catch (const base::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "[Test settings] Track list is null or empty");
    }
    const TestSettings settings = Settings();
    EXPECT_TRUE(settings.HasRival);
    EXPECT_EQ(settings.NumberOfRuns, 1);
}

TEST(ExportTextTest, SettingsTableListsForcedChoicesOnlyWhenSet) {
    TestSettings settings = Settings();
    settings.NumberOfRuns = 4;
    settings.StartingSeed = 7;
    settings.GridPosition = GridPosition::Middle;
    settings.OverrideWeather = pitlune::WeatherType::HeavyRain;
    settings.InfiniteTyres = true;
    // The whole text is compared, including the CRLF after the last row. No forced choice is set
    // yet, so it has the header and ten settings.
    EXPECT_EQ(settings.ToTable().ToCSV(),
              "Setting,Value\r\nRuns per Race,4\r\nStarting Seed,7\r\nStarting Grid Position,Middle\r\n"
              "Override Weather,HeavyRain\r\nUse Rival Ai,False\r\nInfinite Power Unit Battery,False\r\n"
              "Infinite Reliability,False\r\nInfinite Tyres,True\r\nDisable Car Crashes,False\r\n"
              "Race Duration,Entire Race\r\n");
    settings.ForceAiTyres = true;
    settings.AITyres = pitlune::ETyreType::Hard;
    settings.ForceAIDrivingStyle = true;
    settings.AIDrivingStyle = pitlune::EDrivingStyle::Attack;
    const auto rows = settings.ToTable().Rows();
    // Eleven fixed rows plus two forced ones. The test loadout's tyres stay unforced, so the AI
    // tyres directly follow the race duration at index 11.
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[11], (std::vector<std::string>{"Force Tyres For AI", "Hard"}));
    EXPECT_EQ(rows[12], (std::vector<std::string>{"Force AI Driving Style", "Attack"}));
}

TEST(ExportTextTest, GridSlotsOfThePositions) {
    EXPECT_EQ(MetricsToolExtensions::ToRankArray(GridPosition::Middle), (std::array<int32_t, 2>{11, 12}));
    EXPECT_EQ(MetricsToolExtensions::ToRankArray(GridPosition::Back), (std::array<int32_t, 2>{23, 24}));
    EXPECT_EQ(MetricsToolExtensions::ToRankArray(GridPosition::Front), (std::array<int32_t, 2>{1, 2}));
    // Checked separately from Front because it gets the same slots through the default branch.
    EXPECT_EQ(MetricsToolExtensions::ToRankArray(GridPosition::QualifierResult), (std::array<int32_t, 2>{1, 2}));
}

}  // namespace
}  // namespace QZSimulation::MetricsTool
