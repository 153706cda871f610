/*
 * Records every hook call of small test components in a shared trace and compares it with the
 * exact order expected over whole frames. Objects and scenes are set up through the world,
 * RunFrame drives the hooks, and the recorders append "object.hook" entries as they are called.
 * Markers such as "--" are pushed by the tests themselves to show where a frame begins. The trace
 * is declared before the world in each test, since components still write to it while the world is
 * destroyed.
 */
#include "engine/testing/TestWorld.h"
#include "engine/tests/Recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace kiln::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A recorder that also runs a task from Start through the three phase-bound waits.
class PhaseRecorder : public Recorder {
public:
    using Recorder::Recorder;
    // The coroutine keeps a reference to this component, not a copy, so it may resume only while
    // the component exists.
    Task StartTask() override { return Watch(*this); }

private:
    static Task Watch(PhaseRecorder& self) {
        // With one fixed step per frame the task moves on once in each frame: at the end of frame
        // 1, after the fixed step of frame 2, and in frame 3 between Update and LateUpdate.
        co_await WaitForEndOfFrame();
        self.Record("EndOfFrame");
        co_await WaitForFixedUpdate();
        self.Record("AfterFixed");
        co_await WaitForNextFrame();
        self.Record("NextFrame");
    }
};

// The frame step equals the fixed step, so every frame has exactly one fixed step.
constexpr double kOneFixedStepPerFrame = 1.0 / 0.033;

TEST(Lifecycle, SceneLoadAndFramesRunTheHooksInFrameOrder) {
    Trace trace;  // outlives the world, whose shutdown still records
    testing::TestWorld world;
    // A wakes completely before B is created, because adding a component to an active object runs
    // Awake and OnEnable at once.
    world.Scenes().AddToBuild("Main", [&trace](Engine& engine) {
        GameObject& a = engine.CreateGameObject("A");
        a.AddComponent<PhaseRecorder>(&trace);
        engine.CreateGameObject("B", &a).AddComponent<PhaseRecorder>(&trace);
    });
    auto loaded = world.Scenes().SceneLoaded.Subscribe([&trace](Scene scene, LoadSceneMode) {
        trace.push_back("Loaded " + scene.name);
    });
    // Only requests the load. The scene is built inside the next frame, which is why "--" comes
    // before "A.Awake" in the trace.
    world.LoadScene("Main");

    for (int frame = 0; frame < 3; ++frame) {
        trace.push_back("--");
        world.RunFrame(kOneFixedStepPerFrame);
    }

    // Each hook runs on all components before the next hook begins. SceneLoaded fires after the
    // objects wake but before their first Start.
    EXPECT_THAT(trace, ElementsAre(
        "--", "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "Loaded Main",
              "A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
              "A.LateUpdate", "B.LateUpdate", "A.EndOfFrame", "B.EndOfFrame",
        "--", "A.FixedUpdate", "B.FixedUpdate", "A.AfterFixed", "B.AfterFixed", "A.Update", "B.Update",
              "A.LateUpdate", "B.LateUpdate",
        "--", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.NextFrame", "B.NextFrame",
              "A.LateUpdate", "B.LateUpdate"));
    // Exceptions from hooks are logged and do not reach the test, so they have to be counted here.
    EXPECT_EQ(world.CountMessages(LogType::Exception), 0u);
}

// The order is part of the type, so each value gives a component class of its own.
template <int Order>
class OrderedRecorder : public PhaseRecorder {
public:
    // A component type without this constant runs as if it were 0: Plain ties with Tied and goes
    // first because it was made first.
    static constexpr int kExecutionOrder = Order;
    using PhaseRecorder::PhaseRecorder;
};

