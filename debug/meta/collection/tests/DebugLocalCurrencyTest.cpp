/*
 * Checks which statistic and delta each currency button sends and when the clear buttons are open.
 * Presses put calls into the harness, where they wait until a test answers or fails them by index,
 * so the unanswered state can be held as long as needed. The page reads balances through a session
 * pointer that a test may set to null. Replies do not move the balance here: a test that needs the
 * new balance writes it into the session itself.
 */
#include "debug/meta/collection/DebugLocalCurrency.h"

#include "backend/sync/SessionState.h"
#include "debug/race/collection/testing/DebugCollectionKit.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <gtest/gtest.h>

#include <limits>

namespace pitlune {
namespace {

class DebugLocalCurrencyTest : public ::testing::Test {
protected:
    DebugLocalCurrencyTest() {
        page.Start();
        harness.Open("Currency");
    }
    // Reads one recorded call as its key and delta. An index past the recorded calls throws, so
    // tests assert the number of calls first. Only the first entry of the two parallel arrays is
    // read.
    std::pair<std::string, int64_t> Sent(size_t index) const {
        const RequestCall& call = harness.requests.calls.at(index);
        EXPECT_EQ(call.Url, "debug/api/user/updatestats");
        return {call.Payload->at("stats").at(0).get<std::string>(), call.Payload->at("deltas").at(0).get<int64_t>()};
    }
    void Answer(size_t index) { harness.requests.Succeed(index, std::make_shared<SetStatsResponse>()); }

