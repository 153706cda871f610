/*
 * Plays the chat server by polling: a helper thread watches the club server for opened connections
 * and received frames, and turns them into pushed replies. Opening a connection fixes the current
 * club and player, and later frames are credited to them. Live messages and history pages come
 * from the same per-club logs, so what was pushed can be paged again later. One mutex guards the
 * logs, players, clock and recorded frames, which the test's threads and the helper thread share.
 * Replies are built under that lock and pushed after it is released.
 */
#include "testing/clubsocket/ChatSocketFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <random>
#include <sstream>

namespace pitlune::testing {
namespace {

// Returns the value as written, without percent-decoding, and an empty string when the key is
// absent. The first match wins and only the first '=' splits: with "/chat?k=a=b&ClubId=c7", "k"
// gives "a=b" and "ClubId" gives "c7".
std::string QueryValue(const std::string& target, const std::string& key) {
    const std::size_t query = target.find('?');
    if (query == std::string::npos) return {};
    std::stringstream pairs(target.substr(query + 1));
    std::string pair;
    while (std::getline(pairs, pair, '&')) {
        const std::size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.substr(0, eq) == key) return pair.substr(eq + 1);
    }
    return {};
}

// The fixed seed gives the same sequence of ids in each run. The text has a version 4 GUID's
// shape, 36 characters and the terminator. The generator is shared state without a lock of its
// own; LoggedEntry calls this with the fixture's mutex held.
std::string NewId() {
    static std::mt19937_64 random(42);
    char text[37];
    const uint64_t a = random(), b = random();
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-8%03x-%012llx", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>(a >> 16 & 0xFFFF), static_cast<unsigned>(a & 0xFFF), static_cast<unsigned>(b >> 48 & 0xFFF),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

// Milliseconds since the epoch as ISO 8601 text with its milliseconds.
std::string IsoTime(int64_t milliseconds) {
    // strftime has no field for milliseconds, so whole seconds and remainder are written apart:
    // 1234 splits into 1 and 234 and gives "1970-01-01T00:00:01.234Z".
    const auto seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(milliseconds % 1000));
    return std::string(text) + fraction;
}

}  // namespace

// Each message the server stamps comes after the one before, as the server's log orders them.
std::string ChatSocketFixture::Now() const {
    const int64_t now = m_clock ? m_clock()
                                : std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // With a clock standing at 5000 the stamps are 5000, 5001, 5002; a clock set back also goes on
    // from the last stamp. History pages take their SearchStart from here too, so they use up a
    // stamp.
    m_lastStamp = std::max(now, m_lastStamp + 1);
    return IsoTime(m_lastStamp);
}

ChatSocketFixture::ChatSocketFixture() {
    m_server.SetSyncBody(std::nullopt);
    m_server.SetWithholdAcks(true);  // 10001 and 10002 are chat messages here, not channel requests
    // The thread starts last, once the server has its settings, because Pump uses the server at
    // once.
    m_pump = std::thread([this] { Pump(); });
}

ChatSocketFixture::~ChatSocketFixture() {
    m_stop = true;
    // The thread must have ended before the members it uses are destroyed, and destroying a
    // std::thread that is still joinable ends the program.
    m_pump.join();
}

std::string ChatSocketFixture::Url(const std::string& token, const std::string& clubId) const {
    return m_server.Url("/chat") + "?Authorization=Bearer%20" + token + "&Quarn-App-Version=1&Quarn-Data-Version=2&ClubId=" + clubId;
}

void ChatSocketFixture::AcceptPlayer(const std::string& token, const std::string& quarnId) {
    m_server.AcceptToken(token);
    std::lock_guard lock(m_mutex);
    m_players[token] = quarnId;
}

void ChatSocketFixture::AcceptPlayers(std::function<std::optional<std::string>(const std::string& token)> quarnIdOf) {
    // The check captures its own copy, so the server can call it without the fixture's mutex. That
    // copy has to be made before the parameter is moved into the member that OnOpen uses.
    m_server.SetTokenCheck([quarnIdOf](const std::string& token) { return quarnIdOf(token).has_value(); });
    std::lock_guard lock(m_mutex);
    m_quarnIdOf = std::move(quarnIdOf);
}

