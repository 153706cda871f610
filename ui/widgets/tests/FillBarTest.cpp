/*
 * Checks how FillBar turns a range, a segment and a lerp value into the anchors of its fill image,
 * and how AnimatedFillBar turns progress into a fill amount. ShowDelta sets the anchors at once,
 * while later changes to m_lerp or m_progress are picked up when a frame runs. The tests set
 * m_fill by hand, and one leaves it out.
 */
#include "ui/widgets/FillBar.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/QuarnImage.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Start and end become fractions of min to max, and the lerp moves the end: 40 to 70 at 0.5 spans
// 0.4 to 0.4 + 0.3 * 0.5 = 0.55. With start above end the anchors are swapped so the smaller comes
// first, and IsReversed tells the direction.
TEST(FillBarTest, TheFillSpansTheLerpedPartOfTheSegment) {
    struct Case {
        float min, max, start, end, lerp;
        float anchorMin, anchorMax;
        bool reversed;
    };
    const Case cases[] = {
        {0, 100, 40, 70, 0.5f, 0.4f, 0.55f, false},
        {0, 100, 70, 40, 0.5f, 0.55f, 0.7f, true},
        {0, 100, -20, 150, 1.0f, 0.0f, 1.0f, false},  // clamped to the range
        {5, 5, 40, 70, 1.0f, 0.0f, 0.0f, false},      // an empty range shows nothing, at the left
        {0, 100, 40, 70, 3.0f, 0.4f, 0.7f, false},    // the lerp is clamped too
    };
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    FillBar& bar = engine.CreateGameObject("bar").AddComponent<FillBar>();
    QuarnImage& fill = engine.CreateGameObject("fill", &bar.GetGameObject()).AddComponent<QuarnImage>();
    bar.m_fill = &fill;
    for (const Case& c : cases) {
        // The lerp is set first because the anchors are read straight after ShowDelta. One bar
        // serves all cases, so each call must also overwrite the reversed flag left by the one
        // before.
        bar.m_lerp = c.lerp;
        bar.ShowDelta(c.min, c.max, c.start, c.end);
        const kiln::RectTransform& rect = fill.GetRectTransform();
        EXPECT_FLOAT_EQ(rect.GetAnchorMin().x, c.anchorMin) << c.start << " to " << c.end;
        EXPECT_FLOAT_EQ(rect.GetAnchorMax().x, c.anchorMax) << c.start << " to " << c.end;
        EXPECT_EQ(rect.GetAnchorMin().y, 0.0f);
        EXPECT_EQ(rect.GetAnchorMax().y, 1.0f);
        EXPECT_EQ(bar.IsReversed(), c.reversed);
    }
    // An animation moving the lerp is followed each frame.
    bar.ShowDelta(0, 100, 0, 100);
    bar.m_lerp = 0.25f;
    world.RunFrames(1);
    EXPECT_FLOAT_EQ(fill.GetRectTransform().GetAnchorMax().x, 0.25f);
}

TEST(FillBarTest, WithoutAFillImageTheBarIsWhiteAndInert) {
    kiln::testing::TestWorld world;
    FillBar& bar = world.GetEngine().CreateGameObject("bar").AddComponent<FillBar>();
    bar.ShowDelta(0, 10, 1, 2);
    bar.SetColor(kiln::Color::Black());
    // With no image to hold a colour, the black set above is not remembered.
    EXPECT_EQ(bar.Color(), kiln::Color::White());
    EXPECT_EQ(bar.Sprite(), nullptr);
}

TEST(AnimatedFillBarTest, FillsFromTheStartToTheEndFractionWithProgress) {
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    AnimatedFillBar& bar = engine.CreateGameObject("bar").AddComponent<AnimatedFillBar>();
    QuarnImage& fill = engine.CreateGameObject("fill", &bar.GetGameObject()).AddComponent<QuarnImage>();
    bar.m_fill = &fill;
    // Start and end fractions are left at their defaults, 0.3 and 1, so progress 0.5 gives 0.3 +
    // 0.7 * 0.5 = 0.65. Progress 1.5 is held at the end fraction.
    for (const auto& [progress, amount] : {std::pair{0.0f, 0.3f}, {0.5f, 0.65f}, {1.0f, 1.0f}, {1.5f, 1.0f}}) {
        bar.m_progress = progress;
        world.RunFrames(1);
        EXPECT_FLOAT_EQ(fill.GetFillAmount(), amount) << progress;
    }
    bar.SetColor({1, 0, 0, 1});
    EXPECT_EQ(fill.GetColor(), (kiln::Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace pitlune
