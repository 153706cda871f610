#pragma once
// The kinds of message the clubs inbox shows, made from the sync reply's records by the game's
// parser: a club's message to its members, an invitation, another player's request to join the
// player's club, the answers to the player's own request, and the gifts clubmates left when they
// activated the pit pass. Each is read-only after construction.

#include "features/clubs/game/ClubsInboxMessages.h"
#include "features/clubs/game/QZClubModel.h"
#include "wire/clubs/ClubInboxRecords.h"
#include "wire/clubs/ClubMemberRecords.h"
#include "wire/core/messages/PitPassRecords.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuarnClubsInbox {

// Another player asks to join the player's club.
class JoinClubRequestMessage : public ClientInboxMessage {
public:
    explicit JoinClubRequestMessage(const QZ::Clubs::QZClubInboxMessage& record);

    std::string SocialId;
    std::string FrameId;  // empty when the record has none
    base::Guid SenderId;
    std::string PitPassProId;
};

}  // namespace QuarnClubsInbox

namespace QZ::Clubs {

class MessageFromClub : public QuarnClubsInbox::ClientInboxMessage {
public:
    explicit MessageFromClub(const QZClubInboxMessage& record);

    QZClubBadge ClubBadge;
    base::Guid ClubId;
    std::string ClubName;
    QZClubRole SenderRole = QZClubRole::Member;
    std::string SocialId;
    std::string FrameId;
    base::Guid SenderId;
    std::string PitPassProId;
};

class ClubWideMessage : public MessageFromClub {
public:
    explicit ClubWideMessage(const QZClubInboxMessage& record);
    std::string Title;
    std::string Body;
};

class JoinInviteMessage : public MessageFromClub {
public:
    using MessageFromClub::MessageFromClub;
};

class AcceptedJoinRequestMessage : public MessageFromClub {
public:
    using MessageFromClub::MessageFromClub;
};

class DeclineJoinRequestMessage : public MessageFromClub {
public:
    explicit DeclineJoinRequestMessage(const QZClubInboxMessage& record);
    // The player was removed from the club rather than turned down: the title is "Kicked" exactly.
    bool IsKickMessage = false;
};

// A gift a clubmate's pit pass activation left; it expires with the current pit pass.
class ClubmateGiftMessage : public QuarnClubsInbox::ClientInboxMessage {
public:
    ClubmateGiftMessage(const QuarnClubsInbox::ClubInboxMessage& record, const pitlune::PitPassGiftInboxMessage& gift,
                        const QZClubModel* userClub);

    base::Guid SenderId;
    QZClubBadge ClubBadge;
    std::string ClubName;
    std::string PitPassProId;
    std::optional<base::DateTime> ClaimedAt;
    base::Guid GiftId;
};

// What the parser reads of the game: the age group's and the save's permissions, the current
// pit pass and the player's club. Empty members read as allowed, allowed, none and none.
struct QZInboxMessageParserContext {
    std::function<bool()> canAccessClubInboxUserMessages;
    std::function<bool()> allowClubInvites;
    std::function<std::shared_ptr<pitlune::PitPassDTO>()> currentPitPass;
    std::function<std::shared_ptr<const QZClubModel>()> userClub;
};

class QZInboxMessageParser {
public:
    using Message = std::shared_ptr<const QuarnClubsInbox::ClientInboxMessage>;

    QZInboxMessageParser() = default;
    explicit QZInboxMessageParser(QZInboxMessageParserContext context) : m_context(std::move(context)) {}

    // In the reply's order; records of an unknown kind are left out with a logged error.
    std::vector<Message> ParseMessages(const std::vector<std::shared_ptr<QZClubInboxMessage>>& records) const;
    // False (and no gifts) without a current pit pass; gifts of another pit pass are left out.
    bool ParseGifts(const std::vector<std::shared_ptr<pitlune::PitPassGiftInboxMessage>>& gifts,
                    std::vector<Message>& out) const;

private:
    QZInboxMessageParserContext m_context;
};

}  // namespace QZ::Clubs
