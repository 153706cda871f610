#include "net/realtime/race/RaceInitTick.h"

#include "net/realtime/race/CarMask.h"
#include "sim/race/MathHelpers.h"

namespace QZSimulation::Messages {

using Helpers::MathHelpers;
using Quarn::Core::UDP::ByteHelpers;

namespace {
int32_t IndexOf(const CarInitTick& record) { return record.Index; }
}  // namespace

void CarInitTick::Serialize(pitlune::ByteWriter& writer) const {
    writer.Write(MathHelpers::NormalisedFloatToUShort(TrackProfileScore));
    writer.Write(RaceStartIndex);
}

void CarInitTick::Deserialize(Quarn::Core::UDP::ByteArrayReader& reader, uint8_t index) {
    Index = index;
    TrackProfileScore = MathHelpers::ToNormalisedFloat(reader.ReadUInt16());
    RaceStartIndex = reader.ReadByte();
}

RaceInitTick::RaceInitTick(std::vector<CarInitTick> carInitTicks)
    : AllCarInitTicks(std::move(carInitTicks)),
      carIndicesMask(CarMask::Build<CarInitTick>(AllCarInitTicks, IndexOf)) {}

int32_t RaceInitTick::GetMessageSizeBytes() const {
    return CarInitTick::SizeInBytes * static_cast<int32_t>(AllCarInitTicks.size());
}

void RaceInitTick::Serialize(ByteWriter& writer) const {
    CarMask::CheckOrder<CarInitTick>(AllCarInitTicks, carIndicesMask, IndexOf);
    writer.Write(carIndicesMask);
    for (const CarInitTick& record : AllCarInitTicks) record.Serialize(writer);
}

void RaceInitTick::Deserialize(ByteArrayReader& reader) {
    carIndicesMask = reader.ReadUInt32();
    Wire::CheckRecordsFit(reader, carIndicesMask, CarInitTick::SizeInBytes);
    AllCarInitTicks.assign(static_cast<std::size_t>(ByteHelpers::Bitcount(carIndicesMask)), CarInitTick{});
    std::size_t filled = 0;
    CarMask::ForEachBit(carIndicesMask, [&](uint8_t bit) { AllCarInitTicks[filled++].Deserialize(reader, bit); });
}

}  // namespace QZSimulation::Messages
