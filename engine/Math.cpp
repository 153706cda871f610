/*
 * Implements rotations, affine matrices, colour conversion and gradient evaluation as plain
 * functions of their inputs. Quaternion and matrix products both apply the right-hand operand
 * first, and the Euler conversions depend on that order. Reading angles back goes through the
 * rotation matrix that TRS builds, so the signs there, in the quaternion product and in the angle
 * extraction must stay in step. Rotation code takes quaternions to be of unit length and does not
 * normalise them.
 */
#include "engine/Math.h"

#include <algorithm>
#include <numbers>

namespace kiln {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float NormalisedDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -90 becomes 270 here. A tiny negative angle can round to exactly 360
    // in the addition, which the next line brings back to 0 to keep the range half open.
    if (wrapped < 0.0f) wrapped += 360.0f;
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}
}  // namespace

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expands q * v * inverse(q) into two cross products, which holds for unit q only. For 90 degrees
// about z and v = (1, 0, 0), t is about (0, 1.41, 0); t * w adds (0, 1, 0) and the last cross
// product adds (-1, 0, 0), giving (0, 1, 0).
Vector3 operator*(const Quaternion& q, Vector3 v) {
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const float length = Magnitude(axis);
    if (length == 0.0f) return {};
    const float half = degrees * kDegToRad * 0.5f;
    // Dividing by the length lets the axis have any non-zero length and still gives a unit
    // quaternion.
    const float s = std::sin(half) / length;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 degrees) {
    return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) * AngleAxis(degrees.z, {0, 0, 1});
}

