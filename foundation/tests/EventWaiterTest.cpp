/*
 * Checks in which frame a wait ends, what result it leaves in the waiter and when its router
 * subscription goes away. Each wait is a task that the fixture wraps, starts as a coroutine on its
 * host and moves forward with Frame. The outcome is read from the waiter and not from the task, so
 * one waiter serves one wait at a time. Most of this runs on a router of the fixture's own, which
 * keeps the global one out of the picture except where the default is tested.
 */
#include "foundation/EventWaiter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "foundation/tests/EventTestSupport.h"
#include "foundation/tests/TaskTestSupport.h"

namespace pitlune {
namespace {

// Waits, then notes the frame in which the wait ended.
kiln::Task WaitAndNote(kiln::Task wait, const kiln::Engine& engine, std::optional<int64_t>& endedIn) {
    co_await std::move(wait);
    endedIn = engine.GetTime().GetFrameCount();
}

class EventWaiterTest : public EngineTest {
protected:
    EventRouter router;
    EventWaiter waiter;
    std::optional<int64_t> endedIn;

    // The coroutine runs up to its first suspension inside this call, so a wait that is already
    // satisfied has ended when Run returns.
    kiln::Coroutine Run(kiln::Task wait) { return host->StartCoroutine(WaitAndNote(std::move(wait), engine, endedIn)); }
};

TEST_F(EventWaiterTest, EndsInTheFrameInWhichTheTaskResumesAfterTheRouting) {
    struct Case {
        const char* name;
        bool inLateUpdate;  // after the frame's task-resume phase, else in Update (before it)
        // Update comes before the task-resume phase and LateUpdate after it: a routing in Update
        // of frame 10 ends the wait in frame 10, one in LateUpdate of frame 10 in frame 11.
        int64_t endOffset;  // frames after the routing's frame
    };
    for (const Case& c : {Case{"routed in LateUpdate", true, 1}, Case{"routed in Update", false, 0}}) {
        SCOPED_TRACE(c.name);
        endedIn.reset();
        Frame();
        kiln::Coroutine task = Run(waiter.WaitForValues(router, {CodeA::One, CodeA::Two}));
        ASSERT_TRUE(IsRunning(task));
        Frame();
        Frame();
        router.RouteEvent(CodeA::Three);  // not waited for
        // The hook stays installed for three frames; the exchange lets it route in the first of
        // them alone.
        bool routeThisFrame = true;
        std::function<void()> route = [&] {
            if (std::exchange(routeThisFrame, false)) router.RouteEvent(CodeA::Two, std::string("p"));
        };
        host->onUpdate = c.inLateUpdate ? nullptr : route;
        host->onLateUpdate = c.inLateUpdate ? route : nullptr;
        Frame();
        // Read before the next Frame moves the count on, so this is the frame whose hook did the
        // routing.
        const int64_t routedIn = FrameCount();
        Frame();
        Frame();
        // The hooks refer to locals of this loop pass and must be gone before the pass ends.
        host->onUpdate = nullptr;
        host->onLateUpdate = nullptr;
        ASSERT_TRUE(endedIn.has_value());
        EXPECT_EQ(*endedIn, routedIn + c.endOffset);
        EXPECT_FALSE(IsRunning(task));
        EXPECT_EQ(waiter.Resut(), EventValue(CodeA::Two));
        EXPECT_EQ(DescribePayload(waiter.Parameter()), "p");
        EXPECT_FALSE(router.HasValueEntry(CodeA::Two));  // the wait's subscription is gone
    }
}

TEST_F(EventWaiterTest, PersistentValueEndsTheWaitInItsFirstStepButATypeWaitGetsNoReplay) {
    router.RoutePersistentEvent(CodeA::One, 9);
    Frame();
    kiln::Coroutine values = Run(waiter.WaitForValues(router, {CodeA::One}));
    // No Frame comes before this check: the persistent value is replayed on subscribing, so the
    // wait ends inside Run.
    EXPECT_FALSE(IsRunning(values));
    EXPECT_EQ(endedIn, FrameCount());
    EXPECT_EQ(DescribePayload(waiter.Parameter()), "9");

    endedIn.reset();
    kiln::Coroutine type = Run(waiter.WaitForType(router, EventType::Of<CodeA>()));
    EXPECT_FALSE(waiter.Resut().has_value());  // a new wait clears the previous result
    Frame();
    EXPECT_TRUE(IsRunning(type));
    // The subscription keeps taking events until the task resumes, so CodeA::Three with 3 replaces
    // CodeA::Four with 1 as the result.
    router.RouteEvent(CodeA::Four, 1);
    router.RouteEvent(CodeB::Four, 2);
    router.RouteEvent(CodeA::Three, 3);  // the last of the frame is what remains
    Frame();
    EXPECT_FALSE(IsRunning(type));
    EXPECT_EQ(waiter.Resut(), EventValue(CodeA::Three));
    EXPECT_EQ(DescribePayload(waiter.Parameter()), "3");
    EXPECT_EQ(router.HandlerCountForType(EventType::Of<CodeA>()), 0u);
}

TEST_F(EventWaiterTest, WaitsOnTheGlobalRouterByDefault) {
    kiln::Coroutine task = Run(waiter.WaitForValues({CodeB::One}));
    Frame();
    EventRouter::Global().RouteEvent(CodeB::One);
    Frame();
    EXPECT_FALSE(IsRunning(task));
    EXPECT_FALSE(EventRouter::Global().HasValueEntry(CodeB::One));
}

TEST_F(EventWaiterTest, LosingTheWaiterOrStartingANewWaitReleasesTheOldSubscription) {
    auto shortLived = std::make_unique<EventWaiter>();
    kiln::Coroutine orphan = Run(shortLived->WaitForValues(router, {CodeA::One}));
    Frame();
    // The task is still suspended when its waiter goes. The entry must disappear at once, without
    // a further frame.
    shortLived.reset();
    EXPECT_FALSE(router.HasValueEntry(CodeA::One));
    router.RouteEvent(CodeA::One);
    Frame();
    EXPECT_TRUE(IsRunning(orphan));  // it has no way to end any more, and touches nothing freed

    kiln::Coroutine first = Run(waiter.WaitForValues(router, {CodeA::Two}));
    // The second wait takes over the same waiter. The subscription to Two goes immediately, while
    // the first task notices at its next resume, hence the Frame before it is checked.
    kiln::Coroutine second = Run(waiter.WaitForValues(router, {CodeA::Three}));
    EXPECT_EQ(router.HandlerCountForValue(CodeA::Two), 0u);
    Frame();
    EXPECT_FALSE(IsRunning(first));
    router.RouteEvent(CodeA::Three);
    Frame();
    EXPECT_FALSE(IsRunning(second));
    EXPECT_EQ(waiter.Resut(), EventValue(CodeA::Three));
}

}  // namespace
}  // namespace pitlune
