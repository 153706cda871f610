#pragma once
// The weather forecast: the race time of the next change, the current weather and the next
// two, their temperatures, and the time of the next change followed by the lengths of the
// next two periods. Wire: time (4), forecast (3), temperatures (3), intervals (3 x 2),
// nonce (2); 18 bytes (declared 24).

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "sim/race/RaceEnums.h"

#include <array>
#include <span>
#include <string>

namespace QZSimulation::Messages {

class WeatherUpdate final
    : public QZMessage<WeatherUpdate, UDPReliableMessageBase, QZMessageTypes::ScheduleWeatherChange> {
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

    int32_t GetMessageSizeBytes() const override { return 24; }
    void Serialize(ByteWriter& writer) const override;
    void Deserialize(ByteArrayReader& reader) override;
};

}  // namespace QZSimulation::Messages
