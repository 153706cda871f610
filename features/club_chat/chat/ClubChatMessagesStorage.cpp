/*
 * Keeps the received messages in three ordered containers and derives the unseen count, the
 * last-seen entry and the merged view from them on request. MakeDefault supplies each container
 * with its order, its equality test and its key. The last-seen id lives behind the persistent
 * storage, so clearing the lists does not touch it.
 */
#include "features/club_chat/chat/ClubChatMessagesStorage.h"

#include <algorithm>

namespace Quarn::Clubs::Chat {

// Without a read callback the answer is the empty id, which the storage treats as nothing seen
// yet.
base::Guid QZClubChatMessagesPersistentStorage::GetLastSeenMessageId() const {
    return m_save.lastSeenChatMessageId ? m_save.lastSeenChatMessageId() : base::Guid::Empty;
}

void QZClubChatMessagesPersistentStorage::SetLastSeenMessageId(const base::Guid& id) {
    if (id == GetLastSeenMessageId()) return;
    if (m_save.storeLastSeenChatMessageIdAndSave) m_save.storeLastSeenChatMessageIdAndSave(id);
}

ClubChatMessagesStorage::ClubChatMessagesStorage(
    std::shared_ptr<IClubChatMessagesPersistentStorage> persistentStorage,
    std::shared_ptr<IMessagesContainer<ChatEntryModel>> messages,
    std::shared_ptr<IMessagesContainer<GameWideMessage>> gameWideMessages,
    std::shared_ptr<IMessagesContainer<ClubNotificationEntryModel>> notifications)
    : m_persistentStorage(std::move(persistentStorage)),
      m_messagesContainer(std::move(messages)),
      m_gameWideMessagesContainer(std::move(gameWideMessages)),
      m_notificationsContainer(std::move(notifications)) {}

std::unique_ptr<ClubChatMessagesStorage> ClubChatMessagesStorage::MakeDefault(
    std::shared_ptr<IClubChatMessagesPersistentStorage> persistentStorage) {
    auto chat = std::make_shared<OrderedClubChatMessagesContainer<ChatEntryModel>>(
        ChatEntryModel::MessageTimeComparer, ChatEntryModel::ModelEqualityComparer,
        [](const ChatEntryModel& entry) { return MessageKey{entry.MessageId, 0}; });
    // Three-way order by StartTime: starts of 10 and 20 give -1, equal starts give 0. A null sorts
    // before any message, and the pointer test makes two nulls equal.
    auto gameWide = std::make_shared<OrderedClubChatMessagesContainer<GameWideMessage>>(
        [](const GameWideMessage* x, const GameWideMessage* y) {
            if (x == y) return 0;
            if (x == nullptr) return -1;
            if (y == nullptr) return 1;
            return x->StartTime < y->StartTime ? -1 : (y->StartTime < x->StartTime ? 1 : 0);
        },
        [](const GameWideMessage* x, const GameWideMessage* y) {
            return x == y || (x != nullptr && y != nullptr && x->MessageId == y->MessageId);
        },
        [](const GameWideMessage& message) { return MessageKey{message.MessageId, 0}; });
    auto notes = std::make_shared<OrderedClubChatMessagesContainer<ClubNotificationEntryModel>>(
        [](const ClubNotificationEntryModel* x, const ClubNotificationEntryModel* y) {
            // Notifications use the same time order as chat entries, so MergeByTime sorts both
            // lists by one rule.
            return ChatEntryModel::MessageTimeComparer(x, y);
        },
        [](const ClubNotificationEntryModel* x, const ClubNotificationEntryModel* y) {
            // The key below includes NewRole, so two notifications with the same MessageId but
            // different roles have different keys.
            return ClubNotificationEntryModel::ModelEqualityComparer(x, y);
        },
        [](const ClubNotificationEntryModel& entry) { return MessageKey{entry.MessageId, entry.NewRole}; });
    return std::make_unique<ClubChatMessagesStorage>(std::move(persistentStorage), std::move(chat),
                                                     std::move(gameWide), std::move(notes));
}

// Walks from the newest entry back to the last-seen one and skips muted players. With A, B, C, D
// held, B last seen and C's sender muted, the count is 1. If the last-seen id is empty or no
// longer in the list, the walk covers the whole list.
int ClubChatMessagesStorage::GetUnseenMessagesCount() const {
    const auto& messages = ChatMessages();
    if (messages.empty()) return 0;
    const base::Guid lastSeen = m_persistentStorage->GetLastSeenMessageId();
    int count = 0;
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        // Comes before the mute test, so a last-seen message from a muted player still ends the
        // count.
        if (!lastSeen.IsEmpty() && (*it)->MessageId == lastSeen) break;
        if (!IsMuted((*it)->QuarnId)) ++count;
    }
    return count;
}

// Null means either that no id is stored or that its message is not in the list.
ChatEntryPtr ClubChatMessagesStorage::GetLastSeenMessage() const {
    const base::Guid lastSeen = m_persistentStorage->GetLastSeenMessageId();
    if (lastSeen.IsEmpty()) return nullptr;
    for (const ChatEntryPtr& entry : ChatMessages()) {
        if (entry->MessageId == lastSeen) return entry;
    }
    return nullptr;
}

void ClubChatMessagesStorage::ClearAll() {
    ClearMessages();
    ClearGameWideMessages();
    ClearNotifications();
}

std::vector<ChatEntryPtr> MergeByTime(const std::vector<ChatEntryPtr>& chat, const std::vector<ChatEntryPtr>& notes) {
    std::vector<ChatEntryPtr> merged;
    merged.reserve(chat.size() + notes.size());
    merged.insert(merged.end(), chat.begin(), chat.end());
    merged.insert(merged.end(), notes.begin(), notes.end());
    // Stability settles ties in favour of chat, which was inserted first: chat at 1 and 3 with
    // notes at 2 and 3 gives chat 1, note 2, chat 3, note 3. The comparison must stay strict,
    // since std::stable_sort requires that equal entries are not less than each other.
    std::stable_sort(merged.begin(), merged.end(), [](const ChatEntryPtr& a, const ChatEntryPtr& b) {
        return ChatEntryModel::MessageTimeComparer(a.get(), b.get()) < 0;
    });
    return merged;
}

// Looks at chat entries only, so a newer notification does not change the answer; null when there
// are none.
ChatEntryPtr QZClubChatMessagesProvider::LastChatMessage() const {
    const auto& messages = m_storage.ChatMessages();
    return messages.empty() ? nullptr : messages.back();
}

std::vector<ChatEntryPtr> QZClubChatMessagesProvider::Messages() const {
    // Both lists are copied into vectors of ChatEntryPtr, the one type MergeByTime takes. The
    // pointers are copied, not the entries, so a change made inside an entry is still visible
    // through the result.
    const std::vector<ChatEntryPtr> chat(m_storage.ChatMessages().begin(), m_storage.ChatMessages().end());
    const std::vector<ChatEntryPtr> notes(m_storage.NotificationMessages().begin(), m_storage.NotificationMessages().end());
    return MergeByTime(chat, notes);
}

}  // namespace Quarn::Clubs::Chat
