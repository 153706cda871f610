#pragma once
// The client's single owner of race weekend state. `Game` makes one (row 12) and keeps it for
// the process: it takes the events and the player's per-event data from the full sync, decides
// which event is current, scheduled or over, applies the remote theme override, has the theme
// bundles downloaded before boot goes on (`RaceWeekendBundlesReady`), watches the server clock
// to announce state changes and to refresh expired player data (which is how round results
// arrive), registers the player, fetches bucket leaderboards, prize brackets and past scores,
// and keeps the round results in the save until a screen has shown them.
//
//     manager.Update(unscaledDeltaTime);  // every frame once the first sync is done
//
// Every date is the server's (`Services::serverTime`): the device clock and its time zone play
// no part. Main thread only.

#include "backend/request/Request.h"
#include "backend/sync/SyncReceivers.h"
#include "base/Event.h"
#include "features/race_weekends/GrandPrixPalette.h"
#include "features/race_weekends/IRaceWeekendServices.h"
#include "features/race_weekends/RaceWeekendData.h"
#include "features/race_weekends/RaceWeekendLeaderboardEntry.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "foundation/RouterSubscription.h"
#include "race/live/LoadoutChallengeAnalyticsCache.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {

class Save;

class RaceWeekendManager : public IRaceWeekendManager, public ISyncRaceWeekends {
public:
    static constexpr const char* kLogSection = "RaceWeekendManager";
    static constexpr const char* k_maxRecommendedGPEntryFeePercentageRemoteConfigKey = "MaxRecomendedGPEntryFeePercentage";
    static constexpr float k_maxRecommendedGPEntryFeePercentageDefaultValue = 0.75f;
    static constexpr const char* k_gpThemeOverridesRemoteConfigKey = "GPThemeOverrides";
    static constexpr float k_bootUpdateInterval = 0.1f;
    static constexpr float k_updateInterval = 30.0f;
    static constexpr float k_defaultThemeDownloadLimitSeconds = 60.0f;
    static const std::vector<std::string>& k_raceWeekendOfferTriggers();

    enum class LogKind : int32_t { Log = 0, Warning = 1, Error = 2 };

    // What the manager reads and calls of its neighbours; each may be empty (a default is noted).
    struct Services {
        // Game.ServerTime; every comparison of the feature reads it.
        std::function<base::DateTime()> serverTime;
        // Game.IsLoaded: the boot sequence has finished (false when empty).
        std::function<bool()> isLoaded;
        // SyncManager.IsReady (false when empty, so the refresh-completed callback is raised).
        std::function<bool()> syncIsReady;
        // EventRouter.RouteEvent of a game event code.
        std::function<void(int32_t code)> routeEvent;
        // The player's save; the cached results' operations write it themselves.
        std::function<Save*()> currentSave;
        std::function<void()> writeSave;
        // The request handler; the process-wide one when none.
        IRequestHandler* requestHandler = nullptr;
        // The grand prix palette (Game.GrandPrixPalette); without one no theme has assets.
        std::shared_ptr<const GrandPrixPalette> palette;
        // Downloads the bundles holding the addresses; calls done once, on success or failure.
        // Empty: nothing to download. The manager stops waiting after themeDownloadLimitSeconds
        // of frame time either way.
        std::function<void(const std::map<std::string, GPAssetType>& addresses, std::function<void(bool ok)> done)>
            downloadThemeBundles;
        float themeDownloadLimitSeconds = k_defaultThemeDownloadLimitSeconds;
        // Requests one downloaded asset into the asset cache (never waits on the network).
        std::function<void(const std::string& address, GPAssetType type)> preloadAsset;
        // MedalManager.AddPlayerMedal with the session's UserSeason.
        std::function<void(const MedalItemDTO& medal)> addPlayerMedal;
        // The loadout manager's active team loadout; none when empty or before the saved
        // loadouts are loaded. The loadout challenge is tested on its cards, and its changes
        // are counted for the pre-race analytics.
        std::function<std::optional<TeamLoadoutData>()> activeTeamLoadout;
        // The live race (Game.Race) the race-weekend race analytics read: the player's team's
        // score (none without a race or the team), and the player's and the rival's race scores
        // (none without a race).
        std::function<std::optional<int32_t>()> playerTeamRaceScore;
        std::function<std::optional<std::pair<int32_t, int32_t>>()> playerAndRivalRaceScore;
        // AppRating.SetToShowRatingPopup(GPEventRewards).
        std::function<void()> armRatingPrompt;
        // AnalyticsCollector.CompletedRaceWeekendEvent.
        std::function<void(const RaceWeekendData&, const RaceWeekendPlayerData&)> completedRaceWeekendEvent;
        // The card's display name, for the results' rewards.
        std::function<std::string(const std::string& cardId)> cardName;
        // Screens: the home screen, the round results screen, the loading popup.
        std::function<void()> showHomeScreen;
        std::function<void(std::shared_ptr<const RaceWeekendResultsData>)> showRoundResultsScreen;
        std::function<bool()> isRoundResultsScreenCurrent;
        std::function<void()> openLoadingPopup;
        std::function<void()> closeLoadingPopup;
        // Non-negative pseudo-random values for the placeholder leaderboard entry.
        std::function<int32_t()> random;
        // section is empty for the lines logged without one.
        std::function<void(LogKind, const std::string& section, const std::string& message)> log;
    };

