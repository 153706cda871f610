#pragma once
// Everything the client knows of the weekly league and the leaderboards, kept current with the
// backend: registration in the running league, the pending-prize poll, the league bucket's and
// the friends' boards, prize claims and the division list. `Game` makes it once (row 14); the
// leaderboard and league screens read it and listen to its change events.
//
// One gate serves the six requests: at most one is in flight, and each has a cool-down started
// when it is sent and counted down by the unscaled frame time (it keeps falling below zero; a
// request may go when its cool-down is at most 0).
//
//     manager.UpdateCooldownTimers(unscaledDeltaTime);     // every frame, from Game
//     manager.UpdateLeagueStatusAndRegistration();         // every frame, from the leaderboard screen

#include "backend/request/Request.h"
#include "backend/sync/SyncReceivers.h"
#include "features/season/ISeasonServices.h"
#include "features/season/LeagueRecords.h"
#include "foundation/divisions/DivisionPrizeData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class Save;

class LeaderboardManager : public ILeaderboardManager, public ISyncLeaderboards {
public:
    static constexpr const char* k_logSectionName = "LeaderboardManager";
    static constexpr float kRegisterForLeagueCooldown = 5.0f;
    static constexpr float kRefreshWeeklyLeagueCooldown = 30.0f;
    static constexpr float kRefreshWeeklyLeagueLeaderboardCooldown = 30.0f;
    static constexpr float kPollUnclaimedRewardsCooldown = 30.0f;
    static constexpr float kClaimLeagueRewardEndPointCooldown = 5.0f;
    static constexpr float kRefreshSocialLeaderboardCooldown = 30.0f;
    static constexpr int32_t k_expectedPlayersInDivision = 100;
    static constexpr int32_t k_numOfTopGlobalScoresToShow = 25;

    // The event codes the screens listen to.
    static constexpr int32_t k_leagueLeaderboardDataChanged = 29;
    static constexpr int32_t k_socialLeaderboardDataChanged = 31;

    enum class LogKind : int32_t { Log = 0, Warning = 1, Error = 2 };

    // What the manager reads and calls of its neighbours; each may be empty (a default is noted).
    struct Services {
        // Game.ServerTime: every league date, the week of the race count and its stamp.
        std::function<base::DateTime()> serverTime;
        // SessionState.CurrentDivision / HighestDivision (division indices); 0 when empty.
        std::function<int32_t()> sessionCurrentDivision;
        std::function<int32_t()> sessionHighestDivision;
        // LoginManager.UserId and the social id associated with the account.
        std::function<std::string()> userId;
        std::function<std::string()> associatedSocialId;
        // The account is linked to the social network, and its token carries the friends
        // permission; false when empty (the friends board is then the player's row only).
        std::function<bool()> isAssociatedWithSocial;
        std::function<bool()> hasFriendsPermission;
        // The player's own row (region, flags, frame, name, club); a bare row with the user id
        // when empty. The manager sets the id, social id, position and player mark itself.
        std::function<LeaderboardEntry()> playerEntry;
        // EventRouter.RouteEvent of a game event code.
        std::function<void(int32_t code)> routeEvent;
        // The player's save and its write (SaveManager.Save).
        std::function<Save*()> currentSave;
        std::function<void()> writeSave;
        // AnalyticsCollector.LeagueEnded(details, bucket id, league id) and LeagueDataUpdated().
        std::function<void(const WeeklyLeaguePrizeDetails&, const std::string&, const std::string&)> leagueEnded;
        std::function<void()> leagueDataUpdated;
        // AnalyticsSourceInfo.League(division): the source info of the claim's change context.
        std::function<std::string(Division)> leagueSourceInfo;
        // The request handler; the process-wide one when none.
        IRequestHandler* requestHandler = nullptr;
        // section is empty for the lines logged without one.
        std::function<void(LogKind, const std::string& section, const std::string& message)> log;
    };

    explicit LeaderboardManager(Services services);
    ~LeaderboardManager() override;

    // ILeaderboardManager
    void UpdateCooldownTimers(float deltaTime) override;
    int32_t NumUnclaimedWeeklyLeagueRewards() const override { return static_cast<int32_t>(m_unclaimedWeeklyResults.size()); }
    int32_t NumberOfDivisions() const override { return static_cast<int32_t>(m_divisions.size()); }
    void ClaimFirstLeaguePrize(std::function<void(bool)> onComplete) override;

