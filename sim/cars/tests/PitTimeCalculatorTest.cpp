// The crew's time in the bay: the team's pit-stop time spread by the lap's random factor,
// shortened by a boost, floored at 0.1 s, and warped to the race's clock.

#include "sim/cars/PitTimeCalculator.h"

#include "sim/race/CarStats.h"
#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <memory>

namespace QZSimulation {
namespace {

pitlune::CarStats StatsWithPitStopTime(float seconds) {
    pitlune::CarStats stats;
    // Spread over two components: the team's time is their sum.
    stats.m_engine.PitStopTime = seconds * 0.5f;
    stats.m_gearbox.PitStopTime = seconds * 0.5f;
    return stats;
}

TEST(PitTimeCalculatorTest, TyreChangeTimeSpreadsWithTheRandomFactorAndShrinksWithTheBoost) {
    struct Case {
        float teamTime;
        float randomness;
        float factor;
        float boostScale;
        float expected;
    };
    const Case cases[] = {
        {4.0f, 0.2f, 0.0f, 0.0f, 3.2f},   // the fastest of the spread
        {4.0f, 0.2f, 0.5f, 0.0f, 4.0f},   // the team's own time
        {4.0f, 0.2f, 1.0f, 0.0f, 4.8f},   // the slowest
        {4.0f, 0.2f, -3.0f, 0.0f, 3.2f},  // factors are clamped to [0, 1]
        {4.0f, 0.2f, 7.0f, 0.0f, 4.8f},
        {4.0f, 0.2f, 1.0f, 1.0f, 2.4f},   // a full boost halves the stop
        {4.0f, 0.2f, 0.5f, 0.6f, 2.5f},
        {4.0f, 0.0f, 0.9f, 0.0f, 4.0f},   // no randomness
        {0.04f, 0.2f, 0.5f, 0.0f, 0.1f},  // a stat below 0.1 s counts as 0.1 s
        {0.0f, 0.2f, 1.0f, 0.0f, 0.12f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.teamTime << " s, factor " << c.factor << ", boost " << c.boostScale);
        auto rules = std::make_shared<pitlune::GameRules>();
        rules->PitTimeRandomness = c.randomness;
        const PitTimeCalculator calculator(rules, StatsWithPitStopTime(c.teamTime));
        EXPECT_NEAR(calculator.GetPitTyreChangeTime(c.factor, c.boostScale), c.expected, 1e-5f);
    }
}

TEST(PitTimeCalculatorTest, ServerTimeAndRepairPenaltyComeFromTheRules) {
    auto rules = std::make_shared<pitlune::GameRules>();
    rules->TimeWarp = 1.6f;
    rules->BreakdownRepairPenaltyConstant = 2.5f;
    const PitTimeCalculator calculator(rules, StatsWithPitStopTime(3.0f));
    EXPECT_FLOAT_EQ(calculator.ToServerTime(2.0f), 3.2f);
    EXPECT_FLOAT_EQ(PitTimeCalculator::ToServerTime(2.0f, 0.5f), 1.0f);
    EXPECT_EQ(calculator.GetBreakdownRepairPenaltyConstant(), 2.5f);
    EXPECT_THROW(PitTimeCalculator(nullptr, StatsWithPitStopTime(3.0f)), base::NullReferenceException);
}

}  // namespace
}  // namespace QZSimulation
