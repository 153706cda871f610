#pragma once
// The generic club manager: the player's club (the user club) built from the wire through three
// factories, the club REST operations (ClubManagerRest.h), the club events of REST replies and
// of the club socket applied to the user club, and the club socket connection it owns. A game
// derives it once, fixing the five types. Main thread only: handlers run inside the global
// router's dispatch, REST callbacks when the backend client hands over a reply, and the update
// routine once a frame.
//
// Payloads of the events it routes (all through the global router):
//   41, 48  the user club (shared_ptr<TUserClub>)
//   42      vector<any>{shared_ptr<TClubModel>, ClubLeaveReason}
//   43      none, or the ClubLeaveReason when it is not None
//   44      the listing, vector<shared_ptr<TClubModel>>
//   49, 50, 52  the user club's member map
//   53, 55  shared_ptr<TClubMemberModel> (55 may hold none)
//   56      vector<shared_ptr<TClubMemberModel>>
//
// A club record that names another club than the player's moves the player there only when it
// comes from a join or create reply (or an accepted invite); the socket's club update, an edit
// reply and a kick reply for another club are logged and not applied.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "engine/Engine.h"
#include "engine/Task.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/core/ClubManagerParts.h"
#include "features/clubs/core/ClubReplies.h"
#include "features/clubs/core/ClubSearchBuilder.h"
#include "features/clubs/core/UserClub.h"
#include "features/clubs/socket/ClubMessageHandler.h"
#include "features/clubs/socket/ClubSocketConnection.h"
#include "foundation/EventRouter.h"
#include "foundation/EventSubscriberDisposable.h"
#include "foundation/ExpiringCache.h"
#include "wire/clubs/ClubSocketBodies.h"

#include <algorithm>
#include <any>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Clubs {

// Error lines of the club manager ("Club Manager - ..."); defined in ClubManager.cpp. A sink,
// when set, sees every line too (tests read it); answers the previous sink.
void LogClubManagerError(const std::string& line);
using ClubManagerLogSink = std::function<void(const std::string& line)>;
ClubManagerLogSink SetClubManagerLogSink(ClubManagerLogSink sink);
// Lines that may hold players' texts: at debug level only, never in release builds.
void LogClubManagerDebug(const std::string& line);

template <typename TUserClub, typename TClub, typename TClubModel, typename TClubMember, typename TClubMemberModel>
class ClubManager : public pitlune::EventSubscriberDisposable {
public:
    using UserClubPtr = std::shared_ptr<TUserClub>;
    using ClubModelPtr = std::shared_ptr<TClubModel>;
    using MemberModelPtr = std::shared_ptr<TClubMemberModel>;
    using Listing = std::vector<ClubModelPtr>;
    using MemberList = std::vector<MemberModelPtr>;
    using MemberCache = pitlune::ExpiringCache<base::Guid, MemberList>;
    using UserClubFactoryPtr = std::unique_ptr<IUserClubFactory<TUserClub, TClubModel, TClubMemberModel>>;
    using ClubModelFactoryPtr = std::unique_ptr<IClubModelFactory<TClubModel, TClub>>;
    using MemberModelFactoryPtr = std::unique_ptr<IClubMemberModelFactory<TClubMemberModel, TClubMember>>;

    struct Parts {
        std::shared_ptr<INetworkRequestHandler> networkRequestHandler;  // none: every REST operation does nothing
        std::shared_ptr<IMessageHandlerFactory> messageHandlerFactory;
        UserClubFactoryPtr userClubFactory;
        ClubModelFactoryPtr clubModelFactory;
        MemberModelFactoryPtr memberModelFactory;
        std::shared_ptr<SocketNetwork::IGameSocketProvider> gameSocketManager;
        ClubSocketConnection::Settings socketSettings;
    };

