#pragma once
// The hub of the club chat: the player's chat state as the server reports it (availability,
// rules, ban, muted players, message length), the gate that opens the chat socket (available,
// in a club, socket ready, rules accepted, not banned), every server message applied to the
// storage, the initial and paged history with the club notifications, and the chat's REST
// operations. Every change is a ChatEventCode event. Main thread only.
//
// Rules a player must have accepted: an availability reply sets the date the rules were last
// changed; until one has come the rules count as not accepted. Failed availability requests
// step the cooldown like unavailable replies (10, 20, 30 s ...), so they never repeat at once.
// The end of a ban reopens the socket through the gate and saves the ban flag as false. The
// gate also asks the age restrictions, as the chat tab does.

#include "app/core/QZLogger.h"
#include "app/game/ICurrentTimeProvider.h"
#include "base/DateTime.h"
#include "features/club_chat/IClubChatServices.h"
#include "features/club_chat/chat/ChatEventCode.h"
#include "features/club_chat/chat/ClubChatMessageHistorySynchroniser.h"
#include "features/club_chat/chat/ClubChatMessagesStorage.h"
#include "features/club_chat/chat/ClubChatNetworkHandler.h"
#include "features/club_chat/chat/ClubChatNotificationMessagesHandler.h"
#include "features/club_chat/chat/ClubChatSocketManager.h"
#include "foundation/EventSubscriberDisposable.h"
#include "foundation/ICoroutineScheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Quarn::Clubs::Chat {

class IChatSettingsProvider {
public:
    virtual ~IChatSettingsProvider() = default;
    virtual bool AreRulesAccepted() const = 0;
    virtual bool IsPlayerBlocked() const = 0;
    virtual bool IsPlayerMuted(const base::Guid& player) const = 0;
};

// What the chat asks of the club manager.
struct ClubStateProvider {
    std::function<bool()> isUserInClub;
    std::function<base::Guid()> clubId;
};

// The consent manager's age restrictions (CanAccessClubChat): may the player's age group chat.
// The gate tests it as the chat tab does, so a socket is never opened for a player who may not
// chat. Empty: allowed.
using ChatAgeGate = std::function<bool()>;

// The save's m_chatBlocked: the ban state last seen, so a ban or unban is seen across restarts.
struct ChatBanSave {
    std::function<bool()> chatBlocked;
    std::function<void(bool)> storeChatBlockedAndSave;
};

