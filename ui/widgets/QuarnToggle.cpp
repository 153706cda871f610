/*
 * Turns a toggle's clicks and value changes into animator triggers, a sound, an event and the
 * switching-off of its siblings; a tab adds a panel, and a separate component copies the state
 * into an animator bool. Awake finds the animator, joins the group, hooks OnToggle to the
 * value-changed list and runs it once so the look fits the starting value. Start collects the
 * siblings. OnPointerClick filters a click and plays its sound before the base toggle handles it;
 * value changes arrive at the virtual OnToggle, which QuarnTab extends.
 */
#include "ui/widgets/QuarnToggle.h"

#include "engine/GameObject.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnAudioEventCode.h"

namespace pitlune {

namespace {
const char* StateName(kiln::Selectable::SelectionState state) {
    switch (state) {
        case kiln::Selectable::SelectionState::Normal: return "Normal";
        case kiln::Selectable::SelectionState::Highlighted: return "Highlighted";
        case kiln::Selectable::SelectionState::Pressed: return "Pressed";
        case kiln::Selectable::SelectionState::Selected: return "Selected";
        case kiln::Selectable::SelectionState::Disabled: return "Disabled";
    }
    return "Normal";
}
}  // namespace

// Copies the settings only: the siblings, the component references and OnToggled's handlers start
// out empty, and the copy's own Awake and Start fill the first two.
QuarnToggle::QuarnToggle(const QuarnToggle& other)
    : kiln::Toggle(other),
      m_onClickSound(other.m_onClickSound),
      m_disabledSound(other.m_disabledSound),
      m_animationType(other.m_animationType),
      m_customController(other.m_customController),
      m_customEvents(other.m_customEvents),
      m_toggleGroup(other.m_toggleGroup),
      m_allowSwitchOff(other.m_allowSwitchOff) {}

void QuarnToggle::RemapReferences(const kiln::ReferenceRemap& remap) {
    kiln::Toggle::RemapReferences(remap);
    remap(m_toggleGroup);
}

void QuarnToggle::Awake() {
    m_animManager = GetComponent<QuarnAnimatedUI>();
    m_animator = GetComponent<kiln::Animator>();
    m_hasAnim = static_cast<bool>(m_animator);
    kiln::Toggle::SetGroup(m_toggleGroup.Get());
    if (m_hasAnim) {
        if (m_animationType.Value() == ButtonAnimationNames::Custom) {
            m_animator->SetRuntimeAnimatorController(m_customController);
        }
        if (QuarnAnimatedUI* animated = m_animManager.Get()) animated->SetKeepAnimatorControllerStateOnDisable(true);
    }
    // The assignment replaces the whole list, so the toggle's own listener has to be added after
    // it.
    onValueChanged = m_customEvents;
    onValueChanged.AddListener([this](bool state) { OnToggle(state); });
    // A virtual call, so a QuarnTab also brings its panel in line with the starting value here.
    OnToggle(GetIsOn());
}

void QuarnToggle::Start() {
    m_siblings.clear();
    kiln::ToggleGroup* group = m_toggleGroup.Get();
    if (group == nullptr) return;
    for (QuarnToggle* toggle : group->GetGameObject().GetComponentsInChildren<QuarnToggle>(true)) {
        if (toggle != this) m_siblings.push_back(toggle);
    }
}

void QuarnToggle::SetGroup(kiln::ToggleGroup* group) {
    kiln::Toggle::SetGroup(group);
    // Read back from the base, so the field OnPointerClick and Start use names the group the base
    // holds.
    m_toggleGroup = GetGroup();
}

// The trigger is the state's name plus "On" while the toggle is on: Pressed gives "Pressed" when
// off and "PressedOn" when on. QuarnAnimatedUI is preferred and its animator woken before the
// trigger is set; the bare animator serves when there is none.
void QuarnToggle::DoStateTransition(SelectionState state, bool) {
    if (!m_hasAnim) return;
    std::string trigger = StateName(state);
    if (GetIsOn()) trigger += "On";
    if (QuarnAnimatedUI* animated = m_animManager.Get()) {
        animated->WakeAnimator();
        animated->SetTrigger(std::string_view(trigger));
    } else if (kiln::Animator* animator = m_animator.Get()) {
        animator->SetTrigger(std::string_view(trigger));
    }
}

void QuarnToggle::OnPointerClick(kiln::PointerEventData& data) {
    const kiln::ToggleGroup* group = m_toggleGroup.Get();
    // A toggle that is off takes the click; one that is on takes it only if both its own setting
    // and its group, when it has one, allow switching off.
    const bool accepted = !GetIsOn() || (m_allowSwitchOff && (group == nullptr || group->GetAllowSwitchOff()));
    if (!accepted) return;
    // Picked before the base call, which can change the value. An accepted click on a toggle that
    // is on plays the disabled sound, as does one on a toggle that is not interactable.
    PlaySound(!IsInteractable() || GetIsOn() ? m_disabledSound.Value() : m_onClickSound.Value());
    kiln::Toggle::OnPointerClick(data);
}

void QuarnToggle::OnToggle(bool state) {
    DoStateTransition(SelectionState::Normal, false);
    if (OnToggled.HasHandlers()) OnToggled.Invoke(state);
    // Switching off ends here, so a sibling turned off below does not go through its own siblings
    // in turn.
    if (!state) return;
    for (QuarnToggle* sibling : m_siblings) {
        sibling->SetIsOn(false);
        sibling->DoStateTransition(SelectionState::Normal, false);
    }
}

void QuarnToggle::PlaySound(SoundClipNames soundClipName) {
    if (soundClipName == SoundClipNames::None) return;
    EventRouter::Global().RouteEvent(EventValue(QuarnAudioEventCode::PlayOneShotSound), EventParameter(soundClipName));
}

// ---------------------------------------------------------------------------------------------

void QuarnTab::RemapReferences(const kiln::ReferenceRemap& remap) {
    QuarnToggle::RemapReferences(remap);
    remap(m_panel);
}

void QuarnTab::OnToggle(bool state) {
    // The panel changes before the base runs, so OnToggled's handlers already find it in the new
    // state.
    if (kiln::GameObject* panel = m_panel.Get(); panel != nullptr && panel->IsActiveSelf() != state) {
        panel->SetActive(state);
    }
    QuarnToggle::OnToggle(state);
}

// ---------------------------------------------------------------------------------------------

void QuarnToggleAnimator::Awake() {
    m_quarnToggle = GetComponent<QuarnToggle>();
    m_animator = GetComponent<kiln::Animator>();
}

void QuarnToggleAnimator::LateUpdate() {
    QuarnToggle* toggle = m_quarnToggle.Get();
    if (toggle == nullptr) return;
    const bool on = toggle->GetIsOn();
    // An empty m_previousValue equals neither true nor false, so the first pass sets the
    // animator's bool even for a toggle that is off.
    if (m_previousValue == on) return;
    m_previousValue = on;
    if (kiln::Animator* animator = m_animator.Get()) animator->SetBool(std::string_view(m_animatorParamName), on);
}

}  // namespace pitlune
