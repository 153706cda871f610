/*
 * Keeps a curve's keys sorted by time and evaluates the curve between them. The constructor and
 * AddKey uphold the order, and Evaluate depends on it for its binary search.
 */
#include "engine/ui/AnimationCurve.h"

#include <algorithm>

namespace kiln {

namespace {
bool ByTime(float t, const Keyframe& key) { return t < key.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart}, {timeEnd, valueEnd}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key.time, ByTime);
    const auto inserted = m_keys.insert(at, key);
    return static_cast<int>(inserted - m_keys.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    // NaN compares false with everything, so it would pass both range checks below and send the
    // search to the end of the keys.
    if (std::isnan(time)) return m_keys.front().value;
    if (time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    // The time now lies strictly between the first and last key, so next is neither begin nor end
    // and next - 1 exists.
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time, ByTime);
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float s = (time - a.time) / span;
    const bool straightOut = std::isnan(a.outTangent);
    const bool straightIn = std::isnan(b.inTangent);
    if (straightOut && straightIn) return a.value + (b.value - a.value) * s;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float slope = (b.value - a.value) / span;
    const float m0 = straightOut ? slope : a.outTangent;
    const float m1 = straightIn ? slope : b.inTangent;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span. With
    // flat tangents from 0 to 10, s = 0.25 gives 1.5625 where a straight line gives 2.5.
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * span * m0 + (-2.0f * s3 + 3.0f * s2) * b.value +
           (s3 - s2) * span * m1;
}

}  // namespace kiln
