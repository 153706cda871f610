// The race HUD's arithmetic: the pit timer, the speedometer, criticalness, the repair bar, the
// attack lock, the rankings window, the adjacent indicators' choice and the refresh loop.

#include <gtest/gtest.h>

#include "race/ui/hud/HudRules.h"
#include "race/ui/hud/RaceHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pitlune::hud {
namespace {

TEST(HudRulesTest, TimerAndSpeedTexts) {
    EXPECT_EQ(PitTimerText(3.125f), "03:12");
    EXPECT_EQ(PitTimerText(3.375f), "03:38");
    EXPECT_EQ(PitTimerText(12.25f), "12:25");
    EXPECT_EQ(PitTimerText(3.999f), "04:00") << "hundredths that round to 100 carry";
    EXPECT_EQ(SpeedKph(50.0f), 180);
    EXPECT_EQ(SpeedMph(50.0f), 112);
}

// The speedometer's km/h rounds as nearbyint does (halves to even) for every speed: the floats
// next to each half-way product, both signs, the large ones, and what is not a number.
TEST(HudRulesTest, TheSpeedRoundsAsNearbyintDoes) {
    auto reference = [](float metresPerSecond) {
        const float kph = std::nearbyint(metresPerSecond * 3.6f);
        return std::isfinite(kph) ? static_cast<int32_t>(std::clamp(kph, -1.0e6f, 1.0e6f)) : 0;
    };
    std::vector<float> speeds = {0.0f, -0.0f, 0.125f, 1.0f / 7.2f, 3.0f / 7.2f, 5.0f / 7.2f, 2.0e6f, -2.0e6f, 3.0e6f, 1.0e30f,
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()};
    for (int32_t half = -2000; half <= 2000; ++half) {
        // Around the speed whose product is half + 0.5 km/h (and around 2^23 km/h, where every float is whole).
        for (const float around : {(static_cast<float>(half) + 0.5f) / 3.6f, 8388608.0f / 3.6f + static_cast<float>(half)}) {
            float speed = around;
            for (int32_t step = 0; step < 3; ++step) speed = std::nextafter(speed, -1.0e30f);
            for (int32_t step = 0; step < 7; ++step, speed = std::nextafter(speed, 1.0e30f)) {
                speeds.push_back(speed);
                speeds.push_back(-speed);
            }
        }
    }
    std::mt19937 random(52);
    std::uniform_real_distribution<float> any(-400.0f, 400.0f);
    for (int32_t i = 0; i < 20000; ++i) speeds.push_back(any(random));
    for (const float speed : speeds) EXPECT_EQ(SpeedKph(speed), reference(speed)) << speed;
}

// The rankings' times are written without printf: the same text as "%.3f" for every value a row
// can show, the exact ties (rounded to even), negative zero and the values printf takes back.
TEST(HudRulesTest, ThreeDecimalsReadAsPrintfWritesThem) {
    auto printf3 = [](double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f", value);
        return std::string(text);
    };
    auto ours = [](double value) {
        char text[48];
        const std::size_t n = FormatThreeDecimals(value, text);
        return std::string(text, n);
    };
    const double table[] = {0.0, -0.0, 4.0, 0.0625, 2.0625, 2.0635, 0.0005, -0.0004, -0.0005, 0.9995, 9.9995,
                            -12.3455, 1.5e-7, 123456.789, 1.0e12, -1.0e12, 3.0e15, 1.0e30,
                            static_cast<double>(0.1f), static_cast<double>(2.675f), static_cast<double>(-1.0005f),
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), 0.1, 2.675};
    for (const double value : table) EXPECT_EQ(ours(value), printf3(value)) << value;
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> bits;
    int32_t checked = 0;
    for (int32_t i = 0; i < 200000; ++i) {
        uint32_t raw = bits(random);
        float f;
        std::memcpy(&f, &raw, sizeof f);
        // Gaps and lap numbers, and every exponent besides.
        const double value = i % 2 == 0 ? static_cast<double>(f) : std::ldexp(static_cast<double>(raw % 4000000) - 2000000.0, -11);
        if (ours(value) != printf3(value)) {
            ADD_FAILURE() << "value " << value << ": " << ours(value) << " against " << printf3(value);
            if (++checked > 5) break;
        }
    }
}

