// The sprint rewards popup: a claim that fails keeps the popup for another try; a claim that
// succeeds presents the prizes and re-enters the next event; the placeholder only re-enters.

#include "features/race_events/ui/SprintRewardsPopupFlow.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

struct Fixture {
    std::vector<std::string> log;
    bool canParticipate = true;
    std::function<void()> claimOk, claimFail, presented, registerOk, registerFail;
    SprintRewardsPopupFlow flow{{
        [this](bool open) { log.push_back(open ? "loading" : "loaded"); },
        [this] { log.push_back("close"); },
        [this](auto ok, auto fail, auto shown) { log.push_back("claim"); claimOk = ok; claimFail = fail; presented = shown; },
        [this] { return canParticipate; },
        [this](auto ok, auto fail) { log.push_back("register"); registerOk = ok; registerFail = fail; },
        [this] { log.push_back("event screen"); },
        [this](const std::string& e) { log.push_back(e); }}};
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
    EXPECT_EQ(f.log, (std::vector<std::string>{"loading", "claim", "loaded", "loading", "claim", "close", "loaded",
                                               "loading", "register", "loaded", "event screen"}));
}

TEST(SprintRewardsPopup, PlaceholderOnlyReEntersAndKeys) {
    Fixture f;
    const auto placeholder = MakeSprintRaceEndedPrize(base::Guid::Empty, base::Guid::Empty, base::Guid::Empty, 80, 4);
    EXPECT_EQ(placeholder->LeaderboardPosition(), -1);
    EXPECT_EQ(placeholder->Prizes()->Count(), 0u);
    f.flow.OnClaimRewardsPressed(placeholder);
    EXPECT_EQ(f.log, (std::vector<std::string>{"loading", "register"}));
    f.registerFail();
    EXPECT_FALSE(f.flow.PopupOpen());

    Fixture g;
    g.canParticipate = false;
    g.flow.OnClaimRewardsPressed(placeholder);
    EXPECT_EQ(g.log, std::vector<std::string>{"close"});
    Fixture h;
    h.flow.OnClaimRewardsPressed(nullptr);
    EXPECT_EQ(h.log, (std::vector<std::string>{"Could not send claim rewards - PendingPrizeModel is null", "close"}));

    EXPECT_EQ(SprintRewardsPositionKey(3), "Position3");
    EXPECT_EQ(SprintRewardsPositionKey(-1), "NoPosition");
}

}  // namespace
}  // namespace pitlune
