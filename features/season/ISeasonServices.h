#pragma once
// Interface header: what the composition root calls of series, seasons, leagues and leaderboards.
// The season feature implements these (and may widen them); until it is built the rows that
// hold them stay empty.

#include "app/game/IGameRow.h"
#include "app/game/SeasonSchedule.h"
#include "base/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace pitlune {

enum class SeasonStage : int32_t { InProgress = 0, NextSeasonAnnounced = 1, ScoreHubOpen = 2 };

class ILeaderboardManager : public IGameRow {
public:
    virtual ~ILeaderboardManager() = default;
    // Counts the leaderboard request cool-downs down.
    virtual void UpdateCooldownTimers(float dt) = 0;
    void UpdateInGameFrame(float dt) override { UpdateCooldownTimers(dt); }
    virtual int32_t NumUnclaimedWeeklyLeagueRewards() const = 0;
    virtual int32_t NumberOfDivisions() const = 0;
    // Claims the first unclaimed weekly-league prize; false at once when there is none, when a
    // leaderboard request runs or during the claim cool-down.
    virtual void ClaimFirstLeaguePrize(std::function<void(bool)> onComplete) = 0;
};

class ISeasonScoreCalculator {
public:
    virtual ~ISeasonScoreCalculator() = default;
    virtual int32_t HighestSupportedSeason() const = 0;
    virtual int32_t HighestAnnouncedSeasonYear() const = 0;
    virtual SeasonStage CurrentSeasonStage() const = 0;
    // Index of the last milestone reached, -1 when none.
    virtual int32_t GetHighestMilestoneIndex(float progress) const = 0;
};

// The designers' series-list asset. `Game` works on a copy it makes when it wakes, so what the
// client changes in the list never reaches the designers' asset (nor the next session's copy).
class ISeriesList {
public:
    virtual ~ISeriesList() = default;
    virtual std::shared_ptr<ISeriesList> Copy() const = 0;
};

class ISeasonCCStore {
public:
    virtual ~ISeasonCCStore() = default;
};

}  // namespace pitlune
