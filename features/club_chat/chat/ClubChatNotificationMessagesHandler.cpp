/*
 * Turns club events and notification history pages into chat entries and puts them in the chat
 * storage. A live event caches the member, stores the entry and then announces it. History runs in
 * batches: a request resets the page count, Send asks for a page, and OnNotificationHistory stores
 * it and either asks again or ends the batch. The requests and the page handler share the cursor
 * kept by Previous and the count in m_pagesThisBatch. A request that cannot be sent ends its batch
 * as well, so the chat half is not left waiting.
 */
#include "features/club_chat/chat/ClubChatNotificationMessagesHandler.h"

#include "app/QZEventCode.h"
#include "features/club_chat/chat/ChatEventCode.h"
#include "features/clubs/IClubServices.h"

#include <any>
#include <vector>

namespace Quarn::Clubs::Chat {

namespace {

constexpr int32_t kMoreNotifications = static_cast<int32_t>(ClubSendMessageType::MoreNotifications);

// any_cast matches the exact stored type and converts nothing, so a role stored as a plain int32_t
// and one stored as the enum need a test each. Other contents give nullopt, which makes
// OnMemberRoleUpdated drop the event.
std::optional<int32_t> RoleOf(const std::any& value) {
    if (const auto* role = std::any_cast<int32_t>(&value)) return *role;
    if (const auto* role = std::any_cast<QZ::Clubs::QZClubRole>(&value)) return static_cast<int32_t>(*role);
    return std::nullopt;
}

// A shared_ptr to the derived member is a different type to any_cast than a shared_ptr to the
// interface, so both are tried. An empty or foreign value gives null, as does a stored null
// pointer; callers test for that one result.
std::shared_ptr<IClubMemberModel> MemberOf(const std::any& value) {
    if (const auto* member = std::any_cast<std::shared_ptr<IClubMemberModel>>(&value)) return *member;
    if (const auto* member = std::any_cast<std::shared_ptr<QZChatMemberModel>>(&value)) return *member;
    return nullptr;
}

// Gives log text for a notification type. A value without an entry in the wire table is written as
// its number, so a warning about an unknown type still says which one arrived.
std::string TypeName(Clubs::DTOs::ClubNotificationType type) {
    for (const auto& member : base::kWireEnumMembers<Clubs::DTOs::ClubNotificationType>) {
        if (member.value == type) return std::string(member.name);
    }
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace

std::shared_ptr<QZChatMemberModel> QZChatMemberModel::MakeFromDTO(const QZ::Clubs::QZClubMember& record) {
    auto member = std::make_shared<QZChatMemberModel>();
    member->QuarnId = record.quarnId;
    member->DisplayName = record.displayName;
    member->SocialId = record.socialId;
    member->Region = record.region;
    member->Role = record.role;
    member->Points = record.clubPoints;
    member->OnlineState = record.onlineState;
    member->ProfileFrame = record.profileFrame;
    member->PitPassProId = record.pitPassProId;
    return member;
}

namespace {

// One body for both token types, which are unrelated classes with the same three field names. The
// two HistoryRequestBody overloads choose the type, and a field renamed in either class stops the
// build here.
template <class Token>
nlohmann::ordered_json RequestBody(int32_t maxMessages, base::DateTime searchStart, const std::shared_ptr<Token>& token) {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["MaxMessages"] = maxMessages;
    body["SearchStart"] = searchStart.ToString("O");
    if (token) {
        // A missing token part is sent as JSON null, so the three keys are present whenever there
        // is a token. The braces below become a JSON object because each inner list is a pair that
        // starts with a string.
        auto text = [](const base::WireText& value) { return value ? nlohmann::ordered_json(*value) : nullptr; };
        body["Token"] = {{"NextPartitionKey", text(token->NextPartitionKey)},
                         {"NextRowKey", text(token->NextRowKey)},
                         {"NextTableName", text(token->NextTableName)}};
    } else {
        body["Token"] = nullptr;
    }
    return body;
}

}  // namespace

nlohmann::ordered_json HistoryRequestBody(int32_t maxMessages, base::DateTime searchStart,
                                          const std::shared_ptr<Clubs::DTOs::TableContinuationToken>& token) {
    return RequestBody(maxMessages, searchStart, token);
}

nlohmann::ordered_json HistoryRequestBody(int32_t maxMessages, base::DateTime searchStart,
                                          const std::shared_ptr<Chat::DTOs::TableContinuationToken>& token) {
    return RequestBody(maxMessages, searchStart, token);
}

// The storage, provider, synchroniser and clock are kept as references and not owned, so they must
// outlive this handler.
QZClubChatNotificationMessagesHandler::QZClubChatNotificationMessagesHandler(
    CreationKey key, IClubChatMessagesStorage& storage, IClubChatMessagesProvider& provider,
    IClubChatMessageHistorySynchroniser& sync, ClubSocketSend send, const pitlune::ICurrentTimeProvider& time,
    std::shared_ptr<pitlune::ILogger> logger, ClubChatManagerConfig config)
    : EventSubscriberDisposable(key),
      m_storage(storage),
      m_messagesProvider(provider),
      m_synchroniser(sync),
      m_send(std::move(send)),
      m_currentTimeProvider(time),
      m_logger(std::move(logger)),
      m_managerConfig(config) {}

void QZClubChatNotificationMessagesHandler::Subscribe() {
    using H = pitlune::EventRouter::Handler2;
    using Self = QZClubChatNotificationMessagesHandler;
    SubscribeTo(pitlune::ClubEventCode::Network_ReceivedMemberJoin, H(this, &Self::OnMemberJoined));
    SubscribeTo(pitlune::QZEventCode::ClubMemberLeftClub, H(this, &Self::OnMemberLeft));
    SubscribeTo(pitlune::QZEventCode::ClubMemberRoleUpdated, H(this, &Self::OnMemberRoleUpdated));
    SubscribeTo(pitlune::QZClubEventCode::Network_ReceivedPitPassActivatedMessage, H(this, &Self::OnPitPassActivated));
    SubscribeTo(pitlune::ClubEventCode::Network_ReceivedMoreNotificationHistory, H(this, &Self::OnNotificationHistory));
}

// Made on first use, also from the const CanRequestMoreNotificationHistory, which is why
// m_previous is mutable. MaxMessages is set once from the config; OnNotificationHistory overwrites
// SearchStart and Token with those of each page, so the record is the cursor for the next request.
Clubs::ServerResponses::MoreNotificationHistoryMessage& QZClubChatNotificationMessagesHandler::Previous() const {
    if (!m_previous) {
        m_previous.emplace();
        m_previous->MaxMessages = m_managerConfig.MaxHistoryMessagesCount;
    }
    return *m_previous;
}

void QZClubChatNotificationMessagesHandler::Send(int32_t maxMessages, base::DateTime searchStart,
                                                 const std::shared_ptr<Clubs::DTOs::TableContinuationToken>& token) {
    // Counted before sending, so the first page of a batch is handled with the count at 1, which
    // OnNotificationHistory relies on to recognise it.
    ++m_pagesThisBatch;
    if (m_send && m_send(kMoreNotifications, HistoryRequestBody(maxMessages, searchStart, token))) return;
    // Not asked (no club socket yet, or none any more): no page will come, so the chat's history
    // must not wait for one. It shows with the notifications already stored.
    m_logger->LogWarning("The club socket could not take a notification history request: the chat history goes on without it.");
    EndNotificationHalf({});
}

// Marks the notification half as received and stores its entries before asking whether the whole
// history is ready. If it is not, nothing is reported here. The delegate gets the provider's
// messages, not just these entries, and is skipped while none is set.
void QZClubChatNotificationMessagesHandler::EndNotificationHalf(std::vector<ChatEntryPtr> entries) {
    m_synchroniser.IsNotificationHistoryReceived = true;
    m_synchroniser.ChatNotificationHistory = std::move(entries);
    if (m_synchroniser.IsMessageHistoryReady() && m_ready) {
        m_ready(m_synchroniser.IsSynchronisingInitialHistory, m_messagesProvider.Messages());
    }
}

void QZClubChatNotificationMessagesHandler::RequestInitialNotificationHistory(base::DateTime searchStart) {
    // Must come before Send: a count left from the last batch would make the first page look like
    // a later one, so the old notifications would not be cleared, and would use up part of the
    // page limit.
    m_pagesThisBatch = 0;
    Send(m_managerConfig.MaxInitialHistoryMessagesCount, searchStart, nullptr);
}

// Continues from where the last page left the cursor, with the regular page size instead of the
// initial one. CanRequestMoreNotificationHistory tells beforehand whether there is a token to
// continue from.
void QZClubChatNotificationMessagesHandler::RequestMoreNotificationHistory() {
    m_pagesThisBatch = 0;
    Send(Previous().MaxMessages, Previous().SearchStart, Previous().Token);
}

// Shared path of the live events other than role changes. The entry is stored before it is
// announced, so a listener that reads the storage during the event finds it there. Callers pass -1
// as the role when the line has none.
void QZClubChatNotificationMessagesHandler::AddLive(const std::shared_ptr<IClubMemberModel>& member,
                                                    QZChatMessageType kind, int32_t role, pitlune::EventValue announce) {
    m_messagesProvider.CachedClubMemberProvider().CacheMember(member);
    auto entry = std::make_shared<ClubNotificationEntryModel>(*member, m_currentTimeProvider.Now(), kind, role);
    m_storage.AddNotificationMessage(entry);
    pitlune::EventRouter::Global().RouteEvent(announce, pitlune::EventParameter(ChatEntryPtr(entry)));
}

void QZClubChatNotificationMessagesHandler::OnMemberJoined(pitlune::EventValue, const pitlune::EventParameter& payload) {
    using Join = Clubs::ServerResponses::MemberJoinMessage<QZ::Clubs::QZClubMember>;
    const auto* message = std::any_cast<std::shared_ptr<Join>>(&payload);
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, so a
    // foreign payload, a null message and a message without a member are all ignored.
    if (!message || !*message || !(*message)->clubMember) return;
    AddLive(QZChatMemberModel::MakeFromDTO(*(*message)->clubMember), QZChatMessageType::Notification_MemberJoined, -1,
            ChatEventCode::Chat_MemberJoinedMessageReceived);
}

void QZClubChatNotificationMessagesHandler::OnMemberLeft(pitlune::EventValue, const pitlune::EventParameter& payload) {
    if (auto member = MemberOf(payload)) {
        AddLive(member, QZChatMessageType::Notification_MemberLeft, -1, ChatEventCode::Chat_MemberLeftMessageReceived);
    }
}

void QZClubChatNotificationMessagesHandler::OnPitPassActivated(pitlune::EventValue,
                                                               const pitlune::EventParameter& payload) {
    const auto* message = std::any_cast<std::shared_ptr<QZ::Clubs::PitPassActivatedClubMessage>>(&payload);
    if (!message || !*message || !(*message)->clubMember) return;
    AddLive(QZChatMemberModel::MakeFromDTO(*(*message)->clubMember), QZChatMessageType::Notification_PitPassActivated,
            -1, QZChatEventCode::Chat_PitPassActivatedMessageReceived);
}

// Expects a list of member, old role and new role, in that order. A shorter list, or an element of
// another type, drops the event before anything is cached or stored.
void QZClubChatNotificationMessagesHandler::OnMemberRoleUpdated(pitlune::EventValue,
                                                                const pitlune::EventParameter& payload) {
    const auto* values = std::any_cast<std::vector<std::any>>(&payload);
    if (!values || values->size() < static_cast<std::size_t>(k_memberRoleChangeMessageParametersCount)) return;
    const auto member = MemberOf((*values)[0]);
    const auto oldRole = RoleOf((*values)[1]);
    const auto newRole = RoleOf((*values)[2]);
    if (!member || !oldRole || !newRole) return;
    // Cached before the roles are compared, so an update that leaves the role as it was still
    // refreshes the cached member but adds no line to the chat.
    m_messagesProvider.CachedClubMemberProvider().CacheMember(member);
    if (*oldRole == *newRole) return;
    // A higher number is a higher role: with an old role of 2, a member whose Role is 3 was
    // promoted and one with 1 demoted. The member's own Role is compared, so it must already be
    // the updated one; the entry itself carries the new role from the payload.
    const QZChatMessageType kind = member->Role <= *oldRole ? QZChatMessageType::Notification_MemberDemoted
                                                            : QZChatMessageType::Notification_MemberPromoted;
    auto entry = std::make_shared<ClubNotificationEntryModel>(*member, m_currentTimeProvider.Now(), kind, *newRole);
    m_storage.AddNotificationMessage(entry);
    pitlune::EventRouter::Global().RouteEvent(ChatEventCode::Chat_MemberRoleChangedMessageReceived,
                                              pitlune::EventParameter(ChatEntryPtr(entry)));
}

// The front chat message is taken as the oldest, so the storage must keep chat messages in time
// order; the notifications are all scanned and need no order. With the oldest chat at 12:00,
// notifications at 12:10 and 12:30 ask for another page, and one at exactly 12:00 stops. After the
// fifth request the count is 5 and the answer is no, whatever the times.
bool QZClubChatNotificationMessagesHandler::NeedsAnotherPage(const Clubs::DTOs::ClubNotificationLogContinuationObject& page) const {
    if (!page.Token || m_pagesThisBatch >= k_maxPagesPerBatch) return false;
    const auto& chat = m_storage.ChatMessages();
    if (chat.empty()) return false;
    const base::DateTime oldestChat = chat.front()->MessageTime;
    for (const NotificationEntryPtr& note : m_storage.NotificationMessages()) {
        if (note->MessageTime <= oldestChat) return false;
    }
    return true;
}

// Handles one page in a fixed order: convert its records, store the entries, move the cursor, then
// decide about another page. The decision reads the storage, so it must follow the storing, and
// the next request reads the cursor, so that must be moved first.
void QZClubChatNotificationMessagesHandler::OnNotificationHistory(pitlune::EventValue,
                                                                  const pitlune::EventParameter& payload) {
    const auto* message = std::any_cast<std::shared_ptr<Clubs::ServerResponses::NotificationHistoryMessage>>(&payload);
    if (!message || !*message || !(*message)->Message) return;
    const Clubs::DTOs::ClubNotificationLogContinuationObject& page = *(*message)->Message;
    std::vector<ChatEntryPtr> entries;
    // A page without Logs counts as an empty one: it still moves the cursor and can end the batch.
    // value_or returns a list by value, which the range-for keeps alive for the whole loop.
    for (const auto& note : page.Logs.value_or(std::vector<std::shared_ptr<Clubs::DTOs::ClubNotification>>{})) {
        if (!note) continue;
        const auto kind = TryConvert(note->eventType);
        // A type the chat has no line for costs just its own record; the rest of the page is still
        // shown.
        if (!kind) {
            m_logger->LogWarning("Unable to convert event type " + TypeName(note->eventType) + " to QZChatMessageType");
            continue;
        }
        int32_t role = -1;
        if (note->eventType == Clubs::DTOs::ClubNotificationType::Promoted || note->eventType == Clubs::DTOs::ClubNotificationType::Demoted) {
            // The line for a promotion or demotion needs the new role, which comes from the
            // metadata alone, so a record without it is skipped. Other types keep -1.
            if (!note->metadataObjects) {
                m_logger->LogWarning("Unable to display club notification " + TypeName(note->eventType) +
                                     " has no role metadata provided");
                continue;
            }
            role = note->metadataObjects->newRole;
        }
        entries.push_back(std::make_shared<ClubNotificationEntryModel>(*note, *kind, role));
    }
    // In an initial batch the first page replaces the stored notifications (the history holds
    // the live lines again, with other ids); its later pages add to it.
    if (m_synchroniser.IsSynchronisingInitialHistory && m_pagesThisBatch <= 1) m_storage.ClearNotifications();
    for (const ChatEntryPtr& entry : entries) {
        // The static cast holds because each element of entries was created above as a
        // ClubNotificationEntryModel; adding another entry type to this list would break it.
        m_storage.AddNotificationMessage(std::static_pointer_cast<ClubNotificationEntryModel>(entry));
    }
    Previous().SearchStart = page.SearchStart;
    Previous().Token = page.Token;
    if (NeedsAnotherPage(page)) {
        Send(Previous().MaxMessages, Previous().SearchStart, Previous().Token);
        return;
    }
    // Reached when no further page is wanted. The list holds this page's entries; those of earlier
    // pages in the batch went into the storage as they came.
    EndNotificationHalf(std::move(entries));
}

}  // namespace Quarn::Clubs::Chat
