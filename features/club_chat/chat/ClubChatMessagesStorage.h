#pragma once
// Everything the chat has received, in three time-ordered lists (chat entries, game-wide
// messages, club notifications), and the last-seen chat message id that outlives a restart
// (kept in the save), from which the unread badges count unseen messages. The messages
// provider gives the screens one merged view of chat and notification entries. Main thread only.

#include "base/Guid.h"
#include "features/club_chat/chat/ChatEntryModel.h"
#include "features/club_chat/chat/ChatRecords.h"
#include "features/club_chat/chat/ClubMemberCache.h"
#include "features/club_chat/chat/OrderedMessagesContainer.h"

#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace Quarn::Clubs::Chat {

using GameWidePtr = std::shared_ptr<GameWideMessage>;

class IClubChatMessagesPersistentStorage {
public:
    virtual ~IClubChatMessagesPersistentStorage() = default;
    virtual base::Guid GetLastSeenMessageId() const = 0;
    virtual void SetLastSeenMessageId(const base::Guid& id) = 0;
};

// The save's m_lastSeenChatMessageId: read from the current save; a new id is stored and the
// save written at once, an unchanged one writes nothing.
class QZClubChatMessagesPersistentStorage final : public IClubChatMessagesPersistentStorage {
public:
    struct Save {
        std::function<base::Guid()> lastSeenChatMessageId;
        std::function<void(const base::Guid&)> storeLastSeenChatMessageIdAndSave;
    };
    explicit QZClubChatMessagesPersistentStorage(Save save) : m_save(std::move(save)) {}
    base::Guid GetLastSeenMessageId() const override;
    void SetLastSeenMessageId(const base::Guid& id) override;

private:
    Save m_save;
};

class IClubChatMessagesStorage {
public:
    using MutedTest = std::function<bool(const base::Guid&)>;
    virtual ~IClubChatMessagesStorage() = default;
    virtual void SetIsPlayerMutedDelegate(MutedTest test) = 0;
    virtual const std::list<ChatEntryPtr>& ChatMessages() const = 0;
    virtual const std::list<GameWidePtr>& GameWideMessages() const = 0;
    virtual const std::list<NotificationEntryPtr>& NotificationMessages() const = 0;
    virtual void AddMessage(ChatEntryPtr message) = 0;
    virtual void AddGameWideMessage(GameWidePtr message) = 0;
    virtual void AddNotificationMessage(NotificationEntryPtr message) = 0;
    virtual int GetUnseenMessagesCount() const = 0;
    virtual ChatEntryPtr GetLastSeenMessage() const = 0;
    virtual void SetLastSeenMessageId(const base::Guid& id) = 0;
    virtual bool ReplaceMessage(ChatEntryPtr message) = 0;
    virtual void ClearAll() = 0;
    virtual void ClearMessages() = 0;
    virtual void ClearGameWideMessages() = 0;
    virtual void ClearNotifications() = 0;
};

class ClubChatMessagesStorage final : public IClubChatMessagesStorage {
public:
    ClubChatMessagesStorage(std::shared_ptr<IClubChatMessagesPersistentStorage> persistentStorage,
                            std::shared_ptr<IMessagesContainer<ChatEntryModel>> messages,
                            std::shared_ptr<IMessagesContainer<GameWideMessage>> gameWideMessages,
                            std::shared_ptr<IMessagesContainer<ClubNotificationEntryModel>> notifications);

    // The three containers as the composition root builds them.
    static std::unique_ptr<ClubChatMessagesStorage> MakeDefault(
        std::shared_ptr<IClubChatMessagesPersistentStorage> persistentStorage);

    void SetIsPlayerMutedDelegate(MutedTest test) override { m_isPlayerMuted = std::move(test); }
    const std::list<ChatEntryPtr>& ChatMessages() const override { return m_messagesContainer->Messages(); }
    const std::list<GameWidePtr>& GameWideMessages() const override { return m_gameWideMessagesContainer->Messages(); }
    const std::list<NotificationEntryPtr>& NotificationMessages() const override {
        return m_notificationsContainer->Messages();
    }
    void AddMessage(ChatEntryPtr message) override { m_messagesContainer->AddMessage(std::move(message)); }
    void AddGameWideMessage(GameWidePtr message) override { m_gameWideMessagesContainer->AddMessage(std::move(message)); }
    void AddNotificationMessage(NotificationEntryPtr message) override {
        m_notificationsContainer->AddMessage(std::move(message));
    }
    int GetUnseenMessagesCount() const override;
    ChatEntryPtr GetLastSeenMessage() const override;
    void SetLastSeenMessageId(const base::Guid& id) override { m_persistentStorage->SetLastSeenMessageId(id); }
    bool ReplaceMessage(ChatEntryPtr message) override { return m_messagesContainer->ReplaceMessage(std::move(message)); }
    void ClearAll() override;
    void ClearMessages() override { m_messagesContainer->Clear(); }
    void ClearGameWideMessages() override { m_gameWideMessagesContainer->Clear(); }
    void ClearNotifications() override { m_notificationsContainer->Clear(); }

private:
    bool IsMuted(const base::Guid& id) const { return m_isPlayerMuted && m_isPlayerMuted(id); }

    MutedTest m_isPlayerMuted;
    std::shared_ptr<IClubChatMessagesPersistentStorage> m_persistentStorage;
    std::shared_ptr<IMessagesContainer<ChatEntryModel>> m_messagesContainer;
    std::shared_ptr<IMessagesContainer<GameWideMessage>> m_gameWideMessagesContainer;
    std::shared_ptr<IMessagesContainer<ClubNotificationEntryModel>> m_notificationsContainer;
};

// Chat entries followed by notification entries, stably sorted by the comparer: equal times
// keep chat entries first and each list's own order.
std::vector<ChatEntryPtr> MergeByTime(const std::vector<ChatEntryPtr>& chat, const std::vector<ChatEntryPtr>& notes);

class IClubChatMessagesProvider {
public:
    virtual ~IClubChatMessagesProvider() = default;
    virtual IClubMemberProvider& CachedClubMemberProvider() = 0;
    virtual ChatEntryPtr LastChatMessage() const = 0;
    // A snapshot: later adds do not show through.
    virtual std::vector<ChatEntryPtr> Messages() const = 0;
};

class QZClubChatMessagesProvider final : public IClubChatMessagesProvider {
public:
    QZClubChatMessagesProvider(IClubChatMessagesStorage& storage, std::shared_ptr<IClubMemberProvider> members)
        : m_storage(storage), m_members(std::move(members)) {}
    IClubMemberProvider& CachedClubMemberProvider() override { return *m_members; }
    ChatEntryPtr LastChatMessage() const override;
    std::vector<ChatEntryPtr> Messages() const override;

private:
    IClubChatMessagesStorage& m_storage;
    std::shared_ptr<IClubMemberProvider> m_members;
};

}  // namespace Quarn::Clubs::Chat
