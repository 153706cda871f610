#pragma once
// A test double for the race's networking with no clients at all: it records every message
// the race sends, in call order, and keeps one connection state per player (all Waiting at
// first). The sends that need a session (with handles, Update) are not supported.

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/race/QZMessageTypes.h"

#include <cstdint>
#include <memory>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

namespace QZSimulation {

class DummyServerNetworking final : public INetworkingServer {
public:
    explicit DummyServerNetworking(int32_t numPlayers);

    // The messages themselves, not copies; the player id is not recorded.
    std::vector<std::shared_ptr<UDPMessageBase>> SentMessages;

    void SendMessageToClient(const std::shared_ptr<UDPMessageBase>& msg, uint8_t playerId) override;
    void SendMessageToClients(const std::shared_ptr<UDPMessageBase>& msg) override;
    // Not supported: base::NotImplementedException.
    std::vector<std::shared_ptr<MessageHandle>> SendMessageToClientsWithHandle(
        const std::shared_ptr<UDPMessageBase>& msg) override;
    // ForceDisconnected; a player outside the list fails with ArgumentOutOfRangeException.
    void DisconnectPlayer(int32_t playerID) override;
    std::shared_ptr<SessionList> GetSessions() override { return m_sessionHandlers; }
    std::shared_ptr<ConnectionStateList> GetConnectionState() override { return m_connectionStates; }
    // Not supported: base::NotImplementedException.
    void Update() override;

    // Every message type in enumeration order, with the number of sent messages of it.
    std::vector<std::pair<QZMessageTypes, int32_t>> NumMessagesByType() const;
    // The players whose state is ForceDisconnected or Disconnected.
    int32_t NumDisconnectedPlayers() const;

    // The sent messages of that type in send order, evaluated as the sequence is walked; one
    // of another class than T fails with InvalidOperationException.
    template <typename T>
    auto GetMessagesOfType(QZMessageTypes messageType) const {
        return SentMessages | std::views::filter([messageType](const std::shared_ptr<UDPMessageBase>& message) {
                   return message->GetMessagePayloadType() == static_cast<int32_t>(messageType);
               }) |
               std::views::transform([](const std::shared_ptr<UDPMessageBase>& message) {
                   auto typed = std::dynamic_pointer_cast<T>(message);
                   if (!typed) throw base::InvalidOperationException("Specified cast is not valid.");
                   return typed;
               });
    }

    // "{type name}: {count}" for every type with at least one sent message, in enumeration
    // order, evaluated as the sequence is walked.
    auto DebugStrings() const {
        return k_allMessageTypes | std::views::filter([this](const QZMessageTypeInfo& info) {
                   return Count(info.type) > 0;
               }) |
               std::views::transform([this](const QZMessageTypeInfo& info) {
                   return std::string(info.name) + ": " + std::to_string(Count(info.type));
               });
    }

private:
    int32_t Count(QZMessageTypes type) const;
    void Record(const std::shared_ptr<UDPMessageBase>& msg);

    std::shared_ptr<ConnectionStateList> m_connectionStates;
    std::shared_ptr<SessionList> m_sessionHandlers = std::make_shared<SessionList>();
};

}  // namespace QZSimulation
