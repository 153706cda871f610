/*
 * The tests drive an element's animator through QuarnAnimatedUI and watch when it falls asleep,
 * which switches the animator component off. The fixture leaves its element asleep; a test then
 * wakes it with a trigger or a bool and steps frames until it sleeps again or a time limit passes.
 * Sleep is also the moment when a stored callback runs and a fast-forward gives the speed back, so
 * those effects are checked after RunUntilAsleep. The last two tests build what they need
 * themselves: an animator with no controller, and the name-and-hash value types.
 */
#include "ui/core/AnimatorInfo.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/tests/UITestSupport.h"

#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace pitlune {
namespace {

// An element with a one-layer controller: "Idle" (finished at once), "Pop" (0.3 s) on the
// trigger "Go", and "Spin" (looping) on the trigger "Loop".
class AnimatedUIFixture : public ::testing::Test {
protected:
    AnimatedUIFixture() {
        auto controller = std::make_shared<kiln::AnimatorController>("Widget");
        controller->AddParameter("Go", kiln::AnimatorControllerParameterType::Trigger);
        controller->AddParameter("Loop", kiln::AnimatorControllerParameterType::Trigger);
        controller->AddParameter("On", kiln::AnimatorControllerParameterType::Bool);
        const int layer = controller->AddLayer("Base");
        controller->AddState(layer, "Idle", 0.0f);
        const int pop = controller->AddState(layer, "Pop", 0.3f);
        const int spin = controller->AddState(layer, "Spin", 0.5f, true);
        // Both transitions start from any state, so a trigger works whichever state the earlier
        // steps of a test have left the element in.
        controller->AddAnyStateTransition(layer, pop).conditions.push_back(
            {kiln::AnimatorCondition::Mode::If, kiln::Animator::StringToHash("Go")});
        controller->AddAnyStateTransition(layer, spin).conditions.push_back(
            {kiln::AnimatorCondition::Mode::If, kiln::Animator::StringToHash("Loop")});
        kiln::GameObject& canvas = m_world.GetEngine().CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        m_object = &m_world.GetEngine().CreateGameObject("Widget", &canvas);
        m_object->AddComponent<kiln::Image>();
        m_animator = &m_object->AddComponent<kiln::Animator>();
        m_animator->SetRuntimeAnimatorController(controller);
        m_ui = &m_object->AddComponent<QuarnAnimatedUI>();
        // Put to sleep by hand, so that a test sees a wake-up caused by its own call and not the
        // element's first state.
        m_ui->SleepAnimator();
    }

    double Now() { return m_world.GetEngine().GetTime().GetUnscaledTimeAsDouble(); }
    // Runs until the element is asleep; the time it fell asleep, or -1.
    double RunUntilAsleep(double limit = 3.0) {
        // The limit is in unscaled seconds: 3.0 at 60 frames a second is about 180 frames. The -1
        // lets a caller tell "never slept" from a real time by its sign.
        const double end = Now() + limit;
        while (Now() < end) {
            m_world.RunFrame(60.0);
            if (m_ui->IsAsleep()) return Now();
        }
        return -1.0;
    }