    ClubManager(CreationKey key, Parts parts)
        : EventSubscriberDisposable(key),
          m_networkRequestHandler(std::move(parts.networkRequestHandler)),
          m_userClubFactory(std::move(parts.userClubFactory)),
          m_clubModelFactory(std::move(parts.clubModelFactory)),
          m_memberModelFactory(std::move(parts.memberModelFactory)),
          m_messageHandlerFactory(std::move(parts.messageHandlerFactory)),
          m_gameSocketManager(std::move(parts.gameSocketManager)),
          m_socket(pitlune::EventRouter::Global(), *m_gameSocketManager, *m_messageHandlerFactory, SocketClub(),
                   parts.socketSettings) {}

    ~ClubManager() override = default;

    // Starts the update routine (the composition root calls it right after making the manager).
    virtual void Init() { m_updateRoutine = StartCoroutine(UpdateRoutine()); }

    // Drops every subscription, then stops the update routine; the socket and the user club stay.
    void Dispose() override {
        EventSubscriberDisposable::Dispose();
        if (m_updateRoutine) StopCoroutine(*m_updateRoutine);
        m_updateRoutine.reset();
    }

    // One frame of the socket side: drains the message handler and steps the connection's tasks.
    void SocketNetworkUpdate(float unscaledDeltaTime) {
        m_socket.Update(unscaledDeltaTime);
        AfterSocketNetworkUpdate();
    }

    bool IsUserInClub() const { return m_userClub && m_userClub->Club; }
    const UserClubPtr& UserClub() const { return m_userClub; }
    bool UserClubSynced() const { return m_userClubSynced; }
    bool HasPendingLeaveMessage() const { return m_hasPendingLeaveMessage; }
    ClubLeaveReason PendingLeaveMessage() const { return m_pendingLeaveReason; }
    bool PerformingLeaveClub() const { return m_performingLeaveClub; }

    bool IsOwnClub(const TUserClub* userClub) const {
        if (!IsUserInClub() || !userClub || !userClub->Club) return false;
        return m_userClub->Club->ClubId == userClub->Club->ClubId;
    }

    void AddPendingLeaveMessage(ClubLeaveReason reason) {
        m_pendingLeaveReason = reason;
        m_hasPendingLeaveMessage = true;
    }
    void ClearPendingLeaveMessage() {
        m_hasPendingLeaveMessage = false;
        m_pendingLeaveReason = ClubLeaveReason::None;
    }

    // The player's own member model in the user club, or none.
    virtual MemberModelPtr UserClubMemberData() const = 0;

    // The socket provider the club socket comes from (the chat's socket shares it).
    const std::shared_ptr<SocketNetwork::IGameSocketProvider>& GameSocketManager() const { return m_gameSocketManager; }

    // The socket side (the connection decides when it may open and which channels are live).
    ClubSocketConnection& Socket() { return m_socket; }
    const ClubSocketConnection& Socket() const { return m_socket; }
    void OpenSocketConnection() { m_socket.OpenSocketConnection(); }
    void CloseSocketConnection() { m_socket.CloseSocketConnection(); }
    bool ReadyToConnect() const { return m_socket.ReadyToConnect(); }
    bool SocketClosed() const { return m_socket.SocketClosed(); }
    void SendSocketMessage(ClubSendMessageType messageType, const pitlune::Payload& payload) {
        m_socket.SendSocketMessage(messageType, payload);
    }
    void JoinChannel(const std::vector<int32_t>& channels) { m_socket.JoinChannel(channels); }

