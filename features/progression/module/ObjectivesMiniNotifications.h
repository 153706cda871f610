#pragma once
// The objectives' mini notifications on the home screen ("ObjectiveNotification0" ... up to
// three at once, in a strip between the home's bars and its crate slots): each home opening
// announces, one after another, the current objectives whose progress rose since the player last
// looked (the objective's progress mark on row 19, set by row 44 when a reply raises it); a shown
// notification clears its mark and stays for six seconds with the objective's title and
// progress. Its tap opens the objectives screen at the objective's section. Leaving home stops
// the notifications not shown yet (their marks stay for the next opening). Main thread only.

#include "engine/Component.h"
#include "engine/ui/Selectable.h"
#include "features/progression/objectives/ObjectivesNotifications.h"
#include "foundation/RouterSubscription.h"

#include <array>
#include <memory>
#include <optional>

namespace pitlune {

class UIGameObjectivesMiniNotifications final : public kiln::Component {
public:
    static constexpr std::size_t k_views = 3;

    UIGameObjectivesMiniNotifications() = default;
    UIGameObjectivesMiniNotifications(const UIGameObjectivesMiniNotifications& other) : kiln::Component(other) {}
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    const Objectives::UIObjectivesMiniNotificationWidget* Widget() const { return m_widget.get(); }

private:
    void OnScreenOpened(const EventParameter& payload);
    void Draw();

    std::unique_ptr<Objectives::UIObjectivesMiniNotificationWidget> m_widget;
    std::optional<RouterSubscription> m_subscription;
    // Per pooled view: what it showed last (its trigger count) and when.
    struct Shown {
        std::size_t triggers = 0;
        double at = -1.0;
    };
    std::array<Shown, k_views> m_shown{};
    std::array<kiln::Ref<kiln::GameObject>, k_views> m_drawn{};
    std::array<bool, k_views> m_visible{};
};

// The home screen's decorator that carries the notifications.
void UseObjectivesMiniNotifications();

}  // namespace pitlune
