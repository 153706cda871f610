/*
 * Decides when the club chat socket may open and turns what arrives over it into stored messages
 * and chat events. Network replies update the availability flag, the terms time and the player
 * data; changes in these are routed as events, and the handlers registered in Subscribe open or
 * close the socket. OpenSocketConnection checks its gates itself, so callers may ask at any
 * moment. Two scheduled waits, for the end of a ban and for the next availability request, resume
 * work without an outside call. History pages go through the synchroniser, which pairs them with
 * notification history before they are announced.
 */
#include "features/club_chat/chat/ClubChatManager.h"

#include "engine/Task.h"
#include "features/clubs/IClubServices.h"

#include <any>
#include <cstdint>
#include <vector>

namespace Quarn::Clubs::Chat {

using pitlune::EventRouter;

ClubChatManager::ClubChatManager(CreationKey key, Collaborators c, ClubChatManagerConfig config)
    : EventSubscriberDisposable(key),
      m_storage(c.storage),
      m_network(c.network),
      m_socket(c.socket),
      m_club(std::move(c.club)),
      m_notifications(c.notifications),
      m_synchroniser(c.synchroniser),
      m_messagesProvider(c.messagesProvider),
      m_time(c.time),
      m_cooldown(c.cooldown),
      m_scheduler(c.scheduler),
      m_logger(std::move(c.logger)),
      m_save(std::move(c.save)),
      m_canAccessClubChat(std::move(c.canAccessClubChat)),
      m_config(config) {
    m_synchroniser.IsSynchronisingInitialHistory = true;
    // These delegates and the reconnect hook capture this, so the destructor replaces each with an
    // empty one.
    m_storage.SetIsPlayerMutedDelegate([this](const base::Guid& id) { return IsPlayerMuted(id); });
    m_notifications.SetOnNotificationHistoryReadyDelegate(
        [this](bool initial, const std::vector<ChatEntryPtr>& messages) { OnMoreHistoryReceived(initial, messages); });
    m_socket.SetReconnectHook([this] { OpenSocketConnection(); });
}

ClubChatManager::~ClubChatManager() {
    *m_alive = false;
    // Both waits hold a callback on this and must not fire after the manager is gone.
    StopWait(m_availabilityRepeat);
    StopWait(m_banEndWait);
    m_storage.SetIsPlayerMutedDelegate({});
    m_notifications.SetOnNotificationHistoryReadyDelegate({});
    m_socket.SetReconnectHook({});
}

void ClubChatManager::Dispose() { Unsubscribe(); }

void ClubChatManager::Subscribe() {
    using H0 = EventRouter::Handler0;
    using H2 = EventRouter::Handler2;
    SubscribeTo(pitlune::ClubEventCode::Club_UserClubReceived, H0(this, &ClubChatManager::OnClubReceived));
    SubscribeTo(pitlune::ClubEventCode::Club_UserClubLeft, H0(this, &ClubChatManager::OnClubLeft));
    SubscribeTo(ChatEventCode::ServiceAvailabilityChanged, H0(this, &ClubChatManager::OnServiceAvailabilityChanged));
    SubscribeTo(ChatEventCode::RulesAcceptanceChanged, H0(this, &ClubChatManager::OnRulesAcceptanceChanged));
    SubscribeTo(ChatEventCode::PlayerBanStatusChanged, H0(this, &ClubChatManager::OnBanStatusChanged));
    // One handler takes these socket messages and tells them apart by event code, so a new message
    // type needs an entry in this list and a case in OnSocketMessage.
    for (ChatEventCode event :
         {ChatEventCode::Network_ReceivedKeepAliveMessage, ChatEventCode::Network_ReceivedBadClientRequestMessage,
          ChatEventCode::Network_ReceivedChatMessage, ChatEventCode::Network_ReceivedChatHistoryMessage,
          ChatEventCode::Network_ReceivedGameWideChatMessage, ChatEventCode::Network_ReceivedModeratedServerChatMessage,
          ChatEventCode::Network_ReceivedMoreChatHistoryMessage}) {
        SubscribeTo(event, H2(this, &ClubChatManager::OnSocketMessage));
    }
    SubscribeTo(ChatEventCode::Network_ChatSocketBlocked, H0(this, &ClubChatManager::OnSocketBlocked));
}

// ---- state ----

bool ClubChatManager::RulesAcceptedFor(const PlayerDataPtr& data) const {
    // Zero ticks means the rules were never accepted. Without a terms time any acceptance counts;
    // with one, the acceptance must not predate it: for terms updated at 10:00, an acceptance at
    // 10:00 passes and one at 09:59 does not.
    if (!data || data->rulesAccepted.Ticks() == 0) return false;
    return !m_termsAndConditionsLastUpdated || data->rulesAccepted >= *m_termsAndConditionsLastUpdated;
}

// No player data counts as banned, which keeps the chat shut until some arrives. The last instant
// of a ban still belongs to it.
bool ClubChatManager::BannedFor(const PlayerDataPtr& data) const { return !data || data->blocked >= m_time.Now(); }

bool ClubChatManager::AreRulesAccepted() const { return RulesAcceptedFor(m_chatPlayerData); }
bool ClubChatManager::IsPlayerBlocked() const { return BannedFor(m_chatPlayerData); }

bool ClubChatManager::IsPlayerMuted(const base::Guid& player) const {
    if (!m_chatPlayerData || !m_chatPlayerData->mutedPlayers) return false;
    for (const base::Guid& id : *m_chatPlayerData->mutedPlayers) {
        if (id == player) return true;
    }
    return false;
}

bool ClubChatManager::IsAvailabilityRequestBlocked() const {
    return m_availabilityRequestsBlockedUntil && *m_availabilityRequestsBlockedUntil >= m_time.Now();
}

base::DateTime ClubChatManager::PlayerBannedUntil() const {
    return m_chatPlayerData ? m_chatPlayerData->blocked : base::DateTime();
}

MoreHistoryMessage& ClubChatManager::PreviousMoreHistoryMessage() {
    // Created on first use with the message limit; OnChatHistory then writes each page's
    // SearchStart and Token into the same object, so it tracks how far the history has been read.
    if (!m_previousMoreHistory) {
        m_previousMoreHistory.emplace();
        m_previousMoreHistory->MaxMessages = m_config.MaxHistoryMessagesCount;
    }
    return *m_previousMoreHistory;
}

void ClubChatManager::SetChatServiceAvailable(bool available) {
    if (available == m_chatServiceAvailable) return;
    // Set before routing, because OnServiceAvailabilityChanged reads this field and not the
    // event's parameter.
    m_chatServiceAvailable = available;
    EventRouter::Global().RouteEvent(ChatEventCode::ServiceAvailabilityChanged, pitlune::EventParameter(available));
}

void ClubChatManager::SetChatPlayerDataObject(const PlayerDataPtr& data, std::optional<bool> rulesBeforeChange) {
    if (!data) return;
    // A caller that has already changed the terms time passes the earlier result in, since working
    // it out now would use the new terms time and hide the change.
    const bool rulesBefore = rulesBeforeChange.value_or(RulesAcceptedFor(m_chatPlayerData));
    const bool rulesAfter = RulesAcceptedFor(data);
    const bool savedBanned = m_save.chatBlocked && m_save.chatBlocked();
    const bool banned = BannedFor(data);
    // The new data must be in place before the events below, whose handlers read it through
    // AreRulesAccepted and IsPlayerBlocked.
    m_chatPlayerData = data;
    if (rulesBefore != rulesAfter) {
        EventRouter::Global().RouteEvent(ChatEventCode::RulesAcceptanceChanged, pitlune::EventParameter(rulesAfter));
    }
    // The ban is compared with the saved flag and not with the previous data, so a ban that was
    // already saved raises no event; it still needs a wait for its end if none is running.
    if (banned == savedBanned) {
        if (banned && m_banEndWait.IsEmpty()) RestartBanEndWait();
        return;
    }
    EventRouter::Global().RouteEvent(ChatEventCode::PlayerBanStatusChanged, pitlune::EventParameter(banned));
    if (banned) {
        RestartBanEndWait();
    } else {
        // A ban lifted early leaves its wait behind, which would announce the end a second time.
        StopWait(m_banEndWait);
        OpenSocketConnection();
    }
    if (m_save.storeChatBlockedAndSave) m_save.storeChatBlockedAndSave(banned);
}

// ---- waits ----

kiln::Task ClubChatManager::WaitUntilThen(const pitlune::ICurrentTimeProvider* time, base::DateTime at,
                                          std::function<void()> then) {
    // Strictly later than the given time, because a ban or a request block still holds at that
    // exact instant. With >= the callback could run while the gate it wants to pass is still shut.
    co_await kiln::WaitUntil([time, at] { return time->Now() > at; });
    if (then) then();
}

void ClubChatManager::StopWait(kiln::Coroutine& handle) {
    if (handle.IsEmpty()) return;
    m_scheduler.Stop(handle);
    // An empty handle means that no wait is running; RepeatAvailabilityRequest and
    // SetChatPlayerDataObject test for that before they start one.
    handle = {};
}

void ClubChatManager::RestartBanEndWait() {
    StopWait(m_banEndWait);
    const base::DateTime until = PlayerBannedUntil();
    m_banEndWait = m_scheduler.Start(WaitUntilThen(&m_time, until, [this] {
        // Cleared first, since the wait is over: if anything called below restarts the ban wait,
        // StopWait must not stop the coroutine that is running this callback.
        m_banEndWait = {};
        EventRouter::Global().RouteEvent(ChatEventCode::PlayerBanStatusChanged, pitlune::EventParameter(false));
        // The saved flag has to follow, or the next player data without a ban would differ from it
        // and announce the end again.
        if (m_save.storeChatBlockedAndSave) m_save.storeChatBlockedAndSave(false);
        OpenSocketConnection();
    }));
}

void ClubChatManager::RepeatAvailabilityRequest(base::DateTime at) {
    // One repeat at a time: a further call leaves the running wait and its time as they are.
    if (!m_availabilityRepeat.IsEmpty()) return;
    m_logger->Log("RepeatAvailabilityRequest. Will repeat activity request after " + at.ToString() + ".");
    m_availabilityRepeat = m_scheduler.Start(WaitUntilThen(&m_time, at, [this] {
        // Must come before the refresh: if that fails again, RepeatAvailabilityRequest starts a
        // new wait only when it finds this handle empty, and the retries would stop otherwise.
        m_availabilityRepeat = {};
        RefreshServiceAvailabilityStatus();
    }));
}

// ---- commands ----

void ClubChatManager::ParseSyncResponse(bool chatAvailable, int32_t maxMessageLength, const PlayerDataPtr& data) {
    SetChatServiceAvailable(chatAvailable);
    m_maxMessageLength = maxMessageLength;
    SetChatPlayerDataObject(data);
}

void ClubChatManager::RefreshServiceAvailabilityStatus() {
    // Requests inside the cooldown are dropped without a callback; the repeat scheduled along with
    // the block asks again once it has passed.
    if (IsAvailabilityRequestBlocked()) return;
    // The reply may come after the manager is destroyed; the weak copy can then no longer be
    // locked, and the callback returns before touching this.
    std::weak_ptr<bool> alive = m_alive;
    m_network.GetServiceAvailability(
        [this, alive](const ChatAvailabilityResponse& reply) {
            if (alive.lock()) OnAvailability(reply);
        },
        [this, alive](int32_t, const std::string&) {
            if (!alive.lock()) return;
            ++m_failedAvailabilityCounter;
            m_availabilityRequestsBlockedUntil =
                m_cooldown.CalculateNextAvailabilityRequestTime(m_time.Now(), m_failedAvailabilityCounter);
            RepeatAvailabilityRequest(*m_availabilityRequestsBlockedUntil);
        });
}

void ClubChatManager::OnAvailability(const ChatAvailabilityResponse& reply) {
    const bool before = m_chatServiceAvailable;
    // The reply's terms time is taken before its availability and player data, so that the gate
    // and the rules test read the rules as this reply describes them. Taken after, player data
    // whose acceptance predates the rules' last change counted as accepted under the terms time
    // held so far (none before the first reply), the rules' change opened the socket through
    // the gate, and it stayed open once the terms time said the rules were not accepted.
    const bool rulesBefore = AreRulesAccepted();
    m_termsAndConditionsLastUpdated = reply.termsAndConditionsLastUpdated;
    m_maxMessageLength = reply.maxMessageLength;
    SetChatServiceAvailable(reply.chatAvailable);
    SetChatPlayerDataObject(reply.clubChatPlayerData, rulesBefore);
    // Without player data SetChatPlayerDataObject returns early, yet a new terms time alone can
    // change the answer: an acceptance at 09:00 stops counting when the terms time moves to 10:00.
    // That change is announced here.
    if (!reply.clubChatPlayerData && rulesBefore != AreRulesAccepted()) {
        EventRouter::Global().RouteEvent(ChatEventCode::RulesAcceptanceChanged, pitlune::EventParameter(AreRulesAccepted()));
    }
    if (m_chatServiceAvailable) {
        m_failedAvailabilityCounter = 0;
    } else {
        // A reply of unavailable is treated like a failed request: it counts towards the cooldown
        // and schedules a repeat.
        ++m_failedAvailabilityCounter;
        m_availabilityRequestsBlockedUntil =
            m_cooldown.CalculateNextAvailabilityRequestTime(m_time.Now(), m_failedAvailabilityCounter);
        RepeatAvailabilityRequest(*m_availabilityRequestsBlockedUntil);
    }
    if (before != m_chatServiceAvailable) {
        EventRouter::Global().RouteEvent(ChatEventCode::ServiceAvailabilityChanged,
                                         pitlune::EventParameter(m_chatServiceAvailable));
    }
}

void ClubChatManager::GetTermsAndConditionsLocKey(std::function<void(const std::string&)> onSuccess,
                                                  FailureCallback onFailure) {
    // While the service is unavailable no request is sent, and the failure callback runs at once,
    // before this function returns.
    if (!m_chatServiceAvailable) {
        if (onFailure) onFailure(503, k_serviceUnavailableMessage);
        return;
    }
    // These callbacks use only what the caller passed and not the manager, so they need no alive
    // check.
    m_network.GetTermsAndConditionsText(
        [onSuccess](const ChatTermsAndConditionsResponse& reply) {
            if (onSuccess) onSuccess(reply.termsAndConditions);
        },
        [onFailure](int32_t status, const std::string& message) {
            if (onFailure) onFailure(status, message);
        });
}

void ClubChatManager::AcceptTermAndConditions(std::function<void()> onSuccess, FailureCallback onFailure) {
    if (!m_chatServiceAvailable) {
        if (onFailure) onFailure(503, k_serviceUnavailableMessage);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_network.AcceptTermAndConditions(
        [this, alive, onSuccess](const ClubChatPlayerDataResponse& reply) {
            if (!alive.lock()) return;
            // The new data is stored first, so that the event's handlers and onSuccess read the
            // player's state as the reply gives it.
            SetChatPlayerDataObject(reply.clubChatPlayerData);
            EventRouter::Global().RouteEvent(ChatEventCode::RulesAcceptanceChanged);
            if (onSuccess) onSuccess();
        },
        [onFailure](int32_t status, const std::string& message) {
            if (onFailure) onFailure(status, message);
        });
}

void ClubChatManager::MutePlayer(const base::Guid& player, std::function<void()> onSuccess, FailureCallback onFailure) {
    std::weak_ptr<bool> alive = m_alive;
    m_network.MutePlayer(
        player,
        [this, alive, player, onSuccess](const ClubChatPlayerDataResponse& reply) {
            if (!alive.lock()) return;
            // Stored before the event, so a handler that asks IsPlayerMuted gets its answer from
            // the list in the reply.
            SetChatPlayerDataObject(reply.clubChatPlayerData);
            EventRouter::Global().RouteEvent(ChatEventCode::MutedPlayer, pitlune::EventParameter(player));
            if (onSuccess) onSuccess();
        },
        [onFailure](int32_t status, const std::string& message) {
            if (onFailure) onFailure(status, message);
        });
}

void ClubChatManager::UnmutePlayer(const base::Guid& player, std::function<void()> onSuccess, FailureCallback onFailure) {
    std::weak_ptr<bool> alive = m_alive;
    m_network.UnmutePlayer(
        player,
        [this, alive, player, onSuccess](const ClubChatPlayerDataResponse& reply) {
            if (!alive.lock()) return;
            SetChatPlayerDataObject(reply.clubChatPlayerData);
            EventRouter::Global().RouteEvent(ChatEventCode::UnmutedPlayer, pitlune::EventParameter(player));
            if (onSuccess) onSuccess();
        },
        [onFailure](int32_t status, const std::string& message) {
            if (onFailure) onFailure(status, message);
        });
}

void ClubChatManager::ReportMessage(const base::Guid& club, const std::string& region, base::DateTime messageTime,
                                    const base::Guid& message, ClubChatReportType type, std::function<void()> onSuccess,
                                    FailureCallback onFailure) {
    m_network.ReportMessage(club, region, messageTime, message, type, std::move(onSuccess), std::move(onFailure));
}

void ClubChatManager::BlockPlayer(const base::Guid& club, const base::Guid& player, base::DateTime blockUntil,
                                  std::function<void()> onSuccess, FailureCallback onFailure) {
    m_network.BlockPlayer(club, player, blockUntil, std::move(onSuccess), std::move(onFailure));
}

void ClubChatManager::OpenSocketConnection() {
    if (!m_chatServiceAvailable) return;
    // The two optional checks differ when unset: without canAccessClubChat access is allowed,
    // while without isUserInClub the player counts as outside a club. A gate that is shut ends the
    // call silently, with no error and no retry.
    if (m_canAccessClubChat && !m_canAccessClubChat()) return;
    if (!m_club.isUserInClub || !m_club.isUserInClub()) return;
    if (!m_socket.ReadyToConnect()) return;
    if (!AreRulesAccepted()) return;
    if (IsPlayerBlocked()) return;
    m_socket.OpenSocketConnection();
}

bool ClubChatManager::SendSocketMessage(int32_t messageType, const ChatPayload& payload) {
    return m_socket.SendSocketMessage(messageType, payload);
}

// ---- events ----

void ClubChatManager::OnClubLeft() {
    m_storage.ClearAll();
    m_storage.SetLastSeenMessageId(base::Guid::Empty);
    CloseSocketConnection();
}

void ClubChatManager::OnServiceAvailabilityChanged() {
    if (m_chatServiceAvailable) {
        OpenSocketConnection();
    } else {
        CloseSocketConnection();
    }
}

void ClubChatManager::OnRulesAcceptanceChanged() {
    if (AreRulesAccepted()) {
        OpenSocketConnection();
    } else {
        CloseSocketConnection();
    }
}

void ClubChatManager::OnBanStatusChanged() {
    // Only closes: the code that announces the end of a ban calls OpenSocketConnection itself.
    if (IsPlayerBlocked()) CloseSocketConnection();
}

void ClubChatManager::OnSocketMessage(pitlune::EventValue event, const pitlune::EventParameter& payload) {
    // Runs for each subscribed message type, before the payload is looked at; a keep-alive has no
    // case below and needs nothing more than this call.
    m_socket.OnSocketMessageReceived();
    switch (event.As<ChatEventCode>()) {
        case ChatEventCode::Network_ReceivedBadClientRequestMessage:
            // Given a pointer, any_cast returns null for a payload of another type, so an
            // unexpected payload is skipped and does not throw. The cases below rely on the same
            // pattern.
            if (const auto* m = std::any_cast<std::shared_ptr<BadClientRequestMessage>>(&payload); m && *m) {
                m_logger->LogError("Received BadClientRequestMessage. Description: " + (*m)->Message.value_or("") +
                                   ". Client MessageId: " + std::to_string((*m)->ClientMessageId));
                EventRouter::Global().RouteEvent(ChatEventCode::Chat_BadClientRequestMessageReceived,
                                                 pitlune::EventParameter(std::vector<std::any>{(*m)->Message.value_or(""), (*m)->ClientMessageId}));
            }
            break;
        case ChatEventCode::Network_ReceivedChatMessage:
            if (const auto* m = std::any_cast<std::shared_ptr<ChatMessage>>(&payload); m && *m && (*m)->Message) {
                auto entry = std::make_shared<ChatEntryModel>(*(*m)->Message);
                m_storage.AddMessage(entry);
                EventRouter::Global().RouteEvent(ChatEventCode::Chat_ChatMessageReceived, pitlune::EventParameter(entry));
            }
            break;
        case ChatEventCode::Network_ReceivedChatHistoryMessage:
        case ChatEventCode::Network_ReceivedMoreChatHistoryMessage:
            if (const auto* m = std::any_cast<std::shared_ptr<ChatHistoryMessage>>(&payload); m && *m) {
                OnChatHistory(**m, event.As<ChatEventCode>() == ChatEventCode::Network_ReceivedChatHistoryMessage);
            }
            break;
        case ChatEventCode::Network_ReceivedGameWideChatMessage:
            if (const auto* m = std::any_cast<std::shared_ptr<GameWideChatMessage>>(&payload); m && *m && (*m)->Message) {
                m_storage.AddGameWideMessage((*m)->Message);
                EventRouter::Global().RouteEvent(ChatEventCode::Chat_GameWideChatMessageReceived,
                                                 pitlune::EventParameter((*m)->Message));
            }
            break;
        case ChatEventCode::Network_ReceivedModeratedServerChatMessage:
            if (const auto* m = std::any_cast<std::shared_ptr<ModeratedChatMessage>>(&payload); m && *m && (*m)->Message) {
                auto entry = std::make_shared<ChatEntryModel>(*(*m)->Message);
                // A moderated message can only replace an entry that is already stored; otherwise
                // nothing is announced, as there is no message to change.
                if (!m_storage.ReplaceMessage(entry)) {
                    m_logger->LogWarning("Tried to modify a non-existent message.");
                    break;
                }
                EventRouter::Global().RouteEvent(ChatEventCode::Chat_ModeratedChatMessageReceived,
                                                 pitlune::EventParameter(ChatEntryPtr(entry)));
            }
            break;
        default: break;
    }
}

void ClubChatManager::OnChatHistory(const ChatHistoryMessage& message, bool initial) {
    // A body without a page is no page: it must not end the paging or complete a batch.
    if (!message.Message) {
        m_logger->LogWarning("A chat history message without a page was dropped.");
        return;
    }
    if (initial) {
        // Every history page the server sends on (re)connection starts an initial batch: the
        // chat is replaced, and the first notification page replaces the notifications.
        m_synchroniser.Reset();
        m_synchroniser.IsSynchronisingInitialHistory = true;
        m_storage.ClearMessages();
    }
    std::vector<ChatEntryPtr> entries;
    for (const auto& record : message.Message->LogList()) {
        if (!record) continue;
        auto entry = std::make_shared<ChatEntryModel>(*record);
        entries.push_back(entry);
        m_storage.AddMessage(entry);
    }
    const base::DateTime searchStart = message.Message->SearchStart;
    const auto token = message.Message->Token;
    // Set even when the page held no entries, so that a batch with an empty chat side can still
    // complete.
    m_synchroniser.IsChatMessageHistoryReceived = true;
    m_synchroniser.ChatMessageHistory = entries;
    PreviousMoreHistoryMessage().SearchStart = searchStart;
    PreviousMoreHistoryMessage().Token = token;
    if (initial) {
        // The initial batch is announced later, through the delegate set in the constructor, when
        // the notification history is ready. A further page is announced from here if the
        // synchroniser already has both sides.
        m_notifications.RequestInitialNotificationHistory(searchStart);
    } else if (m_synchroniser.IsMessageHistoryReady()) {
        OnMoreHistoryReceived(false, m_synchroniser.SynchronisedHistory());
    }
}

void ClubChatManager::OnMoreHistoryReceived(bool isInitialHistory, const std::vector<ChatEntryPtr>& messages) {
    // The batch state is reset even when there is nothing to announce, so the next history page
    // does not start with leftovers.
    m_synchroniser.Reset();
    if (messages.empty()) return;
    EventRouter::Global().RouteEvent(
        isInitialHistory ? ChatEventCode::Chat_ChatHistoryReceived : ChatEventCode::Chat_MoreChatHistoryReceived,
        pitlune::EventParameter(messages));
}

}  // namespace Quarn::Clubs::Chat
