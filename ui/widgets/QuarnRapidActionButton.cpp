/*
 * Turns pointer, touch and mapped-key input into presses, and presses into screen actions,
 * navigation events, sounds and animator triggers. Accepted presses and releases go through
 * SetPressed, which stores the flag and runs Press or Release. For actions with a cooldown, Update
 * repeats the action through RepeatTest while the press lasts. Update handles the cooldown first,
 * then lost releases, pressure and keys, and chooses the look last so that it reflects the same
 * frame's input. Awake has to run before all this, as it records whether a parent collector is in
 * use.
 */
#include "ui/widgets/QuarnRapidActionButton.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventRouter.h"
#include "ui/core/GestureController.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/widgets/UIFeedback.h"

#include <algorithm>
#include <vector>

namespace pitlune {

namespace {

EventRouter& Bus() { return EventRouter::Global(); }

}  // namespace

// Copies the settings only. Press flags, timers, cached components and the current state start
// from their defaults, so a copy of a held or cooling control is neither. A new designer field
// must be added to this list by hand, or copies silently get its default.
QuarnRapidActionButton::QuarnRapidActionButton(const QuarnRapidActionButton& other)
    : QuarnEventTrigger(other),
      m_interactable(other.m_interactable),
      m_actionType(other.m_actionType),
      m_cooldownTime(other.m_cooldownTime),
      m_useCooldownState(other.m_useCooldownState),
      m_useCooldownGauge(other.m_useCooldownGauge),
      m_cooldownGauge(other.m_cooldownGauge),
      m_parentScreen(other.m_parentScreen),
      m_animationType(other.m_animationType),
      m_customController(other.m_customController),
      m_buttonDownSound(other.m_buttonDownSound),
      m_buttonUpSound(other.m_buttonUpSound),
      m_triggerSound(other.m_triggerSound),
      m_disabledSound(other.m_disabledSound),
      m_customActionString(other.m_customActionString),
      m_isPressureSensitive(other.m_isPressureSensitive),
      m_useBlendTree(other.m_useBlendTree),
      m_minPressure(other.m_minPressure),
      m_maxPressure(other.m_maxPressure),
      m_sampleTime(other.m_sampleTime),
      m_targetScreen(other.m_targetScreen),
      m_targetPopup(other.m_targetPopup),
      m_keyMappings(other.m_keyMappings) {}

// Covers the two object references the copy constructor takes over; the cached ones are not copied
// and are looked up anew.
void QuarnRapidActionButton::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnEventTrigger::RemapReferences(remap);
    remap(m_cooldownGauge);
    remap(m_parentScreen);
}

void QuarnRapidActionButton::Awake() {
    m_rectTransform = &kiln::EnsureRectTransform(GetGameObject());
    // Set only here. A collector found later by OnTransformParentChanged is used only if one was
    // already set at this point.
    m_hasParentScreen = m_parentScreen.Get() != nullptr;
    m_animManager = GetComponent<QuarnAnimatedUI>();
    m_hasAnim = m_animManager.Get() != nullptr;
    m_hasGauge = m_cooldownGauge.Get() != nullptr;
    if (!m_hasAnim) return;
    kiln::Animator* animator = m_animManager->GetAnimator();
    if (animator == nullptr) return;
    const ButtonAnimationNames type = m_animationType.Value();
    // Types other than None and Custom leave the animator's controller as it is.
    if (type == ButtonAnimationNames::None) animator->SetRuntimeAnimatorController(nullptr);
    if (type == ButtonAnimationNames::Custom) animator->SetRuntimeAnimatorController(m_customController);
}

// Unscaled, to match OnStateChange: enabled at 20.0, a press look at 20.1 is fast-forwarded, one
// at 20.5 plays normally.
void QuarnRapidActionButton::OnEnable() { m_enableTime = UnscaledNow(); }

void QuarnRapidActionButton::OnTransformParentChanged() {
    if (m_actionType.Value() == RapidActionType::None) return;
    m_parentScreen = GetGameObject().GetComponentInParent<ScreenEventCollector>();
}

