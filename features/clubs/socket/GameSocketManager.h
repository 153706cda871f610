#pragma once
// Owns at most one websocket per endpoint and their I/O thread; ticks every live socket once
// per frame with the unscaled frame time. Main thread only.

#include "features/clubs/socket/GameWebSocket.h"
#include "features/clubs/socket/MessageHandler.h"
#include "features/clubs/socket/ServerDetails.h"

#include <map>
#include <memory>

namespace Quarn::SocketNetwork {

// Where sockets come from: the socket manager, or a test's stand-in.
class IGameSocketProvider {
public:
    virtual ~IGameSocketProvider() = default;
    virtual std::shared_ptr<IGameSocket> GetSocket(QZ::Clubs::GameSocketEndpoint endpoint,
                                                   std::shared_ptr<IMessageHandler> messageHandler) = 0;
    virtual void RemoveSocket(QZ::Clubs::GameSocketEndpoint endpoint) = 0;
};

class GameSocketManager : public IGameSocketProvider {
public:
    static constexpr float kPingIntervalSeconds = 5.0f;

    explicit GameSocketManager(GameWebSocketSettings settings = {});
    ~GameSocketManager() override;  // starts the close of every live socket; returns at once

    // Later entries for one endpoint replace earlier ones; entries without details are skipped.
    void FillAvailableEndpoints(const std::map<QZ::Clubs::GameSocketEndpoint, std::shared_ptr<const IWebsocketServerDetails>>& table);

    // A new, unconnected socket for the endpoint with a message adapter around the handler;
    // none when the endpoint is in use (an error line) or has no server details.
    std::shared_ptr<IGameSocket> GetSocket(QZ::Clubs::GameSocketEndpoint endpoint,
                                           std::shared_ptr<IMessageHandler> messageHandler) override;
    // Forgets the endpoint's socket (neither closes nor disconnects it).
    void RemoveSocket(QZ::Clubs::GameSocketEndpoint endpoint) override;
    void Update(float unscaledDt);

private:
    GameWebSocketSettings m_settings;
    std::shared_ptr<SocketIoThread> m_io = std::make_shared<SocketIoThread>();
    std::map<QZ::Clubs::GameSocketEndpoint, std::shared_ptr<const IWebsocketServerDetails>> m_availableEndpointDictionary;
    std::map<QZ::Clubs::GameSocketEndpoint, std::shared_ptr<GameWebSocket>> m_activeGameSocketDictionary;
};

}  // namespace Quarn::SocketNetwork
