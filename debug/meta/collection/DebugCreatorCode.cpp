/*
 * Draws the section that sends a typed creator code to the manager or marks the current one
 * invalid, and sets up a second section with only a title and a priority.
 */
#include "debug/meta/collection/DebugCreatorCode.h"

#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {

DebugDevadCreatorCode::DebugDevadCreatorCode(DebugGui& gui, DebugCreatorCodeServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Devad";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

void DebugDevadCreatorCode::draw() {
    // Without a flag function the state shows as False.
    const bool enabled = m_services.registrationEnabled && m_services.registrationEnabled();
    m_gui.Label(std::string("Kill switch state: ") + (enabled ? "True" : "False"));
    m_gui.TextArea("CodeTextInput", k_enteredCode, true);
    m_gui.SameLine();
    store::IDevadCreatorCodeManager* manager = m_services.manager ? m_services.manager() : nullptr;
    // The button is tested first so that it is drawn even when there is no manager.
    if (m_gui.Button("Apply code") && manager) {
        // The callback captures its own copy of the code, so it logs what was submitted even if
        // the text field changes before the answer arrives.
        const std::string code = k_enteredCode;
        manager->ApplyCode(
            code, [code](const std::shared_ptr<store::DevadModel>&) { QZLogUtil::Log(k_logSection, "Applied code: " + code); },
            [](int32_t status, const std::string& description) {
                QZLogUtil::LogError(k_logSection, "Failed to apply code. Error code: " + std::to_string(status) +
                                                      ". Description: " + description);
            });
    }
    m_gui.SameLine();
    if (m_gui.Button("Expire code") && manager && manager->HasDevadModel()) {
        const std::shared_ptr<store::DevadModel> model = manager->GetDevadModel();
        if (model) {
            model->CurrentCreatorValid = false;
            // The flag is changed directly on the shared model, so listeners learn of it only
            // through this event.
            EventRouter::Global().RouteEvent(store::DevadEventCode::ModelChanged, EventParameter(model));
        }
    }
}

DebugRewardedAds::DebugRewardedAds(DebugGui& gui) : DebugSectionBehaviour(gui) {
    m_sectionTitle = "Rewarded Ads";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SDKs);
}

}  // namespace pitlune
