/*
 * Checks HRandom against fixed sequences and against a second generator with the same seed. That
 * reference is stepped by a known number of draws; if both then return the same next value, the
 * tested calls consumed exactly that many. Both the values for a seed and the draws used per call
 * are thereby fixed, and changing either would alter the sequences that callers replay from a
 * seed.
 */
#include "sim/math/HRandom.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace KilnEngineNetStandard {
namespace {

// Takes the generator by reference, so the caller's generator moves on by count draws.
std::vector<int32_t> Draws(HRandom& random, int count) {
    std::vector<int32_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(random.Next());
    return draws;
}

TEST(HRandomSeeding, KnownSequences) {
    struct Case { int32_t seed; std::vector<int32_t> first; };
    // Seeds 1 and -1 share a sequence because the sign is dropped. The list length in each row
    // sets how many draws are compared.
    const Case cases[] = {
        {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829}},
        {1, {534011718, 237820880, 1002897798}},
        {-1, {534011718, 237820880, 1002897798}},
        // The int minimum seeds like the int maximum; its seed term wraps in the mixing passes.
        {std::numeric_limits<int32_t>::min(), {1559595546, 1755192844, 1649316172}},
        {std::numeric_limits<int32_t>::max(), {1559595546, 1755192844, 1649316172}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        HRandom random(c.seed);
        EXPECT_EQ(Draws(random, static_cast<int>(c.first.size())), c.first);
    }
}

TEST(HRandomSeeding, LongRunsStayInRangeAndMatchAcrossCopies) {
    HRandom random(987654);
    for (int i = 0; i < 200; ++i) random.Next();  // past the 55-word wrap several times
    // A copy taken in mid-sequence must carry the whole state and then advance on its own.
    HRandom copy = random;
    for (int i = 0; i < 1000; ++i) {
        const int32_t draw = random.Next();
        ASSERT_GE(draw, 0);
        // The top value is one below the int maximum, which keeps a scaled draw below 1.
        ASSERT_LE(draw, 2147483646);
        ASSERT_EQ(copy.Next(), draw);
    }
}

TEST(HRandomRanges, ScaledDraws) {
    HRandom byRange(42);
    std::vector<int32_t> got;
    // A ranged draw is the sample times the width, cut to an integer: seed 42 first samples
    // 0.668..., so the range 0 to 100 gives 66.
    for (int i = 0; i < 10; ++i) got.push_back(byRange.Next(0, 100));
    EXPECT_EQ(got, (std::vector<int32_t>{66, 14, 12, 52, 16, 26, 72, 51, 17, 76}));

    HRandom fresh(42);
    EXPECT_EQ(fresh.NextDouble(), 0.6681064659115423);

    HRandom byMax(7);
    got.clear();
    for (int i = 0; i < 10; ++i) got.push_back(byMax.Next(10));
    EXPECT_EQ(got, (std::vector<int32_t>{3, 8, 6, 0, 3, 6, 0, 9, 8, 8}));
}

TEST(HRandomRanges, SampleIsTheDrawTimesTheScale) {
    HRandom a(5);
    HRandom b(5);
    for (int i = 0; i < 20; ++i) {
        // The factor is 1 / (2^31 - 1), so the largest draw, 2^31 - 2, lands just under 1.
        const double scaled = static_cast<double>(b.Next()) * 4.656612875245797e-10;
        EXPECT_EQ(a.NextDouble(), scaled);
    }
}

TEST(HRandomRanges, LargeRangeTakesTwoDrawsPerCall) {
    HRandom random(123);
    std::vector<int32_t> got;
    for (int i = 0; i < 4; ++i) {
        // This range is 2^32 - 1 wide, more than a single draw can cover.
        got.push_back(random.Next(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
    EXPECT_EQ(got, (std::vector<int32_t>{2114319874, -1596751843, -1586516135, 36509088}));

    HRandom twice(123);
    // Four calls at two draws each leave the generator eight draws on.
    for (int i = 0; i < 8; ++i) twice.Next();
    EXPECT_EQ(random.Next(), twice.Next());

    // A range of exactly 2^31 - 1 still takes the single-draw path.
    HRandom single(9);
    HRandom reference(9);
    const int32_t value = single.Next(-1, std::numeric_limits<int32_t>::max() - 1);
    EXPECT_GE(value, -1);
    reference.Next();
    EXPECT_EQ(single.Next(), reference.Next());
}

TEST(HRandomRanges, EmptyRangesStillConsumeADraw) {
    HRandom random(11);
    HRandom reference(11);
    EXPECT_EQ(random.Next(0), 0);
    EXPECT_EQ(random.Next(5, 5), 5);
    // One reference draw for each of the two empty ranges above.
    reference.Next();
    reference.Next();
    EXPECT_EQ(random.Next(), reference.Next());
}

TEST(HRandomErrors, ArgumentErrorsConsumeNoDraw) {
    HRandom random(3);
    HRandom reference(3);
    try {
        // The arguments are checked before the state is touched; the last comparison shows that
        // neither failed call moved the sequence.
        random.Next(5, 4);
        FAIL() << "no error";
    } catch (const base::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "minValue");
        EXPECT_NE(std::string(e.what()).find("minValue must be less than maxValue"), std::string::npos);
    }
    try {
        random.Next(-1);
        FAIL() << "no error";
    } catch (const base::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "maxValue");
        EXPECT_NE(std::string(e.what()).find("Argument must be positive"), std::string::npos);
    }
    EXPECT_EQ(random.Next(), reference.Next());
}

TEST(HRandomBytes, OneDrawPerByteKeepingTheLowBits) {
    HRandom random(77);
    HRandom reference(77);
    std::array<uint8_t, 70> buffer{};
    random.NextBytes(buffer);
    for (uint8_t byte : buffer) EXPECT_EQ(byte, static_cast<uint8_t>(reference.Next() & 0xFF));
    // An empty buffer takes no draw, so both generators stay level.
    random.NextBytes({});
    EXPECT_EQ(random.Next(), reference.Next());
}

}  // namespace
}  // namespace KilnEngineNetStandard
