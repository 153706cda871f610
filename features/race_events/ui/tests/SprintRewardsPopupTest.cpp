// The sprint rewards popup: a claim that fails keeps the popup for another try; a claim that
// succeeds presents the prizes and re-enters the next event; the placeholder only re-enters.

#include "features/race_events/ui/SprintRewardsPopupFlow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune {
namespace {

// Callbacks append to log in call order, so a test compares the whole sequence at once. The claim
// and register requests don't finish by themselves: their continuations are stored, and the test
// ends each request by calling one. The lambdas capture this, so a Fixture has to stay where it
// was constructed.
struct Fixture {
    std::vector<std::string> log;
    bool canParticipate = true;
    // Off by default, so the exact logs expected by the other tests hold no bucket entries.
    bool logBucketEnds = false;
    // Each stays empty until the flow sends the matching request; calling an empty std::function
    // throws, so a test that ends a request too early fails.
    std::function<void()> claimOk, claimFail, presented, registerOk, registerFail;
    SprintRewardsPopupFlow flow{{
        [this](bool open) { log.push_back(open ? "loading" : "loaded"); },
        [this] { log.push_back("close"); },
        [this](auto ok, auto fail, auto shown) { log.push_back("claim"); claimOk = ok; claimFail = fail; presented = shown; },
        [this] { return canParticipate; },
        [this](auto ok, auto fail) { log.push_back("register"); registerOk = ok; registerFail = fail; },
        [this] { log.push_back("event screen"); },
        [this](const std::string& e) { log.push_back(e); },
        [this](const SprintRacePendingPrizeModel& prize) {
            if (logBucketEnds) log.push_back("bucket end " + std::to_string(prize.LeaderboardPosition()));
        }}};
};

std::shared_ptr<SprintRacePendingPrizeModel> Prize(int32_t position) {
    return std::make_shared<SprintRacePendingPrizeModel>(base::Guid::Empty, base::Guid::Empty, base::Guid::Empty, 120,
                                                         position, 5, std::make_shared<ObservableCollection<RewardData>>());
}

TEST(SprintRewardsPopup, RetriedClaimThenReEntry) {
    Fixture f;
    f.flow.OnClaimRewardsPressed(Prize(2));
    f.claimFail();
    EXPECT_TRUE(f.flow.PopupOpen());
    f.flow.OnClaimRewardsPressed(Prize(2));
    f.claimOk();
    f.presented();
    f.registerOk();
    // The first three entries are the failed attempt. The retry starts again at "loading", and the
    // re-entry has its own loading pair after "close".
    EXPECT_EQ(f.log, (std::vector<std::string>{"loading", "claim", "loaded", "loading", "claim", "close", "loaded",
                                               "loading", "register", "loaded", "event screen"}));
}

TEST(SprintRewardsPopup, PlaceholderOnlyReEntersAndKeys) {
    Fixture f;
    const auto placeholder = MakeSprintRaceEndedPrize(base::Guid::Empty, base::Guid::Empty, base::Guid::Empty, 80, 4);
    EXPECT_EQ(placeholder->LeaderboardPosition(), -1);
    EXPECT_EQ(placeholder->Prizes()->Count(), 0u);
    f.flow.OnClaimRewardsPressed(placeholder);
    // Checked before registerFail so that the log holds only what the press caused: no "claim" for
    // a placeholder.
    EXPECT_EQ(f.log, (std::vector<std::string>{"loading", "register"}));
    f.registerFail();
    EXPECT_FALSE(f.flow.PopupOpen());

    Fixture g;
    g.canParticipate = false;
    g.flow.OnClaimRewardsPressed(placeholder);
    // When the player can't participate, the same placeholder neither shows loading nor registers;
    // the popup just closes.
    EXPECT_EQ(g.log, std::vector<std::string>{"close"});
    Fixture h;
    h.flow.OnClaimRewardsPressed(nullptr);
    EXPECT_EQ(h.log, (std::vector<std::string>{"Could not send claim rewards - PendingPrizeModel is null", "close"}));

    EXPECT_EQ(SprintRewardsPositionKey(3), "Position3");
    EXPECT_EQ(SprintRewardsPositionKey(-1), "NoPosition");
}


// Every press that holds a prize reports the bucket's end before anything is sent: a real prize
// before its claim (again on a retry), the placeholder before its re-entry; no prize reports nothing.
TEST(SprintRewardsPopup, EachPressWithAPrizeReportsTheBucketsEndFirst) {
    struct Case {
        std::shared_ptr<SprintRacePendingPrizeModel> prize;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {Prize(2), {"bucket end 2", "loading", "claim"}},
        {MakeSprintRaceEndedPrize(base::Guid::Empty, base::Guid::Empty, base::Guid::Empty, 80, 4), {"bucket end -1", "loading", "register"}},
        {nullptr, {"Could not send claim rewards - PendingPrizeModel is null", "close"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.logBucketEnds = true;
        f.flow.OnClaimRewardsPressed(c.prize);
        // The streamed position tells which case failed: 2, -1, or 0 for the null prize.
        EXPECT_EQ(f.log, c.log) << (c.prize != nullptr ? c.prize->LeaderboardPosition() : 0);
        // claimFail is set only if a claim was sent, so just the Prize(2) case gets here, which is
        // why the count looks for "bucket end 2".
        if (f.claimFail) {
            f.claimFail();
            f.flow.OnClaimRewardsPressed(c.prize);
            EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "bucket end 2"), 2) << "the retry reports again";
        }
    }
}

}  // namespace
}  // namespace pitlune
