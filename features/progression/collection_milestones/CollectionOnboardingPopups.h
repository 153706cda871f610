#pragma once
// The three narrator popups of the collection milestones onboarding over a narrator dialog: what
// each puts in the dialog before it shows, when it shows it, which tagged widget it highlights
// as each message starts (the rest of the screen blocked), and its taps and end. The dialog is
// the first-run flow's guide dialog, reached through the small interface below; analytics go
// out as each step shows (the steps carry them).

#include "features/progression/collection_milestones/CollectionOnboarding.h"

#include <functional>
#include <string>
#include <vector>

namespace QZ::CollectionMilestones {

class CollectionOnboardingDialog {
public:
    virtual ~CollectionOnboardingDialog() = default;
    // Replaces the dialog's steps.
    virtual void Setup(std::vector<OnboardingDialogStep> steps) = 0;
    virtual void Show() = 0;
    virtual void NextText() = 0;
};

struct OnboardingHighlight {
    // The first-run overlay's input blocker around the widget of that tag, outside the flow
    // (no darkening, tap-up hint, no delay, touches outside blocked, tap indicator shown).
    std::function<void(const std::string& tag)> showAround;
    // Clears the outside-flow flag and hides the blocker.
    std::function<void()> hide;
};

// The entry button's popup: one step; each message highlights the entry button.
class CollectionButtonOnboardingPopup {
public:
    CollectionButtonOnboardingPopup(CollectionOnboardingDialog& dialog, OnboardingHighlight highlight, OnboardingPopupServices services)
        : m_dialog(dialog), m_highlight(std::move(highlight)), m_services(std::move(services)) {}
    void OnWillTransitionIn(const std::string& key, bool partOfWhatsNewFlow);
    void OnHasTransitionedIn() { m_dialog.Show(); }
    void MessageStarted();
    void OnClick();

private:
    CollectionOnboardingDialog& m_dialog;
    OnboardingHighlight m_highlight;
    OnboardingPopupServices m_services;
    bool m_whatsNew = false;
};

// The milestones screen's narrator: four steps; milestone 0's reward highlighted when shown,
// milestone 1's after the first tap, nothing after.
class CollectionMilestonesNarratorPopup {
public:
    CollectionMilestonesNarratorPopup(CollectionOnboardingDialog& dialog, OnboardingHighlight highlight, std::function<void()> closePopup)
        : m_dialog(dialog), m_highlight(std::move(highlight)), m_closePopup(std::move(closePopup)) {}
    void OnWillTransitionIn(const std::string& key, bool cameFromWhatsNewFlow, std::function<void()> onPopupClosed = {});
    void OnHasTransitionedIn();
    void MessageStarted();
    void GoToNextStep();
    void OnFinished();
    const std::string& HighlightedTag() const { return m_tag; }

private:
    CollectionOnboardingDialog& m_dialog;
    OnboardingHighlight m_highlight;
    std::function<void()> m_closePopup;
    std::function<void()> m_onPopupClosed;
    NarratorHighlights m_highlights;
    std::string m_tag;
};

// The legendary drivers unlocked popup: three steps, each tap the next, its end the entry
// button's onboarding.
class LegendaryDriversUnlockedOnboardingPopup {
public:
    LegendaryDriversUnlockedOnboardingPopup(CollectionOnboardingDialog& dialog, OnboardingPopupServices services,
                                            LegendaryUnlockedAnalytics analytics = {})
        : m_dialog(dialog), m_services(std::move(services)), m_analytics(std::move(analytics)) {}
    void OnWillTransitionIn() { m_dialog.Setup(LegendaryUnlockedSteps(m_analytics)); }
    void OnHasTransitionedIn() { m_dialog.Show(); }
    void OnClick() { m_dialog.NextText(); }
    void OnFinished() { FinishLegendaryUnlockedOnboarding(m_services, m_analytics); }

private:
    CollectionOnboardingDialog& m_dialog;
    OnboardingPopupServices m_services;
    LegendaryUnlockedAnalytics m_analytics;
};

}  // namespace QZ::CollectionMilestones
