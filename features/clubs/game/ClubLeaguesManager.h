#pragma once
// The club league as the client follows it: the current exhibition, the player's club's
// bucket, the bucket leaderboard with the league screen's rows, the finished result waiting to
// be claimed, two request cool-downs counted down by the game's frame hook in unscaled time, a
// leaderboard refresh every 30 minutes, and a watcher that asks for a new league sync 1 to 29 s
// after the exhibition ends. The club manager fills ClubLeaguesServices and owns one manager.
// Main thread only.

#include "app/game/IDisposable.h"
#include "backend/request/Request.h"
#include "base/DateTime.h"
#include "base/Guid.h"
#include "features/clubs/IClubServices.h"
#include "features/clubs/game/ClubDivision.h"
#include "features/clubs/game/ClubLeaderboardUIHelper.h"
#include "features/clubs/game/QZClubModel.h"
#include "features/clubs/game/QZExhibitionLeaderboard.h"
#include "foundation/EventRouter.h"
#include "foundation/ICoroutineScheduler.h"
#include "foundation/RouterSubscription.h"
#include "wire/core/messages/ClubRecords.h"
#include "wire/core/messages/LoginMessages.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace pitlune {

// What the league reads of the club manager, the backend client and the game. Members left
// empty read as: not in a club, no club, no request active, the global router, the device's
// UTC time, a game that exists, the delay 1.
struct ClubLeaguesServices {
    std::function<bool()> isUserInClub;
    std::function<std::shared_ptr<const QZClubModel>()> userClub;  // id, name, badge, location
    std::function<int64_t()> userClubTotalPoints;
    // Sets the user club's total and routes Club_UserClubPointsUpdated with the user club.
    std::function<void(int64_t)> setUserClubTotalPoints;
    IRequestHandler* requestHandler = nullptr;  // the global request handler when null
    std::function<bool(const std::string& path)> isRequestActiveOrQueued;
    // Removes the first request to the path; with the flag it fails at once (499).
    std::function<bool(const std::string& path, bool failImmediately)> abandonFirstRequestWithUrl;
    EventRouter* router = nullptr;
    std::function<base::DateTime()> serverTime;  // Game.ServerTime
    std::function<bool()> gameExists;
    // A uniformly random whole number in [low, high], both included.
    std::function<int32_t(int32_t low, int32_t high)> randomRange;
    // Stores the exhibition index in the save and saves it.
    std::function<void(int32_t)> cacheExhibitionIndex;
    std::function<std::string()> playerId;  // the save's player id, for the log
    ICoroutineScheduler* scheduler = nullptr;  // the process-wide runner when null
};

class ClubLeaderboardNetworkHandler {
public:
    static constexpr const char* ClubLeaderboardRequestEndpointFormat = "api/game/clubleagues/{0}/{1}";
    static constexpr const char* s_clubLeagueSyncEndpoint = "api/game/clubs/player/sync";
    static constexpr const char* s_clubLeagueRegisterEndpoint = "api/game/clubleagues/register";
    static constexpr const char* s_clubExhibitionRewardClaimEndpoint = "api/game/clubs/player/claimexhibitionresult";

    using LeaderboardSuccess = std::function<void(std::shared_ptr<QZExhibition>,
                                                  const std::shared_ptr<ReceiveExhibitionLeaderboardResponse>&)>;

    explicit ClubLeaderboardNetworkHandler(const ClubLeaguesServices& services) : m_services(services) {}

    // False, sending nothing, while a sync is active or queued.
    bool TryRequestClubLeagueSync(std::function<void(const std::shared_ptr<ClubLeagueSyncResponse>&)> onSuccess);
    void RequestLeaderboardDataForClub(std::shared_ptr<QZExhibition> exhibition, const std::string& bucketId,
                                       LeaderboardSuccess onSuccess);
    void RegisterForExhibition(const std::string& exhibitionId, const base::Guid& clubId,
                               std::function<void(const std::shared_ptr<ClubRegisterForExhibitionResponse>&)> onSuccess);
    void ClaimExhibitionResult(std::function<void(const std::shared_ptr<ProfileResponse>&)> onSuccess);
    void AbandonQueuedClubLeagueRequests();

    static std::string LeaderboardPath(const std::string& exhibitionId, const std::string& bucketId);
    const std::string& LastLeaderboardRequest() const { return _lastLeaderboardRequest; }

private:
    bool IsActiveOrQueued(const std::string& path) const;
    void AbandonIfQueued(const std::string& path, const char* warning);
    IRequestHandler* Handler() const;

    const ClubLeaguesServices& m_services;
    std::string _lastLeaderboardRequest;
};

class ClubLeaderboardManager final : public IClubLeaderboardManager, public IDisposable {
public:
    static constexpr const char* kLogSectionName = "ClubLeaderboardManager";
    static constexpr float kClubLeagueSyncRequestCooldown = 30.0f;
    static constexpr float kClubLeagueLeaderboardDataRequestCooldown = 30.0f;
    static constexpr double kClubLeagueleaderboardDataRefreshCooldownMinutes = 30.0;

    explicit ClubLeaderboardManager(ClubLeaguesServices services);
    ~ClubLeaderboardManager() override;
    ClubLeaderboardManager(const ClubLeaderboardManager&) = delete;
    ClubLeaderboardManager& operator=(const ClubLeaderboardManager&) = delete;