    // --- the club REST operations -------------------------------------------------------
    void NetworkSearchClubs(const ClubSearchBuilder& clubSearch);
    void NetworkSearchClubById(const base::Guid& guid, std::function<void(const Listing&)> successCallback,
                               pitlune::FailureCallbackFn failCallback);
    void NetworkJoinClub(const base::Guid& clubId);
    void NetworkLeaveClub(std::function<void(const std::shared_ptr<ServerResponses::LeaveClubResponse<TClub>>&)> success,
                          pitlune::FailureCallbackFn failCallback);
    // A kick lost in transport routes nothing: `failCallback` hears it (a popup waiting for the
    // answer drops its subscription; the central error handling reports the failure).
    void NetworkKickMember(const MemberModelPtr& clubMember, pitlune::FailureCallbackFn failCallback = nullptr);
    void NetworkPromoteMember(const MemberModelPtr& clubMember);
    void NetworkDemoteMember(const MemberModelPtr& clubMember);
    void NetworkInvitePlayerToClub(const base::Guid& userId);
    void NetworkEditClub(const TClubModel& club);
    void NetworkCreateClub(const TClubModel& club, const std::string& currencyType);
    void NetworkGetMembers(const base::Guid& clubId);
    void NetworkGetMembersWithLeaderboardData(const base::Guid& clubId);
    void NetworkAcceptJoinRequest(const base::Guid& messageId);
    void NetworkDeclineJoinRequest(const base::Guid& messageId);
    void NetworkDeclineInvite(const base::Guid& messageId);
    using InboxReplyCallback = std::function<void(const std::shared_ptr<ServerResponses::InboxStatusResponse>&)>;
    void NetworkAcceptClubInvite(const base::Guid& messageId, InboxReplyCallback inviteAcceptSuccess,
                                 InboxReplyCallback inviteAcceptFail, pitlune::FailureCallbackFn requestFailed);
    void NetworkRequestJoin(const base::Guid& clubId);
    void NetworkSendMessage(const std::optional<std::string>& title, const std::optional<std::string>& message);
    void DebugGetAllClubs(const std::string&) { CheckNetworkRequestHandler(); }

    // Keys "name", "description", "locale", "joinType" in this order; the game adds its own.
    virtual pitlune::Payload CreateClubPayload(const TClubModel& club);

    // --- the user club -------------------------------------------------------------------
    virtual void ReceiveClub(const TClub& clubObject) {
        if (!m_userClub) m_userClub = m_userClubFactory->Make();
        m_userClub->Club = m_clubModelFactory->Make(clubObject);
        Route(ClubEventCode::Club_UserClubReceived, m_userClub);
    }

    virtual void ReceiveClubSearchListings(const std::optional<Listing>& clubListings) {
        if (clubListings) Route(ClubEventCode::Club_SearchReceived, *clubListings);
    }

    void ReceiveClubMembers(const base::WireRecordArray<TClubMember>& records) {
        if (!records || !m_userClub) return;
        MemberList models;
        for (const auto& record : *records) {
            if (record) models.push_back(m_memberModelFactory->Make(*record));
        }
        m_userClub->UpdateMembers(models);
        Route(ClubEventCode::Club_MembersReceived, m_userClub->ClubMembers());
    }

    void ReceiveClubMembersStatus(const base::WireRecordArray<DTOs::ClubMemberStatusObject>& memberStatus) {
        if (!memberStatus || !m_userClub) return;
        m_userClub->UpdateMembersStatus(memberStatus);
        Route(ClubEventCode::Club_MembersStatusReceived, m_userClub->ClubMembers());
    }

    void ReceiveClubMembersLeaderboard(const base::WireRecordArray<DTOs::ClubLeaderboardEntryObject>& leaderboard) {
        if (!leaderboard || !m_userClub) return;
        m_userClub->UpdateMembersLeaderboard(leaderboard);
        RoutePointsUpdated();
    }

    // Called only while a user club exists.
    virtual void MemberLeftClub(const base::Guid& clubMemberId) {
        m_userClub->RemoveMember(clubMemberId);
        Route(ClubEventCode::Club_MembersReceived, m_userClub->ClubMembers());
    }

    // Called only while a user club exists; the model is none for a member the club does not hold.
    virtual void OnMemberPromoted(const MemberModelPtr& clubMemberModel) {
        Route(ClubEventCode::Club_MembersReceived, m_userClub->ClubMembers());
        Route(ClubEventCode::Club_MemberRoleChanged, clubMemberModel);
    }