void QuarnRapidActionButton::SetCooldownGauge(kiln::Image* gauge) {
    m_cooldownGauge = gauge;
    // UpdateCooldown tests this flag as well as the reference, so the two must change together.
    m_hasGauge = gauge != nullptr;
}

kiln::CanvasGroup* QuarnRapidActionButton::CanvasGroup() {
    // Looked up on first use, and again on each call for as long as no group is found.
    if (m_canvasGroup.Get() == nullptr) m_canvasGroup = GetComponent<kiln::CanvasGroup>();
    return m_canvasGroup.Get();
}

void QuarnRapidActionButton::SetEnable(bool enable, float alpha) {
    m_interactable = enable;
    if (kiln::CanvasGroup* group = CanvasGroup()) group->SetAlpha(alpha);
}

void QuarnRapidActionButton::SendEvent(const std::string& evt) { Bus().RouteEvent(evt); }

// Decides both how Press fires and whether Update runs the cooldown, so an override changes the
// two together.
bool QuarnRapidActionButton::ActionHasCooldown() {
    switch (m_actionType.Value()) {
        case RapidActionType::Primary:
        case RapidActionType::Secondary:
        case RapidActionType::Jump:
        case RapidActionType::Custom:
            return true;
        default:
            return false;
    }
}

double QuarnRapidActionButton::GameNow() const { return GetEngine().GetTime().GetTimeAsDouble(); }
double QuarnRapidActionButton::UnscaledNow() const { return GetEngine().GetTime().GetUnscaledTimeAsDouble(); }

ScreenEventCollector* QuarnRapidActionButton::Parent() const {
    return m_hasParentScreen ? m_parentScreen.Get() : nullptr;
}

const std::string& QuarnRapidActionButton::CustomText() {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    return m_actionType.Value() == RapidActionType::Custom ? m_customActionString : empty;
}

void QuarnRapidActionButton::Trigger(std::string_view name) {
    if (QuarnAnimatedUI* anim = m_animManager.Get()) anim->SetTrigger(name);
}

bool QuarnRapidActionButton::PrimaryPointerHeld() const {
    const kiln::Input& input = GetEngine().GetInput();
    // Any touch counts, wherever it is, so the fallback release in Update waits until the last
    // finger is gone.
    return input.GetMouseButton(0) || input.GetTouchCount() > 0;
}

bool QuarnRapidActionButton::PrimaryPointerHeldBeforeThisFrame() const {
    const kiln::Input& input = GetEngine().GetInput();
    // A button that went down in this very frame is left out, as are touches that have just begun
    // or are ending.
    if (input.GetMouseButton(0) && !input.GetMouseButtonDown(0)) return true;
    return std::any_of(input.GetTouches().begin(), input.GetTouches().end(), [](const kiln::Touch& touch) {
        return touch.phase != kiln::TouchPhase::Began && touch.phase != kiln::TouchPhase::Ended &&
               touch.phase != kiln::TouchPhase::Canceled;
    });
}

// Press and release -------------------------------------------------------------------------

void QuarnRapidActionButton::SetPressed(bool isPressed) {
    // Stored before Press runs, so the pressed look follows even when Press leaves early, as for a
    // popup button without a target.
    m_isPressed = isPressed;
    if (isPressed) {
        Press();
    } else {
        Release();
    }
}

