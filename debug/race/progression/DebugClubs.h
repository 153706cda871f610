#pragma once
// "Clubs": the player's club as the club manager holds it, the members' reputation changed in
// memory (to try the club screens and the reputation cache that spots gains between visits),
// and the manager's ordinary club requests: create, join, leave, invite, fetch by id. A club or
// invitee text that is not a GUID ends that press in the panel's error labels; nothing is sent.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/clubs/game/ClubInformationCache.h"
#include "features/clubs/game/QZClubModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

struct DebugClubsServices {
    using Members = std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>>;
    std::function<bool()> featureEnabled;     // FeatureFlagKey ClubsEnabled
    std::function<bool()> managerPresent;     // Game.QZClubManager
    std::function<int32_t()> currentDivision; // LeaderboardManager.CurrentDivision
    std::function<bool()> isUserInClub;
    std::function<std::shared_ptr<QZClubModel>()> club;
    std::function<Members()> members;         // the player club's members
    std::function<bool()> canSendInvites;     // the player's role has SendInvites
    std::function<ClubInformationCache*()> cache;          // the save's; null when it holds none
    std::function<ClubInformationCache&()> cacheForWrite;  // created when the save holds none
    std::function<void()> writeSave;
    std::function<void()> routeMembersReceived;            // ClubEventCode.Club_MembersReceived (49)
    std::function<std::string(const std::string& key)> localise;
    std::function<void()> leaveClub;
    std::function<void(std::shared_ptr<QZClubModel>, const std::string& currency)> createClub;
    std::function<void(base::Guid)> joinClub;
    std::function<void(base::Guid)> invitePlayer;
    std::function<void(base::Guid)> searchClubById;
    std::function<void()> saveCurrentRepToCache;
    std::function<void(std::shared_ptr<QZClubModel>)> shareClub;
    std::function<void()> fakeExhibitionResults;
    std::function<int32_t(int32_t minInclusive, int32_t maxExclusive)> randomRange;  // the engine's
};

class DebugClubs : public DebugSectionBehaviour {
public:
    static constexpr const char* k_joinClubId = "0f020792-05dc-453d-8f43-f23bd0121029";

    DebugClubs(DebugGui& gui, DebugClubsServices services);

    void DebugGenerateRandomRepForMembers(int32_t min, int32_t max);
    void DebugSetAllPlayersRepTo(int32_t rep);
    void DebugGenerateRandomRepMoreThanCachedAverage();
    void ZeroAllRepInCache();

    std::string m_inviteeId, m_clubIdToFetch, m_repToSet;

protected:
    void draw() override;

private:
    void DrawMyClub(const QZClubModel& club);
    // The GUID in the text; a text that is no GUID fails the press (the panel shows why).
    static base::Guid ParseGuidOrFail(const std::string& text, const char* what);
    DebugClubsServices::Members Members() const;

    DebugClubsServices m_services;
};

}  // namespace pitlune
