/*
 * Drives an animator through a small three-state graph and reads its state back after steps of
 * known length. Host frames take the engine's route, where the UI system advances enabled
 * animators between Update and LateUpdate; calls to Update with a number of seconds step the
 * animator directly. The tests that need an engine build their own host and graph, so parameters,
 * speed and time scale don't carry over.
 */
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Animator.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Idle (looping) --"Open" trigger, 0.1 s fade--> Opening (0.5 s clip) --exit time--> Open.
struct Graph {
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>("panel");
    int idle = 0, opening = 0, open = 0;
    Graph() {
        controller->AddParameter("Open", AnimatorControllerParameterType::Trigger);
        controller->AddParameter("Visible", AnimatorControllerParameterType::Bool);
        const int layer = controller->AddLayer("Base Layer");
        idle = controller->AddState(layer, "Idle", 1.0f, true);
        opening = controller->AddState(layer, "Opening", 0.5f, false);
        // A clip of length 0 counts as finished at once, so its normalized time is expected to be
        // at least 1.
        open = controller->AddState(layer, "Open", 0.0f, false);
        controller->AddTransition(layer, idle, opening, 0.1f)
            .conditions.push_back({AnimatorCondition::Mode::If, Animator::StringToHash("Open")});
        AnimatorTransition& done = controller->AddTransition(layer, opening, open, 0.0f);
        // No condition is added here, so time alone triggers this change. Exit time is in clip
        // lengths: 1.0 means one full pass, 0.5 s for Opening.
        done.hasExitTime = true;
        done.exitTime = 1.0f;
    }
};

// Appends to a log that the test owns. It is attached to a single state, so the log holds that
// state's events and no others.
struct Trace : StateMachineBehaviour {
    std::vector<std::string>* log;
    explicit Trace(std::vector<std::string>* into) : log(into) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { log->push_back("enter"); }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { log->push_back("exit"); }
};

TEST(AnimatorTest, NameHashIsFixed) {
    // CRC-32 of the text: stable across runs, compilers and machines.
    EXPECT_EQ(Animator::StringToHash(""), 0);
    // The standard CRC-32 check value. Its top bit is set, so as a signed hash it is negative,
    // hence the cast.
    EXPECT_EQ(Animator::StringToHash("123456789"), static_cast<int32_t>(0xCBF43926u));
    EXPECT_EQ(Animator::StringToHash("TransitionIn"), Animator::StringToHash(std::string("TransitionIn")));
    EXPECT_NE(Animator::StringToHash("TransitionIn"), Animator::StringToHash("TransitionOut"));
}

TEST(AnimatorTest, TriggerRunsTheGraphThroughTransitionToAFinishedState) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Graph graph;
    std::vector<std::string> log;
    graph.controller->AddBehaviour(0, graph.opening, std::make_shared<Trace>(&log));
    Animator& animator = engine.CreateGameObject("panel").AddComponent<Animator>();
    EXPECT_FALSE(animator.HasBoundGraph());
    animator.SetTrigger("Open");  // no graph: dropped
    animator.SetRuntimeAnimatorController(graph.controller);
    ASSERT_TRUE(animator.HasBoundGraph());
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).loop);

    animator.SetTrigger("Open");
    host.RunFrames(1, 10);  // 0.1 s: the trigger is taken and the fade starts
    EXPECT_TRUE(animator.IsInTransition(0));
    EXPECT_TRUE(animator.GetNextAnimatorStateInfo(0).IsName("Opening"));
    EXPECT_FALSE(animator.GetBool("Open"));  // consumed
    host.RunFrames(1, 10);
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Opening"));
    // Opening's clock runs during the fade: the second frame gave it 0.1 s of its 0.5 s clip,
    // which is 0.2. The frame that took the trigger added nothing.
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
    // Opening has 0.4 s left; five frames give 0.5 s, enough to pass its exit time.
    host.RunFrames(5, 10);
    const AnimatorStateInfo done = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(done.IsName("Open"));
    EXPECT_FALSE(done.loop);
    EXPECT_GE(done.normalizedTime, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit"}));
}

TEST(AnimatorTest, SpeedManualUpdateCrossFadeAndUnscaledTime) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Graph graph;
    Animator& animator = engine.CreateGameObject("panel").AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(graph.controller);

    // The largest speed finishes any clip in one step, without overflow to NaN.
    animator.CrossFadeInFixedTime("Opening", 0.0f);
    animator.SetSpeed(std::numeric_limits<float>::max());
    animator.Update(0.01f);
    animator.Update(0.01f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Open"));
    // Back to normal speed, or the timed fades below would end in any step.
    animator.SetSpeed(1.0f);

    animator.CrossFade("Idle", 0.5f);  // half of the source clip's length (0 s: at once)
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // The duration here is in seconds, not in clip lengths as in CrossFade, so the fade is still
    // running until the 0.25 s step covers its 0.2 s.
    animator.CrossFadeInFixedTime("Opening", 0.2f);
    EXPECT_TRUE(animator.IsInTransition(0));
    animator.Update(0.25f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Opening"));

    // Paused game time: a normal animator stands still, an unscaled one runs on.
    animator.Play("Opening", 0, 0.0f);
    engine.GetTime().SetTimeScale(0.0f);
    host.RunFrames(2, 10);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    animator.SetUpdateMode(Animator::UpdateMode::UnscaledTime);
    host.RunFrames(2, 10);
    // Two frames of 0.1 s real time over the 0.5 s clip give 0.4; the two paused frames before
    // them added nothing.
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);

    // Disabled: asleep, not advanced, and (by default) reset to its defaults.
    animator.SetEnabled(false);
    EXPECT_EQ(UISystem::Of(engine).GetRunningAnimatorCount(), 0u);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    animator.SetEnabled(true);
    animator.SetKeepAnimatorStateOnDisable(true);
    // Set only after enabling again, because the first disable reset the animator. No transition
    // in the graph reads Visible, so it can't change the state.
    animator.SetBool("Visible", true);
    animator.SetEnabled(false);
    EXPECT_TRUE(animator.GetBool("Visible"));
}

TEST(AnimatorTest, AnimatorsAdvanceAfterUpdateAndBeforeLateUpdate) {
    struct Probe : Component {
        Animator* animator = nullptr;
        // Starting at -1 makes a callback that never ran fail the checks, where 0 would pass the
        // first one.
        float inUpdate = -1, inLate = -1;
        void Update() override { inUpdate = animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
        void LateUpdate() override { inLate = animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
    };
    HeadlessHost host;
    Graph graph;
    GameObject& object = host.GetEngine().CreateGameObject("panel");
    Animator& animator = object.AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(graph.controller);
    Probe& probe = object.AddComponent<Probe>();
    // Must be set before the first frame, since both callbacks dereference it.
    probe.animator = &animator;
    host.RunFrames(1, 10);
    EXPECT_FLOAT_EQ(probe.inUpdate, 0.0f);
    // One 0.1 s frame of Idle's 1 s clip, already visible in the LateUpdate of the frame whose
    // Update still read 0.
    EXPECT_NEAR(probe.inLate, 0.1f, 1e-5f);
}

}  // namespace
}  // namespace kiln
