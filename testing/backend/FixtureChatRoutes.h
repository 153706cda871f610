#pragma once
// The fixture backend's chat paths with a chat state per player, served while the game side is
// on (FixtureGame::RegisterChatRoutes); consulted before the club debug routes, so these answers
// hold for the availability and rules paths too:
//   GET  "api/game/chat/availability"              "chatAvailable", the player's chat data, the
//        rules' last change and the message length limit;
//   GET  "api/game/chat/termsandconditions"        the rules' localisation key;
//   POST "api/game/chat/accepttermsandconditions"  the rules accepted now (the player's data);
//   POST "api/game/clubs/chat/mute" / "unmute"     "quarnId" (a GUID, not the player's own) into
//        or out of the muted set (the player's data);
//   POST "api/game/clubs/chat/report"              a report ("clubId", "region", "messageTime",
//        "messageId", "reportType" by name) or a block ("blockeeQuarnId", "clubId",
//        "blockUntil"); both recorded, a block also bans the blockee until that time.
// While the chat is unavailable for the player the rules, acceptance, mute and report paths
// answer 503. A field missing or of the wrong form is refused with 400 naming it.
//
// The state of the newest fixture backend is Latest(); its own lock makes it safe from the
// test's thread. A player's state is made on first use from the defaults.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pitlune::testing {

class FixtureChatRest {
public:
    struct PlayerState {
        bool available = true;
        std::string rulesAccepted = "2000-01-01T00:00:00Z";
        std::string blocked = "2000-01-01T00:00:00Z";
        int32_t numChatBans = 0;
        std::set<std::string> muted;
    };
    struct Report {
        std::string reporter;  // the player who sent it
        bool block = false;    // a block request, else a message report
        nlohmann::json body;
    };

    static std::shared_ptr<FixtureChatRest> Latest();
    static void SetLatest(std::shared_ptr<FixtureChatRest> state);

    // The state new players start with.
    void SetDefaults(PlayerState defaults);
    void SetPlayer(const std::string& quarnId, PlayerState state);
    PlayerState Player(const std::string& quarnId);
    void SetRulesUpdated(std::string isoTime);
    void SetMaxMessageLength(int32_t length);
    std::vector<Report> Reports() const;

    // The answer of a chat path (status and body without the profile), none for another path.
    struct Answer {
        int status = 200;
        nlohmann::ordered_json body;
    };
    static bool Serves(const std::string& method, const std::string& path);
    Answer Handle(const std::string& path, const std::string& quarnId, const nlohmann::json& body);

private:
    PlayerState& StateOf(const std::string& quarnId);
    nlohmann::ordered_json PlayerData(const std::string& quarnId, const PlayerState& state) const;
    Answer Mute(const std::string& quarnId, PlayerState& state, const nlohmann::json& body, bool mute);
    Answer ReportOrBlock(const std::string& quarnId, const nlohmann::json& body);

    mutable std::mutex m_mutex;
    PlayerState m_defaults;
    std::map<std::string, PlayerState> m_players;
    std::string m_rulesUpdated;
    int32_t m_maxMessageLength;
    std::vector<Report> m_reports;

public:
    FixtureChatRest();
};

}  // namespace pitlune::testing
