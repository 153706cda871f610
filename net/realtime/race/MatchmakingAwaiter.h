#pragma once
// Matchmaking's receiver while it waits for the race set-up: it pumps the race networking
// once per frame and succeeds on RaceReady, or fails once the session is lost first. It
// never leaves Success or Failure. Main thread only.

#include "base/Determinism.h"
#include "net/realtime/race/IClientNetworkReceiver.h"
#include "net/realtime/race/INetworkingClient.h"
#include "net/realtime/race/RaceReady.h"

#include <cstdint>
#include <memory>

namespace QZSimulation {

class MatchmakingAwaiter final : public pitlune::IClientNetworkReceiver {
public:
    enum class MatchmakingState : int32_t { Waiting = 0, Success = 1, Failure = 2 };

    int32_t PlayerTeamIndex() const override { return 0; }
    void HandleNetworkMessage(const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& request) override;

    void SetNetworkingClient(std::shared_ptr<INetworkingClient> client) { m_networkingClient = std::move(client); }
    // The set-up once received, else null.
    const std::shared_ptr<Messages::RaceReady>& GetRaceReady() const { return m_raceReadyMessage; }
    MatchmakingState State() const { return m_state; }

    // Pumps the networking (which may deliver RaceReady), then, still waiting, fails when the
    // session is Disconnected or ForceDisconnected. Without a networking it does nothing.
    void Update();
    void onRaceReady(std::shared_ptr<Messages::RaceReady> msg);

private:
    void Succeed(std::shared_ptr<Messages::RaceReady> msg);

    std::shared_ptr<INetworkingClient> m_networkingClient;
    std::shared_ptr<Messages::RaceReady> m_raceReadyMessage;
    MatchmakingState m_state = MatchmakingState::Waiting;
};

}  // namespace QZSimulation
