/*
 * Start puts the tabs into a known state and Show moves from one tab to the next through m_active,
 * which must name the visible tab for the old one to be hidden.
 */
#include "debug/race/platform_test_app/AnalyticScreenHeader.h"

namespace QuarnPlatform::Testing::Analytics {

void AnalyticScreenHeader::Start() {
    for (kiln::Ref<kiln::GameObject>* tab : {&m_attributionButton, &m_crashReportingButton, &m_remoteConfigButton,
                                             &m_utilitiesButton, &m_kdpButton}) {
        if (kiln::GameObject* object = tab->Get()) object->SetActive(false);
    }
    if (kiln::GameObject* analytics = m_analyticButton.Get()) analytics->SetActive(true);
    m_active = m_analyticButton;
}

void AnalyticScreenHeader::Show(const kiln::Ref<kiln::GameObject>& tab) {
    // Hiding comes before showing: a click on the tab already shown turns it off and on again,
    // where the other order would leave it hidden.
    if (kiln::GameObject* shown = m_active.Get()) shown->SetActive(false);
    m_active = tab;
    if (kiln::GameObject* next = m_active.Get()) next->SetActive(true);
}

void AnalyticScreenHeader::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_analyticButton);
    remap(m_attributionButton);
    remap(m_crashReportingButton);
    remap(m_remoteConfigButton);
    remap(m_utilitiesButton);
    remap(m_kdpButton);
    remap(m_active);
}

}  // namespace QuarnPlatform::Testing::Analytics