class ClubChatManager final : public pitlune::EventSubscriberDisposable,
                              public pitlune::IClubChatManager,
                              public IChatSettingsProvider {
public:
    static constexpr const char* k_serviceUnavailableMessage = "Service unavailable";

    struct Collaborators {
        IClubChatMessagesStorage& storage;
        IClubChatNetworkHandler& network;
        IChatSocketManager& socket;
        ClubStateProvider club;
        IClubChatNotificationMessagesHandler& notifications;
        IClubChatMessageHistorySynchroniser& synchroniser;
        IClubChatMessagesProvider& messagesProvider;
        const pitlune::ICurrentTimeProvider& time;
        const ICooldownCalculator& cooldown;
        pitlune::ICoroutineScheduler& scheduler;
        std::shared_ptr<pitlune::ILogger> logger;
        ChatBanSave save;
        ChatAgeGate canAccessClubChat;
    };

    ClubChatManager(CreationKey key, Collaborators collaborators, ClubChatManagerConfig config);
    ~ClubChatManager() override;

    // State.
    const PlayerDataPtr& ChatPlayerDataObject() const { return m_chatPlayerData; }
    // rulesBefore: whether the rules counted as accepted before this change (by default, the
    // held data under the terms time held now).
    void SetChatPlayerDataObject(const PlayerDataPtr& data, std::optional<bool> rulesBefore = std::nullopt);
    bool ChatServiceAvailable() const { return m_chatServiceAvailable; }
    void SetChatServiceAvailable(bool available);
    bool IsAvailabilityRequestBlocked() const;
    base::DateTime PlayerBannedUntil() const;
    IClubChatMessagesProvider& MessagesProvider() { return m_messagesProvider; }
    int32_t MaxMessageLength() const { return m_maxMessageLength; }
    MoreHistoryMessage& PreviousMoreHistoryMessage();
    bool CanRequestMoreChatHistory() { return PreviousMoreHistoryMessage().Token != nullptr; }
    bool CanRequestMoreNotificationHistory() const { return m_notifications.CanRequestMoreNotificationHistory(); }
    bool IsSocketConnectionEstablished() const { return m_socket.SocketConnected(); }
    bool AreRulesAccepted() const override;
    bool IsPlayerBlocked() const override;
    bool IsPlayerMuted(const base::Guid& player) const override;
    int GetUnseenChatMessagesCount() const { return m_storage.GetUnseenMessagesCount(); }
    void SetLastSeenChatMessage(const base::Guid& id) { m_storage.SetLastSeenMessageId(id); }

    // Commands.
    void ParseSyncResponse(bool chatAvailable, int32_t maxMessageLength, const PlayerDataPtr& data);
    void RefreshServiceAvailabilityStatus();
    void GetTermsAndConditionsLocKey(std::function<void(const std::string&)> onSuccess, FailureCallback onFailure);
    void AcceptTermAndConditions(std::function<void()> onSuccess, FailureCallback onFailure);
    void MutePlayer(const base::Guid& player, std::function<void()> onSuccess, FailureCallback onFailure);
    void UnmutePlayer(const base::Guid& player, std::function<void()> onSuccess, FailureCallback onFailure);
    void ReportMessage(const base::Guid& club, const std::string& region, base::DateTime messageTime,
                       const base::Guid& message, ClubChatReportType type, std::function<void()> onSuccess,
                       FailureCallback onFailure);
    void BlockPlayer(const base::Guid& club, const base::Guid& player, base::DateTime blockUntil,
                     std::function<void()> onSuccess, FailureCallback onFailure);
    void OpenSocketConnection() override;
    void CloseSocketConnection() override { m_socket.CloseSocketConnection(); }
    // Answers whether the message went out (false while the socket is not connected).
    bool SendSocketMessage(int32_t messageType, const ChatPayload& payload);
    void SetNotificationHistorySynchronisationReceived(bool received) {
        m_synchroniser.IsNotificationHistoryReceived = received;
    }
    void SendMoreNotificationHistoryMessage() { m_notifications.RequestMoreNotificationHistory(); }
    void Dispose() override;

protected:
    void Subscribe() override;

private:
    bool RulesAcceptedFor(const PlayerDataPtr& data) const;
    bool BannedFor(const PlayerDataPtr& data) const;
    void OnAvailability(const ChatAvailabilityResponse& reply);
    void RepeatAvailabilityRequest(base::DateTime at);
    void RestartBanEndWait();
    void StopWait(kiln::Coroutine& handle);
    void OnSocketMessage(pitlune::EventValue event, const pitlune::EventParameter& payload);
    void OnChatHistory(const ChatHistoryMessage& message, bool initial);
    void OnMoreHistoryReceived(bool isInitialHistory, const std::vector<ChatEntryPtr>& messages);
    void OnClubReceived() { OpenSocketConnection(); }
    void OnClubLeft();
    void OnServiceAvailabilityChanged();
    void OnRulesAcceptanceChanged();
    void OnBanStatusChanged();
    void OnSocketBlocked() { RefreshServiceAvailabilityStatus(); }
    static kiln::Task WaitUntilThen(const pitlune::ICurrentTimeProvider* time, base::DateTime at,
                                    std::function<void()> then);

    IClubChatMessagesStorage& m_storage;
    IClubChatNetworkHandler& m_network;
    IChatSocketManager& m_socket;
    ClubStateProvider m_club;
    IClubChatNotificationMessagesHandler& m_notifications;
    IClubChatMessageHistorySynchroniser& m_synchroniser;
    IClubChatMessagesProvider& m_messagesProvider;
    const pitlune::ICurrentTimeProvider& m_time;
    const ICooldownCalculator& m_cooldown;
    pitlune::ICoroutineScheduler& m_scheduler;
    std::shared_ptr<pitlune::ILogger> m_logger;
    ChatBanSave m_save;
    ChatAgeGate m_canAccessClubChat;
    ClubChatManagerConfig m_config;

    PlayerDataPtr m_chatPlayerData;
    bool m_chatServiceAvailable = true;
    int32_t m_maxMessageLength = 0;
    std::optional<base::DateTime> m_termsAndConditionsLastUpdated;  // none until an availability reply
    std::optional<base::DateTime> m_availabilityRequestsBlockedUntil;
    kiln::Coroutine m_availabilityRepeat;
    kiln::Coroutine m_banEndWait;
    int32_t m_failedAvailabilityCounter = 0;
    std::optional<MoreHistoryMessage> m_previousMoreHistory;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quarn::Clubs::Chat
