#include "engine/ui/AnimationClip.h"

#include <algorithm>

namespace kiln {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart}, {timeEnd, valueEnd}});
}

void AnimationCurve::AddKey(float time, float value) {
    const auto at = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                     [](float t, const Keyframe& key) { return t < key.time; });
    m_keys.insert(at, {time, value});
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    if (time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                       [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

void AnimationClip::AddCurve(std::string path, std::string property, AnimationCurve curve) {
    m_bindings.push_back({std::move(path), std::move(property), std::move(curve)});
}

}  // namespace kiln
