#pragma once
// The game's club manager: the generic club manager over the game's club and member records,
// with the clubs configuration, searches and their results, clubs known to be gone, the
// loadout slots a club's division grants, the reputation caches, the series-win reputation, the
// clubmate gift claim, the club socket's pause and resume, and the analytics of club actions.
// Its neighbours come through QZClubManagerServices (each member may stay empty). It creates and
// owns the club league (ClubLeaderboardManager) and, through the factory its services give, the
// clubs inbox; both send their requests on the manager's own request road, read the player's
// club from it, and are disposed with it. Main thread only.

#include "backend/request/Payload.h"
#include "backend/sync/SyncReceivers.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/core/ClubManager.h"
#include "features/clubs/game/ClubDivision.h"
#include "features/clubs/game/ClubInformationCache.h"
#include "features/clubs/game/ClubLeaguesManager.h"
#include "features/clubs/game/QZClubAdvancedSearch.h"
#include "features/clubs/game/QZClubAnalyticsHooks.h"
#include "features/clubs/game/QZClubMemberModel.h"
#include "features/clubs/game/QZClubModel.h"
#include "features/clubs/game/QZClubNetworkRequestHandler.h"
#include "wire/clubs/ClubInboxRecords.h"
#include "wire/core/messages/SyncClubRecords.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QZ::Clubs {

using pitlune::ClubDivisionData;
using QZClubManagerBase = Quarn::Clubs::ClubManager<QZUserClub, QZClub, QZClubModel, QZClubMember, QZClubMemberModel>;

class QZClubManager;

struct QZClubManagerServices {
    std::function<kiln::Coroutine(kiln::Task)> startCoroutine;  // empty: the routine is dropped
    std::function<void(kiln::Coroutine)> stopCoroutine;
    std::function<base::DateTime()> serverTime;
    std::function<base::Guid()> playerId;  // the saved player id
    std::function<std::optional<std::string>()> systemLanguage;
    std::function<int32_t()> currentDivision;  // the player's league division
    std::function<void(int32_t)> setLoadoutSlotsUnlocked;
    std::function<bool()> clubsEnabled;  // the clubs feature flag
    // The league's data for a club division; none while the league has none. These five read
    // the owned club league when left empty.
    std::function<const ClubDivisionData*(int32_t division)> divisionData;
    std::function<int32_t()> userClubPosition;
    std::function<bool()> isExhibitionRunning;
    std::function<void()> resetLeagueCooldownTimers;
    std::function<void()> abandonQueuedLeagueRequests;
    // What the owned club league reads of the game (the backend's queue, the clocks, the random
    // source, the save). The manager fills the membership and, when none is given, the request
    // handler (its own road).
    pitlune::ClubLeaguesServices league;
    // Makes the clubs inbox (its room sits above this one), given the manager and the request
    // road the inbox sends on; empty: no inbox.
    std::function<std::shared_ptr<pitlune::IClubsInboxManager>(QZClubManager& manager, pitlune::IRequestHandler& road)>
        makeClubsInboxManager;
    // The save's club information cache; write(none) drops it. Each write saves the local save.
    std::function<std::optional<pitlune::ClubInformationCache>()> readInformationCache;
    std::function<void(const std::optional<pitlune::ClubInformationCache>&)> writeInformationCache;
    std::function<void()> markClubsStepDone;  // the first-run flow's clubs step
    std::function<void(const std::string& popup)> closePopup;
    std::function<void(const std::string& screen)> goToScreen;
    std::function<void(const std::string& popup, const std::any& data)> openPopup;
    // The series win: its reputation for the player, that value without the reputation
    // power-up, and the current series index counted from 0.
    std::function<int32_t()> seriesWinReputation;
    std::function<int32_t(int32_t gained)> withoutReputationPowerUp;
    std::function<int32_t()> currentSeriesIndex;
};

// What the joined-club popup shows.
struct ClubJoinCreateConfirmData {
    std::shared_ptr<QZClubModel> Club;
    bool IsCreate = false;
};