void ChatSocketFixture::AddProfanity(const std::string& word) {
    std::lock_guard lock(m_mutex);
    m_profanity.insert(word);
}

void ChatSocketFixture::AddLogEntry(const std::string& clubId, const std::string& entryJson) {
    std::lock_guard lock(m_mutex);
    // The entry is pasted into pages as it stands, so it must be valid JSON. The log is not sorted
    // by time: older entries have to be added first.
    m_logs[clubId].push_back(entryJson);
}

std::size_t ChatSocketFixture::LogSize(const std::string& clubId) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_logs.find(clubId);
    return it == m_logs.end() ? 0 : it->second.size();
}

void ChatSocketFixture::Say(const std::string& clubId, const std::string& quarnId, const std::string& content) {
    std::string reply;
    {
        std::lock_guard lock(m_mutex);
        const std::string entry = LoggedEntry(clubId, quarnId, content, 0, nlohmann::json::array());
        // The message is logged for whichever club it names, but only the current club's is
        // pushed; an empty reply means there is nothing to push.
        if (clubId == m_currentClub) reply = R"({"Message":)" + entry + "}";
    }
    if (!reply.empty()) m_server.PushPlain(1000, reply);
}

// The function is called on the helper thread with the mutex held, so calling back into a method
// that locks it would deadlock. The same goes for the clock given to SetClock.
void ChatSocketFixture::SetAnswers(Answers answers) {
    std::lock_guard lock(m_mutex);
    m_answers = std::move(answers);
}

void ChatSocketFixture::SetClock(std::function<int64_t()> nowMilliseconds) {
    std::lock_guard lock(m_mutex);
    m_clock = std::move(nowMilliseconds);
}

// The same text goes into the log and back to the caller, so the live message and its later copy
// in a page agree in id and time. The caller must hold the mutex.
std::string ChatSocketFixture::LoggedEntry(const std::string& clubId, const std::string& quarnId, const std::string& content, int32_t kind,
                                           const nlohmann::json& hits) {
    const nlohmann::json entry = {{"MessageId", NewId()},           {"QuarnId", quarnId},  {"Region", "eu"},
                                  {"MessageTime", Now()},           {"ClubChatMessageType", kind},
                                  {"Content", content},             {"ProfanityResult", hits}};
    std::string text = entry.dump();
    m_logs[clubId].push_back(text);
    return text;
}

std::vector<std::string> ChatSocketFixture::ChatFrames() const {
    std::lock_guard lock(m_mutex);
    return m_chatFrames;
}

