/*
 * Builds the step lists for the narrator dialogs and runs what follows a dialog's end or a tap.
 * The analytics numbers continue from one dialog to the next, so changing one list's numbers
 * affects the others. Unset callbacks are skipped, and the remaining actions still run.
 */
#include "features/progression/collection_milestones/CollectionOnboarding.h"

namespace QZ::CollectionMilestones {
namespace {

OnboardingFlowType OnboardingFlowOf(bool whatsNew) { return whatsNew ? OnboardingFlowType::Veteran : OnboardingFlowType::New; }

}  // namespace

std::vector<OnboardingDialogStep> ButtonOnboardingSteps(const std::string& key, bool partOfWhatsNewFlow) {
    // With the default unlock analytics, a new player's steps run 1 and 2 for the unlock dialog, 3
    // here, then 4 and 5 in the narrator. The what's-new flow has 4 here, then 5 and 6.
    return {{key, OnboardingAnalyticsStep{partOfWhatsNewFlow ? 4 : 3, "CollectionMilestonesUnlocked", OnboardingFlowOf(partOfWhatsNewFlow)}}};
}

std::vector<OnboardingDialogStep> MilestonesNarratorSteps(const std::string& key, bool cameFromWhatsNewFlow) {
    const int32_t first = cameFromWhatsNewFlow ? 5 : 4;
    const OnboardingFlowType flow = OnboardingFlowOf(cameFromWhatsNewFlow);
    // Two of the four steps carry numbers; the std::nullopt ones show their text without reporting
    // anything.
    return {{key, OnboardingAnalyticsStep{first, "CollectionMilestonesLegDriverShown", flow}},
            {"NADIRA_INTRODUCING_LEGACY_POINTS", OnboardingAnalyticsStep{first + 1, "CollectionMilestonesLegacyPointsShown", flow}},
            {"NADIRA_CLAIM_PENDING_COLLECTION_MILESTONE_REWARDS", std::nullopt},
            {"HOME_COLLECT_NOW", std::nullopt}};
}

std::vector<OnboardingDialogStep> LegendaryUnlockedSteps(const LegendaryUnlockedAnalytics& analytics) {
    return {{"NADIRA_LEGENDARY_DRIVERS_UNLOCKED",
             OnboardingAnalyticsStep{analytics.startStep, analytics.startEvent, OnboardingFlowType::New}},
            {"NADIRA_LEGENDARY_DRIVER_FIRST_CLAIM", std::nullopt},
            {"HOME_COLLECT_NOW", std::nullopt}};
}

std::string NarratorHighlights::OnNextStep() {
    // The first call returns the second cell's tag; later calls return an empty string, which the
    // narrator popup takes as no highlight.
    const bool first = !m_secondStepFinished;
    m_secondStepFinished = true;
    return first ? k_secondRewardCellTag : std::string();
}

void FinishLegendaryUnlockedOnboarding(const OnboardingPopupServices& services, const LegendaryUnlockedAnalytics& analytics) {
    if (services.routeReadyToScrollToCardsScreenTop) services.routeReadyToScrollToCardsScreenTop();
    // False picks the new-player flow, matching the flow type reported below.
    if (services.openButtonOnboarding) services.openButtonOnboarding(k_milestonesButtonKey, false);
    if (services.report) services.report({analytics.finishedStep, analytics.finishedEvent, OnboardingFlowType::New});
    if (services.closePopup) services.closePopup();
}

void TapButtonOnboarding(const OnboardingPopupServices& services, bool partOfWhatsNewFlow) {
    // Without milestone data the tap goes nowhere, but the blocker and popup are still removed, so
    // the player is not stuck behind them.
    if (services.milestoneDataAvailable && services.milestoneDataAvailable() && services.goToMilestonesScreen) {
        services.goToMilestonesScreen(partOfWhatsNewFlow);
    }
    if (services.hideOverlayBlocker) services.hideOverlayBlocker();
    if (services.closePopup) services.closePopup();
}

}  // namespace QZ::CollectionMilestones
