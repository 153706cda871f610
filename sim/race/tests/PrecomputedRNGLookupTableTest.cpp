#include "sim/race/PrecomputedRNGLookupTable.h"

#include "base/Exceptions.h"
#include "sim/math/HRandom.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace pitlune {
namespace {

using KilnEngineNetStandard::HRandom;
using Event = PrecomputedRNGLookupTable::CarAndSectorEvent;

constexpr int32_t kCars = 25;
constexpr int32_t kAICars = 20;
constexpr int32_t kLaps = 10;

PrecomputedRNGLookupTable RaceTable(int32_t seed) {
    PrecomputedRNGLookupTable table(kCars, kAICars, kLaps);
    table.Init(seed);
    return table;
}

// The samples of a fresh generator, so a table value can be checked against the draw it
// was taken from.
std::vector<double> Samples(int32_t seed, int count) {
    HRandom rnd(seed);
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) samples.push_back(rnd.NextDouble());
    return samples;
}

uint64_t Fnv(uint64_t hash, uint32_t word) {
    for (int i = 0; i < 4; ++i) {
        hash ^= (word >> (8 * i)) & 0xFFu;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A hash over every value of the table, in fill order; it consumes the duel values.
uint64_t ContentHash(PrecomputedRNGLookupTable& table) {
    uint64_t h = 14695981039346656037ull;
    auto f = [&](float v) { h = Fnv(h, std::bit_cast<uint32_t>(v)); };
    auto i = [&](int32_t v) { h = Fnv(h, static_cast<uint32_t>(v)); };
    for (int32_t v : table.m_randomRankOrder) i(v);
    for (int c = 0; c < kCars; ++c)
        for (int l = 0; l < kLaps; ++l) f(table.GetPerformanceFactor(c, l));
    for (int c = 0; c < kCars; ++c)
        for (int l = 0; l <= kLaps; ++l) i(static_cast<int32_t>(table.GetAITyreChoice(c, l)));
    for (int c = 0; c < kCars; ++c) f(table.GetQualifyingPerformance(c));
    for (int w = 0; w < 50; ++w) f(table.GetWeatherFactor(w));
    for (int w = 0; w < 50; ++w) f(table.GetWeatherFrequency(w));
    f(table.WeatherStartingDurationNormalised());
    f(table.QualifyingWeatherIntensityNormalised());
    for (int32_t v : table.AICrashRandomizedOrder()) i(v);
    for (float v : table.AICrashRandomChanceValues()) f(v);
    for (float v : table.AICrashRandomizedLapValues()) f(v);
    for (float v : table.AIBreakdownNormalizedChosenWeight()) f(v);
    for (float v : table.AIBreakdownRandomChanceValues()) f(v);
    for (float v : table.AIBreakdownRandomizedLapValues()) f(v);
    for (int c = 0; c < kCars; ++c)
        for (int d = 0; d < 9 * kLaps; ++d) f(table.GetDuelRandomValue(c));
    for (int c = 0; c < kCars; ++c) f(table.GetRaceStartRandomValue(c));
    return h;
}

TEST(PrecomputedRNGLookupTable, SameSeedGivesSameTable) {
    PrecomputedRNGLookupTable a = RaceTable(2024);
    PrecomputedRNGLookupTable b = RaceTable(2024);
    const uint64_t first = ContentHash(a);
    EXPECT_EQ(first, ContentHash(b));
    PrecomputedRNGLookupTable c = RaceTable(2025);
    EXPECT_NE(first, ContentHash(c));

    // Re-seeding with the same seed restores the contents and the duel cursors.
    a.DebugReRollCrashChances();
    a.Init(a.Seed());
    EXPECT_EQ(first, ContentHash(a));
}

// The value was worked out apart from this code, from the generator's and the fill order's
// definitions; a change here means races no longer match the server's.
TEST(PrecomputedRNGLookupTable, GoldenContents) {
    PrecomputedRNGLookupTable table = RaceTable(12345);
    EXPECT_EQ(ContentHash(table), 0x78c42042572ecf20ull);
}

TEST(PrecomputedRNGLookupTable, EachArrayComesFromItsDraws) {
    const int32_t seed = 42;
    const std::vector<double> s = Samples(seed, 3200);
    PrecomputedRNGLookupTable table = RaceTable(seed);
    auto asFloat = [&](int draw) { return static_cast<float>(s[static_cast<std::size_t>(draw)]); };

    // Shuffle of 25: the first swap partner is Next(0, 25) of the first sample.
    EXPECT_EQ(table.m_randomRankOrder[0], static_cast<int32_t>(s[0] * 25.0));
    // Draw offsets of the fill order, car by car.
    struct Case {
        const char* what;
        float actual;
        int draw;
    };
    const Case cases[] = {
        {"performance car 0 lap 0", table.GetPerformanceFactor(0, 0), 25},
        {"performance car 0 lap 9", table.GetPerformanceFactor(0, 9), 34},
        {"performance car 1 lap 0", table.GetPerformanceFactor(1, 0), 35},
        {"performance car 24 lap 9", table.GetPerformanceFactor(24, 9), 274},
        {"qualifying car 0", table.GetQualifyingPerformance(0), 550},
        {"qualifying car 24", table.GetQualifyingPerformance(24), 574},
        {"weather intensity 0", table.GetWeatherFactor(0), 575},
        {"weather intensity 49", table.GetWeatherFactor(49), 624},
        {"weather frequency 0", table.GetWeatherFrequency(0), 625},
        {"starting duration", table.WeatherStartingDurationNormalised(), 675},
        {"qualifying intensity", table.QualifyingWeatherIntensityNormalised(), 676},
        {"crash chance 0", table.AICrashRandomChanceValues()[0], 697},
        {"crash lap 19", table.AICrashRandomizedLapValues()[19], 736},
        {"breakdown weight 0", table.AIBreakdownNormalizedChosenWeight()[0], 737},
        {"breakdown chance 0", table.AIBreakdownRandomChanceValues()[0], 757},
        {"breakdown lap 19", table.AIBreakdownRandomizedLapValues()[19], 796},
        {"race start car 0", table.GetRaceStartRandomValue(0), 3047},
        {"race start car 24", table.GetRaceStartRandomValue(24), 3071},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, asFloat(c.draw)) << c.what;

    // Tyre choices index (Hard, Medium, Soft) by Next(3).
    const ETyreType options[] = {ETyreType::Hard, ETyreType::Medium, ETyreType::Soft};
    EXPECT_EQ(table.GetAITyreChoice(0, 0), options[static_cast<int>(s[275] * 3.0)]);
    EXPECT_EQ(table.GetAITyreChoice(24, 10), options[static_cast<int>(s[549] * 3.0)]);
    // The crash order's first swap partner is Next(0, 20) of its first draw.
    const int32_t j = static_cast<int32_t>(s[677] * 20.0);
    EXPECT_EQ(table.AICrashRandomizedOrder()[0], j);
    // Duel values: car 0 from draw 797, car 1 from draw 887.
    EXPECT_EQ(table.GetDuelRandomValue(0), asFloat(797));
    EXPECT_EQ(table.GetDuelRandomValue(0), asFloat(798));
    EXPECT_EQ(table.GetDuelRandomValue(1), asFloat(887));

    // 3,072 draws in all: a re-roll continues with draw 3072.
    table.DebugReRollBreakdownChances();
    EXPECT_EQ(table.AIBreakdownNormalizedChosenWeight()[0], asFloat(3072));
    EXPECT_EQ(table.AIBreakdownRandomizedLapValues()[19], asFloat(3131));
    table.DebugReRollCrashChances();
    EXPECT_EQ(table.AICrashRandomizedOrder()[0], static_cast<int32_t>(s[3132] * 20.0));
    EXPECT_EQ(table.AICrashRandomChanceValues()[0], asFloat(3152));
}

TEST(PrecomputedRNGLookupTable, IndexRules) {
    PrecomputedRNGLookupTable table = RaceTable(7);
    EXPECT_EQ(table.GetPerformanceFactor(3, 10), table.GetPerformanceFactor(3, 9));
    EXPECT_EQ(table.GetPerformanceFactor(3, -4), table.GetPerformanceFactor(3, 0));
    EXPECT_EQ(table.GetAITyreChoice(3, 11), table.GetAITyreChoice(3, 10));
    EXPECT_EQ(table.GetAITyreChoice(3, -1), table.GetAITyreChoice(3, 0));
    EXPECT_EQ(table.GetWeatherFactor(50), table.GetWeatherFactor(0));
    EXPECT_EQ(table.GetWeatherFrequency(173), table.GetWeatherFrequency(23));

    // Each car has its own duel cursor; the 91st draw of a car repeats its first.
    PrecomputedRNGLookupTable fresh = RaceTable(7);
    const float firstOfCar6 = fresh.GetDuelRandomValue(6);
    const float secondOfCar6 = fresh.GetDuelRandomValue(6);
    const float first = table.GetDuelRandomValue(5);
    EXPECT_EQ(table.GetDuelRandomValue(6), firstOfCar6);
    for (int i = 1; i < 90; ++i) table.GetDuelRandomValue(5);
    EXPECT_EQ(table.GetDuelRandomValue(5), first);
    EXPECT_EQ(table.GetDuelRandomValue(6), secondOfCar6);
}

TEST(PrecomputedRNGLookupTable, BadIndicesRaise) {
    PrecomputedRNGLookupTable table = RaceTable(7);
    for (int32_t car : {-1, 25}) {
        try {
            table.GetPerformanceFactor(car, 0);
            ADD_FAILURE() << car;
        } catch (const base::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "carIndex");
            EXPECT_EQ(std::string(e.what()), std::to_string(car) + " is not a valid carIndex (Parameter 'carIndex')");
        }
        EXPECT_THROW(table.GetAITyreChoice(car, 0), base::ArgumentOutOfRangeException);
        EXPECT_THROW(table.GetQualifyingPerformance(car), base::ArgumentOutOfRangeException);
        EXPECT_THROW(table.GetDuelRandomValue(car), base::IndexOutOfRangeException);
        EXPECT_THROW(table.GetRaceStartRandomValue(car), base::IndexOutOfRangeException);
    }
    EXPECT_THROW(table.GetWeatherFactor(-1), base::IndexOutOfRangeException);
    EXPECT_THROW(table.GetWeatherFrequency(-50 - 3), base::IndexOutOfRangeException);

    // Before seeding only the weather arrays exist (zeros); every other read raises.
    PrecomputedRNGLookupTable unseeded(kCars, kAICars, kLaps);
    EXPECT_EQ(unseeded.GetWeatherFactor(3), 0.0f);
    EXPECT_THROW(unseeded.GetPerformanceFactor(0, 0), base::ArgumentOutOfRangeException);
    EXPECT_THROW(unseeded.GetDuelRandomValue(0), base::IndexOutOfRangeException);
    EXPECT_THROW(unseeded.PickAICarsToCrash(1.0f, 2, 4, 25, 3), base::IndexOutOfRangeException);
    EXPECT_THROW(unseeded.DebugReRollCrashChances(), base::InvalidOperationException);

    // A table without laps has no duel values to hand out.
    PrecomputedRNGLookupTable noLaps(1, 1, 0);
    noLaps.Init(777);
    EXPECT_THROW(noLaps.GetDuelRandomValue(0), base::IndexOutOfRangeException);
    EXPECT_THROW(noLaps.GetPerformanceFactor(0, 0), base::IndexOutOfRangeException);
    EXPECT_NO_THROW(noLaps.GetAITyreChoice(0, 3));

    EXPECT_THROW(PrecomputedRNGLookupTable(-1, 0, 0), base::ArgumentOutOfRangeException);
}

struct CrashCase {
    const char* name;
    std::vector<int32_t> order;
    std::vector<float> chances;
    std::vector<float> laps;
    float chance;
    int32_t maxCount;
    int32_t minSector;
    int32_t maxSector;
    int32_t spacing;
    std::vector<Event> expected;
};

TEST(PrecomputedRNGLookupTable, CrashPicking) {
    const CrashCase cases[] = {
        // The first value not below the chance ends the picking, even with later ones below.
        {"prefix only", {2, 0, 1}, {0.2f, 0.7f, 0.1f}, {0.5f, 0.5f, 0.5f}, 0.5f, 3, 4, 25, 3, {{2, 14}}},
        // One crash takes the whole 21-sector window.
        {"whole window", {0, 1}, {0.1f, 0.9f}, {0.0f, 1.0f}, 0.5f, 2, 4, 25, 3, {{0, 4}}},
        // Five crashes: windows of max(3, 9 / 5) = 3 sectors spaced by 3; the fifth window
        // would start at 28, past the last sector, and yields no event. A lap value of 1.0
        // lands on the window's end.
        {"spaced windows", {0, 1, 2, 3, 4}, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {0.0f, 1.0f, 0.5f, 0.999f, 0.5f},
         0.5f, 5, 4, 25, 3, {{0, 4}, {1, 13}, {2, 17}, {3, 24}}},
        // The lap value is the picked car's, not the pick position's.
        {"lap value by car", {1, 0}, {0.1f, 0.1f}, {0.0f, 1.0f}, 0.5f, 2, 0, 30, 0, {{1, 15}, {0, 15}}},
        {"count capped by AI cars", {1, 0}, {0.1f, 0.1f}, {0.5f, 0.5f}, 0.5f, 9, 0, 30, 0, {{1, 7}, {0, 22}}},
        {"no crashes allowed", {0}, {0.1f}, {0.5f}, 0.5f, 0, 4, 25, 3, {}},
        {"empty sector range", {0}, {0.1f}, {0.5f}, 0.5f, 1, 25, 25, 3, {}},
        {"reversed sector range", {0}, {0.1f}, {0.5f}, 0.5f, 1, 25, 4, 3, {}},
        {"chance never met", {0}, {0.5f}, {0.5f}, 0.5f, 1, 4, 25, 3, {}},
    };
    for (const CrashCase& c : cases) {
        const PrecomputedRNGLookupTable::CrashValues values{c.order, c.chances, c.laps};
        EXPECT_EQ(PrecomputedRNGLookupTable::PickCrashes(values, static_cast<int32_t>(c.order.size()), c.chance,
                                                         c.maxCount, c.minSector, c.maxSector, c.spacing),
                  c.expected)
            << c.name;
    }
}

struct BreakdownCase {
    const char* name;
    std::vector<float> chosen;
    std::vector<float> chances;
    std::vector<float> laps;
    std::vector<int32_t> weights;
    int32_t maxCount;
    std::vector<Event> expected;
};

TEST(PrecomputedRNGLookupTable, BreakdownPicking) {
    const BreakdownCase cases[] = {
        // Weights (ignored 9, 5, 0, 5), total 10: 0.5 of 10 lands on position 0; then 0.5 of
        // 5 skips the emptied and zero weights to position 2; then every weight is 0 and the
        // last position is picked again. Sectors spread over the whole range 10 .. 20.
        {"weighted picks", {0.5f, 0.5f, 0.9f}, {0.1f, 0.1f, 0.1f}, {0.0f, 0.5f, 1.0f}, {9, 5, 0, 5}, 3,
         {{0, 10}, {2, 20}, {2, 20}}},
        {"prefix only", {0.5f, 0.5f, 0.9f}, {0.1f, 0.9f, 0.1f}, {0.0f, 0.5f, 1.0f}, {9, 5, 0, 5}, 3, {{0, 10}}},
        {"count capped", {0.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.1f}, {0.25f, 0.5f, 1.0f}, {0, 1, 1, 1}, 2,
         {{0, 12}, {1, 15}}},
        {"no breakdowns allowed", {0.5f}, {0.1f}, {0.5f}, {0, 1}, 0, {}},
    };
    for (const BreakdownCase& c : cases) {
        const PrecomputedRNGLookupTable::BreakdownValues values{c.chosen, c.chances, c.laps};
        EXPECT_EQ(PrecomputedRNGLookupTable::PickBreakdowns(values, static_cast<int32_t>(c.chosen.size()), 0.5f,
                                                            c.maxCount, 10, 20, c.weights),
                  c.expected)
            << c.name;
    }
    EXPECT_TRUE(PrecomputedRNGLookupTable::PickBreakdowns({}, 3, 0.5f, 3, 20, 20, std::vector<int32_t>{0, 1}).empty());

    // A weights table shorter than two entries, or longer than the lap values, picks a
    // position outside them.
    const std::vector<float> half{0.5f};
    const std::vector<float> low{0.1f};
    const PrecomputedRNGLookupTable::BreakdownValues single{half, low, half};
    for (const std::vector<int32_t>& weights : {std::vector<int32_t>{}, std::vector<int32_t>{4},
                                                std::vector<int32_t>{0, 0, 0}}) {
        EXPECT_THROW(PrecomputedRNGLookupTable::PickBreakdowns(single, 1, 0.5f, 1, 10, 20, weights),
                     base::IndexOutOfRangeException)
            << weights.size();
    }
}

TEST(PrecomputedRNGLookupTable, TablePickersUseItsOwnValues) {
    PrecomputedRNGLookupTable table = RaceTable(99);
    // Every chance value is below 2, so the picks are the crash order's first cars.
    const std::vector<Event> crashes = table.PickAICarsToCrash(2.0f, 3, 4, 25, 3);
    ASSERT_EQ(crashes.size(), 3u);
    for (std::size_t i = 0; i < crashes.size(); ++i) EXPECT_EQ(crashes[i].CarIndex, table.AICrashRandomizedOrder()[i]);

    std::vector<int32_t> weights(21, 1);
    const std::vector<Event> breakdowns = table.PickAICarsToBreakdown(2.0f, 4, 4, 25, weights);
    ASSERT_EQ(breakdowns.size(), 4u);
    for (const Event& e : breakdowns) {
        EXPECT_GE(e.CarIndex, 0);
        EXPECT_LT(e.CarIndex, 20);
        EXPECT_GE(e.EventSector, 4);
        EXPECT_LE(e.EventSector, 25);
    }
    EXPECT_TRUE(table.PickAICarsToCrash(0.0f, 3, 4, 25, 3).empty());
}

}  // namespace
}  // namespace pitlune
