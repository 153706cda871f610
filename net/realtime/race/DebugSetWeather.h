#pragma once
// Debug: forces the weather. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class DebugSetWeather final : public QZMessage<DebugSetWeather, UDPReliableMessageBase, QZMessageTypes::DebugSetWeather> {
public:
    pitlune::WeatherType WeatherType = pitlune::WeatherType::None;

    DebugSetWeather() = default;
    explicit DebugSetWeather(pitlune::WeatherType weatherType) : WeatherType(weatherType) {}
    explicit DebugSetWeather(ByteArrayReader& reader) { Deserialize(reader); }

    int32_t GetMessageSizeBytes() const override { return 1; }
    void Serialize(ByteWriter& writer) const override { writer.Write(static_cast<uint8_t>(WeatherType)); }
    void Deserialize(ByteArrayReader& reader) override {
        WeatherType = static_cast<pitlune::WeatherType>(reader.ReadByte());
    }

    BASE_RECORD(DebugSetWeather, WeatherType)
};

}  // namespace QZSimulation::Messages
