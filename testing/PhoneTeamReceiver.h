#pragma once
// The phone's race driver in miniature: it plays its team the way the loop-back test client
// does with nobody behind it. It confirms the set-up (track loaded, race ready received),
// records every message the server sends, and answers nothing more once the race has
// finished (it still records what arrives late, so a test sees every delivery).
// Its commands carry the per-race nonce the real driver stamps (one counter for pit state,
// driving style and starting tyres, the first command carrying 1). Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "net/realtime/race/IClientNetworkReceiver.h"
#include "net/realtime/race/INetworkingClient.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "net/realtime/race/RaceReady.h"
#include "sim/race/RaceEnums.h"

namespace pitlune::testing {

class PhoneTeamReceiver final : public IClientNetworkReceiver {
public:
    using UDPMessageBase = Quarn::Core::UDP::UDPMessageBase;

    // The networking is not owned: it must outlive the receiver's sends.
    PhoneTeamReceiver(int32_t teamIndex, QZSimulation::INetworkingClient& networking);

    int32_t PlayerTeamIndex() const override { return m_teamIndex; }
    void HandleNetworkMessage(const std::shared_ptr<UDPMessageBase>& request) override;

    // Takes over from matchmaking with the set-up it received.
    void BeginRace(const std::shared_ptr<QZSimulation::Messages::RaceReady>& raceReady);

    // The commands, each stamped with the next nonce; they return the nonce sent.
    uint16_t SendPitState(uint8_t driverIndex, ETyreType tyres);
    uint16_t SendDrivingStyle(uint8_t driverIndex, EDrivingStyle style);
    uint16_t SendStartingTyres(uint8_t driverIndex, ETyreType tyres);
    void SendEmote(uint8_t emoteId);

    bool RaceFinished() const { return m_finished; }
    const std::shared_ptr<QZSimulation::Messages::RaceReady>& RaceReadyMessage() const { return m_raceReady; }
    // The messages of that type received, in arrival order.
    const std::vector<std::shared_ptr<UDPMessageBase>>& Received(QZSimulation::QZMessageTypes type) const;
    template <typename T>
    std::vector<std::shared_ptr<T>> ReceivedOfType(QZSimulation::QZMessageTypes type) const {
        std::vector<std::shared_ptr<T>> typed;
        for (const auto& message : Received(type))
            if (auto cast = std::dynamic_pointer_cast<T>(message)) typed.push_back(std::move(cast));
        return typed;
    }

private:
    uint16_t NextNonce() { return ++m_commandNonce; }

    int32_t m_teamIndex;
    QZSimulation::INetworkingClient& m_networking;
    std::shared_ptr<QZSimulation::Messages::RaceReady> m_raceReady;
    std::map<QZSimulation::QZMessageTypes, std::vector<std::shared_ptr<UDPMessageBase>>> m_received;
    uint16_t m_commandNonce = 0;
    bool m_finished = false;
};

}  // namespace pitlune::testing
