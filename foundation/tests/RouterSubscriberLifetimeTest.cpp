// Subscribers that go away, and subscriptions removed by their own registration, in the middle
// of a dispatch: what the client's screens and managers do when a handler closes a screen or a
// restart tears managers down.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/AllocationCounter.h"
#include "foundation/EventSubscriberDisposable.h"
#include "foundation/RouterSubscription.h"
#include "foundation/tests/EventTestSupport.h"

namespace pitlune {
namespace {

using testing::ElementsAre;
using Ext = RouterSubscriptionEventRouterExtensions;

// A manager on the global router whose handler runs a given action.
class Manager : public EventSubscriberDisposable {
public:
    Manager(CreationKey key, std::vector<std::string>& calls, std::string name)
        : EventSubscriberDisposable(key), m_calls(calls), m_name(std::move(name)) {}
    std::function<void()> onEvent;

protected:
    void Subscribe() override { SubscribeTo(CodeA::Four, Handler0(this, &Manager::On)); }

private:
    void On() {
        m_calls.push_back(m_name);
        if (onEvent) onEvent();
    }
    std::vector<std::string>& m_calls;
    std::string m_name;
};

class RouterSubscriberLifetimeTest : public testing::Test {
protected:
    ~RouterSubscriberLifetimeTest() override { EventRouter::Global().ClearPersistentValues(); }
    std::vector<std::string> calls;
};

TEST_F(RouterSubscriberLifetimeTest, ADeletedSubscriberIsSkippedADisposedOneStillHearsTheEvent) {
    auto first = EventSubscriberDisposable::Create<Manager>(calls, "first");
    auto deleted = EventSubscriberDisposable::Create<Manager>(calls, "deleted");
    auto disposed = EventSubscriberDisposable::Create<Manager>(calls, "disposed");
    auto last = EventSubscriberDisposable::Create<Manager>(calls, "last");
    first->onEvent = [&] {
        deleted.reset();
        disposed->Dispose();
    };

    EventRouter::Global().RouteEvent(CodeA::Four);
    EXPECT_THAT(calls, ElementsAre("first", "disposed", "last"));
    calls.clear();
    first->onEvent = nullptr;
    EventRouter::Global().RouteEvent(CodeA::Four);
    EXPECT_THAT(calls, ElementsAre("first", "last"));

    // A manager that deletes itself from its own handler, and one deleted from a nested routing.
    Manager* self = first.get();
    self->onEvent = [&] { first.reset(); };
    int routings = 0;
    last->onEvent = [&] {
        if (routings++ == 0) EventRouter::Global().RouteEvent(CodeA::Four);
    };
    calls.clear();
    EventRouter::Global().RouteEvent(CodeA::Four);
    EXPECT_THAT(calls, ElementsAre("first", "last", "last"));
    routings = 0;
    last->onEvent = [&] {
        if (routings++ != 0) return;
        auto later = EventSubscriberDisposable::Create<Manager>(calls, "made during dispatch");
        EventRouter::Global().RouteEvent(CodeA::Four);  // the new one hears only this nested routing
    };
    calls.clear();
    EventRouter::Global().RouteEvent(CodeA::Four);
    EXPECT_THAT(calls, ElementsAre("last", "last", "made during dispatch"));
    EXPECT_EQ(EventRouter::Global().HandlerCountForValue(CodeA::Four), 1u);
}

TEST(RouterRegistrations, RemovalByRegistrationKeepsTheOrderOfTheRest) {
    EventRouter router;
    Recorder rec;
    Target target(rec, "same");
    std::vector<std::optional<RouterSubscription>> subs(60);
    for (std::size_t i = 0; i < subs.size(); ++i) {
        subs[i].emplace(Ext::Subscribe(router, rec.H0(std::to_string(i)), {CodeA::One}));
    }
    // Two subscriptions of one handler: each removes its own registration.
    RouterSubscription early = Ext::Subscribe(router, Handler1(&target, &Target::On), {CodeA::One});
    subs.emplace_back(Ext::Subscribe(router, rec.H0("60"), {CodeA::One}));
    RouterSubscription late = Ext::Subscribe(router, Handler1(&target, &Target::On), {CodeA::One});

    std::vector<std::string> expected;
    for (std::size_t i = 0; i < subs.size(); ++i) {
        if (i % 3 == 0 || i > 40) {
            expected.push_back(std::to_string(i));
            if (i == 60) expected.emplace_back("same:A1");
        } else {
            subs[i]->Dispose();
        }
    }
    early.Dispose();
    router.RouteEvent(CodeA::One);
    EXPECT_EQ(rec.Take(), expected);
    EXPECT_EQ(router.HandlerCountForValue(CodeA::One), expected.size());

    for (auto& s : subs) s.reset();
    late.Dispose();
    EXPECT_FALSE(router.HasValueEntry(CodeA::One));
    RouterSubscription again = Ext::Subscribe(router, rec.H0("again"), {CodeA::One});
    router.RouteEvent(CodeA::One);
    EXPECT_THAT(rec.Take(), ElementsAre("again"));
}

TEST(RouterRegistrations, RoutingToBoundHandlersAllocatesNothing) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    struct Counter {
        int calls = 0;
        void On(EventValue, const EventParameter&) { ++calls; }
    };
    EventRouter router;
    std::vector<Counter> counters(100);
    std::vector<RouterSubscription> subs;
    for (Counter& counter : counters) {
        subs.push_back(Ext::Subscribe(router, Handler2(&counter, &Counter::On), {CodeA::Two}));
    }
    int typeCalls = 0;
    subs.push_back(Ext::Subscribe(router, Handler0([&typeCalls] { ++typeCalls; }), EventType::Of<CodeA>()));
    const EventParameter payload = 7;
    router.RouteEvent(CodeA::Two, payload);

