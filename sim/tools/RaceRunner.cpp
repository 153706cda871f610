/*
 * Expands test settings into single races, runs them and gathers their measurements into one
 * result per test. RunTest steps its races one after the other through RunRace, while the parallel
 * entry points hand theirs to RaceBatch through RunParallel; both use SteppedRace, so a race takes
 * the same path either way: build, qualifying, grid and cheats, updates, measurement. The entry
 * points check the export metrics before they expand or run anything. Failed races surface as
 * RaceFailuresException and a stop request as RunCancelledException, so a RunResult is returned
 * only when all its races finished.
 */
#include "sim/tools/RaceRunner.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/tools/DeepCopy.h"
#include "sim/tools/RaceBatch.h"
#include "sim/tools/MetricsAggregation.h"
#include "net/realtime/codec/NullLogger.h"
#include "race/factory/RaceFactory.h"
#include "race/factory/RaceTemplate.h"
#include "sim/tools/Utils.h"

#include <tbb/info.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

namespace QZSimulation::MetricsTool {

using pitlune::ECarType;

namespace {


// Indices 1 and 2 are the pair that GetPlayerCars returns and SetGridPositions places; the three
// must agree.
bool IsTestCar(const ServerCar& car) { return car.CarIndex() == 1 || car.CarIndex() == 2; }

// The cars the AI settings are for: every car but the test cars and the safety car.
bool IsAiSettingsCar(const ServerCar& car) { return !IsTestCar(car) && !car.IsSafetyCar(); }

// Gives the race a copy of its rules, because the DRS override below and the cheats of StartRace
// write into rules, and the source is read by other races, possibly on other workers at the same
// time.
std::shared_ptr<pitlune::GameRules> OwnRules(const pitlune::JsonDataProvider& data, const RaceSettings& settings) {
    std::shared_ptr<pitlune::GameRules> rules;
    if (settings.OverrideTrackCustomGameRules) {
        if (!settings.GameRules) throw base::ArgumentNullException("GameRules");
        rules = DeepCopy(*settings.GameRules);
    } else {
        // Needs a track, which Build has checked before it calls this.
        rules = DeepCopy(*data.GetRules(settings.TrackData->gameRules));
    }
    // Comes last so that the override wins over both sources of rules.
    if (settings.DrsConfigOverride) rules->DrsConfig = *DeepCopy(*settings.DrsConfigOverride);
    return rules;
}

// Runs after each update that leaves the race going, so a choice changed during an update is put
// back before the next one. Rival cars count as AI cars here, since only the test cars and the
// safety car are left out. A car that already has the forced value is not touched.
void ApplyForcedChoices(ServerRace& race, const RaceSettings& settings) {
    for (const auto& car : race.Cars->AllCars()) {
        if (settings.ForceAiTyres && IsAiSettingsCar(*car) && car->CurrentTyres != settings.AITyres) {
            car->CurrentTyres = settings.AITyres;
        }
        if (settings.ForceTestLoadoutTyres && IsTestCar(*car) && car->CurrentTyres != settings.TestLoadoutTyres) {
            car->CurrentTyres = settings.TestLoadoutTyres;
        }
        if (settings.ForceAIDrivingStyle && IsAiSettingsCar(*car) && car->DrivingStyle() != settings.AIDrivingStyle) {
            car->SetDrivingStyle(settings.AIDrivingStyle);
        }
    }
}

CarRaceResult MeasureCar(const ServerCar& car, const pitlune::GameRules& scoring) {
    CarRaceResult result;
    result.CarName = base::Format("Driver {0}", car.DriverIndex());
    result.LapTimes = {car.BestLapTime()};
    result.QualifyingGridPosition = static_cast<float>(car.QualifyingRank());
    result.FinalGridPosition = static_cast<float>(car.RaceRank());
    // Points follow the final rank, by the scoring rules that MeasureRace passes in.
    result.RaceScore = static_cast<float>(scoring.GetScoreForRank(car.RaceRank()));
    // Fills only the score and race count of the car's own driver; the other driver's pair keeps
    // its defaults, so summed records still tell how many races stand behind each driver's points.
    if (car.DriverIndex() == 0) {
        result.Driver1RaceScore = result.RaceScore;
        result.Driver1Races = 1.0f;
    } else if (car.DriverIndex() == 1) {
        result.Driver2RaceScore = result.RaceScore;
        result.Driver2Races = 1.0f;
    }
    result.RaceStartStatIndex = static_cast<float>(car.RaceStartIndex());
    // Places gained from qualifying to the finish: 10th to 7th gives 3, 7th to 10th gives -3. It
    // is a net figure, so a place won and lost again does not show.
    result.NumberOfOvertakes = static_cast<float>(car.QualifyingRank() - car.RaceRank());
    result.AverageLapTime = result.MeanLapTime();
    result.AttackDuelsWon = static_cast<float>(car.CarMetrics.Duel.AttackDuelsWon);
    result.DefendDuelsWon = static_cast<float>(car.CarMetrics.Duel.DefendDuelsWon);
    result.AttackDuelsLost = static_cast<float>(car.CarMetrics.Duel.AttackDuelsLost);
    result.DefendDuelsLost = static_cast<float>(car.CarMetrics.Duel.DefendDuelsLost);
    result.CarAvgHitImpulse = std::fabs(car.CrashBehaviour.MeanCollisionImpulse());
    result.CarHitCount = static_cast<float>(car.NumCarCollisions());
    result.WallHitCount = static_cast<float>(car.NumWallCollisions());
    result.CarOutOfTrackTime = car.GetPercentageOfTimeOutsideOfTrack();
    return result;
}

RaceResult MeasureRace(const pitlune::JsonDataProvider& data, const ServerRace& race, const RaceSettings& settings) {
    // Asked for without a track's rules name, so points do not follow a test's own rules or the
    // track's.
    const auto scoring = data.GetRules();
    RaceResult result;
    result.TrackName = RaceRunner::GetTrackName(*settings.TrackData, settings.AiType);
    result.LoadoutName = settings.TestLoadout.LoadoutName;
    result.RaceSettings = settings;
    for (const auto& car : RaceRunner::GetPlayerCars(race)) result.CarRaceResults.push_back(MeasureCar(*car, *scoring));

    const SharedRaceState& state = *race.RaceState();
    // Must be set before the loop below, which divides by it.
    result.RaceDuration = state.ElapsedRealTime;
    result.RaceTotalTicks = static_cast<float>(state.TotalTicks);
    const auto& cars = race.Cars->AllCars();
    // The divisor is the whole list, with no car filtered out, unlike the repairs, which are
    // averaged over AI cars alone.
    const auto count = static_cast<float>(cars.size());
    float crashes = 0.0f, carHits = 0.0f, wallHits = 0.0f, below10 = 0.0f, below50 = 0.0f, below100 = 0.0f;
    float pitTime = 0.0f, pitSpeed = 0.0f, impulse = 0.0f, repairs = 0.0f, aiCars = 0.0f;
    for (const auto& car : cars) {
        if (car->CrashBehaviour.HasCrashed()) crashes += 1.0f;
        carHits += static_cast<float>(car->NumCarCollisions());
        wallHits += static_cast<float>(car->NumWallCollisions());
        // Adds the share of the race spent below the speed, not seconds: 30 s of a 600 s race adds
        // 0.05. Divided by the car count later, it becomes the mean share per car.
        below10 += car->CarMetrics.Speed.TotalTimeBelow10kph / result.RaceDuration;
        below50 += car->CarMetrics.Speed.TotalTimeBelow50kph / result.RaceDuration;
        below100 += car->CarMetrics.Speed.TotalTimeBelow100kph / result.RaceDuration;
        pitTime += car->CarMetrics.PitStops.TotalTimeInPitLane;
        pitSpeed += car->CarMetrics.PitStops.AveragePitLaneSpeedKph();
        // The sign is dropped per car, before adding, so that opposite impulses do not cancel out.
        impulse += std::fabs(car->CrashBehaviour.MeanCollisionImpulse());
        if (car->Type() == ECarType::AI) {
            repairs += static_cast<float>(car->PitRepairCount());
            aiCars += 1.0f;
        }
    }
    // Not divided by the car count: 3 crashed cars out of 20 give 3, and the average in the name
    // only comes from averaging over races.
    result.AverageRaceCrashes = crashes;
    result.AverageCarOnCarCollisions = carHits / count;
    result.AverageCarOnWallCollisions = wallHits / count;
    result.CarsTimeBelow10kph = below10 / count;
    result.CarsTimeBelow50kph = below50 / count;
    result.CarsTimeBelow100kph = below100 / count;
    result.CarsAverageTimeInPitLane = pitTime / count;
    result.CarsAverageSpeedInPitLane = pitSpeed / count;
    // A race without computer-team cars has no repairs to average.
    result.AIAverageRepair = aiCars > 0.0f ? repairs / aiCars : 0.0f;
    result.AllCarsAvgHitImpulse = impulse / count;
    return result;
}

// The races' time warp: what one update advances the simulated clock, in updates' time.
float TimeWarpOf(const ServerRace& race) {
    // NaN, infinity, 0 and 0.05 all end up as 0.1, so the division in MaxUpdatesForRace never
    // meets a zero or negative warp.
    const float warp = race.RaceTimeScale();
    // A paused or broken clock still leaves the race a bound.
    return std::isfinite(warp) && warp > 0.1f ? warp : 0.1f;
}

// One race of a test, run in as many slices of updates as its caller likes: built at once,
// qualified to the race countdown, given its grid and cheats, stepped to its end or limit and
// measured into the result. The updates are the same however the race is sliced.
class SteppedRace final : public RaceBatch::Race {
public:
    // The four arguments are kept as references and must outlive the race. The initialisers run in
    // the order the members are declared: Build reads m_data and m_settings, and m_race refers
    // into m_built, so moving a member up or down can make one of them read something not yet set.
    SteppedRace(const pitlune::JsonDataProvider& data, const RaceSettings& settings, const TickCallback& tick,
                std::optional<RaceResult>& result)
        : m_data(data), m_settings(settings), m_tick(tick), m_result(result), m_built(Build()), m_race(*m_built.Race) {
        m_qualifying.emplace(m_race.RunNextUpdate());
    }

