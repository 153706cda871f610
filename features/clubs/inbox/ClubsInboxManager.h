#pragma once
// The clubs inbox: one GET of the whole inbox, the records parsed into message objects, the
// messages the player dealt with kept hidden (in the save, until their expiry), the active list
// newest first, rebuilt by a one-second check once its next message has expired; the clubmate
// gifts of the current pit pass, unseen counts, pending invites and invite analytics. The club
// manager owns one and fills ClubsInboxServices. Main thread only.

#include "app/game/IDisposable.h"
#include "backend/persistence/Save.h"
#include "backend/request/Request.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/game/ClubsInboxMessages.h"
#include "features/clubs/inbox/ClubsInboxMessageKinds.h"
#include "foundation/EventRouter.h"
#include "foundation/ICoroutineScheduler.h"
#include "foundation/RouterSubscription.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/clubs/ClubInboxRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QuarnClubsInbox {

enum class ClubInboxEventCode : int32_t {
    UnParsedMessagesUpdated = 0,  // payload: the sync reply (or its message array)
    InboxMessagesUpdated = 1,
    SyncFailed = 2,
};

// Sends the inbox sync; the reply is routed, unparsed, to whichever inbox listens. One sync is
// in flight at a time: the game's request handler drops a second GET to a path the REST client
// still counts active (its reply's callback included), so a sync asked meanwhile (leaving a club
// syncs, and joining the next syncs again while that reply is awaited) waits for the one in
// flight to end, answered or failed, and is sent in the next frame, when the REST client has let
// the first go. Asks that pile up meanwhile are one sync.
template <class TInboxSyncResponse>
class InboxNetworkManager {
public:
    static constexpr const char* k_clubInbox = "api/game/clubs/inbox";

    InboxNetworkManager(pitlune::IRequestHandler* handler, pitlune::EventRouter& router,
                        pitlune::ICoroutineScheduler& scheduler)
        : m_networkRequestHandler(handler), m_router(router), m_scheduler(scheduler) {}
    virtual ~InboxNetworkManager() {
        if (const auto deferral = m_deferral.lock()) deferral->cancelled = true;
    }

    void SyncInbox() {
        if (m_networkRequestHandler == nullptr) {
            pitlune::QZLogUtil::LogError("Inbox Network Manager - NetworkRequestHandler was null!");
            return;
        }
        if (Deferred()) return;  // the waiting sync is sent next frame
        if (InFlight()) {
            m_syncAgain = true;
            return;
        }
        m_syncAgain = false;
        // Held by the request's callbacks only: a request the REST client abandons without an
        // answer drops them, and the sync is no longer in flight.
        auto flight = std::make_shared<Flight>();
        m_flight = flight;
        typename pitlune::Request<TInboxSyncResponse>::Builder(pitlune::GetEndpoint(k_clubInbox))
            .WithSuccessCallback([this, life = std::weak_ptr<int>(m_life), flight](const std::shared_ptr<TInboxSyncResponse>& reply) {
                if (reply && !life.expired()) ReceiveMessages(reply);
                flight->ended = true;
                if (!life.expired()) SendAskedSyncNextFrame();
            })
            .WithFailureCallback([this, life = std::weak_ptr<int>(m_life), flight](int32_t, const std::string&) {
                if (!life.expired()) m_router.RouteEvent(ClubInboxEventCode::SyncFailed);
                flight->ended = true;
                if (!life.expired()) SendAskedSyncNextFrame();
            })
            .WithQuietRequest(false)
            .Build()
            ->Execute(m_networkRequestHandler);
    }

    // True from the send until the reply's callback has returned (or the request was dropped).
    bool InFlight() const {
        const std::shared_ptr<Flight> flight = m_flight.lock();
        return flight && !flight->ended;
    }

    // Forgets a sync waiting for the one in flight or for the next frame (the inbox's disposal).
    void DropAskedSync() {
        m_syncAgain = false;
        if (const auto deferral = m_deferral.lock()) {
            deferral->cancelled = true;
            m_scheduler.Stop(m_deferralTask);
        }
        m_deferral.reset();
        m_deferralTask = {};
    }

protected:
    virtual void ReceiveMessages(const std::shared_ptr<TInboxSyncResponse>& reply) {
        m_router.RouteEvent(ClubInboxEventCode::UnParsedMessagesUpdated, pitlune::EventParameter(reply));
    }

    pitlune::IRequestHandler* m_networkRequestHandler;
    pitlune::EventRouter& m_router;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);  // a reply after the inbox is gone does nothing

private:
    struct Flight {
        bool ended = false;
    };
    // Owned by the waiting task: a task the runner drops unrun (every task stopped at a restart)
    // takes it along, and the inbox syncs again at the next ask.
    struct Deferral {
        bool cancelled = false;  // dropped by the inbox, or already run
    };

    static kiln::Task SyncNextFrame(InboxNetworkManager* self, std::shared_ptr<Deferral> deferral) {
        co_await kiln::WaitForNextFrame();
        if (deferral->cancelled) co_return;
        deferral->cancelled = true;
        self->m_deferral.reset();
        self->SyncInbox();
    }

    bool Deferred() const {
        const std::shared_ptr<Deferral> deferral = m_deferral.lock();
        return deferral && !deferral->cancelled;
    }

    void SendAskedSyncNextFrame() {
        if (!m_syncAgain) return;
        m_syncAgain = false;
        auto deferral = std::make_shared<Deferral>();
        m_deferral = deferral;
        m_deferralTask = m_scheduler.Start(SyncNextFrame(this, std::move(deferral)));
    }

    pitlune::ICoroutineScheduler& m_scheduler;
    std::weak_ptr<Flight> m_flight;
    bool m_syncAgain = false;           // asked while one was in flight
    std::weak_ptr<Deferral> m_deferral;  // the sync waiting for the next frame
    kiln::Coroutine m_deferralTask;
};

}  // namespace QuarnClubsInbox

