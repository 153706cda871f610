/*
 * Carries one phone from matchmaking into its race over a single networking object. The awaiter
 * receives messages until it succeeds, then the team receiver replaces it. Start comes first,
 * Update runs each frame, and Stop ends both phases.
 */
#include "testing/PhoneRaceClient.h"

#include "base/Exceptions.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"

namespace pitlune::testing {

using namespace Quarn::Core::UDP;
using QZSimulation::ClientToServerNetworking;

namespace {

std::shared_ptr<SessionInfo> MatchedSession(const PhoneRaceClientSettings& settings) {
    auto session = std::make_shared<SessionInfo>(ProtocolIds::QZ, QZSimulation::QZUDPMessageFactory::c_ProtocolVersion,
                                                 ProofOfIdentity::ServerIdFromText(settings.serverId),
                                                 settings.sessionId, settings.playerId, true, settings.clock);
    session->SetUpdateRequestPerSecond(5);
    session->SetSecret(settings.secret);
    session->SetIPAddress(settings.server);
    return session;
}

}  // namespace

// The networking takes the awaiter's address and the team a reference to the networking, so the
// members must stay declared in the order awaiter, networking, team.
PhoneRaceClient::PhoneRaceClient(const PhoneRaceClientSettings& settings)
    : m_networking(std::make_shared<ClientToServerNetworking>(
          &m_awaiter, MatchedSession(settings), std::make_shared<KilnQuarnUDPClient>(settings.sockets), settings.logger,
          [this](const std::string& error) { m_errors.push_back(error); })),
      m_team(settings.playerId, *m_networking) {
    m_awaiter.SetNetworkingClient(m_networking);
}

PhoneRaceClient::~PhoneRaceClient() { Stop(); }

void PhoneRaceClient::Start() { m_networking->Start(); }

void PhoneRaceClient::Update() {
    if (m_stopped) return;
    if (m_awaiter.State() == MatchmakingState::Waiting) {
        m_awaiter.Update();
        if (m_awaiter.State() == MatchmakingState::Success) {
            // The receiver is swapped before BeginRace sends its confirmations, so replies reach
            // the team and not the awaiter.
            m_networking->SetClient(m_team);
            m_team.BeginRace(m_awaiter.GetRaceReady());
        }
        // The networking is first pumped for the team on the next frame.
        return;
    }
    if (m_awaiter.State() == MatchmakingState::Success) m_networking->Update();
}

void PhoneRaceClient::Stop() {
    // The destructor calls this again after an explicit Stop; the flag makes that second call
    // harmless.
    if (m_stopped) return;
    m_stopped = true;
    m_networking->Stop();
}

const QuarnUDPClientBase& PhoneRaceClient::UdpClient() const {
    // Looked up on each call, since a redirect replaces the client; callers should not keep the
    // reference.
    const auto* client = dynamic_cast<const QuarnUDPClientBase*>(m_networking->Handler()->Client().get());
    if (!client) throw base::InvalidOperationException("The phone's session has no UDP client of this system.");
    return *client;
}

}  // namespace pitlune::testing