    bool Advance(int64_t updates) override {
        // The countdown is tested before MoveNext, so qualifying takes no update once the race has
        // reached it. A change to the race phase leaves the remaining updates of the slice to the
        // loop below, so one call can end qualifying and begin racing.
        while (m_phase == Phase::Qualifying && updates > 0) {
            if (m_race.Mode() == pitlune::RaceMode::RaceCountdown || !m_qualifying->MoveNext()) {
                StartRace();
                break;
            }
            --updates;
            const auto state = m_race.GetState();
            // A race that wants to quit or abort during qualifying still goes on to its grid and
            // race phase, and ends from there.
            if (state == ServerRace::InstanceState::ReadyToQuit || state == ServerRace::InstanceState::Abort) StartRace();
        }
        while (m_phase == Phase::Racing && updates > 0) {
            --updates;
            if (!RaceUpdate()) {
                // The result is stored before the phase becomes Done, so whoever sees true from
                // Advance can rely on it. Further calls run nothing and return true again.
                m_result = MeasureRace(m_data, m_race, m_settings);
                m_phase = Phase::Done;
            }
        }
        return m_phase == Phase::Done;
    }

private:
    // The phase only moves forward: StartRace sets Racing, Advance sets Done.
    enum class Phase { Qualifying, Racing, Done };

