/*
 * These tests pin down the UI helper functions: number shortening, object paths, child lookup,
 * pointer hits, conversions between rectangles and listener lookup. The number tests are plain
 * calls, while the others build a small object tree in a test world and compare results with
 * positions or names that can be worked out by hand. The pointer test moves its rectangles part
 * way through, so its later checks depend on the positions set just before them.
 */
#include "ui/core/QuarnUIUtils.h"

#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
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
    // Positive numbers are cut to a group of three digits: 2500000 is 2.5 with M, 7300000000 is
    // 7.3 with B. T is the last suffix, so 4e15 stays 4000T. Thousands become K only with useK;
    // without it 1500 is written 1,500. Negative numbers are never shortened, and useK then only
    // drops the separators. Zero ignores the format, so "0.00" still gives "0".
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
    // 2.25 is exact in binary, so this is a true tie: it goes away from zero to 2.3, where
    // rounding to even would give 2.2.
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
    // The path starts with a slash and runs from the topmost object down to the one that holds the
    // component; the component's own type is not part of it.
    EXPECT_EQ(QuarnUIUtils::GetComponentPath(onTitle), "/Root/Panel/Title");
    EXPECT_EQ(QuarnUIUtils::GetComponentPath(onRoot), "/Root");

    kiln::GameObject& bare = engine.CreateGameObject("Bare", &root);
    kiln::GameObject& marked = engine.CreateGameObject("Marked", &root);
    auto& onMarked = marked.AddComponent<Marker>();
    (void)bare;
    // Root's own marker and the one on Title, two levels down, are both left out, and Bare adds no
    // null entry to the result.
    EXPECT_EQ(QuarnUIUtils::GetComponentsInImmediateChildren<Marker>(root), (std::vector<Marker*>{&onMarked}));
}

// Two overlapping images on one overlay canvas: the later one is on top.
TEST(QuarnUIUtilsTest, PointerTestsAndRectangleConversions) {
    uitest::World world;
    kiln::Engine& engine = world.GetEngine();
    kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
    canvas.AddComponent<kiln::Canvas>();
    kiln::GameObject& under = engine.CreateGameObject("Under", &canvas);
    under.AddComponent<kiln::Image>();
    kiln::EnsureRectTransform(under).SetSizeDelta({400, 400});
    kiln::GameObject& over = engine.CreateGameObject("Over", &canvas);
    over.AddComponent<kiln::Image>();
    kiln::EnsureRectTransform(over).SetSizeDelta({100, 100});
    world.RunFrame();
    // Both images are centred here. Over reaches 50 units to each side and Under 200, so a point
    // 150 to the right hits Under alone.
    const kiln::Vector2 centre{960, 540};
    EXPECT_TRUE(QuarnUIUtils::IsPointerOverUIGameObject(centre));
    EXPECT_TRUE(QuarnUIUtils::IsPointerOverUIGameObject(centre, &over));
    // With an object given, only the topmost hit counts: Under also lies below this point, but
    // Over covers it.
    EXPECT_FALSE(QuarnUIUtils::IsPointerOverUIGameObject(centre, &under));
    EXPECT_TRUE(QuarnUIUtils::IsPointerOverUIGameObject({960 + 150, 540}, &under));
    EXPECT_FALSE(QuarnUIUtils::IsPointerOverUIGameObject({10, 10}));

    // Where Over stands, in the terms of a rectangle elsewhere on the canvas.
    kiln::GameObject& other = engine.CreateGameObject("Other", &canvas);
    kiln::RectTransform& otherRect = kiln::EnsureRectTransform(other);
    otherRect.SetAnchoredPosition({300, -200});
    kiln::EnsureRectTransform(over).SetAnchoredPosition({50, 25});
    world.RunFrame();
    // The result is the anchored position that would put the second rectangle where the first one
    // stands, so Other's present position (300, -200) does not enter into it.
    const kiln::Vector2 moved = QuarnUIUtils::SwitchToRectTransform(kiln::EnsureRectTransform(over), otherRect);
    EXPECT_NEAR(moved.x, 50, 1e-3);
    EXPECT_NEAR(moved.y, 25, 1e-3);

    kiln::RectTransform& top = kiln::EnsureRectTransform(engine.CreateGameObject("Top", &canvas));
    top.SetLayout({0.5f, 1}, {0.5f, 1}, {0, -40}, {100, 60}, {0.5f, 0.5f});
    // The pivot is in the middle of a height of 60, so the top edge lies 30 above the anchored
    // position: -40 + 30 = -10.
    EXPECT_FLOAT_EQ(RectTransformUtils::CalculateAnchoredPositionTop(top), -10.0f);
    // Unlike SwitchToRectTransform, this gives the point relative to where Other stands now: (50 -
    // 300, 25 + 200) = (-250, 225).
    const kiln::Vector3 converted =
        TransformUtils::ConvertPosition(over.GetTransform(), other.GetTransform(), {0, 0, 0});
    EXPECT_NEAR(converted.x, 50 - 300, 1e-3);
    EXPECT_NEAR(converted.y, 25 + 200, 1e-3);

    int runs = 0;
    // The helper wraps a callback without arguments, so the event data passed to Invoke is not
    // seen by it.
    kiln::EventTrigger::Entry entry =
        QuarnUIUtils::CreateEventTriggerDelegate(kiln::EventTriggerType::PointerDown, [&] { ++runs; });
    kiln::BaseEventData data;
    entry.callback.Invoke(data);
    EXPECT_EQ(entry.eventID, kiln::EventTriggerType::PointerDown);
    EXPECT_EQ(runs, 1);
}

// A designer-wired listener counts only with both its target and its method; runtime listeners never.
TEST(QuarnUIUtilsTest, PersistentEventsMatchTargetAndMethod) {
    uitest::World world;
    kiln::GameObject& panel = world.GetEngine().CreateGameObject("Panel");
    kiln::GameObject& other = world.GetEngine().CreateGameObject("Other");
    kiln::UIEvent<> onClick;
    onClick.AddListener([] {});
    EXPECT_FALSE(QuarnUIUtils::DoesPersistentEventExist(onClick, &panel, "Open"));
    // Close is wired to Other and Open to Panel, so each name and each target exists somewhere in
    // the event. A lookup that matched the two separately would wrongly accept Panel with Close.
    onClick.AddPersistentListener("Close", [] {}, &other);
    onClick.AddPersistentListener("Open", [] {}, &panel);
    EXPECT_TRUE(QuarnUIUtils::DoesPersistentEventExist(onClick, &panel, "Open"));
    EXPECT_FALSE(QuarnUIUtils::DoesPersistentEventExist(onClick, &panel, "Close"));
    EXPECT_FALSE(QuarnUIUtils::DoesPersistentEventExist(onClick, &other, "Open"));
    // Method names are compared with case.
    EXPECT_FALSE(QuarnUIUtils::DoesPersistentEventExist(onClick, &panel, "open"));
}

}  // namespace
}  // namespace pitlune
