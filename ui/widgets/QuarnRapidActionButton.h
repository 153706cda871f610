#pragma once
// A press-and-hold control. It reports the start and end of a press to its screen's event
// collector (whose screen listens for rapid actions), repeats the action while held for the
// actions with a cooldown (Primary, Secondary, Jump, Custom), can be held from mapped keys,
// and shows normal, pressed, disabled and cooling-down looks through animator triggers and an
// optional cooldown gauge. GoToScreen and OpenPopup presses route the navigation event.
//
// Clocks: repeats and the cooldown run on the game clock (scaled time; nothing elapses at
// time scale 0), each interval counted from the frame of the previous repeat; the look's
// freeze, pressure sampling and the enabling time run on unscaled time.
//
// Pointer down asks the input gate twice: once for the press, then through the event
// trigger's own gated pointer-down, so without multitouch the trigger's pointer-down entries
// never run after an accepted press. Sliding onto the control while the pointer is held
// presses it when the gate allows dragging and the control is interactable (a finger that
// lands on the control is pressed once, by its pointer down).
//
// Parent calls go only to a collector that was set when the control was created
// (m_parentScreen, designer data) and still exists.

#include "engine/Input.h"
#include "engine/Object.h"
#include "ui/core/ScreenInterfaces.h"
#include "ui/core/UIEnumClasses.h"
#include "ui/widgets/QuarnEventTrigger.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class AnimatorController;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace kiln

namespace pitlune {

class QuarnAnimatedUI;
class ScreenEventCollector;

class QuarnRapidActionButton : public QuarnEventTrigger, public ICloneAndDeprecate {
public:
    enum class RapidActionButtonState : int32_t { None = -1, Normal = 0, Pressed = 1, Disabled = 2, Cooldown = 3 };

    static constexpr std::string_view k_normalTrigger = "Normal";
    static constexpr std::string_view k_disabledTrigger = "Disabled";
    static constexpr std::string_view k_pressedTrigger = "Pressed";
    static constexpr std::string_view k_cooldownTrigger = "Cooldown";
    static constexpr std::string_view k_clickTrigger = "OnClick";
    static constexpr std::string_view k_disabledClickTrigger = "OnDisabledClick";
    static constexpr std::string_view k_pressureParameter = "Pressure";
    // The look stays frozen this long after a navigation press; a press this soon after the
    // control was enabled jumps to the end of its pressed animation.
    static constexpr float k_stateFreezeTime = 0.25f;

    QuarnRapidActionButton() = default;
    QuarnRapidActionButton(const QuarnRapidActionButton& other);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTransformParentChanged() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

    void OnPointerDown(kiln::PointerEventData& data) override;
    void OnPointerUp(kiln::PointerEventData& data) override;
    void OnPointerExit(kiln::PointerEventData& data) override;
    void OnPointerEnter(kiln::PointerEventData& data) override;

    bool WasJustAdded() const override { return m_justAdded; }
    void SetWasJustAdded(bool value) override { m_justAdded = value; }

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool value) { m_interactable = value; }
    RapidActionType ActionType() { return m_actionType.Value(); }
    void SetActionType(RapidActionType type) { m_actionType.SetValue(type); }
    bool HasParentScreen() const { return m_parentScreen.Get() != nullptr; }
    ButtonAnimationNames ButtonAnimationType() { return m_animationType.Value(); }
    void SetButtonAnimationType(ButtonAnimationNames type) { m_animationType.SetValue(type); }
    float CooldownTime() const { return m_cooldownTime; }
    void SetCooldownTime(float seconds) { m_cooldownTime = seconds; }
    bool UseCooldownGauge() const { return m_useCooldownGauge; }
    const std::string& CustomAction() const { return m_customActionString; }
    void SetCustomAction(std::string action) { m_customActionString = std::move(action); }
    kiln::Image* CooldownGauge() const { return m_cooldownGauge.Get(); }
    void SetCooldownGauge(kiln::Image* gauge);
    kiln::CanvasGroup* CanvasGroup();
    bool IsPressed() const { return m_isPressed; }
    bool IsCoolingDown() const { return m_isCoolingDown; }
    RapidActionButtonState CurrentState() const { return m_currentState; }

    void SetEnable(bool enable, float alpha);
    void SendEvent(const std::string& evt);

    // Designer data.
    bool m_interactable = true;
    RapidActionTypeClass m_actionType{RapidActionType::None};
    float m_cooldownTime = 0.5f;
    bool m_useCooldownState = false;
    bool m_useCooldownGauge = false;
    kiln::Ref<kiln::Image> m_cooldownGauge;
    kiln::Ref<ScreenEventCollector> m_parentScreen;
    ButtonAnimationNamesClass m_animationType{ButtonAnimationNames::Default};
    std::shared_ptr<kiln::AnimatorController> m_customController;
    SoundClipNamesClass m_buttonDownSound{SoundClipNames::None};
    SoundClipNamesClass m_buttonUpSound{SoundClipNames::None};
    SoundClipNamesClass m_triggerSound{SoundClipNames::None};
    SoundClipNamesClass m_disabledSound{SoundClipNames::None};
    std::string m_customActionString = "custom1";
    bool m_isPressureSensitive = false;
    bool m_useBlendTree = true;
    float m_minPressure = 0.0f;
    float m_maxPressure = 2.0f;
    float m_sampleTime = 0.016f;
    ScreenNamesClass m_targetScreen{ScreenNames::None};
    PopupNamesClass m_targetPopup{PopupNames::None};
    std::vector<kiln::KeyCode> m_keyMappings;

protected:
    virtual void OnStateChange(RapidActionButtonState state);
    virtual bool ActionRequiresParentScreen() { return m_actionType.Value() != RapidActionType::None; }
    virtual bool ActionHasCooldown();

private:
    void SetPressed(bool isPressed);
    void Press();
    void Release();
    void RepeatTest();
    void UpdateCooldown();
    void SamplePressure();
    float CurrentPressure();
    void UpdateKeys();
    void UpdateVisualState();
    // The collector, while one was set at creation and still exists.
    ScreenEventCollector* Parent() const;
    const std::string& CustomText();
    bool PrimaryPointerHeld() const;
    bool PrimaryPointerHeldBeforeThisFrame() const;
    bool HitsSelf(kiln::Vector2 point);
    void Trigger(std::string_view name);
    double GameNow() const;
    double UnscaledNow() const;

    kiln::Ref<kiln::CanvasGroup> m_canvasGroup;
    bool m_isCoolingDown = false;
    bool m_isPressed = false;
    bool m_hasAnim = false;
    bool m_hasGauge = false;
    double m_nextTrigger = 0.0;
    double m_nextPressureUpdate = 0.0;
    double m_enableTime = 0.0;
    double m_noStateChangeUntil = 0.0;
    bool m_hasParentScreen = false;
    bool m_isKeyPressed = false;
    kiln::Ref<kiln::RectTransform> m_rectTransform;
    kiln::Ref<QuarnAnimatedUI> m_animManager;
    RapidActionButtonState m_currentState = RapidActionButtonState::None;
    bool m_justAdded = true;
};

}  // namespace pitlune
