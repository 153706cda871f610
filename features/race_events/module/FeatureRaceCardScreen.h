#pragma once
// The feature race card screen ("CardsScreenFeatureRaces"): the loadout of one feature race
// before it starts. It loads the race's own saved loadout (the one- or two-driver record of that
// race), hosts the drivers and components tabs (one shown at a time, the drivers one frame after
// each showing), shows the new-card badges of both tabs, and offers back (to the world screen
// with the race) and race (the action the details panel handed over, which starts the race).
// Each tab lists the race's loadout and one button per card the player holds (drivers; car
// parts), which opens the card stats popup; while the screen is up the popup's loadout in use is
// the race's own, and an assignment there is saved into that race's record (the general loadout
// is not touched). The lists follow the loadout's changes while the screen is up.
//
//     auto data = std::make_shared<UICardScreenFeatureRaceData>();
//     data->FeatureRace = race;
//     data->OnRaceButtonPressedDelegate = [] { /* start */ };
//     QuarnScreenManager::GoToScreen(ScreenNames::CardsScreenFeatureRaces, data);

#include "foundation/RouterSubscription.h"
#include "ui/core/QuarnScreenBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kiln {
class Button;
class GameObject;
}  // namespace kiln

namespace pitlune {

class FeatureRace;
class QuarnAnimatedUI;
class QuarnText;

class UICardScreenFeatureRaceData : public QuarnScreenData {
public:
    std::shared_ptr<pitlune::FeatureRace> FeatureRace;
    std::function<void()> OnRaceButtonPressedDelegate;
};

// What the screen shows, for the program's tests.
struct FeatureRaceCardScreenShown {
    std::string raceId;
    int32_t loadoutsLoaded = 0;
    bool singleDriverLoadout = false;
    std::vector<std::string> loadoutCards;  // the loaded loadout's card ids, drivers first
    int32_t driversBadge = 0;
    int32_t componentsBadge = 0;
    std::vector<std::string> tabsShown;  // "Drivers" / "Components", each time a tab shows
    int32_t notificationRoutes = 0;
};

class UICardScreenFeatureRace : public QuarnScreenBaseOf<UICardScreenFeatureRaceData> {
public:
    static constexpr const char* k_logSectionName = "UICardScreenFeatureRace";

    // A tab: its button, its animator ("On"), its badge and the overlay it shows.
    struct Tab {
        kiln::Button* Button = nullptr;
        QuarnAnimatedUI* Animator = nullptr;
        QuarnText* Notifications = nullptr;
        kiln::GameObject* Overlay = nullptr;
        QuarnText* Cards = nullptr;
        kiln::GameObject* List = nullptr;  // the held cards' buttons, made on each refresh
    };
    enum class TabKind : int32_t { Drivers = 0, Components = 1 };

    UICardScreenFeatureRace() = default;
    UICardScreenFeatureRace(const UICardScreenFeatureRace& other);

    // Editor values.
    Tab drivers;
    Tab components;
    kiln::Button* m_raceButton = nullptr;
    kiln::Button* m_backButton = nullptr;

    void Awake() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
    void OnDataReceived(const std::shared_ptr<UICardScreenFeatureRaceData>& data) override;
    void OnWillTransitionIn() override;
    void OnWillTransitionOut() override;
    void Update() override;
    void OnBackButton() override;

    void OnRaceButton();
    void ShowDrivers();
    void ShowVehicles();
    void UpdateNotificationBadges();

    std::optional<TabKind> CurrentTab() const { return m_currentScreen; }
    const FeatureRaceCardScreenShown& Shown() const { return m_shown; }
    // The card buttons of a tab as the last refresh made them: the card's GUID and its button.
    const std::vector<std::pair<std::string, kiln::Button*>>& CardButtons(TabKind kind) const {
        return kind == TabKind::Drivers ? m_driverButtons : m_componentButtons;
    }
    // Opens the card stats popup on the player's card of that GUID, for equipping.
    void OpenCard(const std::string& guid);

private:
    void ShowTab(TabKind kind);
    // The loadout lists and the card buttons of both tabs, from the race's loadout now.
    void RefreshTabs();
    Tab& TabOf(TabKind kind) { return kind == TabKind::Drivers ? drivers : components; }

    std::optional<TabKind> m_currentScreen;
    std::optional<int64_t> m_startingScreenFrame;  // the start-up's frame, while it is pending
    std::vector<RouterSubscription> m_badgeSubscriptions;
    RouterSubscription m_loadoutChanges;
    FeatureRaceCardScreenShown m_shown;
    std::vector<std::pair<std::string, kiln::Button*>> m_driverButtons, m_componentButtons;
};

// Installs the screen's template in the program's scene.
void UseFeatureRaceCardScreen();

}  // namespace pitlune
