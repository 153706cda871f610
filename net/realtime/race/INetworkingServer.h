#pragma once
// The server side of a race: what the race sends through (live UDP sessions, the in-process
// link, the null networking of the predictor or a test double). Called on the race loop's
// one thread.

#include "base/Determinism.h"
#include "net/realtime/transport/MessageHandle.h"
#include "net/realtime/transport/SessionInfo.h"
#include "net/realtime/transport/UDPMessageBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Quarn::Core::UDP {
class DefaultSessionMessageHandler;
}

namespace QZSimulation {

class INetworkingServer {
public:
    using UDPMessageBase = Quarn::Core::UDP::UDPMessageBase;
    using MessageHandle = Quarn::Core::UDP::MessageHandle;
    using ConnectionState = Quarn::Core::UDP::SessionInfo::SessionConnectionState;
    using SessionList = std::vector<std::shared_ptr<Quarn::Core::UDP::DefaultSessionMessageHandler>>;
    using ConnectionStateList = std::vector<ConnectionState>;

    virtual ~INetworkingServer() = default;

    virtual void SendMessageToClient(const std::shared_ptr<UDPMessageBase>& msg, uint8_t playerId) = 0;
    virtual void SendMessageToClients(const std::shared_ptr<UDPMessageBase>& msg) = 0;
    // One position per player; an empty position for a player the message did not go to.
    virtual std::vector<std::shared_ptr<MessageHandle>> SendMessageToClientsWithHandle(
        const std::shared_ptr<UDPMessageBase>& msg) = 0;
    virtual void DisconnectPlayer(int32_t playerID) = 0;
    // The per-player session handlers, or null where there are none.
    virtual std::shared_ptr<SessionList> GetSessions() = 0;
    // One state per player position.
    virtual std::shared_ptr<ConnectionStateList> GetConnectionState() = 0;
    virtual void Update() = 0;
    // False for a networking that drops everything it is given, so a race need not build the
    // messages it would send through it (the phone's prediction race).
    virtual bool DeliversMessages() const { return true; }
};

}  // namespace QZSimulation
