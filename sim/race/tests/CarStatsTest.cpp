/*
 * Pins the arithmetic that spreads a car's stats over six components, builds loadouts for two
 * drivers and scales both within caps. Caps gives the card limits the tests share, and EvenCar a
 * car whose totals are easy to work out; a test that needs another limit changes its own copy.
 * Component stats are limited by their sum over the car, while driver stats are limited one driver
 * at a time, so expected values come from sums of six in one case and single values in the other.
 * The last tests cover which stats a type holds and how flags turn into stats.
 */
#include "sim/race/CarStats.h"

#include "base/Exceptions.h"
#include "sim/race/MinMaxStats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pitlune::CardStatFlag;
using pitlune::CardStatFlagExtensions;
using pitlune::CarStats;
using pitlune::ComponentStats;
using pitlune::DriverStats;
using pitlune::ECarStat;
using pitlune::MinMaxStats;

// Card caps of 100 speed, 37 cornering, 60 power unit, 30 + 20 qualifying, 10 drag reduction
// and 80 for every driver stat; boosts add half again on top.
MinMaxStats Caps() {
    // Fields not set below keep their defaults. Later expectations rely on two of them: a
    // component sum of at least 6 and a driver stat of at least 3.
    MinMaxStats stats = MinMaxStats::Defaults();
    auto& maxed = stats.MaxedStatValues;
    maxed.Speed.Base = 100;
    maxed.Cornering.Base = 37;
    maxed.PowerUnit.Base = 60;
    maxed.DRS.Base = 10;
    // Qualifying has separate component and driver halves and gets no boost below, so its caps
    // stay at 30 and 20 with buffs on.
    maxed.Qualifying.BaseComponent = 30;
    maxed.Qualifying.BaseDriver = 20;
    for (auto* driver : {&maxed.Overtaking, &maxed.Defending, &maxed.TyreManagement, &maxed.RaceStart}) {
        driver->Base = 80;
    }
    for (auto* stat : {&maxed.Speed, &maxed.Cornering, &maxed.PowerUnit, &maxed.DRS, &maxed.Overtaking,
                       &maxed.Defending, &maxed.TyreManagement, &maxed.RaceStart}) {
        stat->Boost = 0.5f;
    }
    return stats;
}

// brakes, front wing, rear wing, suspension, engine, gearbox
std::vector<int32_t> SpreadOf(const CarStats& car, int32_t ComponentStats::*member) {
    // This is also the order in which leftover points are handed out, so the larger shares come
    // first in a spread.
    return {car.m_brakes.*member, car.m_frontWing.*member, car.m_rearWing.*member,
            car.m_suspension.*member, car.m_engine.*member, car.m_gearbox.*member};
}

