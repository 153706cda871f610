#pragma once
// One line of the club chat: a member's message (text, emote, shared loadout), a club event
// (ClubNotificationEntryModel) or a line without a sender. Entries are the same entry when
// their message ids are equal; notification entries also compare their new role. The
// storage, the history merge and the chat list rely on these rules and on the time order.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "features/club_chat/chat/ChatRecords.h"
#include "features/clubs/core/UserClub.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Clubs::Chat {

enum class QZChatMessageType : int32_t {
    Text = 0,
    Emote = 1,
    Loadout = 2,
    Notification_MemberJoined = 3,
    Notification_MemberLeft = 4,
    Notification_MemberKicked = 5,
    Notification_MemberPromoted = 6,
    Notification_MemberDemoted = 7,
    Notification_PitPassActivated = 8,
    Unowned_Text = 9,
    Unowned_Localised_Text = 10,
};

// The entry kind of a club notification; none for a type without one.
std::optional<QZChatMessageType> TryConvert(Clubs::DTOs::ClubNotificationType type);

class ChatEntryModel {
public:
    ChatEntryModel();
    explicit ChatEntryModel(const ClubChatLogObject& record);
    ChatEntryModel(const ChatEntryModel&) = default;
    ChatEntryModel& operator=(const ChatEntryModel&) = default;
    virtual ~ChatEntryModel() = default;

    base::Guid MessageId;
    base::Guid QuarnId;
    std::optional<std::string> Region;
    base::DateTime MessageTime;
    int32_t ClubChatMessageType = 0;
    std::string Content;
    std::shared_ptr<std::vector<::Quarn::Clubs::Chat::ProfanityResult>> ProfanityResult;
    int32_t NumReports = 0;
    std::shared_ptr<std::vector<ClubChatReportType>> LastReportReasons;
    std::shared_ptr<std::vector<base::Guid>> LastReportQuarnIds;
    std::string OriginalMessage;
    std::string AdminDisplayName;
    std::string AdminEmail;

    // Same message id; the concrete class is not compared.
    bool Equals(const ChatEntryModel* other) const;
    // Also false when the concrete classes differ.
    virtual bool EqualsObject(const ChatEntryModel* other) const;
    virtual int32_t GetHashCode() const;

    // Same object, or same concrete class and message id.
    struct EqualityComparer {
        bool operator()(const ChatEntryModel* x, const ChatEntryModel* y) const;
    };
    // By message time, earlier first; null first; the same object is 0.
    struct MessageTimeRelationalComparer {
        int operator()(const ChatEntryModel* x, const ChatEntryModel* y) const;
    };
    static const EqualityComparer ModelEqualityComparer;
    static const MessageTimeRelationalComparer MessageTimeComparer;
};

class ClubNotificationEntryModel : public ChatEntryModel {
public:
    ClubNotificationEntryModel(const Clubs::DTOs::ClubNotification& record, QZChatMessageType kind, int32_t newRole);
    ClubNotificationEntryModel(const IClubMemberModel& member, base::DateTime time, QZChatMessageType kind,
                               int32_t newRole);

    int32_t NewRole = -1;  // a QZClubRole value, -1 without one

    bool Equals(const ClubNotificationEntryModel* other) const;
    bool EqualsObject(const ChatEntryModel* other) const override;
    int32_t GetHashCode() const override;

    struct NotificationEqualityComparer {
        bool operator()(const ChatEntryModel* x, const ChatEntryModel* y) const;
    };
    static const NotificationEqualityComparer ModelEqualityComparer;
};

using ChatEntryPtr = std::shared_ptr<ChatEntryModel>;
using NotificationEntryPtr = std::shared_ptr<ClubNotificationEntryModel>;

// The == of entries: both null equal, one null not, else EqualsObject.
bool EntriesEqual(const ChatEntryModel* a, const ChatEntryModel* b);

}  // namespace Quarn::Clubs::Chat
