#pragma once
// Show, hide and tab switches driven by animator parameters instead of object activation, so
// that they animate. UIAnimatorToggle shows or hides a widget through one animator bool;
// UIThreeTabToggle selects one of three tabs through the animator int "TabToShow" (1 to 3)
// and reports the chosen tab. The tab buttons' click events (designer data) call
// OnButtonPressed with the tab's index.

#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/core/AnimatorInfo.h"

#include <string>

namespace kiln {
class Animator;
}

namespace pitlune {

class QuarnAnimatedUI;

class UIAnimatorToggle : public kiln::Component {
public:
    std::string m_animatorParameter = "On";

    bool IsVisible() const { return m_isVisible; }
    void SetIsVisible(bool value) { m_isVisible = value; }
    kiln::Animator* GetAnimator();
    pitlune::QuarnAnimatedUI* GetQuarnAnimatedUI();

    // Writes the bool only when the state changes (a fresh toggle counts as hidden).
    void Show();
    void Hide();
    void Toggle();
    void SetActive(bool isActive);

private:
    void Write(bool value);

    bool m_isVisible = false;
    kiln::Ref<kiln::Animator> m_animator;
    kiln::Ref<pitlune::QuarnAnimatedUI> m_quarnAnimatedUI;
};

class UIThreeTabToggle : public kiln::Component {
public:
    static const StateWithAnimator& s_tabToShowParamName();

    base::Event<int> OnToggled;
    kiln::Ref<pitlune::QuarnAnimatedUI> m_animator;
    int m_initiallySelectedButtonIndex = 0;
    bool m_toggleStateOnAwake = false;

    void Awake() override;
    void OnButtonPressed(int buttonIndex);
    void SetSelectedButton(int buttonIndex);
    int SelectedButtonIndex() const { return m_selectedButtonIndex; }

private:
    int m_selectedButtonIndex = 0;
};

}  // namespace pitlune
