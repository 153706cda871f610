/*
 * Builds the forecast message from caller-supplied spans and renders it as log-style text or JSON.
 * The constructor validates all three spans before copying them into the fixed arrays that the
 * wire table encodes; neither rendering changes the message.
 */
#include "net/realtime/race/WeatherUpdate.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/JsonWriter.h"

#include <algorithm>
#include <vector>

namespace QZSimulation::Messages {

namespace {

template <typename T>
void CheckLength(std::span<const T> values, const char* what) {
    // The copies in the constructor trust the source's length: a span of 4 would write past the
    // 3-element array, and one of 2 would leave a default entry that looks like a real forecast.
    if (values.size() != static_cast<std::size_t>(WeatherUpdate::k_ForecastLength))
        throw base::ArgumentException(base::Format("{0} must have length {1}", what, WeatherUpdate::k_ForecastLength));
}

template <typename T, std::size_t N>
std::vector<T> AsVector(const std::array<T, N>& values) {
    return std::vector<T>(values.begin(), values.end());
}

}  // namespace

WeatherUpdate::WeatherUpdate(float nextChangeTime, std::span<const pitlune::WeatherType> forecast,
                             std::span<const uint8_t> temperatureForecast,
                             std::span<const int16_t> weatherTimeIntervals)
    : NextChangeTime(nextChangeTime) {
    // The order decides which error is reported when several spans have the wrong length.
    CheckLength(forecast, "Forecast");
    CheckLength(temperatureForecast, "Temperature forecast");
    CheckLength(weatherTimeIntervals, "Weather intervals");
    std::copy(forecast.begin(), forecast.end(), Forecast.begin());
    std::copy(temperatureForecast.begin(), temperatureForecast.end(), TemperatureForecast.begin());
    std::copy(weatherTimeIntervals.begin(), weatherTimeIntervals.end(), WeatherTimeIntervals.begin());
}

std::string WeatherUpdate::ToString() const {
    std::string names;
    std::string temperatures;
    for (std::size_t i = 0; i < Forecast.size(); ++i) {
        if (i > 0) {
            names += ", ";
            // The unit is added only between values, so 20, 21 and 19 print as "20'C, 21'C, 19"
            // with none after the last.
            temperatures += "'C, ";
        }
        names += pitlune::ToString(Forecast[i]);
        // std::to_string takes the uint8_t as an integer, so 20 prints as digits, not as a
        // character.
        temperatures += std::to_string(TemperatureForecast[i]);
    }
    return base::Format("Next change at {0} Forecast: {1}  {2}", NextChangeTime, names, temperatures);
}

// Unlike ToString, this includes the intervals and the nonce.
std::string WeatherUpdate::ToJson() const {
    std::string out = "{\"NextChangeTime\":";
    base::WriteJson(out, NextChangeTime);
    out += ",\"Forecast\":";
    base::WriteJson(out, AsVector(Forecast));
    out += ",\"TemperatureForecast\":";
    base::WriteJson(out, AsVector(TemperatureForecast));
    out += ",\"WeatherTimeIntervals\":";
    base::WriteJson(out, AsVector(WeatherTimeIntervals));
    out += ",\"Nonce\":";
    base::WriteJson(out, Nonce);
    out += '}';
    return out;
}

}  // namespace QZSimulation::Messages
