// The collection onboarding's three popups played over a recording narrator dialog, in both
// flows: what each dialog shows in turn, the analytics its steps send as they show, the widget
// highlighted at each message, and where the taps and ends lead.

#include "features/progression/collection_milestones/CollectionOnboardingPopups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QZ::CollectionMilestones::onboarding_popups_test {

// Shows its steps one after another, logging each key and sending its analytics as it shows.
class RecordingDialog final : public CollectionOnboardingDialog {
public:
    // The log is held by reference and shared with the test's callbacks, so it must outlive the
    // dialog.
    explicit RecordingDialog(std::vector<std::string>& log) : m_log(log) {}
    // Loads a new script without showing it. The position goes back to -1 because Advance
    // increments before reading, so the next Show lands on step 0. The callbacks stay as they
    // were, and the test rewires them for each popup.
    void Setup(std::vector<OnboardingDialogStep> steps) override {
        m_steps = std::move(steps);
        m_at = -1;
    }
    void Show() override { Advance(); }
    void NextText() override { Advance(); }
    std::function<void()> onMessageStarted;
    std::function<void()> onFinished;

private:
    // Moves to the next step or, past the last one, reports the end and logs nothing itself. The
    // order matters to the expected log: the key, then its analytics, then the started callback,
    // so a highlight appears after the message it belongs to.
    void Advance() {
        ++m_at;
        if (m_at >= static_cast<int>(m_steps.size())) {
            // Either callback may be unset, and calling an empty std::function throws.
            if (onFinished) onFinished();
            return;
        }
        const OnboardingDialogStep& step = m_steps[static_cast<size_t>(m_at)];
        m_log.push_back("say " + step.localisationKey);
        if (step.analytics) {
            m_log.push_back("step " + std::to_string(step.analytics->step) + " " + step.analytics->eventName +
                            (step.analytics->flow == OnboardingFlowType::Veteran ? " veteran" : " new"));
        }
        if (onMessageStarted) onMessageStarted();
    }
    std::vector<std::string>& m_log;
    std::vector<OnboardingDialogStep> m_steps;
    int m_at = -1;
};

