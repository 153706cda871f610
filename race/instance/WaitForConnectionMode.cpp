/*
 * Compares the link's connection states with a shared list of the previous ones on every update,
 * and bases the timeouts and forfeits on that list. A player that goes from Waiting to Connected
 * is sent its RaceReady, the wait timer then decides which disconnect passes run, and the match
 * start is reported once every state is Connected and every team has acknowledged. The team flags
 * are only read here, so progress depends on the code that sets them. Exit makes the report if
 * Update has not, and then calls the exit callback.
 */
#include "race/instance/WaitForConnectionMode.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/race/RaceReady.h"
#include "net/realtime/transport/DefaultSessionMessageHandler.h"

namespace QZSimulation {

using ConnectionState = INetworkingServer::ConnectionState;

WaitForConnectionMode::WaitForConnectionMode(StartConditions startConditions,
                                             std::shared_ptr<INetworkingServer> networking,
                                             std::shared_ptr<ConnectionStates> previousConnectionStates,
                                             std::shared_ptr<ServerCarManager> carManager,
                                             std::shared_ptr<pitlune::SignalManager> signalManager,
                                             std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger)
    : m_startConditions(std::move(startConditions)), m_networking(std::move(networking)),
      m_carManager(std::move(carManager)), m_signalManager(std::move(signalManager)), m_logger(std::move(logger)),
      m_previousConnectionStates(std::move(previousConnectionStates)) {
    // Tests the members, because the pointer parameters have been moved from by now and would read
    // as null.
    if (!m_networking || !m_carManager || !m_signalManager || !m_logger || !m_previousConnectionStates) {
        throw base::ArgumentNullException();
    }
}

// Only the timer restarts. The report latch and the shared state list keep their values, so a
// second entry would not report the match start again.
void WaitForConnectionMode::Enter() { m_connectionWaitTimer = 0.0f; }

void WaitForConnectionMode::Update(float deltaTime) {
    // Has to come first: it refreshes the shared list from which the timeout passes below pick the
    // players to drop.
    HandleConnectingPlayers();
    m_connectionWaitTimer += deltaTime;
    if (m_connectionWaitTimer >= m_startConditions.ConnectionTimeout) {
        DisconnectPlayersNotConnectedInTime();
        // The track time is added to the connection time. With limits of 10 and 20 seconds, the
        // first pass runs from 10 s on and this one only after 30 s.
        if (m_connectionWaitTimer > m_startConditions.ConnectionTimeout + m_startConditions.TrackLoadoutTimeout) {
            m_logger->Log("Waiting for players to load track");
            DisconnectPlayersNotReadyForQualifying();
        }
    }
    // Stands below the timeouts because players may still be loading the track after the report,
    // and that limit must go on being enforced.
    if (hasSentReportMatchStart) return;
    // Asks the link again instead of using the shared list, which was filled before the passes
    // above could disconnect anybody. While one state is anything but Connected, the report is
    // left to a later update or to Exit.
    const auto states = m_networking->GetConnectionState();
    for (ConnectionState state : *states) {
        if (state != ConnectionState::Connected) return;
    }
    for (const auto& team : m_carManager->Teams()) {
        if (!team->m_raceReadyReceived) return;
    }
    m_logger->Log(base::Format("ReportMatchStart after {0} seconds", m_connectionWaitTimer));
    ReportMatchStart();
}

pitlune::TeamInfo& WaitForConnectionMode::Team(std::size_t index) const {
    const auto team = m_carManager->GetTeam(static_cast<int32_t>(index));
    if (!team) throw base::NullReferenceException();
    return *team;
}

// Gives null for a missing list, an index past its end or an empty slot; the callers then log an
// error and still disconnect the player.
std::shared_ptr<Quarn::Core::UDP::SessionInfo> WaitForConnectionMode::SessionInfoOf(std::size_t index) const {
    const auto sessions = m_networking->GetSessions();
    if (!sessions || index >= sessions->size() || !(*sessions)[index]) return nullptr;
    return (*sessions)[index]->GetSessionInfo();
}

std::string WaitForConnectionMode::FlagLines(const pitlune::TeamInfo& team) const {
    return base::Format("playerTeam.m_raceReadyReceived: {0}", team.m_raceReadyReceived) + "\n" +
           base::Format("playerTeam.m_readyToStartQualifying {0}", team.m_readyToStartQualifying);
}

// Acts on changes only, so RaceReady goes out once per step from Waiting to Connected. A player
// seen as Disconnected in between gets none here.
void WaitForConnectionMode::HandleConnectingPlayers() {
    const auto states = m_networking->GetConnectionState();
    auto& previous = *m_previousConnectionStates;
    for (std::size_t i = 0; i < states->size(); ++i) {
        const ConnectionState current = (*states)[i];
        if (i >= previous.size()) throw base::ArgumentOutOfRangeException("index");
        if (current != previous[i]) {
            m_logger->Log(base::Format("{0} changed from {1} to {2}", i, previous[i], current));
            if (previous[i] == ConnectionState::Waiting && current == ConnectionState::Connected) {
                // Pairs the two players: 0 gives 1 and 1 gives 0. For an index of 2 the unsigned
                // subtraction wraps to a huge value, which the check below turns into an
                // exception, as it does when the rival's data is missing.
                const std::size_t rival = 1 - i;
                if (rival >= m_startConditions.PlayerData.size()) throw base::IndexOutOfRangeException();
                // Each player gets its own index and the rival's index and data. The lap count
                // travels as one byte, so it has to stay within 255; 256 would arrive as 0.
                auto message = std::make_shared<Messages::RaceReady>(
                    m_startConditions.RaceType, m_startConditions.TrackDataGuid,
                    static_cast<uint8_t>(m_startConditions.LapCount), static_cast<int32_t>(i),
                    static_cast<int32_t>(rival), m_startConditions.PlayerData[rival]);
                message->MatchID = m_startConditions.MatchID;
                message->RandomSeed = m_startConditions.RandomSeed;
                message->BotStatImprovement = m_startConditions.BotStatsImprovement;
                m_networking->SendMessageToClient(message, static_cast<uint8_t>(i));
                m_logger->Log(base::Format("Sent race ready message to {0}!", i));
            }
        }
        // Stored last, so if something above throws, the change is still unrecorded and is seen
        // again on the next update.
        previous[i] = current;
    }
}

void WaitForConnectionMode::DisconnectPlayersNotConnectedInTime() {
    const auto& previous = *m_previousConnectionStates;
    for (std::size_t i = 0; i < previous.size(); ++i) {
        const pitlune::TeamInfo& team = Team(i);
        // Both halves are needed to stay: a player that is connected but has not acknowledged is
        // dropped just like one still Waiting.
        if (previous[i] != ConnectionState::Waiting && team.m_raceReadyReceived) continue;
        m_logger->Log(base::Format("Player {0} didn't connect or acknowledge in time, turning player into bot", i) +
                      "\n" + FlagLines(team));
        // The flag is raised before the disconnect, and a missing session costs only the flag.
        if (const auto info = SessionInfoOf(i)) {
            m_signalManager->FlagPlayerNotConnected(static_cast<int32_t>(i), *info);
        } else {
            m_logger->LogError(base::Format("Couldn't flag player not connected, session {0} does not exist", i));
        }
        m_networking->DisconnectPlayer(static_cast<int32_t>(i));
    }
}

void WaitForConnectionMode::DisconnectPlayersNotReadyForQualifying() {
    const auto& previous = *m_previousConnectionStates;
    for (std::size_t i = 0; i < previous.size(); ++i) {
        const pitlune::TeamInfo& team = Team(i);
        m_logger->Log(base::Format("Player {0} ({1}) ready for qualifying = {2}", i, team.Type(),
                                   team.m_readyToStartQualifying));
        // Teams that are not of type Player are passed over, so a team already driven by a bot is
        // only logged.
        if (team.Type() != pitlune::ECarType::Player || team.m_readyToStartQualifying) continue;
        m_logger->Log(base::Format("Player {0} didn't send {1} in time, turning player into bot", i,
                                   "QZSimulation.Messages.QualifyingPlayerLoaded") +
                      "\n" + FlagLines(team));
        if (const auto info = SessionInfoOf(i)) {
            m_signalManager->FlagPlayerNotReadyForQualifying(static_cast<int32_t>(i), *info);
        } else {
            m_logger->LogError(
                base::Format("Couldn't flag player not ready for qualifying, session {0} does not exist", i));
        }
        m_networking->DisconnectPlayer(static_cast<int32_t>(i));
    }
}

void WaitForConnectionMode::ReportMatchStart() {
    if (hasSentReportMatchStart) return;
    // Set before the work, so that neither the later call from Exit nor an exception below leads
    // to a second report.
    hasSentReportMatchStart = true;
    m_logger->Log("Reporting MatchStart");
    std::vector<int32_t> forfeits;
    const auto& previous = *m_previousConnectionStates;
    for (std::size_t i = 0; i < previous.size(); ++i) {
        // A player whose track-loaded message arrived has had the race-ready message, even
        // when its acknowledgement of it is still being resent after a loss.
        const pitlune::TeamInfo& team = Team(i);
        // With player 0 connected and acknowledged and player 1 still Waiting, the list becomes
        // {1}.
        if (previous[i] != ConnectionState::Connected || !(team.m_raceReadyReceived || team.m_readyToStartQualifying)) {
            forfeits.push_back(static_cast<int32_t>(i));
        }
    }
    // The callback captures this copy and not the mode itself, so it can still log if the answer
    // comes after the mode is gone.
    auto logger = m_logger;
    m_signalManager->StartRace(m_startConditions.Series, forfeits,
                               [logger](bool success, const pitlune::SignalManager::ResponseMap&) {
                                   logger->Log(std::string("Race Start reported ") + (success ? "True" : "False"));
                               });
    // The backend call above already has the forfeits, so a null list loses them only for the
    // race's own use.
    if (m_startConditions.ForfeitsBeforeMatchStart) {
        auto& list = *m_startConditions.ForfeitsBeforeMatchStart;
        list.insert(list.end(), forfeits.begin(), forfeits.end());
    } else {
        m_logger->LogError("ForfeitsBeforeMatchStart list was null in WaitForConnectionMode; it will be ignored");
    }
}

bool WaitForConnectionMode::IsFinished() {
    // Starts true, so an empty list counts as nobody left. Waiting counts as present, and with
    // everybody gone the teams' loading no longer matters.
    bool nobodyLeft = true;
    for (ConnectionState state : *m_previousConnectionStates) {
        if (state != ConnectionState::Disconnected && state != ConnectionState::ForceDisconnected) nobodyLeft = false;
    }
    if (nobodyLeft) return true;
    for (const auto& team : m_carManager->Teams()) {
        if (!team->m_readyToStartQualifying) return false;
    }
    return true;
}

void WaitForConnectionMode::Exit() {
    // Comes before the callback, so that the callback finds the forfeits already in the race's
    // list.
    ReportMatchStart();
    if (m_startConditions.OnExitCallback) m_startConditions.OnExitCallback();
}

}  // namespace QZSimulation
