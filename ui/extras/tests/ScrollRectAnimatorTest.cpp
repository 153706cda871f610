/*
 * Checks an animator that moves a scroll view's content to a target, with an optional delay,
 * callback and duration for one move. The scene uses a linear curve over one second and frames of
 * 0.1 s, so a full move takes ten frames and the frame count stands for the time. Run steps the
 * world until the animator stops and returns the height after each frame, which the tests compare
 * with values worked out by hand.
 */
#include "ui/extras/ScrollRectAnimator.h"

#include "engine/testing/TestWorld.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <vector>

namespace pitlune {
namespace {

// A scroll view whose content starts at local (0, 0), moved by an animator with a linear curve
// over one second.
struct AnimatorScene {
    kiln::testing::TestWorld world;
    kiln::RectTransform* content = nullptr;
    ScrollRectAnimator* animator = nullptr;

    AnimatorScene() {
        kiln::Engine& engine = world.GetEngine();
        kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& view = engine.CreateGameObject("View", &canvas);
        // The view's pivot is the middle of its top edge, and the content hangs from that same
        // edge. The content's local y and anchored y are therefore the same number.
        kiln::EnsureRectTransform(view).SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 600}, {0.5f, 1.0f});
        kiln::GameObject& contentObject = engine.CreateGameObject("Content", &view);
        content = &kiln::EnsureRectTransform(contentObject);
        content->SetLayout({0, 1}, {1, 1}, {0, 0}, {0, 3000}, {0.5f, 1.0f});
        auto& scrollRect = view.AddComponent<kiln::ScrollRect>();
        scrollRect.SetContent(content);
        // Keeps the scroll view's own limits out of the measured positions.
        scrollRect.SetMovementType(kiln::ScrollRect::MovementType::Unrestricted);
        animator = &view.AddComponent<ScrollRectAnimator>();
        animator->m_scrollRect = &scrollRect;
        animator->m_duration = 1.0f;
        animator->m_ease = kiln::AnimationCurve::Linear(0, 0, 1, 1);
        world.RunFrame(10.0);  // everything started
    }
    float Y() const { return content->GetTransform().GetLocalPosition().y; }
    // Frames of 0.1 s until the animator stops (at most `limit`); the y after each frame.
    std::vector<float> Run(int limit = 100) {
        std::vector<float> ys;
        // The stop is tested after the frame has been recorded, so the frame that lands on the
        // target is included. A move that does not finish ends at `limit`.
        for (int i = 0; i < limit; ++i) {
            world.RunFrame(10.0);
            ys.push_back(Y());
            if (!animator->IsAnimating()) break;
        }
        return ys;
    }
};

