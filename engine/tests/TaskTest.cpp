/*
 * Checks when coroutine tasks resume, how they end and what becomes of their exceptions. A task's
 * first step runs inside `StartCoroutine`, and later steps run while the world advances a frame,
 * so the expected frames and step counts include that immediate start. Tasks report through a
 * probe they hold by reference, and a guard in the coroutine frame tells when that frame is
 * destroyed. The probes are declared before the world and outlive it, because tasks may be ended
 * by the world's shutdown. The later tests end a task from inside its own code or its own wait
 * condition.
 */
#include "engine/testing/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kiln::test {
namespace {

using ::testing::ElementsAre;

constexpr double kFramesPerSecond = 10.0;  // 0.1 s frames: three fixed steps of 0.033 s each at scale 1
constexpr int64_t kNever = -1;

// What a task reports to its test. `self` is filled from the result of `StartCoroutine`, so it is
// still empty while the task's first step runs; a task may use it only after its first wait.
struct Probe {
    int64_t resumedFrame = kNever;
    bool frameDestroyed = false;
    std::vector<std::string> steps;
    Coroutine self;
};

// Sets a flag when the task's frame is destroyed, however the task ends.
struct FrameGuard {
    // A reference, because the guard lives in the frame being destroyed and the flag has to be
    // readable afterwards.
    Probe& probe;
    ~FrameGuard() { probe.frameDestroyed = true; }
};

class Owner : public Component {};

int64_t FrameOf(const Engine& engine) { return engine.GetTime().GetFrameCount(); }

// The coroutine frame stores its parameters, but here they are references, so the engine and the
// probe must both outlive the task. The same holds for the other tasks below.
Task AwaitNextFrame(Engine& engine, Probe& probe) {
    co_await WaitForNextFrame();
    probe.resumedFrame = FrameOf(engine);
}

Task AwaitEndOfFrame(Engine& engine, Probe& probe) {
    co_await WaitForEndOfFrame();
    probe.resumedFrame = FrameOf(engine);
}

Task AwaitFixedUpdate(Engine& engine, Probe& probe) {
    co_await WaitForFixedUpdate();
    probe.resumedFrame = FrameOf(engine);
}

Task AwaitScaledSeconds(Engine& engine, Probe& probe) {
    // With 0.1 s frames at scale 1 the wait starts at 0.1 and is due at 0.35, reached in frame 4
    // (0.4). At scale 2 it starts at 0.2 and is due at 0.45, reached in frame 3 (0.6). At scale 0
    // the clock stands still and the task never resumes.
    co_await WaitForSeconds(0.25f);
    probe.resumedFrame = FrameOf(engine);
}

Task AwaitRealSeconds(Engine& engine, Probe& probe) {
    // Follows the unscaled clock: from 0.1 to 0.35 s, so frame 4 at each of the three scales.
    co_await WaitForSecondsRealtime(0.25f);
    probe.resumedFrame = FrameOf(engine);
}

// A plain function has no captures, so it finds the engine through `Engine::Current()`.
bool FrameThreeReached() { return Engine::Current().GetTime().GetFrameCount() >= 3; }

Task AwaitPredicate(Engine& engine, Probe& probe) {
    co_await WaitUntil(&FrameThreeReached);
    probe.resumedFrame = FrameOf(engine);
}

Task AwaitHeldPredicate(Engine& engine, Probe& probe) {
    // The condition allows the task to go on when it is first tested, so the task never waits for
    // a frame and still sees frame 1.
    co_await WaitWhile([] { return false; });
    probe.resumedFrame = FrameOf(engine);
}

// Started between frames 1 and 2, it resumes in frame 2 and finishes in frame 3.
Task TwoFrames() {
    co_await WaitForNextFrame();
    co_await WaitForNextFrame();
}

Task AwaitNested(Engine& engine, Probe& probe) {
    co_await TwoFrames();
    probe.resumedFrame = FrameOf(engine);
}

Task AwaitOperation(Engine& engine, Probe& probe) {
    // There is no such asset, so the operation fails. The awaiting task resumes all the same and
    // no exception is raised; the outcome would have to be read from the operation.
    co_await engine.GetResources().LoadAsync("missing/asset");
    probe.resumedFrame = FrameOf(engine);
}

Task AwaitOtherTask(Engine& engine, Probe& probe) {
    Component& owner = *engine.FindObjectOfType<Owner>();
    // Starts the other task on the same owner, so an `Owner` must exist in the world before this
    // task runs. The other one ends in frame 3 and its waiter resumes within that same frame.
    const Coroutine other = owner.StartCoroutine(TwoFrames());
    co_await WaitForCoroutine(other);
    probe.resumedFrame = FrameOf(engine);
}

// The frame in which the task is expected to resume, for time scales 0, 1 and 2. `kNever` means
// that it is still waiting when the test stops running frames.
struct WaitCase {
    const char* name;
    Task (*make)(Engine&, Probe&);
    int64_t atScale0;
    int64_t atScale1;
    int64_t atScale2;
};

// Every task starts between frames 1 and 2, when the scaled clock reads 0.1 s times the scale.
const WaitCase kWaitCases[] = {
    {"next frame", &AwaitNextFrame, 2, 2, 2},
    {"end of frame", &AwaitEndOfFrame, 2, 2, 2},
    {"fixed step", &AwaitFixedUpdate, kNever, 2, 2},
    {"scaled seconds", &AwaitScaledSeconds, kNever, 4, 3},
    {"real seconds", &AwaitRealSeconds, 4, 4, 4},
    {"predicate", &AwaitPredicate, 3, 3, 3},
    {"predicate that holds at once", &AwaitHeldPredicate, 1, 1, 1},
    {"nested task", &AwaitNested, 3, 3, 3},
    {"asynchronous operation", &AwaitOperation, 2, 2, 2},
    {"other task", &AwaitOtherTask, 3, 3, 3},
};

TEST(Tasks, EveryWaitResumesOnTheFrameItsRuleGives) {
    for (const WaitCase& c : kWaitCases) {
        const std::pair<float, int64_t> scales[] = {{0.0f, c.atScale0}, {1.0f, c.atScale1}, {2.0f, c.atScale2}};
        for (const auto& [scale, expected] : scales) {
            SCOPED_TRACE(std::string(c.name) + " at time scale " + std::to_string(scale));
            Probe probe;
            testing::TestWorld world;
            Engine& engine = world.GetEngine();
            engine.GetTime().SetTimeScale(scale);
            Owner& owner = engine.CreateGameObject("Owner").AddComponent<Owner>();
            // Runs frame 1 before the task starts, which gives the starting point that the table's
            // numbers assume.
            world.RunFrame(kFramesPerSecond);

            owner.StartCoroutine(c.make(engine, probe));
            // Stops as soon as the task has resumed. A task that never does gets six frames, up to
            // frame 7, well past the latest expected frame.
            for (int frame = 0; frame < 6 && probe.resumedFrame == kNever; ++frame) world.RunFrame(kFramesPerSecond);

            EXPECT_EQ(probe.resumedFrame, expected);
            EXPECT_EQ(world.CountMessages(LogType::Exception), 0u);
        }
    }
}

Task StopsItself(Component& owner, Probe& probe, bool stopAll) {
    FrameGuard guard{probe};
    // Step 0 runs inside `StartCoroutine`, step 1 in frame 1 and step 2 in frame 2. By then
    // `probe.self` has been set, which stopping by handle needs.
    for (int step = 0;; ++step) {
        probe.steps.push_back("step " + std::to_string(step));
        if (step == 2) {
            if (stopAll) {
                owner.StopAllCoroutines();
            } else {
                owner.StopCoroutine(probe.self);
            }
            // The stop call returns normally and the running step goes on to its next wait. The
            // frame must not be destroyed before that, since this line still uses it.
            probe.steps.push_back("after stop");
        }
        co_await WaitForNextFrame();
    }
}

TEST(Tasks, ATaskStoppedFromInsideItselfEndsAtItsNextWait) {
    for (const bool stopAll : {false, true}) {
        SCOPED_TRACE(stopAll ? "StopAllCoroutines" : "StopCoroutine");
        Probe probe;
        testing::TestWorld world;
        Owner& owner = world.GetEngine().CreateGameObject("Owner").AddComponent<Owner>();
        probe.self = owner.StartCoroutine(StopsItself(owner, probe, stopAll));
        // Five frames reach beyond step 2, so a task that survived its stop would add further
        // steps to the list.
        world.RunFrames(5);

        EXPECT_THAT(probe.steps, ElementsAre("step 0", "step 1", "step 2", "after stop"));
        EXPECT_TRUE(probe.frameDestroyed);
        EXPECT_FALSE(world.GetEngine().GetTasks().IsRunning(probe.self));
        EXPECT_EQ(world.GetEngine().GetTasks().GetTaskCount(), 0u);
    }
}

// Records one tick when it is started and one for each frame it lives through, so two frames make
// three ticks.
Task CountsFrames(Probe& probe) {
    FrameGuard guard{probe};
    while (true) {
        probe.steps.push_back("tick");
        co_await WaitForNextFrame();
    }
}

TEST(Tasks, ATaskDiesWithItsOwner) {
    enum class End { DestroyObject, DestroyComponent, DeactivateObject, DisableComponent };
    struct Case {
        const char* name;
        End end;
        bool survives;
        std::size_t ticks;
    };
    // Three ticks are there before the end is tried: one at the start and two from the frames.
    // Deferred destruction lets one more frame's tick through, 4; immediate destruction and
    // deactivation let none through, 3; the disabled component's task gets both remaining frames,
    // 5.
    const Case cases[] = {
        {"object destroyed at the end of the next frame", End::DestroyObject, false, 4},
        {"component destroyed now", End::DestroyComponent, false, 3},
        {"object deactivated", End::DeactivateObject, false, 3},
        {"component disabled", End::DisableComponent, true, 5},  // a disabled component keeps its tasks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe;  // outlives the world, whose shutdown ends the surviving task
        testing::TestWorld world;
        Engine& engine = world.GetEngine();
        GameObject& object = engine.CreateGameObject("Owner");
        Owner& owner = object.AddComponent<Owner>();
        const Coroutine task = owner.StartCoroutine(CountsFrames(probe));
        world.RunFrames(2);
        switch (c.end) {
            // `Destroy` only marks the object for removal at the end of the next frame, while
            // `DestroyImmediate` in the next case ends the task before it returns.
            case End::DestroyObject: engine.Destroy(&object); break;
            case End::DestroyComponent: engine.DestroyImmediate(&owner); break;
            case End::DeactivateObject: object.SetActive(false); break;
            case End::DisableComponent: owner.SetEnabled(false); break;
        }
        world.RunFrames(2);

        EXPECT_EQ(engine.GetTasks().IsRunning(task), c.survives);
        EXPECT_EQ(probe.frameDestroyed, !c.survives);
        EXPECT_EQ(probe.steps.size(), c.ticks);
    }
}

Task Inactive(Probe& probe) {
    FrameGuard guard{probe};
    // There is no wait before this line, so starting the task at all would leave an entry in
    // `steps`.
    probe.steps.push_back("ran");
    co_return;
}

TEST(Tasks, StartingOnAnInactiveObjectLogsAndDropsTheTask) {
    Probe probe;
    testing::TestWorld world;
    GameObject& object = world.GetEngine().CreateGameObject("Sleeper");
    Owner& owner = object.AddComponent<Owner>();
    object.SetActive(false);
    // The refused start gives an empty handle instead of throwing. The error in the log names the
    // object.
    EXPECT_TRUE(owner.StartCoroutine(Inactive(probe)).IsEmpty());
    EXPECT_TRUE(probe.steps.empty());
    EXPECT_EQ(world.GetEngine().GetTasks().GetTaskCount(), 0u);
    ASSERT_EQ(world.CountMessages(LogType::Error), 1u);
    EXPECT_EQ(world.Messages().back().message,
              "Coroutine couldn't be started because the game object 'Sleeper' is inactive!");
}

Task Fails() {
    // The wait comes first, so the exception is thrown when the task is resumed by a frame and not
    // while it is being started.
    co_await WaitForNextFrame();
    throw std::runtime_error("task failed");
}

Task CatchesNestedFailure(Probe& probe) {
    try {
        // The exception of the nested task comes out of the `co_await` expression, where an
        // ordinary `try` can catch it.
        co_await Fails();
    } catch (const std::runtime_error& e) {
        probe.steps.push_back(std::string("caught ") + e.what());
    }
    // This wait stands after the handler because C++ doesn't allow `co_await` inside a catch
    // block. Resuming from it shows that the task is still scheduled normally after the failure.
    co_await WaitForNextFrame();
    probe.steps.push_back("carried on");
}

Task LetsFailureOut(Probe& probe) {
    FrameGuard guard{probe};
    // Nothing catches here, so the failure ends this task as well: its frame is destroyed and the
    // line below is never run.
    co_await Fails();
    probe.steps.push_back("not reached");
}

TEST(Tasks, ExceptionsReachTheAwaitingTaskOrTheLog) {
    Probe caught;
    Probe escaped;
    testing::TestWorld world;
    Owner& owner = world.GetEngine().CreateGameObject("Owner").AddComponent<Owner>();
    owner.StartCoroutine(CatchesNestedFailure(caught));
    const Coroutine failing = owner.StartCoroutine(LetsFailureOut(escaped));
    world.RunFrames(3);

    EXPECT_THAT(caught.steps, ElementsAre("caught task failed", "carried on"));
    EXPECT_TRUE(escaped.steps.empty());
    EXPECT_TRUE(escaped.frameDestroyed);
    EXPECT_FALSE(world.GetEngine().GetTasks().IsRunning(failing));
    // Two tasks failed inside, but only the uncaught exception is logged. The entry carries the
    // type and text of the exception, and its context names the owner's object.
    ASSERT_EQ(world.CountMessages(LogType::Exception), 1u);
    EXPECT_EQ(world.Messages().back().message, "std::runtime_error: task failed");
    EXPECT_EQ(world.Messages().back().stackTrace, "task of 'Owner'");
}

// The composition root restarts the game by destroying its own object from inside its task.
Task DestroysItsOwnObject(Component& owner, Probe& probe) {
    FrameGuard guard{probe};
    co_await WaitForNextFrame();
    // Destroys the object that owns the running task. The coroutine frame has to last until the
    // next wait, and the line below still reads the component's name and alive flag, so its memory
    // must not be released during this step either.
    owner.GetEngine().DestroyImmediate(&owner.GetGameObject());
    probe.steps.push_back(owner.GetName() + (owner.IsAlive() ? " alive" : " dead"));
    // The task ends at this wait. Resuming it would run code whose owner is gone.
    co_await WaitForNextFrame();
    probe.steps.push_back("not reached");
}

TEST(Tasks, AnOwnerDestroyedFromItsOwnTaskEndsItSafely) {
    Probe probe;
    testing::TestWorld world;
    Owner& owner = world.GetEngine().CreateGameObject("Root").AddComponent<Owner>();
    owner.StartCoroutine(DestroysItsOwnObject(owner, probe));
    world.RunFrames(3);

    // The name could still be read after the destruction, and the single entry shows that the task
    // didn't get past its next wait.
    EXPECT_THAT(probe.steps, ElementsAre("Root dead"));
    EXPECT_TRUE(probe.frameDestroyed);
    EXPECT_EQ(world.GetEngine().GetTasks().GetTaskCount(), 0u);
    EXPECT_EQ(world.GetEngine().GetObjectCount(), 0u);
}


// A wait condition that ends its own task while it is being tested: the client's screens close
// themselves (and with them the task's owner) from inside such conditions.
enum class EndFromCondition { StopAll, StopSelf, DestroyOwnerNow, DestroyParentNow };

// With `atOnce` the condition is first tested when the wait begins (in a later step of the task).
Task WaitsOnEndingCondition(Component& owner, Probe& probe, EndFromCondition how, bool result, bool atOnce) {
    FrameGuard guard{probe};
    // By the time this wait is over `StartCoroutine` has returned and `probe.self` is set, so the
    // condition can stop the task by handle even when it is tested immediately.
    if (atOnce) co_await WaitForNextFrame();
    // The condition is a local of the coroutine, so it and its captures live in the frame that the
    // call inside it is about to end. Freeing the frame at once would destroy `note` while the
    // lambda is still running.
    const WaitUntil condition([&owner, &probe, how, result, atOnce, note = std::string("capture read after the end, long enough for the heap")] {
        // Without `atOnce` the first test happens during the start, in frame 0, and returns false,
        // so the task really enters the wait list. The ending then happens in frame 2, while the
        // list is being gone through.
        if (!atOnce && owner.GetEngine().GetTime().GetFrameCount() < 2) return false;
        switch (how) {
            case EndFromCondition::StopAll: owner.StopAllCoroutines(); break;
            case EndFromCondition::StopSelf: owner.StopCoroutine(probe.self); break;
            case EndFromCondition::DestroyOwnerNow: owner.GetEngine().DestroyImmediate(&owner); break;
            case EndFromCondition::DestroyParentNow:
                // Destroys the screen above the owner, so the owner and its task go as part of
                // their parent and not by a direct call.
                owner.GetEngine().DestroyImmediate(owner.GetGameObject().GetParent());
                break;
        }
        probe.steps.push_back(note);  // the captures must still be there
        // Both results are tried. Even true must not resume the task, because it has already been
        // ended by the time the answer is looked at.
        return result;
    });
    co_await condition;
    probe.steps.push_back("resumed");
}

TEST(Tasks, AConditionThatEndsItsOwnTaskNeitherResumesNorFreesItWhileRunning) {
    const std::pair<const char*, EndFromCondition> ways[] = {
        {"StopAllCoroutines", EndFromCondition::StopAll},
        {"StopCoroutine", EndFromCondition::StopSelf},
        {"owner destroyed now", EndFromCondition::DestroyOwnerNow},
        {"owner's screen destroyed now", EndFromCondition::DestroyParentNow},
    };
    for (const auto& [name, how] : ways) {
        // Each way of ending is combined with both results and both moments of testing, 16 cases
        // in all. The first pair is spelled out so that the type of the list can be deduced; the
        // others can then be plain braces.
        for (const auto& [result, atOnce] : {std::pair{true, false}, {false, false}, {true, true}, {false, true}}) {
            SCOPED_TRACE(std::string(name) + (result ? ", then true" : ", then false") + (atOnce ? ", at once" : ""));
            Probe probe;
            Probe before;  // neighbours in the wait list on both sides, which keep running
            Probe after;
            testing::TestWorld world;
            Engine& engine = world.GetEngine();
            GameObject& screen = engine.CreateGameObject("Screen");
            Owner& owner = engine.CreateGameObject("Owner", &screen).AddComponent<Owner>();
            // Started before and after the tested task so that it has a neighbour on each side.
            // Their owner is a separate root object, which destroying the screen doesn't touch.
            owner.GetEngine().CreateGameObject("Other").AddComponent<Owner>().StartCoroutine(CountsFrames(before));
            probe.self = owner.StartCoroutine(WaitsOnEndingCondition(owner, probe, how, result, atOnce));
            engine.FindGameObject("Other")->GetComponent<Owner>()->StartCoroutine(CountsFrames(after));
            world.RunFrames(4);

            // Exactly one entry: the condition ran to its end once, was not tested again after
            // ending its task, and the task never resumed.
            EXPECT_THAT(probe.steps, ElementsAre("capture read after the end, long enough for the heap"));
            EXPECT_TRUE(probe.frameDestroyed);
            EXPECT_FALSE(engine.GetTasks().IsRunning(probe.self));
            // Only the two neighbours are left.
            EXPECT_EQ(engine.GetTasks().GetTaskCount(), 2u);
            // One tick at the start and one for each of the four frames. A smaller number would
            // mean that removing the ended task made the scheduler skip a neighbour, a larger one
            // that it was run twice.
            EXPECT_EQ(before.steps.size(), 5u);
            EXPECT_EQ(after.steps.size(), 5u);
            EXPECT_EQ(world.CountMessages(LogType::Exception), 0u);
        }
    }
}

}  // namespace
}  // namespace kiln::test
