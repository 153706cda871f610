// The leaderboard screen's frame: nothing while a popup covers it, the status update and views
// otherwise, and the claim it makes by itself once prizes are ready.

#include "features/season/ui/LeaderboardScreenDriver.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

struct Fixture {
    bool popup = false, inFlight = false;
    int updates = 0, unclaimed = 1, leagueEnded = 0, boardRequests = 0, snapped = -1;
    float cooldown = 3.0f;
    WeeklyLeaguePrizeState prize = WeeklyLeaguePrizeState::NoPrize;
    std::vector<bool> loading;
    std::function<void(bool)> claimDone;
    int claims = 0;
    LeaderboardScreenDriver driver{{
        [this] { return popup; }, [this] { ++updates; }, [this] { return cooldown; },
        [](ELeaderboardType t) { return t == ELeaderboardType::League; }, [this] { return prize; },
        [this] { return inFlight; }, [this] { return unclaimed; },
        [this](std::function<void(bool)> done) { ++claims; claimDone = std::move(done); },
        [this](bool open) { loading.push_back(open); }, [this] { ++leagueEnded; }, [this] { ++boardRequests; },
        [this](int32_t row) { snapped = row; }}};
};

TEST(LeaderboardScreenDriver, FramesWithoutPopupsDriveTheStatusAndTheClaim) {
    Fixture f;
    f.driver.SetLeagueSnapIndex(7);
    f.popup = true;
    f.driver.Update();
    EXPECT_EQ(f.updates, 0);
    EXPECT_EQ(f.snapped, -1);
    f.popup = false;
    f.driver.Update();
    EXPECT_EQ(f.updates, 1);
    EXPECT_EQ(f.snapped, 7);
    EXPECT_FALSE(f.driver.Current().refreshInteractable);
    EXPECT_TRUE(f.driver.Current().spinner);
    f.driver.SetTab(ELeaderboardType::League, true);
    f.cooldown = 0.0f;
    f.driver.Update();
    EXPECT_TRUE(f.driver.Current().refreshInteractable);
    EXPECT_FALSE(f.driver.Current().spinner);

    // The league ends with the screen open: the claim goes by itself, once.
    f.prize = WeeklyLeaguePrizeState::PrizesReadyToClaim;
    f.driver.Update();
    f.driver.Update();
    EXPECT_EQ(f.claims, 1);
    EXPECT_TRUE(f.driver.Current().prizeAwardingNotice);
    EXPECT_EQ(f.loading, std::vector<bool>{true});
    f.claimDone(true);
    EXPECT_EQ(f.loading, (std::vector<bool>{true, false}));
    EXPECT_EQ(f.leagueEnded, 1);

    // A failed claim asks for a fresh board; a request in flight holds the next claim.
    f.driver.Update();
    f.claimDone(false);
    EXPECT_EQ(f.boardRequests, 1);
    f.inFlight = true;
    f.driver.Update();
    EXPECT_EQ(f.claims, 2);
    f.inFlight = false;
    f.unclaimed = 0;
    f.driver.Update();
    EXPECT_EQ(f.claims, 2);
}

TEST(HallOfFameViewReport, FirstRefreshAfterShowingIsNotReported) {
    HallOfFameViewReport report;
    report.OnShow();
    EXPECT_FALSE(report.OnTabRefreshed());
    EXPECT_TRUE(report.OnTabRefreshed());
    EXPECT_TRUE(report.OnTabRefreshed());
    report.OnShow();
    EXPECT_FALSE(report.OnTabRefreshed());
}

}  // namespace
}  // namespace pitlune
