/*
 * Checks the order in which enum values are listed and how stepping forwards and backwards moves
 * through it. Signed supplies a negative value for this, and its value list has to be registered
 * before the helpers can use it.
 */
#include "sim/race/EnumExtensions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

enum class Signed : int32_t { Minus = -1, Zero = 0, One = 1, Two = 2 };

}  // namespace

// A specialization must stand outside the unnamed namespace and come before the first use of the
// helpers with Signed.
template <>
struct QZSimulation::Helpers::EnumValueList<Signed> {
    static constexpr Signed k_values[] = {Signed::Minus, Signed::Zero, Signed::One, Signed::Two};
};

namespace {

using pitlune::ETyreType;
using pitlune::RaceMode;
using QZSimulation::Helpers::EnumExtensions;

TEST(EnumExtensionsTest, NegativeValuesComeLast) {
    // Minus is declared first yet listed last, as if values were sorted unsigned.
    EXPECT_EQ(EnumExtensions::ValuesOf<Signed>(),
              (std::vector<Signed>{Signed::Zero, Signed::One, Signed::Two, Signed::Minus}));
    EXPECT_EQ(EnumExtensions::NextValue(Signed::Two), Signed::Minus);
    EXPECT_EQ(EnumExtensions::NextValue(Signed::Minus), Signed::Zero);
    EXPECT_EQ(EnumExtensions::PrevValue(Signed::Zero), Signed::Minus);
    EXPECT_EQ(EnumExtensions::ValuesOf<RaceMode>().back(), RaceMode::None);
    EXPECT_EQ(EnumExtensions::NumberOfValues<RaceMode>(), 9);
}

TEST(EnumExtensionsTest, SteppingWrapsAndUndeclaredValuesGoToTheEnds) {
    EXPECT_EQ(EnumExtensions::NumberOfValues<ETyreType>(), 5);
    EXPECT_EQ(EnumExtensions::NextValue(ETyreType::Medium), ETyreType::None);
    EXPECT_EQ(EnumExtensions::PrevValue(ETyreType::None), ETyreType::Medium);
    EXPECT_EQ(EnumExtensions::NextValue(ETyreType::Soft), ETyreType::Hard);
    // 9 is not declared: stepping forwards gives the first value, stepping backwards the last.
    EXPECT_EQ(EnumExtensions::NextValue(static_cast<ETyreType>(9)), ETyreType::None);
    EXPECT_EQ(EnumExtensions::PrevValue(static_cast<ETyreType>(9)), ETyreType::Medium);
}

}  // namespace
