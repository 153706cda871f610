#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Box.h"

namespace pitlune {
namespace {

TEST(Box, EverySetNotifiesInOrderWithTheValueJustSet) {
    Box<int> box;
    EXPECT_EQ(box.Value(), 0);
    std::vector<std::string> calls;
    base::EventHandle first = box.AddOnValueChangedCallback([&](int v) { calls.push_back("first " + std::to_string(v)); });
    base::EventHandle second = box.AddOnValueChangedCallback([&](int v) { calls.push_back("second " + std::to_string(v)); });
    EXPECT_TRUE(calls.empty());

    box.SetValue(0);  // the value already held notifies too
    box.SetValue(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0", "second 0", "first 5", "second 5"}));
    EXPECT_EQ(box.Value(), 5);

    Box<std::string> named("start");
    EXPECT_EQ(named.Value(), "start");
}

TEST(Box, RemovalDuringANotificationTakesEffectFromTheNextSet) {
    Box<int> box;
    int secondCalls = 0;
    base::EventHandle second;
    base::EventHandle first = box.AddOnValueChangedCallback([&](int) { box.RemoveOnValueChangedCallback(second); });
    second = box.AddOnValueChangedCallback([&](int) { ++secondCalls; });
    box.SetValue(1);
    EXPECT_EQ(secondCalls, 1);
    box.SetValue(2);
    EXPECT_EQ(secondCalls, 1);

    base::EventHandle never;
    box.RemoveOnValueChangedCallback(never);  // nothing to remove
    box.RemoveOnValueChangedCallback(second);  // removed already
}

TEST(Box, ListenerAddedTwiceRunsTwiceUntilRemovedTwice) {
    Box<bool> box;
    int calls = 0;
    auto listener = [&](bool) { ++calls; };
    base::EventHandle a = box.AddOnValueChangedCallback(listener);
    base::EventHandle b = box.AddOnValueChangedCallback(listener);
    box.SetValue(true);
    EXPECT_EQ(calls, 2);
    box.RemoveOnValueChangedCallback(a);
    box.SetValue(false);
    EXPECT_EQ(calls, 3);
    box.RemoveOnValueChangedCallback(b);
    box.SetValue(true);
    EXPECT_EQ(calls, 3);

    base::EventHandle c = box.AddOnValueChangedCallback(listener);
    box.ClearOnValueChangedCallbacks();
    box.SetValue(false);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(box.Value());
}

TEST(Box, FailingListenerStopsTheNotificationButTheValueStays) {
    Box<int> box(1);
    int later = 0;
    base::EventHandle thrower = box.AddOnValueChangedCallback([](int) { throw std::runtime_error("listener"); });
    base::EventHandle after = box.AddOnValueChangedCallback([&](int) { ++later; });
    EXPECT_THROW(box.SetValue(9), std::runtime_error);
    EXPECT_EQ(box.Value(), 9);
    EXPECT_EQ(later, 0);
    box.RemoveOnValueChangedCallback(thrower);
    box.SetValue(10);
    EXPECT_EQ(later, 1);
}

TEST(Box, EachListenerGetsItsOwnCopyOfTheValueOfItsSet) {
    struct Livery {
        int body = 0;
        int stripe = 0;
        bool operator==(const Livery&) const = default;
    };
    Box<Livery> box;
    std::vector<Livery> seen;
    base::EventHandle changer = box.AddOnValueChangedCallback([&](Livery copy) {
        copy.body = 99;
        seen.push_back(copy);
    });
    base::EventHandle reader = box.AddOnValueChangedCallback([&](Livery copy) { seen.push_back(copy); });
    box.SetValue(Livery{1, 2});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (Livery{1, 2}));
    EXPECT_EQ(box.Value(), (Livery{1, 2}));

    // A listener that sets the box again does not change what the rest of this call receives.
    Box<int> nested;
    std::vector<int> received;
    base::EventHandle resetter = nested.AddOnValueChangedCallback([&](int v) {
        if (v == 1) nested.SetValue(2);
    });
    base::EventHandle recorder = nested.AddOnValueChangedCallback([&](int v) { received.push_back(v); });
    nested.SetValue(1);
    EXPECT_EQ(received, (std::vector<int>{2, 1}));
    EXPECT_EQ(nested.Value(), 2);
}

}  // namespace
}  // namespace pitlune
