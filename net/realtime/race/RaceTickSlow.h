#pragma once
// The slow race tick: track wetness in percent, air temperature and, per car in the mask,
// battery, DRS timers and gap. Wire: car mask (4), wetness (1), temperature (1), then one
// 10-byte CarTickSlow per set bit; 6 + 10n bytes (declared 6 + 7n).

#include "base/Determinism.h"
#include "net/realtime/race/QZMessage.h"
#include "sim/cars/TickRecords.h"

#include <memory>
#include <vector>

namespace QZSimulation::Messages {

// The slow record's wire form: battery, boost and cooldown progress (16-bit each), gap (float).
struct CarTickSlowWire {
    static constexpr int32_t k_sizeInBytes = 10;

    static void Write(pitlune::ByteWriter& writer, const CarTickSlow& record);
    static void Read(Quarn::Core::UDP::ByteArrayReader& reader, uint8_t index, CarTickSlow& record);
};

class RaceTickSlow final : public QZMessage<RaceTickSlow, UDPUnreliableMessageBase, QZMessageTypes::RaceTickSlow> {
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

    int32_t GetMessageSizeBytes() const override;
    // Records out of ascending car index fail with InvalidOperationException.
    void Serialize(ByteWriter& writer) const override;
    void Deserialize(ByteArrayReader& reader) override;

    BASE_RECORD(RaceTickSlow, TrackWetness, Temperature, carIndicesMask, CarUpdates)
};

}  // namespace QZSimulation::Messages