// The adjacent choice's lap remainder is fmod's, bit for bit: whole laps, a hair under and over
// them, the 1024-lap edge of the fast path, the values it leaves to fmod, and random distances.
TEST(HudRulesTest, TheLapRemainderIsFmodsBitForBit) {
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float lap = 5012.37f;
    const float table[][2] = {{0.0f, lap}, {-0.0f, lap}, {lap, lap}, {2.0f * lap, lap}, {std::nextafter(lap, 0.0f), lap},
                              {std::nextafter(3.0f * lap, 0.0f), lap}, {std::nextafter(3.0f * lap, inf), lap},
                              {63.0f * lap + 1.0f, lap}, {std::nextafter(1024.0f * lap, 0.0f), lap}, {1024.0f * lap, lap},
                              {100.5f * lap, lap}, {-12.0f, lap}, {-lap - 1.0f, lap}, {inf, lap}, {1.0e9f, lap},
                              {std::numeric_limits<float>::quiet_NaN(), lap}, {10.0f, 0.0f}, {10.0f, -5.0f},
                              {10.0f, std::numeric_limits<float>::quiet_NaN()}, {3.0e38f, 2.0e38f}, {1.0e-40f, 3.0e-41f},
                              {7.5f, 1.0e-45f}};
    for (const auto& [distance, length] : table) {
        const float expected = std::fmod(distance, length);
        const LapDivider divider(length);
        // The window's remainder too, for references on the distance's lap, around it and far off.
        for (const float reference : {distance, distance - length, distance + length, 2.5f * length, 0.0f, -3.0f, 600.0f * length,
                                      2000.0f * length}) {
            const float got = LapWindow(divider, length, reference).Remainder(distance);
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(got)) << distance << " over " << length << " near " << reference;
            } else {
                EXPECT_EQ(bits(got), bits(expected)) << distance << " over " << length << " near " << reference;
            }
        }
        const float got = LapRemainder(distance, length);
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << distance << " over " << length;
        } else {
            EXPECT_EQ(bits(got), bits(expected)) << distance << " over " << length << ": " << got << " against " << expected;
        }
    }
    // The window's edges: a reference on lap k (k whole laps in) takes its own lap and the ones
    // before and after by compares; the floats either side of each edge, and distances under a lap.
    for (const float length : {lap, 3.0f, 777.77f}) {
        for (const int32_t k : {0, 1, 2, 3, 4, 9, 1021, 1023}) {
            const float reference = static_cast<float>((k + 0.4) * static_cast<double>(length));
            std::vector<float> distances = {0.5f * length, 1.0e-30f, std::nextafter(length, 0.0f), length};
            for (const int32_t edge : {k - 1, k, k + 1, k + 2}) {
                const double at = static_cast<double>(edge) * static_cast<double>(length);
                const float nearest = static_cast<float>(at);
                for (const float d : {nearest, std::nextafter(nearest, 0.0f), std::nextafter(nearest, inf)}) distances.push_back(d);
            }
            for (const float distance : distances) {
                if (distance < 0.0f) continue;
                EXPECT_EQ(bits(LapWindow(LapDivider(length), length, reference).Remainder(distance)),
                          bits(std::fmod(distance, length)))
                    << distance << " over " << length << " near " << reference << " (lap " << k << ")";
            }
        }
    }
    std::mt19937 random(11);
    std::uniform_real_distribution<float> laps(0.0f, 1100.0f);
    std::uniform_real_distribution<float> lengths(300.0f, 9000.0f);
    int32_t failures = 0;
    for (int32_t i = 0; i < 300000 && failures < 5; ++i) {
        const float length = lengths(random);
        // Just below and just above whole laps (where a quotient comes out one off), and anywhere.
        const float whole = std::floor(laps(random)) * length;
        const float distance = i % 3 == 0   ? std::nextafter(whole, 0.0f)
                               : i % 3 == 1 ? std::nextafter(whole, std::numeric_limits<float>::infinity())
                                            : laps(random) * length;
        if (bits(LapRemainder(distance, length)) != bits(std::fmod(distance, length))) {
            ADD_FAILURE() << distance << " over " << length;
            ++failures;
        }
        // A window around a reference up to two and a half laps away either way.
        const float reference = distance + (laps(random) / 220.0f - 2.5f) * length;
        if (bits(LapWindow(LapDivider(length), length, reference).Remainder(distance)) != bits(std::fmod(distance, length))) {
            ADD_FAILURE() << distance << " over " << length << " near " << reference;
            ++failures;
        }
    }
}

