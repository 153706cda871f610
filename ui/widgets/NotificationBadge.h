#pragma once
// The red count badge on buttons and tabs: shows a number, hides itself at zero and while the
// first-run tutorial runs, and drives the shared look of all badges through the scene's shader
// constants (each frame every badge is drawn with the values of the badge that copied last).

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "ui/widgets/QuarnText.h"

namespace pitlune {

class QuarnAnimatedUI;

// The look values a badge copies into the shader constants.
struct NotificationBadgeLook {
    kiln::Color m_primaryColour{1, 0, 0, 1};
    kiln::Color m_secondaryColour{1, 0, 1, 1};
    float m_pipScale = 0.24f;
    float m_bloomScaleA = 0.4f;
    float m_bloomOpacityA = 1.0f;
    float m_bloomScaleB = 0.3f;
    float m_bloomOpacityB = 1.0f;
    float m_ringScale = 0.24f;
    float m_ringThickness = 0.5f;
};

class NotificationBadge : public kiln::Component {
public:
    NotificationBadge() = default;
    NotificationBadge(const NotificationBadge& other) : kiln::Component(other), m_label(other.m_label), m_look(other.m_look) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override { remap(m_label); }

    void SetCount(int value);

    // Designer data (the look is animated by the badge's animator).
    kiln::Ref<QuarnText> m_label;
    NotificationBadgeLook m_look;

private:
    kiln::Ref<QuarnAnimatedUI> m_animator;
};

}  // namespace pitlune
