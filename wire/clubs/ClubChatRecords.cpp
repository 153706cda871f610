/*
 * Copies a history page into a list and compares announcements by id or start time, accepting null
 * pointers.
 */
#include "wire/clubs/ClubChatRecords.h"

namespace Quarn::Clubs::Chat::DTOs {

std::list<std::shared_ptr<ClubChatLogObject>> ClubChatLogContinuationObject::LogList() const {
    if (!Logs) return {};
    return {Logs->begin(), Logs->end()};
}

bool GameWideMessage::Equals(const Ptr& a, const Ptr& b) {
    if (!a || !b) return !a && !b;
    return a->MessageId == b->MessageId;
}

bool GameWideMessage::StartTimeComparer::operator()(const Ptr& a, const Ptr& b) const {
    // Also covers two nulls, so neither sorts before the other.
    if (a == b) return false;
    if (!a || !b) return !a;
    return a->StartTime < b->StartTime;
}

}  // namespace Quarn::Clubs::Chat::DTOs