    // Runs from the constructor's initialiser list, when m_race and the members after it do not
    // exist yet, so it must work on its local race.
    TemplateRace Build() const {
        if (!m_settings.TrackData) throw base::ArgumentNullException("TrackData");
        const pitlune::ServerTrackData& track = *m_settings.TrackData;
        const RaceFactory factory(m_data);
        // Fills the rival argument when the test has none; the flag passed before it says whether
        // there is a rival.
        const pitlune::CarStats noRival{};
        RaceTemplate raceTemplate = factory.CreateTemplate(
            OwnRules(m_data, m_settings), 1, m_settings.RivalLoadout.has_value(), m_settings.TestLoadout.CarStats,
            m_settings.RivalLoadout ? m_settings.RivalLoadout->CarStats : noRival,
            m_data.GetAILoadoutStats(Utils::GetAiConfigName(track, m_settings.AiType)), m_settings.TrackData,
            m_data.GetTrack(track.trackGuid));
        // The seed has to be set on the template before the race is created from it.
        raceTemplate.SetSeed(m_settings.Seed);
        // Batches run thousands of races: their log lines would drown the tools' own output, and
        // a race's failure reaches the runner as an exception with its message.
        raceTemplate.SetLogger(std::make_shared<Quarn::Core::UDP::NullLogger>());
        TemplateRace built = m_settings.UseBotAiForPlayer ? raceTemplate.CreateBotsRace() : raceTemplate.CreateAIRace();
        ServerRace& race = *built.Race;

        // None keeps the weather the race was created with. The callback holds its own copy of the
        // logger handle, so it does not depend on this function's locals.
        if (m_settings.OverrideWeather != pitlune::WeatherType::None) {
            auto logger = race.GetLogger();
            race.RaceState()->SetWeather(std::make_shared<FixedWeather>(
                m_settings.OverrideWeather, [logger](std::string_view line) { logger->Log(std::string(line)); }));
        }
        if (m_settings.RunForLaps > ServerCar::k_mostRaceLaps) {
            // The leader's lap never passes the race's cap, so the race could never stop.
            throw base::ArgumentException(base::Format("A race stops after at most {0} laps, not {1}",
                                                       ServerCar::k_mostRaceLaps, m_settings.RunForLaps));
        }
        // Only ever raises the lap count. With 5 laps, RunForLaps 8 makes the race 8 laps long;
        // RunForLaps 3 leaves it at 5, and RaceUpdate stops it when the leader enters lap 4.
        if (m_settings.RunForLaps > race.LapCount()) race.SetLapCount(m_settings.RunForLaps);
        if (!m_settings.CustomAILoadouts.empty()) ApplyCustomAiLoadouts(race);
        return built;
    }