void QuarnRapidActionButton::Press() {
    UIFeedback::PlaySound(m_buttonDownSound.Value());
    const RapidActionType action = m_actionType.Value();
    if (action == RapidActionType::OpenPopup) {
        const PopupNames popup = m_targetPopup.Value();
        if (popup == PopupNames::None) return;
        Bus().RouteEvent(QuarnUIEventCode::OpenPopup, EventParameter(popup));
        // Pressed at unscaled time 10.0, the look can change again only after 10.25. A press
        // without a target returns above and freezes nothing.
        m_noStateChangeUntil = UnscaledNow() + k_stateFreezeTime;
        return;
    }
    if (action == RapidActionType::GoToScreen) {
        const ScreenNames screen = m_targetScreen.Value();
        if (screen == ScreenNames::None) return;
        Bus().RouteEvent(QuarnUIEventCode::GoToScreen, EventParameter(screen));
        m_noStateChangeUntil = UnscaledNow() + k_stateFreezeTime;
        return;
    }
    ScreenEventCollector* parent = Parent();
    // The collector can refuse the press: false stops here, before any click trigger or action.
    // Without a collector the press goes on.
    if (parent != nullptr && !parent->RapidActionStart(action, CustomText(), &GetGameObject())) return;
    if (ActionHasCooldown()) {
        // The first action goes through the same timer as the repeats, so tapping quickly cannot
        // beat the cooldown.
        RepeatTest();
        return;
    }
    Trigger(k_clickTrigger);
    if (parent != nullptr) parent->RapidAction(action, CustomText(), &GetGameObject());
}

void QuarnRapidActionButton::Release() {
    // A control disabled during a press still loses its pressed flag, but plays no sound and
    // reports no end.
    if (!m_interactable) return;
    UIFeedback::PlaySound(m_buttonUpSound.Value());
    if (ScreenEventCollector* parent = Parent()) parent->RapidActionEnd(m_actionType.Value(), CustomText(), &GetGameObject());
}

void QuarnRapidActionButton::RepeatTest() {
    const double now = GameNow();
    // The comparison is strict, so even with a zero cooldown a second call in the same frame does
    // nothing.
    if (!(now > m_nextTrigger)) return;
    // With a cooldown of 0.5 and a trigger at 10.0, a frame at 10.52 fires and sets 11.02:
    // lateness is not caught up.
    m_nextTrigger = now + static_cast<double>(m_cooldownTime);
    UIFeedback::PlaySound(m_triggerSound.Value());
    Trigger(k_clickTrigger);
    if (ScreenEventCollector* parent = Parent()) parent->RapidAction(m_actionType.Value(), CustomText(), &GetGameObject());
}

// Pointer events ----------------------------------------------------------------------------

void QuarnRapidActionButton::OnPointerDown(kiln::PointerEventData& data) {
    // The disabled answer does not ask the gate. The base handler runs in every case.
    if (!m_interactable) {
        UIFeedback::PlaySound(m_disabledSound.Value());
        Trigger(k_disabledClickTrigger);
    } else if (GestureController::CanPressButton(0.0f, m_advanced.m_allowMultitouch)) {
        SetPressed(true);
    }
    QuarnEventTrigger::OnPointerDown(data);
}

void QuarnRapidActionButton::OnPointerUp(kiln::PointerEventData& data) {
    SetPressed(false);
    QuarnEventTrigger::OnPointerUp(data);
}

void QuarnRapidActionButton::OnPointerExit(kiln::PointerEventData& data) {
    // Leaving ends the press even while the pointer is still down; sliding back can start a new
    // one through OnPointerEnter.
    SetPressed(false);
    QuarnEventTrigger::OnPointerExit(data);
}

void QuarnRapidActionButton::OnPointerEnter(kiln::PointerEventData& data) {
    // Sliding onto the control with the pointer held presses it, without the press gate, when
    // the gate allows dragging; a non-interactable control is not pressed this way. A pointer
    // that goes down on the control enters it in the same frame: that press is the pointer
    // down's (through the gate), so the enter presses only for a pointer held since an earlier
    // frame, and a tap starts the action once.
    if (m_interactable && PrimaryPointerHeldBeforeThisFrame() && GestureController::CanDrag()) SetPressed(true);
    QuarnEventTrigger::OnPointerEnter(data);
}

// The frame -----------------------------------------------------------------------------------

void QuarnRapidActionButton::Update() {
    if (ActionHasCooldown()) UpdateCooldown();
    // Ends a press whose pointer-up never arrived. A press held by a key is exempt, since no
    // pointer is down for it.
    if (m_isPressed && !m_isKeyPressed && !PrimaryPointerHeld()) SetPressed(false);
    if ((m_isPressed || m_isKeyPressed) && m_isPressureSensitive) SamplePressure();
    UpdateKeys();
    UpdateVisualState();
}

