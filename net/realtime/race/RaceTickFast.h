#pragma once
// The fast race tick: the race time and one 20-byte CarTickFast per car in the car mask, in
// ascending car index. Wire: race time (4), car mask (4), the records; 8 + 20n bytes.
//
// The race modes keep one tick per race and re-initialise it every tick (Init keeps the
// record array itself, no copy). The copies made by WithAdjustments and WithPredictionDataFrom
// are shallow: they share the record array with their source, so writing a copy's records
// writes the source's, as the tick smoother expects.

#include "base/Determinism.h"
#include "net/realtime/race/CarTickFast.h"
#include "net/realtime/race/QZMessage.h"
#include "net/realtime/race/WireMembers.h"
#include "sim/math/HVector2.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace QZSimulation::Messages {

class RaceTickFast final : public QZTableMessage<RaceTickFast, UDPUnreliableMessageBase, QZMessageTypes::RaceTickFast> {
public:
    using Records = std::vector<CarTickFast>;
    using HVector2 = KilnEngineNetStandard::HVector2;

    std::shared_ptr<Records> TickUpdates = std::make_shared<Records>();
    float RaceTime = 0.0f;
    uint32_t carIndiciesMask = 0;
    // True on ticks the smoother predicted rather than received; not on the wire.
    bool FakeTick = false;

    RaceTickFast() = default;
    RaceTickFast(std::shared_ptr<Records> fastTicks, float raceTime) { Init(std::move(fastTicks), raceTime); }
    explicit RaceTickFast(ByteArrayReader& reader) { Deserialize(reader); }

    // A missing array fails with ArgumentNullException; the mask is rebuilt from the records.
    void Init(std::shared_ptr<Records> fastTicks, float raceTime);

    // The header's sequence, or 0 for a tick without a header.
    uint32_t Sequence() const;

    std::vector<HVector2> GetPositions() const;
    std::vector<float> GetYaws() const;

    // A shallow copy whose records are moved by the adjustments (either may be absent); an
    // adjustment whose length differs from the record count fails with ArgumentOutOfRangeException.
    std::shared_ptr<RaceTickFast> WithAdjustments(std::optional<std::span<const HVector2>> positionAdjustments,
                                                  std::optional<std::span<const float>> yawAdjustments) const;
    // A shallow copy with the other tick's race time and, record by record position, its yaw,
    // next span, position, pit progress and skid flag.
    std::shared_ptr<RaceTickFast> WithPredictionDataFrom(const RaceTickFast& otherTickFast) const;
    // The same copy written into a tick the caller keeps (the smoother reuses its ticks), so
    // nothing is allocated; a length mismatch fails as above and leaves the target unchanged.
    void CopyWithPredictionDataFrom(const RaceTickFast& otherTickFast, RaceTickFast& into) const;

    int32_t GetMessageSizeBytes() const override { return WireSize(); }

    // Records out of ascending car index, or not one per bit of the mask, fail with
    // InvalidOperationException: the receiver would give them other cars' indices. A mask
    // announcing more records than the payload holds fails before anything is read.
    static constexpr auto WireMembers() {
        return Wire::Members(Wire::Member<Wire::Float>(&RaceTickFast::RaceTime),
                             Wire::Member<Wire::UInt32>(&RaceTickFast::carIndiciesMask),
                             Wire::CarRecords<CarTickFastWire::Coder>(&RaceTickFast::TickUpdates, &RaceTickFast::carIndiciesMask,
                                                               &CarTickFast::index));
    }

    BASE_RECORD(RaceTickFast, TickUpdates, RaceTime, carIndiciesMask, FakeTick)
};

}  // namespace QZSimulation::Messages