    // Loadout k goes to cars 2k and 2k + 1 of the list that GetAiCars sorts by team, so both cars
    // of a team get the same stats and name. This relies on two cars per team. Teams beyond the
    // last loadout keep what they have.
    void ApplyCustomAiLoadouts(ServerRace& race) const {
        const auto& loadouts = m_settings.CustomAILoadouts;
        const auto aiCars = RaceRunner::GetAiCars(race, m_settings.RivalLoadout.has_value());
        for (std::size_t k = 0; k < loadouts.size(); ++k) {
            // Tests the second car of the pair, so half a team fails as well: with 4 AI cars, k =
            // 1 needs car 3 and passes, while k = 2 needs car 5 and throws.
            if (2 * k + 1 >= aiCars.size()) {
                throw base::ArgumentOutOfRangeException(
                    "CustomAILoadouts",
                    base::Format("{0} custom AI loadouts for {1} AI teams", loadouts.size(), aiCars.size() / 2));
            }
            for (std::size_t c = 2 * k; c <= 2 * k + 1; ++c) {
                aiCars[c]->SetCarStats(loadouts[k].CarStats);
                aiCars[c]->OverrideTeamName = loadouts[k].LoadoutName;
            }
        }
    }

    // Qualifying is over: the grid, the cheats, and the bound on the race's updates.
    void StartRace() {
        // Grid and cheats come before the race's first update, so that no update runs without
        // them.
        RaceRunner::SetGridPositions(m_race, m_settings);
        if (m_settings.InfinitePowerUnitBattery) RaceRunner::RaceCheatIgnoreBatteryConsumption(m_race);
        if (m_settings.InfiniteTyres) RaceRunner::RaceCheatIgnoreTyreWear(m_race);
        if (m_settings.DisableCarCrashes) RaceRunner::RaceCheatDisableCarCrashes(m_race);
        // Taken once, here: a later change of the race's laps or warp would not move the limit.
        // Updates spent on qualifying are not counted against it.
        m_maxUpdates = RaceRunner::MaxUpdatesForRace(m_race);
        m_timeWarp = TimeWarpOf(m_race);
        m_steps.emplace(m_race.RunNextUpdate());
        m_phase = Phase::Racing;
    }

    // One update of the race; false once it has ended or reached a limit.
    bool RaceUpdate() {
        // Running out of updates is an error, not an ending: the throw keeps a race that hangs
        // from being measured as if it had finished.
        if (m_update >= m_maxUpdates) {
            throw base::InvalidOperationException(base::Format(
                "The race did not end within {0} updates, the most that a race of {1} laps at a time warp of {2} may take "
                "(up to {3} simulated seconds a lap)",
                m_maxUpdates, m_race.LapCount(), m_timeWarp, RaceRunner::k_maxSimulatedSecondsPerLap));
        }
        ++m_update;
        if (!m_steps->MoveNext()) return false;
        // The tick callback may be empty. When it returns false the race ends early but is still
        // measured, like one that ran out.
        if (m_tick && !m_tick(m_race)) return false;
        // Zero or less means no time limit. The test follows the update, so the race ends on the
        // first update past the limit.
        if (m_settings.RunForSeconds > 0.0f && m_race.ElapsedRealTime() > m_settings.RunForSeconds) return false;
        if (m_settings.RunForLaps > 0) {
            const auto leader = m_race.Cars->GetCarAtRaceRank(1);
            // The leader has to begin the next lap: with RunForLaps 3, the race ends once the
            // leader's current lap is 4, so three full laps are in the figures. With no car at
            // rank 1 the test is skipped for this update.
            if (leader && leader->CurrentLap() > m_settings.RunForLaps) return false;
        }
        ApplyForcedChoices(m_race, m_settings);
        return true;
    }