    // Read-only views.
    bool IsDivisonDataReady() const { return !m_divisions.empty(); }
    int32_t WeeklyLeaguePlayerDataCount() const { return static_cast<int32_t>(m_weeklyLeaguePlayerData.size()); }
    const WeeklyLeaguePlayerData* CurrentWeeklyLeaguePlayerData() const;
    bool IsPlayerRegistered() const { return CurrentWeeklyLeaguePlayerData() != nullptr; }
    std::optional<std::string> CurrentLeagueID() const;
    std::optional<std::string> CurrentLeagueBucketID() const;
    Division CurrentDivision() const;
    Division HighestDivision() const;
    const DivisionData* GetDivisionData(Division division) const;
    const DivisionData* GetCurrentDivisionData() const;
    const DivisionData* GetHighestDivisionData() const;
    bool HasLeagueEnded() const;
    const WeeklyLeaguePendingPrize* GetFirstUnclaimedWeeklyLeagueResult() const;
    float GetLeagueLeaderboardRefreshCooldown() const;
    float GetRequestCooldown(LeaderboardRequestState state) const;
    bool ShouldShowLoadingSpinner(ELeaderboardType currentScreen) const;
    int32_t GetPlayerPosition(ELeaderboardType type) const;
    int64_t GetPlayerScore(ELeaderboardType type) const;
    const LeaderboardEntry* GetLeaderboardEntry(ELeaderboardType type, int32_t index) const;
    int32_t GetLeaderboardNumEntries(ELeaderboardType type) const;
    const Leaderboard* GetLeaderboard(ELeaderboardType type) const;

    const std::shared_ptr<WeeklyLeague>& GetWeeklyLeague() const { return m_weeklyLeague; }
    const std::shared_ptr<WeeklyLeaguePrizeDetails>& WeeklyLeagueClaimedPrize() const { return m_claimedPrize; }
    const std::shared_ptr<DivisionPrizeData>& WeeklyLeaguePrizeData() const { return m_prizeData; }
    WeeklyLeaguePrizeState GetWeeklyLeaguePrizeState() const { return m_prizeState; }
    LeaderboardRequestState GetLeaderboardRequestState() const { return m_requestState; }

    // Operations.
    void UpdateLeagueStatusAndRegistration();
    // True when the request was sent.
    bool GetWeeklyLeagueLeaderboardData();
    void GetSocialLeaderboardData();
    void RegisterForLeague();
    void CheckUnclaimedRewards();
    void RefreshWeeklyLeague();
    // Counts a finished race into the save's league week (Monday 00:00 UTC by the server clock).
    void LeagueRaceCompleted();

    // Data pushed in by the sync, the content and the race replies.
    void SetDivisionDataFromServer(const base::WireRecordArray<DivisionDataDTO>& divisions);
    // The sync's three league calls (ISyncLeaderboards), in this order.
    void SetPendingLeaguePrizesFromServer(const base::WireRecordArray<WeeklyLeaguePendingPrizeDTO>& prizes) override;
    void SetWeeklyLeagueDataFromServer(const std::shared_ptr<WeeklyLeagueDTO>& record) override;
    void SetWeeklyLeaguePlayerDataFromServer(const std::shared_ptr<WeeklyLeaguePlayerDataDTO>& weeklyEventPlayerData,
                                             const base::WireRecordArray<WeeklyLeaguePlayerDataDTO>& allEventPlayerData) override;
    void SetWeeklyLeagueLeaderboardFromServer(const base::WireRecordArray<LeaderboardEntryDTO>& entries);
    void SetSocialLeaderboardFromServer(const base::WireRecordArray<LeaderboardEntryDTO>& entries);

    // The Monday 00:00 UTC that starts the week of the given moment.
    static base::DateTime LeagueWeekStart(base::DateTime utcNow);

private:
    bool GateAllows(LeaderboardRequestState state) const;
    void StartRequest(LeaderboardRequestState state, float cooldown);
    // Sends the request; a request the handler drops releases the gate at once (its callbacks
    // never run), keeping the cool-down.
    template <class T>
    void Send(std::shared_ptr<Request<T>> request);
    void TriggerLeaderboardChanged();
    WeeklyLeaguePrizeState ComputePrizeState() const;
    Leaderboard& Board(ELeaderboardType type);
    LeaderboardPlayerIdentity Identity() const;
    base::DateTime Now() const;
    void Log(const std::string& message) const;
    void LogWarning(const std::string& message) const;
    void LogError(const std::string& message, bool withSection) const;
    void OnClaimLeaguePrize(const std::shared_ptr<WeeklyLeaguePrizeDetailsResponse>& reply, const std::string& leagueId,
                            const std::string& bucketId, const std::function<void(bool)>& onComplete);

    Services m_services;
    std::shared_ptr<WeeklyLeague> m_weeklyLeague;
    std::shared_ptr<WeeklyLeaguePrizeDetails> m_claimedPrize;
    std::shared_ptr<DivisionPrizeData> m_prizeData;
    WeeklyLeaguePrizeState m_prizeState = WeeklyLeaguePrizeState::NoPrize;
    LeaderboardRequestState m_requestState = LeaderboardRequestState::None;
    std::vector<DivisionData> m_divisions;
    // Kept in arrival order: the first stored prize is the one claimed first.
    std::vector<WeeklyLeaguePendingPrize> m_unclaimedWeeklyResults;
    std::map<std::string, WeeklyLeaguePlayerData> m_weeklyLeaguePlayerData;
    std::map<ELeaderboardType, Leaderboard> m_leaderboards;
    // One remaining time per request state 1..6 (index 0 unused).
    std::array<float, 7> m_requestCooldowns{};
    // Callbacks of requests still out hold it weakly: a reply after the manager is gone does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
