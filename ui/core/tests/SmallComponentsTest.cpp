/*
 * Sets up small UI components in a fresh world for each test, runs frames or a UI rebuild, and
 * reads back sizes, sprites, scales and active flags. Where a component needs its fields before it
 * starts, the object is kept inactive while they are filled in and is activated afterwards; new
 * tests of such components should keep that order. The last test goes through an animator instead,
 * following the end of a state to an event on a helper component.
 */
#include "ui/core/HitZones.h"
#include "ui/core/LiveryButtonAnimBehaviour.h"
#include "ui/core/SmallAnimations.h"
#include "ui/core/tests/UITestSupport.h"

#include "engine/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <limits>

namespace pitlune {
namespace {

class SmallComponentsTest : public ::testing::Test {
protected:
    kiln::GameObject& Make(const std::string& name, kiln::GameObject* parent = nullptr) {
        return m_world.GetEngine().CreateGameObject(name, parent);
    }
    uitest::World m_world;
};

TEST_F(SmallComponentsTest, HitZonePaddingAndDisplay) {
    kiln::GameObject& canvas = Make("Canvas");
    canvas.AddComponent<kiln::Canvas>();
    kiln::GameObject& parent = Make("Button", &canvas);
    kiln::EnsureRectTransform(parent).SetSizeDelta({100, 40});
    auto& zone = Make("Zone", &parent).AddComponent<InvisibleHitZone>();
    zone.SetPadding(10);
    // A padding of 10 applies to both sides of each axis, so the size delta is 20 by 20. Added to
    // the parent's 100 by 40, it gives the 120 by 60 checked next.
    EXPECT_EQ(zone.GetRectTransform().GetSizeDelta(), (kiln::Vector2{20, 20}));
    EXPECT_EQ(zone.GetRectTransform().GetSize(), (kiln::Vector2{120, 60}));

    kiln::UISystem::Of(m_world.GetEngine()).RebuildNow();
    EXPECT_TRUE(zone.GetMesh().empty());  // invisible, yet a ray-cast target
    InvisibleHitZone::SetDebug(true);
    kiln::UISystem::Of(m_world.GetEngine()).RebuildNow();
    ASSERT_FALSE(zone.GetMesh().empty());
    EXPECT_EQ(zone.GetMesh()[0].color, (kiln::Color32{0, 255, 0, 100}));
    // The switch is static and so not tied to this zone; it is turned off again so that later
    // tests start with invisible zones.
    InvisibleHitZone::SetDebug(false);

    auto& fixed = Make("Fixed", &parent).AddComponent<InvisibleHitZone>();
    fixed.SetNeverAutoPad(true);
    // The earlier SetNeverAutoPad wins over this call, and the explicit padding of 30 below leaves
    // the size unchanged too.
    fixed.SetAutoPadding(true);
    EXPECT_FALSE(fixed.AutoPadding());
    const kiln::Vector2 before = fixed.GetRectTransform().GetSizeDelta();
    fixed.SetPadding(30);
    EXPECT_EQ(fixed.GetRectTransform().GetSizeDelta(), before);
}

TEST_F(SmallComponentsTest, ItemCollectorWithoutAnItem) {
    auto& collector = Make("Row").AddComponent<ItemEventCollector>();
    // With no item to toggle, the call must leave the collector unselected and its index at 0.
    collector.ToggleSelected();
    EXPECT_EQ(collector.Index(), 0);
    EXPECT_FALSE(collector.IsSelected());
}

TEST_F(SmallComponentsTest, DummyTargetFollowsScaleAndActivity) {
    kiln::GameObject& scaled = Make("Scaled");
    scaled.GetTransform().SetLocalScale({2, 2, 2});
    kiln::GameObject& dummyObject = Make("Dummy", &scaled);
    kiln::EnsureRectTransform(dummyObject).SetSizeDelta({30, 10});
    kiln::GameObject& elsewhere = Make("Elsewhere");
    kiln::GameObject& targetObject = Make("Target", &elsewhere);
    auto& target = kiln::EnsureRectTransform(targetObject);
    auto& dummy = dummyObject.AddComponent<RectTransformDummy>();
    dummy.SetTarget(&target);
    // The dummy's own local scale is untouched; the 2 comes from its parent. The target sits under
    // an unscaled object, so it needs a local scale of 2 to appear at the same size.
    EXPECT_EQ(targetObject.GetTransform().GetLocalScale(), (kiln::Vector3{2, 2, 2}));
    EXPECT_EQ(target.GetSizeDelta(), (kiln::Vector2{30, 10}));

    dummy.SetEnabled(false);
    EXPECT_FALSE(targetObject.IsActiveInHierarchy());
    dummy.SetEnabled(true);
    EXPECT_TRUE(targetObject.IsActiveInHierarchy());
    // A Ref can be tested after its object is gone, which a plain reference cannot. Destroying the
    // dummy has to take the target with it by the end of the next frame.
    const kiln::Ref<kiln::GameObject> targetRef(targetObject);
    m_world.GetEngine().DestroyImmediate(&dummyObject);
    m_world.RunFrame();
    EXPECT_FALSE(targetRef);
}

TEST_F(SmallComponentsTest, GifAdvancesWholeFramesAndKeepsTheRest) {
    kiln::GameObject& canvas = Make("Canvas");
    canvas.AddComponent<kiln::Canvas>();
    kiln::GameObject& object = Make("Gif", &canvas);
    object.SetActive(false);
    auto& image = object.AddComponent<kiln::Image>();
    auto& gif = object.AddComponent<UIGif>();
    std::vector<std::shared_ptr<kiln::Sprite>> frames;
    for (int i = 0; i < 5; ++i) frames.push_back(std::make_shared<kiln::Sprite>());
    gif._bakedFrames = frames;
    gif._useBakedFrames = true;
    object.SetActive(true);
    EXPECT_EQ(image.GetSprite(), frames[0]);
    // The argument is a frame rate, so 4.0 makes one frame of 0.25 s. At 15 a second that is 3.75
    // gif frames, of which only the whole three are shown.
    m_world.RunFrame(4.0);  // 0.25 s at 15 frames a second: three frames, 0.05 s kept
    EXPECT_EQ(gif.CurrentFrame(), 3);
    EXPECT_EQ(image.GetSprite(), frames[3]);
    EXPECT_NEAR(gif.FrameTime(), 0.25f - 3.0f / 15.0f, 1e-4f);

    // A gif without any frames must get through an update and stay at index 0.
    auto& empty = Make("Empty", &canvas).AddComponent<UIGif>();
    m_world.RunFrame(4.0);
    EXPECT_EQ(empty.CurrentFrame(), 0);

    // A rate of 0 or below (or none at all) stops the gif where it is.
    for (float fps : {0.0f, -15.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(fps);
        gif._fps = fps;
        // The gif had already moved on, so the 0 expected below shows that Play starts from the
        // first frame and that the rate then holds it there. NaN is in the list because it
        // compares false with every number, so a plain test for zero or less would let it through.
        gif.Play();
        m_world.RunFrame(4.0);
        EXPECT_FALSE(gif.IsPlaying());
        EXPECT_EQ(gif.CurrentFrame(), 0);
    }
}

TEST_F(SmallComponentsTest, IntensityShowsLevels) {
    kiln::GameObject& row = Make("Row");
    row.SetActive(false);
    auto& intensity = row.AddComponent<UIIntensityImages>();
    for (int i = 0; i < 4; ++i) intensity.m_levels.emplace_back(&Make("Level" + std::to_string(i), &row));
    row.SetActive(true);
    auto shown = [&] {
        int count = 0;
        for (const auto& level : intensity.m_levels) count += level->IsActiveSelf() ? 1 : 0;
        return count;
    };
    // The results fit steps of 0.2: 0.19 is just short of the first, 0.45 is past the second but
    // not the third, and 0.8 reaches the fourth. Below zero nothing is shown, and 1.0 still shows
    // four because there are no more levels.
    const std::pair<float, int> cases[] = {{-1.0f, 0}, {0.19f, 0}, {0.2f, 1}, {0.45f, 2}, {0.8f, 4}, {1.0f, 4}};
    for (const auto& [value, expected] : cases) {
        intensity.SetIntensityNormalised(value);
        EXPECT_EQ(shown(), expected) << value;
    }
}

TEST_F(SmallComponentsTest, ScaleTweenJumpsWithZeroDuration) {
    kiln::GameObject& object = Make("Tween");
    object.SetActive(false);
    auto& tween = object.AddComponent<SimpleScaleTween>();
    tween.startScale = {0, 0, 0};
    tween.endScale = {2, 2, 2};
    tween.duration = 0.0f;
    tween.delay = 0.1f;
    object.SetActive(true);
    // The start scale is applied on activation, before the delay has passed.
    EXPECT_EQ(object.GetTransform().GetLocalScale(), (kiln::Vector3{0, 0, 0}));
    // Five frames carry the tween past its 0.1 s delay. With a duration of zero it has to land
    // exactly on the end scale, with no progress worked out from a division by that zero.
    m_world.RunFrames(5);
    EXPECT_EQ(object.GetTransform().GetLocalScale(), (kiln::Vector3{2, 2, 2}));
}

// The livery animation's state finds the tutorial's helper as it is entered and fires it as it
// is left; a helper not set to fire tells nobody, and an object without one is left alone.
TEST_F(SmallComponentsTest, LiveryAnimationEndReachesTheTutorialHelper) {
    auto controller = std::make_shared<kiln::AnimatorController>("livery");
    const int layer = controller->AddLayer("Base Layer");
    const int idle = controller->AddState(layer, "Idle", 1.0f, true);
    const int colour = controller->AddState(layer, "RandomColour", 0.5f, false);
    const int done = controller->AddState(layer, "Done", 0.0f, false);
    (void)idle;
    // The exit time of 1.0 lets the half-second clip play once to its end, and the zero blend then
    // leaves the state at once.
    kiln::AnimatorTransition& end = controller->AddTransition(layer, colour, done, 0.0f);
    end.hasExitTime = true;
    end.exitTime = 1.0f;

    struct Case {
        const char* what;
        bool withHelper;
        bool setToFire;
        int told;
    };
    for (const Case& c : {Case{"set to fire", true, true, 1}, Case{"not set to fire", true, false, 0},
                          Case{"no helper", false, false, 0}}) {
        SCOPED_TRACE(c.what);
        kiln::GameObject& button = Make("LiveryButton");
        int told = 0;
        // Declared outside the if block so that the subscription lasts while the frames run, and
        // after the counter so that it ends before the counter does.
        base::ScopedEventHandle heard;
        if (c.withHelper) {
            auto& helper = button.AddComponent<FTUELiveryColourAnimHelper>();
            helper.SetToFire(c.setToFire);
            heard = helper.AnimationComplete.Subscribe([&] { ++told; });
        }
        auto& animator = button.AddComponent<kiln::Animator>();
        animator.SetRuntimeAnimatorController(controller);
        auto fresh = std::make_shared<LiveryButtonAnimBehaviour>();  // a new graph's behaviour: knows no helper
        // The controller is shared by all three cases, so the behaviour list is replaced each
        // time; otherwise a behaviour could bring along the helper found in an earlier case.
        controller->GetState(layer, colour).behaviours = {fresh};
        animator.Play("RandomColour", 0, 0.0f);
        m_world.RunFrames(20);
        EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Done"));
        EXPECT_EQ(told, c.told);
        // The helper is found even when it is not set to fire, so that case is silent because of
        // the helper's setting and not because the lookup failed.
        EXPECT_EQ(fresh->Helper() != nullptr, c.withHelper);
    }
}

}  // namespace
}  // namespace pitlune