void QuarnRapidActionButton::UpdateCooldown() {
    const double now = GameNow();
    // Taken before the repeat below, so in the frame of a repeat the control counts as not cooling
    // and the gauge is off.
    m_isCoolingDown = !(now > m_nextTrigger);
    // Holding repeats only with a collector and a positive cooldown; otherwise each press fires at
    // most once.
    if (Parent() != nullptr && m_isPressed && m_cooldownTime > 0.0f) RepeatTest();
    kiln::Image* gauge = m_cooldownGauge.Get();
    if (!m_hasGauge || gauge == nullptr || !m_useCooldownGauge) return;
    const bool show = m_isCoolingDown;
    // The share of the cooldown still left: next trigger 10.5, now 10.3 and cooldown 0.5 give 0.4.
    // The clamp matters when the cooldown is shortened midway: 0.2 left of a new 0.1 would give 2.
    const float fill = m_cooldownTime > 0.0f
                           ? std::clamp(static_cast<float>((m_nextTrigger - GameNow()) / m_cooldownTime), 0.0f, 1.0f)
                           : 0.0f;
    gauge->SetFillAmount(fill);
    if (gauge->IsEnabled() != show) gauge->SetEnabled(show);
}

void QuarnRapidActionButton::SamplePressure() {
    const double now = UnscaledNow();
    if (now < m_nextPressureUpdate) return;
    // At the default 0.016, a game at 120 frames a second samples every second frame.
    m_nextPressureUpdate = now + static_cast<double>(m_sampleTime);
    const float pressure = CurrentPressure();
    if (m_useBlendTree) {
        if (QuarnAnimatedUI* anim = m_animManager.Get()) {
            const float range = m_maxPressure - m_minPressure;
            // With the default range of 0 to 2, a pressure of 1 gives 0.5. An empty range gives 0
            // instead of dividing by zero. The collector below gets the raw pressure.
            const float normalised = range != 0.0f ? (pressure - m_minPressure) / range : 0.0f;
            anim->SetFloat(k_pressureParameter, std::clamp(normalised, 0.0f, 1.0f));
        }
    }
    if (ScreenEventCollector* parent = Parent()) {
        parent->RapidActionPressure(m_actionType.Value(), pressure, m_customActionString, &GetGameObject());
    }
}

float QuarnRapidActionButton::CurrentPressure() {
    // Full pressure unless the device senses it and a finger is down: then the pressure of the
    // touch nearest the control's position (screen coordinates on an overlay canvas), the
    // first of equally near touches.
    const kiln::Input& input = GetEngine().GetInput();
    if (!input.GetTouchPressureSupported() || input.GetTouchCount() == 0) return 1.0f;
    const kiln::Vector3 world = GetTransform().GetPosition();
    const kiln::Touch* nearest = nullptr;
    float best = 0.0f;
    for (const kiln::Touch& touch : input.GetTouches()) {
        const float dx = touch.position.x - world.x;
        const float dy = touch.position.y - world.y;
        // The squared distance is enough for comparing and saves the root.
        const float distance = dx * dx + dy * dy;
        if (nearest == nullptr || distance < best) {
            nearest = &touch;
            best = distance;
        }
    }
    // Set by now: the early return has dealt with a touch count of zero.
    return nearest->pressure;
}

// Only the first hit counts, and it must be this object or a direct child, such as a label. A
// deeper descendant in front counts as covering the control.
bool QuarnRapidActionButton::HitsSelf(kiln::Vector2 point) {
    std::vector<kiln::RaycastResult> hits;
    kiln::UIRaycast(GetEngine(), point, hits);
    if (hits.empty() || hits.front().gameObject == nullptr) return false;
    const kiln::GameObject* top = hits.front().gameObject;
    return top == &GetGameObject() || top->GetParent() == &GetGameObject();
}

