/*
 * Satisfies the networking interface with no transport behind it: sends, disconnects and updates
 * do nothing, the queries return empty results, and DeliversMessages lets a caller find out that
 * nothing will arrive.
 */
#pragma once
// A race networking that sends nothing: the tick smoother's prediction race runs on it.

#include "base/Determinism.h"
#include "net/realtime/race/INetworkingServer.h"

namespace QZSimulation {

class NullNetworking final : public INetworkingServer {
public:
    void SendMessageToClient(const std::shared_ptr<UDPMessageBase>&, uint8_t) override {}
    void SendMessageToClients(const std::shared_ptr<UDPMessageBase>&) override {}
    std::vector<std::shared_ptr<MessageHandle>> SendMessageToClientsWithHandle(
        const std::shared_ptr<UDPMessageBase>&) override {
        return {};
    }
    void DisconnectPlayer(int32_t) override {}
    // A new default-constructed list on each call, so no caller gets null and no two callers share
    // one.
    std::shared_ptr<SessionList> GetSessions() override { return std::make_shared<SessionList>(); }
    std::shared_ptr<ConnectionStateList> GetConnectionState() override {
        return std::make_shared<ConnectionStateList>();
    }
    void Update() override {}
    bool DeliversMessages() const override { return false; }
};

}  // namespace QZSimulation