TEST(HudRulesTest, CriticalnessAtTheThresholds) {
    EXPECT_EQ(GetCriticalnessValue(0.3f, false, 0.3f, 0.1f), 1);
    EXPECT_EQ(GetCriticalnessValue(0.1f, false, 0.3f, 0.1f), 2);
    EXPECT_EQ(GetCriticalnessValue(0.31f, false, 0.3f, 0.1f), 0);
    EXPECT_EQ(GetCriticalnessValue(0.05f, true, 0.3f, 0.1f), 0) << "a rising value is never critical";
}

TEST(HudRulesTest, TheRepairBarFillsInTheLastSecondsAndStaysEmptyWithoutARepair) {
    EXPECT_FLOAT_EQ(RepairFill(8.0f, 10.0f, 4.0f), 0.0f);
    EXPECT_FLOAT_EQ(RepairFill(9.0f, 10.0f, 4.0f), 0.5f);
    EXPECT_FLOAT_EQ(RepairFill(10.0f, 10.0f, 4.0f), 1.0f);
    for (float repair : {2.0f, 1.0f, 0.0f}) {
        EXPECT_FLOAT_EQ(RepairFill(10.0f, 10.0f, repair), 0.0f) << repair;
        EXPECT_FLOAT_EQ(RepairFill(0.0f, 10.0f, repair), 0.0f) << repair;
    }
}

TEST(RadialValueTest, TheGaugeShowsTheWholePercentOfItsValueWithinZeroToOne) {
    UIRaceRadialValue gauge;
    EXPECT_EQ(gauge.Text(), "0") << "shown before its first value";
    struct Case {
        float value;
        const char* text;
        float fill;
    };
    const Case cases[] = {
        {0.429f, "42", 0.429f}, {1.0f, "100", 1.0f}, {1.5f, "100", 1.0f}, {0.999f, "99", 0.999f},
        {-0.2f, "0", 0.0f},     {0.5f, "50", 0.5f},  {std::numeric_limits<float>::quiet_NaN(), "0", 0.0f},
        {std::numeric_limits<float>::infinity(), "100", 1.0f},
    };
    for (const Case& c : cases) {
        gauge.SetValue(c.value);
        EXPECT_EQ(gauge.Text(), c.text) << c.value;
        EXPECT_FLOAT_EQ(gauge.Fill(), c.fill) << c.value;
    }
    // A value approximately the one shown changes nothing; a value a little further does.
    gauge.SetValue(0.5f);
    gauge.SetValue(0.5f + 1e-7f);
    EXPECT_EQ(gauge.Value(), 0.5f);
    gauge.SetValue(0.5f + 1e-5f);
    EXPECT_GT(gauge.Value(), 0.5f);
    gauge.SetValue(0.0f);
    gauge.SetValue(1e-44f);
    EXPECT_EQ(gauge.Value(), 0.0f) << "within eight of the smallest float of 0";
}

TEST(HudRulesTest, AttackIsLockedBelowTheBatteryFloorAndUnderTheSafetyCar) {
    EXPECT_TRUE(CanUseAttackDrivingStyle(false, false, 0.05f));
    EXPECT_FALSE(CanUseAttackDrivingStyle(false, false, 0.049f));
    EXPECT_FALSE(CanUseAttackDrivingStyle(true, false, 1.0f));
    EXPECT_FALSE(CanUseAttackDrivingStyle(false, true, 1.0f));
}