    // Drops the user club, tells the client and closes the club socket.
    void LeaveClub(ClubLeaveReason clubLeaveReason) {
        m_userClub.reset();
        if (clubLeaveReason == ClubLeaveReason::None) {
            Route(ClubEventCode::Club_UserClubLeft);
        } else {
            AddPendingLeaveMessage(clubLeaveReason);
            Route(ClubEventCode::Club_UserClubLeft, clubLeaveReason);
        }
        CloseSocketConnection();
    }

    // Another club's members: from the cache while fresh (at once), else one request.
    void GetMembers(const base::Guid& clubID, bool withLeaderboardData) {
        MemberList cached;
        if (m_memberCache && m_memberCache->TryGetValue(CurrentServerTime(), clubID, cached)) {
            Route(ClubEventCode::OtherClub_MembersReceived, cached);
            return;
        }
        if (withLeaderboardData) {
            NetworkGetMembersWithLeaderboardData(clubID);
        } else {
            NetworkGetMembers(clubID);
        }
    }

    // Logs and answers false without a request handler; every REST operation starts with it.
    bool CheckNetworkRequestHandler() const {
        if (m_networkRequestHandler) return true;
        LogClubManagerError("Club Manager - NetworkRequestHandler not set!");
        return false;
    }

protected:
    void Subscribe() override {
        EventSubscriberDisposable::Subscribe();
        On(ClubEventCode::Network_ReceivedUserClubSync, &ClubManager::OnReceivedUserClubSync);
        On(ClubEventCode::Network_ReceivedUserClub, &ClubManager::OnReceivedUserClub);
        On(ClubEventCode::Network_ReceivedLeaveClub, &ClubManager::OnReceivedLeaveUserClub);
        On(ClubEventCode::Network_ReceivedMemberStatusUpdate, &ClubManager::OnReceivedMemberStatusUpdate);
        On(ClubEventCode::Network_ReceivedMemberLeaveClub, &ClubManager::OnReceivedMemberLeaveClub);
        On(ClubEventCode::Network_ReceivedClubLeaderboardDeltas, &ClubManager::OnReceivedClubLeaderboardDeltas);
        On(ClubEventCode::Network_ReceivedKickMember, &ClubManager::OnReceivedKickMember);
        On(ClubEventCode::Network_ReceivedPromoteMember, &ClubManager::OnReceivedPromoteMember);
        On(ClubEventCode::Network_ReceivedDemoteMember, &ClubManager::OnReceivedDemoteMember);
        On(ClubEventCode::Network_ReceivedMemberJoin, &ClubManager::OnReceivedMemberJoin);
        On(ClubEventCode::Network_ReceivedUserClubPointsPrize, &ClubManager::OnReceivedUserClubPointsPrize);
        On(ClubEventCode::Network_ReceivedMemberRoleChanged, &ClubManager::OnReceivedMemberRoleChanged);
        On(ClubEventCode::Network_ReceivedFakeClub, &ClubManager::OnReceivedFakeClub);
    }

    virtual kiln::Coroutine StartCoroutine(kiln::Task routine) = 0;
    virtual void StopCoroutine(kiln::Coroutine handle) = 0;
    virtual void OnReceivedUserClubSync(pitlune::EventValue evt, const pitlune::EventParameter& parameter) = 0;
    // The clock of the member cache (the game passes its server time).
    virtual base::DateTime CurrentServerTime() const = 0;
    // The update routine's frame time: the engine's unscaled delta, 0 without an engine.
    virtual float FrameDeltaTime() const {
        kiln::Engine* engine = kiln::Engine::TryCurrent();
        return engine ? engine->GetTime().GetUnscaledDeltaTime() : 0.0f;
    }

    // Runs after each frame of the socket side.
    virtual void AfterSocketNetworkUpdate() {}