void QuarnRapidActionButton::UpdateKeys() {
    if (!m_interactable) {
        // With the key flag gone, the next Update ends the press, unless a pointer is down.
        m_isKeyPressed = false;
        return;
    }
    const kiln::Input& input = GetEngine().GetInput();
    const bool held = std::any_of(m_keyMappings.begin(), m_keyMappings.end(),
                                  [&input](kiln::KeyCode key) { return input.GetKey(key); });
    // Goes on when the key state changed, or when a key is held but the control is not pressed. A
    // press that was blocked by a cover, refused by the gate or ended by a pointer exit is thus
    // tried again each frame.
    if (held == m_isKeyPressed && !(held && !m_isPressed)) return;
    // Says that a key is down, not that the press succeeded. Stored before the event system test,
    // so a release without an event system is still picked up by the fallback in Update.
    m_isKeyPressed = held;
    kiln::EventSystem* system = kiln::EventSystem::Current(GetEngine());
    if (system == nullptr) return;
    const kiln::Vector3 world = GetTransform().GetPosition();
    kiln::PointerEventData data(system);
    data.position = {world.x, world.y};
    // Releasing needs no hit test, so a press also ends when something has since covered the
    // control.
    if (!held) {
        OnPointerUp(data);
        return;
    }
    // A key presses the control only when nothing covers it: at its pivot, or failing that at
    // the centre of its rectangle.
    if (!HitsSelf(data.position)) {
        kiln::RectTransform* rect = m_rectTransform.Get();
        if (rect == nullptr) return;
        // Measured from the pivot: a 100 by 40 rectangle with its pivot in the lower left corner
        // has its centre at (50, 20).
        const kiln::Vector2 centre = rect->GetRect().center();
        data.position = {data.position.x + centre.x, data.position.y + centre.y};
        if (!HitsSelf(data.position)) return;
    }
    // Takes the pointer's own path, so the gate, the sounds and the base handler apply to keys
    // too.
    OnPointerDown(data);
}

void QuarnRapidActionButton::UpdateVisualState() {
    // A change during the freeze is not lost: the state is worked out afresh each frame and
    // applied once the freeze is over.
    if (!(UnscaledNow() > m_noStateChangeUntil)) return;
    RapidActionButtonState target = RapidActionButtonState::Normal;
    // Disabled wins over cooldown, and cooldown over pressed. A control held through its cooldown
    // shows Cooldown only if m_useCooldownState is set, otherwise Pressed.
    if (!m_interactable) {
        target = RapidActionButtonState::Disabled;
    } else if (m_isCoolingDown && m_useCooldownState) {
        target = RapidActionButtonState::Cooldown;
    } else if (m_isPressed) {
        target = RapidActionButtonState::Pressed;
    }
    // The current state starts as None, so the first pass to get here sends a trigger even for
    // Normal.
    if (target != m_currentState) OnStateChange(target);
}

// An override has to call this version: the current state is private and stored only here, and
// without that UpdateVisualState would report the same change every frame.
void QuarnRapidActionButton::OnStateChange(RapidActionButtonState state) {
    if (QuarnAnimatedUI* anim = m_animManager.Get()) {
        switch (state) {
            case RapidActionButtonState::Normal:
                // After a short tap the Pressed trigger may still be waiting and would otherwise
                // fire after the return to normal.
                anim->ResetTrigger(k_pressedTrigger);
                anim->SetTrigger(k_normalTrigger);
                break;
            case RapidActionButtonState::Pressed:
                if (UnscaledNow() - m_enableTime <= k_stateFreezeTime) {
                    anim->FastForward(k_pressedTrigger);
                } else {
                    anim->SetTrigger(k_pressedTrigger);
                }
                break;
            case RapidActionButtonState::Disabled:
                anim->SetTrigger(k_disabledTrigger);
                break;
            case RapidActionButtonState::Cooldown:
                anim->SetTrigger(k_cooldownTrigger);
                break;
            case RapidActionButtonState::None:
                break;
        }
    }
    // Stored even without an animator, so each change is handled once.
    m_currentState = state;
}

}  // namespace pitlune
