/*
 * Turns a stream of network messages into one matchmaking outcome. Update pumps the client, which
 * can call HandleNetworkMessage, which passes a RaceReady to Succeed. SetNetworkingClient only
 * stores the client; the awaiter must also be registered as its receiver through SetClient for
 * messages to arrive.
 */
#include "net/realtime/race/MatchmakingAwaiter.h"

#include "base/TypeName.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "sim/race/HDebug.h"

#include <string>

namespace QZSimulation {

using Quarn::Core::UDP::SessionInfo;
using Quarn::Core::UDP::UDPMessageBase;

void MatchmakingAwaiter::Succeed(std::shared_ptr<Messages::RaceReady> msg) {
    // The first outcome stands: a second RaceReady, or one arriving after Failure, leaves both the
    // state and the stored message alone.
    if (m_state != MatchmakingState::Waiting) return;
    m_raceReadyMessage = std::move(msg);
    m_state = MatchmakingState::Success;
}

void MatchmakingAwaiter::onRaceReady(std::shared_ptr<Messages::RaceReady> msg) { Succeed(std::move(msg)); }

void MatchmakingAwaiter::HandleNetworkMessage(const std::shared_ptr<UDPMessageBase>& request) {
    if (!request) return;
    const int32_t type = request->GetMessagePayloadType();
    switch (static_cast<QZMessageTypes>(type)) {
        case QZMessageTypes::Redirect:
            HDebug::Log("MatchmakingAwaiter received Redirect");
            break;
        case QZMessageTypes::RaceReady: {
            HDebug::Log("MatchmakingAwaiter received RaceReady");
            // The type number does not prove the class, so a mismatch is logged and the awaiter
            // keeps waiting.
            auto raceReady = std::dynamic_pointer_cast<Messages::RaceReady>(request);
            if (!raceReady) {
                HDebug::LogErrorFormat("Couldn't cast message to correct type: {0} to {1}", type, base::TypeNameOf(*request));
                HDebug::LogError("Specified cast is not valid.");
                break;
            }
            Succeed(std::move(raceReady));
            break;
        }
        default:
            HDebug::LogErrorFormat("Matchmaking awaiter received unhandled message type {0} - {1}", type,
                                   ToString(static_cast<QZMessageTypes>(type)));
            break;
    }
}

void MatchmakingAwaiter::Update() {
    if (!m_networkingClient) return;
    m_networkingClient->Update();
    // Tested after the pump, so a RaceReady delivered in this same call wins even if the session
    // has also been lost.
    if (m_state != MatchmakingState::Waiting) return;
    const auto session = m_networkingClient->GetSessionInfo();
    // No session yet is not a failure; waiting goes on.
    if (!session) return;
    const auto state = session->GetState();
    if (state == SessionInfo::SessionConnectionState::Disconnected ||
        state == SessionInfo::SessionConnectionState::ForceDisconnected)
        m_state = MatchmakingState::Failure;
}

}  // namespace QZSimulation
