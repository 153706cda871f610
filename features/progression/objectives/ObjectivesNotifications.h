#pragma once
// Objectives outside the objectives screen, without their views: the home screen's mini
// notifications (one after another for every current objective whose progress rose since the
// player last looked; a tap opens the objectives screen at its section) and the narrative popup
// of an objective that cannot be claimed yet (story, progress, rewards, the advert unlock and
// the go-to-objective route). Main thread only.

#include "features/progression/objectives/ObjectivesElement.h"
#include "features/progression/objectives/ObjectivesScreen.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Objectives {

// The store sections the go-to routes name, by the store screen's numbers.
enum class ObjectivesStoreSection : int32_t { Crates = 4, Boosts = 5, SoftCurrency = 6, Objectives = 9 };

struct ObjectivesNavigation {
    // The objectives screen with its payload, the analytics screen trigger and payload.
    std::function<void(UIObjectivesScreenData, const std::string& trigger, AnalyticsPayload)> goToObjectivesScreen;
    std::function<void(ObjectivesStoreSection)> goToStoreScreen;  // scroll mode Scroll, the popup's theme and getters
    std::function<void()> goToHomeScreen, goToGameModeScreen;
};

// One pooled notification view.
class UIObjectivesMiniNotification {
public:
    static constexpr const char* k_logSection = "UIObjectivesMiniNotification";
    std::vector<std::string> triggers;  // "InProgress", "Complete", "Reset"
    std::string title, description, progressText, requiredText;
    float fill = 0.0f;
    ObjectivePtr objective;
    // Shows the objective now; its progress badge is cleared.
    void Show(const ObjectivePtr& shown, const std::function<void(const base::Guid&)>& clearBadge);
};

struct MiniNotificationServices {
    ObjectivesManager* manager = nullptr;
    std::shared_ptr<pitlune::ICoroutineScheduler> scheduler;
    std::function<bool(const base::Guid&)> hasBadge;
    std::function<void(const base::Guid&)> clearBadge;
    std::function<StoreEntries()> storeEntries;
    ObjectivesNavigation navigation;
};

class UIObjectivesMiniNotificationWidget {
public:
    int32_t maximumNumberOfNotifications = 3;
    static constexpr float k_step = 0.25f, k_shownFor = 6.0f;

    explicit UIObjectivesMiniNotificationWidget(MiniNotificationServices services);
    ~UIObjectivesMiniNotificationWidget();

    // A screen opened (QuarnUIEventCode.ScreenOpened): on home, announce; elsewhere stop announcing.
    void OnScreenChanged(bool homeScreen);
    void OnClicked(const UIObjectivesMiniNotification& notification);
    void StopAll();

    const std::vector<std::unique_ptr<UIObjectivesMiniNotification>>& Pool() const { return m_pool; }
    // Each shown objective's mini-notification id, in the order shown.
    const std::vector<base::Guid>& ShownLog() const { return m_shown; }

private:
    MiniNotificationServices m_services;
    std::shared_ptr<UIObjectivesMiniNotificationWidget*> m_alive;
    std::vector<std::unique_ptr<UIObjectivesMiniNotification>> m_pool;
    std::vector<kiln::Coroutine> m_routines;
    std::vector<base::Guid> m_shown;
};

struct NarrativePopupServices {
    std::function<void()> close;
    ObjectivesNavigation navigation;
    std::function<void(const Objective&)> logOpened;
};

class UIObjectiveNarrativePopup {
public:
    static constexpr const char* k_logSection = "UIObjectiveNarrativePopup";
    struct Shown {
        std::string title;
        bool contentV1 = false, contentV2 = false;
        std::string progress, requirements;
        size_t rewardItems = 0;
        bool unlockButton = false, goToButton = false;
        base::DateTime countdown;
    };

    explicit UIObjectiveNarrativePopup(NarrativePopupServices services) : m_services(std::move(services)) {}
    void OnAboutToShow(UIObjectiveNarrativePopupData data);
    void OnGoToObjectiveAndClaimButton();
    void OnUnlockButton();
    const Shown& View() const { return m_view; }

private:
    NarrativePopupServices m_services;
    UIObjectiveNarrativePopupData m_data;
    Shown m_view;
};

}  // namespace Objectives
