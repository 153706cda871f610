/*
 * Applies the quality level to scene objects as they wake or are enabled; a later change of level
 * is not followed until then.
 */
#include "media/rendering/QualityComponents.h"

#include "engine/GameObject.h"
#include "engine/QualitySettings.h"

namespace pitlune {

void DeactivateOnLowPower::Awake() {
    if (kiln::QualitySettings::Of(GetEngine()).GetQualityLevel() < m_minimumPower) GetGameObject().SetActive(false);
}

void PostProcessVolumeQualitySettings::Apply() {
    // Looked up on each call, so a volume added after waking is found at the next enable; without
    // one nothing happens.
    m_volume = GetGameObject().GetComponent<PostProcessVolume>();
    if (m_volume == nullptr) return;
    switch (kiln::QualitySettings::Of(GetEngine()).GetQualityLevel()) {
        case 0: m_volume->sharedProfile = m_volumeProfileLow; break;
        case 1: m_volume->sharedProfile = m_volumeProfileMedium; break;
        case 2: m_volume->sharedProfile = m_volumeProfileHigh; break;
        case 3: m_volume->sharedProfile = m_volumeProfileVeryHigh; break;
        default: break;
    }
}

}  // namespace pitlune
