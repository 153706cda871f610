/*
 * Turns a track id into lap times by building a private race, forcing its weather and letting a
 * TrackLapTimeMeasurer run the cars, then turns many such measurements into a CSV table. The
 * constructor prepares the race and Run does one measurement with the public settings it finds at
 * that moment, so they have to be set between the two, as GetTimes does. QualifyingTimesTable
 * calls GetTimes three times per track and derives slowdown ratios from the results. Those
 * measurements share no race, since GetTimes builds a new runner on each call.
 */
#include "sim/tools/QualifyingStatsRunner.h"

#include "base/Exceptions.h"
#include "base/FloatToInt.h"
#include "base/Format.h"
#include "base/Guid.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/race/HDebug.h"
#include "sim/tools/DeepCopy.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace QZSimulation {

namespace {

// The measuring race has no players to hear it: its progress lines and warnings (the missing
// connection secrets among them) are dropped; its errors reach the debug log.
class ErrorsOnlyLogger final : public Quarn::Core::UDP::IQuarnUDPLogger {
public:
    void Log(const std::string&) override {}
    void LogWarning(const std::string&) override {}
    void LogError(const std::string& message) override { HDebug::LogError(message); }
};

// Both the rules and the track data are copied before being altered, because the provider's
// objects serve the later measurements too.
QZServerRaceInitializationObject MakeInit(const pitlune::JsonDataProvider& data, const std::string& trackDataId) {
    auto rules = MetricsTool::DeepCopy(*data.GetRules());
    auto track = std::make_shared<pitlune::ServerTrackData>(*data.GetTrackData(trackDataId));
    rules->QualificationEndCountdown = 0.0f;
    rules->RaceStartCountdown = 0.0f;
    track->lapcount = 100;
    // The race tells the phones its track by a GUID.
    if (!base::Guid::TryParse(track->id)) track->id = track->trackGuid;

    QZServerRaceInitializationObject init;
    init.LiveMatch = false;
    init.Series = 0;
    init.layout = data.GetTrack(track->trackGuid);
    init.weather = track->weather;
    // The order decides the teams: index 0 must be the minimum loadout and index 1 the maximum
    // one, matching worstTeamIndex and bestTeamIndex, which Run uses to tell the two apart. This
    // line also has to precede the move of rules below, which leaves that pointer null; the same
    // holds for the reads of track above.
    init.players = {rules->CreateMinimumLoadoutForSeason(), rules->CreateMaximumLoadoutForSeason(true)};
    init.gameRules = std::move(rules);
    init.TrackData = std::move(track);
    init.boosts = {{}, {}};
    init.liveries = std::vector<pitlune::CarLiveryData>(2);
    init.secrets = {"", ""};
    init.PlayerIDs = {"", ""};
    init.PlayerMatchmakingData = std::vector<pitlune::PlayerMatchmakingData>(2);
    init.SetLogger(std::make_shared<ErrorsOnlyLogger>());
    return init;
}

// The list must not be empty: with no values the division is 0 / 0, which gives NaN.
float Mean(std::initializer_list<float> values) {
    float sum = 0.0f;
    for (const float value : values) sum += value;
    return sum / static_cast<float>(values.size());
}

}  // namespace

QualifyingStatsRunner::QualifyingStatsRunner(const pitlune::JsonDataProvider& data, const std::string& trackDataId) {
    m_race = std::make_unique<QualifyingTimesRunnerRace>(MakeInit(data, trackDataId));
    // The fixed seed goes in before Init, so that whatever Init draws from the race's random state
    // is the same for each runner.
    m_race->RaceState()->SetSeed(123);
    m_race->Init();
    m_networking = std::make_shared<ClientToLocalServerNetworking>(*m_race);
    m_race->ReplaceNetworking(m_networking);
    for (int32_t i = 0; i < 2; ++i) {
        clients[static_cast<std::size_t>(i)] = std::make_unique<DummyClient>(i, *m_race);
        m_networking->AddClient(*clients[static_cast<std::size_t>(i)]);
    }
    m_weather = m_race->RaceState()->GetWeather();
    m_carManager = m_race->Cars;
}

// Equal minimum and maximum temperatures leave the weather a single value to take. The override is
// followed by an update of zero seconds, so the weather has handled it before the first lap
// without any time being simulated.
QualifyingTimesResult QualifyingStatsRunner::Run() {
    m_race->ChangeMode(pitlune::RaceMode::Qualifying);
    Weather definition;
    definition.MinTemperature = static_cast<float>(Temperature);
    definition.MaxTemperature = static_cast<float>(Temperature);
    m_weather->m_trackWetness = TrackWetness;
    m_weather->OverrideDefinition(definition);
    m_weather->Update(0.0f);
    // A second Run destroys the previous measurer here, so a pointer obtained earlier from
    // Measurer() must not be used after it.
    m_measurer = std::make_unique<TrackLapTimeMeasurer>(m_race->RaceState(), m_carManager, m_weather);
    m_measurer->MaxSecondsPerCar = MaxSecondsPerCar;
    m_measurer->Run();
    Times = m_measurer->GetAverageTimes(worstTeamIndex, bestTeamIndex);
    return Times;
}

QualifyingTimesResult QualifyingStatsRunner::GetTimes(const pitlune::JsonDataProvider& data,
                                                      const std::string& trackDataId, int32_t temperature, bool wet) {
    QualifyingStatsRunner runner(data, trackDataId);
    runner.Temperature = temperature;
    runner.TrackWetness = wet ? 1.0f : 0.0f;
    return runner.Run();
}