    const pitlune::JsonDataProvider& m_data;
    const RaceSettings& m_settings;
    const TickCallback& m_tick;
    std::optional<RaceResult>& m_result;
    // m_built owns the race that m_race and both update sequences work on. Being declared before
    // them, it is destroyed after them.
    TemplateRace m_built;
    ServerRace& m_race;
    Phase m_phase = Phase::Qualifying;
    std::optional<ServerRace::UpdateSequence> m_qualifying;
    std::optional<ServerRace::UpdateSequence> m_steps;
    int64_t m_maxUpdates = 0;
    int64_t m_update = 0;
    float m_timeWarp = 1.0f;
};

// The updates a race is expected to take, for the batch to start the long races first: its
// laps at a lap time between the track's best and worst medium-tyre times, over the rules'
// time warp, plus its countdown and its wait at the flag; or its time limit, if that ends it
// first. Only an estimate (the qualifying, the weather and the cars are not counted), and 0
// when the race's settings do not give one: such a race fails at its start anyway.
int64_t ExpectedUpdates(const pitlune::JsonDataProvider& data, const RaceSettings& settings) noexcept {
    // The function is noexcept, so an exception leaving it would end the program. Whatever goes
    // wrong becomes 0, and the race's own start then reports the reason.
    try {
        if (!settings.TrackData) return 0;
        const pitlune::ServerTrackData& track = *settings.TrackData;
        // Reads the shared rules without copying them, as nothing here is written.
        const std::shared_ptr<const pitlune::GameRules> rules =
            settings.OverrideTrackCustomGameRules ? settings.GameRules : data.GetRules(track.gameRules);
        if (!rules) return 0;
        const auto d = [](float value) { return static_cast<double>(value); };
        int32_t laps = std::max(track.lapcount, 1);
        if (settings.RunForLaps > 0) laps = std::min(laps, settings.RunForLaps);
        // Without a worst time above the best one, the best time stands alone, at no less than 1
        // second.
        const double lap = track.worstMediumTime > track.bestMediumTime
                               ? 0.5 * (d(track.bestMediumTime) + d(track.worstMediumTime))
                               : std::max(d(track.bestMediumTime), 1.0);
        // An unusable warp counts as 1 here but as 0.1 in TimeWarpOf, where a low value makes the
        // limit generous.
        const double warp = std::isfinite(rules->TimeWarp) && rules->TimeWarp > 0.1f ? d(rules->TimeWarp) : 1.0;
        // Only the laps are shortened by the warp. For example, 5 laps between 60 and 80 s at warp
        // 2 take 5 * 70 / 2 = 175 s; a countdown of 5 s and a wait of 10 s make it 190 s, which is
        // then divided by the seconds per update.
        double seconds = static_cast<double>(laps) * lap / warp + d(rules->RaceStartCountdown) + d(rules->TimeAtEndOfRace);
        if (settings.RunForSeconds > 0.0f) seconds = std::min(seconds, d(settings.RunForSeconds));
        return static_cast<int64_t>(std::ceil(seconds / d(AbstractRace::k_tickRate)));
    } catch (...) {
        return 0;
    }
}

// Zero or a negative number asks for all workers, and a larger request is cut: 64 jobs on a
// machine with 16 workers run on 16.
int32_t Workers(int32_t jobs) { return jobs > 0 ? std::min(jobs, RaceRunner::MaxWorkers()) : RaceRunner::MaxWorkers(); }

// The races of expanded tests on the workers as one batch, each test's results in its expansion
// order. Each test reports (its races finished, its races) after each of its races. A failure
// keeps further slices from running; failures end the run before a stop request does.
struct ExpandedTest {
    // Holds references only, so the settings, the races and the callback must stay in place until
    // RunParallel returns.
    const TestSettings& Test;
    const std::vector<RaceSettings>& Races;
    const TickCallback& Tick;
};

std::vector<RunResult> RunParallel(const pitlune::JsonDataProvider& data, const std::vector<ExpandedTest>& tests,
                                   const RunOptions& options) {
    // Race i of the batch: (test, race of that test), tests one after the other.
    std::vector<std::pair<std::size_t, std::size_t>> races;
    // Lays the tests out end to end: with tests of 2 and 3 races, batch index 3 is race 1 of test
    // 1. The collecting loop at the end relies on this order.
    for (std::size_t t = 0; t < tests.size(); ++t) {
        for (std::size_t r = 0; r < tests[t].Races.size(); ++r) races.emplace_back(t, r);
    }
    // Sized once and never resized, because each SteppedRace keeps a reference to its slot. Each
    // race writes to its own slot alone, so the workers need no lock.
    std::vector<std::optional<RaceResult>> results(races.size());
    std::vector<int64_t> expected;
    expected.reserve(races.size());
    for (const auto& [t, r] : races) expected.push_back(ExpectedUpdates(data, tests[t].Races[r]));
    // Created at full size, since atomics can be neither copied nor moved as a vector grows.
    std::vector<std::atomic<int32_t>> completed(tests.size());
    const RaceBatch::Start start = [&](std::size_t i) -> std::unique_ptr<RaceBatch::Race> {
        const ExpandedTest& test = tests[races[i].first];
        return std::make_unique<SteppedRace>(data, test.Races[races[i].second], test.Tick, results[i]);
    };
    const RaceBatch::Finished finished = [&](std::size_t i) {
        const std::size_t t = races[i].first;
        // fetch_add returns the count before this race, so two races of a test that end together
        // still report different numbers. The callback runs on the worker that ended the race.
        const int32_t done = completed[t].fetch_add(1) + 1;
        if (options.progress) options.progress(done, static_cast<int32_t>(tests[t].Races.size()));
    };
    bool stopped = false;
    const auto failures = RaceBatch::Run(races.size(), Workers(options.jobs), start, finished, options.stop, stopped, expected,
                                         options.counts);

    // Looked at before stopped, so a run that both failed and was stopped reports its failures.
    if (!failures.empty()) {
        std::vector<RaceError> errors;
        for (const auto& failure : failures) {
            const auto [t, r] = races[failure.Index];
            // The reported index is the race's place within its own test, not in the batch; the
            // settings go along to tell the tests apart.
            errors.push_back(RaceError{static_cast<int32_t>(r), tests[t].Races[r], failure.Message});
        }
        throw RaceFailuresException(std::move(errors));
    }
    if (stopped) throw RunCancelledException();
    std::vector<RunResult> runs;
    std::size_t i = 0;
    for (const ExpandedTest& test : tests) {
        std::vector<RaceResult> ordered;
        ordered.reserve(test.Races.size());
        // Dereferencing is valid because, with no failure and no stop, every race has stored its
        // result. The index i runs on from one test to the next, in step with the layout above.
        for (std::size_t r = 0; r < test.Races.size(); ++r) ordered.push_back(std::move(*results[i++]));
        runs.push_back(RaceRunner::CreateResult(test.Test, std::move(ordered)));
    }
    return runs;
}

}  // namespace

// Ignores the numbers it is called with and counts the calls, which turns the separate counts of
// several tests into one rising count. An opening call such as (0, n) is a step like any other, so
// total has to include those. An empty callback stays empty.
ProgressCallback CountEveryNotification(ProgressCallback outer, int32_t total) {
    if (!outer) return {};
    // Shared, because std::function may be copied and all copies must go on with the same count.
    auto steps = std::make_shared<std::atomic<int32_t>>(0);
    outer(0, total);
    return [steps, outer = std::move(outer), total](int32_t, int32_t) { outer(steps->fetch_add(1) + 1, total); };
}

// The order is tracks, then loadouts, then runs, and results keep it. With 2 tracks, 3 loadouts
// and 4 runs there are 24 races, and track 1, loadout 2, run 3 sits at (1 * 3 + 2) * 4 + 3 = 23.
std::vector<RaceSettings> RaceRunner::GetAllTestSettings(const pitlune::JsonDataProvider& data,
                                                         const TestSettings& test) {
    std::vector<RaceSettings> all;
    for (std::size_t t = 0; t < test.Tracks.size(); ++t) {
        const TrackDataPtr& track = test.Tracks[t];
        const int32_t series = data.GetTrackSeriesIndex(track->id);
        std::optional<LoadoutInfo> rival;
        if (test.HasRival) {
            // A custom rival wins over the default one. A series index of -1 is looked up as 11
            // for the default rival, while SeriesIndex below keeps the -1.
            rival = test.CustomRivalLoadout ? *test.CustomRivalLoadout
                                            : Utils::GetDefaultRivalLoadoutForSeries(data, series == -1 ? 11 : series);
        }
        for (const LoadoutInfo& loadout : test.TestLoadouts) {
            for (int32_t j = 0; j < test.NumberOfRuns; ++j) {
                RaceSettings settings;
                settings.GameRules = test.GameRules;
                settings.OverrideTrackCustomGameRules = test.OverrideTrackCustomGameRules;
                settings.TestLoadout = loadout;
                settings.RivalLoadout = rival;
                settings.CustomAILoadouts = test.CustomAILoadouts;
                settings.GridPosition = test.GridPosition;
                settings.OverrideWeather = test.OverrideWeather;
                settings.UseBotAiForPlayer = test.UseBotAiForPlayer;
                settings.TrackIndex = static_cast<int32_t>(t);
                settings.SeriesIndex = series;
                settings.TrackData = track;
                settings.AiType = test.DefaultAiType;
                settings.InfiniteTyres = test.InfiniteTyres;
                settings.InfinitePowerUnitBattery = test.InfinitePowerUnitBattery;
                settings.InfiniteReliability = test.InfiniteReliability;
                settings.DisableCarCrashes = test.DisableCarCrashes;
                settings.RunForSeconds = test.RunForSeconds;
                settings.RunForLaps = test.RunForLaps;
                settings.ForceTestLoadoutTyres = test.ForceTestLoadoutTyres;
                settings.TestLoadoutTyres = test.TestLoadoutTyres;
                settings.ForceAiTyres = test.ForceAiTyres;
                settings.AITyres = test.AITyres;
                settings.ForceAIDrivingStyle = test.ForceAIDrivingStyle;
                settings.AIDrivingStyle = test.AIDrivingStyle;
                // Depends on the run alone: from seed 100, three runs get 100, 101 and 102 for
                // every loadout and track, so loadouts are compared on the same seeds.
                settings.Seed = test.StartingSeed + j;
                settings.DrsConfigOverride = test.DrsConfigOverride;
                all.push_back(std::move(settings));
            }
        }
    }
    return all;
}

// Runs on the calling thread and gives up at the first failed race, so its exception carries one
// error where the parallel runs can carry several.
RunResult RaceRunner::RunTest(const pitlune::JsonDataProvider& data, const TestSettings& test,
                              const RunOptions& options) {
    CheckForErrors();
    const std::vector<RaceSettings> all = GetAllTestSettings(data, test);
    const auto total = static_cast<int32_t>(all.size());
    std::vector<RaceResult> results;
    results.reserve(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Asked between races only: a race in progress runs to its end before the stop takes
        // effect.
        if (options.stop.stop_requested()) throw RunCancelledException();
        try {
            results.push_back(RunRace(data, all[i], options.tick));
        } catch (const std::exception& error) {
            throw RaceFailuresException({RaceError{static_cast<int32_t>(i), all[i], error.what()}});
        }
        if (options.progress) options.progress(static_cast<int32_t>(i) + 1, total);
    }
    return CreateResult(test, std::move(results));
}

RunResult RaceRunner::RunTestInParallel(const pitlune::JsonDataProvider& data, const TestSettings& test,
                                        const RunOptions& options) {
    CheckForErrors();
    const std::vector<RaceSettings> all = GetAllTestSettings(data, test);
    if (options.progress) options.progress(0, static_cast<int32_t>(all.size()));
    // The temporary list refers to locals of this function, which outlive the call. One test in
    // gives one result out, so front is always there.
    return std::move(RunParallel(data, {ExpandedTest{test, all, options.tick}}, options).front());
}

std::vector<RunResult> RaceRunner::RunTestsInParallel(const pitlune::JsonDataProvider& data,
                                                      const std::vector<BatchTest>& tests, const RunOptions& options) {
    CheckForErrors();
    std::vector<std::vector<RaceSettings>> races;
    // All races are expanded before the next loop takes references to them; adding to this vector
    // later could move its elements and leave those references dangling.
    for (const BatchTest& test : tests) races.push_back(GetAllTestSettings(data, test.Test));
    std::vector<ExpandedTest> expanded;
    for (std::size_t t = 0; t < tests.size(); ++t) {
        if (options.progress) options.progress(0, static_cast<int32_t>(races[t].size()));
        // Each test brings its own tick callback; options.tick is not used on this path.
        expanded.push_back(ExpandedTest{tests[t].Test, races[t], tests[t].Tick});
    }
    return RunParallel(data, expanded, options);
}

// Checks and expands at once, so errors in the settings are thrown to the caller here; what goes
// wrong in the races reaches the future instead.
std::packaged_task<RunResult()> RaceRunner::GetTestParallelTask(const pitlune::JsonDataProvider& data,
                                                                const TestSettings& test, RunOptions options) {
    CheckForErrors();
    std::vector<RaceSettings> all = GetAllTestSettings(data, test);
    if (options.progress) options.progress(0, static_cast<int32_t>(all.size()));
    // The task owns copies of the test, races and options, but only refers to data, which must
    // live until the task has run.
    return std::packaged_task<RunResult()>([&data, test, all = std::move(all), options = std::move(options)] {
        return std::move(RunParallel(data, {ExpandedTest{test, all, options.tick}}, options).front());
    });
}

int32_t RaceRunner::MaxWorkers() { return tbb::info::default_concurrency(); }

int64_t RaceRunner::MaxUpdatesForRace(const ServerRace& race) {
    const auto d = [](float value) { return static_cast<double>(value); };
    const auto laps = static_cast<double>(std::max(race.LapCount(), 1));
    // Only the laps scale with the warp; the countdown, the wait at the flag and the allowance on
    // top are real seconds. At the lowest warp of 0.1 the laps get ten times their simulated
    // seconds. Rounding up keeps the last partial update within the limit.
    const double realSeconds = laps * d(k_maxSimulatedSecondsPerLap) / d(TimeWarpOf(race)) +
                               d(race.Rules->RaceStartCountdown) + d(race.Rules->TimeAtEndOfRace) +
                               d(k_realSecondsBeyondLaps);
    return static_cast<int64_t>(std::ceil(realSeconds / d(AbstractRace::k_tickRate)));
}

RaceResult RaceRunner::RunRace(const pitlune::JsonDataProvider& data, const RaceSettings& settings,
                               const TickCallback& tick) {
    std::optional<RaceResult> result;
    SteppedRace race(data, settings, tick, result);
    // With this budget one call normally does it all. RaceUpdate's limit throws out of the loop if
    // the race does not end, and Advance returns true only after the result is stored.
    while (!race.Advance(std::numeric_limits<int64_t>::max())) {
    }
    return std::move(*result);
}

void RaceRunner::CheckForErrors() {
    // Makes a metric that is missing from the tables, or in both, fail before any race time is
    // spent.
    const auto all = AllExportMetrics();
    CheckForMissingExportMetrics(all);
}

RunResult RaceRunner::CreateResult(const TestSettings& test, std::vector<RaceResult> results) {
    RunResult run;
    run.TestName = test.TestName;
    // The time at which the results are gathered, after the races, not when they started.
    run.DateTime = base::DateTime::Now();
    run.TestLoadouts = test.TestLoadouts;
    run.HasRival = test.HasRival;
    // Holds the custom rival alone; a default rival is found in the settings kept with each race.
    run.RivalLoadout = test.CustomRivalLoadout;
    run.StartSeed = test.StartingSeed;
    run.NumberOfRuns = test.NumberOfRuns;
    run.RaceResults = std::move(results);
    return run;
}

void RaceRunner::SetGridPositions(ServerRace& race, const RaceSettings& settings) {
    if (settings.GridPosition == GridPosition::QualifierResult) return;
    std::array<int32_t, 2> slots = MetricsToolExtensions::ToRankArray(settings.GridPosition);
    // Sorted so that the first insertion cannot push the second off its slot, which also gives car
    // 1 the slot nearer the front whichever way the two were given.
    std::sort(slots.begin(), slots.end());
    const int32_t n = 2;
    std::vector<int32_t> order;
    const int32_t carCount = race.Cars->NumCars();
    // Collects the other cars by qualifying rank, leaving out the two test cars, so they close up
    // before the insertions. A rank that no car holds adds nothing.
    for (int32_t rank = 1; rank < carCount; ++rank) {
        for (const auto& car : race.Cars->AllCars()) {
            if (car->QualifyingRank() != rank) continue;
            if (car->CarIndex() < 1 || car->CarIndex() > n) order.push_back(car->CarIndex());
            break;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const auto slot = static_cast<std::size_t>(slots[static_cast<std::size_t>(i)]);
        // Slots count from 0 at the front. With others 5, 3, 4 and slots 0 and 2, the order
        // becomes 1, 5, 3, 4 and then 1, 5, 2, 3, 4. A slot beyond the end puts the car last.
        if (slot < order.size()) {
            order.insert(order.begin() + static_cast<std::ptrdiff_t>(slot), i + 1);
        } else {
            order.push_back(i + 1);
        }
    }
    race.OverrideGridPositions(order);
}

// Writes into the race's own rules, so they must not be shared with another race. New range
// objects replace the old ones instead of being written through, so other holders of the old ones
// see no change.
void RaceRunner::RaceCheatIgnoreBatteryConsumption(ServerRace& race) {
    auto& drainage = race.Rules->PowerUnitSettings.DrainagePerLapScale;
    drainage.Conserve = std::make_shared<pitlune::MinMaxFloat>(0.0f, 0.0f);
    drainage.Neutral = std::make_shared<pitlune::MinMaxFloat>(0.0f, 0.0f);
    drainage.Attack = std::make_shared<pitlune::MinMaxFloat>(0.0f, 0.0f);
}

// Wear is not switched off; all four values of each driving style's range are raised to 999. This
// too changes the race's rules in place.
void RaceRunner::RaceCheatIgnoreTyreWear(ServerRace& race) {
    for (pitlune::TyreValue* range : {&race.Rules->TyreRangeKM_DrivingConserve, &race.Rules->TyreRangeKM_DrivingNeutral,
                                      &race.Rules->TyreRangeKM_DrivingAttack}) {
        *range = pitlune::TyreValue{999.0f, 999.0f, 999.0f, 999.0f};
    }
}

void RaceRunner::RaceCheatDisableCarCrashes(ServerRace& race) {
    race.Rules->IsCrashSystemActive = false;
    // The rule alone would leave any crash already scheduled on a car, so those schedules are
    // reset as well.
    for (const auto& car : race.Cars->AllCars()) {
        if (!car->IsSafetyCar()) car->CrashBehaviour.ResetCrashSchedule();
    }
}

std::array<std::shared_ptr<ServerCar>, 2> RaceRunner::GetPlayerCars(const ServerRace& race) {
    return {race.Cars->GetCar(1), race.Cars->GetCar(2)};
}

// Meaningful only for a race built with a rival: without one, cars 3 and 4 belong to the AI teams,
// as GetAiCars counts them.
std::array<std::shared_ptr<ServerCar>, 2> RaceRunner::GetRivalCars(const ServerRace& race) {
    return {race.Cars->GetCar(3), race.Cars->GetCar(4)};
}

std::vector<std::shared_ptr<ServerCar>> RaceRunner::GetAiCars(const ServerRace& race, bool hasRival) {
    const auto& all = race.Cars->AllCars();
    // Positions in AllCars, not car indices: the first three entries are passed over, or five with
    // a rival, whose two cars are then not AI cars.
    const std::size_t skip = hasRival ? 5 : 3;
    std::vector<std::shared_ptr<ServerCar>> cars;
    for (std::size_t i = skip; i < all.size(); ++i) cars.push_back(all[i]);
    // Brings the cars of a team next to each other, as ApplyCustomAiLoadouts needs for its pairs;
    // the stable sort keeps teammates in list order.
    std::stable_sort(cars.begin(), cars.end(), [](const auto& a, const auto& b) { return a->TeamIndex() < b->TeamIndex(); });
    return cars;
}

// Joins id, track name and AI configuration as "(id) name_config", so one track run with two AI
// configurations gives two names, which CustomSum then treats as different tracks.
std::string RaceRunner::GetTrackName(const pitlune::ServerTrackData& trackData, TrackAiType type) {
    return "(" + trackData.id + ") " + pitlune::JsonDataProvider::TrackNameFromGUID(trackData.trackGuid) + "_" +
           Utils::GetAiConfigName(trackData, type);
}

}  // namespace QZSimulation::MetricsTool