    struct GameModePanelData {
        ERaceWeekendState State = ERaceWeekendState::NoneRunning;
        RaceWeekendLocKey ButtonText = RaceWeekendLocKey::None;
        RaceWeekendLocKey TimerText = RaceWeekendLocKey::None;
        base::DateTime TimerDate = base::DateTime::MinValue;
    };

    // What the race weekend reports to the game's analytics, installed by the composition once
    // the collector exists; every member may stay empty.
    struct AnalyticsHooks {
        // A registration the server accepted: the tier's entry fee, the best possible loadout
        // power and whether that power is below the tier's recommended team score.
        std::function<void(int32_t entryFee, int32_t bestPossibleLoadoutPower, bool isTeamScoreLow)> enteredRaceWeekend;
        // Replaces the services' member of the same name when set.
        std::function<void(const RaceWeekendData&, const RaceWeekendPlayerData&)> completedRaceWeekendEvent;
        // The loadout manager's best possible power, unbuffed (0 when empty).
        std::function<int32_t()> bestPossibleLoadoutPower;
        // The remote configuration's recommended team score of a tier index (0 when empty).
        std::function<int32_t(int32_t tierIndex)> recommendedTeamScore;
        // The loadout changes made before a race (the entry-fee popup's trip to the cards
        // screen), with the current event and player data the collector reads of the manager.
        std::function<void(int32_t numberOfLoadoutChanges)> preRaceLoadoutEdited;
        // The race weekend screen's race button opened the entry-fee popup.
        std::function<void()> preRaceScreenOpened;
        // A race-weekend race finished ("points earned" the team's score, the tier's race fee);
        // returns the payload as sent, kept for the race's loadout-challenge report (empty:
        // nothing to keep).
        std::function<std::any(int32_t pointsEarned, int32_t raceFee, bool wonRace)> finishedRaceWeekendRace;
        // That race's loadout-challenge report with the kept payload.
        std::function<void(int32_t conditionsMet, bool bonusEarned, int32_t pointsEarned, int32_t pointsEarnedLoadoutChallenge,
                           int32_t playerScore, int32_t rivalScore, const std::any& racePayload)>
            finishedRaceWeekendRaceWithLoadoutChallenge;
    };

    explicit RaceWeekendManager(Services services);
    ~RaceWeekendManager() override;
    void SetAnalyticsHooks(AnalyticsHooks hooks);

