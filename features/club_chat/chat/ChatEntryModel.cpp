/*
 * Builds the in-memory entries of the club chat and defines when two of them count as equal and
 * which comes first. A server log record becomes a plain entry that keeps the record's message id;
 * a club event becomes a notification entry with an id made here. TryConvert picks the kind that
 * callers hand to the notification constructors. Equality comes in a looser typed form and a
 * class-checked form, and the hashes draw on the same fields, so a change to one has to be carried
 * to the other.
 */
#include "features/club_chat/chat/ChatEntryModel.h"

#include <typeinfo>

namespace Quarn::Clubs::Chat {

// The two ModelEqualityComparer objects differ, and the class named in front picks one: through
// ChatEntryModel two notifications are compared by id alone, through ClubNotificationEntryModel by
// id and new role.
const ChatEntryModel::EqualityComparer ChatEntryModel::ModelEqualityComparer{};
const ChatEntryModel::MessageTimeRelationalComparer ChatEntryModel::MessageTimeComparer{};
const ClubNotificationEntryModel::NotificationEqualityComparer ClubNotificationEntryModel::ModelEqualityComparer{};

namespace {

bool SameClass(const ChatEntryModel& a, const ChatEntryModel& b) { return typeid(a) == typeid(b); }

// Folds the upper half of the hash into the lower so both influence the 32-bit result:
// 0x0000000100000002 gives 1 ^ 2 = 3.
int32_t GuidHash(const base::Guid& id) {
    const std::size_t h = id.Hash();
    return static_cast<int32_t>(static_cast<uint32_t>(h ^ (h >> 32)));
}

}  // namespace

std::optional<QZChatMessageType> TryConvert(Clubs::DTOs::ClubNotificationType type) {
    using Clubs::DTOs::ClubNotificationType;
    // Without a default label compilers can warn when a new enumerator is left out; a number
    // outside the enumeration falls through to nullopt.
    switch (type) {
        case ClubNotificationType::Join: return QZChatMessageType::Notification_MemberJoined;
        case ClubNotificationType::Leave: return QZChatMessageType::Notification_MemberLeft;
        case ClubNotificationType::Kick: return QZChatMessageType::Notification_MemberKicked;
        case ClubNotificationType::Promoted: return QZChatMessageType::Notification_MemberPromoted;
        case ClubNotificationType::Demoted: return QZChatMessageType::Notification_MemberDemoted;
        case ClubNotificationType::Announcement: return QZChatMessageType::Notification_PitPassActivated;
    }
    return std::nullopt;
}

namespace {

// The record's optional lists as the entry keeps them: an absent list is none, as on the wire.
template <class T>
std::shared_ptr<std::vector<T>> Shared(const std::optional<std::vector<T>>& list) {
    // The list is copied, so the entry does not depend on the record's lifetime. Copies of the
    // entry, however, share this one vector.
    return list ? std::make_shared<std::vector<T>>(*list) : nullptr;
}

std::shared_ptr<std::vector<Chat::ProfanityResult>> Hits(
    const base::WireRecordArray<Chat::ProfanityResult>& hits) {
    if (!hits) return nullptr;
    auto out = std::make_shared<std::vector<Chat::ProfanityResult>>();
    for (const auto& hit : *hits) {
        // Null elements are dropped, so a present list holding only nulls becomes an empty list,
        // not a null pointer.
        if (hit) out->push_back(*hit);
    }
    return out;
}

}  // namespace

// Starts with empty lists, while the record constructor leaves a null pointer for an absent one.
// Code that reads these lists has to handle both.
ChatEntryModel::ChatEntryModel()
    : ProfanityResult(std::make_shared<std::vector<Chat::ProfanityResult>>()),
      LastReportReasons(std::make_shared<std::vector<ClubChatReportType>>()),
      LastReportQuarnIds(std::make_shared<std::vector<base::Guid>>()) {}

ChatEntryModel::ChatEntryModel(const ClubChatLogObject& record)
    : MessageId(record.MessageId),
      QuarnId(record.QuarnId),
      Region(record.Region),
      MessageTime(record.MessageTime),
      ClubChatMessageType(record.ClubChatMessageType),
      Content(record.Content.value_or("")),
      ProfanityResult(Hits(record.ProfanityResult)),
      NumReports(record.NumReports),
      LastReportReasons(Shared(record.LastReportReasons)),
      LastReportQuarnIds(Shared(record.LastReportQuarnIds)),
      OriginalMessage(record.OriginalMessage.value_or("")),
      AdminDisplayName(record.AdminDisplayName.value_or("")),
      AdminEmail(record.AdminEmail.value_or("")) {}

// Not virtual: the static type of the call decides whether this or the notification's overload
// runs, and this one ignores NewRole.
bool ChatEntryModel::Equals(const ChatEntryModel* other) const {
    if (other == nullptr) return false;
    if (other == this) return true;
    return MessageId == other->MessageId;
}

bool ChatEntryModel::EqualsObject(const ChatEntryModel* other) const {
    if (other == nullptr) return false;
    if (other == this) return true;
    // The exact dynamic types must match, so a plain entry and a notification sharing an id are
    // unequal here although Equals accepts them.
    if (!SameClass(*this, *other)) return false;
    return Equals(other);
}

int32_t ChatEntryModel::GetHashCode() const { return GuidHash(MessageId); }

bool ChatEntryModel::EqualityComparer::operator()(const ChatEntryModel* x, const ChatEntryModel* y) const {
    if (x == y) return true;
    if (x == nullptr || y == nullptr) return false;
    if (!SameClass(*x, *y)) return false;
    return x->MessageId == y->MessageId;
}

// Returns a three-way sign, not a less-than bool: for std::sort, test the result for < 0, since -1
// and 1 both convert to true. A result of 0 for two different entries means equal ticks, not the
// same message.
int ChatEntryModel::MessageTimeRelationalComparer::operator()(const ChatEntryModel* x, const ChatEntryModel* y) const {
    if (x == y) return 0;
    if (x == nullptr) return -1;
    if (y == nullptr) return 1;
    const int64_t a = x->MessageTime.Ticks();
    const int64_t b = y->MessageTime.Ticks();
    return a < b ? -1 : (a > b ? 1 : 0);
}

ClubNotificationEntryModel::ClubNotificationEntryModel(const Clubs::DTOs::ClubNotification& record, QZChatMessageType kind,
                                                       int32_t newRole)
    : NewRole(newRole) {
    // The notification record supplies no message id here, so each construction makes a new one.
    // Two entries built from the same record are therefore not equal, and duplicates cannot be
    // found by id.
    MessageId = base::Guid::NewGuid();
    QuarnId = record.quarnId;
    Region = record.region;
    MessageTime = record.eventTime;
    ClubChatMessageType = static_cast<int32_t>(kind);
}

ClubNotificationEntryModel::ClubNotificationEntryModel(const IClubMemberModel& member, base::DateTime time,
                                                       QZChatMessageType kind, int32_t newRole)
    : NewRole(newRole) {
    MessageId = base::Guid::NewGuid();
    QuarnId = member.QuarnId;
    Region = member.Region;
    MessageTime = time;
    ClubChatMessageType = static_cast<int32_t>(kind);
    // Here the text is the member's display name, empty when there is none; the constructor from a
    // record leaves Content and OriginalMessage empty.
    Content = member.DisplayName.value_or("");
    OriginalMessage = Content;
}

bool ClubNotificationEntryModel::Equals(const ClubNotificationEntryModel* other) const {
    if (other == nullptr) return false;
    if (other == this) return true;
    return MessageId == other->MessageId && NewRole == other->NewRole;
}

bool ClubNotificationEntryModel::EqualsObject(const ChatEntryModel* other) const {
    if (other == nullptr) return false;
    if (other == this) return true;
    if (!SameClass(*this, *other)) return false;
    // The class check above makes this static_cast valid, and the cast selects the overload that
    // also compares NewRole.
    return Equals(static_cast<const ClubNotificationEntryModel*>(other));
}

int32_t ClubNotificationEntryModel::GetHashCode() const {
    // Unsigned arithmetic lets the product wrap, where signed overflow would be undefined. An id
    // hash of 2 with role 1 gives 794 ^ 1 = 795.
    const uint32_t h = static_cast<uint32_t>(GuidHash(MessageId)) * 397u;
    return static_cast<int32_t>(h ^ static_cast<uint32_t>(NewRole));
}

bool ClubNotificationEntryModel::NotificationEqualityComparer::operator()(const ChatEntryModel* x,
                                                                          const ChatEntryModel* y) const {
    if (x == y) return true;
    if (x == nullptr || y == nullptr) return false;
    if (!SameClass(*x, *y)) return false;
    const auto* a = dynamic_cast<const ClubNotificationEntryModel*>(x);
    const auto* b = dynamic_cast<const ClubNotificationEntryModel*>(y);
    // The parameters are base pointers, so two plain entries can arrive here; they have no role
    // and are compared by id.
    if (a == nullptr || b == nullptr) return x->MessageId == y->MessageId;
    return a->MessageId == b->MessageId && a->NewRole == b->NewRole;
}

bool EntriesEqual(const ChatEntryModel* a, const ChatEntryModel* b) {
    if (a == nullptr && b == nullptr) return true;
    if (a == nullptr || b == nullptr) return false;
    // The virtual call lets a notification add its role check; as both versions demand equal
    // classes, swapping the arguments does not change the answer.
    return a->EqualsObject(b);
}

}  // namespace Quarn::Clubs::Chat
