#pragma once
// The rate of change of track wetness under each weather, copied from the rules and handed to
// the weather system. Negative rates dry the track, positive ones wet it.

#include "base/Determinism.h"
#include "base/Record.h"

namespace pitlune {

struct WeatherWetnessRates {
    float SunnyWetnessRate = 0.0f;
    float PartlyCloudyWetnessRate = 0.0f;
    float CloudyWetnessRate = 0.0f;
    float LightRainWetnessRate = 0.0f;
    float HeavyRainWetnessRate = 0.0f;

    bool operator==(const WeatherWetnessRates&) const = default;

    BASE_RECORD(WeatherWetnessRates, SunnyWetnessRate, PartlyCloudyWetnessRate, CloudyWetnessRate,
                LightRainWetnessRate, HeavyRainWetnessRate)
};

}  // namespace pitlune
