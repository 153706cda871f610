/*
 * Checks the arithmetic and the error behaviour of the race rule value types: ranges, lookups by
 * enumeration, race progress, weighted stat totals and stat caps. The tests share no objects, so
 * they can run in any order, and several of them walk a table of inputs with literal results.
 * Argument errors go through one helper that turns the exception into its message, which makes the
 * exact wording part of what is checked. Where EXPECT_EQ compares floats the result must match
 * exactly; EXPECT_FLOAT_EQ leaves room for rounding.
 */
#include "base/Exceptions.h"
#include "base/JsonReader.h"
#include "sim/race/DrivingStyleValue.h"
#include "sim/race/LoadoutStatsValue.h"
#include "sim/race/MaxedLoadoutSetting.h"
#include "sim/race/MinMaxFloat.h"
#include "sim/race/RaceDurationValue.h"
#include "sim/race/TyreValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pitlune {
namespace {

// Runs the call and hands back the message of the argument error it throws. A call that returns
// normally gives "no error", which then shows up as a text mismatch; an exception of another type
// is not caught here and fails the test.
template <typename F>
std::string ArgumentMessage(F&& f) {
    try {
        f();
    } catch (const base::ArgumentException& e) {
        return e.what();
    }
    return "no error";
}

TEST(RuleValues, Ranges) {
    // The range runs downwards, so code that assumed Min is below Max would fail here. For t = 1.5
    // the line gives 30 + 1.5 * (15 - 30) = 7.5, while Get holds t at 1 and answers 15.
    const MinMaxFloat falling(30.0f, 15.0f);
    struct Case {
        float t;
        float clamped;
        float unclamped;
    };
    const Case cases[] = {{0.0f, 30.0f, 30.0f}, {1.0f, 15.0f, 15.0f}, {1.5f, 15.0f, 7.5f}, {-1.0f, 30.0f, 45.0f},
                          {0.5f, 22.5f, 22.5f}};
    for (const Case& c : cases) {
        EXPECT_EQ(falling.Get(c.t), c.clamped) << c.t;
        EXPECT_EQ(falling.GetUnclamped(c.t), c.unclamped) << c.t;
    }

    // The constructor brings both ends into 0..1 but does not sort them, so Min may end up above
    // Max.
    const MinMax01 built(1.2f, -0.1f);
    EXPECT_EQ(built.Min, 1.0f);
    EXPECT_EQ(built.Max, 0.0f);
    EXPECT_EQ(MinMax01().Max, 1.0f);
    // Reading from JSON keeps the ends as written, without the constructor's limits. Get then
    // works from those raw ends: 1.2 + 0.5 * (-0.1 - 1.2) = 0.55.
    const auto read = base::ReadJson<MinMax01>(R"({"Min": 1.2, "Max": -0.1})", "range");
    EXPECT_EQ(read.Min, 1.2f);
    EXPECT_EQ(read.Max, -0.1f);
    EXPECT_FLOAT_EQ(read.Get(0.5f), 0.55f);

    EXPECT_THROW(RequireRange(std::shared_ptr<MinMaxFloat>()), base::NullReferenceException);
}

TEST(RuleValues, LookupsByEnumeration) {
    // The braces fill the members in declaration order, which puts Medium last, after Wet. Four
    // different values make a swapped pair visible.
    const TyreValue tyres{1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_EQ(tyres.GetValueForTyreType(ETyreType::Soft), 1.0f);
    EXPECT_EQ(tyres.GetValueForTyreType(ETyreType::Hard), 2.0f);
    EXPECT_EQ(tyres.GetValueForTyreType(ETyreType::Wet), 3.0f);
    EXPECT_EQ(tyres.GetValueForTyreType(ETyreType::Medium), 4.0f);
    EXPECT_EQ(ArgumentMessage([&] { tyres.GetValueForTyreType(ETyreType::None); }), "Invalid tyre type None");
    // A number outside the enumeration appears in the message as digits instead of a name.
    EXPECT_EQ(ArgumentMessage([&] { tyres.GetValueForTyreType(static_cast<ETyreType>(9)); }), "Invalid tyre type 9");

    const DrivingStyleValue styles{0.5f, 1.0f, 2.0f};
    EXPECT_EQ(styles.GetValueForDrivingStyle(EDrivingStyle::Conserve), 0.5f);
    EXPECT_EQ(styles.GetValueForDrivingStyle(EDrivingStyle::Attack), 2.0f);
    EXPECT_EQ(ArgumentMessage([&] { styles.GetValueForDrivingStyle(EDrivingStyle::None); }),
              "Invalid driving style None");

    DrivingStyleMinMaxValue ranges;
    ranges.Conserve = std::make_shared<MinMaxFloat>(-0.5f, -0.7f);
    ranges.Attack = std::make_shared<MinMaxFloat>(1.0f, 0.7f);
    EXPECT_EQ(ranges.GetValueForDrivingStyle(EDrivingStyle::Attack, 2.0f), 0.7f);
    EXPECT_EQ(ranges.GetUnclampedValueForDrivingStyle(EDrivingStyle::Conserve, 0.0f), -0.5f);
    // Neutral was given no range above. A valid style without a range is a null reference error,
    // while None is an argument error.
    EXPECT_THROW(ranges.GetValueForDrivingStyle(EDrivingStyle::Neutral, 0.5f), base::NullReferenceException);
    EXPECT_EQ(ArgumentMessage([&] { ranges.GetValueForDrivingStyle(EDrivingStyle::None, 0.5f); }),
              "Invalid driving style None");

    LoadoutStatsValue weights;
    weights.SpeedScale = 3.0f;
    weights.DefendingScale = 4.0f;
    EXPECT_EQ(weights.Get(ECarStat::Speed), 3.0f);
    EXPECT_EQ(weights.Get(ECarStat::Blocking), 4.0f);
    // Drs answers 1 although no weight was set for it; the other weights start at 0.
    EXPECT_EQ(weights.Get(ECarStat::Drs), 1.0f);
    EXPECT_EQ(ArgumentMessage([&] { weights.Get(static_cast<ECarStat>(10)); }),
              "Could not find value for provided ECarStat!");
    EXPECT_EQ(LoadoutStatsValue(0.2f).QualifyingScale, 0.2f);
}

TEST(RuleValues, RaceDurationProgress) {
    struct Case {
        RaceDurationValue threshold;
        float lap, distance, time;
        float expected;
    };
    // The threshold holds laps, time and distance in thousands, in that order, while Get takes
    // lap, distance, time. In the fourth row the fractions are 1 / 2, 40 / 50 and 1000 / 4000, so
    // 0.8 wins. In the fifth, 1500 / 1000 gives 1.5, which shows that progress is not capped at 1.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, 0.5f, 9000.0f, 100.0f, 0.5f},  // only the lap limit is active
        {{1.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f, 0.0f},
        {{0.0f, 0.0f, 0.0f}, 3.0f, 9000.0f, 100.0f, 0.0f},
        {{2.0f, 50.0f, 4.0f}, 1.0f, 1000.0f, 40.0f, 0.8f},   // the time fraction is the largest
        {{2.0f, 50.0f, 1.0f}, 1.0f, 1500.0f, 40.0f, 1.5f},   // the distance fraction is the largest
        {{-1.0f, -5.0f, 0.0f}, 1.0f, 0.0f, 9.0f, 0.0f},      // negative limits are inactive
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.threshold.Get(c.lap, c.distance, c.time), c.expected);
    // The second argument is a factor to multiply by, the inverse of a length, not a length to
    // divide by.
    EXPECT_EQ(RaceDurationValue::GetLapProgress(2500.0f, 0.0004f), 2500.0f * 0.0004f);
}

TEST(RuleValues, WeightedTotals) {
    LoadoutStatsValue none;
    // With all weights at zero a plain mean would be 0 / 0, so the total has to come back as 0
    // whichever way the flag is set.
    EXPECT_EQ(none.GetTotal(1, 1, 1, 1, 1, 1, 1, 1, 1, true), 0.0f);
    EXPECT_EQ(none.GetTotal(1, 1, 1, 1, 1, 1, 1, 1, 1, false), 0.0f);

    LoadoutStatsValue speedAndCornering;
    speedAndCornering.SpeedScale = 0.5f;
    speedAndCornering.CorneringScale = 0.5f;
    NormalisedCarStats stats;
    stats.Speed = 1.0f;
    // The flag chooses a mean over a plain sum. Here the weights add up to 1, so 0.5 * 1 / (0.5 +
    // 0.5) and 0.5 * 1 agree.
    EXPECT_EQ(speedAndCornering.GetTotal(stats, true), 0.5f);
    EXPECT_EQ(speedAndCornering.GetTotal(stats, false), 0.5f);
    // The last argument is a lower bound: 0.75 replaces the mean of 0.5, and 0.25 leaves it alone.
    EXPECT_EQ(speedAndCornering.GetTotal(stats, true, 0.75f), 0.75f);
    EXPECT_EQ(speedAndCornering.GetTotal(stats, true, 0.25f), 0.5f);

    // The pit-stop weight still counts in the mean though the normalised stats have no such value.
    LoadoutStatsValue withPitStop = speedAndCornering;
    withPitStop.PitStopTimeScale = 1.0f;
    EXPECT_EQ(withPitStop.GetTotal(stats, true), 0.25f);
    // Speed and pit stop are both 1 here: (0.5 * 1 + 1 * 1) / (0.5 + 0.5 + 1) = 0.75.
    EXPECT_EQ(withPitStop.GetTotal(0, 0, 0, 0, 0, 1, 0, 0, 1, true), 0.75f);

    // Arguments go in the order overtaking, blocking, qualifying, tyre use, race start, speed,
    // cornering, power unit, pit stop.
    LoadoutStatsValue distinct;
    distinct.OvertakingScale = 1.0f;
    distinct.DefendingScale = 10.0f;
    distinct.QualifyingScale = 100.0f;
    distinct.TyreManagementScale = 1000.0f;
    distinct.RaceStartScale = 10000.0f;
    // Weights that are powers of ten give each argument its own digit, so a swapped pair changes
    // the number.
    EXPECT_EQ(distinct.GetTotal(1, 2, 3, 4, 5, 0, 0, 0, 0, false), 54321.0f);
}

TEST(RuleValues, StatCaps) {
    // The full total adds up all the fractions: 100 * (1 + 0.1 + 0.2 + 0.05) = 135. The card total
    // leaves out the second and third, which gives 110.
    const MaxedStatSetting stat{100, 0.1f, 0.2f, 0.05f, 0.0f, 0.0f};
    EXPECT_EQ(stat.Total(), 135.0f);
    EXPECT_EQ(stat.CardTotal(), 110);
    // Card totals round halves to even.
    EXPECT_EQ(MaxedStatSetting::GetCardTotal(10.0f, 0.25f, 0.0f, 0.0f), 12);  // 12.5
    // Together with the line above, this rules out both rounding halves up (12.5 would be 13) and
    // cutting off the fraction (13.5 would be 13).
    EXPECT_EQ(MaxedStatSetting::GetCardTotal(10.0f, 0.35f, 0.0f, 0.0f), 14);  // 13.5
    EXPECT_EQ(MaxedStatSetting::GetCardTotal(10.0f, 0.0f, 0.1f, 0.1f), 12);
    EXPECT_EQ(MaxedStatSetting::GetTotal(10.0f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f), 15.0f);

    MaxedLoadoutSetting caps;
    caps.Overtaking = {40, 0.5f, 0.25f, 0.25f, 0.0f, 0.0f};
    caps.Defending = {41, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    caps.TyreManagement = {42, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    caps.RaceStart = {43, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    caps.Speed = {44, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    caps.Cornering = {45, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    caps.PowerUnit = {46, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // The second fraction counts towards the total but not the card: 20 * (1 + 1 + 0.5) = 50
    // against 20 * (1 + 0.5) = 30.
    caps.DRS = {20, 0.0f, 1.0f, 0.0f, 0.0f, 0.5f};
    caps.PitStopTime = 9;
    // Qualifying has two bases, component first and driver second, each with its own fraction: 30
    // * 1.1 = 33 and 20 * 1.5 = 30, together 63.
    caps.Qualifying = {30, 20, 0.1f, 0.5f, 0.0f, 0.0f};

    struct Case {
        ECarStat stat;
        float total;
        int driverCard;     // -1: not a driver stat
        int componentCard;  // -1: not a component stat
    };
    const Case cases[] = {
        {ECarStat::Overtaking, 80.0f, 60, -1}, {ECarStat::Blocking, 41.0f, 41, -1},
        {ECarStat::TyreUse, 42.0f, 42, -1},    {ECarStat::RaceStart, 43.0f, 43, -1},
        {ECarStat::Speed, 44.0f, -1, 44},      {ECarStat::Cornering, 45.0f, -1, 45},
        {ECarStat::PowerUnit, 46.0f, -1, 46},  {ECarStat::Drs, 50.0f, -1, 30},
        {ECarStat::PitStopTime, 9.0f, -1, 9},  {ECarStat::Qualifying, 63.0f, 30, 33},
    };
    for (const Case& c : cases) {
        const std::string name = ToString(c.stat);
        EXPECT_EQ(caps.GetTotal(c.stat), c.total) << name;
        if (c.driverCard >= 0) {
            EXPECT_EQ(caps.GetForDriverCard(c.stat), c.driverCard) << name;
        } else {
            // The driver lookup reports just the stat's name, whereas the component lookup below
            // uses a full sentence.
            EXPECT_EQ(ArgumentMessage([&] { caps.GetForDriverCard(c.stat); }), name);
        }
        if (c.componentCard >= 0) {
            EXPECT_EQ(caps.GetForComponentCard(c.stat), c.componentCard) << name;
        } else {
            EXPECT_EQ(ArgumentMessage([&] { caps.GetForComponentCard(c.stat); }),
                      "Provided ECarStat [" + name + "] is not a Component stat!");
        }
    }
    EXPECT_EQ(ArgumentMessage([&] { caps.GetTotal(static_cast<ECarStat>(12)); }),
              "Could not find value for provided ECarStat: 12!");
    EXPECT_EQ(caps.Qualifying.TotalComponent() + caps.Qualifying.TotalDriver(), caps.Qualifying.Total());
}

}  // namespace
}  // namespace pitlune
