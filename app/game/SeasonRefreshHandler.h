#pragma once
// Taking the player into a new season: the two outcomes of a season refresh (started by the
// error handling on a 442, or by the debug panel) and the clean-up once the player has seen the
// results. The rewards and progress are the season records' JSON as the save keeps them
// (CachedSeasonRewards, LastSeasonProgress); the cached rewards survive the restart that
// follows and are shown by the first screen of the next boot.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>

namespace pitlune {

class Save;

class SeasonRefreshHandler {
public:
    using Json = nlohmann::ordered_json;

    struct Services {
        std::function<Save*()> currentSave;
        std::function<void()> writeSave;
        // The season score calculator: its stage is ScoreHubOpen; the last milestone reached
        // by a progress value (-1 for none).
        std::function<bool()> isScoreHubOpen;
        std::function<int32_t(float)> highestMilestoneIndex;
        // Empties the save's pending UI notifications (when there are any).
        std::function<void()> clearPendingUiNotifications;
        // The first-run manager, when it exists: its flow runs; force it to finish.
        std::function<bool()> ftueInProgress;
        std::function<void()> forceFinishFtueDueToSeasonChange;
        std::function<void()> clearContentCache;
        std::function<void()> restart;
        // AnalyticsCollector.LogSeasonScoreResult(progress, milestone index, season points).
        std::function<void(const Json& progress, int32_t milestoneIndex, int64_t ccPoints)> logSeasonScoreResult;
    };

    explicit SeasonRefreshHandler(Services services) : m_services(std::move(services)) {}

    // progress: SeasonScoreProgressData (its "OverallProgress" picks the milestone);
    // rewards: SeasonRewards, whose "MilestonePercentage" and "CCPoints" are zeroed while the
    // score hub is open.
    void HandleSeasonRefresh(const Json& progress, Json rewards);
    void HandleSeasonRefreshFailure();
    void SendSeasonScoreResultToAnalytics();
    void ClearCachedSeasonRewards();

private:
    void WriteSave();

    Services m_services;
};

}  // namespace pitlune
