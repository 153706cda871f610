/*
 * Hands out one websocket per endpoint, built from the server details registered beforehand, and
 * ticks the live ones each frame. An endpoint stays taken until RemoveSocket is called, even if
 * its socket has closed, so a reconnect has to remove the old socket before asking for another.
 */
#include "features/clubs/socket/GameSocketManager.h"

#include "features/clubs/socket/SocketHandlers.h"
#include "features/clubs/socket/SocketLog.h"

namespace Quarn::SocketNetwork {

GameSocketManager::GameSocketManager(GameWebSocketSettings settings) : m_settings(std::move(settings)) {}

GameSocketManager::~GameSocketManager() {
    // The closes run on the I/O thread, which the sockets keep alive until they end; the frame
    // that drops the manager does not wait for the server's answer.
    for (auto& [endpoint, socket] : m_activeGameSocketDictionary) socket->CloseAsync();
}

void GameSocketManager::FillAvailableEndpoints(
    const std::map<QZ::Clubs::GameSocketEndpoint, std::shared_ptr<const IWebsocketServerDetails>>& table) {
    for (const auto& [endpoint, details] : table) {
        // A null entry does not erase details registered earlier for the same endpoint.
        if (details) m_availableEndpointDictionary[endpoint] = details;
    }
}

std::shared_ptr<IGameSocket> GameSocketManager::GetSocket(QZ::Clubs::GameSocketEndpoint endpoint,
                                                          std::shared_ptr<IMessageHandler> messageHandler) {
    if (m_activeGameSocketDictionary.contains(endpoint)) {
        SocketLog::Error("GameSocketManager: This socket endpoint is already being used!");
        return nullptr;
    }
    const auto details = m_availableEndpointDictionary.find(endpoint);
    if (details == m_availableEndpointDictionary.end()) return nullptr;
    auto socket = GameWebSocket::Create(m_io, details->second, kPingIntervalSeconds, m_settings);
    // One adapter fills all four handler roles, so every report of the socket reaches the same
    // message handler.
    auto adapter = std::make_shared<MessageGameSocketHandler>(std::move(messageHandler));
    socket->SetConnectionHandlers({adapter, adapter, adapter, adapter});
    m_activeGameSocketDictionary[endpoint] = socket;
    return socket;
}

// Drops only the manager's handle. If it was the last one, GameWebSocket's deleter starts the
// close; an unknown endpoint changes nothing.
void GameSocketManager::RemoveSocket(QZ::Clubs::GameSocketEndpoint endpoint) { m_activeGameSocketDictionary.erase(endpoint); }

void GameSocketManager::Update(float unscaledDt) {
    for (auto& [endpoint, socket] : m_activeGameSocketDictionary) socket->Update(unscaledDt);
}

}  // namespace Quarn::SocketNetwork
