/*
 * Checks a clock whose time moves only when a test advances it, with real threads sleeping on it.
 * Each test starts its sleepers, waits until the clock has registered them, then advances the time
 * or requests a stop and watches for the wake-up. Results come back through atomics, since sleeper
 * and test run on different threads.
 */
#include "testing/SteppedSessionClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "testing/RaceLinkRig.h"

namespace pitlune::testing {
namespace {

// A limit in real time, reached only if a thread fails to respond.
constexpr auto kWait = std::chrono::milliseconds(2000);

TEST(SteppedSessionClockTest, ASleeperWakesOnlyOnceTheTimeReachesItsDeadline) {
    SteppedSessionClock clock(1000);
    std::atomic<bool> woke{false};
    std::jthread sleeper([&](std::stop_token stop) {
        clock.Sleep(100, stop);
        woke = true;
    });
    // Needed before advancing: a sleeper that started after the first step would count its 100 ms
    // from 1060 and still be asleep at 1100.
    ASSERT_TRUE(clock.WaitForSleepers(1, kWait));
    clock.Advance(60);
    EXPECT_EQ(clock.Sleepers(), 1u);
    EXPECT_FALSE(woke);
    clock.Advance(40);
    EXPECT_TRUE(WaitUntil([&] { return woke.load(); }, kWait));
    EXPECT_EQ(clock.UnixTimeMilliseconds(), 1100);
    EXPECT_EQ(clock.MonotonicMilliseconds(), 1100);
}

TEST(SteppedSessionClockTest, CountsOnlySleepersThatAreNotYetDue) {
    SteppedSessionClock clock;
    std::atomic<int> woken{0};
    std::jthread shortSleep([&](std::stop_token stop) { clock.Sleep(10, stop), ++woken; });
    std::jthread longSleep([&](std::stop_token stop) { clock.Sleep(50, stop), ++woken; });
    ASSERT_TRUE(clock.WaitForSleepers(2, kWait));
    clock.Advance(10);
    EXPECT_TRUE(WaitUntil([&] { return woken == 1; }, kWait));
    EXPECT_EQ(clock.Sleepers(), 1u);
    // Only the 50 ms sleeper is left, so this has to time out.
    EXPECT_FALSE(clock.WaitForSleepers(2, std::chrono::milliseconds(20)));
    clock.Advance(40);
    EXPECT_TRUE(WaitUntil([&] { return woken == 2; }, kWait));
}

TEST(SteppedSessionClockTest, AStopRequestEndsASleepAtOnce) {
    SteppedSessionClock clock;
    std::atomic<bool> returned{false};
    std::jthread sleeper([&](std::stop_token stop) {
        // Nothing advances this clock, so only the stop request can end the sleep.
        clock.Sleep(1'000'000, stop);
        returned = true;
    });
    ASSERT_TRUE(clock.WaitForSleepers(1, kWait));
    sleeper.request_stop();
    EXPECT_TRUE(WaitUntil([&] { return returned.load(); }, kWait));
    EXPECT_EQ(clock.Sleepers(), 0u);
}

}  // namespace
}  // namespace pitlune::testing
