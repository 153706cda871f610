/*
 * Connects the narrator dialog to the highlight overlay. Each popup loads its steps on the way in
 * and shows the dialog once the transition has ended; MessageStarted then places the highlight.
 * The narrator popup keeps the current tag between those calls.
 */
#include "features/progression/collection_milestones/CollectionOnboardingPopups.h"

namespace QZ::CollectionMilestones {

void CollectionButtonOnboardingPopup::OnWillTransitionIn(const std::string& key, bool partOfWhatsNewFlow) {
    m_whatsNew = partOfWhatsNewFlow;
    m_dialog.Setup(ButtonOnboardingSteps(key, partOfWhatsNewFlow));
}

void CollectionButtonOnboardingPopup::MessageStarted() {
    if (m_highlight.showAround) m_highlight.showAround(k_buttonOnboardingTag);
}

void CollectionButtonOnboardingPopup::OnClick() { TapButtonOnboarding(m_services, m_whatsNew); }

void CollectionMilestonesNarratorPopup::OnWillTransitionIn(const std::string& key, bool cameFromWhatsNewFlow,
                                                           std::function<void()> onPopupClosed) {
    m_onPopupClosed = std::move(onPopupClosed);
    // Starts the highlights afresh, so a popup shown again begins at the first reward cell.
    m_highlights = NarratorHighlights();
    m_tag.clear();
    m_dialog.Setup(MilestonesNarratorSteps(key, cameFromWhatsNewFlow));
}

void CollectionMilestonesNarratorPopup::OnHasTransitionedIn() {
    // Set before Show, because MessageStarted reads the tag.
    m_tag = m_highlights.OnShown();
    m_dialog.Show();
}

void CollectionMilestonesNarratorPopup::MessageStarted() {
    if (!m_tag.empty() && m_highlight.showAround) m_highlight.showAround(m_tag);
}

void CollectionMilestonesNarratorPopup::GoToNextStep() {
    if (m_highlight.hide) m_highlight.hide();
    // The old highlight is hidden first and the tag moved on before the next text, whose
    // MessageStarted uses it.
    m_tag = m_highlights.OnNextStep();
    m_dialog.NextText();
}

void CollectionMilestonesNarratorPopup::OnFinished() {
    if (m_closePopup) m_closePopup();
    if (m_onPopupClosed) m_onPopupClosed();
}

}  // namespace QZ::CollectionMilestones