class QZClubManager final : public QZClubManagerBase,
                            public pitlune::IQZClubManager,
                            public pitlune::ISyncClubs,
                            public pitlune::IClubStateProvider,
                            public pitlune::ISocketMessageDispatcher {
public:
    static constexpr int32_t k_currentClubsRulesVersion = 0;
    static constexpr const char* k_clubGiftRewardSource = "ClubGift";
    static constexpr const char* k_claimClubmateGiftPath = "api/game/pitpass/claimactivationgift";
    static constexpr int32_t k_numSearchResults = 30;
    static constexpr int32_t k_memberCacheExpiryTimeInSeconds = 30;
    static constexpr int32_t k_clubNameMinChars = 3;

    using Listing = std::vector<std::shared_ptr<QZClubModel>>;
    using MemberPtr = std::shared_ptr<QZClubMemberModel>;

    QZClubManager(CreationKey key, std::shared_ptr<Quarn::SocketNetwork::IGameSocketProvider> sockets,
                  std::shared_ptr<Quarn::Clubs::INetworkRequestHandler> requests, QZClubManagerServices services,
                  Quarn::Clubs::ClubSocketConnection::Settings socketSettings = {});
    ~QZClubManager() override;

    // --- IQZClubManager, IDisposable ----------------------------------------------------
    void Init() override;
    void Dispose() override;
    bool CanTrySocketConnection() const override { return IsUserInClub() && ReadyToConnect(); }
    void OpenSocketConnection() override { QZClubManagerBase::OpenSocketConnection(); }
    pitlune::IClubsInboxManager* ClubsInboxManager() override { return m_clubsInboxManager.get(); }
    pitlune::IClubLeaderboardManager* ClubLeaderboardManager() override { return m_clubLeaderboardManager.get(); }
    void AddClubIdToRecentlyDeletedList(const base::Guid& clubId) override { m_clubIDsThatWereRecentlyDeleted.push_back(clubId); }
    bool IsClubIdInRecentlyDeletedList(const base::Guid& clubId) const;
    // The owned league as its own type (screens read its leaderboard); none once disposed or
    // when another kind was handed in.
    pitlune::ClubLeaderboardManager* LeaguesManager() const {
        return dynamic_cast<pitlune::ClubLeaderboardManager*>(m_clubLeaderboardManager.get());
    }
    // The latest content's club divisions go to the owned league; a player already in a club
    // then holds the loadout slots of his division (the club may have come before the content).
    void SetClubDivisionDataFromContentLatest(const base::WireRecordArray<pitlune::ClubDivisionDataDTO>& divisions);
    // The request road the inbox and league send on.
    pitlune::IRequestHandler& ManagersRequestRoad() { return m_managersRoad; }
    // Replace the owned managers (tests and debug tools hand in stand-ins).
    void SetClubsInboxManager(std::shared_ptr<pitlune::IClubsInboxManager> inbox) { m_clubsInboxManager = std::move(inbox); }
    void SetClubLeaderboardManager(std::shared_ptr<pitlune::IClubLeaderboardManager> league) {
        m_clubLeaderboardManager = std::move(league);
    }

    // --- IClubStateProvider, ISocketMessageDispatcher -----------------------------------
    bool IsUserInClub() const override { return QZClubManagerBase::IsUserInClub(); }
    base::Guid ClubId() const override { return IsUserInClub() ? m_userClub->Club->ClubId : base::Guid(); }
    void SendSocketMessage(int32_t messageType, const nlohmann::ordered_json& payload) override {
        QZClubManagerBase::SendSocketMessage(static_cast<Quarn::Clubs::ClubSendMessageType>(messageType), payload);
    }

    // --- ISyncClubs: the full sync's club part -------------------------------------------
    void ReceiveClubsConfig(const std::shared_ptr<ClubsConfigObject>& config) override;
    void ProcessClubServerResponse(const std::shared_ptr<QZClub>& club) override {
        if (club) ReceiveClub(*club);
    }
    void ReceiveClubPlayerData(const std::shared_ptr<ClubPlayerDataObject>& playerData);

    const ClubsConfigObject& ClubsConfig() const { return m_clubsConfig; }
    int32_t MaxClubMemberLimit() const { return m_clubsConfig.clubMaxMembers; }
    int32_t ClubCreationCost() const { return m_clubsConfig.clubCreationCost; }
    int32_t MaxClubNameLength() const { return m_clubsConfig.maxNameLength; }
    int32_t MaxClubDescriptionLength() const { return m_clubsConfig.maxDescLength; }
    bool IsExhibitionRunning() const;
    MemberPtr UserClubMemberData() const override;
    bool UnableToLeaveClub() const;
    const std::string& JoinSource() const { return m_joinSource; }
    void SetJoinSource(std::string source) { m_joinSource = std::move(source); }

    // --- search ----------------------------------------------------------------------------
    std::shared_ptr<QZClubAdvancedSearch> AdvancedSearch;
    std::shared_ptr<QZClubAdvancedSearch> BasicSearch;
    Quarn::Clubs::ClubSearchBuilder CreateSearchBuilder(bool showRecommended) const;
    void ClubSearch(const Quarn::Clubs::ClubSearchBuilder& builder);
    void RecommendedClubSearch();
    void SetSearchAsActive(std::shared_ptr<QZClubAdvancedSearch> search) { m_activeSearch = std::move(search); }
    void ResetClubStoredSearchResults();
    bool HasStoredSearchResults() const { return m_hasStoredSearchResults; }
    bool HasSearchResults() const { return m_searchResults.has_value(); }
    int32_t GetNumSearchResults() const { return m_searchResults ? static_cast<int32_t>(m_searchResults->size()) : 0; }
    // None (logged) without stored results; throws std::out_of_range for a bad index.
    std::shared_ptr<QZClubModel> GetSearchResult(int32_t index) const;
    void ReceiveClubSearchListings(const std::optional<Listing>& listings) override;

    // --- membership ------------------------------------------------------------------------
    void ReceiveClub(const QZClub& club) override;
    const ClubDivisionData* GetUserClubDivisionData() const;
    void JoinClubAfterAcceptingInvite(const std::shared_ptr<QZClubModel>& model, const std::string& joinSource);
    void LeaveCurrentClubThenAcceptInviteForNewClub(
        const base::Guid& inviteMessageId, const std::shared_ptr<QZClubModel>& model, const std::string& joinSource,
        std::function<void(const std::shared_ptr<Quarn::Clubs::ServerResponses::LeaveClubResponse<QZClub>>&)> leaveClubSuccess,
        InboxReplyCallback inviteAcceptSuccess, InboxReplyCallback inviteAcceptFailed, pitlune::FailureCallbackFn requestFailed);
    static std::vector<MemberPtr> GetSortedMembersArray(const std::vector<MemberPtr>& members);
    pitlune::Payload CreateClubPayload(const QZClubModel& club) override;
    void MemberLeftClub(const base::Guid& clubMemberId) override;
    void OnMemberPromoted(const MemberPtr& clubMemberModel) override;
    // Leaves the player's club. `left` runs once the club is dropped (its socket closed by the
    // drop); `failed` runs on a transport failure, a reply that drops nothing, or when no leave
    // could be sent. The socket stays open until the leave succeeds. A later call replaces the
    // callbacks of one still waiting.
    void LeaveUserClub(std::function<void()> left, pitlune::FailureCallbackFn failed);

    // --- reputation and gifts --------------------------------------------------------------
    std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>> GetRepDiffData() const;
    bool IsAnyRepDiff(std::vector<std::shared_ptr<Quarn::Clubs::ClubMemberModel>>& list) const;
    void SaveCurrentPlayerRepToCache();
    bool HasClubLeaderboardDataChanged() const;
    void SaveCurrentClubLeaderboardDataToCache();
    void PostReputationUpdateMessageForSeriesWin();
    void NetworkClaimClubmateGift(const base::Guid& giftId, const std::string& clubName);
    // The claim of a gift a clubmate's pit pass activation left, over a club request road: the
    // reply's profile, cards, crates, power-ups and legacy points reach the game through the
    // backend client's shared reply handling before the success event; a claim that fails, or
    // ends without a reply, routes the failure event so the claiming row's loading popup closes.
    // The empty GUID sends nothing and routes nothing.
    static void ClaimClubmateGift(Quarn::Clubs::INetworkRequestHandler& road, const base::Guid& giftId,
                                  const std::string& clubName);

    bool ReopenSocketConnectionOnUnpause() const { return m_reopenSocketConnectionOnUnpause; }

    // The analytics reports; the composition's analytics row installs them at each build of
    // the rows, a later call replaces them.
    void SetAnalyticsHooks(QZClubAnalyticsHooks hooks) { m_analytics = std::move(hooks); }
    const QZClubAnalyticsHooks& AnalyticsHooks() const { return m_analytics; }

protected:
    kiln::Coroutine StartCoroutine(kiln::Task routine) override;
    void StopCoroutine(kiln::Coroutine handle) override;
    void OnReceivedUserClubSync(pitlune::EventValue evt, const pitlune::EventParameter& parameter) override;
    base::DateTime CurrentServerTime() const override;
    void BeforeMemberRoleChange(const QZClubMemberModel& member, int32_t newRole) override;
    void AfterSocketNetworkUpdate() override;

private:
    template <typename F>
    static bool Has(const F& f) { return static_cast<bool>(f); }
    void Own(pitlune::EventValue value, void (QZClubManager::*handler)(const pitlune::EventParameter&));
    void SetLoadoutSlots(int32_t slots) const;
    void ResetLeagueCooldownTimers() const;
    int32_t UserClubPosition() const;
    void ApplyDivisionLoadoutSlots() const;
    void DropStoredResults();

    void OnApplicationPaused(const pitlune::EventParameter& payload);
    void OnUserCreatedClub(const pitlune::EventParameter& payload);
    void OnUserJoinedClub(const pitlune::EventParameter& payload);
    void OnUserWillLeaveClub(const pitlune::EventParameter& payload);
    void OnUserLeftClub(const pitlune::EventParameter& payload);
    void FinishLeave(bool left, int32_t status, const std::string& message);
    void OnUserClubGone(const pitlune::EventParameter& payload);
    pitlune::ClubLeaguesServices LeagueServices(pitlune::ClubLeaguesServices base);
    void OnUserClubReceived(const pitlune::EventParameter& payload);
    void OnSocketConnected(const pitlune::EventParameter& payload);
    void OnReceivedMemberRoleChanged(const pitlune::EventParameter& payload);
    void OnKickedMember(const pitlune::EventParameter& payload);
    void OnReceivedDemoteMember(const pitlune::EventParameter& payload);

    QZClubManagerServices m_services;
    QZClubAnalyticsHooks m_analytics;
    ClubsConfigObject m_clubsConfig;
    std::shared_ptr<QZClubAdvancedSearch> m_activeSearch;
    std::optional<Listing> m_searchResults;
    bool m_hasStoredSearchResults = false;
    std::vector<base::Guid> m_clubIDsThatWereRecentlyDeleted;
    bool m_reopenSocketConnectionOnUnpause = false;
    // A resume came while the paused close was still being taken down: reopen once it is.
    bool m_reopenWhenSocketReady = false;
    ClubRequestRoad m_managersRoad;
    struct PendingLeave {
        std::function<void()> left;
        pitlune::FailureCallbackFn failed;
    };
    std::optional<PendingLeave> m_pendingLeave;
    std::shared_ptr<pitlune::IClubsInboxManager> m_clubsInboxManager;
    std::shared_ptr<pitlune::IClubLeaderboardManager> m_clubLeaderboardManager;
    std::string m_joinSource;
    // The role a member had before the socket's role change was written (the chat's notice).
    std::optional<std::pair<base::Guid, int32_t>> m_previousRole;
    std::vector<pitlune::RouterSubscription> m_ownSubscriptions;
};

}  // namespace QZ::Clubs
