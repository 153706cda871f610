#pragma once
// The record every caller builds to open the player profile popup (`PlayerProfileData`: one
// player, with the club when there is one) and the popup's payload (`UIPlayerProfilePopupData`:
// the players stepped through, the one shown first, whose they are). The player bar, the club
// member lists, the club inbox and the leaderboards build them; the popup reads them. Header
// only, so the club rooms open the popup without linking the home's behaviours.

#include "base/Guid.h"
#include "features/clubs/game/QZClubMemberModel.h"
#include "ui/core/ScreenPayloads.h"
#include "wire/clubs/ClubMemberRecords.h"
#include "wire/core/messages/ClubRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

using QZ::Clubs::QZClubRole;

enum class ClubMemberOnlineStateObject : int32_t { Unknown = -1, Offline = 0, Online = 1 };

struct PlayerProfileData {
    struct ClubData {
        std::string m_clubName;
        QZClubRole m_role = QZClubRole::None;
        ClubMemberOnlineStateObject m_onlineState = ClubMemberOnlineStateObject::Unknown;
        QZ::Clubs::QZClubBadge m_clubBadge;
    };

    base::Guid m_quarnId;
    std::string m_displayName;
    std::string m_socialId;
    std::string m_frameId;
    std::string m_region;
    std::optional<ClubData> m_clubData;
    std::string m_pitPassProId;

    PlayerProfileData() = default;
    // A member of a club's list (the member lists, the club tournament leaderboard, the chat's
    // message menu): the club's name and badge as given, role and online state the member's.
    PlayerProfileData(const ::QZClubMemberModel& member, const QZ::Clubs::QZClubBadge& badge, std::string clubName)
        : m_quarnId(member.QuarnId),
          m_displayName(member.DisplayName.value_or("")),
          m_socialId(member.SocialId.value_or("")),
          m_frameId(member.ProfileFrame.value_or("")),
          m_region(member.Region.value_or("")),
          m_clubData(ClubData{std::move(clubName), member.ClubRole(),
                              static_cast<ClubMemberOnlineStateObject>(static_cast<int32_t>(member.OnlineState)), badge}),
          m_pitPassProId(member.PitPassProId.value_or("")) {}
    // The sender of a club message: the role as given, the online state unknown.
    PlayerProfileData(base::Guid id, std::string name, std::string socialId, std::string frameId, std::string region,
                      const QZ::Clubs::QZClubBadge& badge, std::string clubName, QZClubRole role, std::string pitPassProId)
        : m_quarnId(id),
          m_displayName(std::move(name)),
          m_socialId(std::move(socialId)),
          m_frameId(std::move(frameId)),
          m_region(std::move(region)),
          m_clubData(ClubData{std::move(clubName), role, ClubMemberOnlineStateObject::Unknown, badge}),
          m_pitPassProId(std::move(pitPassProId)) {}
    // A player in a club known by its name and badge alone (league and race weekend rows, the
    // player bar): no role.
    PlayerProfileData(base::Guid id, std::string name, std::string socialId, std::string frameId, std::string region,
                      const QZ::Clubs::QZClubBadge& badge, std::string clubName, std::string pitPassProId)
        : PlayerProfileData(id, std::move(name), std::move(socialId), std::move(frameId), std::move(region), badge,
                            std::move(clubName), QZClubRole::None, std::move(pitPassProId)) {}
    // A player without a club (and a club join request's sender).
    PlayerProfileData(base::Guid id, std::string name, std::string socialId, std::string frameId, std::string region,
                      std::string pitPassProId)
        : m_quarnId(id),
          m_displayName(std::move(name)),
          m_socialId(std::move(socialId)),
          m_frameId(std::move(frameId)),
          m_region(std::move(region)),
          m_pitPassProId(std::move(pitPassProId)) {}

    void UpdatePlayerName(std::string newName) { m_displayName = std::move(newName); }
};

enum class PlayerProfilePopupState : int32_t { PlayersProfile = 0, PlayersClubMembers = 1, OtherClubMembers = 2, OtherProfile = 3 };

// The profile popup's payload: the profiles it steps through and whose they are.
class UIPlayerProfilePopupData : public QuarnPopupData {
public:
    UIPlayerProfilePopupData() = default;
    UIPlayerProfilePopupData(int32_t startingPlayerIndex, std::vector<PlayerProfileData> profiles, PlayerProfilePopupState state)
        : StartingPlayerIndex(startingPlayerIndex), PlayerProfiles(std::move(profiles)), ProfilePopupState(state) {}
    int32_t StartingPlayerIndex = 0;
    std::vector<PlayerProfileData> PlayerProfiles;
    PlayerProfilePopupState ProfilePopupState = PlayerProfilePopupState::PlayersProfile;
};

}  // namespace pitlune
