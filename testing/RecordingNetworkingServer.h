#pragma once
// The race's networking with a record of what the race sent: it forwards every call to the
// live networking and keeps the wire bytes of each message at the moment it was sent (the
// race refills its tick objects straight after), by type, so a test can compare what a phone
// received with what the server sent. Race loop thread only, like the networking.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/race/QZMessageTypes.h"

namespace pitlune::testing {

class RecordingNetworkingServer final : public QZSimulation::INetworkingServer {
public:
    struct Sent {
        // None: sent to every player.
        std::optional<uint8_t> playerId;
        std::vector<uint8_t> bytes;
    };

    explicit RecordingNetworkingServer(std::shared_ptr<QZSimulation::INetworkingServer> inner);

    void SendMessageToClient(const std::shared_ptr<UDPMessageBase>& msg, uint8_t playerId) override;
    void SendMessageToClients(const std::shared_ptr<UDPMessageBase>& msg) override;
    std::vector<std::shared_ptr<MessageHandle>> SendMessageToClientsWithHandle(
        const std::shared_ptr<UDPMessageBase>& msg) override;
    void DisconnectPlayer(int32_t playerID) override { m_inner->DisconnectPlayer(playerID); }
    std::shared_ptr<SessionList> GetSessions() override { return m_inner->GetSessions(); }
    std::shared_ptr<ConnectionStateList> GetConnectionState() override { return m_inner->GetConnectionState(); }
    void Update() override { m_inner->Update(); }

    const std::vector<Sent>& SentOfType(QZSimulation::QZMessageTypes type) const;
    // A message decoded again from its recorded bytes.
    template <typename T>
    std::vector<std::shared_ptr<T>> DecodedOfType(QZSimulation::QZMessageTypes type) const {
        std::vector<std::shared_ptr<T>> decoded;
        for (const auto& sent : SentOfType(type))
            if (auto message = std::dynamic_pointer_cast<T>(Decode(type, sent.bytes))) decoded.push_back(std::move(message));
        return decoded;
    }

    // The payload bytes of a message, as the session layer serialises it.
    static std::vector<uint8_t> Bytes(const UDPMessageBase& message);
    static std::shared_ptr<UDPMessageBase> Decode(QZSimulation::QZMessageTypes type, const std::vector<uint8_t>& bytes);

private:
    void Record(const std::shared_ptr<UDPMessageBase>& msg, std::optional<uint8_t> playerId);

    std::shared_ptr<QZSimulation::INetworkingServer> m_inner;
    std::map<QZSimulation::QZMessageTypes, std::vector<Sent>> m_sent;
};

}  // namespace pitlune::testing
