/*
 * Checks what a subscriber can rely on when the handler list changes before, during or after an
 * invocation, or from other threads. Handlers are lambdas that log or count into locals captured
 * by reference, so the order and number of calls can be compared afterwards. A plain handle ends
 * its subscription on request, while a scoped one ends it when it goes out of scope.
 */
#include "base/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Event, HandlersRunInSubscriptionOrderUntilUnsubscribed) {
    base::Event<int, const std::string&> event;
    std::vector<std::string> calls;
    auto first = event.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    auto second = event.Subscribe([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    event.Invoke(1, "x");
    first.Unsubscribe();
    first.Unsubscribe();  // twice is harmless
    event(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "b2y"}));
    EXPECT_EQ(event.HandlerCount(), 1u);
    event.Clear();
    EXPECT_FALSE(event.HasHandlers());
    event.Invoke(3, "z");
    EXPECT_EQ(calls.size(), 3u);
}

TEST(Event, InvocationRunsTheListAsItStoodWhenItBegan) {
    base::Event<> event;
    std::vector<std::string> calls;
    base::EventHandle self, later, added;
    // The handles are declared first so that this handler can reach its own handle and the next
    // one by reference while it runs.
    self = event.Subscribe([&] {
        calls.push_back("self");
        self.Unsubscribe();
        later.Unsubscribe();
        added = event.Subscribe([&] { calls.push_back("added"); });
    });
    later = event.Subscribe([&] { calls.push_back("later"); });
    event.Invoke();
    // "later" was removed during the first invocation but still ran in it; "added" waits.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "later"}));
    // The list now holds only "added", because the first handler removed itself and "later", so
    // just one entry is appended.
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "later", "added"}));
}

TEST(Event, AHandlerErrorEndsTheInvocation) {
    base::Event<> event;
    int after = 0;
    auto a = event.Subscribe([] { throw std::runtime_error("boom"); });
    auto b = event.Subscribe([&] { ++after; });
    // The throwing handler was subscribed first, so it runs first. Its exception reaches the
    // caller of Invoke and the counting handler never gets its turn.
    EXPECT_THROW(event.Invoke(), std::runtime_error);
    EXPECT_EQ(after, 0);
}

TEST(Event, HandlesOwnSubscriptionsAndMayOutliveTheEvent) {
    int calls = 0;
    base::EventHandle survivor;
    {
        base::Event<> event;
        {
            base::ScopedEventHandle scoped = event.Subscribe([&] { ++calls; });
            // The move hands over the one subscription: the next Invoke counts once, and it ends
            // when the inner block closes.
            base::ScopedEventHandle moved = std::move(scoped);
            event.Invoke();
        }
        event.Invoke();  // the scoped subscription has ended
        EXPECT_EQ(calls, 1);

        base::ScopedEventHandle kept = event.Subscribe([&] { ++calls; });
        // Release gives up scoped ownership and returns a plain handle, so the handler no longer
        // depends on the lifetime of kept.
        survivor = kept.Release();
        event.Invoke();
        EXPECT_EQ(calls, 2);

        // The handlers travel with the move and survivor follows them, staying valid until movedTo
        // is destroyed at the end of this block.
        base::Event<> movedTo = std::move(event);
        movedTo.Invoke();
        EXPECT_EQ(calls, 3);
        EXPECT_FALSE(event.HasHandlers());  // NOLINT: a moved-from event is empty but usable
        EXPECT_TRUE(survivor.IsValid());
    }
    EXPECT_FALSE(survivor.IsValid());
    survivor.Unsubscribe();  // the event is gone: nothing to do
}

TEST(Event, SubscribingFromManyThreadsWhileInvoking) {
    base::Event<int> event;
    std::atomic<long> total{0};
    auto keeper = event.Subscribe([&](int n) { total += n; });
    std::atomic<bool> stop{false};
    std::thread invoker([&] {
        while (!stop) event.Invoke(1);
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                // The invoker may or may not catch this short-lived handler, so the total reached
                // during the race is unpredictable and is not checked.
                base::EventHandle h = event.Subscribe([&](int n) { total += n; });
                h.Unsubscribe();
            }
        });
    }
    // The workers are joined before stop is set, so that the invoker keeps running throughout
    // their changes. Joining it too leaves total at rest for the exact check below, where only
    // keeper adds its 5.
    for (auto& w : workers) w.join();
    stop = true;
    invoker.join();
    EXPECT_EQ(event.HandlerCount(), 1u);
    const long before = total;
    event.Invoke(5);
    EXPECT_EQ(total, before + 5);
}

}  // namespace
