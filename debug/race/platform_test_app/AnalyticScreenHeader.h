#pragma once
// The tab header of the test app's analytics screen: six tabs (analytics, attribution, crash
// reporting, remote configuration, utilities, the data platform), one shown at a time. At its
// first frame it shows the analytics tab and hides the others; each click shows its own tab.

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace QuarnPlatform::Testing::Analytics {

class AnalyticScreenHeader final : public kiln::Component {
public:
    kiln::Ref<kiln::GameObject> m_analyticButton, m_attributionButton, m_crashReportingButton, m_remoteConfigButton,
        m_utilitiesButton, m_kdpButton;
    // The tab shown; none before the first frame.
    kiln::Ref<kiln::GameObject> m_active;

    void Start() override;
    void OnAnalyticsClicked() { Show(m_analyticButton); }
    void OnAttributionClicked() { Show(m_attributionButton); }
    void OnCrashReportingClicked() { Show(m_crashReportingButton); }
    void OnRemoteConfigClicked() { Show(m_remoteConfigButton); }
    void OnKDPClicked() { Show(m_kdpButton); }
    void OnUtilitiesClicked() { Show(m_utilitiesButton); }
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

private:
    void Show(const kiln::Ref<kiln::GameObject>& tab);
};

}  // namespace QuarnPlatform::Testing::Analytics