    // IRaceWeekendManager
    void Update(float deltaTime) override;
    void SetConfigValues(const nlohmann::ordered_json& remoteConfig) override;
    void Reset() override;
    void LoadCachedRaceweekendRewards() override;
    bool RaceWeekendBundlesReady() const override { return m_bundlesReady; }
    std::shared_ptr<const RaceWeekendResultsToShow> GetFirstResultsToShow() const override;
    void ShowRaceWeekendResults(std::shared_ptr<const RaceWeekendResultsToShow> results) override;

    // ISyncRaceWeekends: the sync intake, in this order.
    void SetRaceWeekendDataFromServer(const SyncRecords<RaceWeekendDTO>& gpEvents) override;
    void SetRaceWeekendPlayerDataFromServer(const SyncRecords<RaceWeekendPlayerDataDTO>& playerData) override;
    bool HasExpiredPlayerData() const override { return GetFirstExpiredPlayerData() != nullptr; }
    base::Event<>& OnPlayerEventDataRefreshCompleted() override { return m_onRefreshCompleted; }

    // Register and refresh replies, and the race round-up.
    void UpdateRaceWeekendPlayerDataFromServer(const std::shared_ptr<RaceWeekendPlayerDataDTO>& dto, bool wasFromRefresh);

    // Queries.
    const std::shared_ptr<RaceWeekendData>& CurrentRaceWeekend() const { return m_current; }
    const std::shared_ptr<RaceWeekendPlayerData>& CurrentRaceWeekendPlayerData() const { return m_currentPlayerData; }
    float MaxRecommendedGPEntryFeePercentage() const { return m_maxRecommendedFeePercentage; }
    bool IsPlayerPassingCurrentLoadoutChallenge() const { return m_isPassingLoadoutChallenge; }
    const std::map<std::string, LoadoutChallengeCardInfo>& PlayerLoadoutChallengeCards() const { return m_challengeCards; }
    const std::map<std::string, std::shared_ptr<RaceWeekendData>>& CompletedRaceWeekends() const { return m_completed; }
    const std::map<std::string, std::shared_ptr<RaceWeekendData>>& ScheduledRaceWeekends() const { return m_scheduled; }
    bool IsRefreshingPlayerData() const { return m_refreshingPlayerData; }
    bool IsRaceWeekendActive() const;
    bool HasRaceWeekendScheduled() const { return m_current != nullptr; }
    int32_t BuffPercentage() const { return m_current ? m_current->BuffPercentage : 0; }
    std::vector<std::string> BuffedCardsGuids() const;
    bool IsCardPartOfLoadoutChallenge(const std::string& cardId) const { return m_challengeCards.count(cardId) != 0; }
    // The card's loadout challenge entry; none for a card the current round's challenge does not name.
    const LoadoutChallengeCardInfo* TryGetCardLoadoutChallengeInfo(const std::string& cardId) const {
        const auto it = m_challengeCards.find(cardId);
        return it != m_challengeCards.end() ? &it->second : nullptr;
    }
    std::shared_ptr<RaceWeekendLoadoutChallenge> TryGetPlayerLoadoutChallenge() const;
    bool IsCurrentPlayerDataExpired() const;
    std::shared_ptr<RaceWeekendData> GetRaceWeekendDataByID(const std::string& id) const;
    std::shared_ptr<RaceWeekendPlayerData> GetPlayerDataFromRaceWeekendID(const std::string& id) const;
    // The player's tier of an event: none without player data, or (logged) for an index outside the tiers.
    std::shared_ptr<RaceWeekendDifficultyTier> GetCurrentPlayerDifficultyTier(const RaceWeekendData& data) const;
    std::shared_ptr<RaceWeekendPlayerData> GetFirstExpiredPlayerData() const;
    bool HasPlayerFailedPreviousRounds() const;
    bool HasCompletedAllRaces() const;
    // The loadout-challenge analytics between races (the loadout changes counted since the last
    // clear, the conditions met, the last finished race's payload).
    QZSimulation::RaceWeekends::LoadoutChallenge::LoadoutChallengeAnalyticsCache& LoadoutChallengeAnalytics() { return m_loadoutChallengeAnalytics; }
    const QZSimulation::RaceWeekends::LoadoutChallenge::LoadoutChallengeAnalyticsCache& LoadoutChallengeAnalytics() const {
        return m_loadoutChallengeAnalytics;
    }
    // Loadout changes are counted from here (the entry-fee popup clears the count as it shows).
    void ClearLoadoutChangeCache() { m_loadoutChallengeAnalytics.ClearLoadoutChangeCount(); }
    // The pre-race reports: the loadout changes counted since the entry-fee popup showed (the
    // count is cleared after), and the entry-fee popup's opening from the race button.
    void FirePreRaceLoadoutEditedAnalytics();
    void FirePreRaceScreenClickAnalytics();
    GameModePanelData GetGameModePanelData() const;
    std::string GetRaceWeekendEventTypeAnalyticsString(const RaceWeekendData* data) const;
    // The boosted team of the event's theme in the palette; empty without an event, a palette or
    // a setup of that theme.
    std::string GetTeamEventForRaceWeekend(const RaceWeekendData* data) const;
    static std::string GetRaceWeekendPreviousRoundAnalyticsString(const RaceWeekendPlayerData& playerData, PlayerDataState state);
    static std::string GetRaceWeekendEndStateAnalyticsString(ERaceWeekendRoundType lastEnteredRound, PlayerDataState state);

