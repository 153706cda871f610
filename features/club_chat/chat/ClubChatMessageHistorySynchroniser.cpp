/*
 * Joins the two history halves into one time-ordered list and empties the batch.
 */
#include "features/club_chat/chat/ClubChatMessageHistorySynchroniser.h"

#include "features/club_chat/chat/ClubChatMessagesStorage.h"

namespace Quarn::Clubs::Chat {

std::vector<ChatEntryPtr> ClubChatMessageHistorySynchroniser::SynchronisedHistory() const {
    return MergeByTime(ChatMessageHistory, ChatNotificationHistory);
}

// Flags and lists are cleared together; a flag left true would let the next batch look ready
// early.
void ClubChatMessageHistorySynchroniser::Reset() {
    IsSynchronisingInitialHistory = false;
    IsChatMessageHistoryReceived = false;
    IsNotificationHistoryReceived = false;
    ChatMessageHistory.clear();
    ChatNotificationHistory.clear();
}

}  // namespace Quarn::Clubs::Chat
