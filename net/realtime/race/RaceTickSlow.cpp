/*
 * Turns the race's float wetness and temperature into wire bytes, takes over the record array and
 * rebuilds the car mask from it.
 */
#include "net/realtime/race/RaceTickSlow.h"

#include "base/Exceptions.h"
#include "net/realtime/race/CarMask.h"
#include "sim/math/HMathf.h"

namespace QZSimulation::Messages {

using KilnEngineNetStandard::HMathf;

namespace {
int32_t IndexOf(const CarTickSlow& record) { return record.Index; }
}  // namespace

void RaceTickSlow::Init(float trackWetness, float temperature, std::shared_ptr<Records> carUpdates) {
    if (!carUpdates) throw base::ArgumentNullException("carUpdates");
    // A wetness of 0.256 becomes 25.6 and goes out as 26.
    TrackWetness = Wire::ToByte(HMathf::RoundToInt(trackWetness * 100.0f));
    Temperature = Wire::ToByte(HMathf::RoundToInt(temperature));
    CarUpdates = std::move(carUpdates);
    // Read through the member, as carUpdates is empty after the move.
    carIndicesMask = CarMask::Build<CarTickSlow>(*CarUpdates, IndexOf);
}

int32_t RaceTickSlow::GetMessageSizeBytes() const { return 6 + 7 * static_cast<int32_t>(CarUpdates->size()); }

}  // namespace QZSimulation::Messages
