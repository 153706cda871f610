#pragma once
// A track's weather definition, design data that comes with the track record: the range of
// intensities the periods are drawn from, how long periods last, how fast weather time runs
// against race time, and the temperatures of the driest and the wettest weather. A race's
// weather system keeps its own copy, so a debug change to one race never reaches the others
// that share the track record.

#include "base/Determinism.h"
#include "base/Record.h"

namespace QZSimulation {

struct Weather {
    float MinWeatherFactor = 0.0f;    // intensity of a period whose random factor is 0
    float MaxWeatherFactor = 100.0f;  // intensity of a period whose random factor is 1
    float Frequency = 60.0f;          // mean period length, in weather time
    float FrequencyVariation = 0.0f;  // periods last Frequency -/+ this
    float RateOfChange = 1.0f;        // weather time per second of race time
    float MinTemperature = 5.0f;      // degrees C, of the wettest weather
    float MaxTemperature = 35.0f;     // degrees C, of the driest weather

    bool operator==(const Weather&) const = default;

    BASE_RECORD(Weather, MinWeatherFactor, MaxWeatherFactor, Frequency, FrequencyVariation, RateOfChange,
                MinTemperature, MaxTemperature)
};

}  // namespace QZSimulation
