#pragma once
// Distance and temperature units of the player's region and save, and weather names.

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/race/RaceEnums.h"

namespace pitlune::LocalisationUtils {

// Metric unless the region is one of the few that measure in miles (US, LR, MM).
void SetRegion(std::string_view regionName);
bool UseMetric();

std::string_view DistanceSymbol();
float LocaliseDistance(float metres);
// "{0:N3}{1}", for example 5.412km.
std::string GetLocalisedDistanceText(float metres);
std::string_view TemperatureSymbol();
int32_t LocaliseTemperature(int32_t celsius);
// "{0:N0}{1}", for example 23°C.
std::string GetLocalisedTemperatureTextWithSymbol(int32_t celsius);
// The localised weather name; empty text for None and unknown values.
std::string LocaliseWeather(WeatherType weather);

}  // namespace pitlune::LocalisationUtils