    testing::PanelHarness harness;
    SessionState session{nullptr, nullptr, "en-US"};
    // The page's lambda reads this pointer at the time of the call, so setting it to null takes
    // the session away from a page that is already open.
    SessionState* current = &session;
    DebugLocalCurrency page{harness.gui, [this] { return current; }};
};

TEST_F(DebugLocalCurrencyTest, EveryButtonSendsItsStatisticAndDelta) {
    struct Case {
        const char* caption;
        const char* key;
        int64_t delta;
    };
    const Case cases[] = {
        {"+1K SC", "softCurrency", 1000},
        {"+10K SC", "softCurrency", 10000},
        {"+100K SC", "softCurrency", 100000},
        {"+1M SC", "softCurrency", 1000000},
        {"+10M SC", "softCurrency", 10000000},
        {"+1B SC", "softCurrency", 1000000000},
        {"+5 CC", "softCurrency2", 5},
        {"+25 CC", "softCurrency2", 25},
        {"+100 CC", "softCurrency2", 100},
        {"+200 CC", "softCurrency2", 200},
        {"+100 HC", "hardCurrency", 100},
        {"+1K HC", "hardCurrency", 1000},
        {"+10K HC", "hardCurrency", 10000},
        {"+100K HC", "hardCurrency", 100000},
        {"+1M HC", "hardCurrency", 1000000},
        {"+10M HC", "hardCurrency", 10000000},
        {"+10 LP", "legacyPoints", 10},
        {"+100 LP", "legacyPoints", 100},
        {"+1K LP", "legacyPoints", 1000},
        {"+10K LP", "legacyPoints", 10000},
        {"+100K LP", "legacyPoints", 100000},
        {"+1M LP", "legacyPoints", 1000000},
    };
    for (const Case& c : cases) {
        // The number of calls before the press is also the index of the call the press adds, used
        // below both to read it and to answer it.
        const size_t before = harness.requests.calls.size();
        ASSERT_TRUE(harness.Press(c.caption)) << c.caption;
        ASSERT_EQ(harness.requests.calls.size(), before + 1) << c.caption;
        EXPECT_EQ(Sent(before), std::make_pair(std::string(c.key), c.delta)) << c.caption;
        Answer(before);
    }
}

// A clear sends the balance it sees as a negative delta, so sending it while another change is
// under way would use an old figure. Here 5000 plus the pending 1000 becomes 6000: a clear sent
// early would carry -5000 and leave 1000 behind.
TEST_F(DebugLocalCurrencyTest, ClearIsDisabledWhileAChangeIsUnansweredThenSendsTheNegatedBalance) {
    session.SoftCurrency = 5000;
    session.PremiumCurrency = 40;
    ASSERT_TRUE(harness.Press("+1K SC"));
    harness.Pass();
    ASSERT_EQ(page.PendingChanges(), 1);
    for (const auto& clear : DebugLocalCurrency::ClearButtons()) {
        ASSERT_NE(harness.Find(clear.caption), nullptr);
        EXPECT_FALSE(harness.Find(clear.caption)->enabled) << clear.caption;
    }
    ASSERT_TRUE(harness.Press("Clear Soft Currency"));
    EXPECT_EQ(harness.requests.calls.size(), 1u);  // the stale clear was not sent

    // The reply moves the balance (as the game's shared handling does), then Clear is open.
    session.SoftCurrency = 6000;
    Answer(0);
    harness.Pass();
    harness.Pass();
    EXPECT_EQ(page.PendingChanges(), 0);
    EXPECT_TRUE(harness.Find("Clear Soft Currency")->enabled);
    ASSERT_TRUE(harness.Press("Clear Soft Currency"));
    ASSERT_EQ(harness.requests.calls.size(), 2u);
    EXPECT_EQ(Sent(1), std::make_pair(std::string("softCurrency"), int64_t{-6000}));
    // The test applies the delta by hand. Had the page changed the session as well, the balance
    // would not end at 0.
    session.SoftCurrency += -6000;
    Answer(1);
    EXPECT_EQ(session.SoftCurrency, 0);
}

// A failure must count as an answer too, otherwise the clear buttons would stay closed after one
// lost request. An empty balance is not a special case: the request still goes out with a delta of
// 0.
TEST_F(DebugLocalCurrencyTest, AFailedChangeReopensClearAndAZeroBalanceSendsZero) {
    ASSERT_TRUE(harness.Press("+100 HC"));
    harness.requests.Fail(0);
    harness.Pass();
    harness.Pass();
    EXPECT_EQ(page.PendingChanges(), 0);
    ASSERT_TRUE(harness.Press("Clear CC Points"));
    ASSERT_EQ(harness.requests.calls.size(), 2u);
    EXPECT_EQ(Sent(1), std::make_pair(std::string("softCurrency2"), int64_t{0}));
}

// The lowest 64-bit value has no positive counterpart, as its negation is one above the maximum.
// The page sends the maximum instead, which would leave a balance of -1. An ordinary negative
// balance is cleared by a positive delta, so -7 sends 7.
TEST_F(DebugLocalCurrencyTest, ClearingTheLowestBalanceTheWireCanHoldSendsTheLargestStepUp) {
    session.LegacyPoints = std::numeric_limits<int64_t>::min();
    session.PremiumCurrency = -7;
    harness.Pass();
    ASSERT_TRUE(harness.Press("Clear Legacy Points"));
    ASSERT_EQ(harness.requests.calls.size(), 1u);
    EXPECT_EQ(Sent(0), std::make_pair(std::string("legacyPoints"), std::numeric_limits<int64_t>::max()));
    // The second clear opens only once the first has its reply.
    Answer(0);
    harness.Pass();
    harness.Pass();
    ASSERT_TRUE(harness.Press("Clear Premium Currency"));
    ASSERT_EQ(harness.requests.calls.size(), 2u);
    EXPECT_EQ(Sent(1), std::make_pair(std::string("hardCurrency"), int64_t{7}));
}

TEST_F(DebugLocalCurrencyTest, WithoutASessionTheClearButtonsAreDisabledAndTheAddsStillSend) {
    current = nullptr;
    harness.Pass();
    EXPECT_FALSE(harness.Find("Clear Legacy Points")->enabled);
    // The press finds the disabled button but sends nothing, so the single call counted below
    // comes from the add button.
    ASSERT_TRUE(harness.Press("Clear Legacy Points"));
    ASSERT_TRUE(harness.Press("+10K LP"));
    ASSERT_EQ(harness.requests.calls.size(), 1u);
    EXPECT_EQ(Sent(0).first, "legacyPoints");
}

// Add buttons are not held back by an unanswered change. Pending changes are counted and not just
// flagged, so both replies are needed to get back to 0.
TEST_F(DebugLocalCurrencyTest, TwoPressesBeforeAReplySendTwoRequests) {
    ASSERT_TRUE(harness.Press("+5 CC"));
    ASSERT_TRUE(harness.Press("+5 CC"));
    ASSERT_EQ(harness.requests.calls.size(), 2u);
    EXPECT_EQ(page.PendingChanges(), 2);
    Answer(0);
    Answer(1);
    harness.Pass();
    harness.Pass();
    EXPECT_EQ(page.PendingChanges(), 0);
}

}  // namespace
}  // namespace pitlune
