/*
 * Answers the server's set-up and qualifying messages for one team, and stores everything it
 * receives by message type for tests to read. BeginRace sends the opening confirmations,
 * HandleNetworkMessage takes what follows, and the Send methods issue commands at the test's
 * request. All of them send through the one networking reference.
 */
#include "testing/PhoneTeamReceiver.h"

#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/SendEmote.h"
#include "net/realtime/race/SetDrivingStyle.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/race/SetStartingTyres.h"

namespace pitlune::testing {

using namespace QZSimulation;
using namespace QZSimulation::Messages;

PhoneTeamReceiver::PhoneTeamReceiver(int32_t teamIndex, INetworkingClient& networking)
    : m_teamIndex(teamIndex), m_networking(networking) {}

// The set-up is kept apart from the recorded messages: it is read through RaceReadyMessage, as
// this method does not add it to Received.
void PhoneTeamReceiver::BeginRace(const std::shared_ptr<RaceReady>& raceReady) {
    m_raceReady = raceReady;
    m_networking.SendMessageToServer(std::make_shared<QualifyingPlayerLoaded>());
    m_networking.SendMessageToServer(std::make_shared<PlayerRaceReadyReceived>());
}

void PhoneTeamReceiver::HandleNetworkMessage(const std::shared_ptr<UDPMessageBase>& request) {
    if (!request) return;
    const auto type = static_cast<QZMessageTypes>(request->GetMessagePayloadType());
    // Recording comes before the finished check, so qualifying results arriving after the finish
    // are still stored but get no answer.
    m_received[type].push_back(request);
    if (m_finished) return;
    if (type == QZMessageTypes::QualifyingResults)
        m_networking.SendMessageToServer(std::make_shared<QualifyingPlayerFinishedAnim>());
    if (type == QZMessageTypes::RaceFinished) m_finished = true;
}

const std::vector<std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>>& PhoneTeamReceiver::Received(
    QZMessageTypes type) const {
    // Gives the returned reference something lasting to point at when no message of the type has
    // arrived.
    static const std::vector<std::shared_ptr<UDPMessageBase>> none;
    const auto found = m_received.find(type);
    return found == m_received.end() ? none : found->second;
}

uint16_t PhoneTeamReceiver::SendPitState(uint8_t driverIndex, ETyreType tyres) {
    auto command = std::make_shared<SetPitState>(driverIndex, tyres);
    // The counter is raised before use and shared by three commands: a pit state, a driving style
    // and another pit state carry 1, 2 and 3. After 65535 it wraps to 0.
    command->Nonce = NextNonce();
    m_networking.SendMessageToServer(command);
    return command->Nonce;
}

uint16_t PhoneTeamReceiver::SendDrivingStyle(uint8_t driverIndex, EDrivingStyle style) {
    auto command = std::make_shared<SetDrivingStyle>(driverIndex, style);
    command->Nonce = NextNonce();
    m_networking.SendMessageToServer(command);
    return command->Nonce;
}

uint16_t PhoneTeamReceiver::SendStartingTyres(uint8_t driverIndex, ETyreType tyres) {
    auto command = std::make_shared<SetStartingTyres>(driverIndex, tyres);
    command->Nonce = NextNonce();
    m_networking.SendMessageToServer(command);
    return command->Nonce;
}

// Takes no nonce, so an emote leaves no gap in the command numbering. The Messages qualifier is
// needed because the plain name finds this method.
void PhoneTeamReceiver::SendEmote(uint8_t emoteId) { m_networking.SendMessageToServer(std::make_shared<Messages::SendEmote>(emoteId)); }

}  // namespace pitlune::testing
