#pragma once
// The two weather tests every part of the race asks of a weather kind.

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"

namespace pitlune {

class WeatherTypeExtension {
public:
    WeatherTypeExtension() = delete;

    static constexpr bool IsRainy(WeatherType weatherType) {
        return weatherType == WeatherType::LightRain || weatherType == WeatherType::HeavyRain;
    }
    // Also true for None: only the two rain kinds count as wet weather.
    static constexpr bool IsDry(WeatherType weatherType) { return !IsRainy(weatherType); }
};

}  // namespace pitlune
