// The feature race details panel's tab and lock text, and the winnings screen: rewards from the
// claim open as crates on the first press, the second ends the match once; without rewards the
// first press ends it.

#include "features/race_events/ui/FeatureRaceScreens.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using T = FeatureRaceDifficultyType;

FeatureRaceRewardsData RewardsWithCrates() {
    FeatureRaceClaimRewardsResponseDTO reply;
    auto coins = std::make_shared<RewardDataDTO>();
    coins->type = 0;
    coins->amount = 500;
    reply.rewards = std::vector<std::shared_ptr<RewardDataDTO>>{coins};
    auto crate = std::make_shared<CrateRewardsDataDTO>();
    crate->crateId = "crate-1";
    reply.crateRewards = std::vector<std::shared_ptr<CrateRewardsDataDTO>>{crate};
    return FeatureRaceRewardsData::CreateFromDto(reply);
}

TEST(FeatureRaceDetailsPanel, HighestOpenTierElseTheLowestLocked) {
    const FeatureRaceTierOrder tiers({T::Champion, T::Junior, T::Contender});
    ASSERT_EQ(tiers.DifficultyTiers(), (std::vector<T>{T::Junior, T::Contender, T::Champion}));
    EXPECT_EQ(DetailsPanelTab(tiers, T::Contender), 1);
    EXPECT_EQ(DetailsPanelTab(tiers, std::nullopt), 0);
    EXPECT_EQ(DetailsPanelTab(tiers, T::Open), 0);  // a type the race lacks
    EXPECT_EQ(DetailsPanelTab(FeatureRaceTierOrder(), std::nullopt), -1);
    const FeatureRaceTierOrder withOpen({T::Champion, T::Open});
    EXPECT_EQ(withOpen.DifficultyTiers()[DetailsPanelTab(withOpen, std::nullopt)], T::Champion);

    EXPECT_EQ(LockedTierSeries(T::Challenger), 4);
    EXPECT_EQ(LockedTierSeries(T::Contender), 7);
    EXPECT_EQ(LockedTierSeries(T::Champion), 10);
    EXPECT_EQ(LockedTierSeries(T::Junior), 1);
    EXPECT_EQ(DriverPositionText(0), "DNF");
    EXPECT_EQ(DriverPositionText(2), "2nd");
}

struct WinningsFixture {
    int crates = 0, endMatch = 0, home = 0, buttons = 0;
    FeatureRaceWinningsFlow Make(FeatureRaceWinningsFlow::MatchType type) {
        return FeatureRaceWinningsFlow(type, {[this](const FeatureRaceRewardsData& r) { crates += r.CrateCount(); },
                                              [this] { ++endMatch; }, [this] { ++home; }, [this] { ++buttons; }});
    }
};

TEST(FeatureRaceWinnings, CratesOnTheFirstPressEndOfMatchOnTheSecond) {
    WinningsFixture f;
    auto flow = f.Make(FeatureRaceWinningsFlow::MatchType::OnlineFeatureRace);
    flow.SetRewards(RewardsWithCrates());
    EXPECT_EQ(flow.ContinueText(), "PITPASS_WELCOMETOEXHIBITION_POPUP_BUTTON");
    EXPECT_EQ(f.buttons, 0);  // after the challenge animation
    flow.OnChallengeAnimationEnded();
    EXPECT_EQ(f.buttons, 1);
    flow.Continue();
    EXPECT_EQ(f.crates, 1);
    EXPECT_EQ(f.endMatch, 0);
    EXPECT_EQ(flow.ContinueText(), "GENERAL_BUTTON_CONTINUE");
    flow.Continue();
    flow.Continue();  // pressed again while the track unloads
    EXPECT_EQ(f.endMatch, 1);
    EXPECT_EQ(f.crates, 1);
    EXPECT_FALSE(flow.ContinueInteractable());

    WinningsFixture g;
    auto none = g.Make(FeatureRaceWinningsFlow::MatchType::OnlineFeatureRace);
    none.SetRewards({});
    EXPECT_EQ(g.buttons, 1);
    none.Continue();
    EXPECT_EQ(g.endMatch, 1);

    WinningsFixture h;
    auto debug = h.Make(FeatureRaceWinningsFlow::MatchType::DebugUI);
    debug.SetRewards({});
    debug.Continue();
    EXPECT_EQ(h.home, 1);
    EXPECT_EQ(h.endMatch, 0);
}

}  // namespace
}  // namespace pitlune
