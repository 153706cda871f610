#pragma once
// The economy screens drive their animators through this thin handle: a missing animator (a
// template the designers left without one, or a headless test that does not look) drops the
// write, so view logic never tests for null. Controllers are built in code with only the
// parameters a view names (BuildViewController); their states and clips are designer data.

#include "engine/ui/Animator.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace pitlune {

// A controller holding the given bool and trigger parameters and one resting state. Triggers
// stay set until a view resets them, so tests read what a view fired.
inline std::shared_ptr<kiln::AnimatorController> BuildViewController(std::string name,
                                                                     std::initializer_list<std::string_view> bools,
                                                                     std::initializer_list<std::string_view> triggers) {
    auto controller = std::make_shared<kiln::AnimatorController>(std::move(name));
    for (std::string_view b : bools) controller->AddParameter(std::string(b), kiln::AnimatorControllerParameterType::Bool);
    for (std::string_view t : triggers)
        controller->AddParameter(std::string(t), kiln::AnimatorControllerParameterType::Trigger);
    const int layer = controller->AddLayer("Base Layer");
    controller->AddState(layer, "Idle", 1.0f, true);
    return controller;
}

class ViewAnimator {
public:
    ViewAnimator() = default;
    explicit ViewAnimator(kiln::Animator* animator) : m_animator(animator) {}

    void SetBool(std::string_view name, bool value) {
        if (m_animator) m_animator->SetBool(name, value);
    }
    // Writes only a changed value.
    void SmartSetBool(std::string_view name, bool value) {
        if (m_animator && m_animator->GetBool(name) != value) m_animator->SetBool(name, value);
    }
    void SetTrigger(std::string_view name) {
        if (m_animator) m_animator->SetTrigger(name);
    }
    void ResetTrigger(std::string_view name) {
        if (m_animator) m_animator->ResetTrigger(name);
    }
    bool GetBool(std::string_view name) const { return m_animator && m_animator->GetBool(name); }
    kiln::Animator* Get() const { return m_animator; }

private:
    kiln::Animator* m_animator = nullptr;
};

}  // namespace pitlune