// Lower execution orders first for Start, the task started after it, the fixed, frame and late
// hooks and the host's messages; ties in start order (host messages in scene order); Awake and
// OnEnable as the objects wake. "Late" is made on the first frame with the lowest order: it
// starts on the second frame, and from then on runs first.
TEST(Lifecycle, ExecutionOrderValuesOrderEveryFrameHook) {
    Trace trace;
    testing::TestWorld world;
    world.Scenes().AddToBuild("Main", [&trace](Engine& engine) {
        engine.CreateGameObject("Plain").AddComponent<PhaseRecorder>(&trace);
        engine.CreateGameObject("Last").AddComponent<OrderedRecorder<100>>(&trace);
        engine.CreateGameObject("First").AddComponent<OrderedRecorder<-50>>(&trace);
        engine.CreateGameObject("Tied").AddComponent<OrderedRecorder<0>>(&trace);
    });
    world.LoadScene("Main");
    trace.push_back("--");
    world.RunFrame(kOneFixedStepPerFrame);
    // Made between two frames, it wakes right here, before the second "--", but must wait for the
    // next frame to start.
    world.GetEngine().CreateGameObject("Late").AddComponent<OrderedRecorder<-100>>(&trace);
    trace.push_back("--");
    world.RunFrame(kOneFixedStepPerFrame);
    trace.push_back("--");
    // Pause and Quit follow the execution order: Late (-100), First (-50), Plain and Tied (0),
    // Last (100). The teardown that Quit brings follows the scene order instead, so Plain goes
    // first and Late last.
    world.GetEngine().SetPaused(true);
    world.GetEngine().Quit();

    EXPECT_THAT(trace, ElementsAre(
        "--", "Plain.Awake", "Plain.OnEnable", "Last.Awake", "Last.OnEnable", "First.Awake", "First.OnEnable",
              "Tied.Awake", "Tied.OnEnable",
              "First.Start", "Plain.Start", "Tied.Start", "Last.Start",
              "First.FixedUpdate", "Plain.FixedUpdate", "Tied.FixedUpdate", "Last.FixedUpdate",
              "First.Update", "Plain.Update", "Tied.Update", "Last.Update",
              "First.LateUpdate", "Plain.LateUpdate", "Tied.LateUpdate", "Last.LateUpdate",
              "First.EndOfFrame", "Plain.EndOfFrame", "Tied.EndOfFrame", "Last.EndOfFrame",
              "Late.Awake", "Late.OnEnable",
        "--", "Late.Start",
              "Late.FixedUpdate", "First.FixedUpdate", "Plain.FixedUpdate", "Tied.FixedUpdate", "Last.FixedUpdate",
              "First.AfterFixed", "Plain.AfterFixed", "Tied.AfterFixed", "Last.AfterFixed",
              "Late.Update", "First.Update", "Plain.Update", "Tied.Update", "Last.Update",
              "Late.LateUpdate", "First.LateUpdate", "Plain.LateUpdate", "Tied.LateUpdate", "Last.LateUpdate",
              "Late.EndOfFrame",
        "--", "Late.Pause", "First.Pause", "Plain.Pause", "Tied.Pause", "Last.Pause",
              "Late.Quit", "First.Quit", "Plain.Quit", "Tied.Quit", "Last.Quit",
              "Plain.OnDisable", "Plain.OnDestroy", "Last.OnDisable", "Last.OnDestroy", "First.OnDisable",
              "First.OnDestroy", "Tied.OnDisable", "Tied.OnDestroy", "Late.OnDisable", "Late.OnDestroy"));
}

TEST(Lifecycle, SingleModeLoadKeepsOnlyObjectsMarkedToSurvive) {
    Trace trace;  // outlives the world, whose shutdown still records
    testing::TestWorld world;
    world.Scenes().AddToBuild("One", [&trace](Engine& engine) {
        GameObject& kept = engine.CreateGameObject("Kept");
        kept.AddComponent<Recorder>(&trace);
        engine.CreateGameObject("KeptChild", &kept).AddComponent<Recorder>(&trace);
        // Marking the parent is enough: the child survives with it.
        engine.DontDestroyOnLoad(&kept);
        engine.CreateGameObject("Temp").AddComponent<Recorder>(&trace);
    });
    world.Scenes().AddToBuild("Two", [&trace](Engine& engine) {
        engine.CreateGameObject("Fresh").AddComponent<Recorder>(&trace);
    });
    world.LoadScene("One");
    world.RunFrame();
    // Held as Ref, because Temp is destroyed by the next load and a Ref can then be tested for
    // that.
    Ref<GameObject> kept = world.GetEngine().FindGameObject("Kept");
    Ref<GameObject> temp = world.GetEngine().FindGameObject("Temp");
    // Drops the first scene's entries, so a repeated Awake or Start of Kept would show up below.
    trace.clear();

    world.LoadScene("Two");
    world.RunFrame();

    EXPECT_TRUE(kept);
    EXPECT_FALSE(temp);
    EXPECT_NE(kept->FindChild("KeptChild"), nullptr);
    // A marked object moves to a scene of its own and does not join the newly loaded one.
    EXPECT_EQ(kept->GetScene().name, SceneManager::kKeptSceneName);
    EXPECT_EQ(world.Scenes().GetActiveScene().name, "Two");
    // Kept takes part in the very frame that swaps the scenes, without waking or starting again.
    EXPECT_THAT(Only(trace, "Kept."), ElementsAre("Kept.FixedUpdate", "Kept.Update", "Kept.LateUpdate"));
    EXPECT_THAT(Only(trace, "Temp."), ElementsAre("Temp.OnDisable", "Temp.OnDestroy"));
    EXPECT_THAT(Only(trace, "Fresh."), ElementsAre("Fresh.Awake", "Fresh.OnEnable", "Fresh.Start", "Fresh.FixedUpdate",
                                                   "Fresh.Update", "Fresh.LateUpdate"));
}

