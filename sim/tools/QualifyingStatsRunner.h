#pragma once
// For every track, how fast the weakest and the strongest car lap on each compound, and how
// much heat and rain slow them down: the figures the designers enter as the tracks' best and
// worst qualifying times. A runner serves one measurement on a two-team race (team 0 on the
// minimum loadout, team 1 on the maximum loadout with buffs) left in its qualifying mode.

#include "base/Determinism.h"
#include "net/realtime/race/ClientToLocalServerNetworking.h"
#include "net/realtime/race/DummyClient.h"
#include "sim/race/JsonDataProvider.h"
#include "race/instance/AbstractRace.h"
#include "sim/tools/Table.h"
#include "sim/tools/TrackLapTimeMeasurer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation {

// A race instance handed its initialisation object without the set-up checks.
class QualifyingTimesRunnerRace final : public AbstractRace {
public:
    explicit QualifyingTimesRunnerRace(const QZServerRaceInitializationObject& init)
        : AbstractRace(init, false, Variant{}) {}
};

class QualifyingStatsRunner {
public:
    static constexpr int32_t worstTeamIndex = 0;
    static constexpr int32_t bestTeamIndex = 1;
    static constexpr const char* k_fileName = "qualifyingLapTimes.csv";

    // The track data of that id and the default rules, both as the provider holds them; the
    // runner changes only its own copies.
    QualifyingStatsRunner(const pitlune::JsonDataProvider& data, const std::string& trackDataId);
    QualifyingStatsRunner(const QualifyingStatsRunner&) = delete;
    QualifyingStatsRunner& operator=(const QualifyingStatsRunner&) = delete;

    int32_t Temperature = 20;
    float TrackWetness = 0.0f;
    float MaxSecondsPerCar = TrackLapTimeMeasurer::k_defaultMaxSecondsPerCar;
    QualifyingTimesResult Times;

    QualifyingTimesResult Run();
    // The measurer of the last Run, with every measured car's laps; none before a Run.
    const TrackLapTimeMeasurer* Measurer() const { return m_measurer.get(); }

    static QualifyingTimesResult GetTimes(const pitlune::JsonDataProvider& data, const std::string& trackDataId,
                                          int32_t temperature, bool wet);
    // The given tracks (every track of the data when none is given), each at the rules' cold
    // and hot temperatures and cold in the wet, in ascending id order; progress gets (tracks
    // done, tracks). An unknown id fails before anything is measured. Nothing is written here.
    static Table QualifyingTimesTable(const pitlune::JsonDataProvider& data,
                                      const std::vector<std::string>& trackIds = {},
                                      const std::function<void(int32_t, int32_t)>& progress = {});
    // A lap-time table written as "qualifyingLapTimes.csv" in the folder (created when
    // missing), replacing any file of that name; returns the file's path.
    static std::string WriteQualifyingTimes(const Table& table, const std::string& folder);
    // The table of those tracks, written as above.
    static std::string ExportQualifyingTimes(const pitlune::JsonDataProvider& data, const std::string& folder,
                                             const std::vector<std::string>& trackIds = {},
                                             const std::function<void(int32_t, int32_t)>& progress = {});

private:
    std::unique_ptr<QualifyingTimesRunnerRace> m_race;
    std::shared_ptr<ClientToLocalServerNetworking> m_networking;
    std::array<std::unique_ptr<DummyClient>, 2> clients;
    std::shared_ptr<WeatherSystem> m_weather;
    std::shared_ptr<ServerCarManager> m_carManager;
    std::unique_ptr<TrackLapTimeMeasurer> m_measurer;
};

}  // namespace QZSimulation
