/*
 * Carries a single weather value as a reliable message, using the member list in WireMembers to
 * tie that value to one byte on the wire.
 */
#pragma once
// Debug: forces the weather. 1 byte.

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/race/RaceEnums.h"

namespace QZSimulation::Messages {

class DebugSetWeather final : public QZFixedMessage<DebugSetWeather, UDPReliableMessageBase, QZMessageTypes::DebugSetWeather> {
public:
    pitlune::WeatherType WeatherType = pitlune::WeatherType::None;

    DebugSetWeather() = default;
    explicit DebugSetWeather(pitlune::WeatherType weatherType) : WeatherType(weatherType) {}
    // WeatherType already holds None when this body runs, so decoding starts from a defined value.
    explicit DebugSetWeather(ByteArrayReader& reader) { Deserialize(reader); }

    // The wire members, in wire order (1 byte).
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Byte>(&DebugSetWeather::WeatherType));
    }

    BASE_RECORD(DebugSetWeather, WeatherType)
};

}  // namespace QZSimulation::Messages
