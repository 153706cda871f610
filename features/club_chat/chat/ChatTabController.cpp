/*
 * Keeps the chat list in step with the chat manager through event subscriptions held in three
 * lists with different lifetimes: the controller's life, the time the tab is shown, and the time
 * its state is Open. Show and the availability, rules and ban events lead to Refresh, which
 * chooses the state again; only Open subscribes OnOpenStateEvent and fills the list from the
 * manager's messages. Later events then change the list one at a time. Texts, emotes, loadouts and
 * history requests go out through one socket dispatcher that forwards to the manager.
 */
#include "features/club_chat/chat/ChatTabController.h"

#include "app/QZEventCode.h"
#include "features/clubs/IClubServices.h"

#include <algorithm>

namespace Quarn::Clubs::Chat {

using pitlune::EventRouter;
using pitlune::EventValue;

// The manager, the list and the clock are held by reference and must outlive the controller.
// m_socket must stay declared before the dispatchers, which keep a reference to it, because
// members are built in declaration order. The length limit is passed as a function, so each
// loadout send reads the manager's current value.
ChatTabController::ChatTabController(ClubChatManager& manager, ClubChatScrollerViewDataSource& list,
                                     const pitlune::ICurrentTimeProvider& time, ChatAgeGate canAccessClubChat,
                                     base::Guid ownId, ChatTabHooks hooks, std::shared_ptr<pitlune::ILogger> logger)
    : m_manager(manager),
      m_list(list),
      m_time(time),
      m_canAccessClubChat(std::move(canAccessClubChat)),
      m_ownId(ownId),
      m_hooks(std::move(hooks)),
      m_logger(std::move(logger)),
      m_socket([&manager](int32_t type, const nlohmann::ordered_json& payload) { return manager.SendSocketMessage(type, payload); }),
      m_texts(MakeTextDispatcher(m_socket)),
      m_emotes(MakeEmoteDispatcher(m_socket)),
      m_loadouts(MakeLoadoutDispatcher(m_socket, [&manager] { return manager.MaxMessageLength(); }, m_logger)),
      m_moreHistory(m_socket) {
    Listen(m_lifeSubscriptions, Handler([this](EventValue, const pitlune::EventParameter&) { m_list.ClearMessages(); }),
           {pitlune::ClubEventCode::Club_UserClubLeft});
}

// The handlers capture this, so they must leave the global router before the object goes. Pending
// terms callbacks are no subscriptions; m_alive covers those.
ChatTabController::~ChatTabController() {
    Drop(m_chatSubscriptions);
    Drop(m_shownSubscriptions);
    Drop(m_lifeSubscriptions);
}

void ChatTabController::Listen(std::vector<std::pair<Handler, std::vector<EventValue>>>& into, Handler handler,
                               std::vector<EventValue> values) {
    // Registration comes first because the next line moves the handler and the values away. The
    // stored pair is what Drop later passes for removal.
    EventRouter::Global().AddHandlerForValues(handler, values);
    into.emplace_back(std::move(handler), std::move(values));
}

void ChatTabController::Drop(std::vector<std::pair<Handler, std::vector<EventValue>>>& list) {
    for (const auto& [handler, values] : list) EventRouter::Global().RemoveHandlerForValues(handler, values);
    // Clearing lets Drop run again on the same list, as the destructor does after Hide, with
    // nothing left to remove.
    list.clear();
}

void ChatTabController::Show() {
    // Set before the calls below, since RefreshMessagesSeen returns at once while this is false.
    m_shown = true;
    Listen(m_shownSubscriptions, Handler([this](EventValue, const pitlune::EventParameter&) { Refresh(); }),
           {ChatEventCode::ServiceAvailabilityChanged, ChatEventCode::RulesAcceptanceChanged,
            ChatEventCode::PlayerBanStatusChanged});
    Refresh();
    RefreshMessagesSeen();
}

// m_state keeps its last value, so State() can still answer Open while the tab is hidden; IsOpen()
// tells whether it is shown.
void ChatTabController::Hide() {
    m_shown = false;
    Drop(m_chatSubscriptions);
    Drop(m_shownSubscriptions);
}

void ChatTabController::Refresh() {
    // Dropping first keeps a second refresh in the Open state from registering the handler twice,
    // and leaves every other state without chat events.
    Drop(m_chatSubscriptions);
    // An age gate that was not set counts as access granted.
    m_state = ChooseTabState(m_manager.ChatServiceAvailable(), !m_canAccessClubChat || m_canAccessClubChat(),
                             m_manager.AreRulesAccepted(), m_manager.IsPlayerBlocked());
    if (m_hooks.showState) m_hooks.showState(m_state, m_manager.PlayerBannedUntil());
    if (m_state == ChatTabState::Rules) return RequestRulesConsent();
    // Of the states other than Open, only Banned empties the list; the others leave its rows as
    // they were.
    if (m_state == ChatTabState::Banned) return m_list.ClearMessages();
    if (m_state != ChatTabState::Open) return;
    Listen(m_chatSubscriptions, Handler(this, &ChatTabController::OnOpenStateEvent),
           {ChatEventCode::MutedPlayer, ChatEventCode::UnmutedPlayer, ChatEventCode::Chat_ChatMessageReceived,
            ChatEventCode::Chat_ChatHistoryReceived, ChatEventCode::Chat_ModeratedChatMessageReceived,
            ChatEventCode::Chat_MoreChatHistoryReceived, ChatEventCode::Chat_MemberJoinedMessageReceived,
            ChatEventCode::Chat_MemberRoleChangedMessageReceived, ChatEventCode::Chat_MemberLeftMessageReceived,
            ChatEventCode::Chat_MemberKickedMessageReceived, QZChatEventCode::Chat_PitPassActivatedMessageReceived,
            pitlune::QZEventCode::SendLoadoutMessage});
    m_list.ReplaceWithMessages(WithWelcome(m_manager.MessagesProvider().Messages()));
}

// Works on its own copy of the vector, so the caller's order is untouched. The sort is stable,
// which keeps messages with equal times in the order they came, and the welcome line goes in front
// only after sorting.
std::vector<ChatEntryPtr> ChatTabController::WithWelcome(std::vector<ChatEntryPtr> messages) const {
    std::stable_sort(messages.begin(), messages.end(), [](const ChatEntryPtr& a, const ChatEntryPtr& b) {
        return ChatEntryModel::MessageTimeComparer(a.get(), b.get()) < 0;
    });
    if (!m_manager.CanRequestMoreChatHistory()) messages.insert(messages.begin(), MakeWelcomeMessageModel());
    return messages;
}

void ChatTabController::RequestRulesConsent() {
    if (m_hooks.openLoading) m_hooks.openLoading();
    // The callbacks can outlive the controller. m_alive is never shared, so lock() fails once the
    // controller is destroyed, and that test must come before any use of a member.
    std::weak_ptr<bool> alive = m_alive;
    m_manager.GetTermsAndConditionsLocKey(
        [this, alive](const std::string& text) {
            if (!alive.lock()) return;
            if (m_hooks.closeLoading) m_hooks.closeLoading();
            if (m_hooks.openRules) m_hooks.openRules(text, false);
        },
        [this, alive](int32_t, const std::string& description) {
            if (!alive.lock()) return;
            if (m_hooks.closeLoading) m_hooks.closeLoading();
            m_logger->LogError(description);
        });
}

void ChatTabController::RefreshMessagesSeen() {
    if (!m_shown) return;
    const ChatEntryPtr last = m_manager.MessagesProvider().LastChatMessage();
    if (!last) return;
    // The marker is set before the event goes out, so a listener that asks the manager already
    // finds the new one.
    m_manager.SetLastSeenChatMessage(last->MessageId);
    EventRouter::Global().RouteEvent(pitlune::QZEventCode::ViewedClubChatMessages);
}

// The event's enum type is tested before its value, because subscriptions mix three enums.
// SendLoadoutMessage is the only QZEventCode subscribed, so its branch checks no value;
// subscribing another one needs a check here.
void ChatTabController::OnOpenStateEvent(EventValue event, const pitlune::EventParameter& payload) {
    if (event.Is<pitlune::QZEventCode>()) {
        if (const auto* model = std::any_cast<std::shared_ptr<ShareLoadoutMessageModel>>(&payload); model && *model) {
            m_loadouts->SendMessage(**model);
        }
        return;
    }
    // The pointer form of any_cast gives null unless the payload holds exactly that type, so at
    // most one of these three is set and an unexpected payload is ignored.
    const auto* entry = std::any_cast<ChatEntryPtr>(&payload);
    const auto* player = std::any_cast<base::Guid>(&payload);
    const auto* batch = std::any_cast<std::vector<ChatEntryPtr>>(&payload);
    if (event.Is<QZChatEventCode>()) {
        if (entry && *entry) m_list.AddMessage(**entry);
        return;
    }
    switch (event.As<ChatEventCode>()) {
        case ChatEventCode::MutedPlayer:
        case ChatEventCode::UnmutedPlayer:
            if (player) m_list.MutePlayerMessages(*player, event.As<ChatEventCode>() == ChatEventCode::MutedPlayer);
            break;
        case ChatEventCode::Chat_ChatMessageReceived:
            if (entry && *entry) m_list.AddMessage(**entry);
            RefreshMessagesSeen();
            break;
        case ChatEventCode::Chat_ChatHistoryReceived:
            if (batch) m_list.ReplaceWithMessages(WithWelcome(*batch));
            break;
        case ChatEventCode::Chat_MoreChatHistoryReceived:
            if (batch) {
                std::vector<ChatEntryPtr> page = *batch;
                // The welcome line belongs to the oldest page, so it leads this one only when
                // nothing older can be requested. The page is not sorted here, unlike in
                // WithWelcome.
                if (!m_manager.CanRequestMoreChatHistory()) page.insert(page.begin(), MakeWelcomeMessageModel());
                m_list.AddHistoryMessages(page);
            }
            break;
        case ChatEventCode::Chat_ModeratedChatMessageReceived:
            if (entry && *entry) {
                const auto& reporters = (*entry)->LastReportQuarnIds;
                // A player who reported the message gets a fixed text over it, while others get
                // the moderated message itself. Without a localise hook the bare key is shown.
                const bool reported = reporters && std::find(reporters->begin(), reporters->end(), m_ownId) != reporters->end();
                if (reported) {
                    m_list.OverwriteMessage(**entry, m_hooks.localise ? m_hooks.localise("CLUB_CHAT_REPORTED_MESSAGE")
                                                                      : "CLUB_CHAT_REPORTED_MESSAGE");
                } else {
                    m_list.ReplaceMessage(**entry);
                }
            }
            RefreshMessagesSeen();
            break;
        // Joined, left, kicked and role notices add a row but do not move the seen marker.
        default:
            if (entry && *entry) m_list.AddMessage(**entry);
            break;
    }
}

bool ChatTabController::RequestMoreHistory() {
    // The pager is asked first because a granted request starts the cooldown. True from this
    // method means the pager agreed, whatever the socket answered.
    if (!m_pager.TryRequest(m_time.Now(), m_manager.CanRequestMoreChatHistory())) return false;
    m_moreHistory.SendMessage(m_manager.PreviousMoreHistoryMessage());
    if (m_manager.CanRequestMoreNotificationHistory()) {
        m_manager.SendMoreNotificationHistoryMessage();
    } else {
        // No notification request goes out in this case, so that half of the history is marked as
        // received at once.
        m_manager.SetNotificationHistorySynchronisationReceived(true);
    }
    return true;
}

}  // namespace Quarn::Clubs::Chat
