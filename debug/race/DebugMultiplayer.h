#pragma once
// "Multiplayer": the UDP session of the current match with the race's identity and track (and
// the buttons to drop the connection or write the networking logs); between matches, the debug
// opponent type of matchmaking. "Match Log": the session events matchmaking recorded.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "debug/race/DebugRaceServices.h"
#include "race/live/ClientTrackData.h"

#include <functional>
#include <string>
#include <vector>

namespace Quarn::Core::UDP {
class SessionInfo;
}

namespace pitlune {

enum class MatchmakingOpponentType : int32_t { Anyone = 0, Bots = 1, Players = 2 };

struct DebugMultiplayerServices {
    DebugRaceServices race;
    // MatchMakingManager.GetSessionInfo: the current match's UDP session, null without one.
    std::function<Quarn::Core::UDP::SessionInfo*()> sessionInfo;
    // MatchMakingManager.HandleDisconnection and WriteLogs.
    std::function<void()> handleDisconnection;
    std::function<void()> writeLogs;
    // The current race's track and seed (Game's), none without a race.
    std::function<const QZSimulation::ClientTrackData*()> trackData;
    std::function<int32_t()> raceSeed;
    std::function<std::string(const std::string& key)> localise;
    std::function<int64_t()> utcMilliseconds;
    // Matchmaking's stored debug opponent type; empty: kept here for the process.
    std::function<MatchmakingOpponentType()> debugOpponentType;
    std::function<void(int32_t)> debugSetOpponentType;
};

class DebugMultiplayer : public DebugSectionBehaviour {
public:
    DebugMultiplayer(DebugGui& gui, DebugMultiplayerServices services);
    static inline MatchmakingOpponentType StoredOpponentType = MatchmakingOpponentType::Anyone;

protected:
    void draw() override;

private:
    MatchmakingOpponentType OpponentType() const;
    void AppendRaceLines(std::string& opponent);
    DebugMultiplayerServices m_services;
    std::string _stringBuilder;
    std::string m_raceLines;
};

class DebugMatchLog : public DebugSectionBehaviour {
public:
    // MatchMakingManager.GetSessionLogs.
    DebugMatchLog(DebugGui& gui, std::function<std::vector<std::string>()> sessionLogs);

protected:
    void draw() override;

private:
    std::function<std::vector<std::string>()> m_sessionLogs;
};

}  // namespace pitlune
