/*
 * Checks a filter that accepts a limited number of messages within a sliding time span. One
 * message too many starts a lock-out, empties the list of accepted times and notifies the
 * registered callbacks. Times are passed in by the caller, so no clock is involved.
 */
#include "net/realtime/race/MessageFilter.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "base/Exceptions.h"

namespace QZSimulation {
namespace {

struct FilterCase {
    const char* name;
    int32_t limit;
    float span;
    float lockOut;
    // Message times and whether each must be filtered.
    std::vector<std::pair<float, bool>> messages;
    std::deque<float> acceptedAfter;
    std::vector<float> lockOuts;  // durations the lock-out callback received
};

// In the first case 0.0, 0.5 and 1.0 fill the limit, so 1.5 locks until 1.5 + 5.0 = 6.5; 6.0 is
// dropped and 6.6 passes. In the last case the lock runs from 2.0 to 4.0, and a message at exactly
// 4.0 passes.
const FilterCase kCases[] = {
    {"three in two seconds, then a lock-out of five", 3, 2.0f, 5.0f,
     {{0.0f, false}, {0.5f, false}, {1.0f, false}, {1.5f, true}, {6.0f, true}, {6.6f, false}}, {6.6f}, {5.0f}},
    {"a message exactly one span after the oldest still locks", 2, 1.0f, 3.0f,
     {{0.0f, false}, {0.4f, false}, {1.0f, true}}, {}, {3.0f}},
    {"just past the span the oldest leaves the window", 2, 1.0f, 3.0f,
     {{0.0f, false}, {0.4f, false}, {1.01f, false}}, {0.4f, 1.01f}, {}},
    {"a limit of one allows one message per span", 1, 1.0f, 2.0f,
     {{0.0f, false}, {1.5f, false}, {2.0f, true}, {3.9f, true}, {4.0f, false}}, {4.0f}, {2.0f}},
};

class MessageFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(MessageFilterTest, AcceptsWithinTheLimitAndLocksOutBeyondIt) {
    const FilterCase& c = GetParam();
    MessageFilter filter(c.limit, c.span, c.lockOut);
    std::vector<float> lockOuts;
    auto handle = filter.RegisterOnMessagingLocked([&](float duration) { lockOuts.push_back(duration); });
    for (const auto& [time, filtered] : c.messages) EXPECT_EQ(filter.ShouldFilterMessage(time), filtered) << "at " << time;
    EXPECT_EQ(filter.AcceptedTimes(), c.acceptedAfter);
    // One duration per lock-out: messages dropped during a lock neither notify again nor extend
    // it.
    EXPECT_EQ(lockOuts, c.lockOuts);
}

INSTANTIATE_TEST_SUITE_P(Windows, MessageFilterTest, ::testing::ValuesIn(kCases));

TEST(MessageFilterLockTest, LocksUntilTheLockOutEndsAndTellsOnlyRegisteredCallbacks) {
    MessageFilter filter(3, 2.0f, 5.0f);
    int kept = 0;
    int dropped = 0;
    auto keep = filter.RegisterOnMessagingLocked([&](float) { ++kept; });
    auto drop = filter.RegisterOnMessagingLocked([&](float) { ++dropped; });
    // Removing one callback must leave the other registered.
    filter.DeRegisterOnMessagingLocked(drop);
    for (float t : {0.0f, 0.5f, 1.0f, 1.5f}) filter.ShouldFilterMessage(t);
    EXPECT_EQ(filter.TimeToUnlock(), 6.5f);
    EXPECT_TRUE(filter.AcceptedTimes().empty());
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
}

// Zero and negative limits are rejected on construction.
TEST(MessageFilterLockTest, NeedsALimitOfAtLeastOne) {
    EXPECT_THROW(MessageFilter(0, 1.0f, 1.0f), base::ArgumentOutOfRangeException);
    EXPECT_THROW(MessageFilter(-2, 1.0f, 1.0f), base::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace QZSimulation
