#pragma once
// The narrator dialogs that introduce legendary drivers and the collection milestones track,
// without their views: each dialog's steps (localisation key and the first-run step analytics
// sent when the step shows), the reward cells the milestones narrator highlights in turn, and
// what the popups do at their ends and taps. Two flows: a newer player whose legendary drivers
// just unlocked (flow type new) and an existing player's what's-new flow (veteran).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QZ::CollectionMilestones {

enum class OnboardingFlowType : int32_t { New = 0, Veteran = 1 };

struct OnboardingAnalyticsStep {
    int32_t step = 0;
    std::string eventName;
    OnboardingFlowType flow = OnboardingFlowType::New;
};

struct OnboardingDialogStep {
    std::string localisationKey;
    std::optional<OnboardingAnalyticsStep> analytics;  // sent when the step shows
};

inline constexpr const char* k_buttonOnboardingTag = "CM Entry Button";
inline constexpr const char* k_firstRewardCellTag = "CM Reward Box 1";
inline constexpr const char* k_secondRewardCellTag = "CM Reward Box 2";
inline constexpr const char* k_milestonesAreBackKey = "NADIRA_COLLECTION_MILESTONES_ARE_BACK";
inline constexpr const char* k_milestonesButtonKey = "NADIRA_COLLECTION_MILESTONES_BUTTON";
inline constexpr const char* k_reintroducingRewardKey = "NADIRA_REINTRODUCING_LEGENDARY_DRIVER_REWARD";
inline constexpr const char* k_introducingRewardKey = "NADIRA_INTRODUCING_LEGENDARY_DRIVER_REWARD";

// The entry button's one step, the milestones narrator's four, the legendary unlock's three.
std::vector<OnboardingDialogStep> ButtonOnboardingSteps(const std::string& key, bool partOfWhatsNewFlow);
std::vector<OnboardingDialogStep> MilestonesNarratorSteps(const std::string& key, bool cameFromWhatsNewFlow);
struct LegendaryUnlockedAnalytics {
    int32_t startStep = 1;
    std::string startEvent = "LegendaryDriversUnlocked";
    int32_t finishedStep = 2;
    std::string finishedEvent = "LegendaryDriversFTUEComplete";
};
std::vector<OnboardingDialogStep> LegendaryUnlockedSteps(const LegendaryUnlockedAnalytics& analytics = {});

// The milestones narrator's highlights: the first reward cell when shown, the second at the
// first tap, none after.
class NarratorHighlights {
public:
    std::string OnShown() const { return k_firstRewardCellTag; }
    std::string OnNextStep();

private:
    bool m_secondStepFinished = false;
};

struct OnboardingPopupServices {
    std::function<void(const OnboardingAnalyticsStep&)> report;
    std::function<void()> routeReadyToScrollToCardsScreenTop;
    std::function<void(const std::string& key, bool partOfWhatsNewFlow)> openButtonOnboarding;
    std::function<bool()> milestoneDataAvailable;
    std::function<void(bool cameFromWhatsNewFlow)> goToMilestonesScreen;
    std::function<void()> hideOverlayBlocker;  // the first-run overlay's outside-flow blocker
    std::function<void()> closePopup;
};

// The legendary unlock dialog's end: the cards screen scrolls up, the entry button's onboarding
// opens (not what's new), the finish is reported, the popup closes.
void FinishLegendaryUnlockedOnboarding(const OnboardingPopupServices& services, const LegendaryUnlockedAnalytics& analytics = {});
// The tap on the highlighted entry button: the milestones screen when its data is there, the
// blocker hidden, the popup closed.
void TapButtonOnboarding(const OnboardingPopupServices& services, bool partOfWhatsNewFlow);

}  // namespace QZ::CollectionMilestones
