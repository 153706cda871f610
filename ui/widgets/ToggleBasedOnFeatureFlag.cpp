/*
 * Applies a feature flag's current value to a list of objects at Start, then lets a registered
 * callback repeat that for later changes until OnDestroy removes it.
 */
#include "ui/widgets/ToggleBasedOnFeatureFlag.h"

#include "engine/GameObject.h"

namespace pitlune {

void ToggleBasedOnFeatureFlag::Start() {
    if (m_objectsToToggle.empty()) m_objectsToToggle.push_back(kiln::Ref<kiln::GameObject>(&GetGameObject()));
    ToggleGameObjects(s_flags != nullptr && s_flags->IsFeatureEnabled(m_featureFlag));
    if (s_flags == nullptr) return;
    kiln::Ref<ToggleBasedOnFeatureFlag> self(this);
    s_flags->AddOnFeatureFlagChangedCallback(m_featureFlag, this, [self](bool isEnabled) {
        if (ToggleBasedOnFeatureFlag* toggle = self.Get()) toggle->ToggleGameObjects(isEnabled);
    });
    // Set only after the callback is added, so OnDestroy skips the removal when Start never ran or
    // found no flag service.
    m_registered = true;
}

void ToggleBasedOnFeatureFlag::OnDestroy() {
    if (m_registered && s_flags != nullptr) s_flags->RemoveOnFeatureFlagChangedCallback(m_featureFlag, this);
    m_registered = false;
}

void ToggleBasedOnFeatureFlag::ToggleGameObjects(bool isEnabled) {
    for (const kiln::Ref<kiln::GameObject>& object : m_objectsToToggle) {
        if (kiln::GameObject* target = object.Get()) target->SetActive(isEnabled);
    }
}

}  // namespace pitlune
