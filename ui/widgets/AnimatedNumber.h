#pragma once
// Counts a label from a start value to an end value following a position between 0 and 1
// (m_lerp, driven by the object's animation), with optional sounds while counting and on
// arrival. Whole ranges show whole numbers (halves to even). Only rising positions play
// sounds. Disabling ends an interrupted count on its final value.
//
// The label is the engine's text label on the same object.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "ui/core/UIEnumClasses.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <string>

namespace pitlune {

class AnimatedNumber : public kiln::Component {
public:
    AnimatedNumber() = default;
    AnimatedNumber(const AnimatedNumber& other);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void RemapReferences(const kiln::ReferenceRemap& remap) override {
        remap(m_label);
        remap(m_labelPro);
    }

    void SetStartEnd(double startValue, double endValue);
    void SetTextColor(kiln::Color color);

    double StartValue() const { return m_startValue; }
    double EndValue() const { return m_endValue; }
    SoundClipNames SoundWhenChange() { return m_soundWhenNumberChange.Value(); }
    void SetSoundWhenChange(SoundClipNames sound) { m_soundWhenNumberChange.SetValue(sound); }
    SoundClipNames SoundWhenReachTarget() { return m_soundWhenReachTarget.Value(); }
    void SetSoundWhenReachTarget(SoundClipNames sound) { m_soundWhenReachTarget.SetValue(sound); }
    float LerpValue() const { return m_lerp; }
    void SetLerpValue(float value) { m_lerp = value; }
    double CurrentValue() const { return m_currentValue; }
    void SetCurrentValue(double value) { m_currentValue = value; }

    // Designer data.
    double m_startValue = 0.0;
    double m_endValue = 0.0;
    std::string m_format = "{0}";
    float m_lerp = 0.0f;
    SoundClipNamesClass m_soundWhenNumberChange;
    SoundClipNamesClass m_soundWhenReachTarget;
    // Either or both labels on the number's object.
    kiln::Ref<QuarnText> m_label;
    kiln::Ref<QuarnTextPro> m_labelPro;

private:
    double GetLerpedValue() const;
    void UpdateText(double value);
    void PlayValueChangedSound();

    double m_currentValue = 0.0;
    double m_previousLerp = 0.0;
};

}  // namespace pitlune
