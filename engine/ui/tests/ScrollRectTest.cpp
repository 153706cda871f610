#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/tests/UiTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kiln {
namespace {

using testkit::MakeCanvas;
using testkit::MakeImage;

// A 200 × 200 viewport at the screen's lower-left corner over a 200 × 1000 content anchored at
// its top: the list starts at normalised position 1 and ends at 0.
struct ListScene {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Canvas& canvas = [this]() -> Canvas& {
        engine.CreateGameObject("events").AddComponent<EventSystem>();
        return MakeCanvas(engine, "canvas", 0);
    }();
    Image& viewport = MakeImage(canvas.GetGameObject(), "viewport", {0, 0, 200, 200});
    RectTransform& content = [this]() -> RectTransform& {
        GameObject& object = engine.CreateGameObject("content", &viewport.GetGameObject());
        RectTransform& rect = EnsureRectTransform(object);
        rect.SetLayout({0, 1}, {1, 1}, {0, 0}, {0, 1000}, {0.5f, 1});
        return rect;
    }();
    ScrollRect& scroll = [this]() -> ScrollRect& {
        ScrollRect& s = viewport.GetGameObject().AddComponent<ScrollRect>();
        s.SetContent(&content);
        s.SetHorizontal(false);
        return s;
    }();
    static constexpr double kFps = 60.0;

    ListScene() { host.RunFrames(1, kFps); }
    float Y() const { return content.GetAnchoredPosition().y; }
    void Touch(Vector2 at, TouchPhase phase) {
        engine.GetInput().SetTouches({{1, at, {}, phase}});
        host.RunFrames(1, kFps);
    }
    // Presses at `from`, moves in `steps` even steps to `to` (one frame each), and optionally
    // lifts the finger there.
    void Drag(Vector2 from, Vector2 to, int steps, bool release = true) {
        Touch(from, TouchPhase::Began);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Touch(from + (to - from) * t, TouchPhase::Moved);
        }
        if (release) Touch(to, TouchPhase::Ended);
    }
};

TEST(ScrollRectTest, DragMovesTheContentWithThePointerAfterTheThreshold) {
    ListScene scene;
    EXPECT_FLOAT_EQ(scene.scroll.GetVerticalNormalizedPosition(), 1.0f);
    std::vector<Vector2> values;
    scene.scroll.onValueChanged.AddListener([&](Vector2 v) { values.push_back(v); });
    scene.scroll.SetInertia(false);
    // The first step (20 px) crosses the drag threshold and starts the drag where the pointer
    // then is; the remaining 80 px move the content.
    scene.Drag({100, 50}, {100, 150}, 5, false);
    EXPECT_TRUE(scene.scroll.IsDragging());
    EXPECT_NEAR(scene.Y(), 80.0f, 1e-3f);
    EXPECT_NEAR(scene.scroll.GetVerticalNormalizedPosition(), 1.0f - 80.0f / 800.0f, 1e-5f);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back().y, 0.9f, 1e-5f);
    scene.Touch({100, 150}, TouchPhase::Ended);
    EXPECT_FALSE(scene.scroll.IsDragging());
    scene.host.RunFrames(30, ListScene::kFps);
    EXPECT_NEAR(scene.Y(), 80.0f, 1e-3f);  // no inertia: it stays
    // Horizontal scrolling is off: a sideways drag leaves x alone.
    scene.Drag({50, 100}, {150, 100}, 5);
    EXPECT_FLOAT_EQ(scene.content.GetAnchoredPosition().x, 0.0f);
}

TEST(ScrollRectTest, InertiaDecaysByTheRatePerSecondAndStopsBelowOne) {
    ListScene scene;
    scene.scroll.SetMovementType(ScrollRect::MovementType::Unrestricted);
    const float rate = scene.scroll.GetDecelerationRate();
    const float v0 = 1000.0f;
    scene.scroll.SetVelocity({0, v0});
    scene.host.RunFrames(1, ListScene::kFps);
    const float dt = 1.0f / static_cast<float>(ListScene::kFps);
    const float v1 = v0 * std::pow(rate, dt);
    EXPECT_NEAR(scene.scroll.GetVelocity().y, v1, 0.05f);
    EXPECT_NEAR(scene.Y(), v1 * dt, 1e-3f);
    scene.host.RunFrames(600, ListScene::kFps);
    EXPECT_EQ(scene.scroll.GetVelocity().y, 0.0f);
    // The rest position is the distance list scrollers predict from the start speed:
    // (1 − v0) / ln(rate), within the error of stepping at 60 frames a second.
    const float predicted = (1.0f - v0) / std::log(rate);
    EXPECT_NEAR(scene.Y(), predicted, predicted * 0.03f);
    const float rest = scene.Y();
    scene.host.RunFrames(10, ListScene::kFps);
    EXPECT_EQ(scene.Y(), rest);
    // A fling by drag keeps a velocity after the release; StopMovement ends it.
    scene.Drag({100, 20}, {100, 180}, 4);
    EXPECT_GT(scene.scroll.GetVelocity().y, 100.0f);
    scene.scroll.StopMovement();
    const float stopped = scene.Y();
    scene.host.RunFrames(5, ListScene::kFps);
    EXPECT_EQ(scene.Y(), stopped);
}

