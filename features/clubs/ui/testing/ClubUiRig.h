#pragma once
// Test support of the club screens: the game's club manager over a scripted club socket and a
// recording request handler, the screens' services recording every screen-manager call as a
// line ("open X", "close X", "screen X", "overlay+ X", "overlay- X", "notice N"), a frame
// queue the test steps, and helpers that seat the player in a club by the socket's sync.

#include "features/clubs/core/testing/ClubManagerTesting.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/socket/testing/ScriptedGameSocket.h"
#include "features/clubs/ui/ClubUiServices.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pitlune::clubs_ui::testing {

using QZ::Clubs::QZClubManager;

class FrameQueue {
public:
    std::function<void()> Post(std::function<void()> action) {
        const int id = ++m_next;
        m_pending.emplace_back(id, std::move(action));
        return [this, id] {
            std::erase_if(m_pending, [id](const auto& p) { return p.first == id; });
        };
    }
    // Runs what was posted before this frame began.
    void Step(int frames = 1) {
        for (int f = 0; f < frames; ++f) {
            auto now = std::move(m_pending);
            m_pending.clear();
            for (auto& [id, action] : now) action();
        }
    }
    std::size_t Pending() const { return m_pending.size(); }

private:
    int m_next = 0;
    std::vector<std::pair<int, std::function<void()>>> m_pending;
};

struct ClubUiRig {
    std::shared_ptr<Quarn::SocketNetwork::scripted::ScriptedProvider> sockets =
        std::make_shared<Quarn::SocketNetwork::scripted::ScriptedProvider>();
    std::shared_ptr<Quarn::Clubs::testing::RecordingRequestHandler> rest =
        std::make_shared<Quarn::Clubs::testing::RecordingRequestHandler>();
    Quarn::Clubs::testing::ClubEvents events;
    FrameQueue frames;
    std::vector<std::string> ui;
    std::vector<std::any> popupData;  // the data of each "open" line, in order
    std::vector<std::pair<std::string, std::string>> errors;
    std::set<std::string> flagsOff;
    std::map<base::Guid, base::Guid> invites;  // club id -> invite message id
    bool rulesAccepted = true, chatConsent = true, inboxConsent = true;
    int32_t unseenChat = 0, highestDivision = 10;
    std::optional<base::DateTime> lastMessageSent;
    base::DateTime now = base::DateTime(2026, 5, 1, 12, 0, 0, base::DateTimeKind::Utc);
    std::vector<std::string> clipboard, shared, analytics;
    base::Guid self = base::Guid::NewGuid();
    base::Guid clubId = base::Guid::NewGuid();
    std::unique_ptr<QZClubManager> manager;
    // The club information cache the save would hold (written only when `keepCache` is set
    // before the manager is made, as by the members overlay's bench).
    std::optional<pitlune::ClubInformationCache> informationCache;

    explicit ClubUiRig(bool keepCache = false) {
        QZ::Clubs::QZClubManagerServices s;
        if (keepCache) {
            s.readInformationCache = [this] { return informationCache; };
            s.writeInformationCache = [this](const std::optional<pitlune::ClubInformationCache>& c) { informationCache = c; };
        }
        s.playerId = [this] { return self; };
        s.serverTime = [this] { return now; };
        s.clubsEnabled = [] { return true; };
        s.closePopup = [this](const std::string& p) { ui.push_back("close " + p); };
        s.goToScreen = [this](const std::string& p) { ui.push_back("screen " + p); };
        s.openPopup = [this](const std::string& p, const std::any& d) {
            ui.push_back("open " + p);
            popupData.push_back(d);
        };
        manager = pitlune::EventSubscriberDisposable::Create<QZClubManager>(sockets, rest, s);
        manager->Init();
    }

