#pragma once
// Qualifying: on its first tick every car's qualifying lap time is computed at once, the
// times set the grid and the starting tyres are chosen; the liveries, the results and each
// player's tyre-screen times go out. The mode then waits until every player has watched the
// qualifying animation; in a live match a player who takes too long is disconnected.

#include "base/Determinism.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/race/QualifyingResults.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/race/CarLiveryData.h"
#include "sim/race/RaceEnums.h"
#include "race/instance/IRaceMode.h"
#include "race/instance/QualifyingTimesGenerator.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace QZSimulation {

class QualifyingMode : public IRaceMode {
public:
    struct StartConditions {
        float MaxQualifyingAnimSeconds = 0.0f;
        bool DisconnectUnresponsivePlayers = false;
        int32_t NumPlayers = 0;
        pitlune::WeatherType QualifyingWeather = pitlune::WeatherType::None;
        float QualifyingTemperature = 0.0f;
        float TimeInRaceUntilRain = 0.0f;
        float DurationInSecondsOfNextRain = 0.0f;
        float TimeInRaceUntilChange = 0.0f;
        std::array<pitlune::WeatherType, 3> RaceForecast{};
        std::array<float, 3> RaceTemperatureForecast{};
        std::array<float, 3> RaceWeatherIntervals{};
    };
    using Results = std::vector<std::pair<int32_t, std::shared_ptr<Messages::QualifyingResults>>>;

    QualifyingMode(std::shared_ptr<ServerCarManager> carManager, std::shared_ptr<INetworkingServer> networking,
                   std::shared_ptr<SharedRaceState> raceState, std::vector<pitlune::CarLiveryData> liveries,
                   StartConditions startConditions, std::shared_ptr<const QualifyingTimesGenerator> timesService,
                   std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger);

    void Enter() override;
    void Exit() override {}
    void Update(float deltaTime) override;
    bool IsFinished() override;
    pitlune::RaceMode AsEnum() const override { return pitlune::RaceMode::Qualifying; }

    // Marks every team as having watched the animation.
    void FakePlayerConfirmations();
    // By team index, in the order they were made; none before the first tick.
    const std::optional<Results>& GetResults() const { return results; }

private:
    void SendWeatherUpdate();
    void CreateResultMessages();
    void SendTeamLiveries();
    void SendResultMessages();
    void DisconnectPlayersNotFinishedWatching();

    std::shared_ptr<ServerCarManager> m_carManager;
    std::shared_ptr<INetworkingServer> m_networking;
    std::shared_ptr<SharedRaceState> m_raceState;
    std::vector<pitlune::CarLiveryData> m_liveries;
    std::shared_ptr<const QualifyingTimesGenerator> m_qualifyingTimesService;
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> m_logger;
    StartConditions m_startConditions;
    float m_watchQualifyingTimeout = 0.0f;
    std::optional<Results> results;
};

// The qualifying of the balancing tools' races; the same behaviour.
class QualifyingModeDebug final : public QualifyingMode {
public:
    using QualifyingMode::QualifyingMode;
};

}  // namespace QZSimulation