TEST(ScrollRectAnimatorTest, TheFirstFrameShowsTheCurveAtZeroAndTheMoveEndsOnTheTarget) {
    AnimatorScene scene;
    int finished = 0;
    scene.animator->ScrollTo(kiln::Vector3{0, 300, 0}, 0.0f, [&] { ++finished; });
    const std::vector<float> ys = scene.Run();
    // Each frame shows the time before its own step, so ys[i] is 30 * i for the first nine: 0, 30,
    // up to 240. The tenth begins at 0.9 s, but its step reaches the end, so it lands on 300 and
    // not on 270.
    ASSERT_EQ(ys.size(), 10u);
    EXPECT_FLOAT_EQ(ys[0], 0.0f);  // the time before the frame's step
    EXPECT_NEAR(ys[1], 30.0f, 1e-3f);
    EXPECT_NEAR(ys[8], 240.0f, 1e-3f);  // the tenth frame steps past the end
    EXPECT_FLOAT_EQ(ys[9], 300.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(scene.content->GetAnchoredPosition().y, 300.0f);  // the layout keeps it there
    EXPECT_TRUE(scene.animator->IsAtLeft());
    EXPECT_FALSE(scene.animator->IsAtTop());
}

TEST(ScrollRectAnimatorTest, RunsOnScaledTimeSoAPausedGamePausesTheMove) {
    AnimatorScene scene;
    // Each frame of 0.1 s now advances the move by 0.05 s.
    scene.world.GetEngine().GetTime().SetTimeScale(0.5f);
    scene.animator->ScrollTo(kiln::Vector3{0, 300, 0});
    EXPECT_EQ(scene.Run().size(), 20u);  // half speed: twice the frames
    scene.world.GetEngine().GetTime().SetTimeScale(0.0f);
    scene.animator->ScrollTo(kiln::Vector3{0, 0, 0});
    // With the time scale at zero the move cannot finish, so this run ends at its limit of 30
    // frames.
    scene.Run(30);
    EXPECT_TRUE(scene.animator->IsAnimating());
    EXPECT_FLOAT_EQ(scene.Y(), 300.0f);
}

TEST(ScrollRectAnimatorTest, ZeroDurationLandsInTheFirstFrameAndProgressIsClamped) {
    AnimatorScene scene;
    int finished = 0;
    // After the target come the delay, the callback and a duration for this move alone. A duration
    // of zero is a real value here and does not mean that m_duration applies.
    scene.animator->ScrollTo(kiln::Vector3{0, 500, 0}, 0.0f, [&] { ++finished; }, 0.0f);
    EXPECT_FLOAT_EQ(scene.animator->GetDuration(), 0.0f);
    EXPECT_EQ(scene.Run(), std::vector<float>{500.0f});
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(scene.animator->GetDuration(), 1.0f);  // the override ends with its move
    // A curve that overshoots both ways stays within start and target.
    scene.animator->m_ease = kiln::AnimationCurve({{0.0f, -1.0f}, {0.5f, 3.0f}, {1.0f, 1.0f}});
    scene.animator->ScrollTo(kiln::Vector3{0, 600, 0});
    for (float y : scene.Run()) {
        EXPECT_GE(y, 500.0f);
        EXPECT_LE(y, 600.0f);
    }
}

TEST(ScrollRectAnimatorTest, AnOverrideLastsOneMoveAndTheFunctionIsReadWhenTheDelayEnds) {
    AnimatorScene scene;
    scene.animator->ScrollTo(kiln::Vector3{0, 100, 0}, 0.0f, {}, 0.3f);
    EXPECT_EQ(scene.Run().size(), 3u);
    scene.animator->ScrollTo(kiln::Vector3{0, 200, 0});
    EXPECT_EQ(scene.Run().size(), 10u);  // m_duration again

    float target = 50.0f;
    // The lambda refers to the local `target`, which must stay alive until the delay has ended and
    // the function is called.
    scene.animator->ScrollTo([&] { return kiln::Vector3{0, target, 0}; }, 0.25f);
    target = 400.0f;  // changed before the delay ends
    // Four frames make 0.4 s, which is past the delay of 0.25 s, so the move has begun but not
    // ended.
    scene.world.RunFrames(4, 10.0);
    EXPECT_TRUE(scene.animator->IsAnimating());
    scene.Run();
    EXPECT_FLOAT_EQ(scene.Y(), 400.0f);
}

TEST(ScrollRectAnimatorTest, PendingDelayedStartsAreNotCancelledByLaterCalls) {
    AnimatorScene scene;
    std::vector<int> finished;
    // The first move starts after 0.2 s and takes 0.1 s, so it is over before the second starts at
    // 0.6 s. Both were requested before either began, and the 2 s run below leaves room for the
    // two.
    scene.animator->ScrollTo(kiln::Vector3{0, 100, 0}, 0.2f, [&] { finished.push_back(1); }, 0.1f);
    scene.animator->ScrollTo(kiln::Vector3{0, 700, 0}, 0.6f, [&] { finished.push_back(2); }, 0.1f);
    scene.world.RunFrames(20, 10.0);
    EXPECT_EQ(finished, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(scene.Y(), 700.0f);
}

}  // namespace
}  // namespace pitlune
