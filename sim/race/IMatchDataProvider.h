#pragma once
// Where the race factory takes a race's design data from: track layout, track data, bot and
// AI car stats, game rules and boosts. Indexes are zero-based: series 0 is the first record
// of the series table, track 0 the first entry of that series' trackIds.

#include "base/Determinism.h"
#include "sim/cars/TrackLayout.h"
#include "sim/race/BoostRaceData.h"
#include "sim/race/CarStats.h"
#include "sim/race/GameRules.h"
#include "sim/race/ServerTrackData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class IMatchDataProvider {
public:
    virtual ~IMatchDataProvider() = default;

    virtual std::shared_ptr<QZSimulation::TrackLayout> GetTrack(int32_t seriesIndex, int32_t trackIndex) const = 0;
    virtual std::shared_ptr<QZSimulation::TrackLayout> GetTrack(const std::string& trackLayoutGuid) const = 0;
    virtual const std::vector<CarStats>& GetAILoadoutStats(const std::string& aiStatsConfigName) const = 0;
    virtual CarStats GetBotStats(int32_t series) const = 0;
    virtual std::shared_ptr<ServerTrackData> GetTrackData(int32_t series, int32_t track) const = 0;
    // Rules objects are the caller's own: a race set-up may change members of the one it gets.
    virtual std::shared_ptr<GameRules> GetRules() const = 0;
    virtual std::shared_ptr<GameRules> GetRules(int32_t series, int32_t track) const = 0;
    virtual std::shared_ptr<GameRules> GetRules(const std::string& gameRulesName) const = 0;
    virtual std::vector<std::shared_ptr<BoostRaceData>> GetBoosts() const = 0;
};

}  // namespace pitlune
