#pragma once
// The feature race card screen ("CardsScreenFeatureRaces"): the loadout of one feature race
// before it starts. It loads the race's own saved loadout (the one- or two-driver record of that
// race), hosts the drivers and components tabs (one shown at a time, the drivers one frame after
// each showing), shows the new-card badges of both tabs, and offers back (to the world screen
// with the race) and race (the action the details panel handed over, which starts the race).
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

private:
    void ShowTab(TabKind kind);
    Tab& TabOf(TabKind kind) { return kind == TabKind::Drivers ? drivers : components; }

    std::optional<TabKind> m_currentScreen;
    std::optional<int64_t> m_startingScreenFrame;  // the start-up's frame, while it is pending
    std::vector<RouterSubscription> m_badgeSubscriptions;
    FeatureRaceCardScreenShown m_shown;
};

// Installs the screen's template in the program's scene.
void UseFeatureRaceCardScreen();

}  // namespace pitlune
