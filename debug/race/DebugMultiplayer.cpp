/*
 * Draws the multiplayer page in one of two forms, chosen by whether a UDP session exists, and the
 * match log page. With a session it builds one long label from session, race and track; without
 * one it offers the opponent type picker. The text buffers are members but are rebuilt on each
 * draw that uses them.
 */
#include "debug/race/DebugMultiplayer.h"

#include "base/Format.h"
#include "net/realtime/transport/SessionInfo.h"

namespace pitlune {

namespace {

// Indexed by the MatchmakingOpponentType value, so the order must follow the enum.
constexpr const char* k_opponentTypeButtonTexts[] = {"Anyone", "Bots", "Players"};

}  // namespace

DebugMultiplayer::DebugMultiplayer(DebugGui& gui, DebugMultiplayerServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Multiplayer";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::InGame);
}

MatchmakingOpponentType DebugMultiplayer::OpponentType() const {
    return m_services.debugOpponentType ? m_services.debugOpponentType() : StoredOpponentType;
}

void DebugMultiplayer::AppendRaceLines(std::string& opponent) {
    const auto* race = m_services.race.Race();
    const auto* track = m_services.trackData ? m_services.trackData() : nullptr;
    // Without a race every field shows question marks, even if a track is available. With a race
    // but no track, the track fields stay empty instead.
    if (!race) {
        opponent = "???";
        m_raceLines = "\n\nTrack Name: ???\nTrack GUID: ???\nTrack Layout GUID: ???\n\nRemote Sim Version: ??? "
                      "\n\nMatch Seed: ???\n\nMatch ID: ??? ";
        return;
    }
    opponent = race->OpponentIsBot ? "bot" : " real player";
    std::string name, guid, layout;
    if (track) {
        // A track's palette supplies the name key when there is one, otherwise TrackName does;
        // either goes through localise if that service is set.
        const std::string key = track->Palette ? track->Palette->m_nameLocalisationKey : track->TrackName;
        name = m_services.localise ? m_services.localise(key) : key;
        guid = track->TrackDataGuid();
        layout = track->TrackLayoutGuid();
    }
    m_raceLines = "\n\nTrack Name: " + name + "\nTrack GUID: " + guid + "\nTrack Layout GUID: " + layout +
                  "\n\nRemote Sim Version: " + race->RemoteSimVersion + "\n\nMatch Seed: " +
                  std::to_string(m_services.raceSeed ? m_services.raceSeed() : 0) + "\n\nMatch ID: " + race->MatchID;
}

void DebugMultiplayer::draw() {
    auto* session = m_services.sessionInfo ? m_services.sessionInfo() : nullptr;
    if (session) {
        button("Disconnect", [this] {
            if (m_services.handleDisconnection) m_services.handleDisconnection();
        });
        button("WriteLogs", [this] {
            if (m_services.writeLogs) m_services.writeLogs();
        });
        std::string opponent;
        // Fills both the opponent text and m_raceLines, so it has to come before the two lines
        // that use them.
        AppendRaceLines(opponent);
        _stringBuilder = base::Format("Player {0} in Session {1} vs {2}", session->playerId, session->sessionID, opponent);
        _stringBuilder += m_raceLines;
        _stringBuilder += "\n\nSession Server Id: ";
        // Zero characters in the id are dropped, so an id of 'a', 'b' and two zeros adds just "ab"
        // and leaves no terminator in the middle of the label.
        for (const char c : session->sessionServerId)
            if (c != '\0') _stringBuilder += c;
        _stringBuilder += "\n";
        _stringBuilder += session->DebugInfoToString(m_services.utcMilliseconds ? m_services.utcMilliseconds() : 0);
        m_gui.Label(_stringBuilder);
        return;
    }
    // Read once for the whole row. The value indexes a three-entry array, so the service must
    // return 0, 1 or 2.
    const auto type = static_cast<int32_t>(OpponentType());
    m_gui.Label(base::Format("Current Matchmaking Opponent Type: <b>{0}</b>", k_opponentTypeButtonTexts[type]));
    for (int32_t i = 0; i < 3; ++i) {
        if (i) m_gui.SameLine();
        // The Button call stands first in the condition so that it is drawn for the current type
        // too; pressing that one changes nothing.
        if (m_gui.Button(k_opponentTypeButtonTexts[i], std::nullopt, i == type ? 0x4080FFFFu : 0) && i != type) {
            // Reading and writing use separate services, so both should be set or neither: with
            // only the setter, the picker would go on reading StoredOpponentType.
            if (m_services.debugSetOpponentType) {
                m_services.debugSetOpponentType(i);
            } else {
                StoredOpponentType = static_cast<MatchmakingOpponentType>(i);
            }
        }
    }
}

DebugMatchLog::DebugMatchLog(DebugGui& gui, std::function<std::vector<std::string>()> sessionLogs)
    : DebugSectionBehaviour(gui), m_sessionLogs(std::move(sessionLogs)) {
    m_sectionTitle = "Match Log";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::InGame);
}

void DebugMatchLog::draw() {
    if (!m_sessionLogs) return;
    for (const auto& line : m_sessionLogs()) m_gui.Label(line);
}

}  // namespace pitlune
