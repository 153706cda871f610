/*
 * Runs small tests through RaceRunner and checks how settings become races, how results come back
 * and how failures, stops and limits surface. Most tests start from ShortTest, which fixes seed
 * and duration, and change just the fields they are about. Where a test must see inside a running
 * race, it passes a tick callback in RunOptions: the callback reads or alters the ServerRace, and
 * returning false ends that race early. Exported files are compared as bytes after the time stamps
 * are made equal. State captured by callbacks is guarded by a mutex wherever several workers may
 * reach it.
 */
#include "sim/tools/RaceRunner.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/tools/tests/ToolTestData.h"
#include "sim/tools/TestExporter.h"
#include "sim/tools/Utils.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stop_token>

#include <unistd.h>

namespace QZSimulation::MetricsTool {
namespace {

namespace fs = std::filesystem;

// The tests here read this one provider by reference, so a test that needs altered track data
// changes a copy of the track and leaves the provider as it is.
const pitlune::JsonDataProvider& Data() { return testing::SampleData(); }

TrackDataPtr Track(const std::string& id) { return Data().GetTrackData(id); }

LoadoutInfo Loadout(const std::string& name, float level) {
    return LoadoutInfo{name, Data().GetRules()->CreateLoadout(level, false)};
}

// Runs take consecutive seeds from 40, so four runs use 40 to 43. The limit of six seconds is a
// default that several callers replace; those testing lap limits set it to zero.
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
    // Three tracks, two loadouts and four runs give 3 * 2 * 4 = 24 races.
    TestSettings test = ShortTest({Loadout("A", 0.3f), Loadout("B", 0.6f)}, tracks, 4);
    const auto all = RaceRunner::GetAllTestSettings(Data(), test);
    ASSERT_EQ(all.size(), 24u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The index is track * 8 + loadout * 4 + run. Index 13, for example, gives track 13 / 8 =
        // 1, loadout (13 / 4) % 2 = 1, which is "B", and run 13 % 4 = 1, so seed 41.
        const std::size_t t = i / 8;
        const std::size_t l = (i / 4) % 2;
        const auto j = static_cast<int32_t>(i % 4);
        EXPECT_EQ(all[i].TrackIndex, static_cast<int32_t>(t));
        EXPECT_EQ(all[i].TrackData, tracks[t]);
        EXPECT_EQ(all[i].TestLoadout.LoadoutName, l == 0 ? "A" : "B");
        EXPECT_EQ(all[i].Seed, 40 + j);
        EXPECT_EQ(all[i].RunForSeconds, 6.0f);
    }
    // Indexes 0, 8 and 16 are the first races of the three tracks. SeriesIndex counts from zero
    // while track ids and bot names count from one, so S03 has index 2 and meets the "Series 3
    // Bot".
    EXPECT_EQ(all[0].SeriesIndex, 0);
    EXPECT_EQ(all[8].SeriesIndex, 2);
    EXPECT_EQ(all[16].SeriesIndex, 11);
    ASSERT_TRUE(all[8].RivalLoadout);
    EXPECT_EQ(all[8].RivalLoadout->LoadoutName, "Series 3 Bot");