Vector3 Quaternion::EulerAngles() const {
    // Rotation matrix R = Ry * Rx * Rz: R12 = -sin x, R02 / R22 give y, R10 / R11 give z.
    const Matrix4x4 r = Matrix4x4::TRS({}, *this, {1, 1, 1});
    // Rounding can push the entry just past 1 in size, where asin would return NaN.
    const float sinX = std::clamp(-r.m[1][2], -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey = 0.0f;
    float ez = 0.0f;
    if (std::fabs(sinX) < 0.99999f) {
        ey = std::atan2(r.m[0][2], r.m[2][2]);
        ez = std::atan2(r.m[1][0], r.m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same line and cannot be told
        // apart, so z stays 0 and y takes the whole turn. Euler(90, 30, 10) reads back as about
        // (90, 20, 0), the same rotation.
        ey = std::atan2(-r.m[2][0], r.m[0][0]);
    }
    return {NormalisedDegrees(ex * kRadToDeg), NormalisedDegrees(ey * kRadToDeg), NormalisedDegrees(ez * kRadToDeg)};
}

Matrix4x4 Matrix4x4::TRS(Vector3 p, const Quaternion& q, Vector3 s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // Each column is a rotated axis times its own scale factor, so scaling happens before
    // rotation. The bottom row keeps its default of 0, 0, 0, 1.
    r.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[0][1] = 2 * (xy - wz) * s.y;
    r.m[0][2] = 2 * (xz + wy) * s.z;
    r.m[1][0] = 2 * (xy + wz) * s.x;
    r.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
    r.m[1][2] = 2 * (yz - wx) * s.z;
    r.m[2][0] = 2 * (xz - wy) * s.x;
    r.m[2][1] = 2 * (yz + wx) * s.y;
    r.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
    r.m[0][3] = p.x;
    r.m[1][3] = p.y;
    r.m[2][3] = p.z;
    return r;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

// Inverts the upper 3 x 3 block by cofactors over the determinant, then sends the translation back
// through that inverse. A scale of 2 at position (4, 0, 0) gives a scale of 0.5 and a translation
// of -(0.5 * 4) = -2. A zero scale on one axis makes the determinant 0 and gives the identity.
Matrix4x4 Matrix4x4::InverseAffine() const {
    const float a = m[0][0], b = m[0][1], c = m[0][2];
    const float d = m[1][0], e = m[1][1], f = m[1][2];
    const float g = m[2][0], h = m[2][1], i = m[2][2];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (det == 0.0f || !std::isfinite(det)) return {};
    const float k = 1.0f / det;
    Matrix4x4 r;
    r.m[0][0] = (e * i - f * h) * k;
    r.m[0][1] = (c * h - b * i) * k;
    r.m[0][2] = (b * f - c * e) * k;
    r.m[1][0] = (f * g - d * i) * k;
    r.m[1][1] = (a * i - c * g) * k;
    r.m[1][2] = (c * d - a * f) * k;
    r.m[2][0] = (d * h - e * g) * k;
    r.m[2][1] = (b * g - a * h) * k;
    r.m[2][2] = (a * e - b * d) * k;
    const Vector3 t = GetPosition();
    for (int row = 0; row < 3; ++row) {
        r.m[row][3] = -(r.m[row][0] * t.x + r.m[row][1] * t.y + r.m[row][2] * t.z);
    }
    return r;
}

uint8_t ToByteChannel(float value) {
    if (!(value > 0.0f)) return 0;  // NaN too
    // Large values and infinity stop here, since casting a float outside the byte's range is
    // undefined.
    if (value >= 1.0f) return 255;
    // nearbyint rounds halves to even in the default rounding mode (122.5 -> 122, 127.5 -> 128).
    return static_cast<uint8_t>(std::nearbyint(value * 255.0f));
}

Color32 ToColor32(const Color& c) {
    return {ToByteChannel(c.r), ToByteChannel(c.g), ToByteChannel(c.b), ToByteChannel(c.a)};
}

// ---------------------------------------------------------------------------------------------

Gradient::Gradient()
    : m_colorKeys{{Color::White(), 0.0f}, {Color::White(), 1.0f}}, m_alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

// The keys are neither sorted nor checked, so the caller must pass them in ascending time. The
// mode is left as it was.
void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    m_colorKeys = std::move(colorKeys);
    m_alphaKeys = std::move(alphaKeys);
}

namespace {

// One channel set of a gradient at time t: before the first key its value, after the last
// the last key's, between two keys blended linearly (Blend) or the later key's (Fixed).
template <typename Key, typename Value, typename Lerp>
Value EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Value empty, Lerp lerp) {
    if (keys.empty()) return empty;
    if (t <= keys.front().time) return keys.front().Value();
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& after = keys[i];
        // Stops at the first key at or after t. Where two keys share a time, that exact time gives
        // the first one's value and later times blend from the second, which makes a hard step.
        if (t > after.time) continue;
        const Key& before = keys[i - 1];
        if (mode == GradientMode::Fixed) return after.Value();
        const float span = after.time - before.time;
        // Between keys at 0.2 and 0.6, t = 0.3 gives f = 0.1 / 0.4 = 0.25.
        const float f = span > 0.0f ? (t - before.time) / span : 1.0f;
        return lerp(before.Value(), after.Value(), f);
    }
    return keys.back().Value();
}

}  // namespace

Color Gradient::Evaluate(float time) const {
    // clamp would let NaN through, so it is read as time 0.
    const float t = std::isnan(time) ? 0.0f : std::clamp(time, 0.0f, 1.0f);
    const Color rgb = EvaluateKeys(m_colorKeys, t, m_mode, Color::White(), [](Color a, Color b, float f) {
        return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1.0f};
    });
    const float alpha =
        EvaluateKeys(m_alphaKeys, t, m_mode, 1.0f, [](float a, float b, float f) { return a + (b - a) * f; });
    // Alpha comes from the alpha keys alone; the alpha inside a colour key is ignored. An empty
    // list falls back to white or to full alpha.
    return {rgb.r, rgb.g, rgb.b, alpha};
}

// Converting the result back with ToColor32 gives the same bytes, as the rounding there absorbs
// the float error.
Color ToColor(const Color32& c) {
    return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f, static_cast<float>(c.b) / 255.0f,
            static_cast<float>(c.a) / 255.0f};
}

}  // namespace kiln
