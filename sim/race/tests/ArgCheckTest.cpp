/*
 * Checks the argument guards for ranges, strict bounds and null references through the exceptions
 * they throw. The numeric tests run each call through one helper that turns its outcome into text,
 * the error's message or an empty string when nothing was thrown, so a single comparison covers
 * both passing and failing calls. The null test catches its own exception type directly.
 */
#include "sim/race/ArgCheck.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using QZSimulation::Helpers::ArgCheck;

std::string MessageOf(auto&& call) {
    try {
        call();
    } catch (const base::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "a");
        return e.what();
    }
    return "";
}

// InRange takes its two bounds first and then the values: 3 passes and 11 fails. Its bounds are
// inclusive, as 0 and 10 both pass, while the other two guards are strict: 5 is not less than 5.
TEST(ArgCheckTest, StopsAtTheFirstFailingValue) {
    const std::string message = MessageOf([] { ArgCheck::InRange(0, 10, 3, 11, -1); });
    EXPECT_NE(message.find("Value must be in range 0-10"), std::string::npos) << message;
    EXPECT_NE(MessageOf([] { ArgCheck::LessThan(5, 4, 5); }).find("Value must be less than 5"), std::string::npos);
    EXPECT_NE(MessageOf([] { ArgCheck::GreaterThan(0, 0); }).find("Value must be greater than 0"), std::string::npos);
    EXPECT_EQ(MessageOf([] { ArgCheck::InRange(0, 10, 0, 10, 5); }), "");
}

TEST(ArgCheckTest, IntegersCompareByMathematicalValue) {
    // An unsigned value is never below a negative bound, however large.
    EXPECT_EQ(MessageOf([] { ArgCheck::GreaterThan(-1, std::numeric_limits<uint32_t>::max()); }), "");
    // A plain C++ comparison would turn -1 into 4294967295 and find 0u below it, so the guard
    // would wrongly let this value through.
    EXPECT_NE(MessageOf([] { ArgCheck::LessThan(-1, 0u); }), "");
    EXPECT_EQ(MessageOf([] { ArgCheck::InRange(0, 255, uint8_t{255}); }), "");
}

TEST(ArgCheckTest, FloatsLetNaNPassAndPrintBoundsInShortestForm) {
    const float nan = std::nanf("");
    // Every ordered comparison with NaN is false, so a guard lets it pass only if it throws on a
    // value found out of bounds, not on one that isn't found inside.
    EXPECT_EQ(MessageOf([&] { ArgCheck::InRange(0.0f, 1.0f, nan); }), "");
    EXPECT_EQ(MessageOf([&] { ArgCheck::LessThan(1.0f, nan); }), "");
    EXPECT_EQ(MessageOf([&] { ArgCheck::GreaterThan(1.0f, nan); }), "");
    const std::string message = MessageOf([] { ArgCheck::InRange(0.5f, 1.25f, 2.0f); });
    EXPECT_NE(message.find("Value must be in range 0.5-1.25"), std::string::npos) << message;
}

TEST(ArgCheckTest, NotNullFailsOnTheFirstEmptyReference) {
    auto present = std::make_shared<int>(1);
    std::shared_ptr<int> empty;
    EXPECT_NO_THROW(ArgCheck::NotNull(present, present.get()));
    try {
        ArgCheck::NotNull(present, empty);
        FAIL();
    } catch (const base::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "a");
    }
}

}  // namespace
