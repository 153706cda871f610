#pragma once
// The bodies of the club socket's messages, and the club's notification history records
// one of them carries. Incoming bodies are read with the socket bodies' reader
// (SocketBodyReader.h: keys by name or in another letter case, enumerations by number or
// name); the notification records also have wire tables for REST replies.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"
#include "base/Record.h"
#include "wire/clubs/ClubMemberRecords.h"
#include "wire/core/messages/SyncClubRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Clubs {

// The incoming club message types (the game's own 10000 is not one of them).
enum class ClubSocketMessageType : int32_t {
    Sync = 1000,
    MemberStatusUpdate = 1001,
    MemberLeaveClub = 1002,
    ChannelSubscribeAck = 1003,
    ChannelUnsubscribeAck = 1004,
    ClubUpdate = 1005,
    ClubsLeaderboardDeltas = 1006,
    MemberJoinMessage = 1007,
    MemberRoleChanged = 1008,
    MoreNotificationHistoryMessage = 1009,
    MemberKicked = 1010,
};

enum class ClubSocketChannel : int32_t { ChannelManagement = 0, MemberStatus = 10000, ClubLeaderboard = 10001 };
BASE_WIRE_ENUM(ClubSocketChannel, ChannelManagement, MemberStatus, ClubLeaderboard)

// The outgoing club message types.
enum class ClubSendMessageType : int32_t {
    None = -1,
    ChannelSubscribe = 10001,
    ChannelUnsubscribe = 10002,
    MoreNotifications = 10003,
};

}  // namespace Quarn::Clubs

namespace Quarn::Clubs::DTOs {

enum class ClubNotificationType : int32_t { Join = 0, Leave = 1, Kick = 2, Promoted = 3, Demoted = 4, Announcement = 1000 };
BASE_WIRE_ENUM(ClubNotificationType, Join, Leave, Kick, Promoted, Demoted, Announcement)

// The two roles of a role change (read as QZClubRole values by the game).
class NotificationMetaData {
public:
    int32_t oldRole = 0;
    int32_t newRole = 0;

    bool operator==(const NotificationMetaData& other) const = default;
    int32_t Hash() const;

    BASE_WIRE(NotificationMetaData, void, ReceiveOnly, (oldRole, newRole), ())
    BASE_RECORD(NotificationMetaData, oldRole, newRole)
};

// One entry of the club's history.
class ClubNotification {
public:
    base::Guid clubId;
    base::Guid quarnId;
    ClubNotificationType eventType = ClubNotificationType::Join;
    base::DateTime eventTime;
    base::WireText region;
    std::shared_ptr<NotificationMetaData> metadataObjects;

    // Every key equal (region in exact letter case); two missing metadata objects are equal.
    bool operator==(const ClubNotification& other) const;
    int32_t Hash() const;

    BASE_WIRE(ClubNotification, void, ReceiveOnly, (clubId, quarnId, eventType, eventTime, region, metadataObjects), ())
    BASE_RECORD(ClubNotification, clubId, quarnId, eventType, eventTime, region, metadataObjects)
};

// Two possibly missing entries: equal when both are missing or both equal.
bool NotificationsEqual(const std::shared_ptr<ClubNotification>& a, const std::shared_ptr<ClubNotification>& b);

// An opaque position in the server's notification table, sent back unchanged.
class TableContinuationToken {
public:
    base::WireText NextPartitionKey;
    base::WireText NextRowKey;
    base::WireText NextTableName;

    BASE_WIRE(TableContinuationToken, void, ReceiveOnly, (NextPartitionKey, NextRowKey, NextTableName), ())
    BASE_RECORD(TableContinuationToken, NextPartitionKey, NextRowKey, NextTableName)
};

// One page of the club's notification history; no token when there are no more pages.
class ClubNotificationLogContinuationObject {
public:
    base::WireRecordArray<ClubNotification> Logs;
    base::DateTime SearchStart;
    std::shared_ptr<TableContinuationToken> Token;