namespace QZ::Clubs {

// What the inbox reads of the club manager and the game. Empty members read as: the global
// router, the device's UTC time, not in a club, everything allowed, no pit pass, no analytics.
struct ClubsInboxServices {
    pitlune::IRequestHandler* requestHandler = nullptr;
    pitlune::EventRouter* router = nullptr;
    std::function<base::DateTime()> serverTime;  // Game.ServerTime
    std::function<pitlune::Save&()> save;        // required
    std::function<void()> saveNow;               // SaveManager.Save()
    std::function<bool()> isUserInClub;
    std::function<std::shared_ptr<const QZClubModel>()> userClub;
    std::function<bool()> canAccessClubInboxUserMessages;  // the consent manager's age group rule
    std::function<std::shared_ptr<pitlune::PitPassDTO>()> currentPitPass;  // Game.TryGetCurrentPitPass
    // "Club.InviteReceived": the inviter's id, the inviter's role name, the club's id and name.
    std::function<void(const std::string& inviterId, const std::string& roleName, const std::string& clubId,
                       const std::string& clubName)>
        logInviteReceived;
    pitlune::ICoroutineScheduler* scheduler = nullptr;  // the process-wide runner when null
};

class QZClubManager;

class QZClubsInboxManager final : public pitlune::IClubsInboxManager, public pitlune::IDisposable {
public:
    static constexpr const char* k_logSectionName = "QZClubsInboxManager";
    static inline double MessageCooldownTimeHours = 2.0;

    using Message = QuarnClubsInbox::ClubsInboxActiveList::Message;

    explicit QZClubsInboxManager(ClubsInboxServices services);
    ~QZClubsInboxManager() override;
    QZClubsInboxManager(const QZClubsInboxManager&) = delete;
    QZClubsInboxManager& operator=(const QZClubsInboxManager&) = delete;

    // Loads the cleared ids, drops the lapsed ones, saves them and starts the one-second check.
    void Init() override;
    void SyncInbox() override { CurrentInboxNetworkManager.SyncInbox(); }
    void HideMessage(const base::Guid& messageId, const base::DateTime& expiry);
    Message GetInboxMessageAtIndex(int32_t index) const { return m_active.GetInboxMessageAtIndex(index); }
    int32_t ActiveMessageCount() const { return m_active.ActiveMessageCount(); }
    const std::vector<Message>& ActiveMessages() const { return m_active.Active(); }
    const Message& NextMessageToExpire() const { return m_active.NextMessageToExpire(); }
    void Dispose() override;

    int32_t GetUnseenClubsMessages() const;
    void SetCurrentMessagesAsSeen();
    bool HasPendingInviteToClub(const base::Guid& clubId) const { return GetPendingInviteToClubMessageId(clubId) != base::Guid(); }
    base::Guid GetPendingInviteToClubMessageId(const base::Guid& clubId) const;
    void SendUnseenInviteAnalytics();

    int32_t CurrentClaimedGifts = 0;
    int64_t PitPassActivationPayout = 0;

    QuarnClubsInbox::InboxNetworkManager<QZInboxSyncResponse> CurrentInboxNetworkManager;

private:
    friend kiln::Task InboxMessageCheck(QZClubsInboxManager* inbox);

    base::DateTime ServerTime() const;
    pitlune::EventRouter& Router() const;
    pitlune::ICoroutineScheduler& Scheduler() const;
    pitlune::Save& SaveData() const { return m_services.save(); }
    void Persist() const;
    void Subscribe();
    void OnMessagesUpdated(const pitlune::EventParameter& payload);
    void OnMessageSendSuccess();
    void BuildActiveMessageList();

    ClubsInboxServices m_services;
    QZInboxMessageParser m_inboxMessageParser;
    std::map<base::Guid, base::DateTime> m_clearedMessages;
    QuarnClubsInbox::ClubsInboxActiveList m_active;
    bool m_synced = false;
    std::vector<pitlune::RouterSubscription> m_subscriptions;
    kiln::Coroutine m_messageCheckCoroutine;
    bool m_checkRunning = false;
};

// The inbox the game's club manager owns: `base` with its request handler set to the manager's
// road and the player's club read from the manager. Its factory member is this function.
std::shared_ptr<QZClubsInboxManager> MakeOwnedClubsInbox(QZClubManager& clubs, pitlune::IRequestHandler& road,
                                                         ClubsInboxServices base);

// The club manager's inbox as its own type; none when it owns none (or another kind).
QZClubsInboxManager* InboxManager(QZClubManager& clubs);

}  // namespace QZ::Clubs
