/*
 * Builds the car mask from the start records and declares a size from their number.
 */
#include "net/realtime/race/RaceInitTick.h"

#include "net/realtime/race/CarMask.h"

namespace QZSimulation::Messages {

namespace {
int32_t IndexOf(const CarInitTick& record) { return record.Index; }
}  // namespace

// The mask is built from the member, as the parameter is already moved from; AllCarInitTicks must
// therefore stay declared before carIndicesMask.
RaceInitTick::RaceInitTick(std::vector<CarInitTick> carInitTicks)
    : AllCarInitTicks(std::move(carInitTicks)),
      carIndicesMask(CarMask::Build<CarInitTick>(AllCarInitTicks, IndexOf)) {}

int32_t RaceInitTick::GetMessageSizeBytes() const {
    return Wire::FixedRecord<CarInitTickWire>::Size * static_cast<int32_t>(AllCarInitTicks.size());
}

}  // namespace QZSimulation::Messages
