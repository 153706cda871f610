#pragma once
// The weather forecast: the race time of the next change, the current weather and the next
// two, their temperatures, and the time of the next change followed by the lengths of the
// next two periods. Wire: time (4), forecast (3), temperatures (3), intervals (3 x 2),
// nonce (2); 18 bytes (declared 24).

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/race/RaceEnums.h"

#include <array>
#include <span>
#include <string>

namespace QZSimulation::Messages {

class WeatherUpdate final
    : public QZFixedMessage<WeatherUpdate, UDPReliableMessageBase, QZMessageTypes::ScheduleWeatherChange> {
public:
    static constexpr int32_t k_ForecastLength = 3;

    float NextChangeTime = 0.0f;
    std::array<pitlune::WeatherType, k_ForecastLength> Forecast{};
    std::array<uint8_t, k_ForecastLength> TemperatureForecast{};  // degrees Celsius
    std::array<int16_t, k_ForecastLength> WeatherTimeIntervals{};  // seconds
    // Set by the sender after construction; the client applies only newer forecasts.
    uint16_t Nonce = 0;

    WeatherUpdate() = default;
    // Each array must hold 3 entries, else ArgumentException ("Forecast must have length 3",
    // then the temperatures, then the intervals).
    WeatherUpdate(float nextChangeTime, std::span<const pitlune::WeatherType> forecast,
                  std::span<const uint8_t> temperatureForecast, std::span<const int16_t> weatherTimeIntervals);
    explicit WeatherUpdate(ByteArrayReader& reader) { Deserialize(reader); }

    // "Next change at {time} Forecast: {names joined by ", "}  {temperatures joined by "'C, "}"
    std::string ToString() const;
    std::string ToJson() const override;

    // The wire members, in wire order (18 bytes).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Float>(&WeatherUpdate::NextChangeTime),
                             Wire::Member<Wire::Array<Wire::Byte, k_ForecastLength>>(&WeatherUpdate::Forecast),
                             Wire::Member<Wire::Array<Wire::Byte, k_ForecastLength>>(&WeatherUpdate::TemperatureForecast),
                             Wire::Member<Wire::Array<Wire::Int16, k_ForecastLength>>(&WeatherUpdate::WeatherTimeIntervals),
                             Wire::Member<Wire::UInt16>(&WeatherUpdate::Nonce));
    }
    // The size the message declares to the session layer is 24, not the 18 bytes it carries;
    // the race server declares the same.
    int32_t GetMessageSizeBytes() const override { return 24; }
};

}  // namespace QZSimulation::Messages
