#pragma once
// The track record of every race: lap count, qualifying time bounds per compound, AI crash
// and breakdown chances, the rules table, the cornering-versus-speed balance, the strong stats
// and the AI stats configurations. A negative crash (breakdown) chance or maximum means the
// rules' defaults are used for both.

#include "base/Determinism.h"
#include "base/Record.h"
#include "sim/cars/Weather.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pitlune {

struct ServerTrackData {
    std::string id;
    std::string trackGuid;  // the layout document is "TrackLayout_" + this
    int32_t lapcount = 0;
    std::shared_ptr<QZSimulation::Weather> weather;
    float bestSoftTime = 0.0f;  // seconds
    float bestHardTime = 0.0f;
    float bestWetTime = 0.0f;
    float bestMediumTime = 0.0f;
    float worstSoftTime = 0.0f;
    float worstHardTime = 0.0f;
    float worstWetTime = 0.0f;
    float worstMediumTime = 0.0f;
    float aiCarCrashChance = -1.0f;
    int32_t maxAICarCrashes = -1;
    float aiCarBreakdownChance = -1.0f;
    int32_t maxAICarBreakdowns = -1;
    std::string gameRules;  // the name of the track's rules table
    float corneringXSpeed = 0.0f;
    std::string strongStatA;
    std::string strongStatB;
    float strongStatBalance = 0.0f;
    int32_t safetyCarPrefabIndex = 0;
    std::string aiStatsConfigDuels;
    std::string aiStatsConfigJunior;
    std::string aiStatsConfigChallenger;
    std::string aiStatsConfigContender;
    std::string aiStatsConfigChampion;

    BASE_RECORD(ServerTrackData, id, trackGuid, lapcount, weather, bestSoftTime, bestHardTime, bestWetTime,
                bestMediumTime, worstSoftTime, worstHardTime, worstWetTime, worstMediumTime, aiCarCrashChance,
                maxAICarCrashes, aiCarBreakdownChance, maxAICarBreakdowns, gameRules, corneringXSpeed, strongStatA,
                strongStatB, strongStatBalance, safetyCarPrefabIndex, aiStatsConfigDuels, aiStatsConfigJunior,
                aiStatsConfigChallenger, aiStatsConfigContender, aiStatsConfigChampion)
};

}  // namespace pitlune