TEST(Lifecycle, InactiveChildWakesOnlyWhenActivated) {
    Trace trace;  // outlives the world, whose shutdown still records
    testing::TestWorld world;
    GameObject& parent = world.GetEngine().CreateGameObject("Parent");
    GameObject& child = world.GetEngine().CreateGameObject("Child", &parent);
    // Must come before AddComponent, which would otherwise wake the recorder at once.
    child.SetActive(false);
    child.AddComponent<Recorder>(&trace);
    world.RunFrames(2);
    EXPECT_THAT(trace, IsEmpty());
    EXPECT_FALSE(child.IsActiveInHierarchy());

    // Awake and OnEnable run inside this call, not in the next frame.
    child.SetActive(true);
    EXPECT_THAT(trace, ElementsAre("Child.Awake", "Child.OnEnable"));

    trace.clear();
    parent.SetActive(false);  // the child is still active itself, but no longer in the hierarchy
    EXPECT_TRUE(child.IsActiveSelf());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    world.RunFrame();
    // Switching the parent back on enables the child again but does not wake it a second time.
    parent.SetActive(true);
    EXPECT_THAT(trace, ElementsAre("Child.OnDisable", "Child.OnEnable"));

    trace.clear();
    // Start comes only now: the child was active for a moment earlier, but no frame ran during
    // that time.
    world.RunFrame(kOneFixedStepPerFrame);
    EXPECT_THAT(trace, ElementsAre("Child.Start", "Child.FixedUpdate", "Child.Update", "Child.LateUpdate"));
}

class SelfDestroyer : public Recorder {
public:
    SelfDestroyer(Trace* trace, bool immediate) : Recorder(trace), m_immediate(immediate) {}
    // Records the call before destroying anything, so "Update" stands ahead of the teardown hooks
    // in the trace.
    void Update() override {
        Recorder::Update();
        if (m_immediate) {
            // Destroys the whole object, and OnDisable and OnDestroy have run by the time this
            // returns. LateUpdate is therefore never reached.
            GetEngine().DestroyImmediate(&GetGameObject());
            // Still on our own call stack: the memory must outlive this frame.
            Record(IsAlive() ? "still alive" : "dead, memory kept");
        } else {
            // Destroys only this component, and not before the frame ends: LateUpdate still runs,
            // then the teardown hooks.
            GetEngine().Destroy(this);
        }
    }

private:
    bool m_immediate;
};

