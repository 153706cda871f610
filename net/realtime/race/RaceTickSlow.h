#pragma once
// The slow race tick: track wetness in percent, air temperature and, per car in the mask,
// battery, DRS timers and gap. Wire: car mask (4), wetness (1), temperature (1), then one
// 10-byte CarTickSlow per set bit; 6 + 10n bytes (declared 6 + 7n).

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/cars/TickRecords.h"

#include <memory>
#include <vector>

namespace QZSimulation::Messages {

// The slow record's wire form: battery, boost and cooldown progress (16-bit each), gap (float).
struct CarTickSlowWire {
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::UInt16>(&CarTickSlow::PowerUnitBattery),
                             Wire::Member<Wire::UInt16>(&CarTickSlow::DrsBoostTimeProgress),
                             Wire::Member<Wire::UInt16>(&CarTickSlow::DrsCooldownProgress),
                             Wire::Member<Wire::Float>(&CarTickSlow::GapTime));
    }
};

class RaceTickSlow final : public QZTableMessage<RaceTickSlow, UDPUnreliableMessageBase, QZMessageTypes::RaceTickSlow> {
public:
    using Records = std::vector<CarTickSlow>;

    uint8_t TrackWetness = 0;  // percent
    uint8_t Temperature = 0;   // degrees Celsius
    uint32_t carIndicesMask = 0;
    std::shared_ptr<Records> CarUpdates = std::make_shared<Records>();

    RaceTickSlow() = default;
    // The race's wetness (0 to 1) goes out as a rounded percentage, the temperature rounded.
    RaceTickSlow(float trackWetness, float temperature, std::shared_ptr<Records> carUpdates) {
        Init(trackWetness, temperature, std::move(carUpdates));
    }
    explicit RaceTickSlow(ByteArrayReader& reader) { Deserialize(reader); }

    // Keeps the array itself; a missing one fails with ArgumentNullException.
    void Init(float trackWetness, float temperature, std::shared_ptr<Records> carUpdates);

    // The race server's declared size counts 7 bytes a record.
    int32_t GetMessageSizeBytes() const override;

    // Records out of ascending car index fail with InvalidOperationException.
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::UInt32>(&RaceTickSlow::carIndicesMask),
                             Wire::Member<Wire::Byte>(&RaceTickSlow::TrackWetness),
                             Wire::Member<Wire::Byte>(&RaceTickSlow::Temperature),
                             Wire::CarRecords<Wire::FixedRecord<CarTickSlowWire>>(
                                 &RaceTickSlow::CarUpdates, &RaceTickSlow::carIndicesMask, &CarTickSlow::Index));
    }

    BASE_RECORD(RaceTickSlow, TrackWetness, Temperature, carIndicesMask, CarUpdates)
};

}  // namespace QZSimulation::Messages
