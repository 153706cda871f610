/*
 * Decides whether the exhibition welcome opens, and hands its pass on to the milestone screen when
 * the player leaves it. Each check can end the attempt with false, and the cache's flag is cleared
 * only on the path that reaches the popup. The pass travels inside the popup's data from one
 * function to the other.
 */
#include "features/progression/pit_pass/PitPassExhibitionWelcome.h"

namespace QZ::PitPass {

int32_t ExhibitionWelcomePopupData::ExhibitionNumber() const {
    // An Index of 0 gives 1, which leaves 0 free to mean no pass or no event.
    return m_pass && m_pass->Event() ? m_pass->Event()->Index + 1 : 0;
}

bool ShowExhibitionWelcome(const ExhibitionWelcomeServices& services) {
    if (!services.featureEnabledAndUnlocked || !services.featureEnabledAndUnlocked()) return false;
    if (services.inMaintenance && services.inMaintenance()) return false;
    const std::shared_ptr<PitPass> active = services.activePass ? services.activePass() : nullptr;
    if (!active) return false;
    PitPassInfoCache* cache = services.infoCache ? services.infoCache() : nullptr;
    if (cache == nullptr || !cache->m_shouldShowExhibitionWelcome) return false;
    if (services.setButtonNewPitPass) services.setButtonNewPitPass();
    if (services.anyPopupOpen && services.anyPopupOpen()) return false;
    if (services.openWelcomePopup) services.openWelcomePopup(std::make_shared<ExhibitionWelcomePopupData>(active));
    // Cleared before the save below, so that the saved cache no longer asks for the welcome.
    cache->m_shouldShowExhibitionWelcome = false;
    if (services.saveInfoCache) services.saveInfoCache();
    return true;
}

void LeaveExhibitionWelcome(const ExhibitionWelcomePopupData& data, const std::function<void()>& closePopup,
                            const std::function<void(const std::shared_ptr<PitPass>&)>& goToMilestoneScreen) {
    if (closePopup) closePopup();
    if (goToMilestoneScreen) goToMilestoneScreen(data.Pass());
}

}  // namespace QZ::PitPass
