#pragma once
// The season score: the configuration in force, the season stage, the player's progress as
// the backend computes it, and the milestone reached. `Game` makes one (row 22) with a remote
// progress source; the season screens, the home screen and the season refresh read it.
//
//     calculator.GetSeasonScoreFromServer([&](const SeasonScoreProgressData& p) { ... }, nullptr);
//     calculator.GetLocalSeasonScore();   // the last progress held, and the milestone update

#include "backend/request/Request.h"
#include "backend/sync/SyncReceivers.h"
#include "features/season/ISeasonServices.h"
#include "features/season/SeasonRefreshConfig.h"
#include "foundation/EventRouter.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// The player's progress; every progress value is a percentage from 0 to 100.
struct SeasonScoreProgressData {
    int32_t OwnedDrivers = 0;
    int32_t MaxDrivers = 0;
    float OwnedDriverProgress = 0.0f;
    int32_t OwnedDriverUpgrades = 0;
    int32_t MaxDriverUpgrades = 0;
    float OwnedDriverUpgradeProgress = 0.0f;
    int32_t OwnedComponents = 0;
    int32_t MaxComponents = 0;
    float OwnedComponentsProgress = 0.0f;
    int32_t OwnedComponentUpgrades = 0;
    int32_t MaxComponentUpgrades = 0;
    float OwnedComponentUpgradeProgress = 0.0f;
    int32_t HighestDivisionReached = 0;
    int32_t MaxLeagueDivisions = 0;
    float WeeklyLeagueProgress = 0.0f;
    int32_t CurrentSeries = 0;
    int32_t MaxSeries = 0;
    float SeriesScore = 0.0f;
    float GrandPrixProgress = 0.0f;
    float GrandPrixRankingProgress = 0.0f;
    int64_t RaceCount = 0;
    float RaceCountProgress = 0.0f;
    int64_t WinCount = 0;
    float WinCountProgress = 0.0f;
    int64_t SoftCurrency = 0;
    float OverallProgress = 0.0f;

    static SeasonScoreProgressData FromDTO(const SeasonScoreProgressDataDTO& record);
    // 100 / (MaxSeries + 1) * (seriesIndex + 1), in single precision.
    float GetCompletionPercentageAtSeries(int32_t seriesIndex) const;
};

using SeasonScoreSuccessFn = std::function<void(const SeasonScoreProgressData&)>;
using SeasonScoreFailureFn = std::function<void()>;

class ISeasonScoreProgressSource {
public:
    virtual ~ISeasonScoreProgressSource() = default;
    // The last progress held; none before the first reply.
    virtual std::optional<SeasonScoreProgressData> GetLocalScoreProgress() const = 0;
    virtual void RequestScoreProgress(SeasonScoreSuccessFn onSuccess, SeasonScoreFailureFn onFailure) = 0;
};

// Asks the backend ("api/game/seasonscore"). Within 30 s of server time after a reply the held
// progress answers; requests made while one is pending share its reply; a failure sets no
// pause, so the next request goes at once.
class RemoteSeasonScoreProgressSource : public ISeasonScoreProgressSource {
public:
    static constexpr const char* k_logSectionName = "RemoteSeasonScoreProgressSource";
    static constexpr double k_requestPauseInSeconds = 30.0;
    static constexpr size_t k_callbackListDefaultCapacity = 8;
    static constexpr int32_t k_seasonScoreUpdateReceived = 68;

    struct Services {
        std::function<base::DateTime()> serverTime;   // Game.ServerTime
        std::function<void(int32_t code)> routeEvent;
        std::function<void(const std::string& section, const std::string& message)> logError;
        IRequestHandler* requestHandler = nullptr;      // the process-wide one when none
    };

    explicit RemoteSeasonScoreProgressSource(Services services);
    ~RemoteSeasonScoreProgressSource() override;

    std::optional<SeasonScoreProgressData> GetLocalScoreProgress() const override { return m_cachedProgressData; }
    void RequestScoreProgress(SeasonScoreSuccessFn onSuccess, SeasonScoreFailureFn onFailure) override;
    bool IsRequestPending() const { return m_requestPending; }

private:
    base::DateTime Now() const;

