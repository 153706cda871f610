#pragma once
// The first mode of every race hosted without a race server (the phone's local, tutorial and
// debug races, the tools' races): it sends RaceReady to the one local client at once and
// waits until every team reports that it has loaded.

#include "base/Determinism.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/race/PlayerMatchmakingData.h"
#include "sim/race/RaceEnums.h"
#include "race/instance/IRaceMode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace QZSimulation {

class WaitForStartMode final : public IRaceMode {
public:
    struct StartConditions {
        pitlune::RaceType RaceType = pitlune::RaceType::Regular;
        pitlune::PlayerMatchmakingData Rival;
        std::string TrackDataGuid;
        int32_t LapCount = 0;
        int32_t SeedToSendToClient = 0;
        std::function<void()> OnExitCallback;
    };

    WaitForStartMode(std::shared_ptr<INetworkingServer> networking, StartConditions startConditions,
                     std::shared_ptr<ServerCarManager> carManager,
                     std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger, bool hasRival);

    void Enter() override;
    void Exit() override;
    void Update(float) override {}
    bool IsFinished() override;
    pitlune::RaceMode AsEnum() const override { return pitlune::RaceMode::WaitingForConnection; }

private:
    std::shared_ptr<INetworkingServer> m_networking;
    StartConditions m_startConditions;
    std::shared_ptr<ServerCarManager> m_carManager;
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> m_logger;
    bool m_hasRival;
};

}  // namespace QZSimulation
