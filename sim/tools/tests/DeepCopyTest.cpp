#include "sim/tools/DeepCopy.h"

#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

namespace QZSimulation::MetricsTool {
namespace {

TEST(DeepCopyTest, RulesCopiesShareNoNestedRange) {
    const pitlune::GameRules original;
    ASSERT_TRUE(original.DriverTyreWearScale);
    ASSERT_TRUE(original.PowerUnitSettings.DrainagePerLapScale.Attack);

    const auto copy = DeepCopy(original);
    EXPECT_NE(copy->DriverTyreWearScale.get(), original.DriverTyreWearScale.get());
    EXPECT_NE(copy->PowerUnitSettings.DrainagePerLapScale.Attack.get(),
              original.PowerUnitSettings.DrainagePerLapScale.Attack.get());

    // A change inside the copy's ranges stays in the copy.
    const float attackMax = original.PowerUnitSettings.DrainagePerLapScale.Attack->Max;
    copy->PowerUnitSettings.DrainagePerLapScale.Attack->Max = attackMax + 5.0f;
    copy->DriverTyreWearScale->Min = 0.75f;
    EXPECT_EQ(original.PowerUnitSettings.DrainagePerLapScale.Attack->Max, attackMax);
    EXPECT_EQ(original.DriverTyreWearScale->Min, 0.0f);
    EXPECT_EQ(copy->TimeWarp, original.TimeWarp);
}

}  // namespace
}  // namespace QZSimulation::MetricsTool
