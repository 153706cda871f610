// The collection milestones screen over recorded list widgets: the rows, the first positioning
// (asked-for milestone, first reward waiting, last milestone, milestone reached), the first-visit
// narrator popup before it, the animated scroll's input block, and the events that act only
// while the screen is shown.

#include "features/progression/collection_milestones/CollectionMilestonesScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace pitlune;

std::shared_ptr<CollectionMilestoneDTO> ScreenMilestone(int32_t index, int32_t points) {
    auto dto = std::make_shared<CollectionMilestoneDTO>();
    dto->index = index;
    dto->pointsToUnlock = points;
    dto->season = 1;
    auto reward = std::make_shared<RewardDataDTO>();
    reward->itemGUID = "hc";
    reward->type = 1;
    reward->amount = 5;
    dto->rewards.emplace();
    dto->rewards->push_back(reward);
    return dto;
}

// Season 1: six milestones of 10 points each (totals 10 .. 60); one claimed flag per milestone,
// as the server sends them.
std::shared_ptr<CollectionMilestonesData> SixMilestones(int32_t points, std::vector<bool> claimed) {
    base::WireRecordArray<CollectionMilestoneDTO> list(std::in_place);
    for (int32_t i = 0; i < 6; ++i) list->push_back(ScreenMilestone(i, 10));
    auto data = std::make_shared<CollectionMilestonesData>();
    data->SetMilestones(list);
    // The rows come from the milestones of the season set up here, so a failed setup would make
    // the later expectations meaningless.
    EXPECT_TRUE(data->SetupMilestonesForSeason(1, nullptr));
    data->PlayerData = std::make_shared<CollectionPlayerData>();
    data->PlayerData->CurrentPoints = points;
    data->PlayerData->PrizeLevelsClaimed = std::move(claimed);
    return data;
}

// Records services and list widgets in one list, so their order relative to each other is checked
// as well. The lambdas hold this, so the world must stay in place; screen is declared last and is
// destroyed before the state those lambdas use.
struct ScreenWorld {
    std::vector<std::string> calls;
    std::function<void()> arrive;
    bool seenOnboarding = true;
    std::unique_ptr<CollectionMilestonesScreen> screen;

    ScreenWorld() {
        CollectionMilestonesScreenServices s;
        s.playSound = [this](const char* sound) { calls.push_back(std::string("sound ") + sound); };
        s.screenViewed = [this](int32_t points, int32_t next) {
            calls.push_back("viewed " + std::to_string(points) + " " + std::to_string(next));
        };
        s.setOnboardingSeenFlagCompleted = [this] { calls.push_back("server flag"); };
        // Read at the time of the call, so a test can clear the flag after the screen is built.
        s.hasSeenOnboarding = [this] { return seenOnboarding; };
        s.markOnboardingSeen = [this] {
            // Changes the answer of hasSeenOnboarding as a real save would; without it the next
            // update would count as a first visit again.
            seenOnboarding = true;
            calls.push_back("save flag");
        };
        s.openNarratorPopup = [this](const std::string& key, bool whatsNew) {
            calls.push_back("narrator " + key + (whatsNew ? " whats-new" : ""));
        };
        s.logError = [this](const std::string& line) { calls.push_back("error " + line); };
        s.rewardPopup.isLegendaryDriver = [](const std::string& id) { return id == "legend"; };
        // The amount doubles as a switch here: 1 means no copy was held before, and more than 1
        // means one was.
        s.rewardPopup.copiesHeldBefore = [](const RewardData& reward) { return reward.Amount > 1 ? 1 : 0; };
        s.rewardPopup.openLegendaryDriverUnlock = [this](const std::string& id) { calls.push_back("unlock " + id); };
        s.rewardPopup.openRewardClaimed = [this](const RewardData& reward) { calls.push_back("claimed " + reward.ItemGuid); };
        CollectionMilestonesListWidgets w;
        w.setRows = [this](const std::vector<int32_t>& rows) { calls.push_back("rows " + std::to_string(rows.size())); };
        w.snapTo = [this](int32_t position) { calls.push_back("snap " + std::to_string(position)); };
        w.scrollTo = [this](int32_t position, double delay, std::function<void()> arrived) {
            // The delay comes in seconds and is logged in milliseconds, so 0.1 reads as 100 ms.
            calls.push_back("scroll " + std::to_string(position) + " after " + std::to_string(static_cast<int>(delay * 1000)) + " ms");
            // Kept instead of called, so the test decides when the scroll arrives. A later scroll
            // replaces it.
            arrive = std::move(arrived);
        };
        w.setInteractive = [this](bool on) { calls.push_back(on ? "interactive" : "blocked"); };
        w.pulseRow = [this](int32_t position) { calls.push_back("pulse " + std::to_string(position)); };
        screen = std::make_unique<CollectionMilestonesScreen>(std::move(s), std::move(w));
    }

