#pragma once
// The club side the chat needs of the club server, over the club socket fixture: the club's
// notification log (joins, departures, kicks, role changes, announcements), paged on request
// (10003, answered with 1009: the newest "MaxMessages" entries before the token's position,
// oldest first, with a token while older entries exist), and the live pushes the chat turns
// into lines: a member joined (1007), left (1002) or changed role (1008). Each push also enters
// the log, as the server records it. A helper thread reads the frames the server received; it
// stops with the fixture.

#include "testing/clubsocket/ClubSocketFixture.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pitlune::testing {

class ClubNotificationsFixture {
public:
    // ClubNotificationType values as the server sends them.
    enum class Kind { Join = 0, Leave = 1, Kick = 2, Promoted = 3, Demoted = 4, Announcement = 1000 };

    explicit ClubNotificationsFixture(std::string clubId);
    ~ClubNotificationsFixture();
    ClubNotificationsFixture(const ClubNotificationsFixture&) = delete;
    ClubNotificationsFixture& operator=(const ClubNotificationsFixture&) = delete;

    ClubSocketFixture& Server() { return m_server; }

    // Appends an entry to the log (eventTime in ISO 8601); roles only for Promoted and Demoted.
    void AddNotification(Kind kind, const std::string& quarnId, const std::string& eventTime, int oldRole = -1,
                         int newRole = -1);
    std::size_t LogSize() const;

    // Live pushes; the member is a club-member record's JSON (with "quarnId").
    void PushMemberJoined(const std::string& memberJson);
    void PushMemberLeft(const std::string& quarnId);
    void PushMemberRoleChanged(const std::string& memberJson, int oldRole, int newRole);

    // The notification requests (10003 frames) received so far, as sent.
    std::vector<std::string> Requests() const;

private:
    void Pump();
    void Answer(const std::string& frame);
    std::string PageOf(std::size_t end, std::size_t count) const;

    ClubSocketFixture m_server;
    const std::string m_clubId;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_log;  // oldest first
    std::vector<std::string> m_requests;
    std::atomic<bool> m_stop{false};
    std::thread m_pump;
};

}  // namespace pitlune::testing