    void SetMemberCache(std::unique_ptr<MemberCache> cache) { m_memberCache = std::move(cache); }
    MemberCache* GetMemberCache() const { return m_memberCache.get(); }
    void SetUserClubSynced() { m_userClubSynced = true; }
    TUserClub& EnsureUserClub() {
        if (!m_userClub) m_userClub = m_userClubFactory->Make();
        return *m_userClub;
    }
    INetworkRequestHandler* RequestHandler() const { return m_networkRequestHandler.get(); }

    template <typename... P>
    static void Route(pitlune::EventValue code, P&&... payload) {
        if constexpr (sizeof...(P) == 0) {
            pitlune::EventRouter::Global().RouteEvent(code);
        } else {
            pitlune::EventRouter::Global().RouteEvent(code, pitlune::EventParameter(std::forward<P>(payload)...));
        }
    }
    void RoutePointsUpdated() {
        Route(ClubEventCode::Club_UserClubPointsUpdated, m_userClub);
        Route(ClubEventCode::Club_MembersLeaderboardUpdated, m_userClub->ClubMembers());
    }
    // Routes a club record from a join or create reply: it may move the player to that club.
    void RouteClubMove(const std::shared_ptr<TClub>& club) {
        m_routingClubMove = true;
        Route(ClubEventCode::Network_ReceivedUserClub, club);
        m_routingClubMove = false;
    }

    template <typename T>
    static std::shared_ptr<T> PayloadAs(const pitlune::EventParameter& parameter) {
        const auto* value = std::any_cast<std::shared_ptr<T>>(&parameter);
        return value ? *value : nullptr;
    }

private:
    using Self = ClubManager;
    using Handler = void (Self::*)(pitlune::EventValue, const pitlune::EventParameter&);

    void On(ClubEventCode code, Handler handler) {
        SubscribeTo(code, pitlune::EventRouter::Handler2([this, handler](pitlune::EventValue value,
                                                                         const pitlune::EventParameter& parameter) {
            (this->*handler)(value, parameter);
        }));
    }

    kiln::Task UpdateRoutine() {
        while (true) {
            SocketNetworkUpdate(FrameDeltaTime());
            co_await kiln::WaitForNextFrame();
        }
    }

    ClubSocketConnection::Club SocketClub() {
        return ClubSocketConnection::Club{[this] { return m_userClub != nullptr; }, [this] { return IsUserInClub(); },
                                          [this] { return m_userClubSynced; }, [this] { m_userClubSynced = false; }};
    }

    bool HeldClubDiffers(const base::Guid& clubId) const { return IsUserInClub() && m_userClub->Club->ClubId != clubId; }

    void OnReceivedFakeClub(pitlune::EventValue, const pitlune::EventParameter& parameter) {
        if (auto club = PayloadAs<TClub>(parameter)) ReceiveClub(*club);
    }

    void OnReceivedUserClub(pitlune::EventValue, const pitlune::EventParameter& parameter) {
        const std::shared_ptr<TClub> club = PayloadAs<TClub>(parameter);
        if (!club) {
            LeaveClub(ClubLeaveReason::None);
            return;
        }
        if (HeldClubDiffers(club->clubId)) {
            if (!m_routingClubMove) {
                LogClubManagerError("Club Manager - a club update for club " + club->clubId.ToString() +
                                    " was ignored: the player's club is " + m_userClub->Club->ClubId.ToString());
                return;
            }
            LeaveClub(ClubLeaveReason::None);
        }
        ReceiveClub(*club);
    }

    void OnReceivedLeaveUserClub(pitlune::EventValue, const pitlune::EventParameter& parameter) {
        const std::shared_ptr<TClub> club = PayloadAs<TClub>(parameter);
        if (!club || !IsUserInClub() || m_userClub->Club->ClubId != club->clubId) return;
        RouteWillLeave();
        LeaveClub(ClubLeaveReason::None);
    }

    void RouteWillLeave() {
        Route(ClubEventCode::Club_UserWillLeaveClub,
              std::vector<std::any>{m_userClub->Club, ClubLeaveReason::None});
    }

