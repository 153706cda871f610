#pragma once
// The clubs inbox as the backend sends it (club-wide messages, invitations, join requests and
// their answers, with the pit pass gifts clubmates left) and the reply to claiming such a gift.
// Only read. An unknown "inboxMessageType" number is kept as sent.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/JsonWire.h"
#include "wire/core/messages/CardMessages.h"
#include "wire/core/messages/ClubRecords.h"
#include "wire/core/messages/CrateRecords.h"
#include "wire/core/messages/LiveryRecords.h"
#include "wire/core/messages/LoginMessages.h"
#include "wire/core/messages/QuarnResponse.h"
#include "wire/core/messages/ReplyTypes.h"
#include "wire/core/messages/ResponseInterfaces.h"
#include "wire/core/messages/RewardDataDTO.h"
#include "wire/game/PitPassMessages.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace QuarnClubsInbox {

enum class MessageType : int32_t {
    ClubWideMessage = 0,
    InviteMessage = 1,
    JoinClubRequestMessage = 2,
    AcceptJoinRequestMessage = 3,
    DeclineJoinRequestMessage = 4,  // or, with the title "Kicked", the player was removed
};

class ClubInboxMessage {
public:
    virtual ~ClubInboxMessage() = default;

    base::Guid receiverQuarnId;
    base::Guid messageId;
    base::Guid senderQuarnId;
    base::Guid clubId;
    base::WireText clubName;
    int32_t inboxMessageType = 0;
    base::WireText text;
    base::DateTime expiryDateTime;
    base::DateTime createdDateTime;
    base::WireText senderSocialName;
    base::WireText title;
    int32_t senderRole = 0;  // a QZClubRole number
    base::WireText senderSocialId;
    base::WireText senderProfileFrame;
    base::WireText region;

    BASE_WIRE(ClubInboxMessage, void, ReceiveOnly,
              (receiverQuarnId, messageId, senderQuarnId, clubId, clubName, inboxMessageType, text, expiryDateTime,
               createdDateTime, senderSocialName, title, senderRole, senderSocialId, senderProfileFrame, region),
              ())
};

// The generic sync reply: the four QuarnResponse keys, then "messages".
template <typename T>
class InboxSyncResponse : public Quarn::ServerResponses::QuarnResponse {
public:
    base::WireRecordArray<T> messages;

    BASE_WIRE(InboxSyncResponse, Quarn::ServerResponses::QuarnResponse, ReceiveOnly, (), (messages))
};

}  // namespace QuarnClubsInbox

namespace QZ::Clubs {

// The game's inbox message: its two keys come before the fifteen of the generic message.
class QZClubInboxMessage : public QuarnClubsInbox::ClubInboxMessage {
public:
    QZClubBadge clubBadge;
    base::WireText senderPitPassProId;

    BASE_WIRE(QZClubInboxMessage, QuarnClubsInbox::ClubInboxMessage, ReceiveOnly, (clubBadge, senderPitPassProId), ())
};

}  // namespace QZ::Clubs

class QZInboxSyncResponse : public QuarnClubsInbox::InboxSyncResponse<QZ::Clubs::QZClubInboxMessage> {
public:
    base::WireRecordArray<pitlune::PitPassGiftInboxMessage> pitPassActivationGifts;
    int32_t pitPassActivationClaimed = 0;
    int64_t pitPassActivationPayout = 0;

    BASE_WIRE(QZInboxSyncResponse, QuarnClubsInbox::InboxSyncResponse<QZ::Clubs::QZClubInboxMessage>, ReceiveOnly, (),
              (pitPassActivationGifts, pitPassActivationClaimed, pitPassActivationPayout))
};
PITLUNE_REPLY_TYPE(QZInboxSyncResponse);

// The claim's grants reach the shared reply handling through the response interfaces.
class QZClaimClubmateGiftResponse : public pitlune::ProfileResponse,
                                    public pitlune::ICardRecordsResponse,
                                    public pitlune::ICrateRecordsResponse,
                                    public pitlune::IPowerUpEffectsResponse,
                                    public pitlune::ILegacyPointsResponse {
public:
    base::WireRecordArray<pitlune::RewardDataDTO> rewards;
    base::WireRecordArray<pitlune::CardRecordDTO> cardRecords;
    base::WireRecordArray<pitlune::CrateRecordDTO> crateRecords;
    base::WireRecordArray<pitlune::PowerUpEffectDTO> powerUpEffects;
    std::optional<int64_t> legacyPoints;

    const base::WireRecordArray<pitlune::CardRecordDTO>& CardRecords() const override { return cardRecords; }
    const base::WireRecordArray<pitlune::CrateRecordDTO>& CrateRecords() const override { return crateRecords; }
    const base::WireRecordArray<pitlune::PowerUpEffectDTO>& PowerUpEffects() const override { return powerUpEffects; }
    std::optional<int64_t> LegacyPoints() const override { return legacyPoints; }

    BASE_WIRE(QZClaimClubmateGiftResponse, pitlune::ProfileResponse, ReceiveOnly, (),
              (rewards, cardRecords, crateRecords, powerUpEffects, legacyPoints))
};
PITLUNE_REPLY_TYPE(QZClaimClubmateGiftResponse);

// Compiled once in ClubInboxRecordsWire.cpp, the tests' helpers in ClubInboxRecordsWireTesting.cpp.
#define PITLUNE_WIRE_CLUB_INBOX_RECORDS \
    QuarnClubsInbox::ClubInboxMessage, \
    QZ::Clubs::QZClubInboxMessage, \
    QuarnClubsInbox::InboxSyncResponse<QuarnClubsInbox::ClubInboxMessage>, \
    QuarnClubsInbox::InboxSyncResponse<QZ::Clubs::QZClubInboxMessage>, \
    QZInboxSyncResponse, \
    QZClaimClubmateGiftResponse
BASE_WIRE_EXTERN(PITLUNE_WIRE_CLUB_INBOX_RECORDS)
