/*
 * Connects the generic club manager to the rest of the game. Init subscribes the handlers below to
 * router events, and each turns an event into calls on the services, the analytics hooks, the
 * owned league or the inbox. The player's club lives in m_userClub, which the base class shares
 * with this one, so handlers test it before use and several steps depend on whether the base has
 * already changed it. Two flows wait for a later event and keep their state in members: a leave in
 * m_pendingLeave, and a socket reopen in the two reopen flags.
 */
#include "features/clubs/game/QZClubManager.h"

#include "app/QZEventCode.h"
#include "foundation/RouterSubscription.h"

#include <algorithm>
#include <stdexcept>

namespace QZ::Clubs {

namespace {

using pitlune::ClubEventCode;
using pitlune::EventParameter;
using pitlune::EventRouter;
using pitlune::QZEventCode;
using Quarn::Clubs::ClubCreationResult;
using Quarn::Clubs::ClubJoinResult;
using Quarn::Clubs::ClubLeaveReason;

constexpr const char* kPopupInboxHub = "InboxHub";
constexpr const char* kPopupJoinedClub = "JoinedClubPopup";
constexpr const char* kScreenClub = "ClubScreen";

// A free function, because the base class needs its parts before any member of QZClubManager
// exists.
QZClubManagerBase::Parts MakeParts(std::shared_ptr<Quarn::SocketNetwork::IGameSocketProvider> sockets,
                                   std::shared_ptr<Quarn::Clubs::INetworkRequestHandler> requests,
                                   Quarn::Clubs::ClubSocketConnection::Settings socketSettings) {
    QZClubManagerBase::Parts parts;
    parts.networkRequestHandler = std::move(requests);
    parts.messageHandlerFactory = std::make_shared<Quarn::Clubs::QZClubMessageHandlerFactory>(EventRouter::Global());
    parts.userClubFactory = std::make_unique<QZUserClubFactory>();
    parts.clubModelFactory = std::make_unique<QZClubModelFactory>();
    parts.memberModelFactory = std::make_unique<QZClubMemberModelFactory>();
    parts.gameSocketManager = std::move(sockets);
    parts.socketSettings = socketSettings;
    return parts;
}

// The match is on the exact type stored: a payload holding a shared_ptr to a derived class does
// not match a shared_ptr to its base. A mismatch gives null, which the handlers treat as an event
// to ignore.
template <typename T>
const T* As(const EventParameter& payload) {
    return std::any_cast<T>(&payload);
}

}  // namespace

// The base is built first and gets a copy of requests; the later move into m_managersRoad hands
// over the last use of the parameter. Both therefore share one request handler.
QZClubManager::QZClubManager(CreationKey key, std::shared_ptr<Quarn::SocketNetwork::IGameSocketProvider> sockets,
                             std::shared_ptr<Quarn::Clubs::INetworkRequestHandler> requests,
                             QZClubManagerServices services, Quarn::Clubs::ClubSocketConnection::Settings socketSettings)
    : QZClubManagerBase(key, MakeParts(std::move(sockets), requests, socketSettings)),
      m_services(std::move(services)),
      m_managersRoad(std::move(requests)) {
    // The factory receives the manager while it is still being constructed. The league does not
    // exist yet, so ClubLeaderboardManager() gives null if the factory asks for it now.
    if (m_services.makeClubsInboxManager) m_clubsInboxManager = m_services.makeClubsInboxManager(*this, m_managersRoad);
    m_clubLeaderboardManager = std::make_shared<pitlune::ClubLeaderboardManager>(LeagueServices(m_services.league));
    SetMemberCache(std::make_unique<MemberCache>(k_memberCacheExpiryTimeInSeconds));
}

// The membership functions replace whatever the caller supplied, while the request handler and the
// clock are filled in where they are missing. The functions capture this and the handler points at
// a member, so the league must not use them after the manager is gone.
pitlune::ClubLeaguesServices QZClubManager::LeagueServices(pitlune::ClubLeaguesServices base) {
    base.isUserInClub = [this] { return IsUserInClub(); };
    base.userClub = [this]() -> std::shared_ptr<const QZClubModel> { return IsUserInClub() ? m_userClub->Club : nullptr; };
    base.userClubTotalPoints = [this] { return m_userClub ? m_userClub->TotalPoints : int64_t{0}; };
    base.setUserClubTotalPoints = [this](int64_t points) {
        if (!m_userClub) return;
        m_userClub->TotalPoints = points;
        // Points set by the league are announced with the same event as points from a sync, so
        // listeners need to follow one event for both.
        Route(ClubEventCode::Club_UserClubPointsUpdated, m_userClub);
    };
    if (base.requestHandler == nullptr) base.requestHandler = &m_managersRoad;
    if (!base.serverTime) base.serverTime = [this] { return CurrentServerTime(); };
    return base;
}

// Called here because the override can no longer be reached once the base destructor runs. After
// an earlier Dispose the inbox and league pointers are null, and the casts in Dispose then find
// nothing to dispose.
QZClubManager::~QZClubManager() { Dispose(); }

// Adapts a member function to the router's two-argument handler and drops the event value, so each
// handler serves the one event it was registered for.
void QZClubManager::Own(pitlune::EventValue value, void (QZClubManager::*handler)(const EventParameter&)) {
    m_ownSubscriptions.emplace_back(
        EventRouter::Global(),
        EventRouter::Handler2([this, handler](pitlune::EventValue, const EventParameter& payload) { (this->*handler)(payload); }),
        std::vector<pitlune::EventValue>{value});
}

void QZClubManager::Init() {
    // The base has to subscribe first: OnUserLeftClub judges a leave by what the generic handler
    // has already done with the reply.
    QZClubManagerBase::Init();
    // Without this a second Init would leave two subscriptions per event, and creating a club
    // would report its fee twice.
    m_ownSubscriptions.clear();
    Own(QZEventCode::ApplicationPaused, &QZClubManager::OnApplicationPaused);
    Own(ClubEventCode::Club_UserClubCreated, &QZClubManager::OnUserCreatedClub);
    Own(ClubEventCode::Club_UserClubJoined, &QZClubManager::OnUserJoinedClub);
    Own(ClubEventCode::Club_UserWillLeaveClub, &QZClubManager::OnUserWillLeaveClub);
    Own(ClubEventCode::Network_ReceivedLeaveClub, &QZClubManager::OnUserLeftClub);
    Own(ClubEventCode::Club_UserClubLeft, &QZClubManager::OnUserClubGone);
    Own(ClubEventCode::Club_UserClubReceived, &QZClubManager::OnUserClubReceived);
    Own(ClubEventCode::Network_ClubSocketOpen, &QZClubManager::OnSocketConnected);
    Own(ClubEventCode::Club_MemberRoleChanged, &QZClubManager::OnReceivedMemberRoleChanged);
    Own(ClubEventCode::Network_ReceivedKickMember, &QZClubManager::OnKickedMember);
    Own(ClubEventCode::Network_ReceivedDemoteMember, &QZClubManager::OnReceivedDemoteMember);
}

void QZClubManager::Dispose() {
    QZClubManagerBase::Dispose();
    m_ownSubscriptions.clear();
    // Disposed explicitly and not just released, because the pointers are shared and another
    // holder could keep the object alive. The interface has no dispose of its own to rely on here,
    // so the cast asks whether the object offers one.
    if (auto* inbox = dynamic_cast<pitlune::IDisposable*>(m_clubsInboxManager.get())) inbox->Dispose();
    m_clubsInboxManager.reset();
    if (auto* league = dynamic_cast<pitlune::IDisposable*>(m_clubLeaderboardManager.get())) league->Dispose();
    m_clubLeaderboardManager.reset();
    SetMemberCache(nullptr);
}

kiln::Coroutine QZClubManager::StartCoroutine(kiln::Task routine) {
    return m_services.startCoroutine ? m_services.startCoroutine(std::move(routine)) : kiln::Coroutine{};
}

void QZClubManager::StopCoroutine(kiln::Coroutine handle) {
    if (m_services.stopCoroutine) m_services.stopCoroutine(handle);
}

base::DateTime QZClubManager::CurrentServerTime() const {
    // Without a server clock the device's UTC time stands in.
    return m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
}

void QZClubManager::SetLoadoutSlots(int32_t slots) const {
    if (m_services.setLoadoutSlotsUnlocked) m_services.setLoadoutSlotsUnlocked(slots);
}

// --- sync ------------------------------------------------------------------------------------

void QZClubManager::ReceiveClubsConfig(const std::shared_ptr<ClubsConfigObject>& config) {
    if (!config) return;
    // Copied, so the limits and the creation cost stay readable after the message is gone. A null
    // config leaves the previous values in place.
    m_clubsConfig = *config;
    Route(ClubEventCode::Club_ConfigReceived, config);
}

void QZClubManager::ReceiveClubPlayerData(const std::shared_ptr<ClubPlayerDataObject>& playerData) {
    if (!playerData || !m_userClub) return;
    m_userClub->TotalPoints = playerData->clubPoints;
    Route(ClubEventCode::Club_UserClubPointsUpdated, m_userClub);
}

void QZClubManager::OnReceivedUserClubSync(pitlune::EventValue, const EventParameter& parameter) {
    const auto message = PayloadAs<QZClubSyncMessage>(parameter);
    if (!message) return;
    // Without its club the message cannot be applied: the socket stays unsynced.
    if (!message->club) {
        Quarn::Clubs::LogClubManagerError("Club Manager - a club sync message without a club was ignored");
        return;
    }
    // The club comes first because later parts are written into it: ReceiveClubPlayerData, for
    // one, drops its points when no club is held. The synced mark comes last, after every part has
    // been applied.
    ReceiveClub(*message->club);
    ReceiveClubsConfig(message->clubsConfig);
    ReceiveClubMembers(message->clubMembers);
    ReceiveClubMembersStatus(message->memberStatus);
    ReceiveClubMembersLeaderboard(message->clubLeaderboard);
    ReceiveClubPlayerData(message->clubPlayerData);
    SetUserClubSynced();
}

// --- membership ------------------------------------------------------------------------------

QZClubManager::MemberPtr QZClubManager::UserClubMemberData() const {
    if (!m_userClub || !m_services.playerId) return nullptr;
    return m_userClub->Member(m_services.playerId());
}

bool QZClubManager::UnableToLeaveClub() const {
    const MemberPtr self = UserClubMemberData();
    // A President of three members is held back; a President who is the sole member may leave. A
    // non-null self also proves that m_userClub is set.
    return self && self->ClubRole() == QZClubRole::President && m_userClub->ClubMembers().size() > 1;
}

const ClubDivisionData* QZClubManager::GetUserClubDivisionData() const {
    if (!IsUserInClub()) return nullptr;
    const int32_t division = m_userClub->Club->ClubDivision;
    // When the service is given its answer is final, even a null one; the league is asked only
    // when the service is empty. The other league queries below choose in the same way.
    if (m_services.divisionData) return m_services.divisionData(division);
    const pitlune::ClubLeaderboardManager* league = LeaguesManager();
    return league != nullptr ? league->GetClubDivisionData(division) : nullptr;
}

bool QZClubManager::IsExhibitionRunning() const {
    if (m_services.isExhibitionRunning) return m_services.isExhibitionRunning();
    const pitlune::ClubLeaderboardManager* league = LeaguesManager();
    return league != nullptr && league->IsExhibitionRunning();
}

void QZClubManager::ResetLeagueCooldownTimers() const {
    if (m_services.resetLeagueCooldownTimers) {
        m_services.resetLeagueCooldownTimers();
    } else if (pitlune::ClubLeaderboardManager* league = LeaguesManager()) {
        league->ResetCooldownTimers();
    }
}

int32_t QZClubManager::UserClubPosition() const {
    if (m_services.userClubPosition) return m_services.userClubPosition();
    const pitlune::ClubLeaderboardManager* league = LeaguesManager();
    return league != nullptr ? league->GetUserClubPosition() : 0;
}

// The division data can be null here, outside a club or while no data has arrived, so
// LoadoutSlotsFor also settles the count for that case.
void QZClubManager::ApplyDivisionLoadoutSlots() const { SetLoadoutSlots(pitlune::LoadoutSlotsFor(GetUserClubDivisionData())); }

void QZClubManager::SetClubDivisionDataFromContentLatest(const base::WireRecordArray<pitlune::ClubDivisionDataDTO>& divisions) {
    pitlune::ClubLeaderboardManager* league = LeaguesManager();
    if (league == nullptr) return;
    league->SetDivisionDataFromContentLatest(divisions);
    if (IsUserInClub()) ApplyDivisionLoadoutSlots();
}

void QZClubManager::ReceiveClub(const QZClub& club) {
    QZClubManagerBase::ReceiveClub(club);
    // Runs after the base has taken the club over, since the division is read from m_userClub.
    ApplyDivisionLoadoutSlots();
}

void QZClubManager::OnUserClubReceived(const EventParameter&) {
    if (CanTrySocketConnection()) OpenSocketConnection();
}

void QZClubManager::OnSocketConnected(const EventParameter&) {
    JoinChannel({static_cast<int32_t>(Quarn::Clubs::ClubSocketChannel::MemberStatus),
                 static_cast<int32_t>(Quarn::Clubs::ClubSocketChannel::ClubLeaderboard)});
}

void QZClubManager::OnApplicationPaused(const EventParameter& payload) {
    const bool* paused = As<bool>(payload);
    if (!paused) return;
    if (*paused) {
        // With the socket already closed the flag keeps its value, so a second pause in a row does
        // not lose the reopen that the first one asked for.
        if (SocketClosed()) return;
        CloseSocketConnection();  // on the I/O thread; a second pause before it ends adds nothing
        // On a resume outside a club the flag stays set, and a later resume inside a club can
        // still use it.
        m_reopenSocketConnectionOnUnpause = true;
    } else if (m_reopenSocketConnectionOnUnpause && IsUserInClub()) {
        // The close made at the pause is taken down on the next frame; until then the socket
        // is not ready, and the reopen waits for it.
        m_reopenSocketConnectionOnUnpause = false;
        m_reopenWhenSocketReady = true;
        // Tried at once for a socket that is already down; otherwise m_reopenWhenSocketReady stays
        // set and the next network update tries again.
        AfterSocketNetworkUpdate();
    }
}

void QZClubManager::AfterSocketNetworkUpdate() {
    if (!m_reopenWhenSocketReady) return;
    // The player lost the club while the reopen was waiting. The wish moves back to the unpause
    // flag, so this update loop stops trying and a later resume takes it up.
    if (!IsUserInClub()) {
        m_reopenWhenSocketReady = false;
        m_reopenSocketConnectionOnUnpause = true;
        return;
    }
    if (!CanTrySocketConnection()) return;
    // Cleared before opening, so one resume leads to one open.
    m_reopenWhenSocketReady = false;
    OpenSocketConnection();
}

void QZClubManager::DropStoredResults() {
    m_searchResults.reset();
    m_hasStoredSearchResults = false;
}

void QZClubManager::OnUserCreatedClub(const EventParameter& payload) {
    const auto* result = As<ClubCreationResult>(payload);
    // Failed creations are routed with the same event, so everything below, the fee report
    // included, depends on Success.
    if (!result || *result != ClubCreationResult::Success) return;
    DropStoredResults();
    if (m_userClub && m_analytics.clubCreated) m_analytics.clubCreated();
    if (m_services.markClubsStepDone) m_services.markClubsStepDone();
    if (m_analytics.hardCurrencySpent) m_analytics.hardCurrencySpent(m_clubsConfig.clubCreationCost, "ClubCreationFee");
}

void QZClubManager::OnUserJoinedClub(const EventParameter& payload) {
    const auto* result = As<ClubJoinResult>(payload);
    if (!result || *result != ClubJoinResult::Success) return;
    DropStoredResults();
    ResetLeagueCooldownTimers();
    // m_joinSource has to be set before the joined event is routed, because it is read here and
    // not carried in the payload.
    if (m_userClub && m_analytics.clubJoined) m_analytics.clubJoined(m_joinSource);
    if (m_services.markClubsStepDone) m_services.markClubsStepDone();
    // The new club's gifts and the invites it answers change what the inbox lists.
    if (m_clubsInboxManager) m_clubsInboxManager->SyncInbox();
}

// The payload is a list: the club model first, then optionally the reason. A missing or
// differently typed reason is reported as None, while a missing club ends the handling.
void QZClubManager::OnUserWillLeaveClub(const EventParameter& payload) {
    const auto* values = As<std::vector<std::any>>(payload);
    if (!values || values->empty()) return;
    const auto* club = std::any_cast<std::shared_ptr<QZClubModel>>(&(*values)[0]);
    if (!club || !*club) return;
    ClubLeaveReason reason = ClubLeaveReason::None;
    if (values->size() > 1) {
        if (const auto* given = std::any_cast<ClubLeaveReason>(&(*values)[1])) reason = *given;
    }
    if (m_analytics.clubLeft) m_analytics.clubLeft(reason);
    ResetLeagueCooldownTimers();
    SetLoadoutSlots(1);
    if (m_services.writeInformationCache) m_services.writeInformationCache(std::nullopt);
    // A count of 1 means the leaver is the last member, so the club is treated as gone with them;
    // with 2 the id is not listed. The count is taken from the model in the payload and has to be
    // the one from before the leave.
    if ((*club)->NumMembers == 1) AddClubIdToRecentlyDeletedList((*club)->ClubId);
}

void QZClubManager::OnUserLeftClub(const EventParameter&) {
    // The generic manager handled the reply before this (it subscribed first): a club still
    // held means the reply dropped nothing.
    if (m_pendingLeave) FinishLeave(!IsUserInClub(), 200, "The leave reply named no club of the player's.");
    if (m_services.abandonQueuedLeagueRequests) {
        m_services.abandonQueuedLeagueRequests();
    } else if (pitlune::ClubLeaderboardManager* league = LeaguesManager()) {
        league->AbandonQueuedClubLeagueRequests();
    }
}

// Left or removed (a kick routes no will-leave event): outside a club the player has one
// loadout slot, and the old club's standing goes from the league (the inbox syncs by itself).
void QZClubManager::OnUserClubGone(const EventParameter&) {
    SetLoadoutSlots(1);
    if (pitlune::ClubLeaderboardManager* league = LeaguesManager()) league->ClearClubData();
}

void QZClubManager::LeaveUserClub(std::function<void()> left, pitlune::FailureCallbackFn failed) {
    if (RequestHandler() == nullptr || !IsUserInClub()) {
        if (failed) failed(-1, "No club to leave.");
        return;
    }
    // Stored before the request is sent, so a failure reported straight away still finds its
    // callbacks.
    m_pendingLeave = PendingLeave{std::move(left), std::move(failed)};
    // No success callback is passed: success arrives as Network_ReceivedLeaveClub and is settled
    // in OnUserLeftClub. Only failures come back this way.
    NetworkLeaveClub(nullptr, [this](int32_t status, const std::string& message) { FinishLeave(false, status, message); });
}

void QZClubManager::FinishLeave(bool left, int32_t status, const std::string& message) {
    if (!m_pendingLeave) return;
    // The callbacks are moved out and the slot emptied before either one runs. A callback may then
    // start a new LeaveUserClub without its entry being wiped, and a second finish for the same
    // leave does nothing.
    PendingLeave pending = std::move(*m_pendingLeave);
    m_pendingLeave.reset();
    if (left) {
        if (pending.left) pending.left();
    } else if (pending.failed) {
        pending.failed(status, message);
    }
}

void QZClubManager::JoinClubAfterAcceptingInvite(const std::shared_ptr<QZClubModel>& model, const std::string& joinSource) {
    // The order matters: the join source and the club are in place before the events go out,
    // because OnUserClubReceived needs the club to open the socket and OnUserJoinedClub reports
    // the source.
    m_joinSource = joinSource;
    EnsureUserClub().Club = model;
    ApplyDivisionLoadoutSlots();
    Route(ClubEventCode::Club_UserClubReceived, m_userClub);
    Route(ClubEventCode::Club_UserClubJoined, ClubJoinResult::Success);
    if (m_services.closePopup) m_services.closePopup(kPopupInboxHub);
    if (m_services.goToScreen) m_services.goToScreen(kScreenClub);
    if (m_services.openPopup) m_services.openPopup(kPopupJoinedClub, std::any(ClubJoinCreateConfirmData{model, false}));
}

void QZClubManager::LeaveCurrentClubThenAcceptInviteForNewClub(
    const base::Guid& inviteMessageId, const std::shared_ptr<QZClubModel>& model, const std::string& joinSource,
    std::function<void(const std::shared_ptr<Quarn::Clubs::ServerResponses::LeaveClubResponse<QZClub>>&)> leaveClubSuccess,
    InboxReplyCallback inviteAcceptSuccess, InboxReplyCallback inviteAcceptFailed, pitlune::FailureCallbackFn requestFailed) {
    // Everything is captured by value, as the replies can arrive after this function has returned
    // and its reference parameters have ended.
    auto accepted = [this, model, joinSource, inviteAcceptSuccess](
                        const std::shared_ptr<Quarn::Clubs::ServerResponses::InboxStatusResponse>& reply) {
        if (inviteAcceptSuccess) inviteAcceptSuccess(reply);
        JoinClubAfterAcceptingInvite(model, joinSource);
    };
    // The invite is accepted from inside the leave's success callback, so a failed leave calls
    // requestFailed and sends no accept. The same requestFailed also serves the accept request, so
    // it can mean either step failed.
    NetworkLeaveClub(
        [this, inviteMessageId, leaveClubSuccess, accepted, inviteAcceptFailed, requestFailed](const auto& reply) {
            if (leaveClubSuccess) leaveClubSuccess(reply);
            NetworkAcceptClubInvite(inviteMessageId, accepted, inviteAcceptFailed, requestFailed);
        },
        requestFailed);
}

std::vector<QZClubManager::MemberPtr> QZClubManager::GetSortedMembersArray(const std::vector<MemberPtr>& members) {
    std::vector<MemberPtr> sorted = members;
    // Most points first, then name: Bo 50, Al 70, An 50 becomes Al, An, Bo. A missing name
    // compares as empty text and so comes first among equal points; members equal in both keep
    // their given order. The pointers must not be null.
    std::stable_sort(sorted.begin(), sorted.end(), [](const MemberPtr& a, const MemberPtr& b) {
        if (a->Points != b->Points) return a->Points > b->Points;
        return a->DisplayName.value_or("") < b->DisplayName.value_or("");
    });
    return sorted;
}

pitlune::Payload QZClubManager::CreateClubPayload(const QZClubModel& club) {
    // The generic fields come from the base; the keys below add what belongs to this game's clubs,
    // and an absent location is sent as empty text.
    pitlune::Payload payload = QZClubManagerBase::CreateClubPayload(club);
    payload["minWeeklyLeagueDivision"] = club.MinWeeklyLeagueDivision;
    payload["location"] = club.Location.value_or("");
    const QZClubBadge& badge = club.ClubBadge;
    payload["clubBadge"] = pitlune::Payload{{"foregroundIcon", badge.foregroundIcon},
                                            {"foregroundColor", badge.foregroundColor},
                                            {"backgroundIcon", badge.backgroundIcon},
                                            {"backgroundColor", badge.backgroundColor},
                                            {"outlineColor", badge.outlineColor}};
    return payload;
}

void QZClubManager::MemberLeftClub(const base::Guid& clubMemberId) {
    if (const MemberPtr member = m_userClub->Member(clubMemberId)) {
        // Converted to the interface pointer explicitly, because std::any keeps the exact type and
        // listeners must ask for that one. The event goes out before the base handles the
        // departure, while the member can still be looked up.
        Route(QZEventCode::ClubMemberLeftClub, std::shared_ptr<Quarn::Clubs::IClubMemberModel>(member));
    }
    QZClubManagerBase::MemberLeftClub(clubMemberId);
}

void QZClubManager::OnMemberPromoted(const MemberPtr& member) {
    // Only the President can make a President: the player steps down to Captain.
    const MemberPtr self = UserClubMemberData();
    // The player's own role is changed locally, before the base handles the promotion, so the club
    // does not show two Presidents in the meantime.
    if (member && member->ClubRole() == QZClubRole::President && self) self->Role = static_cast<int32_t>(QZClubRole::Captain);
    QZClubManagerBase::OnMemberPromoted(member);
    if (member && m_analytics.memberPromoted) m_analytics.memberPromoted(member->QuarnId, member->ClubRole());
}

void QZClubManager::BeforeMemberRoleChange(const QZClubMemberModel& member, int32_t) {
    // The id is kept along with the role so that OnReceivedMemberRoleChanged can tell whether the
    // stored role belongs to the member it is handling.
    m_previousRole = std::make_pair(member.QuarnId, member.Role);
}

void QZClubManager::OnReceivedMemberRoleChanged(const EventParameter& payload) {
    const auto* model = As<MemberPtr>(payload);
    if (!model || !*model || !m_userClub) {
        m_previousRole.reset();
        return;
    }
    const MemberPtr held = m_userClub->Member((*model)->QuarnId);
    if (!held) return;
    // The role before the change: the one the socket handler saw before writing the new one.
    int32_t previous = held->Role;
    // If a Captain has become a Member, held->Role may already read Member; the stored pair still
    // gives Captain, so the event below carries both the old and the new role.
    if (m_previousRole && m_previousRole->first == held->QuarnId) previous = m_previousRole->second;
    m_previousRole.reset();
    held->Role = (*model)->Role;
    Route(ClubEventCode::Club_MembersStatusReceived, m_userClub->ClubMembers());
    // Listeners read this list by position: the member as an interface pointer, the previous role,
    // then the new role, both roles as int32_t.
    Route(QZEventCode::ClubMemberRoleUpdated,
          std::vector<std::any>{std::shared_ptr<Quarn::Clubs::IClubMemberModel>(*model), previous, held->Role});
}

void QZClubManager::OnKickedMember(const EventParameter& payload) {
    const auto* values = As<std::vector<std::any>>(payload);
    // The kicked member is the second value, so a shorter list is ignored.
    if (!values || values->size() < 2) return;
    const auto* member = std::any_cast<MemberPtr>(&(*values)[1]);
    if (!member || !*member) return;
    if (m_analytics.memberKicked) m_analytics.memberKicked((*member)->QuarnId, (*member)->Points);
}

void QZClubManager::OnReceivedDemoteMember(const EventParameter& payload) {
    const auto* values = As<std::vector<std::any>>(payload);
    if (!values || values->empty()) return;
    // Unlike the kick event, the first value here is the wire record, so the role reported is the
    // one the message carries.
    const auto record = PayloadAs<QZClubMember>((*values)[0]);
    if (!record) return;
    if (m_analytics.memberDemoted) m_analytics.memberDemoted(record->quarnId, record->Role());
}

bool QZClubManager::IsClubIdInRecentlyDeletedList(const base::Guid& clubId) const {
    // A linear search; an id added twice gives the same answer as one added once.
    return std::find(m_clubIDsThatWereRecentlyDeleted.begin(), m_clubIDsThatWereRecentlyDeleted.end(), clubId) !=
           m_clubIDsThatWereRecentlyDeleted.end();
}

}  // namespace QZ::Clubs
