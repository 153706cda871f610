#pragma once
// The start countdown: the cars are set up on the grid, the first full state goes to the
// clients, and the count falls one whole second per crossing until it reaches 0.

#include "base/Determinism.h"
#include "net/realtime/race/CarTickFast.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/race/RaceTickSlow.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/race/RaceEnums.h"
#include "race/instance/IRaceMode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QZSimulation {

class RaceCountdownMode final : public IRaceMode {
public:
    struct StartConditions {
        float Duration = 0.0f;
        float Wetness = 0.0f;  // 0 to 1
        float Temperature = 0.0f;
        float TimeUntilRain = 0.0f;
        float DurationInSecondsOfNextRain = 0.0f;
        bool StartingTyresHaveBeenSet = false;
    };

    RaceCountdownMode(StartConditions startConditions, std::shared_ptr<ServerCarManager> carManager,
                      std::shared_ptr<INetworkingServer> networking);

    void Enter() override;
    void Exit() override {}
    void Update(float deltaTime) override;
    bool IsFinished() override { return m_countdownInt < 1; }
    pitlune::RaceMode AsEnum() const override { return pitlune::RaceMode::RaceCountdown; }

    int32_t CountdownInt() const { return m_countdownInt; }

private:
    std::shared_ptr<ServerCarManager> m_carManager;
    StartConditions m_startConditions;
    std::shared_ptr<INetworkingServer> m_networking;
    float m_countdown = 0.0f;
    int32_t m_countdownInt = 0;
    std::shared_ptr<std::vector<Messages::CarTickFast>> m_carTicksFast;
    std::shared_ptr<std::vector<Messages::CarTickSlow>> m_carTicksSlow;
};

}  // namespace QZSimulation
