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


// The winnings list after a race: open challenges take the race's progress by their Index (capped
// at the amount, never below the progress before), completed ones keep theirs, claimed ones leave,
// those with a reward to claim come first.
TEST(FeatureRaceWinnings, ChallengesShowTheProgressTheRaceReached) {
    struct Before {
        int32_t index, amount, progress;
        bool serverCompleted, claimed;
    };
    const std::vector<Before> tier = {
        {0, 5, 1, false, false},  // open: 1 → the race's 3
        {1, 3, 3, false, false},  // completed before the race by its progress: stays 3
        {2, 4, 0, true, false},   // completed on the server: stays 0 (the race's 4 is not read)
        {3, 2, 0, false, true},   // claimed: left out
        {4, 3, 2, false, false},  // open: the race reports 9 → capped at 3, now to claim
        {5, 6, 2, false, false},  // open: the race reports less (1) → keeps 2
    };
    std::vector<ClientRaceChallenge> challenges;
    for (const Before& b : tier) {
        ClientRaceChallenge c;
        c.Index = b.index;
        c.Amount = b.amount;
        c.Progress = b.progress;
        c.IsServerCompleted = b.serverCompleted;
        c.IsRewardClaimed = b.claimed;
        challenges.push_back(c);
    }
    const std::vector<int32_t> raceProgress = {3, 1, 4, 2, 9, 1};
    std::vector<int32_t> asked;
    const auto during = [&](int32_t index) {
        asked.push_back(index);
        return raceProgress[static_cast<size_t>(index)];
    };
    struct Shown {
        int32_t index, progress;
        bool operator==(const Shown&) const = default;
    };
    const auto shownOf = [](const std::vector<ClientRaceChallenge>& list) {
        std::vector<Shown> out;
        for (const ClientRaceChallenge& c : list) out.push_back({c.Index, c.Progress});
        return out;
    };
    EXPECT_EQ(shownOf(FeatureRaceWinningsChallenges(challenges, during)),
              (std::vector<Shown>{{1, 3}, {2, 0}, {4, 3}, {0, 3}, {5, 2}}));
    EXPECT_EQ(asked, (std::vector<int32_t>{0, 4, 5})) << "only the open challenges read the race";
    // Without the race's figures the tier's progress stands.
    EXPECT_EQ(shownOf(FeatureRaceWinningsChallenges(challenges, {})), (std::vector<Shown>{{1, 3}, {2, 0}, {0, 1}, {4, 2}, {5, 2}}));
}

}  // namespace
}  // namespace pitlune