Table QualifyingStatsRunner::QualifyingTimesTable(const pitlune::JsonDataProvider& data,
                                                  const std::vector<std::string>& trackIds,
                                                  const std::function<void(int32_t, int32_t)>& progress) {
    const auto rules = data.GetRules();
    const int32_t cold = base::FloatToInt32(rules->ColdTyreTemperature);
    const int32_t hot = base::FloatToInt32(rules->HotTyreTemperature);
    std::vector<std::string> ids = trackIds;
    if (ids.empty()) {
        for (const auto& track : data.AllTrackDatas()) ids.push_back(track->id);
    }
    for (const auto& id : ids) (void)data.GetTrackData(id);
    // Sorting has to come first because unique drops only neighbouring duplicates: b, a, b becomes
    // a, b, b and then a, b. A track named twice is thus measured once and weighs once in the
    // averages.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    // The 14 columns are the id, eight times, the heat ratio and four wet ratios. The rows are
    // filled by position, so these headings must keep the order of ToArray: best then worst, for
    // soft, hard, wet and medium.
    Table table(14);
    table.AddRow({"TrackName", "BestSoftTime", "WorstSoftTime", "BestHardTime", "WorstHardTime", "BestWetTime",
                  "WorstWetTime", "BestMediumTime", "WorstMediumTime", "HotLapMultiplier", "WetOnSoft", "WetOnHard",
                  "WetOnWet", "WetOnMedium"});
    // Index 0 gathers the heat ratios and 1 to 4 the wet ratios by compound, the same order as the
    // summary lines at the end.
    std::array<float, 5> sums{};
    const auto total = static_cast<int32_t>(ids.size());
    if (progress) progress(0, total);
    for (std::size_t t = 0; t < ids.size(); ++t) {
        // The cold, dry times are the baseline that both the heat and the wet ratios divide by.
        const auto coldTimes = GetTimes(data, ids[t], cold, false).ToArray();
        const auto hotTimes = GetTimes(data, ids[t], hot, false).ToArray();
        const auto wetTimes = GetTimes(data, ids[t], cold, true).ToArray();
        float hotSum = 0.0f;
        // Averages the eight ratios rather than dividing total times, so a slow car or compound
        // weighs no more than a quick one. Seven ratios of 1.00 and one of 1.08 give 1.01.
        for (std::size_t i = 0; i < 8; ++i) hotSum += hotTimes[i] / coldTimes[i];
        const float hotMultiplier = hotSum / 8.0f;
        std::array<float, 4> wet{};
        for (std::size_t c = 0; c < 4; ++c) {
            // Compound c has its best time at 2c and its worst at 2c + 1, so hard (c = 1) uses 2
            // and 3. If the best goes from 80 to 100 seconds and the worst from 90 to 121.5, the
            // ratios 1.25 and 1.35 give 1.30.
            wet[c] = Mean({wetTimes[2 * c] / coldTimes[2 * c], wetTimes[2 * c + 1] / coldTimes[2 * c + 1]});
        }
        std::vector<std::string> row{ids[t]};
        for (const float time : coldTimes) row.push_back(base::FormatValue(time));
        row.push_back(base::FormatValue(hotMultiplier));
        for (const float ratio : wet) row.push_back(base::FormatValue(ratio));
        table.AddRow(std::move(row));
        sums[0] += hotMultiplier;
        for (std::size_t c = 0; c < 4; ++c) sums[c + 1] += wet[c];
        HDebug::Log(ids[t] + " done");
        if (progress) progress(static_cast<int32_t>(t) + 1, total);
    }
    // With no tracks there is nothing to average, and the table holds its heading row alone.
    if (total > 0) {
        const std::array<const char*, 5> lines{
            "On average, high temperature laps took {0}% as long ", "On average, rainy laps took {0}% as long on soft tyres",
            "On average, rainy laps took {0}% as long on hard tyres", "On average, rainy laps took {0}% as long on wet tyres",
            "On average, rainy laps took {0}% as long on medium tyres"};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Ratios become percentages here: heat ratios of 1.02 and 1.04 over two tracks sum to
            // 2.06 and are logged as 103.00.
            HDebug::LogFormat(lines[i], base::Format("{0:F2}", sums[i] / static_cast<float>(total) * 100.0f));
        }
    }
    return table;
}

std::string QualifyingStatsRunner::ExportQualifyingTimes(const pitlune::JsonDataProvider& data, const std::string& folder,
                                                         const std::vector<std::string>& trackIds,
                                                         const std::function<void(int32_t, int32_t)>& progress) {
    // The whole table is measured before the file is opened, so a measurement that throws leaves
    // an earlier export untouched.
    return WriteQualifyingTimes(QualifyingTimesTable(data, trackIds, progress), folder);
}

std::string QualifyingStatsRunner::WriteQualifyingTimes(const Table& table, const std::string& folder) {
    std::error_code error;
    // Passing an error code keeps this call from throwing its own filesystem error. If the folder
    // cannot be made, the stream below fails to open and the caller gets the IOException instead.
    std::filesystem::create_directories(folder, error);
    const std::string path = (std::filesystem::path(folder) / k_fileName).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << table.ToCSV();
    // Closing before the test matters: buffered text may reach the disk only now, so a full disk
    // can first show up here. A failed open or write also stays recorded in the stream until the
    // test.
    out.close();
    if (!out) throw base::IOException("Could not write " + path);
    return path;
}

}  // namespace QZSimulation