    uitest::World m_world;
    kiln::GameObject* m_object = nullptr;
    kiln::Animator* m_animator = nullptr;
    QuarnAnimatedUI* m_ui = nullptr;
};

TEST_F(AnimatedUIFixture, SleepsAfterTwoSettledTestsAndRunsTheCallbackEachSleep) {
    m_world.RunFrames(3, 60.0);
    int calls = 0;
    const double start = Now();
    m_ui->SetTrigger("Go", [&] { ++calls; });
    EXPECT_FALSE(m_ui->IsAsleep());
    EXPECT_TRUE(m_animator->IsEnabled());
    const double asleep = RunUntilAsleep();
    ASSERT_GT(asleep, 0);
    EXPECT_GE(asleep - start, 0.4 - 1e-6);  // the 0.3 s clip, then 0.1 s of settling
    // Three frames (0.05 s) of slack, since both the clip's end and the settling tests are only
    // noticed on a frame.
    EXPECT_LE(asleep - start, 0.4 + 3.0 / 60.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(m_animator->IsEnabled());

    // The stored callback runs again at the next sleep, until a trigger replaces it.
    m_ui->SetBool("On", true);
    ASSERT_GT(RunUntilAsleep(), 0);
    EXPECT_EQ(calls, 2);
    // A trigger without a callback still replaces the stored one, so the count stays at 2 after
    // this sleep.
    m_ui->SetTrigger("Go");
    ASSERT_GT(RunUntilAsleep(), 0);
    EXPECT_EQ(calls, 2);
}

TEST_F(AnimatedUIFixture, LoopingStateKeepsItAwake) {
    bool called = false;
    m_ui->SetTrigger("Loop", [&] { called = true; });
    // Below zero means the two seconds ran out with the element still awake; the callback waits
    // for a sleep and so never ran.
    EXPECT_LT(RunUntilAsleep(2.0), 0);
    EXPECT_FALSE(called);
}

TEST_F(AnimatedUIFixture, FastForwardRestoresSpeedAtSleep) {
    m_ui->FastForward("Go");
    // Fast-forwarding works by a huge animator speed, not by skipping states, so the element still
    // has to settle before it sleeps.
    EXPECT_GT(m_animator->GetSpeed(), 1e30f);
    ASSERT_GT(RunUntilAsleep(), 0);
    EXPECT_EQ(m_animator->GetSpeed(), 1.0f);
}

TEST_F(AnimatedUIFixture, ReadsNeverWakeAndInactiveObjectsReadFalse) {
    EXPECT_FALSE(m_ui->GetBool("On"));
    EXPECT_TRUE(m_ui->IsAsleep());
    m_ui->SmartSetBool("On", false);  // unchanged: stays asleep
    EXPECT_TRUE(m_ui->IsAsleep());
    m_object->SetActive(false);
    // On an inactive object the read gives false, which equals the value being set, so this call
    // does not wake the element either.
    m_ui->SmartSetBool("On", false);
    EXPECT_FALSE(m_ui->GetBool("On"));
    EXPECT_TRUE(m_ui->IsAsleep());
}

TEST(AnimatedUIWithoutController, TriggerCallbackRunsAtOnce) {
    uitest::World world;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("Bare");
    object.AddComponent<kiln::Animator>();
    auto& ui = object.AddComponent<QuarnAnimatedUI>();
    bool called = false;
    // With no controller there is no clip to wait for: the callback runs inside SetTrigger, before
    // any frame, so code that waits on a transition is not left hanging.
    ui.SetTrigger("TransitionIn", [&] { called = true; });
    EXPECT_TRUE(called);
    ui.FastForward("TransitionIn");  // nothing bound: nothing happens
    EXPECT_EQ(ui.GetAnimator()->GetSpeed(), 1.0f);
}

TEST(AnimatorInfoTest, EqualByNameOnly) {
    AnimatorInfo a("RacePoints");
    AnimatorInfo b = a;
    // A wrong hash on purpose: equality must look at the name alone, and OnAfterDeserialize must
    // work the hash out again from that name.
    b.Hash = 12345;
    EXPECT_EQ(a, b);
    EXPECT_FALSE(AnimatorInfo("Timer") == AnimatorInfo("timer"));
    EXPECT_EQ(a.Hash, kiln::Animator::StringToHash("RacePoints"));
    b.OnAfterDeserialize();
    EXPECT_EQ(b.Hash, a.Hash);
    EXPECT_EQ(AnimatorInfo().GetHashCode(), 0u);
    const StateWithAnimator state(std::string("Timer"));
    EXPECT_EQ(state, StateWithAnimator(AnimatorInfo("Timer")));
    EXPECT_EQ(StateWithAnimator().Hash(), 0);
    EXPECT_EQ(state.GetHashCode(), AnimatorInfo("Timer").GetHashCode());
}

}  // namespace
}  // namespace pitlune
