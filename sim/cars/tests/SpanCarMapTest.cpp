#include "sim/cars/SpanCarMap.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/tests/TrackTestSupport.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace QZSimulation {
namespace {

// The least a car gives the map: its index and the spans of its racing line.
struct FakeCar {
    int32_t index = 0;
    int32_t prevPrev = 0;
    int32_t prev = 0;
    int32_t next = 0;
    int32_t nextNext = 0;
    const TrackLayout* layout = nullptr;
};

SpanCarMap::CarSpans TouchedSpansOf(const FakeCar& car) {
    return {car.index, car.layout, car.prevPrev, car.prev, car.next, car.nextNext};
}

// Spans 2 m apart along +z, so spans two apart are 4 m apart and three apart 6 m.
TrackLayout CloseSpans(int count) {
    TrackLayout layout;
    for (int i = 0; i < count; ++i) {
        const float z = 2.0f * static_cast<float>(i);
        layout.spans.emplace_back(SpanDirection::Straight, KilnEngineNetStandard::HVector3(-5.0f, 0.0f, z),
                                  KilnEngineNetStandard::HVector3(5.0f, 0.0f, z), 0.5f, 0, 0, 0.0f);
    }
    layout.NumMainLoopSpans = count;
    return layout;
}

uint32_t Bit(int car) { return uint32_t{1} << car; }

TEST(SpanCarMapTest, CarsMarkTheSpansTheyTouch) {
    const TrackLayout layout = CloseSpans(40);
    SpanCarMap map(layout.NumSpans());
    std::vector<FakeCar> cars = {
        // Racing-line spans close together (4 m from the one before to the one after): four spans.
        {3, 9, 10, 11, 11, &layout},
        // A second car on the same spans.
        {5, 10, 11, 12, 12, &layout},
        // Spread over 12 m: only its own two spans.
        {7, 20, 22, 24, 26, &layout},
        // Previous and next span the same: one bit, once.
        {31, 32, 33, 33, 34, &layout},
    };
    map.UpdateTouchedSpans(cars);
    EXPECT_EQ(map.GetSpanCars(9), Bit(3));
    EXPECT_EQ(map.GetSpanCars(10), Bit(3) | Bit(5));
    EXPECT_EQ(map.GetSpanCars(11), Bit(3) | Bit(5));
    EXPECT_EQ(map.GetSpanCars(12), Bit(5));
    EXPECT_EQ(map.GetSpanCars(13), 0u);
    EXPECT_EQ(map.GetSpanCars(20), 0u);
    EXPECT_EQ(map.GetSpanCars(22), Bit(7));
    EXPECT_EQ(map.GetSpanCars(24), Bit(7));
    EXPECT_EQ(map.GetSpanCars(26), 0u);
    EXPECT_EQ(map.GetSpanCars(33), 0x80000000u);
    EXPECT_EQ(map.GetSpanCars(32), 0x80000000u);
    EXPECT_EQ(map.GetSpanCars(34), 0x80000000u);

    // Rebuilding clears the marks of the last step first.
    cars.resize(1);
    cars[0] = {3, 1, 2, 3, 4, &layout};
    map.UpdateTouchedSpans(cars);
    EXPECT_EQ(map.GetSpanCars(10), 0u);
    EXPECT_EQ(map.GetSpanCars(2), Bit(3));
    EXPECT_EQ(map.AllSpanCars().size(), 40u);
}

TEST(SpanCarMapTest, PointersToCarsWorkAsWell) {
    const TrackLayout layout = CloseSpans(10);
    SpanCarMap map(layout.NumSpans());
    std::vector<std::shared_ptr<FakeCar>> cars = {std::make_shared<FakeCar>(FakeCar{2, 0, 1, 2, 3, &layout})};
    map.UpdateTouchedSpans(cars);
    EXPECT_EQ(map.GetSpanCars(1), Bit(2));
}

TEST(SpanCarMapTest, InvalidCarsAndSpansAreRefused) {
    SpanCarMap map(5);
    map.AddSpanCar(4, 31);
    EXPECT_EQ(map.GetSpanCars(4), 0x80000000u);
    for (int car : {32, -1, 1000}) {
        try {
            map.AddSpanCar(2, car);
            ADD_FAILURE() << car;
        } catch (const base::ArgumentOutOfRangeException& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Trying to add invalid carIndex " + std::to_string(car) + " to span 2 (Parameter 'carIndex')");
        }
        EXPECT_EQ(map.GetSpanCars(2), 0u);
    }
    EXPECT_THROW(map.AddSpanCar(5, 0), base::IndexOutOfRangeException);
    EXPECT_THROW(map.GetSpanCars(-1), base::IndexOutOfRangeException);
    map.ResetSpans();
    EXPECT_EQ(map.GetSpanCars(4), 0u);
    EXPECT_THROW(SpanCarMap(-1), base::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace QZSimulation