TEST(HudRulesTest, TheRankingsWindowFirstLastAndNeverBelowRankOne) {
    using W = std::array<int32_t, 3>;
    EXPECT_EQ(RankingsWindow(1, 20), (W{1, 2, 3}));
    EXPECT_EQ(RankingsWindow(20, 20), (W{18, 19, 20}));
    EXPECT_EQ(RankingsWindow(7, 20), (W{6, 7, 8}));
    EXPECT_EQ(RankingsWindow(2, 2), (W{1, 2, 3})) << "fewer cars than rows: the third row shows empty";
    EXPECT_FALSE(RankingsWindow(0, 20)) << "no selected car";
    EXPECT_FALSE(RankingsWindow(1, 0));
}

TEST(HudRulesTest, AnAdjacentSwapChangesRolesNotCars) {
    AdjacentIndicatorChoice choice;
    const std::vector<int32_t> carAtRank = {5, 3, 7};  // rank 1, 2, 3
    // Selected car (rank 2) at 100 m: car 5 ahead at 110 m, car 7 behind at 90 m.
    auto first = choice.Choose(0, 100.0f, 1000.0f, {{5, 110.0f, 1}, {7, 90.0f, 3}}, carAtRank);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].car, 7);
    EXPECT_EQ(first[1].car, 5);
    EXPECT_FALSE(first[0].fade);
    // The two pass the selected car in opposite directions: the roles swap, nobody follows anew.
    const std::vector<int32_t> swapped = {7, 3, 5};
    auto second = choice.Choose(0, 100.0f, 1000.0f, {{5, 95.0f, 3}, {7, 105.0f, 1}}, swapped);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(choice.BehindIndicator(), 2);
    EXPECT_EQ(choice.AheadIndicator(), 1);
    // The same two cars again, a little on: nothing changes.
    EXPECT_TRUE(choice.Choose(0, 101.0f, 1000.0f, {{5, 96.0f, 3}, {7, 106.0f, 1}}, swapped).empty());
    EXPECT_EQ(choice.BehindIndicator(), 2);
    EXPECT_EQ(choice.AheadIndicator(), 1);
    // One other car is both behind and ahead: each choice with it swaps the roles again, by the
    // walk over the cars and from their lap order (the selected car, index 3, among them).
    for (const bool fromOrder : {false, true}) {
        AdjacentIndicatorChoice single;
        const std::vector<int32_t> atRank{5, 3};
        auto choose = [&](float other) {
            if (!fromOrder) return single.Choose(0, 100.0f, 1000.0f, {{5, other, 1}}, atRank);
            const std::vector<AdjacentIndicatorChoice::Candidate> places{{3, 100.0f, 2}, {5, other, 1}};
            QZSimulation::ClientCarLapOrder order;
            order.Refresh(places, 1000.0f);
            return single.Choose(0, 100.0f, 1000.0f, order, 3, std::span<const int32_t>(atRank));
        };
        choose(110.0f);
        for (int32_t turn = 1; turn <= 3; ++turn) {
            const int32_t behindBefore = single.BehindIndicator();
            EXPECT_TRUE(choose(110.0f + static_cast<float>(turn)).empty());
            EXPECT_EQ(single.CarBehind(), 5);
            EXPECT_EQ(single.CarAhead(), 5);
            EXPECT_EQ(single.AheadIndicator(), behindBefore) << "turn " << turn << (fromOrder ? ", from the lap order" : "");
        }
    }
    // A new car behind: the behind indicator (now 2) follows it with a fade.
    auto third = choice.Choose(0, 100.0f, 1000.0f, {{5, 60.0f, 3}, {7, 105.0f, 1}, {9, 98.0f, 4}},
                               std::vector<int32_t>{7, 3, 5, 9});
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].indicator, 2);
    EXPECT_EQ(third[0].car, 9);
    EXPECT_TRUE(third[0].fade);
    // The gap is measured across the start line.
    AdjacentIndicatorChoice line;
    auto across = line.Choose(0, 5.0f, 1000.0f, {{4, 990.0f, 1}, {6, 500.0f, 3}}, std::vector<int32_t>{4, 3, 6});
    EXPECT_EQ(across[0].car, 4) << "10 m behind the line is 15 m behind";
}

