#pragma once
// The first mode of a server race: it waits for every player's session to connect, sends each
// newly connected player its RaceReady, reports the match start to the backend once, and
// disconnects the players that do not connect and acknowledge in time, or that do not load the
// track in the further time allowed, so that the race hands their teams to bots.

#include "base/Determinism.h"
#include "base/Guid.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/race/PlayerMatchmakingData.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/SignalManager.h"
#include "race/instance/IRaceMode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation {

class WaitForConnectionMode final : public IRaceMode {
public:
    using ConnectionStates = INetworkingServer::ConnectionStateList;

    struct StartConditions {
        pitlune::RaceType RaceType = pitlune::RaceType::Regular;
        int32_t Series = 0;
        float ConnectionTimeout = 0.0f;    // seconds to connect and acknowledge RaceReady
        float TrackLoadoutTimeout = 0.0f;  // further seconds to load the track
        std::vector<pitlune::PlayerMatchmakingData> PlayerData;  // by team index
        std::string TrackDataGuid;
        int32_t LapCount = 0;
        base::Guid MatchID;
        int32_t RandomSeed = 0;
        int32_t BotStatsImprovement = 0;
        // The race's list; the team indices that had not joined when the match start was
        // reported are appended.
        std::shared_ptr<std::vector<int32_t>> ForfeitsBeforeMatchStart;
        std::function<void()> OnExitCallback;
    };

    // The connection-state list is the race's, shared: this mode keeps the latest states in it.
    WaitForConnectionMode(StartConditions startConditions, std::shared_ptr<INetworkingServer> networking,
                          std::shared_ptr<ConnectionStates> previousConnectionStates,
                          std::shared_ptr<ServerCarManager> carManager,
                          std::shared_ptr<pitlune::SignalManager> signalManager,
                          std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger);

    void Enter() override;
    void Exit() override;
    void Update(float deltaTime) override;
    bool IsFinished() override;
    pitlune::RaceMode AsEnum() const override { return pitlune::RaceMode::WaitingForConnection; }

    float ConnectionWaitTimer() const { return m_connectionWaitTimer; }
    bool HasSentReportMatchStart() const { return hasSentReportMatchStart; }

private:
    void HandleConnectingPlayers();
    void DisconnectPlayersNotConnectedInTime();
    void DisconnectPlayersNotReadyForQualifying();
    void ReportMatchStart();
    pitlune::TeamInfo& Team(std::size_t index) const;
    // The session information of player i, or none.
    std::shared_ptr<Quarn::Core::UDP::SessionInfo> SessionInfoOf(std::size_t index) const;
    std::string FlagLines(const pitlune::TeamInfo& team) const;

    StartConditions m_startConditions;
    std::shared_ptr<INetworkingServer> m_networking;
    std::shared_ptr<ServerCarManager> m_carManager;
    std::shared_ptr<pitlune::SignalManager> m_signalManager;
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> m_logger;
    float m_connectionWaitTimer = 0.0f;
    std::shared_ptr<ConnectionStates> m_previousConnectionStates;
    bool hasSentReportMatchStart = false;
};

}  // namespace QZSimulation
