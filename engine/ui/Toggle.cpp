/*
 * Keeps a toggle's on state in step with its group, check graphic and listeners. Clicks and
 * submits go through InternalToggle into Set, which stores the new state, lets the group switch
 * its other toggles off, then starts the fade and raises the event. The group holds plain
 * pointers, so toggles register on enabling and leave on disabling or destruction. The group lifts
 * m_allowSwitchOff for a while when it turns toggles off itself, because Set reads that flag.
 */
#include "engine/ui/Toggle.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace kiln {

Toggle::Toggle(const Toggle& other)
    : Selectable(other), onValueChanged(other.onValueChanged), m_isOn(other.m_isOn), m_group(other.m_group),
      m_graphic(other.m_graphic) {}

void Toggle::RemapReferences(const ReferenceRemap& remap) {
    Selectable::RemapReferences(remap);
    remap(m_group);
    remap(m_graphic);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = m_group.Get(); old != nullptr) old->UnregisterToggle(*this);
    m_group = group;
    // An inactive toggle just stores the group here; OnEnable registers it later.
    if (group != nullptr && IsActiveAndEnabled()) {
        group->RegisterToggle(*this);
        if (m_isOn) group->NotifyToggleOn(*this);
    }
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
    m_graphic = graphic;
    PlayEffect();
}

void Toggle::Set(bool value, bool notify) {
    if (m_isOn == value) return;
    ToggleGroup* group = m_group.Get();
    // The group's last toggle stays on unless the group allows switching off.
    if (!value && group != nullptr && IsActiveAndEnabled() && !group->GetAllowSwitchOff()) {
        // With toggles A and B registered and A alone on, A.Set(false) stops here; were B on too,
        // the size would be 2 and A would go off.
        const auto active = group->ActiveToggles();
        if (active.size() == 1 && active.front() == this) return;
    }
    // Stored before the group is told, so listeners of the toggles going off already see this one
    // on. Their events come before this toggle's own.
    m_isOn = value;
    if (group != nullptr && m_isOn && IsActiveAndEnabled()) group->NotifyToggleOn(*this, notify);
    PlayEffect();
    if (notify) onValueChanged.Invoke(m_isOn);  // Invoke calls copies: a listener may replace the list
}

void Toggle::PlayEffect() {
    if (Graphic* graphic = m_graphic.Get()) graphic->CrossFadeAlpha(m_isOn ? 1.0f : 0.0f, 0.1f, true);
}

void Toggle::InternalToggle() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* group = m_group.Get()) {
        group->RegisterToggle(*this);
        // Without callbacks: a toggle enabled while on silently replaces the one that was on.
        if (m_isOn) group->NotifyToggleOn(*this, false);
    }
    PlayEffect();
}

void Toggle::OnDisable() {
    if (ToggleGroup* group = m_group.Get()) group->UnregisterToggle(*this);
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* group = m_group.Get()) group->UnregisterToggle(*this);
}

// ---------------------------------------------------------------------------------------------

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    if (std::find(m_toggles.begin(), m_toggles.end(), &toggle) == m_toggles.end()) m_toggles.push_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) { std::erase(m_toggles, &toggle); }

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    // A copy, since listeners run by SetIsOn may enable, disable or regroup toggles and so change
    // m_toggles during the loop.
    const std::vector<Toggle*> toggles = m_toggles;
    const bool allow = m_allowSwitchOff;
    m_allowSwitchOff = true;  // the others may go off although the group keeps one on
    for (Toggle* other : toggles) {
        if (other == &toggle || !other->GetIsOn()) continue;
        if (sendCallback) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
    m_allowSwitchOff = allow;
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(m_toggles.begin(), m_toggles.end(), [](const Toggle* t) { return t->GetIsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* toggle : m_toggles) {
        if (toggle->GetIsOn()) on.push_back(toggle);
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool allow = m_allowSwitchOff;
    // Lifted so that Set lets the last toggle that is on go off as well; the previous value
    // returns after the loop.
    m_allowSwitchOff = true;
    const std::vector<Toggle*> toggles = m_toggles;
    for (Toggle* toggle : toggles) {
        if (sendCallback) {
            toggle->SetIsOn(false);
        } else {
            toggle->SetIsOnWithoutNotify(false);
        }
    }
    m_allowSwitchOff = allow;
}

void ToggleGroup::OnDestroy() { m_toggles.clear(); }

}  // namespace kiln