    // Shown with the payload, the calls so far forgotten.
    void Show(CollectionMilestonesScreenData data) {
        screen->OnWillTransitionIn();
        screen->OnDataReceived(std::move(data));
        // Drops the entry's sound, view report and rows, leaving the tests with the positioning
        // calls.
        calls.clear();
    }
};

TEST(CollectionMilestonesScreen, TheFirstPositioningFollowsTheAskedMilestoneThePendingRewardsOrTheProgress) {
    struct Case {
        const char* name;
        int32_t points;
        std::vector<bool> claimed;
        int32_t initialScroll;
        std::vector<std::string> expected;
    };
    // The totals are 10 to 60, so 60 points reach all six milestones and 25 points reach 0 and 1.
    // An initial scroll of -1 asks for no milestone; then the first reached but unclaimed one
    // wins, and 2 comes before 5. With 25 points and both claimed, the list goes to milestone 1,
    // the last one reached. An index without a row logs an error and does not fall back to a snap.
    const std::vector<Case> cases = {
        {"pending rewards at 2 and 5 jump to 2", 60, {true, true, false, true, true, false}, -1, {"snap 2"}},
        {"every reward claimed jumps to the last", 60, std::vector<bool>(6, true), -1, {"snap 5"}},
        {"no points jump to milestone 0", 0, std::vector<bool>(6, false), -1, {"snap 0"}},
        {"nothing pending jumps to the milestone reached", 25, {true, true, false, false, false, false}, -1, {"snap 1"}},
        {"an asked-for milestone scrolls there, input blocked", 25, {true, true, false, false, false, false}, 4, {"blocked", "scroll 4 after 100 ms"}},
        {"an asked-for milestone no row carries stays put", 25, {true, true, false, false, false, false}, 9,
         {"error Milestone index 9 did not belong to a milestone reward model as expected!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenWorld world;
        world.Show({SixMilestones(c.points, c.claimed), false, c.initialScroll});
        world.screen->OnMilestoneScrollUpdated();
        EXPECT_EQ(world.calls, c.expected);
        // Once per showing: later updates of the visible rows leave the list alone.
        world.calls.clear();
        world.screen->OnMilestoneScrollUpdated();
        EXPECT_TRUE(world.calls.empty());
    }
}

TEST(CollectionMilestonesScreen, TheAnimatedScrollGivesInputBackAndPulsesTheRowWhenItArrives) {
    ScreenWorld world;
    world.Show({SixMilestones(25, {true, true, false, false, false, false}), false, 3});
    world.screen->OnMilestoneScrollUpdated();
    // Fatal on failure, because calling an empty std::function below would throw.
    ASSERT_TRUE(world.arrive);
    world.calls.clear();
    // Input was blocked when the scroll started and comes back here, at the arrival, before the
    // row pulses.
    world.arrive();
    EXPECT_EQ(world.calls, (std::vector<std::string>{"interactive", "pulse 3"}));
    bool finished = false;
    // This scroll brings its own completion, which has to wait for the arrival even with a delay
    // of 0.
    world.screen->ScrollToMilestoneIndex(5, 0.0, [&] { finished = true; });
    EXPECT_FALSE(finished);
    world.arrive();
    EXPECT_TRUE(finished);
}

TEST(CollectionMilestonesScreen, AFirstVisitOpensTheNarratorAndPositionsOnTheNextUpdate) {
    for (const bool whatsNew : {false, true}) {
        SCOPED_TRACE(whatsNew ? "from the what's-new flow" : "from the cards");
        ScreenWorld world;
        world.seenOnboarding = false;
        // All six milestones are reached and only number 2 is unclaimed, so the positioning, once
        // it happens, must go to 2.
        world.Show({SixMilestones(60, {true, true, false, true, true, true}), whatsNew, -1});
        world.screen->OnMilestoneScrollUpdated();
        // The recorder adds " whats-new" when the flag is set; it is not part of the popup's key.
        const std::string key = whatsNew ? "NADIRA_REINTRODUCING_LEGENDARY_DRIVER_REWARD whats-new"
                                         : "NADIRA_INTRODUCING_LEGENDARY_DRIVER_REWARD";
        EXPECT_EQ(world.calls, (std::vector<std::string>{"narrator " + key, "save flag"}));
        world.calls.clear();
        // The first update was spent on the popup and did not use up the positioning, which this
        // second one performs.
        world.screen->OnMilestoneScrollUpdated();
        EXPECT_EQ(world.calls, (std::vector<std::string>{"snap 2"}));
    }
}

TEST(CollectionMilestonesScreen, DataEventsAndAwardsActOnlyWhileShownAndTheServerFlagIsSentOnce) {
    ScreenWorld world;
    world.screen->OnWillTransitionIn();
    // 25 points leave milestone 2 as the next one. The 10 in the view report is its own step, not
    // its total of 30 or the 5 points still missing. The server flag goes out although onboarding
    // already counts as seen.
    world.screen->OnDataReceived({SixMilestones(25, {true, true, false, false, false, false}), false, -1});
    // Viewed with the live points and the next milestone's need, then one row per milestone.
    EXPECT_EQ(world.calls, (std::vector<std::string>{"sound HomescreenTabPress", "viewed 25 10", "rows 6", "server flag"}));
    EXPECT_EQ(world.screen->Rows(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    world.calls.clear();
    // Sets the rows again, without repeating the entry sound, the view report or the server flag.
    world.screen->Refresh();
    // The prize sound comes before the payload is looked at, so each of the four calls plays it.
    // Hard currency opens no popup, the legendary driver with amount 1 opens the unlock, with
    // amount 2 the claimed popup since a copy was already held, and the string opens nothing.
    world.screen->ShowRewardPopup(RewardData(RewardData::Type::HardCurrency, "hc", 5));
    world.screen->ShowRewardPopup(RewardData(RewardData::Type::Driver, "legend", 1));
    world.screen->ShowRewardPopup(RewardData(RewardData::Type::Driver, "legend", 2));
    world.screen->ShowRewardPopup(std::string("not a reward"));
    EXPECT_EQ(world.calls, (std::vector<std::string>{"rows 6", "sound Spinner_Prize", "sound Spinner_Prize", "unlock legend",
                                                     "sound Spinner_Prize", "claimed legend", "sound Spinner_Prize"}));
    world.screen->OnWillTransitionOut();
    world.screen->OnHasTransitionedOut();
    // Forgets whatever leaving the screen recorded, so the check below covers just the calls made
    // after it.
    world.calls.clear();
    world.screen->Refresh();
    world.screen->OnMilestoneScrollUpdated();
    // The same award opened the unlock popup while the screen was shown; now even the sound is
    // missing.
    world.screen->ShowRewardPopup(RewardData(RewardData::Type::Driver, "legend", 1));
    EXPECT_TRUE(world.calls.empty());
}

}  // namespace
