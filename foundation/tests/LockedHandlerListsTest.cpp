// Listener lists that may change from other threads while they are being called. Run under
// ThreadSanitizer as well (the tsan preset).

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Box.h"
#include "foundation/LruDictionary.h"

namespace pitlune {
namespace {

// Each thread adds 200 listeners and removes 100 of them, so 4 * 200 / 2 = 400 stay.
constexpr int kThreads = 4;
constexpr int kPerThread = 200;

TEST(LockedHandlerLists, BoxListenersChangedWhileSetValueRuns) {
    Box<int> box;
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::thread setter([&] {
        int v = 0;
        while (!stop.load()) {
            box.SetValue(++v);
        }
    });
    // One list per thread, created before the threads start, so no two threads write to the same
    // vector.
    std::vector<std::vector<base::EventHandle>> handles(kThreads);
    std::vector<std::thread> subscribers;
    for (int t = 0; t < kThreads; ++t) {
        subscribers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                handles[t].push_back(box.AddOnValueChangedCallback([&](int) { calls.fetch_add(1); }));
                // On odd i the listener added one step earlier is removed: i = 1 removes 0, i = 3
                // removes 2. Those with an odd index stay.
                if (i % 2 == 1) {
                    box.RemoveOnValueChangedCallback(handles[t][i - 1]);
                }
            }
        });
    }
    // The subscribers finish before the setter is told to stop, so their changes can overlap with
    // running calls.
    for (auto& s : subscribers) s.join();
    stop.store(true);
    setter.join();

    // No concurrent change was lost: exactly the listeners kept are called now.
    calls.store(0);
    // The setter counts up from 1, so -1 differs from whatever value it left.
    box.SetValue(-1);
    EXPECT_EQ(calls.load(), kThreads * kPerThread / 2);
    box.ClearOnValueChangedCallbacks();
    box.SetValue(-2);
    EXPECT_EQ(calls.load(), kThreads * kPerThread / 2);
}

TEST(LockedHandlerLists, EvictionHandlersChangedWhileEvictionsRun) {
    // With room for two entries and a new key each time, each Add from the third on evicts and so
    // calls the handlers while they change.
    LruDictionary<int, int> dict(2);
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        int key = 0;
        while (!stop.load()) {
            dict.Add(key, key);
            ++key;
        }
    });
    std::vector<std::vector<base::EventHandle>> handles(kThreads);
    std::vector<std::thread> subscribers;
    for (int t = 0; t < kThreads; ++t) {
        subscribers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                handles[t].push_back(dict.SubscribeEvicted([&](int, int) { calls.fetch_add(1); }));
                if (i % 2 == 1) {
                    dict.UnsubscribeEvicted(handles[t][i - 1]);
                }
            }
        });
    }
    for (auto& s : subscribers) s.join();
    stop.store(true);
    writer.join();

    calls.store(0);
    // From empty, two adds fill the dictionary and the third evicts one entry, so each handler
    // still subscribed runs exactly once.
    dict.Clear();
    dict.Add(-1, 0);
    dict.Add(-2, 0);
    dict.Add(-3, 0);
    EXPECT_EQ(calls.load(), kThreads * kPerThread / 2);
}

}  // namespace
}  // namespace pitlune
