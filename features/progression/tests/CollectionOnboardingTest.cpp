// The collection milestones onboarding: both flows played through their dialogs report the
// first-run steps in order with their flow type; the narrator highlights the first reward cell,
// the second, then nothing; the entry button's tap without milestone data only closes.

#include "features/progression/collection_milestones/CollectionOnboarding.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace QZ::CollectionMilestones {
namespace {

using Reported = std::tuple<int32_t, std::string, OnboardingFlowType>;

// Shows each step of a dialog in turn, as the dialog does, reporting the steps that carry analytics.
void ShowAll(const std::vector<OnboardingDialogStep>& steps, std::vector<Reported>& reported, std::vector<std::string>& keys) {
    // Keys are collected for every step, analytics just for those that carry them. Both lists are
    // appended to, so consecutive calls build up one flow.
    for (const OnboardingDialogStep& step : steps) {
        keys.push_back(step.localisationKey);
        if (step.analytics) reported.emplace_back(step.analytics->step, step.analytics->eventName, step.analytics->flow);
    }
}

TEST(CollectionOnboarding, BothFlowsReportTheirStepsInOrderWithTheirFlowType) {
    constexpr auto New = OnboardingFlowType::New;
    constexpr auto Veteran = OnboardingFlowType::Veteran;
    for (const bool whatsNew : {false, true}) {
        SCOPED_TRACE(whatsNew ? "what's new" : "legendary drivers unlocked");
        std::vector<Reported> reported;
        std::vector<std::string> keys, opened;
        std::vector<bool> screens;
        int closed = 0, scrolls = 0;
        OnboardingPopupServices s;
        // Shares its list with ShowAll, so a step reported by a service lands in order between
        // those of the dialogs: step 2 of the new flow arrives this way.
        s.report = [&](const OnboardingAnalyticsStep& a) { reported.emplace_back(a.step, a.eventName, a.flow); };
        s.routeReadyToScrollToCardsScreenTop = [&] { ++scrolls; };
        s.openButtonOnboarding = [&](const std::string& key, bool partOfWhatsNew) {
            EXPECT_FALSE(partOfWhatsNew);
            opened.push_back(key);
        };
        s.milestoneDataAvailable = [] { return true; };
        // Storing the flag of each call checks both the number of calls and the flow passed on.
        s.goToMilestonesScreen = [&](bool cameFromWhatsNew) { screens.push_back(cameFromWhatsNew); };
        s.closePopup = [&] { ++closed; };

        std::string buttonKey = k_milestonesAreBackKey;
        if (!whatsNew) {
            // The dialog's steps come before the finish, as in play: step 1 is reported by a
            // message, step 2 by the finish, and step 3 by the button dialog that follows.
            ShowAll(LegendaryUnlockedSteps(), reported, keys);
            FinishLegendaryUnlockedOnboarding(s);
            // This must stop the test on failure, since opened[0] is read next.
            ASSERT_EQ(opened, (std::vector<std::string>{k_milestonesButtonKey}));
            EXPECT_EQ(scrolls, 1);
            buttonKey = opened[0];
        }
        ShowAll(ButtonOnboardingSteps(buttonKey, whatsNew), reported, keys);
        TapButtonOnboarding(s, whatsNew);
        ASSERT_EQ(screens, (std::vector<bool>{whatsNew}));
        ShowAll(MilestonesNarratorSteps(whatsNew ? k_reintroducingRewardKey : k_introducingRewardKey, whatsNew), reported, keys);

        // A step number does not identify an event by itself: 4 is
        // CollectionMilestonesLegDriverShown for a new player but CollectionMilestonesUnlocked for
        // a veteran. The name and the flow type are therefore compared along with it.
        const std::vector<Reported> expected =
            whatsNew ? std::vector<Reported>{{4, "CollectionMilestonesUnlocked", Veteran},
                                             {5, "CollectionMilestonesLegDriverShown", Veteran},
                                             {6, "CollectionMilestonesLegacyPointsShown", Veteran}}
                     : std::vector<Reported>{{1, "LegendaryDriversUnlocked", New},
                                             {2, "LegendaryDriversFTUEComplete", New},
                                             {3, "CollectionMilestonesUnlocked", New},
                                             {4, "CollectionMilestonesLegDriverShown", New},
                                             {5, "CollectionMilestonesLegacyPointsShown", New}};
        EXPECT_EQ(reported, expected);
        // The new flow closes two popups, the unlocked one and the button's; the veteran flow has
        // just the button's. The narrator is represented by its steps alone and closes nothing
        // here.
        EXPECT_EQ(closed, whatsNew ? 1 : 2);
        // The narrator's dialog was shown last and has four steps, so its keys are the final four
        // whatever the flow put before them.
        const std::vector<std::string> narratorKeys(keys.end() - 4, keys.end());
        EXPECT_EQ(narratorKeys, (std::vector<std::string>{whatsNew ? k_reintroducingRewardKey : k_introducingRewardKey,
                                                          "NADIRA_INTRODUCING_LEGACY_POINTS",
                                                          "NADIRA_CLAIM_PENDING_COLLECTION_MILESTONE_REWARDS", "HOME_COLLECT_NOW"}));
    }
}

TEST(CollectionOnboarding, TheNarratorHighlightsEachRewardCellOnceAndTheButtonNeedsTheData) {
    NarratorHighlights highlights;
    EXPECT_EQ(highlights.OnShown(), k_firstRewardCellTag);
    EXPECT_EQ(highlights.OnNextStep(), k_secondRewardCellTag);
    // After the second cell the tag is empty, meaning nothing to highlight, and it stays empty on
    // further steps instead of starting over at the first cell.
    EXPECT_EQ(highlights.OnNextStep(), "");
    EXPECT_EQ(highlights.OnNextStep(), "");

    int screens = 0, hidden = 0, closed = 0;
    OnboardingPopupServices s;
    // Without milestone data there is no screen to open. The tap must still hide the blocker and
    // close the popup, or the player would be left behind the overlay.
    s.milestoneDataAvailable = [] { return false; };
    s.goToMilestonesScreen = [&](bool) { ++screens; };
    s.hideOverlayBlocker = [&] { ++hidden; };
    s.closePopup = [&] { ++closed; };
    TapButtonOnboarding(s, false);
    EXPECT_EQ(screens, 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace QZ::CollectionMilestones
