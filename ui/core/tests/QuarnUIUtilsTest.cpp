#include "ui/core/QuarnUIUtils.h"
#include "ui/core/tests/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pitlune {
namespace {

TEST(QuarnUIUtilsTest, TruncateNumberTable) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double number;
        bool useK;
        const char* format;
        const char* expected;
    };
    const Row rows[] = {
        {0, false, "#.#", "0"},
        {0, true, "0.00", "0"},
        {999, false, "#.#", "999"},
        {999, true, "#.#", "999"},
        {1500, true, "#.#", "1.5K"},
        {1500, false, "#.#", "1,500"},
        {999999, false, "#.#", "999,999"},
        {1000000, false, "#.#", "1M"},
        {2500000, false, "#.#", "2.5M"},
        {7300000000, false, "#.#", "7.3B"},
        {4e15, false, "#.#", "4000T"},
        {-5, false, "#.#", "-5"},
        {-2500000, false, "#.#", "-2,500,000"},
        {-2500000, true, "#.#", "-2500000"},
        {-1500, true, "#.#", "-1500"},
        {inf, false, "#.#", "0"},  // the group is the smallest 32-bit integer: no power of ten
        {inf, true, "#.#", "0"},
        {-inf, false, "#.#", "-Infinity"},
        {std::nan(""), false, "#.#", "NaN"},
        {5e-324, true, "#.#", "0"},  // 10^(3g) underflows
    };
    for (const Row& row : rows) {
        EXPECT_EQ(QuarnUIUtils::TruncateNumber(row.number, row.useK, row.format), row.expected)
            << row.number << " " << row.useK;
    }
}

TEST(QuarnUIUtilsTest, OneDecimalPlaceAtMost) {
    EXPECT_EQ(QuarnUIUtils::ToStringMaximumOneDecimalPlace(3), "3");
    EXPECT_EQ(QuarnUIUtils::ToStringMaximumOneDecimalPlace(2.5), "2.5");
    EXPECT_EQ(QuarnUIUtils::ToStringMaximumOneDecimalPlace(-1.5), "-1.5");
    EXPECT_EQ(QuarnUIUtils::ToStringMaximumOneDecimalPlace(2.25), "2.3");
}

TEST(QuarnUIUtilsTest, PathsAndImmediateChildren) {
    uitest::World world;
    kiln::Engine& engine = world.GetEngine();
    kiln::GameObject& root = engine.CreateGameObject("Root");
    kiln::GameObject& panel = engine.CreateGameObject("Panel", &root);
    kiln::GameObject& title = engine.CreateGameObject("Title", &panel);
    struct Marker : kiln::Component {};
    auto& onTitle = title.AddComponent<Marker>();
    auto& onRoot = root.AddComponent<Marker>();
    EXPECT_EQ(QuarnUIUtils::GetComponentPath(onTitle), "/Root/Panel/Title");
    EXPECT_EQ(QuarnUIUtils::GetComponentPath(onRoot), "/Root");

    kiln::GameObject& bare = engine.CreateGameObject("Bare", &root);
    kiln::GameObject& marked = engine.CreateGameObject("Marked", &root);
    auto& onMarked = marked.AddComponent<Marker>();
    (void)bare;
    EXPECT_EQ(QuarnUIUtils::GetComponentsInImmediateChildren<Marker>(root), (std::vector<Marker*>{&onMarked}));
}

}  // namespace
}  // namespace pitlune
