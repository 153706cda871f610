// The collection milestones' entry button over recorded widgets: its state and trigger from the
// player's points and claims, the badge of waiting rewards, the prize sound on refreshes after
// the first, the hold while an upgrade's points are shown elsewhere, the next reward shown and
// the tap that needs data.

#include "features/progression/collection_milestones/CollectionMilestonesEntryButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace pitlune;

// Season 1: three milestones of 10 points each (totals 10, 20, 30), milestone i paying i + 1
// bucks; one claimed flag per milestone.
std::shared_ptr<CollectionMilestonesData> ThreeMilestones(int32_t points, std::vector<bool> claimed) {
    base::WireRecordArray<CollectionMilestoneDTO> list(std::in_place);
    for (int32_t i = 0; i < 3; ++i) {
        auto dto = std::make_shared<CollectionMilestoneDTO>();
        dto->index = i;
        dto->pointsToUnlock = 10;
        dto->season = 1;
        auto reward = std::make_shared<RewardDataDTO>();
        reward->type = 1;
        reward->amount = i + 1;
        dto->rewards.emplace();
        dto->rewards->push_back(reward);
        list->push_back(dto);
    }
    auto data = std::make_shared<CollectionMilestonesData>();
    data->SetMilestones(list);
    // A failed setup marks the test as failed but still returns the data, so the expectations that
    // follow run too.
    EXPECT_TRUE(data->SetupMilestonesForSeason(1, nullptr));
    data->PlayerData = std::make_shared<CollectionPlayerData>();
    data->PlayerData->CurrentPoints = points;
    data->PlayerData->PrizeLevelsClaimed = std::move(claimed);
    return data;
}

// Records the button's service calls as strings in one list, so a test checks their order as well
// as their content. The lambdas hold this, so a world must stay where it was built. data and calls
// are declared before button because its initializer already hands out lambdas over them, and they
// are destroyed after it.
struct ButtonWorld {
    std::shared_ptr<CollectionMilestonesData> data;
    std::vector<std::string> calls;
    CollectionMilestonesEntryButton button{Services()};

    CollectionMilestonesEntryButtonServices Services() {
        CollectionMilestonesEntryButtonServices s;
        // Reads the member at the time of the call, so a test can set or replace the data after
        // the button exists.
        s.data = [this] { return data; };
        s.setTrigger = [this](const char* trigger) { calls.push_back(std::string("trigger ") + (trigger ? trigger : "none")); };
        s.setBadgeCount = [this](int32_t count) { calls.push_back("badge " + std::to_string(count)); };
        s.showReward = [this](const RewardData* reward) { calls.push_back(reward ? "reward " + std::to_string(reward->Amount) : "no reward"); };
        s.playSound = [this](const std::string& sound) { calls.push_back("sound " + sound); };
        s.openMilestonesScreen = [this](std::shared_ptr<CollectionMilestonesData> shown) {
            // Compares pointers: the screen must get the very object the world holds, not an equal
            // copy.
            calls.push_back(shown == data ? "screen" : "screen of other data");
        };
        return s;
    }
    // Empties the list as it returns it, so the next expectation covers just the calls made since.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

TEST(CollectionMilestonesEntryButtonTest, TheStateFollowsThePointsAndClaims) {
    struct Case {
        const char* name;
        int32_t points;
        std::vector<bool> claimed;
        CollectionMilestonesEntryButton::ButtonState state;
        Calls calls;
    };
    using State = CollectionMilestonesEntryButton::ButtonState;
    // At 25 points the totals 10 and 20 are reached, so milestones 0 and 1 wait unless claimed,
    // and the reward shown is that of milestone 2, the first not reached, which pays 3. At 5
    // points that is milestone 0, paying 1. At 30 no milestone is left to reach.
    const Case cases[] = {
        {"nothing reached", 5, {false, false, false}, State::ShowingProgressBar, {"trigger showProgress", "reward 1"}},
        {"two waiting", 25, {false, false, false}, State::ReadyToClaim, {"badge 2", "trigger readyToClaim", "reward 3"}},
        {"one claimed, one waiting", 25, {true, false, false}, State::ReadyToClaim, {"badge 1", "trigger readyToClaim", "reward 3"}},
        {"reached ones claimed", 25, {true, true, false}, State::ShowingProgressBar, {"trigger showProgress", "reward 3"}},
        {"all claimed: the last reward stays", 30, {true, true, true}, State::AllMilestonesClaimed, {"trigger allMilestonesClaimed", "reward 3"}},
    };
    for (const Case& c : cases) {
        // A new world per case keeps each refresh the first one; a second refresh with rewards
        // waiting would add the prize sound.
        ButtonWorld world;
        world.data = ThreeMilestones(c.points, c.claimed);
        world.button.Refresh();
        EXPECT_EQ(world.button.State(), c.state) << c.name;
        EXPECT_EQ(world.Take(), c.calls) << c.name;
    }
}

TEST(CollectionMilestonesEntryButtonTest, WaitingRewardsSoundOnRefreshesAfterTheFirstAndClaimingThemShowsTheProgress) {
    ButtonWorld world;
    world.data = ThreeMilestones(25, {false, false, false});
    world.button.Refresh();
    EXPECT_EQ(world.Take(), (Calls{"badge 2", "trigger readyToClaim", "reward 3"})) << "no sound on the first refresh";
    world.button.Refresh();
    EXPECT_EQ(world.Take(), (Calls{"sound Spinner_Prize", "badge 2", "trigger readyToClaim", "reward 3"}));
    // The manager updates its data in place; the button reads it again.
    world.data->PlayerData->PrizeLevelsClaimed = {true, true, false};
    // With both reached milestones claimed nothing waits, so this refresh is silent although it is
    // not the first.
    world.button.Refresh();
    EXPECT_EQ(world.Take(), (Calls{"trigger showProgress", "reward 3"})) << "the badge is written only while rewards wait";
}

TEST(CollectionMilestonesEntryButtonTest, AnUpgradesPointsHoldTheButtonUntilItIsInViewAgain) {
    ButtonWorld world;
    world.data = ThreeMilestones(5, {false, false, false});
    world.button.Refresh();
    // Uses up the first refresh, which never sounds, so the sound expected at the end can be
    // heard.
    world.Take();
    world.button.SetAnimationStarted();
    world.data->PlayerData->CurrentPoints = 15;
    world.button.Refresh();
    EXPECT_TRUE(world.Take().empty()) << "held while the points are shown elsewhere";
    // Ends the hold and refreshes by itself, with no further Refresh call. 15 points reach just
    // the total of 10, so one reward waits, and the next shown is that of milestone 1, paying 2.
    world.button.OnFinishedScrollingIntoView();
    EXPECT_EQ(world.Take(), (Calls{"sound Spinner_Prize", "badge 1", "trigger readyToClaim", "reward 2"}));
}

TEST(CollectionMilestonesEntryButtonTest, WithoutDataNothingChangesAndTheTapOpensNothing) {
    ButtonWorld world;
    world.button.Refresh();
    world.button.OpenMilestoneScreen();
    EXPECT_TRUE(world.Take().empty());
    EXPECT_EQ(world.button.State(), CollectionMilestonesEntryButton::ButtonState::None);
    world.data = ThreeMilestones(5, {false, false, false});
    // No refresh comes between the data's arrival and the tap, so the tap has to look the data up
    // itself.
    world.button.OpenMilestoneScreen();
    EXPECT_EQ(world.Take(), (Calls{"screen"})) << "the data that arrived later";
}

}  // namespace
