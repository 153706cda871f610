#pragma once
// The club member records the backend sends: a member, its points and online state, the
// player's own club data and the club socket's sync body. Only read, never written.
//
// Two readers read them: the wire reader (base/JsonWireReader.h) for REST replies, and the
// reader of the club socket's bodies (SocketBodyReader.h). A member's "clubPoints" and
// "onlineState" are known only to the second: from a REST reply a member has 0 points and
// the state Unknown, and the values arrive as separate entries.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"
#include "base/Record.h"
#include "wire/core/messages/SyncClubRecords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Quarn::Clubs::DTOs {

// The generic layer's view of a member's standing.
enum class ClubMemberRole : int32_t { None = -1, Member = 0, Owner = 1 };

enum class ClubMemberOnlineStateObject : int32_t { Unknown = -1, Offline = 0, Online = 1 };
BASE_WIRE_ENUM(ClubMemberOnlineStateObject, Unknown, Offline, Online)

// One member's points (int32 here, int64 in the member).
class ClubLeaderboardEntryObject {
public:
    base::Guid quarnId;
    int32_t clubPoints = 0;

    BASE_WIRE(ClubLeaderboardEntryObject, void, ReceiveOnly, (quarnId, clubPoints), ())
    BASE_RECORD(ClubLeaderboardEntryObject, quarnId, clubPoints)
};

// One member's online state; an absent state reads as Offline.
class ClubMemberStatusObject {
public:
    base::Guid quarnId;
    ClubMemberOnlineStateObject onlineState = ClubMemberOnlineStateObject::Offline;

    BASE_WIRE(ClubMemberStatusObject, void, ReceiveOnly, (quarnId, onlineState), ())
    BASE_RECORD(ClubMemberStatusObject, quarnId, onlineState)
};

class ClubMember {
public:
    virtual ~ClubMember() = default;

    base::Guid quarnId;
    base::WireText displayName;
    base::WireText socialId;
    int32_t role = 0;  // the game reads it as a QZClubRole
    base::WireText region;
    int64_t clubPoints = 0;  // socket bodies only
    ClubMemberOnlineStateObject onlineState = ClubMemberOnlineStateObject::Unknown;  // socket bodies only

    // Points never go down through these.
    void UpdateClubPoints(int64_t points);
    void UpdateData(const std::shared_ptr<ClubLeaderboardEntryObject>& leaderboardEntry);
    void UpdateData(const std::shared_ptr<ClubMemberStatusObject>& status);

    BASE_WIRE(ClubMember, void, ReceiveOnly, (quarnId, displayName, socialId, role, region), ())
    BASE_RECORD(ClubMember, quarnId, displayName, socialId, role, region, clubPoints, onlineState)
};

// Owner when the member owns the club, Member for any other member, None without a member.
ClubMemberRole GetMemberRole(const Club& club, const ClubMember* member);

}  // namespace Quarn::Clubs::DTOs

namespace QZ::Clubs {

// The game's reading of a member's "role".
enum class QZClubRole : int32_t { None = -1, Member = 0, ViceCaptain = 1, Captain = 2, President = 3 };

// The game's member: its own two keys come before the five of the generic member.
class QZClubMember : public Quarn::Clubs::DTOs::ClubMember {
public:
    base::WireText profileFrame;
    base::WireText pitPassProId;

    QZClubRole Role() const { return static_cast<QZClubRole>(role); }

    BASE_WIRE(QZClubMember, Quarn::Clubs::DTOs::ClubMember, ReceiveOnly, (profileFrame, pitPassProId), ())
    BASE_RECORD_DERIVED(QZClubMember, Quarn::Clubs::DTOs::ClubMember, profileFrame, pitPassProId)
};

// The player's own club data in the sync body; "clubPoints" is the club's points total.
class ClubPlayerDataObject {
public:
    int32_t rank = 0;
    base::DateTime lastRepActivity;
    base::Guid quarnId;
    base::WireText appId;
    base::Guid clubId;
    int32_t clubPoints = 0;

    BASE_WIRE(ClubPlayerDataObject, void, ReceiveOnly, (rank, lastRepActivity, quarnId, appId, clubId, clubPoints), ())
    BASE_RECORD(ClubPlayerDataObject, rank, lastRepActivity, quarnId, appId, clubId, clubPoints)
};

// The body of the club socket's Sync message: the whole state of the player's club.
class QZClubSyncMessage {
public:
    std::shared_ptr<ClubsConfigObject> clubsConfig;
    std::shared_ptr<QZClub> club;
    std::shared_ptr<ClubPlayerDataObject> clubPlayerData;
    base::WireRecordArray<QZClubMember> clubMembers;
    base::WireRecordArray<Quarn::Clubs::DTOs::ClubMemberStatusObject> memberStatus;
    base::WireRecordArray<Quarn::Clubs::DTOs::ClubLeaderboardEntryObject> clubLeaderboard;

    BASE_WIRE(QZClubSyncMessage, void, ReceiveOnly,
              (clubsConfig, club, clubPlayerData, clubMembers, memberStatus, clubLeaderboard), ())
    BASE_RECORD(QZClubSyncMessage, clubsConfig, club, clubPlayerData, clubMembers, memberStatus, clubLeaderboard)
};

}  // namespace QZ::Clubs

// Compiled once in ClubMemberRecordsWire.cpp, the tests' helpers in ClubMemberRecordsWireTesting.cpp.
#define PITLUNE_WIRE_CLUB_MEMBER_RECORDS \
    Quarn::Clubs::DTOs::ClubLeaderboardEntryObject, \
    Quarn::Clubs::DTOs::ClubMemberStatusObject, \
    Quarn::Clubs::DTOs::ClubMember, \
    QZ::Clubs::QZClubMember, \
    QZ::Clubs::ClubPlayerDataObject, \
    QZ::Clubs::QZClubSyncMessage
BASE_WIRE_EXTERN(PITLUNE_WIRE_CLUB_MEMBER_RECORDS)
