#pragma once
// The chat server as the chat's tests see it, over the club socket fixture's TLS websocket
// server: the upgrade must carry an accepted token and a "ClubId" in its query (else the
// connection is closed with 1008 and a plain reason); on every open it sends the club's history
// (1001, newest page of its log, with a token when older entries exist); it answers a
// keep-alive (0) with one, fans a client chat message (10001) out as a ServerChat (1000) whose
// sender is the token's player and whose profanity hits come from the word list, and answers a
// history request (10002) with the next older page (1004). Scripts pass through to the club
// fixture: pushes (2, 1002, 1003 ...), closes with any code and reason, drops, a handshake that
// never ends. A helper thread reads the frames the server received; it stops with the fixture.
// A clubmate's message (Say) is kept in the club's log and told live to the open connection of
// that club, as the server fans out what another member sent; the club's members may answer each
// message the connected player sends (SetAnswers), told after his.

#include "testing/clubsocket/ClubSocketFixture.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pitlune::testing {

class ChatSocketFixture {
public:
    static constexpr int kPageSize = 20;

    ChatSocketFixture();
    ~ChatSocketFixture();
    ChatSocketFixture(const ChatSocketFixture&) = delete;
    ChatSocketFixture& operator=(const ChatSocketFixture&) = delete;

    ClubSocketFixture& Server() { return m_server; }
    // The URL with the token and club in the query, as the client's endpoint table gives it.
    std::string Url(const std::string& token, const std::string& clubId) const;

    // A player who may connect with the token.
    void AcceptPlayer(const std::string& token, const std::string& quarnId);
    // Players known by their token at the upgrade: the player's id, none to refuse the token
    // (asked on the server's threads; it must not call back into the fixture).
    void AcceptPlayers(std::function<std::optional<std::string>(const std::string& token)> quarnIdOf);
    void AddProfanity(const std::string& word);
    // Appends an entry to the club's log (a ClubChatLogObject's JSON), as if sent earlier.
    void AddLogEntry(const std::string& clubId, const std::string& entryJson);
    std::size_t LogSize(const std::string& clubId) const;
    // A message of the member `quarnId` of the club: kept in its log and told (1000) to the open
    // connection when it is that club's.
    void Say(const std::string& clubId, const std::string& quarnId, const std::string& content);
    // Who answers each message the connected player sends, and what (member id, text), in order.
    using Answers = std::function<std::vector<std::pair<std::string, std::string>>(const std::string& content)>;
    void SetAnswers(Answers answers);
    // The server's clock (Unix milliseconds) the messages it makes are stamped with; none: the system's.
    void SetClock(std::function<int64_t()> nowMilliseconds);

    // Client frames of the chat's own types (0, 10001, 10002) received so far.
    std::vector<std::string> ChatFrames() const;

private:
    void Pump();
    void OnOpen(const std::string& target);
    void OnFrame(const std::string& text);
    std::string PageOf(const std::string& clubId, std::size_t end) const;
    // A ServerChat entry of the member, kept in the club's log (under the lock); its envelope's message.
    std::string LoggedEntry(const std::string& clubId, const std::string& quarnId, const std::string& content, int32_t kind,
                            const nlohmann::json& hits);
    std::string Now() const;  // under the lock

    ClubSocketFixture m_server;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_players;  // token -> quarnId
    std::function<std::optional<std::string>(const std::string&)> m_quarnIdOf;
    std::set<std::string> m_profanity;
    std::map<std::string, std::vector<std::string>> m_logs;  // club -> entries, oldest first
    std::string m_currentClub;
    std::string m_currentPlayer;
    std::vector<std::string> m_chatFrames;
    Answers m_answers;
    std::function<int64_t()> m_clock;
    mutable int64_t m_lastStamp = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_pump;
};

}  // namespace pitlune::testing