    // Zero runs is a valid setting that expands to no races; it is not an error.
    test.NumberOfRuns = 0;
    EXPECT_TRUE(RaceRunner::GetAllTestSettings(Data(), test).empty());
}

TEST(RaceRunnerTest, RivalOfTheExpansion) {
    // The id is changed on a copy, because the original belongs to the provider that other tests
    // read.
    auto nowhere = std::make_shared<pitlune::ServerTrackData>(*Data().GetTrackData("S01_CrescentPark"));
    nowhere->id = "not-in-any-series";
    TestSettings test = ShortTest({Loadout("A", 0.3f)}, {nowhere}, 1);
    auto all = RaceRunner::GetAllTestSettings(Data(), test);
    ASSERT_EQ(all.size(), 1u);
    // A track that belongs to no series is marked with -1 and still gets a rival, the bot of
    // series 12. Code that uses SeriesIndex to look something up has to allow for the -1.
    EXPECT_EQ(all[0].SeriesIndex, -1);
    ASSERT_TRUE(all[0].RivalLoadout);
    EXPECT_EQ(all[0].RivalLoadout->LoadoutName, "Series 12 Bot");

    // A custom rival takes precedence over the series bot. It stays set when HasRival is cleared
    // below, which shows that HasRival has the last word.
    test.CustomRivalLoadout = Loadout("Custom", 0.9f);
    EXPECT_EQ(RaceRunner::GetAllTestSettings(Data(), test)[0].RivalLoadout->LoadoutName, "Custom");
    test.HasRival = false;
    EXPECT_FALSE(RaceRunner::GetAllTestSettings(Data(), test)[0].RivalLoadout);
}

// Binary mode keeps line ends as they were written, so that comparing two results compares bytes.
// A file that can't be opened reads as an empty string and raises no error here.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every CSV file an export wrote, by file name, with its bytes.
std::map<std::string, std::string> ExportedFiles(const RunResult& run, const TestSettings& test, const fs::path& root) {
    // The exporter fills this with the paths it wrote. The map is keyed by file name without the
    // folder, so exports to different roots can be compared directly; two paths with the same file
    // name would share one entry.
    std::vector<std::string> written;
    const auto metrics = AllExportMetrics();
    // EXPECT is needed here, since gtest's ASSERT macros return without a value and don't compile
    // in a function that returns a map.
    EXPECT_FALSE(TestExporter::ExportToCSV(root.string(), run, metrics, test, {}, &written).empty());
    std::map<std::string, std::string> files;
    for (const auto& file : written) files[fs::path(file).filename().string()] = Read(file);
    return files;
}

TEST(RaceRunnerTest, AnyNumberOfWorkersWritesTheSameFiles) {
    const std::vector<TrackDataPtr> tracks{Data().GetTrackData("S01_CrescentPark"), Data().GetTrackData("S12_LuneOval")};
    // More races than the widest run has workers, so that every worker of it steps races.
    const TestSettings test = ShortTest({Loadout("A", 0.3f), Loadout("B", 0.6f)}, tracks, 4);
    RunOptions one;
    one.jobs = 1;
    RunOptions eight;
    eight.jobs = 8;
    RunOptions fifteen;
    fifteen.jobs = 15;
    // Guards the reports, as the progress callback can be reached from several of the eight
    // workers.
    std::mutex mutex;
    std::vector<std::pair<int32_t, int32_t>> reports;
    eight.progress = [&](int32_t done, int32_t total) {
        std::lock_guard lock(mutex);
        reports.emplace_back(done, total);
    };
    RunResult sequential = RaceRunner::RunTestInParallel(Data(), test, one);
    RunResult parallel = RaceRunner::RunTestInParallel(Data(), test, eight);
    RunResult wide = RaceRunner::RunTestInParallel(Data(), test, fifteen);
    ASSERT_EQ(parallel.RaceResults.size(), 16u);
    // Sixteen races give seventeen reports: one before any race is finished and one after each
    // race.
    EXPECT_EQ(reports.size(), 17u);
    // The reports need not arrive in order of their counts, so the largest is looked up instead of
    // the last. Pairs compare by their first member, the number of races done.
    EXPECT_EQ(std::max_element(reports.begin(), reports.end())->first, 16);
    // Results stand in the order of expansion, whichever worker finished first: index 5 must hold
    // seed 40 + 5 % 4 = 41.
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(parallel.RaceResults[i].RaceSettings.Seed, 40 + static_cast<int32_t>(i % 4));

    // The same time stamp on both, so that only the contents can differ.
    parallel.DateTime = sequential.DateTime;
    wide.DateTime = sequential.DateTime;
    // The process id keeps test processes that run at the same time out of each other's folders.
    // Clearing the folder first removes what an earlier process with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("pitlune_tools_workers_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const auto a = ExportedFiles(sequential, test, root / "one");
    const auto b = ExportedFiles(parallel, test, root / "eight");
    const auto c = ExportedFiles(wide, test, root / "fifteen");
    fs::remove_all(root);
    // The count makes sure that the two comparisons below are made on full exports, since two
    // equally incomplete maps would also be equal.
    EXPECT_EQ(a.size(), 27u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
}

// A batch starts its longest races first: tests of short races before one of longer ones
// (by time limit and by the tracks' laps) run in another order than they expand in, and must
// still write what each test writes run alone, race after race, at any number of workers.
TEST(RaceRunnerTest, ABatchStartingItsLongRacesFirstWritesWhatEachTestWritesAlone) {
    const std::vector<TrackDataPtr> tracks{Track("S01_CrescentPark"), Track("S12_LuneOval")};
    TestSettings shortTest = ShortTest({Loadout("A", 0.3f)}, tracks, 3);
    shortTest.RunForSeconds = 2.0f;
    TestSettings longTest = ShortTest({Loadout("B", 0.6f)}, tracks, 3);
    longTest.TestName = "Long";
    // With the time limit at zero, the lap limit decides when the race ends, which makes these
    // races longer than the two seconds of the short test.
    longTest.RunForSeconds = 0.0f;
    longTest.RunForLaps = 1;
    const std::vector<BatchTest> tests{{shortTest, {}}, {longTest, {}}};

    const fs::path root = fs::temp_directory_path() / ("pitlune_tools_longest_first_" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::vector<std::map<std::string, std::string>> alone;
    for (const BatchTest& test : tests) {
        RunResult run = RaceRunner::RunTest(Data(), test.Test);
        // Both the lone runs and the batch runs get this same default time, so that the export
        // does not differ by when a run was made.
        run.DateTime = base::DateTime();
        // The folder name is built before push_back adds the map, so the folders are alone0 and
        // alone1.
        alone.push_back(ExportedFiles(run, test.Test, root / ("alone" + std::to_string(alone.size()))));
    }
    ASSERT_FALSE(alone[0].empty());
    // The two tests must write different files. Otherwise a batch that handed one test the results
    // of the other would go unnoticed below.
    EXPECT_NE(alone[0], alone[1]);
    // The batch has 2 tests * 2 tracks * 3 runs = 12 races, so the three values cover one worker,
    // fewer workers than races and more workers than races.
    for (const int32_t jobs : {1, 8, 15}) {
        RunOptions options;
        options.jobs = jobs;
        std::vector<RunResult> runs = RaceRunner::RunTestsInParallel(Data(), tests, options);
        ASSERT_EQ(runs.size(), 2u);
        // Runs come back in the order of the tests passed in, not in the order in which their
        // races were started.
        for (std::size_t t = 0; t < 2; ++t) {
            runs[t].DateTime = base::DateTime();
            const fs::path folder = root / ("batch" + std::to_string(jobs) + "_" + std::to_string(t));
            EXPECT_EQ(ExportedFiles(runs[t], tests[t].Test, folder), alone[t]) << jobs << " workers, test " << t;
        }
    }
    fs::remove_all(root);
}

TEST(RaceRunnerTest, EveryRaceChangesOnlyItsOwnRules) {
    auto shared = Data().GetRules("GameRules");
    // Both values are noted before the run, and compared again afterwards to show that neither the
    // shared rules nor the provider's were written to.
    const float sharedAttack = shared->PowerUnitSettings.DrainagePerLapScale.Attack->Max;
    const float providerWear = Data().GetRules("GameRules")->DriverTyreWearScale->Max;
    TestSettings test = ShortTest({Loadout("A", 0.4f)}, {Track("S01_CrescentPark")}, 4);
    // The four races are all given this one rules object. The overrides set below must therefore
    // be applied to a copy for each race, or they would show up in the shared object.
    test.GameRules = shared;
    test.OverrideTrackCustomGameRules = true;
    test.InfinitePowerUnitBattery = true;
    test.InfiniteTyres = true;
    test.DisableCarCrashes = true;
    // A copy of the configuration is changed, so that the 0.25 can reach a race only by way of
    // DrsConfigOverride.
    pitlune::DrsConfig drs = shared->DrsConfig;
    drs.ActivationConfig.MaxGapTime = 0.25f;
    test.DrsConfigOverride = drs;

    std::mutex mutex;
    // Races that found their rules as loaded: every race, when no race sees another's change.
    int32_t freshRules = 0;
    RunOptions options;
    options.jobs = 4;
    // A race adds to the count at its first tick alone, because the increment below makes the
    // value differ from then on. Four races with rules of their own give 4; if two shared an
    // object, the second would find the raised value and the count would fall short.
    options.tick = [&](ServerRace& race) {
        std::lock_guard lock(mutex);
        if (race.Rules->DriverTyreWearScale->Max == providerWear) ++freshRules;
        // Changes inside nested ranges, as a debug command would make them.
        race.Rules->DriverTyreWearScale->Max += 1.0f;
        // These are the overrides as a race sees them: the battery does not drain in Attack, the
        // tyre range is 999, the crash system is off and the DRS gap is the test's. They hold at
        // each tick, not just at the start.
        EXPECT_EQ(race.Rules->PowerUnitSettings.DrainagePerLapScale.Attack->Max, 0.0f);
        EXPECT_EQ(race.Rules->TyreRangeKM_DrivingNeutral.Soft, 999.0f);
        EXPECT_FALSE(race.Rules->IsCrashSystemActive);
        EXPECT_EQ(race.Rules->DrsConfig.ActivationConfig.MaxGapTime, 0.25f);
        return race.RaceState()->TotalTicks < 20;
    };
    RaceRunner::RunTestInParallel(Data(), test, options);
    EXPECT_EQ(freshRules, 4);
    // The shared rules still carry their original values, including the wear scale that the
    // callback raised in each race's own copy.
    EXPECT_EQ(shared->PowerUnitSettings.DrainagePerLapScale.Attack->Max, sharedAttack);
    EXPECT_TRUE(shared->IsCrashSystemActive);
    EXPECT_NE(shared->DrsConfig.ActivationConfig.MaxGapTime, 0.25f);
    EXPECT_EQ(shared->DriverTyreWearScale->Max, providerWear);
    EXPECT_EQ(Data().GetRules("GameRules")->DriverTyreWearScale->Max, providerWear);
}

TEST(RaceRunnerTest, ForcedTyresAndStyleReachTheCarsTheyNameAndHitsAreExported) {
    TestSettings test = ShortTest({Loadout("A", 0.4f)}, {Track("S12_LuneOval")}, 1);
    test.RunForSeconds = 20.0f;
    test.ForceTestLoadoutTyres = true;
    test.TestLoadoutTyres = pitlune::ETyreType::Wet;
    test.ForceAiTyres = true;
    test.AITyres = pitlune::ETyreType::Hard;
    test.ForceAIDrivingStyle = true;
    test.AIDrivingStyle = pitlune::EDrivingStyle::Attack;
    test.GridPosition = GridPosition::Middle;

    // A snapshot of the latest update. Once the race is over it holds the final state, which the
    // exported result has to match. The three hit values belong to car 1 alone.
    struct Seen {
        std::vector<pitlune::ETyreType> tyres;
        std::vector<pitlune::EDrivingStyle> styles;
        float carHits = 0.0f, wallHits = 0.0f, impulse = 0.0f;
    } last;
    // Whether each car drove in Attack at some update: Attack empties the battery within the
    // run, and a car with a drained battery is refused Attack until it has recharged.
    std::vector<bool> attacked;
    RunOptions options;
    options.tick = [&](ServerRace& race) {
        // Starting afresh at each update keeps the vectors at one entry per car; without it they
        // would grow with every tick.
        last = {};
        for (const auto& car : race.Cars->AllCars()) {
            last.tyres.push_back(car->CurrentTyres);
            last.styles.push_back(car->DrivingStyle());
        }
        // The first update sets the size. Later calls change nothing, and flags already set are
        // kept.
        attacked.resize(last.styles.size(), false);
        for (std::size_t c = 0; c < last.styles.size(); ++c) {
            attacked[c] = attacked[c] || last.styles[c] == pitlune::EDrivingStyle::Attack;
        }
        // Car 1 here is the car at index 0 in CarRaceResults, as the comparisons after the run
        // rely on. Car indexes and result indexes differ by one.
        const auto& car = race.Cars->GetCar(1);
        last.carHits = static_cast<float>(car->NumCarCollisions());
        last.wallHits = static_cast<float>(car->NumWallCollisions());
        last.impulse = std::fabs(car->CrashBehaviour.MeanCollisionImpulse());
        // The callback does not end the race, so the limit of 20 seconds does.
        return true;
    };
    const RunResult run = RaceRunner::RunTest(Data(), test, options);
    ASSERT_EQ(run.RaceResults.size(), 1u);
    const RaceResult& result = run.RaceResults[0];
    // Entry 0 is left out of the check. Cars 1 and 2 drive the test loadout and must have its
    // forced tyres; the remaining cars must have the AI tyres.
    for (std::size_t c = 1; c < last.tyres.size(); ++c) {
        const bool testCar = c == 1 || c == 2;
        EXPECT_EQ(last.tyres[c], testCar ? pitlune::ETyreType::Wet : pitlune::ETyreType::Hard) << "car " << c;
        // The forced style applies to the AI cars only, so nothing is expected of the test cars'
        // style.
        if (!testCar) {
            EXPECT_TRUE(attacked[c]) << "car " << c;
        }
    }
    const CarRaceResult& first = result.CarRaceResults.at(0);
    // Some cars must have touched, so that the hit figures below come from a race with contact.
    EXPECT_GT(result.AverageCarOnCarCollisions, 0.0f);
    EXPECT_EQ(first.CarHitCount, last.carHits);
    EXPECT_EQ(first.WallHitCount, last.wallHits);
    EXPECT_EQ(first.CarAvgHitImpulse, last.impulse);
    // The middle of the grid means places 12 and 13 for the two test cars, side by side in the
    // results.
    EXPECT_EQ(first.QualifyingGridPosition, 12.0f);
    EXPECT_EQ(result.CarRaceResults.at(1).QualifyingGridPosition, 13.0f);
    // The race ends shortly after its limit is passed, so the duration is a little above 20
    // seconds and not exactly 20.
    EXPECT_GT(result.RaceDuration, 20.0f);
    EXPECT_LT(result.RaceDuration, 20.2f);
}

TEST(RaceRunnerTest, LapLimitRaisesTheLapCountAndStopsAfterTheLeadersLap) {
    TestSettings test = ShortTest({Loadout("A", 0.4f)}, {Track("S01_CrescentPark")}, 1);
    test.RunForSeconds = 0.0f;
    // The largest permitted limit is above the track's own lap count and must raise it. The
    // callback returns false at the first update, so the count can be read without driving 29
    // laps.
    test.RunForLaps = ServerCar::k_mostRaceLaps;
    int32_t laps = 0;
    RunOptions options;
    options.tick = [&](ServerRace& race) {
        laps = race.LapCount();
        return false;
    };
    ASSERT_EQ(RaceRunner::RunTest(Data(), test, options).RaceResults.size(), 1u);
    EXPECT_EQ(laps, 29);
    // The leader's lap count stops at 30: a race asked to stop after lap 30 would never stop.
    test.RunForLaps = 30;
    try {
        RaceRunner::RunTest(Data(), test, options);
        FAIL() << "a race of 30 laps was run";
    } catch (const RaceFailuresException& error) {
        EXPECT_NE(std::string(error.what()).find("A race stops after at most 29 laps, not 30"), std::string::npos)
            << error.what();
    }

    // The opposite case: a limit of one lap leaves the track's own lap count as it is and just
    // stops the race sooner.
    test.Tracks = {Track("S12_LuneOval")};
    test.RunForLaps = 1;
    int32_t leaderLap = 0;
    options.tick = [&](ServerRace& race) {
        laps = race.LapCount();
        leaderLap = race.Cars->GetCarAtRaceRank(1)->CurrentLap();
        return true;
    };
    ASSERT_EQ(RaceRunner::RunTest(Data(), test, options).RaceResults.size(), 1u);
    EXPECT_EQ(laps, Track("S12_LuneOval")->lapcount);
    // CurrentLap counts from one. A leader on lap 2 has finished lap 1, which is the point where
    // the limit takes effect.
    EXPECT_EQ(leaderLap, 2);
}

// A tick callback that fails the race of one seed on one track.
TickCallback FailOn(const std::string& trackId, int32_t seed) {
    // The track's guid is copied into the callback, as is the seed, so the callback stays valid
    // after this function has returned.
    return [layout = Track(trackId)->trackGuid, seed](ServerRace& race) {
        // Both conditions are needed, since the same seed is run on each track. Races that don't
        // match end after about ten ticks, which keeps the test short.
        if (race.RaceState()->LookupTable->Seed() == seed && race.TrackData->trackGuid == layout) {
            throw std::runtime_error("broken on purpose");
        }
        return race.RaceState()->TotalTicks < 10;
    };
}

TEST(RaceRunnerTest, AFailedRaceFailsItsTestAndNamesLoadoutTrackAndSeed) {
    const TestSettings test = ShortTest({Loadout("A", 0.4f)}, {Track("S12_LuneOval"), Track("S01_CrescentPark")}, 2);
    // One case for each way to start a test. All three must report a failed race with the same
    // exception and the same details.
    struct Case {
        const char* name;
        std::function<RunResult(const RunOptions&)> run;
    };
    const std::vector<Case> cases{
        {"sequential", [&](const RunOptions& o) { return RaceRunner::RunTest(Data(), test, o); }},
        {"parallel", [&](const RunOptions& o) { return RaceRunner::RunTestInParallel(Data(), test, o); }},
        {"task",
         [&](const RunOptions& o) {
             // The future is taken before the task runs. A failure inside the task is stored there
             // and thrown again by get(), so it reaches the same catch block as in the other two
             // cases.
             auto task = RaceRunner::GetTestParallelTask(Data(), test, o);
             auto result = task.get_future();
             task();
             return result.get();
         }},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.jobs = 2;
        options.tick = FailOn("S01_CrescentPark", 41);
        try {
            c.run(options);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const RaceFailuresException& error) {
            ASSERT_EQ(error.Errors().size(), 1u) << c.name;
            // The races expand to Oval 40, Oval 41, Crescent Park 40 and Crescent Park 41, so the
            // failing one has index 3. The index refers to this order, not to the order of
            // finishing.
            EXPECT_EQ(error.Errors()[0].Index, 3) << c.name;
            EXPECT_EQ(error.Errors()[0].RaceSettings.Seed, 41) << c.name;
            const std::string message = error.what();
            for (const char* part : {"loadout 'A'", "track 'S01_CrescentPark'", "seed 41", "broken on purpose"}) {
                EXPECT_NE(message.find(part), std::string::npos) << c.name << ": " << message;
            }
        }
    }

    // Every race that failed is named, one line each.
    auto broken = std::make_shared<pitlune::ServerTrackData>(*Track("S01_CrescentPark"));
    // The unknown field name breaks the track and not one seed, so the very first race fails. It
    // is set on a copy to keep the provider's track usable.
    broken->aiStatsConfigDuels = "NoSuchField";
    RunOptions one;
    one.jobs = 1;
    try {
        RaceRunner::RunTestInParallel(Data(), ShortTest({Loadout("A", 0.4f)}, {broken}, 3), one);
        FAIL();
    } catch (const RaceFailuresException& error) {
        // One worker starts no race after the first failure.
        ASSERT_EQ(error.Errors().size(), 1u);
        EXPECT_NE(std::string(error.what()).find("NoSuchField"), std::string::npos);
    }
    // Built by hand, because the run above gives just one error. Calling rfind with position 0
    // tests for a prefix: the message opens with the number of failures, then names each race by
    // its index.
    const RaceFailuresException several({RaceError{0, {}, "x"}, RaceError{2, {}, "y"}});
    EXPECT_EQ(std::string(several.what()).rfind("2 races failed:\nRace 0: ", 0), 0u) << several.what();
}

TEST(RaceRunnerTest, AStoppedRunEndsAsCancelled) {
    const TestSettings test = ShortTest({Loadout("A", 0.4f)}, {Track("S12_LuneOval")}, 3);
    std::stop_source stop;
    std::vector<std::pair<int32_t, int32_t>> reports;
    RunOptions options;
    // A single worker makes the outcome predictable: one race finishes and two are not started. It
    // also means that the reports need no lock.
    options.jobs = 1;
    options.stop = stop.get_token();
    options.progress = [&](int32_t done, int32_t total) { reports.emplace_back(done, total); };
    // The first race asks for the stop; it finishes, the others never start.
    options.tick = [&](ServerRace& race) {
        // This is called at each tick, but only the first call has an effect. The running race is
        // not cut short by it and goes on until its callback returns false.
        stop.request_stop();
        return race.RaceState()->TotalTicks < 5;
    };
    auto task = RaceRunner::GetTestParallelTask(Data(), test, options);
    // The task reports its total as it is made, before it runs.
    EXPECT_EQ(reports, (std::vector<std::pair<int32_t, int32_t>>{{0, 3}}));
    auto result = task.get_future();
    task();
    EXPECT_THROW(result.get(), RunCancelledException);
    // The last report counts the one race that was finished before the stop was seen.
    EXPECT_EQ(reports.back(), std::make_pair(1, 3));

    // The token still belongs to the source stopped during the task, so this sequential run is
    // cancelled as well.
    EXPECT_THROW(RaceRunner::RunTest(Data(), test, options), RunCancelledException);
    // Progress of a sequential run: races finished after each.
    std::stop_source never;
    // The callback goes on stopping the old source, which no longer concerns this run, so all
    // three races are driven.
    options.stop = never.get_token();
    reports.clear();
    RaceRunner::RunTest(Data(), test, options);
    // Unlike the task above, RunTest makes no report of zero races done.
    EXPECT_EQ(reports, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST(RaceRunnerTest, ARaceThatDoesNotEndFailsAtTheBoundOfItsLaps) {
    auto oneLap = std::make_shared<pitlune::ServerTrackData>(*Track("S12_LuneOval"));
    // One lap keeps the bound low, as this race has to use up all of its updates. The change is
    // made on a copy of the track.
    oneLap->lapcount = 1;
    TestSettings test = ShortTest({Loadout("A", 0.4f)}, {oneLap}, 1);
    test.RunForSeconds = 0.0f;
    int64_t updates = 0;
    int64_t bound = 0;
    RunOptions options;
    // The race clock stands still from the first update on, so the race never ends.
    options.tick = [&](ServerRace& race) {
        // The bound is read at the first update, before the time scale is set to zero, so that it
        // is the bound of the race as it was set up.
        if (updates++ == 0) bound = RaceRunner::MaxUpdatesForRace(race);
        race.RaceState()->RaceTimeScale = 0.0f;
        return true;
    };
    try {
        RaceRunner::RunTest(Data(), test, options);
        FAIL();
    } catch (const RaceFailuresException& error) {
        // The race gets exactly as many updates as the bound allows before it is failed.
        EXPECT_EQ(updates, bound);
        EXPECT_NE(std::string(error.what()).find(base::Format(
                      "did not end within {0} updates, the most that a race of 1 laps at a time warp of 1.6 may take",
                      bound)),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace QZSimulation::MetricsTool