TEST(ScrollRectTest, EndsAreElasticClampedOrFree) {
    struct Case {
        ScrollRect::MovementType type;
        bool pulledBack;
    };
    for (const Case& c : {Case{ScrollRect::MovementType::Elastic, true}, Case{ScrollRect::MovementType::Clamped, true},
                          Case{ScrollRect::MovementType::Unrestricted, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ListScene scene;
        scene.scroll.SetMovementType(c.type);
        scene.scroll.SetInertia(false);
        // Pull the list's start down by 100 px past its end.
        scene.Drag({100, 150}, {100, 30}, 6, false);
        const float during = scene.Y();
        switch (c.type) {
        case ScrollRect::MovementType::Elastic:
            EXPECT_LT(during, 0.0f);
            EXPECT_GT(during, -100.0f);  // the rubber band shows less than the pull
            break;
        case ScrollRect::MovementType::Clamped: EXPECT_FLOAT_EQ(during, 0.0f); break;
        case ScrollRect::MovementType::Unrestricted: EXPECT_NEAR(during, -100.0f, 1e-3f); break;
        }
        scene.Touch({100, 30}, TouchPhase::Ended);
        scene.host.RunFrames(60, ListScene::kFps);
        if (c.pulledBack) EXPECT_NEAR(scene.Y(), 0.0f, 0.05f);  // the spring creeps in its last hundredth
        else EXPECT_NEAR(scene.Y(), -100.0f, 1e-3f);
    }
}

TEST(ScrollRectTest, NormalisedPositionWheelAndScrollbar) {
    ListScene scene;
    scene.scroll.SetNormalizedPosition(0.0f, 1);
    EXPECT_NEAR(scene.Y(), 800.0f, 1e-3f);
    scene.scroll.SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(scene.Y(), 600.0f, 1e-3f);
    // The wheel: a line down moves the list forwards by the sensitivity.
    scene.scroll.SetScrollSensitivity(10.0f);
    scene.engine.GetInput().SetMousePosition({100, 100});
    scene.engine.GetInput().SetMouseScrollDelta({0, -3});
    scene.host.RunFrames(1, ListScene::kFps);
    EXPECT_NEAR(scene.Y(), 630.0f, 1e-3f);

    // A vertical scroll bar on the right: its size is the visible share, its value the position.
    Image& track = MakeImage(scene.canvas.GetGameObject(), "bar", {300, 0, 20, 200});
    Image& handle = MakeImage(track.GetGameObject(), "handle", {0, 0, 0, 0});
    handle.GetRectTransform().SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    Scrollbar& bar = track.GetGameObject().AddComponent<Scrollbar>();
    bar.SetDirection(Scrollbar::Direction::BottomToTop);
    bar.SetHandleRect(&handle.GetRectTransform());
    scene.scroll.SetVerticalScrollbar(&bar);
    scene.host.RunFrames(1, ListScene::kFps);
    EXPECT_NEAR(bar.GetSize(), 0.2f, 1e-5f);
    EXPECT_NEAR(bar.GetValue(), scene.scroll.GetVerticalNormalizedPosition(), 1e-5f);
    EXPECT_NEAR(handle.GetRectTransform().GetAnchorMin().y, bar.GetValue() * 0.8f, 1e-5f);
    // Dragging the handle to the top of the track scrolls the list to its start.
    const float handleCentre = 0.8f * bar.GetValue() * 200.0f + 20.0f;
    scene.Drag({310, handleCentre}, {310, handleCentre + 400.0f}, 4);
    EXPECT_FLOAT_EQ(bar.GetValue(), 1.0f);
    EXPECT_NEAR(scene.Y(), 0.0f, 1e-3f);
    // Setting the value from code moves the list too.
    bar.SetValue(0.5f);
    scene.host.RunFrames(1, ListScene::kFps);
    EXPECT_NEAR(scene.Y(), 400.0f, 1e-3f);
}

TEST(ScrollRectTest, HorizontalStripAndContentShorterThanTheView) {
    ListScene scene;
    // A 600-wide strip anchored at the left: normalised x runs 0 (left end) to 1 (right end).
    scene.content.SetLayout({0, 0}, {0, 1}, {0, 0}, {600, 0}, {0, 0.5f});
    scene.scroll.SetHorizontal(true);
    scene.scroll.SetVertical(false);
    scene.host.RunFrames(1, ListScene::kFps);
    EXPECT_FLOAT_EQ(scene.scroll.GetHorizontalNormalizedPosition(), 0.0f);
    scene.scroll.SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(scene.content.GetAnchoredPosition().x, -400.0f, 1e-3f);
    scene.scroll.SetInertia(false);
    scene.Drag({150, 100}, {50, 100}, 5);  // past the right end: pulled back to it
    scene.host.RunFrames(60, ListScene::kFps);
    EXPECT_NEAR(scene.content.GetAnchoredPosition().x, -400.0f, 0.05f);
    EXPECT_NEAR(scene.scroll.GetHorizontalNormalizedPosition(), 1.0f, 1e-3f);

    // A 100-wide strip cannot scroll: a drag springs back to where its pivot puts it.
    scene.content.SetLayout({0, 0}, {0, 1}, {0, 0}, {100, 0}, {0, 0.5f});
    scene.host.RunFrames(1, ListScene::kFps);
    scene.Drag({50, 100}, {150, 100}, 5);
    scene.host.RunFrames(60, ListScene::kFps);
    EXPECT_NEAR(scene.content.GetAnchoredPosition().x, 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(scene.scroll.GetHorizontalNormalizedPosition(), 0.0f);
    EXPECT_EQ(scene.content.GetAnchoredPosition().y, 0.0f);
}

TEST(ScrollRectTest, SmoothDampReachesTheTargetWithoutOvershoot) {
    float velocity = 0.0f;
    float x = 0.0f;
    float highest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        x = SmoothDamp(x, 100.0f, velocity, 0.1f, 1.0f / 60.0f);
        highest = std::max(highest, x);
    }
    EXPECT_LE(highest, 100.0f);
    EXPECT_NEAR(x, 100.0f, 1e-2f);
}

}  // namespace
}  // namespace kiln
