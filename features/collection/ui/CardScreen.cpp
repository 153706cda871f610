/*
 * Moves between the three tabs by turning the old tab's button and overlay off before the new ones
 * go on, with m_currentScreen as the record of what is showing, so that OpenInitialTab can return
 * to that tab without reporting a notifications change.
 */
#include "features/collection/ui/CardScreen.h"

namespace pitlune {

void UICardScreen::Show(Tab tab) {
    // Asking for the tab already shown skips the closing but still opens its overlay again below,
    // which OpenInitialTab relies on when it returns to the last tab.
    if (m_currentScreen && *m_currentScreen != tab) {
        const auto old = static_cast<std::size_t>(*m_currentScreen);
        m_tabs[old].SetBool("On", false);
        if (m_services.closeOverlay) m_services.closeOverlay(k_overlayNames[old]);
    }
    m_currentScreen = tab;
    const auto i = static_cast<std::size_t>(tab);
    m_tabs[i].SetBool("On", true);
    if (m_services.openOverlay) m_services.openOverlay(k_overlayNames[i]);
}

void UICardScreen::ShowAndRoute(Tab tab) {
    Show(tab);
    if (m_services.routeNotificationsChange) m_services.routeNotificationsChange();
}

void UICardScreen::OpenInitialTab(std::optional<bool> restrictedCarPart, bool ftueFocusOnDriver, bool onboardingFlow) {
    if (restrictedCarPart) {
        *restrictedCarPart ? ShowVehicles() : ShowDrivers();
    } else if (ftueFocusOnDriver) {
        ShowDrivers();
    } else if (m_currentScreen && !onboardingFlow) {
        Show(*m_currentScreen);  // the last tab again, without the notifications event
    } else {
        ShowDrivers();
    }
}

std::array<int32_t, 3> UICardScreen::NotificationBadges() const {
    auto count = [this](int32_t group) { return m_services.badgeCount ? m_services.badgeCount(group) : 0; };
    int32_t components = 0;
    for (int32_t group = 0; group <= 5; ++group) components += count(group);  // GEARBOX .. REARWING
    return {components, count(6), 0};
}

}  // namespace pitlune
