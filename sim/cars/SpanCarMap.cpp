/*
 * Bounds-checked access to the per-span car masks; adding a car only ever sets bits, so a car that
 * has moved on leaves its old spans only through ResetSpans.
 */
#include "sim/cars/SpanCarMap.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/cars/TrackLayout.h"

namespace QZSimulation {

SpanCarMap::SpanCarMap(int32_t numSpans) {
    if (numSpans < 0) throw base::ArgumentOutOfRangeException("numSpans");
    spanCars.assign(static_cast<size_t>(numSpans), 0u);
}

uint32_t SpanCarMap::GetSpanCars(int32_t spanIndex) const {
    if (spanIndex < 0 || static_cast<size_t>(spanIndex) >= spanCars.size()) throw base::IndexOutOfRangeException();
    return spanCars[static_cast<size_t>(spanIndex)];
}

void SpanCarMap::AddSpanCar(int32_t spanIndex, int32_t carIndex) {
    if (carIndex < 0 || carIndex >= k_maxCars) {
        throw base::ArgumentOutOfRangeException(
            "carIndex", base::Format("Trying to add invalid carIndex {0} to span {1}", carIndex, spanIndex));
    }
    if (spanIndex < 0 || static_cast<size_t>(spanIndex) >= spanCars.size()) throw base::IndexOutOfRangeException();
    // Setting a bit twice changes nothing, so touched spans may coincide. Car 3 added to a mask of
    // 1 gives 9.
    spanCars[static_cast<size_t>(spanIndex)] |= uint32_t{1} << carIndex;
}

void SpanCarMap::ResetSpans() {
    for (uint32_t& mask : spanCars) mask = 0;
}

void SpanCarMap::TouchSpans(const CarSpans& car) {
    if (car.Layout == nullptr) throw base::NullReferenceException();
    AddSpanCar(car.PrevSpan, car.CarIndex);
    AddSpanCar(car.NextSpan, car.CarIndex);
    // Squared lengths avoid a square root: the limit 30.25 is 5.5 times 5.5. The outer two spans
    // are added together or not at all.
    if (car.Layout->GetSquaredDistanceBetweenSpans(car.PrevPrevSpan, car.NextNextSpan) < k_carLengthSqr) {
        AddSpanCar(car.PrevPrevSpan, car.CarIndex);
        AddSpanCar(car.NextNextSpan, car.CarIndex);
    }
}

}  // namespace QZSimulation