    // Race completion (the live race client, as a race of a race-weekend series finishes):
    // reports the race and keeps its payload, and counts the race of the current event in the save.
    void RaceWeekendRaceCompleted(bool wonRace);
    // After the race's round-up: the race's loadout-challenge report (the challenge's race points
    // when its bonus was earned), sent once per kept race payload; without a live race or a kept
    // payload it logs and sends nothing.
    void FireRaceWeekendRaceCompletedLoadoutChallengeAnalytics(const std::vector<std::shared_ptr<RewardData>>& loadoutChallengeRewards,
                                                               bool playerEarnedLoadoutChallengeBonus);
    bool HasFinishedRaceAnalyticsPayload() const { return m_lastFinishedRacePayload.has_value(); }
    // The loadout router events (the manager subscribes to both on the global router as it is
    // made): a changed loadout is tested against the round's loadout challenge and counted; the
    // loaded saved loadouts start the count.
    void OnLoadoutChanged();
    void OnSavedLoadoutsLoaded();

    // Requests.
    void RegisterForEvent(int32_t difficultyTierIndex, std::function<void(bool registered)> successCallback);
    void RefreshRaceWeekendPlayerData();
    void RequestLeaderboardByBucket(const std::string& raceweekendID, const std::string& bucketID, bool shouldTriggerDataChanged,
                                    std::function<void(bool)> successAction);
    void RequestPrizeDefinitions(const std::string& raceweekendID, const std::shared_ptr<RaceWeekendDifficultyTier>& tier);
    void RequestPastScoresForUser(const std::string& raceWeekendID, const RaceWeekendLeaderboardEntry* user,
                                  std::function<void(std::map<ERaceWeekendRoundType, RaceWeekendHistoricalScoreData>)> callback);

    // Leaderboards.
    void ParseLeaderboardData(const base::WireRecordArray<RaceWeekendLeaderboardEntryDTO>& dtos);
    std::vector<RaceWeekendLeaderboardEntry>& SortLeaderboard(std::vector<RaceWeekendLeaderboardEntry>& entries) const;
    const std::vector<RaceWeekendLeaderboardEntry>* GetLeaderboard(const std::string& bucketID) const;
    int32_t GetPlayerPositionInLeaderboard(const std::string& bucketID) const;
    // The player's entry, or the placeholder entry when the bucket or the player is absent.
    bool TryGetPlayerLeaderboardDetails(const std::string& bucketID, RaceWeekendLeaderboardEntry& entry) const;
    static int32_t CalculatePromotionThreshold(const std::vector<RaceWeekendLeaderboardEntry>& scores);
    void ParsePrizeTierResponse(const std::string& raceWeekendID, const std::shared_ptr<RaceWeekendDifficultyTier>& tier,
                                const base::WireRecordArray<RaceWeekendPrizeDefDTO>& prizeTiers);