void ChatSocketFixture::Pump() {
    int opened = 0;
    std::size_t seen = 0;
    while (!m_stop) {
        // Opens are handled before frames in each turn, because OnFrame relies on the club and
        // player that OnOpen sets.
        if (m_server.OpenedTotal() > opened) {
            ++opened;
            const auto targets = m_server.Targets();
            if (!targets.empty()) OnOpen(targets.back());
        }
        const auto received = m_server.Received();
        for (; seen < received.size(); ++seen) OnFrame(received[seen]);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Entries [begin, end) of the club's log as one page; a token names the next older end.
std::string ChatSocketFixture::PageOf(const std::string& clubId, std::size_t end) const {
    const auto it = m_logs.find(clubId);
    const std::vector<std::string> none;
    const std::vector<std::string>& log = it == m_logs.end() ? none : it->second;
    end = std::min(end, log.size());
    // With 45 entries the first page is [25, 45) with token "25", the next [5, 25) with token "5",
    // the last [0, 5) with a null token. Comparing before subtracting keeps the unsigned result
    // from wrapping on a short log.
    const std::size_t begin = end > static_cast<std::size_t>(kPageSize) ? end - kPageSize : 0;
    std::string logs = "[";
    for (std::size_t i = begin; i < end; ++i) logs += (i > begin ? "," : "") + log[i];
    logs += "]";
    const std::string token =
        begin > 0 ? R"({"NextPartitionKey":")" + clubId + R"(","NextRowKey":")" + std::to_string(begin) + R"(","NextTableName":"chat"})"
                  : "null";
    return R"({"Message":{"Logs":)" + logs + R"(,"SearchStart":")" + Now() + R"(","Token":)" + token + "}}";
}

void ChatSocketFixture::OnOpen(const std::string& target) {
    const std::string token = QueryValue(target, "Authorization").substr(std::string("Bearer%20").size());
    const std::string club = QueryValue(target, "ClubId");
    std::string page;
    {
        std::lock_guard lock(m_mutex);
        const auto player = m_players.find(token);
        std::optional<std::string> quarnId;
        // A player registered by token takes precedence; the lookup function is asked only for
        // tokens not in the map.
        if (player != m_players.end()) {
            quarnId = player->second;
        } else if (m_quarnIdOf) {
            quarnId = m_quarnIdOf(token);
        }
        if (!club.empty() && quarnId) {
            m_currentClub = club;
            m_currentPlayer = *quarnId;
            page = PageOf(club, SIZE_MAX);
        }
    }
    // PageOf returns at least its envelope, even for a club without a log, so an empty page can
    // only mean that the club or the player was missing.
    if (page.empty()) {
        m_server.CloseAll(1008, "No club or player");
        return;
    }
    m_server.PushPlain(1001, page);
}

void ChatSocketFixture::OnFrame(const std::string& text) {
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and is dropped on the next line.
    const nlohmann::json frame = nlohmann::json::parse(text, nullptr, false);
    if (!frame.is_object() || !frame.contains("MessageType")) return;
    const int type = frame.value("MessageType", -1);
    if (type != 0 && type != 10001 && type != 10002) return;
    std::string reply;
    int replyType = 0;
    std::vector<std::string> answers;
    {
        std::lock_guard lock(m_mutex);
        m_chatFrames.push_back(text);
        const nlohmann::json message = frame.value("Message", nlohmann::json::object());
        if (type == 0) {
            reply = "{}";
        } else if (type == 10001) {
            const std::string content = message.value("Content", "");
            nlohmann::json hits = nlohmann::json::array();
            for (const std::string& word : m_profanity) {
                // The match is a case-sensitive substring search, so "bad" also hits "badge".
                // There is one hit for each listed word however often it occurs, and the content
                // itself is passed on unchanged.
                if (content.find(word) != std::string::npos) hits.push_back({{"Word", word}, {"WordIndex", 0}, {"WordLenght", word.size()}});
            }
            reply = R"({"Message":)" + LoggedEntry(m_currentClub, m_currentPlayer, content, message.value("MessageType", 0), hits) + "}";
            replyType = 1000;
            // The clubmates' answers to a text, after it (an emote or a loadout gets none).
            if (m_answers && message.value("MessageType", 0) == 0) {
                // The answers are logged right after the player's message and pushed in the same
                // order below, so the live order and the history agree.
                for (const auto& [member, said] : m_answers(content)) {
                    answers.push_back(R"({"Message":)" + LoggedEntry(m_currentClub, member, said, 0, nlohmann::json::array()) + "}");
                }
            }
        } else {
            std::size_t end = SIZE_MAX;
            // A token the fixture did not make pages from the start, as a fresh request does.
            if (message.contains("Token") && message["Token"].is_object()) {
                const nlohmann::json& row = message["Token"]["NextRowKey"];
                const std::string key = row.is_string() ? row.get<std::string>() : std::string();
                // Digits only and at most nine of them, so stoul cannot throw: 999999999 fits even
                // a 32-bit unsigned long. A number past the end of the log is cut back in PageOf.
                if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos && key.size() < 10) {
                    end = std::stoul(key);
                }
            }
            reply = PageOf(m_currentClub, end);
            replyType = 1004;
        }
    }
    m_server.PushPlain(replyType, reply);
    for (const std::string& answer : answers) m_server.PushPlain(1000, answer);
}

}  // namespace pitlune::testing
