#pragma once
// Curves of a float over time, as designers draw them: keys with a value and, optionally, the
// slopes (tangents) the curve has as it enters and leaves each key. Between two keys the curve
// is the cubic Hermite spline through them with the first key's out-tangent and the second's
// in-tangent; a tangent left unset (NaN, the default) is the straight slope to the neighbouring
// key, so keys without tangents give straight lines. An infinite tangent holds the first key's
// value until the next key (a step). Before the first key the curve is its value, after the
// last key the last value.

#include <cmath>
#include <limits>
#include <vector>

namespace kiln {

struct Keyframe {
    static constexpr float kStraight = std::numeric_limits<float>::quiet_NaN();

    float time = 0.0f;
    float value = 0.0f;
    float inTangent = kStraight;
    float outTangent = kStraight;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept by time (keys at equal times in the given order).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both keys: starts and ends slowly.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float value) { return AnimationCurve({{0.0f, value}}); }

    // Adds a key after any keys at the same time; returns its index.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    float Evaluate(float time) const;
    const std::vector<Keyframe>& GetKeys() const { return m_keys; }
    // The time of the last key (0 without keys).
    float GetLength() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

private:
    std::vector<Keyframe> m_keys;  // by time
};

}  // namespace kiln