    BASE_WIRE(ClubNotificationLogContinuationObject, void, ReceiveOnly, (Logs, SearchStart, Token), ())
    BASE_RECORD(ClubNotificationLogContinuationObject, Logs, SearchStart, Token)
};

}  // namespace Quarn::Clubs::DTOs

namespace Quarn::Clubs::ServerResponses {

using Quarn::Clubs::DTOs::ClubLeaderboardEntryObject;
using Quarn::Clubs::DTOs::ClubMemberStatusObject;

class MemberStatusUpdateMessage {
public:
    base::WireRecordArray<ClubMemberStatusObject> memberStatus;
    BASE_RECORD(MemberStatusUpdateMessage, memberStatus)
};

// 1002 (left) and 1010 (kicked) both carry it.
class MemberLeaveClubMessage {
public:
    base::Guid quarnId;
    BASE_RECORD(MemberLeaveClubMessage, quarnId)
};

class ChannelJoinedMessage {
public:
    std::optional<std::vector<ClubSocketChannel>> channelId;
    BASE_RECORD(ChannelJoinedMessage, channelId)
};

class ChannelLeftMessage {
public:
    std::optional<std::vector<ClubSocketChannel>> channelId;
    BASE_RECORD(ChannelLeftMessage, channelId)
};

template <typename TClub>
class ClubUpdateMessage {
public:
    std::shared_ptr<TClub> club;
    BASE_RECORD(ClubUpdateMessage, club)
};

// "scores"[i] are the points of "quarnIds"[i]; a full leaderboard replaces the club's total.
class ClubLeaderboardDeltasMessage {
public:
    base::Guid clubId;
    std::optional<std::vector<base::Guid>> quarnIds;
    std::optional<std::vector<int64_t>> scores;
    bool isFullLeaderboard = false;
    BASE_RECORD(ClubLeaderboardDeltasMessage, clubId, quarnIds, scores, isFullLeaderboard)
};

template <typename TMember>
class MemberJoinMessage {
public:
    std::shared_ptr<TMember> clubMember;
    BASE_RECORD(MemberJoinMessage, clubMember)
};

template <typename TMember>
class MemberRoleChangedMessage {
public:
    std::shared_ptr<TMember> clubMember;
    BASE_RECORD(MemberRoleChangedMessage, clubMember)
};

class NotificationHistoryMessage {
public:
    std::shared_ptr<Quarn::Clubs::DTOs::ClubNotificationLogContinuationObject> Message;
    BASE_RECORD(NotificationHistoryMessage, Message)
};

// The parameters of the last MoreNotifications request; its member names are the body's keys.
class MoreNotificationHistoryMessage {
public:
    int32_t MaxMessages = 0;
    base::DateTime SearchStart;
    std::shared_ptr<Quarn::Clubs::DTOs::TableContinuationToken> Token;
};

}  // namespace Quarn::Clubs::ServerResponses

namespace QZ::Clubs {

// The game's own socket message (type 10000): a clubmate activated a pit pass.
class PitPassActivatedClubMessage {
public:
    std::shared_ptr<QZClubMember> clubMember;
    base::WireText pitPassId;
    BASE_RECORD(PitPassActivatedClubMessage, clubMember, pitPassId)
};

inline constexpr int32_t k_pitPassActivatedMessageType = 10000;

}  // namespace QZ::Clubs

#define PITLUNE_WIRE_CLUB_NOTIFICATION_RECORDS \
    Quarn::Clubs::DTOs::NotificationMetaData, \
    Quarn::Clubs::DTOs::ClubNotification, \
    Quarn::Clubs::DTOs::TableContinuationToken, \
    Quarn::Clubs::DTOs::ClubNotificationLogContinuationObject
BASE_WIRE_EXTERN(PITLUNE_WIRE_CLUB_NOTIFICATION_RECORDS)
