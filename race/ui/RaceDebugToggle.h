#pragma once
// The debug panel's switch of a race screen's or HUD overlay's contents. The panel routes
// QZEventCode::DebugToggleDriverControls or DebugToggleRaceTopHud with a bool (true shows); the
// owner makes one as it shows, subscribes it to its code and asks IsUIEnabled before it shows or
// refreshes what the switch governs. A build without the debug tools (the shipped client) has
// no panel: there the switch is inert, IsUIEnabled is always true and the events change nothing.

#include "app/QZEventCode.h"
#include "foundation/RouterSubscription.h"

#include <functional>

namespace kiln {
class GameObject;
}

namespace pitlune {

class UIDebugToggle {
public:
    // Governs a UI object (null: none), shown and hidden with the switch.
    UIDebugToggle(bool initialValue, kiln::GameObject* ui) : m_enabled(initialValue), m_ui(ui) {}
    // Calls back with the switch's new value (empty: none).
    UIDebugToggle(bool initialValue, std::function<void(bool)> onToggled) : m_enabled(initialValue), m_onToggled(std::move(onToggled)) {}
    // Its subscription calls back into it: it stays where it was made.
    UIDebugToggle(const UIDebugToggle&) = delete;
    UIDebugToggle& operator=(const UIDebugToggle&) = delete;

    // Whether this build's switch follows the panel's events (the debug tools' builds only).
    static bool HonoursToggles();
    bool IsUIEnabled() const;
    // The router's handler: a bool payload switches; any other payload is ignored.
    void OnDebugToggleUI(EventValue eventCode, const EventParameter& payload);
    // Subscribes the handler to one code of `router`, for as long as the switch lives.
    void SubscribeTo(EventRouter& router, QZEventCode code);

private:
    bool m_enabled;
    kiln::GameObject* m_ui = nullptr;
    std::function<void(bool)> m_onToggled;
    RouterSubscription m_subscription;
};

}  // namespace pitlune
