/*
 * Works out a number from the start, the end and the position each frame, and rewrites the label
 * only when that number has moved by at least 0.01 from the last one shown. Awake and SetStartEnd
 * show a value at once and without sound; Update is the path that can play one. The shown value
 * and the position at its last change are kept between frames, and both decide whether a change is
 * heard.
 */
#include "ui/widgets/AnimatedNumber.h"

#include "base/Format.h"
#include "engine/GameObject.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/QuarnAudioEventCode.h"

#include <algorithm>
#include <cmath>

namespace pitlune {

namespace {
constexpr double k_epsilon = 0.01;

bool AlmostEqual(double a, double b, double eps) { return std::abs(a - b) < eps; }

// Positions outside 0 to 1 hold at the ends: from 10 to 20, 0.5 gives 15 and 1.5 gives 20.
double Lerp(double a, double b, double t) { return (b - a) * std::clamp(t, 0.0, 1.0) + a; }

// Whole when the remainder by 1 (with the sign of x) is below 0.01 in size: 3.005 and -3.005
// are whole, 2.995 is not.
bool IsWhole(double x) { return std::abs(std::fmod(x, 1.0)) < k_epsilon; }
}  // namespace

// Copies designer data only. The shown value and previous position start at 0 again, and the label
// references are still those of the source until RemapReferences runs.
AnimatedNumber::AnimatedNumber(const AnimatedNumber& other)
    : kiln::Component(other),
      m_startValue(other.m_startValue),
      m_endValue(other.m_endValue),
      m_format(other.m_format),
      m_lerp(other.m_lerp),
      m_soundWhenNumberChange(other.m_soundWhenNumberChange),
      m_soundWhenReachTarget(other.m_soundWhenReachTarget),
      m_label(other.m_label),
      m_labelPro(other.m_labelPro) {}

void AnimatedNumber::Awake() {
    // References that are already set win; only an empty one is looked up on the object.
    if (m_label.Get() == nullptr) m_label = GetGameObject().GetComponent<QuarnText>();
    if (m_labelPro.Get() == nullptr) m_labelPro = GetGameObject().GetComponent<QuarnTextPro>();
    SetStartEnd(m_startValue, m_endValue);
}

// Both ends must be whole for rounding to apply. From 0 to 5 at 0.5 the 2.5 becomes 2, while from
// 0 to 2.5 at 0.5 the value stays 1.25.
double AnimatedNumber::GetLerpedValue() const {
    const double value = Lerp(m_startValue, m_endValue, m_lerp);
    if (IsWhole(m_startValue) && IsWhole(m_endValue)) return std::nearbyint(value);  // halves to even
    return value;
}

void AnimatedNumber::Update() {
    double value = GetLerpedValue();
    // Leaving here also keeps m_previousLerp, so a rise is measured from the last visible change
    // rather than from the last frame.
    if (AlmostEqual(value, m_currentValue, k_epsilon)) return;
    // Lands on the exact end value, so that the final text carries no leftover fraction.
    if (AlmostEqual(value, m_endValue, k_epsilon)) value = m_endValue;
    m_currentValue = value;
    // Needs m_currentValue already updated, because the choice of sound compares it with the end
    // value.
    if (m_lerp > m_previousLerp) PlayValueChangedSound();
    m_previousLerp = m_lerp;
    UpdateText(value);
}

void AnimatedNumber::OnDisable() {
    m_currentValue = m_endValue;
    UpdateText(m_currentValue);
}

void AnimatedNumber::SetStartEnd(double startValue, double endValue) {
    m_startValue = startValue;
    m_endValue = endValue;
    m_currentValue = GetLerpedValue();
    UpdateText(m_currentValue);
}

void AnimatedNumber::SetTextColor(kiln::Color color) {
    if (QuarnText* label = m_label.Get()) label->SetColor(color);
    if (QuarnTextPro* label = m_labelPro.Get()) label->SetColor(color);
}

// Formatting comes before either label is written, so a format that throws is logged and both
// labels keep their previous text.
void AnimatedNumber::UpdateText(double value) {
    QuarnText* label = m_label.Get();
    QuarnTextPro* labelPro = m_labelPro.Get();
    if (label == nullptr && labelPro == nullptr) return;
    try {
        const std::string text = base::Format(m_format, value);
        if (label != nullptr) label->SetText(text);
        if (labelPro != nullptr) labelPro->SetText(text);
    } catch (const base::FormatException& e) {
        QZLogUtil::LogException(e);
    }
}

void AnimatedNumber::PlayValueChangedSound() {
    const SoundClipNames reach = m_soundWhenReachTarget.Value();
    const SoundClipNames change = m_soundWhenNumberChange.Value();
    SoundClipNames sound = SoundClipNames::None;
    // The arrival sound replaces the change sound. Without one, arriving plays the change sound
    // like any other step, and with neither set nothing is routed.
    if (AlmostEqual(m_currentValue, m_endValue, k_epsilon) && reach != SoundClipNames::None) {
        sound = reach;
    } else if (change != SoundClipNames::None) {
        sound = change;
    }
    if (sound != SoundClipNames::None) {
        EventRouter::Global().RouteEvent(QuarnAudioEventCode::PlayOneShotSound, EventParameter(sound));
    }
}

}  // namespace pitlune
