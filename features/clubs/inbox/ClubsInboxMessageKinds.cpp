#include "features/clubs/inbox/ClubsInboxMessageKinds.h"

#include "foundation/logging/QZLogUtil.h"

#include <stdexcept>

namespace QuarnClubsInbox {

JoinClubRequestMessage::JoinClubRequestMessage(const QZ::Clubs::QZClubInboxMessage& record)
    : ClientInboxMessage(record),
      SocialId(record.senderSocialId.value_or(std::string())),
      FrameId(record.senderProfileFrame.value_or(std::string())),
      SenderId(record.senderQuarnId),
      PitPassProId(record.senderPitPassProId.value_or(std::string())) {}

}  // namespace QuarnClubsInbox

namespace QZ::Clubs {

MessageFromClub::MessageFromClub(const QZClubInboxMessage& record)
    : ClientInboxMessage(record),
      ClubBadge(record.clubBadge),
      ClubId(record.clubId),
      ClubName(record.clubName.value_or(std::string())),
      SenderRole(static_cast<QZClubRole>(record.senderRole)),
      SocialId(record.senderSocialId.value_or(std::string())),
      FrameId(record.senderProfileFrame.value_or(std::string())),
      SenderId(record.senderQuarnId),
      PitPassProId(record.senderPitPassProId.value_or(std::string())) {}

ClubWideMessage::ClubWideMessage(const QZClubInboxMessage& record)
    : MessageFromClub(record), Title(record.title.value_or(std::string())), Body(record.text.value_or(std::string())) {}

DeclineJoinRequestMessage::DeclineJoinRequestMessage(const QZClubInboxMessage& record)
    : MessageFromClub(record), IsKickMessage(record.title == std::string("Kicked")) {}

ClubmateGiftMessage::ClubmateGiftMessage(const QuarnClubsInbox::ClubInboxMessage& record,
                                         const pitlune::PitPassGiftInboxMessage& gift, const QZClubModel* userClub)
    : ClientInboxMessage(record),
      SenderId(gift.senderId),
      ClubBadge(userClub != nullptr ? userClub->ClubBadge : QZClubBadge()),
      ClubName(userClub != nullptr ? userClub->Name.value_or(std::string()) : std::string()),
      ClaimedAt(gift.claimedAt),
      GiftId(gift.id) {}

namespace {

bool Allowed(const std::function<bool()>& check) { return !check || check(); }

}  // namespace

std::vector<QZInboxMessageParser::Message> QZInboxMessageParser::ParseMessages(
    const std::vector<std::shared_ptr<QZClubInboxMessage>>& records) const {
    using Kind = QuarnClubsInbox::MessageType;
    std::vector<Message> out;
    for (const auto& record : records) {
        if (!record) continue;
        switch (static_cast<Kind>(record->inboxMessageType)) {
            case Kind::ClubWideMessage:
                if (Allowed(m_context.canAccessClubInboxUserMessages)) out.push_back(std::make_shared<ClubWideMessage>(*record));
                break;
            case Kind::InviteMessage:
                if (Allowed(m_context.allowClubInvites)) out.push_back(std::make_shared<JoinInviteMessage>(*record));
                break;
            case Kind::JoinClubRequestMessage:
                out.push_back(std::make_shared<QuarnClubsInbox::JoinClubRequestMessage>(*record));
                break;
            case Kind::AcceptJoinRequestMessage:
                out.push_back(std::make_shared<AcceptedJoinRequestMessage>(*record));
                break;
            case Kind::DeclineJoinRequestMessage:
                out.push_back(std::make_shared<DeclineJoinRequestMessage>(*record));
                break;
            default:
                pitlune::QZLogUtil::LogException(std::runtime_error(
                    "User was sent message type " + std::to_string(record->inboxMessageType) + " - but this is unsupported"));
                break;
        }
    }
    return out;
}

bool QZInboxMessageParser::ParseGifts(const std::vector<std::shared_ptr<pitlune::PitPassGiftInboxMessage>>& gifts,
                                      std::vector<Message>& out) const {
    out.clear();
    const auto pitPass = m_context.currentPitPass ? m_context.currentPitPass() : nullptr;
    if (!pitPass || !pitPass->pitPassEvent) return false;
    const auto& event = *pitPass->pitPassEvent;
    const auto club = m_context.userClub ? m_context.userClub() : nullptr;
    for (const auto& gift : gifts) {
        if (!gift || gift->pitPassId != event.id) continue;
        QuarnClubsInbox::ClubInboxMessage record;
        record.messageId = gift->messageId;
        record.senderSocialName = gift->senderSocialName;
        record.createdDateTime = gift->sentAt;
        record.expiryDateTime = event.endDate;
        out.push_back(std::make_shared<ClubmateGiftMessage>(record, *gift, club.get()));
    }
    return true;
}

}  // namespace QZ::Clubs
