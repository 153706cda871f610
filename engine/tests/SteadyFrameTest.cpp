// A steady frame must not touch the heap: the hook lists and the task wait lists are reused
// from frame to frame.

#include "base/testing/AllocationCounter.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

// The hooks only add to a number and allocate nothing themselves, so an allocation counted during
// a frame comes from the code that calls them.
class Busy : public Component {
public:
    void FixedUpdate() override { ++m_count; }
    void Update() override { ++m_count; }
    void LateUpdate() override { ++m_count; }

private:
    long m_count = 0;
};

bool Never() { return false; }

// Repeats one kind of wait for ever, so the task goes back to the same wait list each time it
// resumes. In the default case the condition never holds and the task stays in its list, being
// tested.
Task Loop(int kind) {
    while (true) {
        switch (kind) {
            case 0: co_await WaitForNextFrame(); break;
            case 1: co_await WaitForSeconds(0.2f); break;
            case 2: co_await WaitForSecondsRealtime(0.1f); break;
            case 3: co_await WaitForEndOfFrame(); break;
            case 4: co_await WaitForFixedUpdate(); break;
            default: co_await WaitUntil(&Never); break;
        }
    }
}

TEST(SteadyFrame, AFrameOfHooksAndWaitingTasksAllocatesNothing) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    testing::TestWorld world;
    Engine& engine = world.GetEngine();
    for (int i = 0; i < 50; ++i) {
        GameObject& object = engine.CreateGameObject("Busy");
        object.AddComponent<Busy>();
        Busy& owner = object.AddComponent<Busy>();
        // Fifty tasks over six kinds: kinds 0 and 1 get nine tasks each, the others eight, so
        // every wait list is in use.
        owner.StartCoroutine(Loop(i % 6));
    }
    // These frames run before counting starts, so that lists can grow to their working size and
    // their allocations stay out of the measurement.
    world.RunFrames(30);

    const long long before = base::testing::AllocationCount();
    world.RunFrames(60);
    EXPECT_EQ(base::testing::AllocationCount() - before, 0);
    // All fifty tasks must still exist, otherwise the zero above could simply mean that they had
    // ended.
    EXPECT_EQ(engine.GetTasks().GetTaskCount(), 50u);
}


TEST(SteadyFrame, LookupsIntoACallersBufferAllocateNothing) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    testing::TestWorld world;
    Engine& engine = world.GetEngine();
    GameObject& root = engine.CreateGameObject("Root");
    for (int i = 0; i < 8; ++i) engine.CreateGameObject("Child", &root).AddComponent<Busy>();
    root.AddComponent<Busy>();
    std::vector<Busy*> found;
    // Room for 16 is reserved before counting. The lookups find at most 9, so the vector never has
    // to grow while allocations are measured.
    found.reserve(16);
    const long long before = base::testing::AllocationCount();
    for (int i = 0; i < 10; ++i) {
        root.GetComponents(found);
        root.GetComponentsInChildren(found);
        engine.FindObjectsOfType(found);
        (void)root.GetComponent<Busy>();
    }
    EXPECT_EQ(base::testing::AllocationCount() - before, 0);
    // Eight children and the root make nine. After 30 lookups into the same vector this also shows
    // that a lookup replaces the contents instead of appending.
    EXPECT_EQ(found.size(), 9u);
}

}  // namespace
}  // namespace kiln::test