    void Dispose() override;

    bool IsExhibitionRunning() const;
    int32_t NumberClubOfDivisions() const { return static_cast<int32_t>(m_divisions.size()); }
    bool IsClubDivisionDataReady() const { return !m_divisions.empty(); }
    const ClubDivisionData* GetClubDivisionData(int32_t divisionID) const;
    const ClubDivisionTable& Divisions() const { return m_divisions; }

    int32_t GetUserClubPosition() const;
    std::shared_ptr<QZExhibitionLeaderboardEntry> GetLeaderboardEntry(int32_t index) const;
    bool GetIsLeaderboardReady() const { return m_exhibitionLeaderboard != nullptr; }
    int32_t GetLeaderboardNumEntries() const;
    int32_t GetNumLeaderboardUIEntries() const;
    // A default row (a club row at 0) for an index outside the list.
    LeaderboardUIEntryInfo GetLeaderboardUIEntryInfo(int32_t index) const;

    void UpdateCooldownTimers(float deltaTime) override;
    void ResetCooldownTimers();
    void ForceClubLeagueSync();
    void ClubLeagueSync();
    void GetExhibitionLeaderboardData();
    void RefreshExhibitionLeaderboardData() override;
    void ClaimExhibitionResult();
    void AbandonQueuedClubLeagueRequests() { m_clubLeaderboardNetworkHandler.AbandonQueuedClubLeagueRequests(); }
    // The player left the club: its bucket, leaderboard, rows and the refresh time go, so no
    // screen shows the old club's standing and the next club starts from its own sync. The
    // exhibition (the same for every club) and a result waiting to be claimed (the player's)
    // stay.
    void ClearClubData();
    void SetDivisionDataFromContentLatest(const base::WireRecordArray<ClubDivisionDataDTO>& divisions);
    void GetFakeExhibitionResults();

    std::shared_ptr<QZExhibition> Exhibition;
    std::shared_ptr<QZExhibitionClubData> ExhibitionClubData;
    std::shared_ptr<QZExhibitionUserResult> ExhibitionResult;
    bool ExhibitionResultsReady = false;

    float SyncCooldown() const { return m_currentSyncRequestCooldownTime; }
    float LeaderboardCooldown() const { return m_currentLeaderboardDataRequestCooldownTime; }
    base::DateTime NextLeaderboardRefreshTime() const { return m_nextLeaderboardRefreshTime; }
    bool IsWatchingExhibitionEnd() const { return m_watcherRunning; }
    const ClubLeaderboardNetworkHandler& NetworkHandler() const { return m_clubLeaderboardNetworkHandler; }

private:
    friend kiln::Task WatchExhibitionEnd(ClubLeaderboardManager* manager, int32_t delaySeconds);

    bool InClub() const { return m_services.isUserInClub && m_services.isUserInClub(); }
    std::shared_ptr<const QZClubModel> UserClub() const;
    base::Guid UserClubId() const;
    base::DateTime ServerTime() const;
    EventRouter& Router() const;
    ICoroutineScheduler& Scheduler() const;

    void OnClubSyncSuccess(const std::shared_ptr<ClubLeagueSyncResponse>& reply);
    void SetExhibitionDataFromServer(const std::shared_ptr<QZExhibition>& exhibition);
    bool AlreadyWatched(const QZExhibition& exhibition) const;
    void StartExhibitionEndWatcher();
    // The watcher's final step: both cool-downs cleared, a sync, the handle dropped.
    void OnExhibitionEndWatcherFinished();
    void SetExhibitionClubDataFromServer(const std::shared_ptr<QZExhibitionClubData>& clubData);
    void RequestLeaderboard();
    void ReceiveExhibitionLeaderboardResponse(const std::shared_ptr<QZExhibition>& exhibition,
                                              const std::shared_ptr<pitlune::ReceiveExhibitionLeaderboardResponse>& reply);
    void OnLeaderboardDataChanged();
    void SetDivisionData(const base::WireRecordArray<ClubDivisionDataDTO>& divisions);

    // Replies that arrive after the manager is gone find this expired and do nothing.
    template <class F>
    auto WhileAlive(F f) {
        return [life = std::weak_ptr<int>(m_life), f = std::move(f)](const auto&... args) {
            if (!life.expired()) f(args...);
        };
    }

    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    ClubLeaguesServices m_services;
    ClubDivisionTable m_divisions;
    std::unique_ptr<QZExhibitionLeaderboard> m_exhibitionLeaderboard;
    ClubLeaderboardNetworkHandler m_clubLeaderboardNetworkHandler;
    ClubLeaderboardUIHelper m_clubLeaderboardUIHelper;
    std::optional<RouterSubscription> m_userClubReceivedSubscription;
    float m_currentSyncRequestCooldownTime = 0.0f;
    float m_currentLeaderboardDataRequestCooldownTime = 0.0f;
    base::DateTime m_nextLeaderboardRefreshTime = base::DateTime::MinValue;
    kiln::Coroutine m_onExhibitionEndCoroutine;
    bool m_watcherRunning = false;
    std::optional<std::pair<std::string, base::DateTime>> m_watchedEnd;  // id and end of the last watched
};

}  // namespace pitlune
