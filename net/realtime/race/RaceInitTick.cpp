#include "net/realtime/race/RaceInitTick.h"

#include "net/realtime/race/CarMask.h"
#include "sim/race/MathHelpers.h"

namespace QZSimulation::Messages {

using Helpers::MathHelpers;
using Quarn::Core::UDP::ByteHelpers;

namespace {
int32_t IndexOf(const CarInitTick& record) { return record.Index; }
}  // namespace

void CarInitTickWire::Write(pitlune::ByteWriter& writer, const CarInitTick& record) {
    writer.Write(MathHelpers::NormalisedFloatToUShort(record.TrackProfileScore));
    writer.Write(record.RaceStartIndex);
}

void CarInitTickWire::Read(Quarn::Core::UDP::ByteArrayReader& reader, uint8_t index, CarInitTick& record) {
    record.Index = index;
    record.TrackProfileScore = MathHelpers::ToNormalisedFloat(reader.ReadUInt16());
    record.RaceStartIndex = reader.ReadByte();
}

RaceInitTick::RaceInitTick(std::vector<CarInitTick> carInitTicks)
    : AllCarInitTicks(std::move(carInitTicks)),
      carIndicesMask(CarMask::Build<CarInitTick>(AllCarInitTicks, IndexOf)) {}

int32_t RaceInitTick::GetMessageSizeBytes() const {
    return CarInitTickWire::k_sizeInBytes * static_cast<int32_t>(AllCarInitTicks.size());
}

void RaceInitTick::Serialize(ByteWriter& writer) const {
    CarMask::CheckOrder<CarInitTick>(AllCarInitTicks, carIndicesMask, IndexOf);
    writer.Write(carIndicesMask);
    for (const CarInitTick& record : AllCarInitTicks) CarInitTickWire::Write(writer, record);
}

void RaceInitTick::Deserialize(ByteArrayReader& reader) {
    carIndicesMask = reader.ReadUInt32();
    Wire::CheckRecordsFit(reader, carIndicesMask, CarInitTickWire::k_sizeInBytes);
    AllCarInitTicks.assign(static_cast<std::size_t>(ByteHelpers::Bitcount(carIndicesMask)), CarInitTick{});
    std::size_t filled = 0;
    CarMask::ForEachBit(carIndicesMask, [&](uint8_t bit) { CarInitTickWire::Read(reader, bit, AllCarInitTicks[filled++]); });
}

}  // namespace QZSimulation::Messages
