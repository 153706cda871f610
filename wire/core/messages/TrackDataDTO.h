#pragma once
// A track's data and weather as the content reply carries them; the content cache writes
// TrackDataDTO and WeatherDTO back. The race takes them as the simulation's own records.

#include "base/JsonWire.h"
#include "sim/cars/Weather.h"
#include "sim/race/ServerTrackData.h"

#include <memory>

namespace pitlune {

class WeatherDTO {
public:
    float MinWeatherFactor = 0.0f;
    float MaxWeatherFactor = 100.0f;
    float Frequency = 60.0f;
    float FrequencyVariation = 0.0f;
    float RateOfChange = 1.0f;
    float MinTemperature = 5.0f;
    float MaxTemperature = 35.0f;

    bool operator==(const WeatherDTO&) const = default;

    // A new simulation weather with all seven members copied.
    std::shared_ptr<QZSimulation::Weather> ToSimWeather() const;

    BASE_WIRE(WeatherDTO, void, Written,
              (MinWeatherFactor, MaxWeatherFactor, Frequency, FrequencyVariation, RateOfChange, MinTemperature,
               MaxTemperature),
              ())
};

// The same keys as WeatherDTO, all zero by default; only read.
class TrackWeatherDTO {
public:
    float MinWeatherFactor = 0.0f;
    float MaxWeatherFactor = 0.0f;
    float Frequency = 0.0f;
    float FrequencyVariation = 0.0f;
    float RateOfChange = 0.0f;
    float MinTemperature = 0.0f;
    float MaxTemperature = 0.0f;

    BASE_WIRE(TrackWeatherDTO, void, ReceiveOnly,
              (MinWeatherFactor, MaxWeatherFactor, Frequency, FrequencyVariation, RateOfChange, MinTemperature,
               MaxTemperature),
              ())
};

class TrackDataDTO {
public:
    base::WireText name;
    base::WireText id;
    base::WireText trackGuid;
    int32_t lapcount = 0;
    std::shared_ptr<WeatherDTO> weather;
    float bestSoftTime = 0.0f;
    float bestHardTime = 0.0f;
    float bestWetTime = 0.0f;
    float bestMediumTime = 0.0f;
    float worstSoftTime = 0.0f;
    float worstHardTime = 0.0f;
    float worstWetTime = 0.0f;
    float worstMediumTime = 0.0f;
    float aiCarCrashChance = -1.0f;  // negative: the rules' defaults
    int32_t maxAICarCrashes = -1;
    float aiCarBreakdownChance = -1.0f;
    int32_t maxAICarBreakdowns = -1;
    base::WireText gameRulesName;
    float corneringXSpeed = 0.0f;
    base::WireText strongStatA;
    base::WireText strongStatB;
    float strongStatBalance = 0.0f;
    int32_t safetyCarPrefabIndex = 0;
    base::WireText aiStatsConfigDuels;
    base::WireText aiStatsConfigJunior;
    base::WireText aiStatsConfigChallenger;
    base::WireText aiStatsConfigContender;
    base::WireText aiStatsConfigChampion;

    // A new simulation track record; name is not carried. Without weather the race gets
    // WeatherDTO's defaults and a warning is logged.
    std::shared_ptr<ServerTrackData> ToServerTrackData() const;

    BASE_WIRE(TrackDataDTO, void, Written,
              (name, id, trackGuid, lapcount, weather, bestSoftTime, bestHardTime, bestWetTime, bestMediumTime,
               worstSoftTime, worstHardTime, worstWetTime, worstMediumTime, aiCarCrashChance, maxAICarCrashes,
               aiCarBreakdownChance, maxAICarBreakdowns, gameRulesName, corneringXSpeed, strongStatA, strongStatB,
               strongStatBalance, safetyCarPrefabIndex, aiStatsConfigDuels, aiStatsConfigJunior,
               aiStatsConfigChallenger, aiStatsConfigContender, aiStatsConfigChampion),
              ())
};

}  // namespace pitlune

// The records of this file: their wire reader and writer are compiled once, in TrackDataDTOWire.cpp,
// and the tests' helpers in TrackDataDTOWireTesting.cpp (the rule: BASE_WIRE_EXTERN, base/JsonWire.h).
#define PITLUNE_WIRE_TRACK_DATA_DTO \
    pitlune::WeatherDTO, \
    pitlune::TrackWeatherDTO, \
    pitlune::TrackDataDTO
BASE_WIRE_EXTERN(PITLUNE_WIRE_TRACK_DATA_DTO)
