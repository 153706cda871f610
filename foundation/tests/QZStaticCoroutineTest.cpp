/*
 * Runs endless counting tasks on the shared QZStaticCoroutine runner and checks how long it and
 * they live. A task reaches the runner through QZStaticCoroutine::Start or through a
 * QZCoroutineScheduler, and both lead to the same object. The tests step frames by hand, then read
 * counters and handles to see which tasks still ran.
 */
#include "foundation/QZStaticCoroutine.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/QZCoroutineScheduler.h"
#include "foundation/tests/TaskTestSupport.h"

namespace pitlune {
namespace {

// The loop has no exit, so the task runs until it is stopped or its runner goes. The wait comes
// before the increment, so starting it counts nothing. The counter is held by reference and must
// outlive the task.
kiln::Task CountFrames(int& frames) {
    while (true) {
        co_await kiln::WaitForNextFrame();
        ++frames;
    }
}

// Stops everything on the runner from inside itself, then waits once more.
kiln::Task StopAllFromInside(bool& reachedAfterWait) {
    co_await kiln::WaitForNextFrame();
    QZStaticCoroutine::ImmediatelyStopAllCoroutines();
    co_await kiln::WaitForNextFrame();
    reachedAfterWait = true;
}

using QZStaticCoroutineTest = EngineTest;

TEST_F(QZStaticCoroutineTest, StopsWithoutARunnerDoNothingAndMakeNone) {
    QZStaticCoroutine::Stop(kiln::Coroutine{});
    QZStaticCoroutine::ImmediatelyStopAllCoroutines();
    // A scheduler asked to stop an empty handle must not create the runner either, as the two null
    // checks below confirm.
    QZCoroutineScheduler().Stop(kiln::Coroutine{});
    EXPECT_EQ(QZStaticCoroutine::Existing(), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<QZStaticCoroutine>(), nullptr);
}

TEST_F(QZStaticCoroutineTest, OneRunnerThatSurvivesSceneLoadsAndIsRemadeAfterDestruction) {
    engine.GetSceneManager().AddToBuild("Next", [](kiln::Engine& e) { e.CreateGameObject("Scenery"); });
    int first = 0;
    int second = 0;
    QZCoroutineScheduler scheduler;
    kiln::Coroutine a = QZStaticCoroutine::Start(CountFrames(first));
    kiln::Coroutine b = scheduler.Start(CountFrames(second));
    QZStaticCoroutine& runner = QZStaticCoroutine::Get();
    EXPECT_EQ(runner.GetName(), QZStaticCoroutine::kObjectName);
    EXPECT_EQ(engine.FindObjectsOfType<QZStaticCoroutine>().size(), 1u);
    EXPECT_EQ(engine.GetTasks().GetOwner(a), &runner);

    engine.GetSceneManager().LoadScene("Next");
    Frame();
    Frame();
    EXPECT_EQ(&QZStaticCoroutine::Get(), &runner);
    EXPECT_EQ(first, 2);
    // first goes on to 3 while second stays at 2: stopping b ends one task and leaves its
    // neighbour on the runner.
    scheduler.Stop(b);
    Frame();
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 2);

    kiln::DestroyImmediate(&runner.GetGameObject());
    EXPECT_FALSE(IsRunning(a));
    EXPECT_EQ(QZStaticCoroutine::Existing(), nullptr);
    kiln::Coroutine c = QZStaticCoroutine::Start(CountFrames(first));
    EXPECT_TRUE(IsRunning(c));
    EXPECT_NE(QZStaticCoroutine::Existing(), nullptr);
}

TEST_F(QZStaticCoroutineTest, FindsARunnerAlreadyInTheScene) {
    QZStaticCoroutine& placed = engine.CreateGameObject("Placed").AddComponent<QZStaticCoroutine>();
    EXPECT_EQ(&QZStaticCoroutine::Get(), &placed);
}

TEST_F(QZStaticCoroutineTest, StopAllFromInsideARunningTaskEndsEveryTask) {
    int frames = 0;
    bool reached = false;
    kiln::Coroutine counter = QZStaticCoroutine::Start(CountFrames(frames));
    kiln::Coroutine stopper = QZStaticCoroutine::Start(StopAllFromInside(reached));
    Frame();
    Frame();
    EXPECT_FALSE(IsRunning(counter));
    EXPECT_FALSE(IsRunning(stopper));
    EXPECT_FALSE(reached);
    // The counter may or may not get its turn before the stopper in the first frame, so 0 and 1
    // both pass; 2 would mean it survived the stop.
    EXPECT_LE(frames, 1);
    // The runner itself stays, ready for new tasks.
    EXPECT_TRUE(IsRunning(QZStaticCoroutine::Start(CountFrames(frames))));
}


// Sees, at its own quit message, whether the runner's task is still running.
class QuitWatcher : public kiln::Component {
public:
    kiln::Coroutine watched;
    bool* runningAtQuit = nullptr;  // outlives the watcher, which the quit destroys
    void OnApplicationQuit() override { *runningAtQuit = GetEngine().GetTasks().IsRunning(watched); }
};

TEST_F(QZStaticCoroutineTest, QuittingStopsTheRunnersTasksBeforeAnythingIsDestroyed) {
    int frames = 0;
    kiln::Coroutine counter = QZStaticCoroutine::Start(CountFrames(frames));
    Frame();
    // The runner lives in the kept scene, which hears the quit first; the watcher comes after.
    bool runningAtQuit = true;
    QuitWatcher& watcher = engine.CreateGameObject("Watcher").AddComponent<QuitWatcher>();
    watcher.watched = counter;
    watcher.runningAtQuit = &runningAtQuit;
    engine.Quit();
    // The flag began as true, so false here also proves that the watcher received its quit message
    // and wrote to it.
    EXPECT_FALSE(runningAtQuit);
    EXPECT_FALSE(IsRunning(counter));
    EXPECT_EQ(frames, 1);
}

}  // namespace
}  // namespace pitlune
