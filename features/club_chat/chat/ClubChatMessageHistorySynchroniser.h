#pragma once
// The two halves of one history batch: a page of chat messages (chat socket) and a page of
// club notifications (club socket), which arrive in either order. Whichever half comes second
// completes the batch; the chat manager then publishes it and resets. Main thread only.

#include "features/club_chat/chat/ChatEntryModel.h"

#include <vector>

namespace Quarn::Clubs::Chat {

class IClubChatMessageHistorySynchroniser {
public:
    virtual ~IClubChatMessageHistorySynchroniser() = default;
    bool IsSynchronisingInitialHistory = false;
    bool IsChatMessageHistoryReceived = false;
    bool IsNotificationHistoryReceived = false;
    std::vector<ChatEntryPtr> ChatMessageHistory;
    std::vector<ChatEntryPtr> ChatNotificationHistory;

    bool IsMessageHistoryReady() const { return IsChatMessageHistoryReceived && IsNotificationHistoryReceived; }
    virtual std::vector<ChatEntryPtr> SynchronisedHistory() const = 0;
    virtual void Reset() = 0;
};

class ClubChatMessageHistorySynchroniser final : public IClubChatMessageHistorySynchroniser {
public:
    // Chat history then notification history, stably sorted by time.
    std::vector<ChatEntryPtr> SynchronisedHistory() const override;
    void Reset() override;
};

}  // namespace Quarn::Clubs::Chat
