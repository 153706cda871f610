#pragma once
// For every track, how fast the weakest and the strongest car lap on each compound, and how
// much heat and rain slow them down: the figures the designers enter as the tracks' best and
// worst qualifying times. A runner serves one measurement on a two-team race (team 0 on the
// minimum loadout, team 1 on the maximum loadout with buffs) left in its qualifying mode.

#include "base/Determinism.h"
#include "net/realtime/race/ClientToLocalServerNetworking.h"
#include "net/realtime/race/DummyClient.h"
#include "sim/race/JsonDataProvider.h"
#include "sim/race/instance/AbstractRace.h"
#include "sim/tools/Table.h"
#include "sim/tools/TrackLapTimeMeasurer.h"

#include <array>
#include <cstdint>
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

    static QualifyingTimesResult GetTimes(const pitlune::JsonDataProvider& data, const std::string& trackDataId,
                                          int32_t temperature, bool wet);
    // Every track at the rules' cold and hot temperatures and cold in the wet, in ascending
    // id order; progress gets (tracks done, tracks). Nothing is written here.
    static Table QualifyingTimesTable(const pitlune::JsonDataProvider& data,
                                      const std::function<void(int32_t, int32_t)>& progress = {});
    // The table written as "qualifyingLapTimes.csv" in the folder; returns the file's path.
    static std::string ExportQualifyingTimes(const pitlune::JsonDataProvider& data, const std::string& folder,
                                             const std::function<void(int32_t, int32_t)>& progress = {});

private:
    std::unique_ptr<QualifyingTimesRunnerRace> m_race;
    std::shared_ptr<ClientToLocalServerNetworking> m_networking;
    std::array<std::unique_ptr<DummyClient>, 2> clients;
    std::shared_ptr<WeatherSystem> m_weather;
    std::shared_ptr<ServerCarManager> m_carManager;
};

}  // namespace QZSimulation
