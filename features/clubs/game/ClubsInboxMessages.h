#pragma once
// The clubs inbox's messages as the client keeps them and the active list the inbox screens
// show: messages not yet expired at the server time and not cleared by the player, newest
// first, with the one that expires first (the inbox's one-second check rebuilds the list once
// it has expired). The cleared ids live in the save with the expiry of their message.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "wire/clubs/ClubInboxRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuarnClubsInbox {

class ClientInboxMessage {
public:
    explicit ClientInboxMessage(const ClubInboxMessage& record);
    virtual ~ClientInboxMessage() = default;

    base::Guid MessageId;
    int32_t MessageType;  // a MessageType number
    base::DateTime ExpiryDateTime;
    base::DateTime CreatedDateTime;
    std::optional<std::string> SenderName;
    std::optional<std::string> Region;

    bool IsActive(const base::DateTime& now) const { return now < ExpiryDateTime; }
};

class ClubsInboxActiveList {
public:
    using Message = std::shared_ptr<const ClientInboxMessage>;

    // The save's cleared ids less those whose message has expired by `now`.
    static std::map<base::Guid, base::DateTime> DropExpired(std::map<base::Guid, base::DateTime> cleared,
                                                            const base::DateTime& now);

    void SetAllMessages(std::vector<Message> messages) { m_all = std::move(messages); }
    void Rebuild(const std::map<base::Guid, base::DateTime>& cleared, const base::DateTime& now);
    // True when the next message to expire has expired by `now`: the list needs a rebuild.
    bool NeedsRebuild(const base::DateTime& now) const;

    const std::vector<Message>& Active() const { return m_active; }
    int32_t ActiveMessageCount() const { return static_cast<int32_t>(m_active.size()); }
    // None for a negative index or one at or past the end.
    Message GetInboxMessageAtIndex(int32_t index) const;
    const Message& NextMessageToExpire() const { return m_nextToExpire; }
    // Active messages whose id is not among the viewed ones.
    int32_t CountUnseen(const std::map<base::Guid, std::optional<std::string>>& viewed) const;
    // The viewed ids become exactly the active messages' ids.
    void MarkSeen(std::map<base::Guid, std::optional<std::string>>& viewed) const;

private:
    std::vector<Message> m_all;
    std::vector<Message> m_active;
    Message m_nextToExpire;
};

}  // namespace QuarnClubsInbox
