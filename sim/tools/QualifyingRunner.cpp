/*
 * Runs a number of qualifying sessions for one loadout without a real network and averages their
 * lap times. One dummy networking object serves all sessions and collects the messages they send;
 * after the last session the result messages are read back, split by driver and reduced to mean,
 * minimum and maximum per run. All sessions share the same settings and differ only in their seed.
 */
#include "sim/tools/QualifyingRunner.h"

#include "base/Exceptions.h"
#include "net/realtime/race/DummyServerNetworking.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "race/factory/RaceFactory.h"
#include "race/factory/RaceTemplate.h"
#include "sim/tools/DeepCopy.h"

#include <algorithm>

namespace QZSimulation::MetricsTool {

using pitlune::QualifyingRun;

// The message lists the runs of both drivers in one row: entries 0 to 3 belong to driver 1 and 4
// to 7 to driver 2. The size check keeps the iterators below in range; further entries are
// ignored. The minimum and maximum lists are not filled here.
QualifyingRunner::Results QualifyingRunner::Results::FromQualifyingResults(const Messages::QualifyingResults& message) {
    if (message.LapTimes.size() < 8) throw base::ArgumentException("Qualifying results hold fewer than 8 runs");
    Results results;
    results.Driver1Times.assign(message.LapTimes.begin(), message.LapTimes.begin() + 4);
    results.Driver2Times.assign(message.LapTimes.begin() + 4, message.LapTimes.begin() + 8);
    results.WeatherType = message.Weather;
    results.Temperature = message.Temperature;
    return results;
}

QualifyingRunner::Results QualifyingRunner::Results::GetMean(const std::vector<Results>& results) {
    if (results.empty()) throw base::ArgumentException("There are no qualifying results to average");
    // A lone result comes back unchanged, so its minimum and maximum lists are whatever it already
    // held.
    if (results.size() == 1) return results.front();
    const Results& first = results.front();
    Results mean;
    // Conditions are not averaged but taken from the first result, which suits results from one
    // RunQualifying call, where they are set once for all sessions.
    mean.WeatherType = first.WeatherType;
    mean.Temperature = first.Temperature;
    const auto count = static_cast<float>(results.size());
    for (std::size_t run = 0; run < 4; ++run) {
        for (int32_t driver = 0; driver < 2; ++driver) {
            const auto times = [&](const Results& r) -> const std::vector<QualifyingRun>& {
                return driver == 0 ? r.Driver1Times : r.Driver2Times;
            };
            float sum = 0.0f;
            // Starting from the first result's own time avoids an artificial start value. The
            // checked access throws std::out_of_range when a result has fewer than four runs for a
            // driver.
            float min = times(first).at(run).Time();
            float max = min;
            for (const Results& r : results) {
                const float time = times(r).at(run).Time();
                sum += time;
                min = std::min(min, time);
                max = std::max(max, time);
            }
            // The averaged run carries the first result's tyres, even if another result used
            // different ones for that run.
            const pitlune::ETyreType tyres = times(first)[run].Tyres();
            (driver == 0 ? mean.Driver1Times : mean.Driver2Times).emplace_back(tyres, sum / count);
            (driver == 0 ? mean.MinDriver1Times : mean.MinDriver2Times).emplace_back(tyres, min);
            (driver == 0 ? mean.MaxDriver1Times : mean.MaxDriver2Times).emplace_back(tyres, max);
        }
    }
    return mean;
}

QualifyingRunner::Results QualifyingRunner::RunQualifying(const Settings& settings,
                                                          const pitlune::IMatchDataProvider& data) {
    // Checked before any setup; without a session there would be no message to average.
    if (settings.RunCount < 1) {
        throw base::ArgumentOutOfRangeException("RunCount", "Qualifying needs at least one run");
    }
    const RaceFactory factory(data);
    // The rules must be set when the override is on, as they are dereferenced here. The factory
    // gets a deep copy, which keeps the caller's rules apart from the template's.
    RaceTemplate raceTemplate =
        settings.OverrideTrackGameRules
            ? factory.CreateDuelsTemplate(DeepCopy(*settings.GameRules), 1, settings.SeriesIndex, settings.TrackIndex)
            : factory.CreateDuelsTemplate(1, settings.SeriesIndex, settings.TrackIndex);
    raceTemplate.SetPlayerLoadout(settings.TestLoadout);

    QualifyingMode::StartConditions conditions;
    conditions.MaxQualifyingAnimSeconds = 0.0f;
    conditions.DisconnectUnresponsivePlayers = true;
    conditions.NumPlayers = 1;
    conditions.QualifyingWeather = settings.WeatherType;
    conditions.QualifyingTemperature = static_cast<float>(settings.Temperature);
    conditions.TimeInRaceUntilRain = 2000.0f;
    conditions.DurationInSecondsOfNextRain = 0.0f;
    conditions.TimeInRaceUntilChange = 2000.0f;
    // The race forecast is fixed and does not follow the settings; only the qualifying weather and
    // temperature above do.
    conditions.RaceForecast = {pitlune::WeatherType::Cloudy, pitlune::WeatherType::Cloudy, pitlune::WeatherType::Cloudy};
    conditions.RaceTemperatureForecast = {20.0f, 20.0f, 20.0f};

    const auto networking = std::make_shared<DummyServerNetworking>(1);
    for (int32_t i = 0; i < settings.RunCount; ++i) {
        // Consecutive seeds: a start seed of 100 with three runs uses 100, 101 and 102.
        raceTemplate.SetSeed(settings.StartSeed + i);
        // Each session gets a single update and is not kept here; its outcome is available only
        // through the networking object, which must therefore outlive the loop.
        raceTemplate.CreateQualifyingModeDebug(networking, conditions)->Update(0.033f);
    }
    std::vector<Results> results;
    for (const auto& message :
         networking->GetMessagesOfType<Messages::QualifyingResults>(QZMessageTypes::QualifyingResults)) {
        results.push_back(Results::FromQualifyingResults(*message));
    }
    // Throws base::ArgumentException if no session sent a result message.
    return Results::GetMean(results);
}

}  // namespace QZSimulation::MetricsTool
