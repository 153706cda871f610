/*
 * Builds the list of inbox messages to show from the full set, and tracks which of them the player
 * has seen. Rebuild derives both the active list and the next message to expire, so the counts,
 * index lookups and NeedsRebuild reflect its last run, not a later SetAllMessages. The cleared and
 * viewed maps belong to the caller.
 */
#include "features/clubs/game/ClubsInboxMessages.h"

#include <algorithm>

namespace QuarnClubsInbox {

ClientInboxMessage::ClientInboxMessage(const ClubInboxMessage& record)
    : MessageId(record.messageId),
      MessageType(record.inboxMessageType),
      ExpiryDateTime(record.expiryDateTime),
      CreatedDateTime(record.createdDateTime),
      SenderName(record.senderSocialName),
      Region(record.region) {}

std::map<base::Guid, base::DateTime> ClubsInboxActiveList::DropExpired(std::map<base::Guid, base::DateTime> cleared,
                                                                       const base::DateTime& now) {
    std::erase_if(cleared, [&](const auto& entry) { return entry.second < now; });
    return cleared;
}

void ClubsInboxActiveList::Rebuild(const std::map<base::Guid, base::DateTime>& cleared, const base::DateTime& now) {
    m_active.clear();
    for (const auto& message : m_all) {
        // Null messages are dropped here, which lets the other methods dereference the entries of
        // m_active unchecked.
        if (message && message->IsActive(now) && !cleared.contains(message->MessageId)) m_active.push_back(message);
    }
    // Stable, so messages created at the same time keep their order from m_all.
    std::stable_sort(m_active.begin(), m_active.end(),
                     [](const Message& a, const Message& b) { return a->CreatedDateTime > b->CreatedDateTime; });
    m_nextToExpire = nullptr;
    for (const auto& message : m_active) {
        if (!m_nextToExpire || message->ExpiryDateTime < m_nextToExpire->ExpiryDateTime) m_nextToExpire = message;
    }
}

bool ClubsInboxActiveList::NeedsRebuild(const base::DateTime& now) const {
    // False when nothing is active, as there is no message to wait for.
    return m_nextToExpire && m_nextToExpire->ExpiryDateTime < now;
}

ClubsInboxActiveList::Message ClubsInboxActiveList::GetInboxMessageAtIndex(int32_t index) const {
    if (index < 0 || index >= ActiveMessageCount()) return nullptr;
    return m_active[static_cast<size_t>(index)];
}

int32_t ClubsInboxActiveList::CountUnseen(const std::map<base::Guid, std::optional<std::string>>& viewed) const {
    return static_cast<int32_t>(
        std::count_if(m_active.begin(), m_active.end(), [&](const Message& m) { return !viewed.contains(m->MessageId); }));
}

void ClubsInboxActiveList::MarkSeen(std::map<base::Guid, std::optional<std::string>>& viewed) const {
    // Ids of messages no longer active go first, which keeps the map from growing without end.
    std::erase_if(viewed, [&](const auto& entry) {
        return std::none_of(m_active.begin(), m_active.end(), [&](const Message& m) { return m->MessageId == entry.first; });
    });
    // try_emplace leaves an id that is already present alone, so its stored value survives.
    for (const auto& message : m_active) viewed.try_emplace(message->MessageId, std::nullopt);
}

}  // namespace QuarnClubsInbox
