/*
 * Turns visibility and tab choices into animator parameter writes. In UIAnimatorToggle, Toggle and
 * SetActive go through Show and Hide, which drop calls that change nothing before Write reaches a
 * component. UIThreeTabToggle keeps its selected index beside the animator, and OnButtonPressed
 * adds the event to what SetSelectedButton does, so code can select a tab silently.
 */
#include "ui/widgets/UIAnimatorToggle.h"

#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "ui/core/QuarnAnimatedUI.h"

namespace pitlune {

kiln::Animator* UIAnimatorToggle::GetAnimator() {
    if (!m_animator) m_animator = GetComponent<kiln::Animator>();
    return m_animator.Get();
}

QuarnAnimatedUI* UIAnimatorToggle::GetQuarnAnimatedUI() {
    if (!m_quarnAnimatedUI) m_quarnAnimatedUI = GetComponent<pitlune::QuarnAnimatedUI>();
    return m_quarnAnimatedUI.Get();
}

// The animated UI component takes precedence; a plain animator is written only while active and
// enabled.
void UIAnimatorToggle::Write(bool value) {
    if (pitlune::QuarnAnimatedUI* animated = GetQuarnAnimatedUI()) {
        animated->SetBool(std::string_view(m_animatorParameter), value);
    } else if (kiln::Animator* animator = GetAnimator(); animator != nullptr && animator->IsActiveAndEnabled()) {
        animator->SetBool(std::string_view(m_animatorParameter), value);
    }
    m_isVisible = value;
}

void UIAnimatorToggle::Show() {
    if (m_isVisible) return;
    Write(true);
}

void UIAnimatorToggle::Hide() {
    if (!m_isVisible) return;
    Write(false);
}

void UIAnimatorToggle::Toggle() {
    if (m_isVisible) {
        Hide();
    } else {
        Show();
    }
}

void UIAnimatorToggle::SetActive(bool isActive) {
    if (isActive) {
        Show();
    } else {
        Hide();
    }
}

// ---------------------------------------------------------------------------------------------

const StateWithAnimator& UIThreeTabToggle::s_tabToShowParamName() {
    static const StateWithAnimator name(std::string("TabToShow"));
    return name;
}

void UIThreeTabToggle::Awake() {
    if (pitlune::QuarnAnimatedUI* animated = m_animator.Get()) animated->SetKeepAnimatorControllerStateOnDisable(true);
    m_selectedButtonIndex = m_initiallySelectedButtonIndex;
    // Without this flag only the index is stored: no parameter is written and OnToggled stays
    // quiet.
    if (m_toggleStateOnAwake) OnButtonPressed(m_initiallySelectedButtonIndex);
}

void UIThreeTabToggle::OnButtonPressed(int buttonIndex) {
    SetSelectedButton(buttonIndex);
    if (OnToggled.HasHandlers()) OnToggled.Invoke(m_selectedButtonIndex);
}

void UIThreeTabToggle::SetSelectedButton(int buttonIndex) {
    m_selectedButtonIndex = buttonIndex;
    // Button indices start at 0 and the parameter at 1, so index 2 writes 3.
    if (pitlune::QuarnAnimatedUI* animated = m_animator.Get()) animated->SetInt(s_tabToShowParamName(), buttonIndex + 1);
}

}  // namespace pitlune