TEST(Lifecycle, ComponentDestroyingItselfInUpdateIsGoneNextFrame) {
    struct Case {
        bool immediate;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, {"S.Awake", "S.OnEnable", "S.Start", "S.FixedUpdate", "S.Update", "S.LateUpdate", "S.OnDisable",
                 "S.OnDestroy"}},
        {true, {"S.Awake", "S.OnEnable", "S.Start", "S.FixedUpdate", "S.Update", "S.OnDisable", "S.OnDestroy",
                "S.dead, memory kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.immediate ? "destroyed immediately" : "destroyed at end of frame");
        Trace trace;  // outlives the world, whose shutdown still records
        testing::TestWorld world;
        GameObject& object = world.GetEngine().CreateGameObject("S");
        Ref<SelfDestroyer> component = &object.AddComponent<SelfDestroyer>(&trace, c.immediate);
        Ref<GameObject> objectRef = object;
        // The component is gone after the first frame; the other two show that no hook is called
        // on it any more.
        world.RunFrames(3, kOneFixedStepPerFrame);

        std::vector<std::string> expected = c.expected;
        EXPECT_EQ(trace, expected);
        EXPECT_FALSE(component);
        // In the immediate case the object went as well; otherwise it lives on without the
        // component.
        EXPECT_EQ(objectRef == nullptr, c.immediate);
        if (!c.immediate) {
            EXPECT_EQ(objectRef->GetComponent<SelfDestroyer>(), nullptr);
        }
    }
}

class Thrower : public Recorder {
public:
    using Recorder::Recorder;
    void Update() override {
        // Recorded before the throw, so the trace proves that the hook was entered.
        Recorder::Update();
        throw std::runtime_error("broken update");
    }
};

TEST(Lifecycle, ExceptionFromAHookIsLoggedAndTheFrameGoesOn) {
    Trace trace;  // outlives the world, whose shutdown still records
    testing::TestWorld world;
    world.GetEngine().CreateGameObject("T").AddComponent<Thrower>(&trace);
    world.GetEngine().CreateGameObject("R").AddComponent<Recorder>(&trace);
    // At this rate a frame can hold several fixed steps, so only hooks that run once per frame are
    // compared.
    world.RunFrames(2, 10.0);

    // Called in both frames: throwing does not switch the component off, nor does it keep the
    // other object from its hooks.
    EXPECT_THAT(Only(trace, "T.Update"), ElementsAre("T.Update", "T.Update"));
    EXPECT_THAT(Only(trace, "R.LateUpdate"), ElementsAre("R.LateUpdate", "R.LateUpdate"));
    // An assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_EQ(world.CountMessages(LogType::Exception), 2u);
    const testing::LoggedMessage& logged = world.Messages().front();
    // The logged text is the exception's type name followed by its what() text; the stack trace
    // names the hook, the component type and the object.
    EXPECT_EQ(logged.message, "std::runtime_error: broken update");
    EXPECT_THAT(logged.stackTrace, ::testing::HasSubstr("Update of kiln::test::(anonymous namespace)::Thrower on 'T'"));
}

TEST(Lifecycle, EnabledFlagPairsOnEnableWithOnDisable) {
    Trace trace;  // outlives the world, whose shutdown still records
    testing::TestWorld world;
    GameObject& object = world.GetEngine().CreateGameObject("E");
    Recorder& recorder = object.AddComponent<Recorder>(&trace);
    recorder.SetEnabled(false);
    // Setting the same value again changes nothing: the trace holds a single OnDisable.
    recorder.SetEnabled(false);
    world.RunFrame(kOneFixedStepPerFrame);  // disabled: neither Start nor the per-frame hooks
    recorder.SetEnabled(true);
    world.RunFrame(kOneFixedStepPerFrame);
    EXPECT_THAT(trace, ElementsAre("E.Awake", "E.OnEnable", "E.OnDisable", "E.OnEnable", "E.Start", "E.FixedUpdate",
                                   "E.Update", "E.LateUpdate"));
}

TEST(Lifecycle, HostNotificationsReachActiveComponents) {
    Trace trace;  // outlives the world, whose shutdown still records
    testing::TestWorld world;
    world.GetEngine().CreateGameObject("On").AddComponent<Recorder>(&trace);
    GameObject& off = world.GetEngine().CreateGameObject("Off");
    off.AddComponent<Recorder>(&trace);
    // Off has already woken, so it still gets OnDestroy at the end. It gets no OnDisable there,
    // since that ran here, and none of the host messages.
    off.SetActive(false);
    trace.clear();

    Engine& engine = world.GetEngine();
    engine.SetPaused(true);
    // Already paused, so no second Pause is sent.
    engine.SetPaused(true);
    engine.SetPaused(false);
    engine.SetFocused(false);
    // Sends Quit and then destroys all objects before returning, which leaves a count of 0.
    engine.Quit();
    EXPECT_THAT(trace, ElementsAre("On.Pause", "On.Resume", "On.Blur", "On.Quit", "On.OnDisable", "On.OnDestroy",
                                   "Off.OnDestroy"));
    EXPECT_EQ(engine.GetObjectCount(), 0u);
}

}  // namespace
}  // namespace kiln::test