    Services m_services;
    std::vector<std::pair<SeasonScoreSuccessFn, SeasonScoreFailureFn>> m_callbacks;
    std::optional<SeasonScoreProgressData> m_cachedProgressData;
    base::DateTime m_nextRequestTimestamp = base::DateTime::MinValue;
    bool m_requestPending = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class SeasonScoreCalculator : public ISeasonScoreCalculator, public ISyncSeasons {
public:
    static constexpr int32_t k_seasonScoreMilestoneAchieved = 44;
    static constexpr int32_t k_seasonStageReceived = 81;

    struct Services {
        // Where the calculator's events go; the router's RouteEvent of the game code when empty.
        std::function<void(int32_t code)> routeEvent;
        // The content configuration refused (the message names the member); logged as an error.
        std::function<void(const std::string& message)> logError;
        // The router whose card, medal and highest-division changes mark the progress dirty;
        // none: nothing subscribed. It outlives the calculator.
        EventRouter* router = nullptr;
    };

    SeasonScoreCalculator(std::shared_ptr<ISeasonScoreProgressSource> source, SeasonRefreshConfig config,
                          Services services);
    // Disposes its router subscriptions.
    ~SeasonScoreCalculator() override;
    SeasonScoreCalculator(const SeasonScoreCalculator&) = delete;
    SeasonScoreCalculator& operator=(const SeasonScoreCalculator&) = delete;

    static int32_t GetSeasonYearFromIndex(int32_t index) { return SeasonRefreshConfig::k_firstYear + index; }
    static std::string FullYearFromSeason(int32_t season) { return std::to_string(GetSeasonYearFromIndex(season)); }
    static std::string TruncatedYearFromSeason(int32_t season);
    // Two decimals and "%": 37.5 gives "37.50%".
    static std::string GetPercentFromFloatProgress(float percent);

    // ISeasonScoreCalculator
    int32_t HighestSupportedSeason() const override { return m_runtimeConfig.HighestSupportedSeason; }
    int32_t HighestAnnouncedSeasonYear() const override { return m_runtimeConfig.HighestAnnouncedSeasonYear; }
    SeasonStage CurrentSeasonStage() const override { return m_currentSeasonStage; }
    int32_t GetHighestMilestoneIndex(float percent) const override;

    SeasonStage GetCurrentSeasonStage() const { return m_currentSeasonStage; }
    void SetHighestSupportedSeason(int32_t season) { m_runtimeConfig.HighestSupportedSeason = season; }
    void SetHighestAnnouncedSeasonYear(int32_t year) { m_runtimeConfig.HighestAnnouncedSeasonYear = year; }
    const RuntimeSeasonRefreshConfig& RuntimeConfig() const { return m_runtimeConfig; }
    const std::vector<SeasonMilestoneData>& MilestoneDataList() const { return m_runtimeConfig.MilestoneDataList; }
    // The season score guide's address from the designers' season asset (Game.SeasonScoreGuideURL).
    const std::string& SeasonScoreGuideURL() const { return m_serialisedConfig.m_seasonScoreGuideUrl; }

    // The content's configuration; a refused one (missing, empty or ragged table, a strings
    // value that is no 32-bit decimal) is logged with the member's name and the one in force
    // stays. False when refused.
    bool SetConfigFromContentLatest(const SeasonRefreshConfigDTO& config);
    void SetFromSyncResponse(const std::shared_ptr<SeasonDTO>& currentSeason,
                             const std::shared_ptr<SeasonDTO>& nextSeason) override;

    // The source's progress, updating the current milestone; none (and nothing routed) before
    // any progress has arrived.
    std::optional<SeasonScoreProgressData> GetLocalSeasonScore();
    void GetSeasonScoreFromServer(SeasonScoreSuccessFn onSuccess, SeasonScoreFailureFn onFailure);
    void RefreshProgressData();
    void MarkProgressDataDirty() { m_isProgressDataDirty = true; }

    // Milestones: of equal required percents the first in the list is the one reached and the
    // next; the highest index is the last reached in list order.
    const SeasonMilestoneData* GetMilestoneDataReached(float percent) const { return TryGetMilestoneData(ReachedIndex(percent)); }
    const SeasonMilestoneData* GetNextMilestoneDataAchievable(float percent) const;
    const SeasonMilestoneData* GetCurrentMilestone() const { return TryGetMilestoneData(m_cachedCurrentMilestone); }
    const SeasonMilestoneData* TryGetMilestoneData(int32_t index) const;
    int64_t GetTotalCCPointsEarned(float percent) const;
    bool HasHitNewMilestone() const { return m_cachedCurrentMilestone != m_cachedLastMilestoneSeen; }
    void SeenLatestMilestone() { m_cachedLastMilestoneSeen = m_cachedCurrentMilestone; }

    float GetScoreForMedalRank(int32_t difficulty, int32_t medalRank) const;
    float GetScoreForHighestGrandPrixPosition(int32_t difficulty, int32_t positionRank) const;

private:
    void Route(int32_t code) const;
    int32_t ReachedIndex(float percent) const;
    std::shared_ptr<ISeasonScoreProgressSource> m_seasonScoreProgressSource;
    SeasonRefreshConfig m_serialisedConfig;
    RuntimeSeasonRefreshConfig m_runtimeConfig;
    Services m_services;
    SeasonStage m_currentSeasonStage = SeasonStage::InProgress;
    // Positions in the milestone list (-1 for none), which a new configuration replaces.
    int32_t m_cachedCurrentMilestone = -1;
    int32_t m_cachedLastMilestoneSeen = -1;
    bool m_hasCalculatedFirstTime = false;
    bool m_isProgressDataDirty = false;
};

}  // namespace pitlune
