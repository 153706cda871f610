/*
 * Packs the current weather and the next two entries of the forecast into one message. Each call
 * uses up a server nonce in the shared race state, even if the result is never sent.
 */
#include "race/instance/RaceWeatherUpdate.h"

#include "sim/math/HMathf.h"

#include <array>
#include <cstdint>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;

std::shared_ptr<Messages::WeatherUpdate> NextRaceWeatherUpdate(const WeatherSystem& weather, SharedRaceState& raceState) {
    const float now = raceState.ElapsedRealTime;
    const float nextChange = now + weather.GetTimeToNextWeather();
    const std::array<pitlune::WeatherType, 3> forecast{weather.GetWeather(0), weather.GetWeather(1),
                                                       weather.GetWeather(2)};
    std::array<uint8_t, 3> temperatures{};
    for (int32_t i = 0; i < 3; ++i) {
        // Rounded into one unsigned byte, so 23.6 goes out as 24 and only 0 to 255 can be
        // represented.
        temperatures[static_cast<std::size_t>(i)] = static_cast<uint8_t>(HMathf::RoundToInt(weather.GetTemperature(i)));
    }
    // The first entry is a point on the race's real clock, the other two are lengths: at 120.4
    // with 30.2 left, it is 150.6 rounded to 151.
    const std::array<int16_t, 3> intervals{static_cast<int16_t>(HMathf::RoundToInt(nextChange)),
                                           static_cast<int16_t>(HMathf::RoundToInt(weather.GetWeatherDuration(1))),
                                           static_cast<int16_t>(HMathf::RoundToInt(weather.GetWeatherDuration(2)))};
    auto update = std::make_shared<Messages::WeatherUpdate>(nextChange, forecast, temperatures, intervals);
    // The cast keeps the nonce in 16 bits, so 65535 is followed by 0.
    raceState.HighestServerNonce = static_cast<uint16_t>(raceState.HighestServerNonce + 1);
    update->Nonce = raceState.HighestServerNonce;
    return update;
}

}  // namespace QZSimulation
