/*
 * Stores the bool a routed event carries and passes it to the governed object or the callback;
 * without PITLUNE_DEBUG_TOOLS the stored value is not consulted.
 */
#include "race/ui/RaceDebugToggle.h"

#include "engine/GameObject.h"
#include "pitlune_config/DebugTools.h"

#include <any>
#include <vector>

namespace pitlune {

bool UIDebugToggle::HonoursToggles() {
#ifdef PITLUNE_DEBUG_TOOLS
    return true;
#else
    return false;
#endif
}

bool UIDebugToggle::IsUIEnabled() const { return !HonoursToggles() || m_enabled; }

void UIDebugToggle::OnDebugToggleUI(EventValue /*eventCode*/, const EventParameter& payload) {
    if (!HonoursToggles()) return;
    // The pointer form of any_cast gives null on another type instead of throwing.
    const bool* visible = std::any_cast<bool>(&payload);
    if (!visible) return;
    m_enabled = *visible;
    if (m_ui) m_ui->SetActive(m_enabled);
    if (m_onToggled) m_onToggled(m_enabled);
}

void UIDebugToggle::SubscribeTo(EventRouter& router, QZEventCode code) {
    m_subscription = RouterSubscription(router, EventRouter::Handler2(this, &UIDebugToggle::OnDebugToggleUI), std::vector<EventValue>{code});
}

}  // namespace pitlune