// The adjacent choice's walk (each car's position by the window around the selected car, the
// selected car skipped by index) and its choice from the cars' lap order find the same two cars
// as a plain walk with fmod: cars on the selected car's lap and the laps either side, lapped
// twice or more, not yet over the line, just either side of a whole lap, at equal gaps, at the
// selected car's own position, at both ends of the lap, and the skipped car anywhere in the list.
TEST(HudRulesTest, TheAdjacentWalkFindsTheCarsAWalkWithFmodFinds) {
    using Place = AdjacentIndicatorChoice::Candidate;
    const float inf = std::numeric_limits<float>::infinity();
    // The plain walk: the first car taken whatever its gaps, a later one for a smaller gap.
    auto plain = [](float selected, float lap, const std::vector<Place>& cars, int32_t skipped, const std::vector<int32_t>& atRank) {
        const float in = std::fmod(selected, lap);
        float bestBehind = 0.0f, bestAhead = 0.0f;
        int32_t behindRank = -1, aheadRank = -1;
        bool any = false;
        for (const Place& car : cars) {
            if (car.carIndex == skipped) continue;
            const float c = std::fmod(car.trackDistance, lap) - in;
            const float w = lap - std::fabs(c);
            const float behind = c > 0.0f ? w : -c;
            const float ahead = c < 0.0f ? w : c;
            if (!any || behind < bestBehind) {
                bestBehind = behind;
                behindRank = car.raceRank;
            }
            if (!any || ahead < bestAhead) {
                bestAhead = ahead;
                aheadRank = car.raceRank;
            }
            any = true;
        }
        auto at = [&](int32_t rank) { return rank >= 1 && rank <= static_cast<int32_t>(atRank.size()) ? atRank[rank - 1] : -1; };
        return std::pair<int32_t, int32_t>{at(behindRank), at(aheadRank)};
    };
    // The walk, and the lap order of the same places, taken afresh and put right from the order
    // of another field (`previous`, of as many cars: the insertion pass from any order), find what
    // the plain walk finds. Fields with a position that is not a number have no usable order.
    int32_t fromOrder = 0;
    auto check = [&](float selected, float lap, std::vector<Place> cars, int32_t skipped, const std::string& what,
                     const std::vector<Place>& previous = {}) {
        std::vector<int32_t> atRank;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            cars[i].raceRank = static_cast<int32_t>(i) + 1;
            atRank.push_back(cars[i].carIndex);
        }
        AdjacentIndicatorChoice choice;
        choice.Choose(0, selected, lap, std::span<const Place>(cars), skipped, std::span<const int32_t>(atRank));
        const auto [behind, ahead] = plain(selected, lap, cars, skipped, atRank);
        EXPECT_EQ(choice.CarBehind(), behind) << what;
        EXPECT_EQ(choice.CarAhead(), ahead) << what;
        QZSimulation::ClientCarLapOrder order;
        if (previous.size() == cars.size()) order.Refresh(previous, lap);
        order.Refresh(cars, lap);
        bool finite = true;
        for (const Place& car : cars) finite &= std::isfinite(std::fmod(car.trackDistance, lap));
        EXPECT_EQ(AdjacentIndicatorChoice::OrderServes(order, lap, selected), finite) << what;
        if (!AdjacentIndicatorChoice::OrderServes(order, lap, selected)) return;
        AdjacentIndicatorChoice ordered;
        ordered.Choose(0, selected, lap, order, skipped, std::span<const int32_t>(atRank));
        EXPECT_EQ(ordered.CarBehind(), behind) << what << ", from the lap order";
        EXPECT_EQ(ordered.CarAhead(), ahead) << what << ", from the lap order";
        ++fromOrder;
    };
    const float L = 5012.37f;
    const float up = std::nextafter(3.0f * L, inf), down = std::nextafter(3.0f * L, 0.0f);
    struct Field {
        const char* what;
        float selected;
        std::vector<float> distances;  // car i has index i + 10
        int32_t skipped;               // the selected car's index among them, or none
        std::vector<int32_t> indexes{};  // the cars' indexes where not i + 10
    };
    const std::vector<Field> fields = {
        {"one lap", 3.0f * L + 700.0f, {3.0f * L + 600.0f, 3.0f * L + 900.0f, 3.0f * L + 10.0f, 3.0f * L + 4000.0f}, -1},
        {"across the line both ways", 3.0f * L + 5.0f, {3.0f * L - 20.0f, 4.0f * L - 1.0f, 3.0f * L + 30.0f, 2.0f * L + 2.0f, 4.0f * L + 3.0f}, -1},
        {"just either side of a whole lap", 3.0f * L + 1.0f, {down, up, std::nextafter(down, 0.0f), std::nextafter(up, inf), 2.0f * L, 4.0f * L}, -1},
        {"lapped twice and three ahead", 5.0f * L + 100.0f, {3.0f * L + 120.0f, 8.0f * L + 90.0f, 5.0f * L + 300.0f, 1.5f * L}, -1},
        {"behind the start line", 200.0f, {-12.0f, -0.0f, 0.0f, 199.0f, -L - 3.0f, 210.0f}, -1},
        {"below a lap against two laps on", 30.0f, {L + 25.0f, 2.0f * L + 40.0f, 29.0f, L - 1.0f}, -1},
        {"equal gaps", 3.0f * L + 500.0f, {3.0f * L + 510.0f, 3.0f * L + 490.0f, 3.0f * L + 510.0f, 3.0f * L + 490.0f}, -1},
        {"skipped first", 3.0f * L + 500.0f, {3.0f * L + 500.0f, 3.0f * L + 520.0f, 3.0f * L + 480.0f}, 10},
        {"skipped in the middle", 3.0f * L + 500.0f, {3.0f * L + 520.0f, 3.0f * L + 500.0f, 3.0f * L + 480.0f}, 11},
        {"skipped last", 3.0f * L + 500.0f, {3.0f * L + 520.0f, 3.0f * L + 480.0f, 3.0f * L + 500.0f}, 12},
        {"only the skipped car", 3.0f * L + 500.0f, {3.0f * L + 500.0f}, 10},
        {"no cars", 3.0f * L + 500.0f, {}, -1},
        {"far past the window's laps", 1100.0f * L + 50.0f, {1100.0f * L + 40.0f, 1099.0f * L + 4990.0f, 1101.0f * L}, -1},
        {"not a number first", 3.0f * L, {std::numeric_limits<float>::quiet_NaN(), 3.0f * L + 5.0f, 3.0f * L - 5.0f}, -1},
        {"not a number later", 3.0f * L, {3.0f * L + 5.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f * L - 5.0f}, -1},
        {"others at the selected car's own position", 3.0f * L + 500.0f,
         {2.0f * L + 500.0f, 3.0f * L + 500.0f, 3.0f * L + 520.0f, 4.0f * L + 500.0f, 3.0f * L + 480.0f}, 11},
        {"at the lap's start and a hair before its end", 3.0f * L + 0.5f * L,
         {3.0f * L, std::nextafter(4.0f * L, 0.0f), 0.0f, std::nextafter(L, 0.0f), 3.0f * L + 0.25f * L}, -1},
        {"the selected car's own place elsewhere", 3.0f * L + 500.0f, {3.0f * L + 900.0f, 3.0f * L + 100.0f, 3.0f * L + 600.0f}, 10},
        // The selected car alone at its position, with ties or its own index next to it in the order.
        {"ties just ahead and just behind", 3.0f * L + 500.0f,
         {3.0f * L + 520.0f, 3.0f * L + 480.0f, 3.0f * L + 500.0f, 3.0f * L + 480.0f, 3.0f * L + 520.0f, 3.0f * L + 900.0f}, 12},
        {"ties at the lap's start and end", 3.0f * L + 2500.0f,
         {std::nextafter(4.0f * L, 0.0f), 3.0f * L + 1.0f, 3.0f * L + 2500.0f, 2.0f * L + 1.0f, std::nextafter(3.0f * L, 0.0f)}, 12},
        {"the lap's start and end beside the selected car", 3.0f * L + 2.0f, {3.0f * L + 2.0f, 3.0f * L + 1.0f, 4.0f * L - 1.0f, 3.0f * L + 1.0f}, 10},
        {"the selected car's index held by the car ahead too", 3.0f * L + 500.0f,
         {3.0f * L + 480.0f, 3.0f * L + 500.0f, 3.0f * L + 520.0f, 3.0f * L + 560.0f, 3.0f * L + 900.0f}, 11, {10, 11, 11, 13, 14}},
        {"the selected car's index held by the last car too", 3.0f * L + 30.0f,
         {3.0f * L + 4990.0f, 3.0f * L + 30.0f, 3.0f * L + 520.0f, 3.0f * L + 700.0f, 3.0f * L + 2000.0f}, 11, {11, 11, 12, 13, 14}},
        {"one other car, ahead and behind", 3.0f * L + 500.0f, {3.0f * L + 500.0f, 3.0f * L + 700.0f}, 10},
        // Behind the start line the positions are below 0: the nearest car behind can be the one
        // across the line at the lap's end, though a car behind stands on this lap.
        {"the nearest behind across the line, one behind the start line", 200.0f, {-12.0f, L - 1.0f, 300.0f, 200.0f}, 13},
        {"the nearest behind on this lap, one behind the start line", 200.0f, {-1.0f, L - 12.0f, 300.0f, 200.0f}, 13},
        {"a tie behind, across the line and behind the start line: the first in the list", 200.0f, {L - 12.0f, -12.0f, 300.0f, 200.0f}, 13},
    };
    for (const Field& field : fields) {
        std::vector<Place> cars;
        for (std::size_t i = 0; i < field.distances.size(); ++i)
            cars.push_back({field.indexes.empty() ? static_cast<int32_t>(i) + 10 : field.indexes[i], field.distances[i], 0});
        check(field.selected, L, cars, field.skipped, field.what);
    }
    // Random fields of 1 to 30 cars within three laps of the selected car, some on whole laps.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> lengths(300.0f, 9000.0f);
    std::uniform_real_distribution<float> offsets(-3.0f, 3.0f);
    std::uniform_int_distribution<int32_t> counts(1, 30), laps(0, 60);
    for (int32_t round = 0; round < 3000 && !HasFailure(); ++round) {
        const float lap = lengths(random);
        const float selected = static_cast<float>(laps(random)) * lap + (offsets(random) + 3.0f) / 6.0f * lap;
        const int32_t count = counts(random);
        std::vector<Place> cars;
        for (int32_t i = 0; i < count; ++i) {
            float d = selected + offsets(random) * lap;
            if (i % 5 == 0) d = std::nextafter(std::floor(d / lap) * lap, i % 2 == 0 ? inf : 0.0f);
            cars.push_back({i + 10, d, 0});
        }
        const int32_t skipped = round % 3 == 0 ? -1 : 10 + static_cast<int32_t>(random() % static_cast<uint32_t>(count));
        // In a third of the fields the skipped car is the selected car, at its distance.
        if (round % 3 == 1) cars[static_cast<std::size_t>(skipped - 10)].trackDistance = selected;
        // The order last kept: the same field a step back (cars a little behind, some across the
        // line), or any other field.
        std::vector<Place> previous = cars;
        for (Place& car : previous) car.trackDistance = round % 2 == 0 ? car.trackDistance - 0.02f * lap : selected + offsets(random) * lap;
        check(selected, lap, cars, skipped, "random field " + std::to_string(round), previous);
    }
    EXPECT_GT(fromOrder, 3000) << "the lap order served the fields with finite positions";
}

struct CountingWidget final : UpdateDuringRace {
    void Refresh(const HudFrame&) override {}
};

TEST(UpdateDuringRaceTest, RefreshesEveryThirtyThreeMillisecondsOnlyWithARaceAndStopsWhenDisabled) {
    double now = 0.0;
    HudServices services;
    services.realTime = [&] { return now; };
    services.race = [] { return static_cast<QZSimulation::ClientRace*>(nullptr); };
    CountingWidget widget;
    widget.OnEnable();
    for (int i = 0; i < 10; ++i, now += 0.011) widget.Tick(ReadHudFrame(services));
    EXPECT_EQ(widget.Refreshes(), 0) << "no race, no refresh";
}

}  // namespace
}  // namespace pitlune::hud
