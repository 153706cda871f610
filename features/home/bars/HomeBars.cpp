/*
 * Holds the decision logic behind the bars' animations and forwards it to animators through a
 * small interface. The sale task is polled with the current time, the player bar's state follows
 * entrances and screen requests, and the left-side container picks one button whenever it is
 * refreshed. The points counter reacts to a currency event, waits on a runner that can outlive it,
 * and then counts to the session's points. The animators and buttons are held by reference or raw
 * pointer and must outlive their users.
 */
#include "features/home/bars/HomeBars.h"

#include "foundation/CoroutineUtils.h"
#include "foundation/QZStaticCoroutine.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/ScreenPayloads.h"
#include "wire/core/messages/QZCurrencyType.h"

#include <utility>
#include <vector>

namespace pitlune {

void AnimatedUIBarAnimator::SetEnabled(bool enabled) { m_animated.SetEnabled(enabled); }
void AnimatedUIBarAnimator::SetTrigger(std::string_view name) { m_animated.SetTrigger(name); }
void AnimatedUIBarAnimator::ResetTrigger(std::string_view name) { m_animated.ResetTrigger(name); }
void AnimatedUIBarAnimator::SetBool(std::string_view name, bool value) { m_animated.SetBool(name, value); }

void TopBarSaleTask::Start(double realNow) {
    m_running = true;
    // Started at 12.0, the task first plays at 17.0.
    m_nextAt = realNow + k_periodSeconds;
}

void TopBarSaleTask::Update(double realNow, const std::function<Discounts()>& discounts, IBarAnimator& soft,
                            IBarAnimator& premium) {
    if (!m_running || realNow < m_nextAt) return;
    // The next time counts from this frame, not from the missed one: due at 17.0 but updated at
    // 30.0, it plays once and is next due at 35.0.
    m_nextAt = realNow + k_periodSeconds;
    const Discounts now = discounts ? discounts() : Discounts{};
    if (now.soft) {
        soft.ResetTrigger("Sale");
        soft.SetTrigger("Sale");
    }
    if (now.premium) {
        premium.ResetTrigger("Sale");
        premium.SetTrigger("Sale");
    }
}

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so the accepted
// forms can be tried in turn. An array inside the array is not unpacked.
std::optional<ScreenNames> PlayerBarMinify::TargetOf(const EventParameter& payload) {
    if (const auto* request = std::any_cast<EventPayloadGoToScreen>(&payload)) return request->Target();
    if (const auto* name = std::any_cast<ScreenNames>(&payload)) return *name;
    if (const auto* list = std::any_cast<EventParameterArray>(&payload); list != nullptr && !list->empty()) {
        const EventParameter& first = list->front();
        if (const auto* request = std::any_cast<EventPayloadGoToScreen>(&first)) return request->Target();
        if (const auto* name = std::any_cast<ScreenNames>(&first)) return *name;
    }
    return std::nullopt;
}

void PlayerBarMinify::OnEntrance(ScreenNames current) {
    // Checking m_minified makes each branch act only on a real change, and other screens leave the
    // state alone. Unlike ToggleMinified, this sets no "Expand" trigger: the bool alone leads
    // back.
    if (current == ScreenNames::HomeScreen && m_minified) {
        m_animator.SetEnabled(true);
        m_animator.ResetTrigger("Minify");
        m_animator.SetBool("IsMinified", false);
        m_minified = false;
    } else if (current == ScreenNames::GameModeScreen && !m_minified) {
        m_animator.SetEnabled(true);
        m_animator.SetTrigger("Minify");
        m_animator.SetBool("IsMinified", true);
        m_minified = true;
    }
}

void PlayerBarMinify::ToggleMinified(const EventParameter& payload) {
    const std::optional<ScreenNames> target = TargetOf(payload);
    if (!target) return;
    if (*target == ScreenNames::HomeScreen && m_minified) {
        m_animator.SetEnabled(true);
        // The opposite trigger is cleared first, so a "Minify" still pending cannot play after the
        // "Expand" set below.
        m_animator.ResetTrigger("Minify");
        m_animator.SetBool("IsMinified", false);
        m_animator.SetTrigger("Expand");
        m_minified = false;
    } else if (*target == ScreenNames::GameModeScreen && !m_minified) {
        m_animator.SetEnabled(true);
        m_animator.ResetTrigger("Expand");
        m_animator.SetBool("IsMinified", true);
        m_animator.SetTrigger("Minify");
        m_minified = true;
    }
}

void UILeftSideContainer::Init() {
    for (IEventButton* button : m_buttons) button->SetVisible(false);
}

void UILeftSideContainer::Refresh() {
    IEventButton* chosen = nullptr;
    for (IEventButton* button : m_buttons) {
        // The strict comparison keeps the earlier button on a tie: Open and Open leaves the first,
        // Open and PendingReward picks the second.
        if (chosen == nullptr || button->CurrentEventState() > chosen->CurrentEventState()) chosen = button;
    }
    for (IEventButton* button : m_buttons) {
        button->SetVisible(button == chosen && button->CurrentEventState() != EventButtonState::Disabled);
    }
}

UILegacyPointsCounter::UILegacyPointsCounter(Services services, IBarAnimator& animator,
                                             UiSessionState::CounterState& state, bool shouldAnimate)
    : m_services(std::move(services)), m_animator(animator), m_state(state), m_shouldAnimate(shouldAnimate) {
    // This can call show and set the trigger during construction, so the services and the animator
    // must already be usable.
    DoRefresh(m_state.CurrentBalance);
}

std::optional<int64_t> UILegacyPointsCounter::LegacyPointsPrevious(const EventParameter& payload) {
    const auto* list = std::any_cast<EventParameterArray>(&payload);
    if (list == nullptr || list->size() < 2) return std::nullopt;
    const auto* currency = std::any_cast<QZCurrencyType>(&(*list)[0]);
    const auto* previous = std::any_cast<int64_t>(&(*list)[1]);
    // any_cast converts no numbers, so an amount stored as a plain int makes the whole payload
    // ignored.
    if (currency == nullptr || *currency != QZCurrencyType::LegacyPoints || previous == nullptr) return std::nullopt;
    return *previous;
}

void UILegacyPointsCounter::RefreshCounter(const EventParameter& payload) {
    const std::optional<int64_t> previous = LegacyPointsPrevious(payload);
    if (!previous) return;
    // Clears a "Collect" left from an earlier change, so that the trigger goes with the count that
    // follows the delay.
    m_animator.ResetTrigger(k_collectTrigger);
    // The action can run after the counter is gone, so it tests the weak reference before it uses
    // this.
    auto later = [alive = std::weak_ptr<int>(m_alive), this, amount = *previous] {
        if (!alive.expired()) DoRefresh(amount);
    };
    if (m_services.runLater) {
        m_services.runLater(std::move(later), k_animationDelayWaitTime);
    } else {
        RunOnStaticRunnerLater(std::move(later), k_animationDelayWaitTime);
    }
}

void UILegacyPointsCounter::DoRefresh(int64_t previous) {
    // The points are read when the delay has passed, not when the event came, so the count ends at
    // the latest amount.
    const int64_t session = m_services.sessionPoints ? m_services.sessionPoints() : m_state.CurrentBalance;
    const CounterMove move = RefreshLegacyPoints(m_state, previous, session, m_shouldAnimate);
    if (m_services.show) m_services.show(move);
    if (move.Collect) m_animator.SetTrigger(k_collectTrigger);
}

void RunOnStaticRunnerLater(std::function<void()> action, double delaySeconds) {
    QZStaticCoroutine::Start(CoroutineUtils::DelayedAction(std::move(action), static_cast<float>(delaySeconds)));
}

}  // namespace pitlune