    void OnReceivedMemberStatusUpdate(pitlune::EventValue, const pitlune::EventParameter& parameter) {
        auto message = PayloadAs<ServerResponses::MemberStatusUpdateMessage>(parameter);
        if (message && message->memberStatus) ReceiveClubMembersStatus(message->memberStatus);
    }

    void OnReceivedMemberLeaveClub(pitlune::EventValue, const pitlune::EventParameter& parameter) {
        auto message = PayloadAs<ServerResponses::MemberLeaveClubMessage>(parameter);
        if (!message || !m_userClub) return;
        const MemberModelPtr self = UserClubMemberData();
        if (!self || self->QuarnId != message->quarnId) {
            MemberLeftClub(message->quarnId);
            return;
        }
        if (m_performingLeaveClub) {
            if (m_userClub->Club) RouteWillLeave();
            LeaveClub(ClubLeaveReason::None);
        } else {
            LeaveClub(ClubLeaveReason::Kicked);
        }
    }

    void OnReceivedClubLeaderboardDeltas(pitlune::EventValue, const pitlune::EventParameter& parameter) {
        auto message = PayloadAs<ServerResponses::ClubLeaderboardDeltasMessage>(parameter);
        if (!message || !m_userClub) return;
        const base::Guid held = m_userClub->Club ? m_userClub->Club->ClubId : base::Guid();
        if (message->clubId != held) {
            LogClubManagerError("ClubManager:OnReceivedClubLeaderboardDeltas - Something went wrong. Club ID (" +
                                message->clubId.ToString() +
                                ") in ClubLeaderboardDeltasMessage does not correspond to current club id (" +
                                held.ToString() + ")");
            return;
        }
        const std::vector<base::Guid> ids = message->quarnIds.value_or(std::vector<base::Guid>());
        m_userClub->UpdateMembersLeaderboardDeltas(ids, message->scores, message->isFullLeaderboard);
        RoutePointsUpdated();
    }

    void OnReceivedKickMember(pitlune::EventValue, const pitlune::EventParameter& parameter) {
        const auto* values = std::any_cast<std::vector<std::any>>(&parameter);
        if (!values || values->size() < 2) return;
        const auto* member = std::any_cast<MemberModelPtr>(&(*values)[1]);
        const std::shared_ptr<TClub> club = PayloadAs<TClub>((*values)[0]);
        if (!member || !*member || !club || !m_userClub) return;
        if (HeldClubDiffers(club->clubId)) {
            LogClubManagerError("Club Manager - the removal reply names club " + club->clubId.ToString() +
                                ", not the player's: its club is not applied");
        } else {
            ReceiveClub(*club);
        }
        m_userClub->RemoveMember((*member)->QuarnId);
        Route(ClubEventCode::Club_MembersReceived, m_userClub->ClubMembers());
        Route(ClubEventCode::Club_MemberKicked, *member);
    }

    // The held member named by a promote or demote reply, with the reply's role set; none when
    // the club does not hold it. False when the payload is not such a reply.
    bool ApplyRoleReply(const pitlune::EventParameter& parameter, MemberModelPtr& model) {
        const auto* values = std::any_cast<std::vector<std::any>>(&parameter);
        if (!values || values->empty() || !m_userClub) return false;
        const std::shared_ptr<TClubMember> record = PayloadAs<TClubMember>((*values)[0]);
        if (!record) return false;
        model = m_userClub->Member(record->quarnId);
        if (model) {
            BeforeMemberRoleChange(*model, record->role);
            model->Role = record->role;
        }
        return true;
    }

    void OnReceivedPromoteMember(pitlune::EventValue, const pitlune::EventParameter& parameter) {
        MemberModelPtr model;
        if (ApplyRoleReply(parameter, model)) OnMemberPromoted(model);
    }

