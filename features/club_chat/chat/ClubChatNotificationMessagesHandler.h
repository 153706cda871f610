#pragma once
// Club events as lines of the chat: live joins, departures, role changes and pit pass
// activations (routed by the club layer) become notification entries in the chat storage and
// are announced to the chat tab; notification history pages (club socket) become the
// notification half of each history batch.
//
// After a stored page another page is asked for when the page has a token, chat messages are
// stored and no stored notification is at or before the oldest chat message (the page does not
// yet reach back as far as the chat does); at most five pages are asked for per batch. Main
// thread only.

#include "app/core/QZLogger.h"
#include "app/game/ICurrentTimeProvider.h"
#include "features/club_chat/chat/ChatEntryModel.h"
#include "features/club_chat/chat/ClubChatMessageHistorySynchroniser.h"
#include "features/club_chat/chat/ClubChatMessagesStorage.h"
#include "features/club_chat/chat/ClubMemberCache.h"
#include "foundation/EventSubscriberDisposable.h"
#include "wire/clubs/ClubMemberRecords.h"
#include "wire/clubs/ClubSocketBodies.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Clubs::Chat {

struct ClubChatManagerConfig {
    int32_t MaxHistoryMessagesCount = 20;
    int32_t MaxInitialHistoryMessagesCount = 20;
};

// The game's member as the chat shows it.
class QZChatMemberModel : public IClubMemberModel {
public:
    std::optional<std::string> ProfileFrame;
    std::optional<std::string> PitPassProId;
    static std::shared_ptr<QZChatMemberModel> MakeFromDTO(const QZ::Clubs::QZClubMember& record);
};

class IClubChatNotificationMessagesHandler {
public:
    using HistoryReady = std::function<void(bool isInitialHistory, const std::vector<ChatEntryPtr>& messages)>;
    virtual ~IClubChatNotificationMessagesHandler() = default;
    virtual bool CanRequestMoreNotificationHistory() const = 0;
    virtual void SetOnNotificationHistoryReadyDelegate(HistoryReady ready) = 0;
    virtual void RequestInitialNotificationHistory(base::DateTime searchStart) = 0;
    virtual void RequestMoreNotificationHistory() = 0;
};

class QZClubChatNotificationMessagesHandler final : public pitlune::EventSubscriberDisposable,
                                                    public IClubChatNotificationMessagesHandler {
public:
    static constexpr int k_memberRoleChangeMessageParametersCount = 3;
    static constexpr int k_maxPagesPerBatch = 5;
    // Sends a club socket message (MoreNotifications, 10003); the club manager's send. False when
    // it did not go out (the club socket is not connected): no page will answer it.
    using ClubSocketSend = std::function<bool(int32_t messageType, const nlohmann::ordered_json& payload)>;

    QZClubChatNotificationMessagesHandler(CreationKey key, IClubChatMessagesStorage& storage,
                                          IClubChatMessagesProvider& provider, IClubChatMessageHistorySynchroniser& sync,
                                          ClubSocketSend send, const pitlune::ICurrentTimeProvider& time,
                                          std::shared_ptr<pitlune::ILogger> logger, ClubChatManagerConfig config);

    bool CanRequestMoreNotificationHistory() const override { return Previous().Token != nullptr; }
    void SetOnNotificationHistoryReadyDelegate(HistoryReady ready) override { m_ready = std::move(ready); }
    void RequestInitialNotificationHistory(base::DateTime searchStart) override;
    void RequestMoreNotificationHistory() override;

    // The handlers, public for tests; each takes the payload as the club layer routes it.
    void OnMemberJoined(pitlune::EventValue, const pitlune::EventParameter& payload);
    void OnMemberLeft(pitlune::EventValue, const pitlune::EventParameter& payload);
    void OnMemberRoleUpdated(pitlune::EventValue, const pitlune::EventParameter& payload);
    void OnPitPassActivated(pitlune::EventValue, const pitlune::EventParameter& payload);
    void OnNotificationHistory(pitlune::EventValue, const pitlune::EventParameter& payload);

protected:
    void Subscribe() override;

private:
    Clubs::ServerResponses::MoreNotificationHistoryMessage& Previous() const;
    void Send(int32_t maxMessages, base::DateTime searchStart,
              const std::shared_ptr<Clubs::DTOs::TableContinuationToken>& token);
    // The batch's notification half ends with what is stored, and the history is told once the
    // chat half is in too.
    void EndNotificationHalf(std::vector<ChatEntryPtr> entries);
    void AddLive(const std::shared_ptr<IClubMemberModel>& member, QZChatMessageType kind, int32_t role,
                 pitlune::EventValue announce);
    bool NeedsAnotherPage(const Clubs::DTOs::ClubNotificationLogContinuationObject& page) const;

    IClubChatMessagesStorage& m_storage;
    IClubChatMessagesProvider& m_messagesProvider;
    IClubChatMessageHistorySynchroniser& m_synchroniser;
    ClubSocketSend m_send;
    const pitlune::ICurrentTimeProvider& m_currentTimeProvider;
    std::shared_ptr<pitlune::ILogger> m_logger;
    ClubChatManagerConfig m_managerConfig;
    HistoryReady m_ready;
    mutable std::optional<Clubs::ServerResponses::MoreNotificationHistoryMessage> m_previous;
    int m_pagesThisBatch = 0;
};

// A history request's body: "MaxMessages", "SearchStart" (ISO 8601), "Token" (record or null).
// The notification history (10003) and the chat history (10002) each send back their own token.
nlohmann::ordered_json HistoryRequestBody(int32_t maxMessages, base::DateTime searchStart,
                                          const std::shared_ptr<Clubs::DTOs::TableContinuationToken>& token);
nlohmann::ordered_json HistoryRequestBody(int32_t maxMessages, base::DateTime searchStart,
                                          const std::shared_ptr<Chat::DTOs::TableContinuationToken>& token);

}  // namespace Quarn::Clubs::Chat
