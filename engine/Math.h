#pragma once
// Arithmetic on the engine's value types: vectors, rotations (quaternions), affine matrices,
// rectangles, colours and colour gradients. Angles are degrees; Euler angles apply z first,
// then x, then y.

#include "engine/Vector.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace kiln {

inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
inline Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
inline Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
inline Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
inline Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
inline float Magnitude(Vector2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Magnitude(Vector3 a) { return std::sqrt(Dot(a, a)); }
inline Vector3 ToVector3(Vector2 v, float z = 0.0f) { return {v.x, v.y, z}; }
inline Vector2 ToVector2(Vector3 v) { return {v.x, v.y}; }

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
    friend bool operator==(const Quaternion&, const Quaternion&) = default;

    static Quaternion Identity() { return {}; }
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Rotates about z, then x, then y (each about the fixed axes).
    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
    // The angles Euler would take to give this rotation, each in [0, 360).
    Vector3 EulerAngles() const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
};

Quaternion operator*(const Quaternion& a, const Quaternion& b);
Vector3 operator*(const Quaternion& q, Vector3 v);

// An affine transform in a 4 x 4 matrix, m[row][column], acting on column vectors.
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    // Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale);
    Vector3 MultiplyPoint(Vector3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
    // The inverse of an affine matrix (identity for a singular one).
    Matrix4x4 InverseAffine() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);

// A rectangle by its lower-left corner and size (y grows upwards, as on the screen).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const Rect&, const Rect&) = default;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    static Rect MinMax(float xMin, float yMin, float xMax, float yMax) { return {xMin, yMin, xMax - xMin, yMax - yMin}; }
};

// Four floats: a sprite's borders, a shader vector (per-channel values packed as x, y, z, w).
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    friend bool operator==(const Vector4&, const Vector4&) = default;
};

// A colour with float channels, 0 to 1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }
};
inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A colour with 8-bit channels, as meshes carry it.
struct Color32 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};
// Each channel clamped to 0..1, times 255, rounded to the nearest integer with halves to even
// (NaN gives 0). Mesh colours, the image gradients and the colour effects all convert here.
uint8_t ToByteChannel(float value);
Color32 ToColor32(const Color& c);
Color ToColor(const Color32& c);

// A colour over times 0..1 made of colour keys and alpha keys (each list in ascending time),
// evaluated separately and put together; times outside 0..1 are clamped. The default is
// opaque white throughout.
struct GradientColorKey {
    Color color;
    float time = 0.0f;
    Color Value() const { return color; }
};
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    float Value() const { return alpha; }
};
enum class GradientMode : int32_t { Blend = 0, Fixed = 1 };

class Gradient {
public:
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend)
        : m_colorKeys(std::move(colorKeys)), m_alphaKeys(std::move(alphaKeys)), m_mode(mode) {}

    const std::vector<GradientColorKey>& GetColorKeys() const { return m_colorKeys; }
    const std::vector<GradientAlphaKey>& GetAlphaKeys() const { return m_alphaKeys; }
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    GradientMode GetMode() const { return m_mode; }
    void SetMode(GradientMode mode) { m_mode = mode; }
    Color Evaluate(float time) const;

private:
    std::vector<GradientColorKey> m_colorKeys;
    std::vector<GradientAlphaKey> m_alphaKeys;
    GradientMode m_mode = GradientMode::Blend;
};

}  // namespace kiln
