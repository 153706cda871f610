/*
 * Tests the web store inbox: how reward slots are filled, and how the panel orders its requests
 * when their answers come late. The fixture notes each request in calls and queues its completion
 * in pending, so a test can inspect the panel while a request is open. CompleteAll runs that
 * queue, including requests the panel adds meanwhile. The lists are read from the fixture when
 * asked for, and a completed claim moves its id from one to the other.
 */
#include "features/store/ui/WebStoreInboxPanel.h"

#include <gtest/gtest.h>

namespace pitlune::store {
namespace {

using K = RewardSlot::Kind;

std::vector<K> Kinds(const std::vector<RewardSlot>& slots) {
    std::vector<K> out;
    for (const auto& s : slots) out.push_back(s.kind);
    return out;
}

TEST(WebStoreInboxTest, RewardSlotsHoldBonusesRewardsAndTheMarker) {
    // One bonus and five rewards share four slots: the bonus takes one, two rewards are shown, and
    // the marker in the last slot counts the other three.
    auto example = LayOutRewardSlots(1, 5, 4, 1);
    EXPECT_EQ(Kinds(example), (std::vector<K>{K::Bonus, K::Normal, K::Normal, K::More}));
    EXPECT_EQ(example[3].moreCount, 3);
    // Three bonuses still take one slot here, and the slots left over are hidden rather than
    // dropped.
    EXPECT_EQ(Kinds(LayOutRewardSlots(3, 0, 4, 1)), (std::vector<K>{K::Bonus, K::Hidden, K::Hidden, K::Hidden}));
    EXPECT_EQ(Kinds(LayOutRewardSlots(0, 4, 4, 1)), (std::vector<K>{K::Normal, K::Normal, K::Normal, K::Normal}));
    // Four rewards fit exactly, but a fifth costs a slot for the marker: three are shown and two
    // are counted.
    auto five = LayOutRewardSlots(0, 5, 4, 1);
    EXPECT_EQ(five[3].kind, K::More);
    EXPECT_EQ(five[3].moreCount, 2);
}

// A web store manager whose requests complete when the test says so.
struct InboxFixture : ::testing::Test {
    std::vector<std::string> unclaimed{"p1", "p2"}, claimed{"old"};
    std::vector<std::function<void()>> pending;
    std::vector<std::string> calls, logs;

    WebStoreInboxServices Services() {
        WebStoreInboxServices s;
        auto step = [this](std::string name) {
            return [this, name](std::function<void()> done) {
                calls.push_back(name);
                pending.push_back(std::move(done));
            };
        };
        s.checkForUnclaimed = step("check");
        s.fetchUnclaimed = step("unclaimed");
        s.fetchClaimed = step("claimed");
        s.claim = [this](const std::string& id, std::function<void()> done) {
            calls.push_back("claim:" + id);
            // The lists change on completion, not at the call, and the newest claim goes to the
            // front of the claimed list.
            pending.push_back([this, id, done] {
                std::erase(unclaimed, id);
                claimed.insert(claimed.begin(), id);
                done();
            });
        };
        s.unclaimed = [this] { return unclaimed; };
        s.claimed = [this] { return claimed; };
        s.log = [this](const std::string& line) { logs.push_back(line); };
        return s;
    }
    void CompleteAll() {
        while (!pending.empty()) {
            // The entry is moved out and erased before it runs, because running it can push to
            // pending and invalidate a reference into the vector.
            auto next = std::move(pending.front());
            pending.erase(pending.begin());
            next();
        }
    }
};

TEST_F(InboxFixture, OneSynchronisationAtATimeThenTheListsUnclaimedFirst) {
    WebStoreInboxPanel panel(Services());
    panel.Refresh();
    panel.Refresh();
    EXPECT_EQ(calls, std::vector<std::string>{"check"});
    EXPECT_EQ(logs, std::vector<std::string>{"Skipping automatic sync for purchases as one was already in progress."});
    CompleteAll();
    EXPECT_EQ(calls, (std::vector<std::string>{"check", "unclaimed", "claimed"}));
    ASSERT_EQ(panel.Rows().size(), 3u);
    EXPECT_FALSE(panel.Rows()[0].claimed);
    EXPECT_TRUE(panel.Rows()[2].claimed);
    EXPECT_FALSE(panel.Synchronising());
}

TEST_F(InboxFixture, TheClaimButtonsAreOffWhileAClaimRuns) {
    WebStoreInboxPanel panel(Services());
    panel.Refresh();
    CompleteAll();
    calls.clear();
    panel.ClaimPurchase("p1");
    EXPECT_FALSE(panel.ClaimButtonsEnabled());
    panel.ClaimPurchase("p2");
    EXPECT_EQ(calls, std::vector<std::string>{"claim:p1"});
    CompleteAll();
    EXPECT_TRUE(panel.ClaimButtonsEnabled());
    // A finished claim fetches both lists again but does not repeat the check.
    EXPECT_EQ(calls, (std::vector<std::string>{"claim:p1", "unclaimed", "claimed"}));
    EXPECT_EQ(panel.Rows()[0].prizeId, "p2");
    EXPECT_EQ(panel.Rows()[1].prizeId, "p1");
}

TEST_F(InboxFixture, HidingStopsTheRoutinesAndTheNextOpeningStartsAgain) {
    WebStoreInboxPanel panel(Services());
    panel.Refresh();
    panel.OnHide();
    CompleteAll();  // the check still completes, and nothing follows it
    EXPECT_EQ(calls, std::vector<std::string>{"check"});
    EXPECT_TRUE(panel.EmptyStateShown());
    panel.Refresh();
    // The second call is another check: reopening starts the sequence from its beginning rather
    // than resuming it.
    EXPECT_EQ(calls.size(), 2u);
    // Emptied before the completions run, so the fetches that follow find nothing to show.
    unclaimed.clear();
    claimed.clear();
    CompleteAll();
    EXPECT_TRUE(panel.EmptyStateShown());
}

}  // namespace
}  // namespace pitlune::store
