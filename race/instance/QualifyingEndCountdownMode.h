#pragma once
// The countdown between qualifying and the race start: the players ready up (once everyone is
// ready the countdown is cut to at most 3 s), bot teams ready up at a random moment, and at
// the end every car's boost is applied and each player learns the opponent's boosts.

#include "base/Determinism.h"
#include "net/realtime/race/INetworkingServer.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/race/RaceEnums.h"
#include "race/instance/IRaceMode.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace QZSimulation {

class QualifyingEndCountdownMode final : public IRaceMode {
public:
    // Whole seconds after the countdown starts at which bot teams ready up, drawn anew on
    // every Enter. The default draws 5 to 11 from an unseeded generator: it decides only when
    // bots ready up, never anything that reaches the simulation.
    using BotReadyUpDraw = std::function<int32_t()>;
    static int32_t DrawBotReadyUpTime();

    static constexpr float k_allReadyCountdown = 3.0f;

    QualifyingEndCountdownMode(std::shared_ptr<ServerCarManager> carManager,
                               std::shared_ptr<INetworkingServer> networking, float duration, bool hasRival,
                               int32_t driversPerTeam, BotReadyUpDraw drawBotReadyUpTime = DrawBotReadyUpTime);

    void Enter() override;
    void Exit() override;
    void Update(float deltaTime) override;
    bool IsFinished() override { return m_countdown <= 0.0f; }
    pitlune::RaceMode AsEnum() const override { return pitlune::RaceMode::QualifyingEndCountdown; }

    void RpcQualifyingPlayerReadyUp(int32_t teamIndex, bool ready);
    void RpcQualifyingFinishCountdown(int32_t count);
    void RpcUpdateOpponentBoosts();

    float Countdown() const { return m_countdown; }
    int32_t CountdownInt() const { return m_countdownInt; }
    int32_t BotReadyUpTime() const { return m_botReadyUpTime; }

private:
    bool AllTeamsReady() const;

    std::shared_ptr<ServerCarManager> m_carManager;
    std::shared_ptr<INetworkingServer> m_networking;
    float m_duration;
    bool m_hasRival;
    int32_t m_driversPerTeam;
    BotReadyUpDraw m_drawBotReadyUpTime;
    float m_countdown = 0.0f;
    int32_t m_countdownInt = 0;
    int32_t m_botReadyUpTime = 0;
};

}  // namespace QZSimulation