    const long long before = base::testing::AllocationCount();
    for (int round = 0; round < 10; ++round) router.RouteEvent(CodeA::Two, payload);
    EXPECT_EQ(base::testing::AllocationCount() - before, 0);
    EXPECT_EQ(counters.front().calls + counters.back().calls, 22);
    EXPECT_EQ(typeCalls, 11);
}

// A screen torn down from a handler, the first time: its subscriptions are removed while the
// dispatch runs, and the room their removals wait in was made as they were registered. The
// removals by handler asked for meanwhile keep their order with the rest.
TEST(RouterRegistrations, TheFirstRemovalsDuringADispatchAllocateNothing) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "allocations are not counted under a sanitizer";
    struct Counter {
        int calls = 0;
        void On() { ++calls; }
    };
    EventRouter router;
    std::vector<Counter> counters(200);
    std::vector<RouterSubscription> subs;
    subs.reserve(counters.size());
    for (Counter& counter : counters) subs.push_back(Ext::Subscribe(router, Handler0(&counter, &Counter::On), {CodeA::Two}));
    Counter kept;
    RouterSubscription keep = Ext::Subscribe(router, Handler0(&kept, &Counter::On), {CodeA::Two});
    RouterSubscription tearDown = Ext::Subscribe(router, Handler0([&subs] {
                                                     for (RouterSubscription& sub : subs) sub.Dispose();
                                                 }),
                                                 {CodeA::One});

    const long long before = base::testing::AllocationCount();
    router.RouteEvent(CodeA::One);
    EXPECT_EQ(base::testing::AllocationCount() - before, 0);
    router.RouteEvent(CodeA::Two);
    EXPECT_EQ(counters.front().calls + counters.back().calls, 0) << "the removed handlers are gone";
    EXPECT_EQ(kept.calls, 1);
    EXPECT_EQ(router.HandlerCountForValue(CodeA::Two), 1u);

    // Removed by registration and then by handler in one dispatch, in the order asked for: the
    // named registration goes first, so the removal by handler takes the later one.
    Recorder rec;
    Target target(rec, "same");
    RouterSubscription first = Ext::Subscribe(router, Handler1(&target, &Target::On), {CodeA::Three});
    RouterSubscription second = Ext::Subscribe(router, Handler1(&target, &Target::On), {CodeA::Three});
    RouterSubscription both = Ext::Subscribe(router, Handler0([&] {
                                                 first.Dispose();
                                                 router.RemoveHandlerForValues(Handler1(&target, &Target::On), {CodeA::Three});
                                             }),
                                             {CodeA::One});
    router.RouteEvent(CodeA::One);
    EXPECT_EQ(router.HandlerCountForValue(CodeA::Three), 0u);
}

}  // namespace
}  // namespace pitlune
