#pragma once
// Interface header: what the composition root calls of race weekends, loadout challenges and medals.
// The race weekends feature implements these (and may widen them); until it is built the rows
// that hold them stay empty.

#include "app/game/IGameRow.h"
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace pitlune {

// A race weekend whose results the player has not seen yet.
struct RaceWeekendResultsToShow {
    std::string RaceWeekendID;
};

class IRaceWeekendManager : public IGameRow {
public:
    virtual ~IRaceWeekendManager() = default;
    // The race weekends' throttled per-frame tick.
    virtual void Update(float dt) = 0;
    void UpdateInGameFrame(float dt) override { Update(dt); }
    // Reads the race weekend keys from the remote configuration.
    virtual void SetConfigValues(const nlohmann::ordered_json& remoteConfig) = 0;
    // Clears current, scheduled and completed race weekends and leaderboards.
    virtual void Reset() = 0;
    virtual void LoadCachedRaceweekendRewards() = 0;
    virtual bool RaceWeekendBundlesReady() const = 0;
    // The first race weekend whose results are still to be shown; none when there is none.
    virtual std::shared_ptr<const RaceWeekendResultsToShow> GetFirstResultsToShow() const { return nullptr; }
    // Opens the round results screen for them (requesting its leaderboard first when needed),
    // or the home screen when it cannot.
    virtual void ShowRaceWeekendResults(std::shared_ptr<const RaceWeekendResultsToShow> results) { (void)results; }
};

class IMedalManager {
public:
    virtual ~IMedalManager() = default;
};

}  // namespace pitlune
