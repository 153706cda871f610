/*
 * Replaces delivery with one growing list and answers questions by scanning it. Both plain sends
 * end in Record, so a broadcast counts once, not once per player. Connection states sit in a
 * separate shared list, which DisconnectPlayer changes and GetConnectionState hands out without
 * copying.
 */
#include "net/realtime/race/DummyServerNetworking.h"

#include <algorithm>

namespace QZSimulation {

// The list is built before the body checks the argument, so the size is clamped first: -1 gives an
// empty list and then throws, instead of converting to a huge size.
DummyServerNetworking::DummyServerNetworking(int32_t numPlayers)
    : m_connectionStates(std::make_shared<ConnectionStateList>(static_cast<std::size_t>(std::max(numPlayers, 0)),
                                                                ConnectionState::Waiting)) {
    if (numPlayers < 0) throw base::ArgumentOutOfRangeException("numPlayers");
}

void DummyServerNetworking::Record(const std::shared_ptr<UDPMessageBase>& msg) {
    // Refusing null here lets Count dereference recorded messages without a check.
    if (!msg) throw base::ArgumentNullException("msg");
    SentMessages.push_back(msg);
}

void DummyServerNetworking::SendMessageToClient(const std::shared_ptr<UDPMessageBase>& msg, uint8_t) { Record(msg); }

void DummyServerNetworking::SendMessageToClients(const std::shared_ptr<UDPMessageBase>& msg) { Record(msg); }

std::vector<std::shared_ptr<Quarn::Core::UDP::MessageHandle>> DummyServerNetworking::SendMessageToClientsWithHandle(
    const std::shared_ptr<UDPMessageBase>&) {
    throw base::NotImplementedException();
}

void DummyServerNetworking::DisconnectPlayer(int32_t playerID) {
    // With two players, 0 and 1 pass, while -1 and 2 throw before any state changes.
    if (playerID < 0 || static_cast<std::size_t>(playerID) >= m_connectionStates->size())
        throw base::ArgumentOutOfRangeException("playerID");
    (*m_connectionStates)[static_cast<std::size_t>(playerID)] = ConnectionState::ForceDisconnected;
}

void DummyServerNetworking::Update() { throw base::NotImplementedException(); }

int32_t DummyServerNetworking::Count(QZMessageTypes type) const {
    return static_cast<int32_t>(std::count_if(SentMessages.begin(), SentMessages.end(), [type](const auto& message) {
        return message->GetMessagePayloadType() == static_cast<int32_t>(type);
    }));
}

std::vector<std::pair<QZMessageTypes, int32_t>> DummyServerNetworking::NumMessagesByType() const {
    std::vector<std::pair<QZMessageTypes, int32_t>> counts;
    counts.reserve(k_allMessageTypes.size());
    // Types never sent stay in the result with a count of 0; each type costs a full scan of the
    // sent messages.
    for (const auto& info : k_allMessageTypes) counts.emplace_back(info.type, Count(info.type));
    return counts;
}

int32_t DummyServerNetworking::NumDisconnectedPlayers() const {
    return static_cast<int32_t>(std::count_if(m_connectionStates->begin(), m_connectionStates->end(), [](auto state) {
        return state == ConnectionState::ForceDisconnected || state == ConnectionState::Disconnected;
    }));
}

}  // namespace QZSimulation
