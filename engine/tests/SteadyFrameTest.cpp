// A steady frame must not touch the heap: the hook lists and the task wait lists are reused
// from frame to frame. The global allocation functions are replaced here to count calls; the
// sanitizers bring their own, so under them the count is not taken.

#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KILN_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KILN_TEST_SANITIZED 1
#endif

namespace {
std::atomic<long> g_allocations{0};
}

#ifndef KILN_TEST_SANITIZED
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace kiln::test {
namespace {

class Busy : public Component {
public:
    void FixedUpdate() override { ++m_count; }
    void Update() override { ++m_count; }
    void LateUpdate() override { ++m_count; }

private:
    long m_count = 0;
};

bool Never() { return false; }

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
#ifdef KILN_TEST_SANITIZED
    GTEST_SKIP() << "allocations are not counted under a sanitizer";
#endif
    testing::TestWorld world;
    Engine& engine = world.GetEngine();
    for (int i = 0; i < 50; ++i) {
        GameObject& object = engine.CreateGameObject("Busy");
        object.AddComponent<Busy>();
        Busy& owner = object.AddComponent<Busy>();
        owner.StartCoroutine(Loop(i % 6));
    }
    world.RunFrames(30);

    const long before = g_allocations.load();
    world.RunFrames(60);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(engine.GetTasks().GetTaskCount(), 50u);
}

}  // namespace
}  // namespace kiln::test
