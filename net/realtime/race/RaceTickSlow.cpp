#include "net/realtime/race/RaceTickSlow.h"

#include "base/Exceptions.h"
#include "net/realtime/race/CarMask.h"
#include "sim/math/HMathf.h"

namespace QZSimulation::Messages {

using KilnEngineNetStandard::HMathf;
using Quarn::Core::UDP::ByteHelpers;

namespace {
int32_t IndexOf(const CarTickSlow& record) { return record.Index; }
}  // namespace

void CarTickSlowWire::Write(pitlune::ByteWriter& writer, const CarTickSlow& record) {
    writer.Write(record.PowerUnitBattery);
    writer.Write(record.DrsBoostTimeProgress);
    writer.Write(record.DrsCooldownProgress);
    writer.Write(record.GapTime);
}

void CarTickSlowWire::Read(Quarn::Core::UDP::ByteArrayReader& reader, uint8_t index, CarTickSlow& record) {
    record.Index = index;
    record.PowerUnitBattery = reader.ReadUInt16();
    record.DrsBoostTimeProgress = reader.ReadUInt16();
    record.DrsCooldownProgress = reader.ReadUInt16();
    record.GapTime = reader.ReadFloat();
}

void RaceTickSlow::Init(float trackWetness, float temperature, std::shared_ptr<Records> carUpdates) {
    if (!carUpdates) throw base::ArgumentNullException("carUpdates");
    TrackWetness = Wire::ToByte(HMathf::RoundToInt(trackWetness * 100.0f));
    Temperature = Wire::ToByte(HMathf::RoundToInt(temperature));
    CarUpdates = std::move(carUpdates);
    carIndicesMask = CarMask::Build<CarTickSlow>(*CarUpdates, IndexOf);
}

int32_t RaceTickSlow::GetMessageSizeBytes() const { return 6 + 7 * static_cast<int32_t>(CarUpdates->size()); }

void RaceTickSlow::Serialize(ByteWriter& writer) const {
    CarMask::CheckOrder<CarTickSlow>(*CarUpdates, carIndicesMask, IndexOf);
    writer.Write(carIndicesMask);
    writer.Write(TrackWetness);
    writer.Write(Temperature);
    for (const CarTickSlow& record : *CarUpdates) CarTickSlowWire::Write(writer, record);
}

void RaceTickSlow::Deserialize(ByteArrayReader& reader) {
    carIndicesMask = reader.ReadUInt32();
    TrackWetness = reader.ReadByte();
    Temperature = reader.ReadByte();
    Wire::CheckRecordsFit(reader, carIndicesMask, CarTickSlowWire::k_sizeInBytes);
    const auto count = static_cast<std::size_t>(ByteHelpers::Bitcount(carIndicesMask));
    if (!CarUpdates || CarUpdates->size() != count) CarUpdates = std::make_shared<Records>(count);
    std::size_t filled = 0;
    CarMask::ForEachBit(carIndicesMask, [&](uint8_t bit) {
        CarTickSlow record;
        CarTickSlowWire::Read(reader, bit, record);
        (*CarUpdates)[filled++] = record;
    });
}

}  // namespace QZSimulation::Messages