    ClubUiServices Services() {
        ClubUiServices s;
        s.openPopup = [this](const std::string& p, const std::any& d) {
            ui.push_back("open " + p);
            popupData.push_back(d);
        };
        s.closePopup = [this](const std::string& p) { ui.push_back("close " + p); };
        s.goToScreen = [this](const std::string& p, const std::any&) { ui.push_back("screen " + p); };
        s.openOverlay = [this](const std::string& p) { ui.push_back("overlay+ " + p); };
        s.closeOverlay = [this](const std::string& p) { ui.push_back("overlay- " + p); };
        s.showNotice = [this](ClubNotice n, const std::any&) { ui.push_back(std::string("notice ") + ClubNoticeName(n)); };
        s.nextFrame = [this](std::function<void()> a) { return frames.Post(std::move(a)); };
        s.featureFlag = [this](const std::string& f) { return !flagsOff.count(f); };
        s.serverTime = [this] { return now; };
        s.logError = [this](const std::string& section, const std::string& line) { errors.emplace_back(section, line); };
        s.analytics = [this](const std::string& e, const std::string&) { analytics.push_back(e); };
        s.hasPendingInvite = [this](const base::Guid& c) { return invites.count(c) > 0; };
        s.pendingInviteMessageId = [this](const base::Guid& c) { return invites.count(c) ? invites[c] : base::Guid(); };
        s.chatRulesAccepted = [this] { return rulesAccepted; };
        s.canAccessClubChat = [this] { return chatConsent; };
        s.canAccessClubInboxUserMessages = [this] { return inboxConsent; };
        s.unseenChatMessages = [this] { return unseenChat; };
        s.highestDivision = [this] { return highestDivision; };
        s.timeOfLastInboxMessageSent = [this] { return lastMessageSent; };
        s.copyToClipboard = [this](const std::string& t) { clipboard.push_back(t); };
        s.share = [this](const std::string& t, const std::string& subject) { shared.push_back(t + "|" + subject); };
        return s;
    }

    static std::shared_ptr<QZ::Clubs::QZClubMember> Member(const base::Guid& id, QZ::Clubs::QZClubRole role,
                                                           const std::string& name, int64_t points) {
        auto m = std::make_shared<QZ::Clubs::QZClubMember>();
        m->quarnId = id;
        m->role = static_cast<int32_t>(role);
        m->displayName = name;
        m->clubPoints = points;
        return m;
    }

    // Seats the player in a club of the given members (the player first, with `selfRole`).
    void JoinByMembers(QZ::Clubs::QZClubRole selfRole, std::vector<std::shared_ptr<QZ::Clubs::QZClubMember>> others,
                       int32_t maxMembers = 25, int64_t selfPoints = 10) {
        auto sync = std::make_shared<QZ::Clubs::QZClubSyncMessage>();
        sync->club = std::make_shared<QZ::Clubs::QZClub>();
        sync->club->clubId = clubId;
        sync->club->name = "Pit Crew";
        sync->club->clubDivision = 4;
        others.insert(others.begin(), Member(self, selfRole, "me", selfPoints));
        sync->club->numMembers = static_cast<int32_t>(others.size());
        sync->clubMembers = others;
        sync->clubsConfig = std::make_shared<QZ::Clubs::ClubsConfigObject>();
        sync->clubsConfig->clubMaxMembers = maxMembers;
        // The club manager's own league and inbox refresh themselves on a join; those requests are
        // the manager's, not the screens', so they are left out of what the tests read.
        const std::size_t before = rest->sent.size();
        pitlune::EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Network_ReceivedUserClubSync,
                                                  pitlune::EventParameter(sync));
        rest->sent.erase(rest->sent.begin() + static_cast<std::ptrdiff_t>(before), rest->sent.end());
    }

    // Another club, wrapped as the openers of the profile popup wrap it.
    static std::shared_ptr<QZUserClub> OtherClub(Quarn::Clubs::ClubJoinType type, int32_t members = 5,
                                                 int32_t minDivision = 0) {
        auto user = std::make_shared<QZUserClub>();
        user->Club = std::make_shared<QZClubModel>();
        user->Club->ClubId = base::Guid::NewGuid();
        user->Club->Name = "Other";
        user->Club->JoinType = type;
        user->Club->NumMembers = members;
        user->Club->MinWeeklyLeagueDivision = minDivision;
        user->Club->ShortCode = "ABCD1234";
        return user;
    }

    bool Saw(const std::string& line) const { return std::find(ui.begin(), ui.end(), line) != ui.end(); }
    std::size_t Count(const std::string& line) const { return static_cast<std::size_t>(std::count(ui.begin(), ui.end(), line)); }
    // The paths of the requests sent so far.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& s : rest->sent) paths.push_back(s.call.Url);
        return paths;
    }
};

}  // namespace pitlune::clubs_ui::testing
