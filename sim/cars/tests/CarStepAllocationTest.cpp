// A race step allocates nothing once the race is under way: a full field on the road circuit,
// with the race director, the car manager's rank and gap updates and the tick exports the
// server sends, counted allocation by allocation. Only a step that writes a log line may
// allocate (the line's text).
//
// The global allocation functions are replaced for this whole test binary (the one counter of
// base/testing); under the sanitizers, which bring their own, the checks are skipped.

#include "base/testing/AllocationCounter.h"
#include "sim/cars/RaceDirector.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"

#include "sim/cars/TickRecords.h"
#include "net/realtime/codec/testing/RecordingLogger.h"
#include "sim/race/DisabledRaceManipulator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation {
namespace {

// The allocations made since it was made.
class AllocationCount {
public:
    int64_t Count() const { return base::testing::AllocationCount() - m_start; }

private:
    int64_t m_start = base::testing::AllocationCount();
};

TEST(CarStepAllocationTest, TheCounterSeesAnAllocation) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    // Kept beyond the test, so the allocation cannot be optimised away.
    static std::vector<int32_t> kept;
    kept.clear();
    kept.shrink_to_fit();
    AllocationCount count;
    kept.assign(1000, 1);
    EXPECT_EQ(count.Count(), 1);
}

TEST(CarStepAllocationTest, AFullFieldRacesWithoutAllocatingInStepsThatLogNothing) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    // Counting a line allocates nothing.
    auto logger = std::make_shared<pitlune::testing::RecordingLogger>(pitlune::testing::RecordingLogger::Keep::CountOnly);
    testing::TestRace race(testing::RoadLayout(), testing::ShippedRules(), 7, 4);
    race.CarLogger = logger;
    race.AddSafetyCar();
    for (int32_t i = 0; i < 24; ++i) race.AddAICar(0.1f + 0.035f * static_cast<float>(i), i / 2, i % 2);
    race.Start();
    RaceDirector director(race.Rules, *race.Cars, race.State, std::make_shared<pitlune::DisabledRaceManipulator>(),
                          logger);
    director.Init();
    std::vector<Messages::CarTickFast> fastTicks(static_cast<std::size_t>(race.Cars->NumCars()));
    std::vector<Messages::CarTickSlow> slowTicks(static_cast<std::size_t>(race.Cars->NumCars()));
    const float dt = testing::TestRace::k_realStep * race.Rules->TimeWarp;

    int32_t quietSteps = 0;
    int32_t allocatingSteps = 0;
    int32_t pitStops = 0;
    for (int32_t step = 0; step < 5000; ++step) {
        const int64_t linesBefore = logger->LineCount();
        int64_t allocations = 0;
        {
            AllocationCount count;
            race.Step();
            race.Cars->MarkGapTimes(race.State->ElapsedSimTime);
            director.Update(dt);
            if (step % 10 == 0) race.Cars->Update();
            race.Cars->GetFastTicks(fastTicks);
            if (step % 30 == 0) race.Cars->GetSlowTicks(slowTicks);
            allocations = count.Count();
        }
        if (logger->LineCount() != linesBefore) continue;
        ++quietSteps;
        if (allocations != 0) {
            ++allocatingSteps;
            ADD_FAILURE() << "step " << step << " allocated " << allocations << " times without logging";
            if (allocatingSteps > 5) break;
        }
    }
    for (ServerCar* car : race.Cars->FastServerCars()) pitStops += car->NumPitStops();
    // Most steps log nothing, and the run saw the race's events: its pit stops among them.
    EXPECT_GT(quietSteps, 4500);
    EXPECT_GT(pitStops, 0);
    EXPECT_EQ(allocatingSteps, 0);
}

}  // namespace
}  // namespace QZSimulation
