/*
 * Lists each flag key with its live state and test id, then the entries held in the flag save
 * data. The two lists come from separate callbacks, so a saved value can differ from the live one
 * above it.
 */
#include "debug/race/progression/DebugFeatureFlags.h"

#include "base/Format.h"
#include "base/JsonWire.h"

namespace pitlune {

// The lambdas hold the manager by reference, so it must outlive the returned services and any
// section built from them. The cache-clearing callback is not set here; until the caller supplies
// one, that button does nothing.
DebugFeatureFlagsServices FeatureFlagServicesOf(const FeatureFlagsManager& manager) {
    DebugFeatureFlagsServices s;
    s.allKeys = [&manager] { return manager.GetAllFeatureFlagKeys(); };
    s.isEnabled = [&manager](FeatureFlagKey key) { return manager.IsFeatureEnabled(key); };
    s.testId = [&manager](FeatureFlagKey key) { return manager.GetFeatureFlagTestID(key); };
    s.saveData = [&manager] { return manager.FeatureFlagsSaveData(); };
    return s;
}

DebugFeatureFlags::DebugFeatureFlags(DebugGui& gui, DebugFeatureFlagsServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Feature Flags";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
}

// A key without a wire name is shown as its number, so it still gets a readable row.
std::string DebugFeatureFlags::GetFeatureName(FeatureFlagKey key) {
    const std::string_view name = base::WireEnumName(key);
    return name.empty() ? std::to_string(static_cast<int32_t>(key)) : std::string(name);
}

void DebugFeatureFlags::draw() {
    const auto keys = m_services.allKeys ? m_services.allKeys() : std::vector<FeatureFlagKey>{};
    for (const FeatureFlagKey key : keys) {
        const bool enabled = m_services.isEnabled && m_services.isEnabled(key);
        // Display only: the press is drawn but changes nothing.
        m_gui.Button(GetFeatureName(key) + (enabled ? ": On" : ": Off"));
        m_gui.SameLine();
        // The test id is optional; a flag without one shows an empty text after the label.
        const auto testId = m_services.testId ? m_services.testId(key) : std::nullopt;
        m_gui.Label("TestID: " + testId.value_or(std::string()));
    }
    button("Clear Feature Flag Cache", [this] {
        if (m_services.clearCache) m_services.clearCache();
    });
    const auto saved = m_services.saveData ? m_services.saveData() : std::vector<FeatureFlagSaveData>{};
    for (const auto& entry : saved) {
        m_gui.Label(base::Format("{0} - {1} - {2}", GetFeatureName(entry.FeatureFlagKey), entry.LastValue ? "True" : "False",
                                 entry.LastTestID.value_or(std::string())));
    }
}

}  // namespace pitlune