    void OnReceivedDemoteMember(pitlune::EventValue, const pitlune::EventParameter& parameter) {
        MemberModelPtr model;
        if (!ApplyRoleReply(parameter, model)) return;
        Route(ClubEventCode::Club_MembersReceived, m_userClub->ClubMembers());
        Route(ClubEventCode::Club_MemberRoleChanged, model);
    }

    void OnReceivedMemberJoin(pitlune::EventValue, const pitlune::EventParameter& parameter) {
        auto message = PayloadAs<ServerResponses::MemberJoinMessage<TClubMember>>(parameter);
        if (!message || !message->clubMember || !m_userClub) return;
        m_userClub->AddMember(m_memberModelFactory->Make(*message->clubMember));
        Route(ClubEventCode::Club_MembersReceived, m_userClub->ClubMembers());
    }

    void OnReceivedUserClubPointsPrize(pitlune::EventValue, const pitlune::EventParameter& parameter) {
        int64_t prize = 0;
        if (const auto* small = std::any_cast<int32_t>(&parameter)) prize = *small;
        if (const auto* large = std::any_cast<int64_t>(&parameter)) prize = *large;
        if (prize < 1) return;
        if (const MemberModelPtr self = UserClubMemberData()) self->Points = std::max(self->Points, self->Points + prize);
        if (!m_userClub) return;
        m_userClub->TotalPoints += prize;
        RoutePointsUpdated();
    }

    void OnReceivedMemberRoleChanged(pitlune::EventValue, const pitlune::EventParameter& parameter) {
        auto message = PayloadAs<ServerResponses::MemberRoleChangedMessage<TClubMember>>(parameter);
        if (!message || !message->clubMember || !m_userClub) return;
        MemberModelPtr model = m_userClub->Member(message->clubMember->quarnId);
        if (!model) return;
        BeforeMemberRoleChange(*model, message->clubMember->role);
        model->Role = message->clubMember->role;
        Route(ClubEventCode::Club_MembersReceived, m_userClub->ClubMembers());
        Route(ClubEventCode::Club_MemberRoleChanged, model);
    }

    template <typename T>
    void SendRequest(const std::string& path, std::optional<pitlune::Payload> payload,
                     std::function<void(const std::shared_ptr<T>&)> success, pitlune::FailureCallbackFn failure,
                     bool quiet) {
        m_networkRequestHandler->template NetworkRequest<T>(path, std::move(payload), std::move(success),
                                                            std::move(failure), quiet);
    }
    template <typename Status>
    void SendInboxAnswer(const std::string& path, pitlune::Payload payload, ClubEventCode success, ClubEventCode failure);
    MemberList MakeMembers(const base::WireRecordArray<TClubMember>& records) const;
    void CacheAndRouteMembers(const base::Guid& clubId, const base::WireRecordArray<TClubMember>& records);

protected:
    // Called with the held member and its new role just before a socket role change is
    // written, so a subclass can read the role it had.
    virtual void BeforeMemberRoleChange(const TClubMemberModel&, int32_t) {}

    UserClubPtr m_userClub;
    bool m_userClubSynced = false;

private:
    std::shared_ptr<INetworkRequestHandler> m_networkRequestHandler;
    UserClubFactoryPtr m_userClubFactory;
    ClubModelFactoryPtr m_clubModelFactory;
    MemberModelFactoryPtr m_memberModelFactory;
    std::optional<kiln::Coroutine> m_updateRoutine;
    bool m_hasPendingLeaveMessage = false;
    ClubLeaveReason m_pendingLeaveReason = ClubLeaveReason::Kicked;
    std::shared_ptr<IMessageHandlerFactory> m_messageHandlerFactory;
    std::shared_ptr<SocketNetwork::IGameSocketProvider> m_gameSocketManager;
    std::unique_ptr<MemberCache> m_memberCache;
    bool m_performingLeaveClub = false;
    bool m_routingClubMove = false;
    ClubSocketConnection m_socket;
};

}  // namespace Quarn::Clubs

#include "features/clubs/core/ClubManagerRest.h"