    // Cached results.
    bool CanShowResultScreen(const RaceWeekendResultsData* result) const;
    void ClearCachedReward(const std::string& raceweekendID) const;
    void ClearNullRewards() const;
    // The cached results in the save's order (entries that do not read are left out).
    std::vector<std::shared_ptr<RaceWeekendResultsData>> CachedResults() const;

private:
    QZSimulation::RaceWeekends::LoadoutChallenge::LoadoutChallengeAnalyticsCache m_loadoutChallengeAnalytics;
    base::DateTime Now() const;
    Save* CurrentSave() const;
    std::string PlayerId() const;
    void Log(const std::string& message) const;
    void LogError(const std::string& message, bool withSection = true) const;
    void Route(int32_t code) const;
    void TriggerRaceWeekendChanged();
    void CheckIfSchedulingRaceWeekendsHaveBecomeActive();
    bool TryApplyRaceWeekendThemeOverrides();
    void SetPlayerLoadoutChallengeCards();
    void StartThemeDownload(std::map<std::string, GPAssetType> addresses);
    void FinishThemeDownload(uint64_t generation, const char* why);
    void TryFireGpCompleted();
    void OnResultsRefreshReply(const RaceWeekendPlayerData& expired, const std::shared_ptr<RaceWeekendData>& event,
                               const RaceWeekendResultsResponse& reply);
    void OnRefreshFailed(const std::string& raceWeekendID, int32_t status, const std::string& message);
    template <class T>
    bool Send(const std::shared_ptr<Request<T>>& request);

    void ReportEntered(int32_t difficultyTierIndex) const;

    Services m_services;
    AnalyticsHooks m_analytics;
    std::shared_ptr<RaceWeekendData> m_current;
    std::shared_ptr<RaceWeekendPlayerData> m_currentPlayerData;
    std::map<std::string, std::shared_ptr<RaceWeekendData>> m_completed;
    std::map<std::string, std::shared_ptr<RaceWeekendData>> m_scheduled;
    std::map<std::string, std::shared_ptr<RaceWeekendPlayerData>> m_pastPlayerData;
    std::map<std::string, std::vector<RaceWeekendLeaderboardEntry>> m_leaderboards;
    std::map<std::string, LoadoutChallengeCardInfo> m_challengeCards;
    std::shared_ptr<const RaceWeekendThemeOverridesData> m_themeOverridesData = RaceWeekendThemeOverridesData::Empty();
    RaceWeekendThemeOverrides m_activeThemeOverride;
    float m_maxRecommendedFeePercentage = k_maxRecommendedGPEntryFeePercentageDefaultValue;
    bool m_isPassingLoadoutChallenge = false;
    bool m_bundlesReady = false;
    bool m_refreshingPlayerData = false;
    bool m_isPlayerDataExpired = false;
    ERaceWeekendState m_cachedState = ERaceWeekendState::NoneRunning;
    float m_updateDelay = 0.0f;
    // The theme download in flight: its number (a late answer of an earlier one does nothing),
    // the addresses to preload and the frame time waited so far.
    uint64_t m_downloadGeneration = 0;
    bool m_downloadPending = false;
    float m_downloadWaited = 0.0f;
    std::map<std::string, GPAssetType> m_downloadAddresses;
    base::Event<> m_onRefreshCompleted;
    // Callbacks of requests still out hold it weakly: a reply after the manager is gone does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The last finished race's payload as the collector sent it, until its loadout-challenge
    // report goes (the collector's payload keeps its keys' order, which the analytics cache's
    // dictionary would not).
    std::any m_lastFinishedRacePayload;
    // LoadoutChanged and SavedLoadoutsLoaded; released with the manager.
    std::vector<RouterSubscription> m_subscriptions;
};

}  // namespace pitlune
