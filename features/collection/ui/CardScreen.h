#pragma once
// The cards screen's tabs: components, drivers and boosts, each an overlay of the screen
// framework, one shown at a time (its button off, its "On" bool set); the initial tab follows
// the race weekend's restrictions and the last tab shown; the badges count the new cards by
// group. The equip markers say which equipped card the card stats popup changed, so the
// overlays can play the equip animation on it.

#include "ui/widgets/ViewAnimator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace pitlune {

// Written by the card stats popup, read (and cleared) by the overlays; lives in the UI session.
struct CardScreenEquipMarkers {
    std::optional<int32_t> ComponentChanged;  // the part type
    int32_t DriverChangedIndex = -1;
};

class UICardScreen {
public:
    enum class Tab { Components = 0, Drivers = 1, Boosts = 2 };
    struct Services {
        // QuarnUIEventCode.OpenOverlay with [name, tab data] / CloseOverlay with the name.
        std::function<void(int32_t overlayName)> openOverlay, closeOverlay;
        std::function<void()> routeNotificationsChange;
        // The new-card badge count of a UINotificationGroup.
        std::function<int32_t(int32_t group)> badgeCount;
    };
    static constexpr int32_t k_overlayNames[3] = {5, 6, 7};  // CardsScreen{Components,Drivers,Boosts}Overlay

    explicit UICardScreen(Services services) : m_services(std::move(services)) {}
    std::array<ViewAnimator, 3> m_tabs;  // "On"

    // The initial tab: a restricted car part in the loadout opens the components, a restricted
    // driver the drivers; else the last tab shown (flow None), else the drivers.
    void OpenInitialTab(std::optional<bool> restrictedCarPart, bool ftueFocusOnDriver, bool onboardingFlow);
    void ShowVehicles() { ShowAndRoute(Tab::Components); }
    void ShowDrivers() { ShowAndRoute(Tab::Drivers); }
    void ShowBoosts() { ShowAndRoute(Tab::Boosts); }
    std::array<int32_t, 3> NotificationBadges() const;

    std::optional<Tab> CurrentTab() const { return m_currentScreen; }
    bool ButtonInteractable(Tab tab) const { return m_currentScreen != tab; }

private:
    void ShowAndRoute(Tab tab);
    void Show(Tab tab);
    Services m_services;
    std::optional<Tab> m_currentScreen;  // kept between openings
};

}  // namespace pitlune
