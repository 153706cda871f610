/*
 * Keeps one club's log of membership events and serves it in pages to clients that ask over the
 * club socket. The push methods first add an entry to the log and then send the live message, so a
 * client that asks for history on receiving the push finds the event there. A helper thread polls
 * the received frames and answers the history requests among them. The log and the recorded
 * requests are shared between that thread and the test's, under one mutex.
 */
#include "testing/clubsocket/ClubNotificationsFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace pitlune::testing {
namespace {

// Uses the machine's clock in whole seconds, so events pushed within the same second carry the
// same time and only their place in the log orders them.
std::string Now() {
    const auto seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The member's id from a club-member record, empty when it has none.
std::string MemberId(const std::string& memberJson) {
    // Text that does not parse also ends up as an empty id instead of an exception, and the
    // callers log the event all the same.
    const nlohmann::json member = nlohmann::json::parse(memberJson, nullptr, false);
    return member.is_object() && member.contains("quarnId") && member["quarnId"].is_string() ? member["quarnId"].get<std::string>()
                                                                                              : std::string();
}

// Both the page size when a request names none and the upper limit when it does.
constexpr std::size_t k_largestPage = 100;

}  // namespace

ClubNotificationsFixture::ClubNotificationsFixture(std::string clubId) : m_clubId(std::move(clubId)) {
    m_pump = std::thread([this] { Pump(); });
}

ClubNotificationsFixture::~ClubNotificationsFixture() {
    m_stop = true;
    m_pump.join();
}

void ClubNotificationsFixture::AddNotification(Kind kind, const std::string& quarnId, const std::string& eventTime,
                                               int oldRole, int newRole) {
    // ordered_json writes the keys in the order given here, whereas plain nlohmann::json would
    // sort them by name.
    nlohmann::ordered_json entry = {{"clubId", m_clubId},
                                    {"quarnId", quarnId},
                                    {"eventType", static_cast<int>(kind)},
                                    {"eventTime", eventTime},
                                    {"region", "we"},
                                    {"metadataObjects", nullptr}};
    // For the other kinds the metadata stays null and the two role arguments are ignored.
    if (kind == Kind::Promoted || kind == Kind::Demoted) entry["metadataObjects"] = {{"oldRole", oldRole}, {"newRole", newRole}};
    std::lock_guard lock(m_mutex);
    m_log.push_back(entry.dump());
}

std::size_t ClubNotificationsFixture::LogSize() const {
    std::lock_guard lock(m_mutex);
    return m_log.size();
}

void ClubNotificationsFixture::PushMemberJoined(const std::string& memberJson) {
    AddNotification(Kind::Join, MemberId(memberJson), Now());
    // The record is pasted into the message as it stands, so the caller has to pass valid JSON.
    m_server.PushControl(1007, R"({"clubMember":)" + memberJson + "}");
}

void ClubNotificationsFixture::PushMemberLeft(const std::string& quarnId) {
    AddNotification(Kind::Leave, quarnId, Now());
    m_server.PushControl(1002, nlohmann::json{{"quarnId", quarnId}}.dump());
}

void ClubNotificationsFixture::PushMemberRoleChanged(const std::string& memberJson, int oldRole, int newRole) {
    // A higher number is the higher role: 1 to 2 is logged as a promotion, 2 to 1 as a demotion.
    AddNotification(newRole > oldRole ? Kind::Promoted : Kind::Demoted, MemberId(memberJson), Now(), oldRole, newRole);
    m_server.PushControl(1008, R"({"clubMember":)" + memberJson + "}");
}

std::vector<std::string> ClubNotificationsFixture::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void ClubNotificationsFixture::Pump() {
    std::size_t seen = 0;
    while (!m_stop) {
        const auto received = m_server.Received();
        for (; seen < received.size(); ++seen) Answer(received[seen]);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Entries [end - count, end) of the log, oldest first; the token names the next older end.
std::string ClubNotificationsFixture::PageOf(std::size_t end, std::size_t count) const {
    end = std::min(end, m_log.size());
    // With five entries and a count of 2 the pages are [3, 5) with token "3", [1, 3) with token
    // "1" and [0, 1) with a null token. The caller holds the mutex.
    const std::size_t begin = end > count ? end - count : 0;
    std::string logs = "[";
    for (std::size_t i = begin; i < end; ++i) logs += (i > begin ? "," : "") + m_log[i];
    logs += "]";
    const std::string token = begin > 0 ? R"({"NextPartitionKey":")" + m_clubId + R"(","NextRowKey":")" + std::to_string(begin) +
                                              R"(","NextTableName":"notifications"})"
                                        : "null";
    return R"({"Message":{"Logs":)" + logs + R"(,"SearchStart":")" + Now() + R"(","Token":)" + token + "}}";
}

void ClubNotificationsFixture::Answer(const std::string& text) {
    const nlohmann::json frame = nlohmann::json::parse(text, nullptr, false);
    // Other frames are dropped before they are recorded, so Requests lists history requests only.
    if (!frame.is_object() || frame.value("MessageType", -1) != 10003) return;
    const nlohmann::json message = frame.contains("Message") && frame["Message"].is_object() ? frame["Message"] : nlohmann::json::object();
    std::size_t count = k_largestPage;
    if (message.contains("MaxMessages") && message["MaxMessages"].is_number_integer()) {
        // 0 and -5 become 1, and 500 becomes 100. Clamping comes before the cast, which would turn
        // a negative number into a huge one. The minimum of 1 also matters for paging: a count of
        // 0 would give a token naming the same end again.
        count = static_cast<std::size_t>(std::clamp<int64_t>(message["MaxMessages"].get<int64_t>(), 1, k_largestPage));
    }
    // A token the fixture did not make pages from the newest end, as a first request does.
    std::size_t end = SIZE_MAX;
    if (message.contains("Token") && message["Token"].is_object()) {
        const nlohmann::json& row = message["Token"]["NextRowKey"];
        const std::string key = row.is_string() ? row.get<std::string>() : std::string();
        // The limit to nine digits keeps stoul from throwing on a number too large for it.
        if (!key.empty() && key.size() < 10 && key.find_first_not_of("0123456789") == std::string::npos) end = std::stoul(key);
    }
    std::string page;
    {
        std::lock_guard lock(m_mutex);
        // The request is recorded before the page goes out, so a test that has seen the answer
        // finds its request in Requests.
        m_requests.push_back(text);
        page = PageOf(end, count);
    }
    m_server.PushControl(1009, page);
}

}  // namespace pitlune::testing
