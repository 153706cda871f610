#pragma once
// The qualifying lap times one loadout gets on one track over many seeds, without running
// any race: per seed only the qualifying mode is built and asked for its results once; the
// mean, minimum and maximum of each qualifying run are then taken per driver.

#include "base/Determinism.h"
#include "net/realtime/race/QualifyingResults.h"
#include "sim/race/CarStats.h"
#include "sim/race/GameRules.h"
#include "sim/race/IMatchDataProvider.h"
#include "sim/race/QualifyingRun.h"
#include "sim/race/RaceEnums.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace QZSimulation::MetricsTool {

class QualifyingRunner {
public:
    struct Settings {
        pitlune::CarStats TestLoadout;
        int32_t SeriesIndex = 0;
        int32_t TrackIndex = 0;
        int32_t StartSeed = 0;
        pitlune::WeatherType WeatherType = pitlune::WeatherType::Sunny;
        int32_t Temperature = 20;
        int32_t RunCount = 1;
        std::shared_ptr<pitlune::GameRules> GameRules;
        bool OverrideTrackGameRules = false;
    };

    struct Results {
        std::vector<pitlune::QualifyingRun> Driver1Times;
        std::vector<pitlune::QualifyingRun> Driver2Times;
        std::vector<pitlune::QualifyingRun> MinDriver1Times;
        std::vector<pitlune::QualifyingRun> MinDriver2Times;
        std::vector<pitlune::QualifyingRun> MaxDriver1Times;
        std::vector<pitlune::QualifyingRun> MaxDriver2Times;
        pitlune::WeatherType WeatherType = pitlune::WeatherType::None;
        int32_t Temperature = 0;

        static Results FromQualifyingResults(const Messages::QualifyingResults& message);
        // One result is returned as it is; none fails with base::ArgumentException.
        static Results GetMean(const std::vector<Results>& results);
    };

    // A run count below 1 fails with base::ArgumentOutOfRangeException before any mode is
    // built: a mean of no runs has no value.
    static Results RunQualifying(const Settings& settings, const pitlune::IMatchDataProvider& data);
};

}  // namespace QZSimulation::MetricsTool
