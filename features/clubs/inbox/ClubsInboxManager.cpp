/*
 * Keeps the club inbox: sync replies arrive as router events, are parsed into messages and gifts,
 * and become the active list that the queries read. Construction subscribes to the events; Init
 * then loads the hidden messages from the save and starts the one-second check, and Dispose ends
 * both. A new reply, a hidden message and an expiry all pass through BuildActiveMessageList, which
 * announces the new list. Hidden, viewed and already reported messages are recorded in the save
 * data, so changes there are followed by Persist.
 */
#include "features/clubs/inbox/ClubsInboxManager.h"

#include "app/QZEventCode.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/game/QZClubManager.h"
#include "foundation/QZCoroutineScheduler.h"

#include <algorithm>

namespace QZ::Clubs {

using pitlune::EventParameter;
using pitlune::EventRouter;
using pitlune::EventValue;
using pitlune::QZLogUtil;

namespace {

EventRouter& RouterOf(const ClubsInboxServices& services) {
    return services.router != nullptr ? *services.router : EventRouter::Global();
}

pitlune::ICoroutineScheduler& SchedulerOf(const ClubsInboxServices& services) {
    // One runner is shared by all inboxes that bring no scheduler of their own.
    static pitlune::QZCoroutineScheduler runner;
    return services.scheduler != nullptr ? *services.scheduler : runner;
}

pitlune::IRequestHandler* HandlerOf(const ClubsInboxServices& services) {
    return services.requestHandler != nullptr ? services.requestHandler
                                              : pitlune::RequestHandlerWrapper::GlobalRequestHandler;
}

QZInboxMessageParserContext ParserContext(const ClubsInboxServices& services) {
    QZInboxMessageParserContext context;
    context.canAccessClubInboxUserMessages = services.canAccessClubInboxUserMessages;
    // The lambda reads the save each time it is called, so a changed invite setting counts without
    // rebuilding the parser.
    context.allowClubInvites = [save = services.save] { return save().m_allowClubInvites; };
    context.currentPitPass = services.currentPitPass;
    context.userClub = services.userClub;
    return context;
}

const char* RoleName(QZClubRole role) {
    switch (role) {
        case QZClubRole::Member: return "Member";
        case QZClubRole::ViceCaptain: return "ViceCaptain";
        case QZClubRole::Captain: return "Captain";
        case QZClubRole::President: return "President";
        // None and values outside the enum give an empty name, which then goes into the invite
        // analytics as it is.
        default: return "";
    }
}

const JoinInviteMessage* AsInvite(const QZClubsInboxManager::Message& message) {
    // The type number is checked before the cast, and either test can fail, so callers must expect
    // null.
    if (message->MessageType != static_cast<int32_t>(QuarnClubsInbox::MessageType::InviteMessage)) return nullptr;
    return dynamic_cast<const JoinInviteMessage*>(message.get());
}

}  // namespace

// The one-second check: rebuilds the list once its next message has expired, so an expired
// message leaves the screens without a request. Runs until the inbox stops it.
kiln::Task InboxMessageCheck(QZClubsInboxManager* inbox) {
    // The loop holds a plain pointer to the inbox, so Dispose has to stop it before the object
    // goes away.
    while (true) {
        if (inbox->m_active.NeedsRebuild(inbox->ServerTime())) inbox->BuildActiveMessageList();
        co_await kiln::WaitForSeconds(1.0f);
    }
}

// The network manager reads the services before they are moved, and the parser reads the stored
// copy afterwards. Members are initialised in declaration order, so the class must declare these
// three in this sequence.
QZClubsInboxManager::QZClubsInboxManager(ClubsInboxServices services)
    : CurrentInboxNetworkManager(HandlerOf(services), RouterOf(services), SchedulerOf(services)),
      m_services(std::move(services)),
      m_inboxMessageParser(ParserContext(m_services)) {
    Subscribe();
}

QZClubsInboxManager::~QZClubsInboxManager() { Dispose(); }

base::DateTime QZClubsInboxManager::ServerTime() const {
    return m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
}

EventRouter& QZClubsInboxManager::Router() const { return RouterOf(m_services); }

pitlune::ICoroutineScheduler& QZClubsInboxManager::Scheduler() const { return SchedulerOf(m_services); }

void QZClubsInboxManager::Persist() const {
    if (m_services.saveNow) m_services.saveNow();
}

void QZClubsInboxManager::Subscribe() {
    // The handlers capture this, so the subscriptions are kept for Dispose to release.
    auto on = [this](EventValue value, EventRouter::Handler2 handler) {
        m_subscriptions.emplace_back(Router(), handler, std::vector<EventValue>{value});
    };
    on(QuarnClubsInbox::ClubInboxEventCode::UnParsedMessagesUpdated,
       [this](EventValue, const EventParameter& payload) { OnMessagesUpdated(payload); });
    on(pitlune::ClubEventCode::Club_UserClubLeft, [this](EventValue, const EventParameter&) { SyncInbox(); });
    on(pitlune::ClubEventCode::Network_MessageSendSuccess,
       [this](EventValue, const EventParameter&) { OnMessageSendSuccess(); });
    on(pitlune::QZEventCode::ClubMessageSendStateUpdated, [this](EventValue, const EventParameter&) { SyncInbox(); });
}

void QZClubsInboxManager::Init() {
    // Hidden messages are stored with their expiry, so entries whose time has passed can be
    // dropped here instead of piling up in the save.
    m_clearedMessages = QuarnClubsInbox::ClubsInboxActiveList::DropExpired(SaveData().m_clearedMessages, ServerTime());
    SaveData().m_clearedMessages = m_clearedMessages;
    Persist();
    // A second Init refreshes the hidden messages but must not start a second check beside the
    // first.
    if (m_checkRunning) return;
    m_checkRunning = true;
    m_messageCheckCoroutine = Scheduler().Start(InboxMessageCheck(this));
}

// May be called repeatedly, as the destructor does after an explicit call: the list is emptied and
// the flag cleared, so the second run has nothing left to release or stop.
void QZClubsInboxManager::Dispose() {
    for (auto& subscription : m_subscriptions) subscription.Dispose();
    m_subscriptions.clear();
    CurrentInboxNetworkManager.DropAskedSync();
    if (m_checkRunning) {
        Scheduler().Stop(m_messageCheckCoroutine);
        m_checkRunning = false;
    }
    m_messageCheckCoroutine = {};
}

// The entry must be recorded before the rebuild, which filters by it; otherwise the message would
// stay in the list until the next one.
void QZClubsInboxManager::HideMessage(const base::Guid& messageId, const base::DateTime& expiry) {
    m_clearedMessages[messageId] = expiry;
    SaveData().m_clearedMessages = m_clearedMessages;
    Persist();
    BuildActiveMessageList();
}

void QZClubsInboxManager::BuildActiveMessageList() {
    m_active.Rebuild(m_clearedMessages, ServerTime());
    Router().RouteEvent(QuarnClubsInbox::ClubInboxEventCode::InboxMessagesUpdated);
}

void QZClubsInboxManager::OnMessagesUpdated(const EventParameter& payload) {
    // The pointer form of any_cast yields null for a payload of another type instead of throwing.
    const auto* holder = std::any_cast<std::shared_ptr<QZInboxSyncResponse>>(&payload);
    if (holder == nullptr || !*holder) return;
    const QZInboxSyncResponse& reply = **holder;
    // Both lists must be present, though they may be empty. If either is missing, the previous
    // messages and payout stay as they were.
    if (!reply.messages || !reply.pitPassActivationGifts) {
        QZLogUtil::LogError(k_logSectionName, "Received null messages");
        return;
    }
    CurrentClaimedGifts = reply.pitPassActivationClaimed;
    std::vector<Message> all = m_inboxMessageParser.ParseMessages(*reply.messages);
    std::vector<Message> gifts;
    // Gifts count only for a club member and only if their parsing succeeds. With 3 messages and 2
    // gifts, a member gets 5 entries and anyone else 3; failed gifts do not hold back the
    // messages.
    if (m_services.isUserInClub && m_services.isUserInClub() &&
        m_inboxMessageParser.ParseGifts(*reply.pitPassActivationGifts, gifts)) {
        all.insert(all.end(), gifts.begin(), gifts.end());
    }
    PitPassActivationPayout = reply.pitPassActivationPayout;
    m_active.SetAllMessages(std::move(all));
    // The payout, the messages and this flag are set before the rebuild because it routes the
    // update event, and listeners may read them at once.
    m_synced = true;
    BuildActiveMessageList();
}

// The send time is stored before the event goes out, so listeners see the new value. The inbox
// listens to that event too, which is how a sent message leads to a fresh sync.
void QZClubsInboxManager::OnMessageSendSuccess() {
    SaveData().m_timeOfLastInboxMessageSent = ServerTime();
    Persist();
    Router().RouteEvent(pitlune::QZEventCode::ClubMessageSendStateUpdated);
}

int32_t QZClubsInboxManager::GetUnseenClubsMessages() const {
    if (!m_synced) return 0;
    return m_active.CountUnseen(SaveData().m_viewedInboxMessagesDictionary);
}

void QZClubsInboxManager::SetCurrentMessagesAsSeen() {
    // Before the first reply there is nothing to mark, so the saved record is neither touched nor
    // written.
    if (!m_synced) return;
    m_active.MarkSeen(SaveData().m_viewedInboxMessagesDictionary);
    Persist();
}

// Searches the active list only, so a hidden invite is not found. The empty GUID means no match,
// and callers must test for it.
base::Guid QZClubsInboxManager::GetPendingInviteToClubMessageId(const base::Guid& clubId) const {
    for (const auto& message : m_active.Active()) {
        const auto* invite = AsInvite(message);
        if (invite != nullptr && invite->ClubId == clubId) return invite->MessageId;
    }
    return base::Guid();
}

void QZClubsInboxManager::SendUnseenInviteAnalytics() {
    auto& seen = SaveData().m_seenClubInvites;
    bool added = false;
    for (const auto& message : m_active.Active()) {
        const auto* invite = AsInvite(message);
        // The id is added as soon as an invite is handled, so it is reported once, even across
        // sessions or if listed twice. With two active invites, one already recorded, there is one
        // report and one save.
        if (invite == nullptr || std::find(seen.begin(), seen.end(), invite->MessageId) != seen.end()) continue;
        seen.push_back(invite->MessageId);
        added = true;
        if (m_services.logInviteReceived) {
            m_services.logInviteReceived(invite->SenderId.ToString(), RoleName(invite->SenderRole),
                                         invite->ClubId.ToString(), invite->ClubName);
        }
    }
    if (added) Persist();
}

// The callbacks and the handler pointer refer to the arguments, so both must outlive the inbox.
// These three services replace any already set in base; the others pass through.
std::shared_ptr<QZClubsInboxManager> MakeOwnedClubsInbox(QZClubManager& clubs, pitlune::IRequestHandler& road,
                                                         ClubsInboxServices base) {
    base.requestHandler = &road;
    base.isUserInClub = [&clubs] { return clubs.IsUserInClub(); };
    base.userClub = [&clubs]() -> std::shared_ptr<const QZClubModel> {
        // Membership is checked first, so the club is not looked up for a user without one, who
        // gets null.
        return clubs.IsUserInClub() ? clubs.UserClub()->Club : nullptr;
    };
    return std::make_shared<QZClubsInboxManager>(std::move(base));
}

QZClubsInboxManager* InboxManager(QZClubManager& clubs) {
    // Gives null when the manager holds no inbox or one of another type.
    return dynamic_cast<QZClubsInboxManager*>(clubs.ClubsInboxManager());
}

}  // namespace QZ::Clubs