TEST(CollectionOnboardingPopups, BothFlowsShowTheirStepsHighlightTheirWidgetsAndLeadOn) {
    for (const bool whatsNew : {false, true}) {
        SCOPED_TRACE(whatsNew ? "what's new" : "legendary drivers unlocked");
        std::vector<std::string> log;
        RecordingDialog dialog(log);
        OnboardingHighlight highlight;
        highlight.showAround = [&](const std::string& tag) { log.push_back("highlight " + tag); };
        highlight.hide = [&] { log.push_back("unhighlight"); };
        // The what's new flow begins at the button popup with this key. In the other flow,
        // openButtonOnboarding replaces it with the key it receives.
        std::string buttonKey = k_milestonesAreBackKey;
        OnboardingPopupServices s;
        // Writes the same text as the dialog does for its own analytics, so steps sent by a popup
        // and steps sent by a message form one sequence in the log.
        s.report = [&](const OnboardingAnalyticsStep& a) {
            log.push_back("step " + std::to_string(a.step) + " " + a.eventName + (a.flow == OnboardingFlowType::Veteran ? " veteran" : " new"));
        };
        s.routeReadyToScrollToCardsScreenTop = [&] { log.push_back("cards to top"); };
        s.openButtonOnboarding = [&](const std::string& key, bool partOfWhatsNew) {
            log.push_back("open button onboarding" + std::string(partOfWhatsNew ? " what's new" : ""));
            buttonKey = key;
        };
        s.milestoneDataAvailable = [] { return true; };
        s.goToMilestonesScreen = [&](bool fromWhatsNew) { log.push_back(fromWhatsNew ? "milestones screen what's new" : "milestones screen"); };
        // Logs the same word as highlight.hide, so the expected list fixes when a highlight goes
        // away but not which of the two calls removed it.
        s.hideOverlayBlocker = [&] { log.push_back("unhighlight"); };
        s.closePopup = [&] { log.push_back("close"); };
        if (!whatsNew) {
            LegendaryDriversUnlockedOnboardingPopup unlocked(dialog, s);
            dialog.onMessageStarted = {};
            // The callback refers to a popup that lives only until the end of this block; it is
            // cleared below before the dialog is used by the next popup.
            dialog.onFinished = [&] { unlocked.OnFinished(); };
            unlocked.OnWillTransitionIn();
            unlocked.OnHasTransitionedIn();
            // The transition has already shown the first of three steps, so two clicks show the
            // others and the third ends the dialog.
            unlocked.OnClick();
            unlocked.OnClick();
            unlocked.OnClick();  // past the last step: the dialog ends
        }
        CollectionButtonOnboardingPopup button(dialog, highlight, s);
        // The callbacks are wired before the transition because the dialog shows its first message
        // during it, and that message must already trigger the highlight.
        dialog.onMessageStarted = [&] { button.MessageStarted(); };
        dialog.onFinished = {};
        button.OnWillTransitionIn(buttonKey, whatsNew);
        button.OnHasTransitionedIn();
        button.OnClick();
        CollectionMilestonesNarratorPopup narrator(dialog, highlight, [&] { log.push_back("close"); });
        dialog.onMessageStarted = [&] { narrator.MessageStarted(); };
        dialog.onFinished = [&] { narrator.OnFinished(); };
        narrator.OnWillTransitionIn(whatsNew ? k_reintroducingRewardKey : k_introducingRewardKey, whatsNew,
                                    [&] { log.push_back("narrator closed"); });
        narrator.OnHasTransitionedIn();
        // The narrator has four steps and shows the first on its transition: three taps show the
        // rest and the fourth finishes. Each tap removes the highlight first, even when the
        // previous step had none.
        for (int tap = 0; tap < 4; ++tap) narrator.GoToNextStep();
        std::vector<std::string> expected;
        if (!whatsNew) {
            expected = {"say NADIRA_LEGENDARY_DRIVERS_UNLOCKED", "step 1 LegendaryDriversUnlocked new",
                        "say NADIRA_LEGENDARY_DRIVER_FIRST_CLAIM", "say HOME_COLLECT_NOW",
                        "cards to top", "open button onboarding", "step 2 LegendaryDriversFTUEComplete new", "close",
                        "say NADIRA_COLLECTION_MILESTONES_BUTTON", "step 3 CollectionMilestonesUnlocked new"};
        } else {
            // The veteran flow skips the unlocked popup and starts at step 4, while the new flow
            // reaches the same event as step 3. This is why the later steps are 5 and 6 here but 4
            // and 5 there.
            expected = {"say NADIRA_COLLECTION_MILESTONES_ARE_BACK", "step 4 CollectionMilestonesUnlocked veteran"};
        }
        const std::string flow = whatsNew ? " veteran" : " new";
        const std::vector<std::string> rest = {
            "highlight CM Entry Button",
            whatsNew ? "milestones screen what's new" : "milestones screen", "unhighlight", "close",
            std::string("say ") + (whatsNew ? k_reintroducingRewardKey : k_introducingRewardKey),
            "step " + std::to_string(whatsNew ? 5 : 4) + " CollectionMilestonesLegDriverShown" + flow,
            "highlight CM Reward Box 1",
            "unhighlight", "say NADIRA_INTRODUCING_LEGACY_POINTS",
            "step " + std::to_string(whatsNew ? 6 : 5) + " CollectionMilestonesLegacyPointsShown" + flow,
            "highlight CM Reward Box 2",
            "unhighlight", "say NADIRA_CLAIM_PENDING_COLLECTION_MILESTONE_REWARDS",
            "unhighlight", "say HOME_COLLECT_NOW",
            "unhighlight", "close", "narrator closed"};
        expected.insert(expected.end(), rest.begin(), rest.end());
        // Comparing the whole log checks the order between dialog, highlight and services, and
        // also that nothing extra was called.
        EXPECT_EQ(log, expected);
    }
}

}  // namespace QZ::CollectionMilestones::onboarding_popups_test
