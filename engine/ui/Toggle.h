#pragma once
// The toggle and the toggle group. A toggle flips its on state when clicked (left button) or
// submitted while interactable, shows its check graphic while on, and raises onValueChanged
// with the new state on every change made through SetIsOn. In a group at most one toggle is
// on: turning one on turns the group's other toggles off; the group keeps its last toggle on
// unless it allows switching off.

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <vector>

namespace kiln {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Toggle() = default;
    Toggle(const Toggle& other);

    // The value-changed list; callers may replace it whole (designer lists).
    UIEvent<bool> onValueChanged;

    bool GetIsOn() const { return m_isOn; }
    // Sets the state; a change raises onValueChanged (and, turning on, turns the group's others off).
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    ToggleGroup* GetGroup() const { return m_group.Get(); }
    // Leaves the old group and joins the new one (null: none).
    void SetGroup(ToggleGroup* group);
    Graphic* GetCheckGraphic() const { return m_graphic.Get(); }
    void SetCheckGraphic(Graphic* graphic);

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const ReferenceRemap& remap) override;

protected:
    // The click's effect: flips the state when active and interactable.
    void InternalToggle();

private:
    void Set(bool value, bool notify);
    void PlayEffect();

    bool m_isOn = false;
    Ref<ToggleGroup> m_group;
    Ref<Graphic> m_graphic;
};

class ToggleGroup : public Component {
public:
    bool GetAllowSwitchOff() const { return m_allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { m_allowSwitchOff = value; }

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // Turns every other toggle of the group off (with their notifications).
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Toggle*>& GetToggles() const { return m_toggles; }

    void OnDestroy() override;

private:
    bool m_allowSwitchOff = false;
    std::vector<Toggle*> m_toggles;
};

}  // namespace kiln