// The target sum is a = n * cap, rounded half to even. Each component gets b = floor(n * cap / 6),
// and the remainder r = a - 6 * b goes out one point at a time. For 1.0 of 100 that is a = 100, b
// = 16, r = 4: brakes, both wings and suspension get 17, engine and gearbox 16.
TEST(CarStatsTest, SetComponentStatsGivesTheRemainderToTheBrakesFirst) {
    struct Case {
        float n;
        ECarStat stat;
        bool withBuffs;
        int32_t ComponentStats::*member;
        std::vector<int32_t> spread;
    };
    const Case cases[] = {
        {1.0f, ECarStat::Speed, false, &ComponentStats::Speed, {17, 17, 17, 17, 16, 16}},
        // 18.5 halves to even: 18, exactly 3 for each component.
        {0.5f, ECarStat::Cornering, false, &ComponentStats::Cornering, {3, 3, 3, 3, 3, 3}},
        // With buffs the cap is 150: a = 150, b = 25, nothing left over.
        {1.0f, ECarStat::Speed, true, &ComponentStats::Speed, {25, 25, 25, 25, 25, 25}},
        // Qualifying ignores buffs: cap 30 at 0.7 gives a = 21, b = 3, r = 3.
        {0.7f, ECarStat::Qualifying, true, &ComponentStats::Qualifying, {4, 4, 4, 3, 3, 3}},
        // n = 0.95 of 60: a = 57, b = floor(9.5) = 9, r = 3.
        {0.95f, ECarStat::PowerUnit, false, &ComponentStats::PowerUnit, {10, 10, 10, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        CarStats car;
        car.SetComponentStats(c.n, c.stat, Caps(), c.withBuffs);
        EXPECT_EQ(SpreadOf(car, c.member), c.spread) << static_cast<int>(c.stat) << " at " << c.n;
    }
}

TEST(CarStatsTest, SetComponentStatsSpecialStats) {
    // Rounding up by six points gives every component one more.
    MinMaxStats caps = Caps();
    caps.MaxedStatValues.Speed.Base = 12;
    CarStats car;
    // b comes from the unrounded 11.88 / 6 while a is rounded up to 12, which is how the remainder
    // can reach a full six.
    car.SetComponentStats(0.99f, ECarStat::Speed, caps, false);  // a = 12, b = floor(1.98) = 1, r = 6
    EXPECT_EQ(SpreadOf(car, &ComponentStats::Speed), (std::vector<int32_t>{2, 2, 2, 2, 2, 2}));

    CarStats drs;
    // Drag reduction is not spread over the car: the whole value goes to the rear wing.
    drs.SetComponentStats(1.0f, ECarStat::Drs, Caps(), false);
    EXPECT_EQ(drs.m_rearWing.DRS, 10);
    EXPECT_EQ(drs.m_frontWing.DRS, 0);
    EXPECT_EQ(drs.GetCarDrsLevel(), 10);

    CarStats pit;
    // Pit stop time is accepted without an exception, but nothing is written.
    pit.SetComponentStats(1.0f, ECarStat::PitStopTime, Caps(), false);
    EXPECT_EQ(pit, CarStats{});

    CarStats untouched;
    try {
        // The stat is rejected before a field changes, so a caller that catches the exception
        // still has the car it started with.
        untouched.SetComponentStats(1.0f, ECarStat::Overtaking, Caps(), false);
        FAIL();
    } catch (const base::ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("Stat Overtaking is NOT a component stat!"), std::string::npos);
    }
    EXPECT_EQ(untouched, CarStats{});
}

TEST(CarStatsTest, GeneratedLoadouts) {
    // The getter returns a fraction for a driver index and a stat: 1 reaches the cap and 0 the
    // minimum. With buffs on, the speed cap is 100 * 1.5 = 150.
    const CarStats max = CarStats::CreateLoadout([](int32_t, ECarStat) { return 1.0f; }, Caps(), true);
    EXPECT_EQ(max.m_driver1.Overtaking, 120);  // lerp(3, 80 * 1.5, 1)
    EXPECT_EQ(max.m_driver2.Qualifying, 20);   // qualifying uses the driver card cap
    EXPECT_EQ(max.GetCarSpeedLevel(), 150);
    EXPECT_EQ(max.GetCarQualifyingLevel(), 30);
    EXPECT_EQ(max.GetCarDrsLevel(), 0);  // the drag-reduction stat is never generated
    // Caps left at the defaults of pit stop 0 below a minimum of 6.
    EXPECT_NEAR(max.m_gearbox.PitStopTime, 0.5833333f, 1e-6f);
    // Both drivers count in full, 2 * 500 = 1000, but of the six components the engine alone
    // contributes its speed, cornering and power unit shares.
    EXPECT_EQ(max.m_teamScore, 2 * (120 * 4 + 20) + max.m_engine.Speed + max.m_engine.Cornering +
                                   max.m_engine.PowerUnit);

    const CarStats min = CarStats::CreateLoadout([](int32_t, ECarStat) { return 0.0f; }, Caps(), false);
    EXPECT_EQ(min.m_driver1.Blocking, 3);
    EXPECT_EQ(min.m_frontWing.PitStopTime, 0.5f);

    MinMaxStats pitCapped = Caps();
    pitCapped.MaxedStatValues.PitStopTime = 12;
    const CarStats capped = CarStats::CreateLoadout([](int32_t, ECarStat) { return 1.0f; }, pitCapped, false);
    EXPECT_EQ(capped.m_brakes.PitStopTime, 1.0f);
    // The car's value is the sum over the six components, 6 * 1.0.
    EXPECT_EQ(capped.PitStopTime(), 6.0f);

    // The getter is asked per driver and per stat.
    const CarStats split = CarStats::CreateLoadout(
        [](int32_t driver, ECarStat stat) { return driver == 1 && stat == ECarStat::TyreUse ? 1.0f : 0.0f; }, Caps(),
        false);
    // Driver indices count from 0, so index 1 in the getter is m_driver2.
    EXPECT_EQ(split.m_driver2.TyreUse, 80);
    EXPECT_EQ(split.m_driver1.TyreUse, 3);
}

// Car totals are six times these fields: an argument of 10 gives 60 speed, 30 cornering, 60 power
// unit and 12 qualifying. Cornering uses integer division, so an odd argument rounds it down.
CarStats EvenCar(int32_t perComponent) {
    CarStats car;
    for (ComponentStats* c : {&car.m_frontWing, &car.m_rearWing, &car.m_suspension, &car.m_engine, &car.m_gearbox,
                              &car.m_brakes}) {
        c->Speed = perComponent;
        c->Cornering = perComponent / 2;
        c->PowerUnit = perComponent;
        c->Qualifying = 2;
        c->DRS = 1;
        c->PitStopTime = 0.75f;
    }
    car.m_driver1 = DriverStats(40);
    car.m_driver2 = DriverStats(60);
    return car;
}

TEST(CarStatsTest, ComponentsModifierScalesAndStopsAtTheCaps) {
    CarStats nearlyOne = EvenCar(10);
    nearlyOne.ApplyComponentsModifier(1.0000001f, Caps());
    EXPECT_EQ(nearlyOne, EvenCar(10));

    // Speed 60 doubled would pass the card cap of 100, so it scales by 100 / 60 instead.
    CarStats doubled = EvenCar(10);
    // The cap is checked stat by stat, so one stat at its limit does not hold back the others:
    // qualifying still doubles while power unit stays where it is.
    doubled.ApplyComponentsModifier(2.0f, Caps());
    EXPECT_EQ(doubled.m_brakes.Speed, 17);       // round(1.6666666 * 10)
    EXPECT_EQ(doubled.m_brakes.Cornering, 6);    // 30 -> 60 > 37: factor 37 / 30
    EXPECT_EQ(doubled.m_brakes.PowerUnit, 10);   // 120 > 60: factor 60 / 60
    EXPECT_EQ(doubled.m_brakes.Qualifying, 4);   // 24 fits under 30: plain factor 2
    EXPECT_EQ(doubled.m_brakes.DRS, 1);          // a scaled car keeps its drag-reduction stat
    EXPECT_EQ(doubled.m_brakes.PitStopTime, 0.75f);

    // Scaling down stops at the minimum sum of 6.
    CarStats halved = EvenCar(2);
    halved.ApplyComponentsModifier(0.25f, Caps());
    EXPECT_EQ(halved.m_engine.Speed, 1);  // 12 * 0.25 = 3 < 6: factor 6 / 12
}

TEST(CarStatsTest, DriversModifierRoundsAndClamps) {
    CarStats car = EvenCar(10);
    // A modifier of 1 does not clamp either: the first driver's qualifying stays at 40 although
    // its cap is 20, and drops to 20 with the next call.
    car.ApplyDriversModifier(1.0f, Caps());
    EXPECT_EQ(car.m_driver1, DriverStats(40));
    car.ApplyDriversModifier(1.5f, Caps());
    EXPECT_EQ(car.m_driver1.Overtaking, 60);
    EXPECT_EQ(car.m_driver1.Qualifying, 20);  // the driver half of the qualifying cap
    EXPECT_EQ(car.m_driver2.Overtaking, 80);  // 90 clamped to the card cap
    // Works on the values the previous call left behind: 60 * 0.01 = 0.6 is raised to the driver
    // minimum of 3.
    car.ApplyDriversModifier(0.01f, Caps());
    EXPECT_EQ(car.m_driver1, DriverStats(3));
}

TEST(CarStatsTest, StatReadsAndSums) {
    CarStats car = EvenCar(10);
    car.m_driver2.Qualifying = 9;
    car.m_rearWing.DRS = 7;
    // Qualifying adds the chosen driver's own value to the component sum of 6 * 2 = 12. Index 0 is
    // m_driver1; the index 5 used below reads m_driver2, just as 1 does.
    EXPECT_EQ(car.GetStat(ECarStat::Qualifying, 1), 9.0f + 12.0f);
    EXPECT_EQ(car.GetStat(ECarStat::Qualifying, 0), 40.0f + 12.0f);
    // Read from the rear wing alone; the 1 that EvenCar gave the other components is not added.
    EXPECT_EQ(car.GetStat(ECarStat::Drs, 0), 7.0f);
    EXPECT_EQ(car.GetStat(ECarStat::Blocking, 5), 60.0f);
    EXPECT_EQ(car.GetStat(ECarStat::PitStopTime, 0), 4.5f);
    EXPECT_EQ(car.Speed(0.5f), 30.0f);
    EXPECT_EQ(car.GetTotalQualifyingLevel(1), 21);
    EXPECT_EQ(car.GetDriversPowerLevel(), 5 * 40 + 4 * 60 + 9);
    EXPECT_THROW(car.GetStat(static_cast<ECarStat>(42), 0), base::Exception);
}

TEST(CarStatsTest, MemberStatAccess) {
    ComponentStats component;
    // Integer stats are cut towards zero, so 7.9 becomes 7 and -2.7 becomes -2, where rounding
    // down would give -3.
    component.SetStat(ECarStat::Speed, 7.9f);
    component.SetStat(ECarStat::Drs, -2.7f);
    component.SetStat(ECarStat::PitStopTime, 1.75f);
    component.SetStat(ECarStat::Blocking, 5.0f);
    EXPECT_EQ(component.Speed, 7);
    EXPECT_EQ(component.DRS, -2);
    EXPECT_EQ(component.PitStopTime, 1.0f);
    EXPECT_EQ(component.GetStat(ECarStat::Blocking), 0.0f);
    // 591 is 512 + 64 + 8 + 4 + 2 + 1 and 496 is 256 + 128 + 64 + 32 + 16, so the two masks share
    // a single bit, 64.
    EXPECT_EQ(static_cast<int32_t>(ComponentStats::GetIncludedStats()), 591);
    EXPECT_EQ(static_cast<int32_t>(DriverStats::GetIncludedStats()), 496);

    DriverStats driver;
    driver.SetStat(ECarStat::TyreUse, 12);
    // Speed is not a driver stat: the write is dropped, the read gives 0 and the power level stays
    // at 12.
    driver.SetStat(ECarStat::Speed, 99);
    EXPECT_EQ(driver.GetStat(ECarStat::TyreUse), 12);
    EXPECT_EQ(driver.GetStat(ECarStat::Speed), 0);
    EXPECT_EQ(driver.PowerLevel(), 12);
}

TEST(CarStatsTest, CardStatFlagConversions) {
    // The list has its own fixed order. The order in which flags are written cannot matter, since
    // combining them with OR does not record it.
    EXPECT_EQ(CardStatFlagExtensions::ConvertToStats(CardStatFlag::Speed | CardStatFlag::DRS | CardStatFlag::Blocking),
              (std::vector<ECarStat>{ECarStat::Speed, ECarStat::Blocking, ECarStat::Drs}));
    EXPECT_TRUE(CardStatFlagExtensions::ConvertToStats(CardStatFlag::None).empty());
    EXPECT_EQ(CardStatFlagExtensions::ConvertSingleStat(CardStatFlag::TyreUse), ECarStat::TyreUse);
    EXPECT_EQ(CardStatFlagExtensions::ConvertSingleStat(CardStatFlag::DRS), ECarStat::Drs);
    // A single-stat conversion needs exactly one flag, so both an empty set and a pair must fail.
    for (CardStatFlag bad : {CardStatFlag::None, CardStatFlag::Speed | CardStatFlag::Cornering}) {
        try {
            CardStatFlagExtensions::ConvertSingleStat(bad);
            FAIL();
        } catch (const base::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "cardStatFlag");
            EXPECT_NE(std::string(e.what()).find("Unsupported CardStatFlag"), std::string::npos);
        }
    }
    EXPECT_TRUE(pitlune::ECarStatExtensions::IsZeroBasedStat(ECarStat::Drs));
    EXPECT_FALSE(pitlune::ECarStatExtensions::IsZeroBasedStat(ECarStat::Speed));
}

}  // namespace
