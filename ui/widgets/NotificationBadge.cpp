/*
 * Caches the animator on the badge's own object, wakes and sleeps it as the badge is enabled and
 * disabled, and publishes the look each frame through a WidgetServices hook.
 */
#include "ui/widgets/NotificationBadge.h"

#include "engine/GameObject.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/WidgetServices.h"

#include <string>

namespace pitlune {

void NotificationBadge::Awake() { m_animator = GetGameObject().GetComponent<QuarnAnimatedUI>(); }

void NotificationBadge::OnEnable() {
    if (QuarnAnimatedUI* animator = m_animator.Get()) animator->WakeAnimator();
}

void NotificationBadge::OnDisable() {
    if (QuarnAnimatedUI* animator = m_animator.Get()) animator->SleepAnimator();
}

// After every frame's updates, so the animated values of this frame are the ones copied.
void NotificationBadge::LateUpdate() {
    const auto& publish = WidgetServices::Current().setNotificationBadgeLook;
    if (m_animator.Get() != nullptr && publish) publish(m_look);
}

void NotificationBadge::SetCount(int value) {
    if (QuarnText* label = m_label.Get()) label->SetText(std::to_string(value));
    // Zero and negative counts hide the badge. The tutorial flag is read here, so a badge hidden
    // by it needs another SetCount to show.
    GetGameObject().SetActive(!WidgetServices::IsFtueRunning() && value > 0);
}

}  // namespace pitlune
