#pragma once
// The game's toggle: its look is driven by animator triggers named after the selection state
// ("Normal", "Highlighted", "Pressed", "Selected", "Disabled", with "On" appended while on)
// instead of colour tints; accepted clicks play a sound; OnToggled carries each new state;
// the designer's event list becomes the value-changed list; turning it on turns its siblings
// off. The siblings are the other toggles below its group's object, found once at its start:
// toggles added to the group later are not siblings.
//
// QuarnTab also shows its panel while on. QuarnToggleAnimator mirrors a toggle's state into
// an animator bool.

#include "base/Event.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Toggle.h"
#include "ui/core/UIEnumClasses.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class QuarnAnimatedUI;

class QuarnToggle : public kiln::Toggle {
public:
    QuarnToggle() = default;
    QuarnToggle(const QuarnToggle& other);

    base::Event<bool> OnToggled;
    SoundClipNamesClass m_onClickSound;
    SoundClipNamesClass m_disabledSound;
    ButtonAnimationNamesClass m_animationType{ButtonAnimationNames::Default};
    std::shared_ptr<kiln::AnimatorController> m_customController;
    kiln::UIEvent<bool> m_customEvents;
    kiln::Ref<kiln::ToggleGroup> m_toggleGroup;
    bool m_allowSwitchOff = false;

    ButtonAnimationNames ButtonAnimationType() { return m_animationType.Value(); }
    SoundClipNames OnClickSound() { return m_onClickSound.Value(); }
    void SetOnClickSound(SoundClipNames sound) { m_onClickSound.SetValue(sound); }
    SoundClipNames DisabledSound() { return m_disabledSound.Value(); }
    void SetDisabledSound(SoundClipNames sound) { m_disabledSound.SetValue(sound); }
    const std::vector<QuarnToggle*>& Siblings() const { return m_siblings; }

    void SetGroup(kiln::ToggleGroup* group);
    virtual void OnToggle(bool state);
    static void PlaySound(SoundClipNames soundClipName);

    void Awake() override;
    void Start() override;
    void OnPointerClick(kiln::PointerEventData& data) override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override;

protected:
    void DoStateTransition(SelectionState state, bool instant) override;

private:
    kiln::Ref<QuarnAnimatedUI> m_animManager;
    kiln::Ref<kiln::Animator> m_animator;
    bool m_hasAnim = false;
    std::vector<QuarnToggle*> m_siblings;
};

class QuarnTab : public QuarnToggle {
public:
    QuarnTab() = default;
    QuarnTab(const QuarnTab& other) = default;

    kiln::Ref<kiln::GameObject> m_panel;

    void OnToggle(bool state) override;
    void Toggle(bool enable) { OnToggle(enable); }
    void RemapReferences(const kiln::ReferenceRemap& remap) override;
};

class QuarnToggleAnimator : public kiln::Component {
public:
    std::string m_animatorParamName = "On";

    void Awake() override;
    void LateUpdate() override;

private:
    kiln::Ref<QuarnToggle> m_quarnToggle;
    kiln::Ref<kiln::Animator> m_animator;
    std::optional<bool> m_previousValue;
};

}  // namespace pitlune
