/*
 * Converts metres and degrees Celsius to the units the player sees and pairs each value with its
 * symbol. The distance unit is a process-wide flag set from the region, while the temperature unit
 * is asked of the installed services on each call.
 */
#include "foundation/localisation/LocalisationUtils.h"

#include <cmath>

#include "base/Format.h"
#include "foundation/localisation/LocalisationServices.h"

namespace pitlune::LocalisationUtils {

namespace {
bool useMetric = true;

bool PrefersCelsius() {
    const auto& prefers = LocalisationServices::Current().prefersCelsius;
    // Celsius is the default when no preference callback is installed.
    return !prefers || prefers();
}
}  // namespace

// The match is exact and case-sensitive, so "us" or an empty name counts as metric.
void SetRegion(std::string_view regionName) { useMetric = regionName != "US" && regionName != "LR" && regionName != "MM"; }

bool UseMetric() { return useMetric; }

std::string_view DistanceSymbol() { return useMetric ? "km" : "m"; }

float LocaliseDistance(float metres) {
    const float km = metres / 1000.0f;
    // The factor is miles per kilometre: 5000 metres give 5 in metric and about 3.107 otherwise.
    return useMetric ? km : km * 0.621371f;
}

std::string GetLocalisedDistanceText(float metres) {
    return base::Format("{0:N3}{1}", LocaliseDistance(metres), std::string(DistanceSymbol()));
}

std::string_view TemperatureSymbol() { return PrefersCelsius() ? "\u00B0C" : "\u00B0F"; }

int32_t LocaliseTemperature(int32_t celsius) {
    if (PrefersCelsius()) {
        return celsius;
    }
    const float fahrenheit = static_cast<float>(celsius) * 1.8f + 32.0f;
    // Rounds to the nearest whole degree, where a bare cast would cut towards zero: 23 gives 73.4,
    // shown as 73.
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(fahrenheit)));
}

std::string GetLocalisedTemperatureTextWithSymbol(int32_t celsius) {
    return base::Format("{0:N0}{1}", LocaliseTemperature(celsius), std::string(TemperatureSymbol()));
}

std::string LocaliseWeather(WeatherType weather) {
    LocalisationKeys key = LocalisationKeys::None;
    switch (weather) {
        case WeatherType::Sunny: key = LocalisationKeys::WEATHER_SUNNY; break;
        case WeatherType::PartlyCloudy: key = LocalisationKeys::WEATHER_PARTLY_CLOUDY; break;
        case WeatherType::Cloudy: key = LocalisationKeys::WEATHER_CLOUDY; break;
        case WeatherType::LightRain: key = LocalisationKeys::WEATHER_LIGHT_RAIN; break;
        case WeatherType::HeavyRain: key = LocalisationKeys::WEATHER_HEAVY_RAIN; break;
        case WeatherType::None: break;
    }
    const auto& localise = LocalisationServices::Current().localise;
    // A weather value outside the switch leaves the key at None, so it ends here too.
    if (key == LocalisationKeys::None || !localise) {
        return {};
    }
    return localise(key);
}

}  // namespace pitlune::LocalisationUtils
