#pragma once
// "Feature Flags": every feature flag with its live value and A/B test id, read from the flag
// manager on every pass (the toggles only show the value; a press changes nothing), the button
// that clears the flags' cache, and the cached values of the previous boot.

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "platform/data/FeatureFlagsManager.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

struct DebugFeatureFlagsServices {
    std::function<std::vector<FeatureFlagKey>()> allKeys;  // FeatureFlagsManager.GetAllFeatureFlagKeys
    std::function<bool(FeatureFlagKey)> isEnabled;
    std::function<std::optional<std::string>(FeatureFlagKey)> testId;  // GetFeatureFlagTestID
    std::function<std::vector<FeatureFlagSaveData>()> saveData;        // FeatureFlagsSaveData
    // ClearFeatureFlagsCache: the cached values cleared and the empty cache saved.
    std::function<void()> clearCache;
};

// The members the flag manager answers; clearing the cache stays the caller's.
DebugFeatureFlagsServices FeatureFlagServicesOf(const FeatureFlagsManager& manager);

class DebugFeatureFlags : public DebugSectionBehaviour {
public:
    DebugFeatureFlags(DebugGui& gui, DebugFeatureFlagsServices services);

    // The flag's display name: the key's member name (no key declares another).
    static std::string GetFeatureName(FeatureFlagKey key);

protected:
    void draw() override;

private:
    DebugFeatureFlagsServices m_services;
};

}  // namespace pitlune
