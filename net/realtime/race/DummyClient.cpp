/*
 * Plays a client inside the race's process: an incoming message is stored, announced as JSON if it
 * is reliable and someone listens, then answered according to its type. Replies are direct calls,
 * so the race handles them before HandleNetworkMessage returns. The disconnected flag gates only
 * incoming messages; fakeEquipBoostMessage still sends after it is set.
 */
#include "net/realtime/race/DummyClient.h"

#include "base/Guid.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/SetBoost.h"
#include "sim/race/HDebug.h"

namespace QZSimulation {

using namespace QZSimulation::Messages;

DummyClient::DummyClient(int32_t playerID, pitlune::IServerNetworkingReceiver& server)
    : m_playerTeamIndex(playerID), m_server(server) {
    // Indexing creates an empty list, so every known type has a key before anything arrives.
    for (const auto& info : k_allMessageTypes) m_messagesReceived[info.type];
}

void DummyClient::Send(const std::shared_ptr<UDPMessageBase>& message) { m_server.HandleNetworkMessage(message); }

void DummyClient::HandleNetworkMessage(const std::shared_ptr<UDPMessageBase>& request) {
    if (m_disconnected || !request) return;
    const auto type = static_cast<QZMessageTypes>(request->GetMessagePayloadType());
    // Stored before any reply, because Send may lead the race to call back into this handler.
    m_messagesReceived[type].push_back(request);
    if (request->ShouldRetry() && OnGotMessage.HasHandlers()) OnGotMessage.Invoke(type, request->ToJson());

    switch (type) {
        case QZMessageTypes::QualifyingResults:
            if (ShouldFinishShowingQualifying) Send(createMessageWithHeader<QualifyingPlayerFinishedAnim>());
            break;
        case QZMessageTypes::RaceReady:
            if (ShouldConfirmTrackLoaded) Send(createMessageWithHeader<QualifyingPlayerLoaded>());
            if (ShouldConfirmRaceReadyReceived) Send(createMessageWithHeader<PlayerRaceReadyReceived>());
            break;
        case QZMessageTypes::RaceTickFast: {
            const auto* tick = dynamic_cast<const RaceTickFast*>(request.get());
            // Zero or below turns forfeiting off. With 30 set, a tick at 30.0 does nothing and one
            // at 30.1 forfeits.
            if (tick && ForfeitAtRaceTime > 0.0f && ForfeitAtRaceTime < tick->RaceTime) {
                Send(createMessageWithHeader<ForfeitRace>());
                m_disconnected = true;
            }
            break;
        }
        case QZMessageTypes::RaceFinished:
            HDebug::LogFormat("Player {0} received RaceFinished", m_playerTeamIndex);
            m_disconnected = true;
            break;
        default:
            break;
    }
}

void DummyClient::fakeEquipBoostMessage(int32_t playerID, std::string_view boostGUID, std::string_view boostGUID2) {
    const base::Guid first = base::Guid::Parse(boostGUID);
    const base::Guid second = base::Guid::Parse(boostGUID2);
    for (const auto& [driver, boost] : {std::pair{0, first}, std::pair{1, second}}) {
        auto message = std::make_shared<SetBoost>(playerID, driver, boost);
        auto header = std::make_shared<Quarn::Core::UDP::QuarnUDPProtocolHeader>();
        // The header keeps the low 16 bits of the id, so 65537 becomes 1, while SetBoost is given
        // the full value.
        header->playerId = static_cast<uint16_t>(playerID);
        message->SetHeader(std::move(header));
        Send(message);
    }
}

}  // namespace QZSimulation
