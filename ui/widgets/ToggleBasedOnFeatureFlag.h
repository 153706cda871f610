#pragma once
// Shows or hides scene objects by a server feature flag and follows later changes of it until
// destroyed. With no objects listed it toggles its own object (and, hidden, stays registered,
// so the object comes back when the flag turns on).
//
// The feature-flag manager stands above the UI; the composition root installs it here as an
// IFeatureFlags (Game.FeatureFlagsManager). Without one every flag reads off.

#include "engine/Component.h"
#include "engine/Object.h"
#include "wire/core/messages/ContentMessages.h"

#include <functional>
#include <vector>

namespace pitlune {

class IFeatureFlags {
public:
    using Callback = std::function<void(bool isEnabled)>;
    virtual ~IFeatureFlags() = default;
    virtual bool IsFeatureEnabled(FeatureFlagKey flagKey) = 0;
    // The owner names the callback for its removal (the same component's same operation).
    virtual void AddOnFeatureFlagChangedCallback(FeatureFlagKey flagKey, const void* owner, Callback callback) = 0;
    virtual void RemoveOnFeatureFlagChangedCallback(FeatureFlagKey flagKey, const void* owner) = 0;
};

class ToggleBasedOnFeatureFlag : public kiln::Component {
public:
    static void SetFeatureFlags(IFeatureFlags* flags) { s_flags = flags; }

    FeatureFlagKey m_featureFlag{};
    std::vector<kiln::Ref<kiln::GameObject>> m_objectsToToggle;

    void Start() override;
    void OnDestroy() override;
    void ToggleGameObjects(bool isEnabled);

private:
    bool m_registered = false;
    static inline IFeatureFlags* s_flags = nullptr;
};

}  // namespace pitlune
