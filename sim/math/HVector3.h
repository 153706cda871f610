#pragma once
// The simulation's three-component float vector. All arithmetic lives in HVector3.cpp so that
// it is compiled under the library's strict float rules whatever the caller's build flags.
// Static operations come in two forms with one arithmetic: one returns the result, the other
// writes it to a final `result` parameter (the second calls the first, so `result` may alias
// an operand).

#include "base/Determinism.h"
#include "sim/math/HMathfInternal.h"
#include "sim/math/HVector2.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace KilnEngineNetStandard {

struct HVector4;
struct HQuaternion;
struct HMatrix3;
struct HMatrix4x4;

struct HVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr HVector3() = default;
    constexpr explicit HVector3(float value) : x(value), y(value), z(value) {}
    constexpr HVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // (v.x, v.y, 0). Explicit: the implicit conversion is HVector2's own.
    constexpr explicit HVector3(HVector2 v) : x(v.x), y(v.y), z(0.0f) {}
    // (v.X, v.Y, v.Z); W is dropped.
    explicit HVector3(const HVector4& v);

    static constexpr float kEpsilon = 9.99999975e-06f;            // 0x3727C5AC
    static constexpr float kEpsilonNormalSqrt = 1e-15f;           // 0x26901D7D

    static const HVector3 UnitX;
    static const HVector3 UnitY;
    static const HVector3 UnitZ;
    static const HVector3 Zero;
    static const HVector3 One;
    static constexpr int32_t SizeInBytes = 12;

    static const HVector3 zeroVector;
    static const HVector3 oneVector;
    static const HVector3 upVector;
    static const HVector3 downVector;
    static const HVector3 leftVector;
    static const HVector3 rightVector;
    static const HVector3 forwardVector;
    static const HVector3 backVector;
    static const HVector3 positiveInfinityVector;
    static const HVector3 negativeInfinityVector;
    static HVector3 zero();
    static HVector3 one();
    static HVector3 up();
    static HVector3 down();
    static HVector3 left();
    static HVector3 right();
    static HVector3 forward();
    static HVector3 back();
    static HVector3 positiveInfinity();
    static HVector3 negativeInfinity();

    // Component access by index (0 = x, 1 = y, 2 = z). Reading another index throws
    // IndexOutOfRangeException "You tried to access this vector at index: <i>", writing one
    // "You tried to set this vector at index: <i>".
    using ComponentRef = VectorComponentRef<HVector3>;
    float operator[](int32_t index) const;
    ComponentRef operator[](int32_t index) { return ComponentRef(*this, index); }

    float Length() const;
    float LengthSquared() const;
    // In place, no zero test: (0, 0, 0) becomes (NaN, NaN, NaN).
    void Normalize();
    HVector3 Normalized() const;
    void NormalizeFast();

    static HVector3 Add(HVector3 a, HVector3 b);
    static void Add(const HVector3& a, const HVector3& b, HVector3& result);
    static HVector3 Subtract(HVector3 a, HVector3 b);
    static void Subtract(const HVector3& a, const HVector3& b, HVector3& result);
    static HVector3 Multiply(HVector3 vector, float scale);
    static void Multiply(const HVector3& vector, float scale, HVector3& result);
    static HVector3 Multiply(HVector3 vector, HVector3 scale);
    static void Multiply(const HVector3& vector, const HVector3& scale, HVector3& result);
    static HVector3 Divide(HVector3 vector, float scale);
    static void Divide(const HVector3& vector, float scale, HVector3& result);
    static HVector3 Divide(HVector3 vector, HVector3 scale);
    static void Divide(const HVector3& vector, const HVector3& scale, HVector3& result);
    static HVector3 ComponentMin(HVector3 a, HVector3 b);
    static void ComponentMin(const HVector3& a, const HVector3& b, HVector3& result);
    static HVector3 ComponentMax(HVector3 a, HVector3 b);
    static void ComponentMax(const HVector3& a, const HVector3& b, HVector3& result);
    // By squared length: a tie gives right.
    static HVector3 MagnitudeMin(HVector3 left, HVector3 right);
    static void MagnitudeMin(const HVector3& left, const HVector3& right, HVector3& result);
    // By squared length: a tie gives left.
    static HVector3 MagnitudeMax(HVector3 left, HVector3 right);
    static void MagnitudeMax(const HVector3& left, const HVector3& right, HVector3& result);
    static HVector3 Min(HVector3 left, HVector3 right);
    static HVector3 Max(HVector3 left, HVector3 right);
    static HVector3 Clamp(HVector3 vec, HVector3 min, HVector3 max);
    static void Clamp(const HVector3& vec, const HVector3& min, const HVector3& max, HVector3& result);
    static float Distance(HVector3 vec1, HVector3 vec2);
    static void Distance(const HVector3& vec1, const HVector3& vec2, float& result);
    static float DistanceSquared(HVector3 vec1, HVector3 vec2);
    static void DistanceSquared(const HVector3& vec1, const HVector3& vec2, float& result);
    static HVector3 Normalize(HVector3 vec);
    static void Normalize(const HVector3& vec, HVector3& result);
    static HVector3 NormalizeFast(HVector3 vec);
    static void NormalizeFast(const HVector3& vec, HVector3& result);
    static float Dot(HVector3 left, HVector3 right);
    static void Dot(const HVector3& left, const HVector3& right, float& result);
    static HVector3 Cross(HVector3 left, HVector3 right);
    static void Cross(const HVector3& left, const HVector3& right, HVector3& result);
    // blend is not clamped.
    static HVector3 Lerp(HVector3 a, HVector3 b, float blend);
    static void Lerp(const HVector3& a, const HVector3& b, float blend, HVector3& result);
    static HVector3 BaryCentric(HVector3 a, HVector3 b, HVector3 c, float u, float v);
    static void BaryCentric(const HVector3& a, const HVector3& b, const HVector3& c, float u, float v,
                            HVector3& result);

    // Row vector times the upper-left 3x3 block; translation ignored.
    static HVector3 TransformVector(HVector3 vec, const HMatrix4x4& mat);
    static void TransformVector(const HVector3& vec, const HMatrix4x4& mat, HVector3& result);
    // Inverts mat (throws as HMatrix4x4::Invert does for a singular matrix, writing nothing).
    static HVector3 TransformNormal(HVector3 norm, const HMatrix4x4& mat);
    static void TransformNormal(const HVector3& norm, const HMatrix4x4& mat, HVector3& result);
    // Each row of invMat's upper-left 3x3 block dotted with norm.
    static HVector3 TransformNormalInverse(HVector3 norm, const HMatrix4x4& invMat);
    static void TransformNormalInverse(const HVector3& norm, const HMatrix4x4& invMat, HVector3& result);
    // TransformVector plus the translation row.
    static HVector3 TransformPosition(HVector3 pos, const HMatrix4x4& mat);
    static void TransformPosition(const HVector3& pos, const HMatrix4x4& mat, HVector3& result);
    // Row vector times the matrix.
    static HVector3 Transform(HVector3 vec, const HMatrix3& mat);
    static void Transform(const HVector3& vec, const HMatrix3& mat, HVector3& result);
    // Matrix times the column vector.
    static HVector3 Transform(const HMatrix3& mat, HVector3 vec);
    static void Transform(const HMatrix3& mat, const HVector3& vec, HVector3& result);
    // Rotation by a quaternion (not normalised first).
    static HVector3 Transform(HVector3 vec, const HQuaternion& quat);
    static void Transform(const HVector3& vec, const HQuaternion& quat, HVector3& result);
    // (x, y, z, 1) transformed by mat, then divided by W.
    static HVector3 TransformPerspective(HVector3 vec, const HMatrix4x4& mat);
    static void TransformPerspective(const HVector3& vec, const HMatrix4x4& mat, HVector3& result);
    // Unsigned angle in radians, in [0, pi]; NaN for a zero-length vector.
    static float CalculateAngle(HVector3 first, HVector3 second);
    static void CalculateAngle(const HVector3& first, const HVector3& second, float& result);
    // World point to viewport point through a world-view-projection matrix.
    static HVector3 Project(HVector3 vector, float x, float y, float width, float height, float minZ,
                            float maxZ, const HMatrix4x4& worldViewProjection);
    // Viewport point to world point through the inverse world-view-projection matrix.
    static HVector3 Unproject(HVector3 vector, float x, float y, float width, float height, float minZ,
                              float maxZ, const HMatrix4x4& inverseWorldViewProjection);
    static float Magnitude(HVector3 vector);
    static float SqrMagnitude(HVector3 vector);

    bool Equals(const HVector3& other) const;
    // ((hash(x) * 397) ^ hash(y)) * 397 ^ hash(z).
    int32_t GetHashCode() const;
    // "(x, y, z)".
    std::string ToString() const;
    std::string ToString(std::string_view format) const;

private:
    template <typename>
    friend class VectorComponentRef;
    float Get(int32_t index) const;
    void Set(int32_t index, float value);
};

inline constexpr HVector3 HVector3::UnitX{1.0f, 0.0f, 0.0f};
inline constexpr HVector3 HVector3::UnitY{0.0f, 1.0f, 0.0f};
inline constexpr HVector3 HVector3::UnitZ{0.0f, 0.0f, 1.0f};
inline constexpr HVector3 HVector3::Zero{0.0f, 0.0f, 0.0f};
inline constexpr HVector3 HVector3::One{1.0f, 1.0f, 1.0f};
inline constexpr HVector3 HVector3::zeroVector{0.0f, 0.0f, 0.0f};
inline constexpr HVector3 HVector3::oneVector{1.0f, 1.0f, 1.0f};
inline constexpr HVector3 HVector3::upVector{0.0f, 1.0f, 0.0f};
inline constexpr HVector3 HVector3::downVector{0.0f, -1.0f, 0.0f};
inline constexpr HVector3 HVector3::leftVector{-1.0f, 0.0f, 0.0f};
inline constexpr HVector3 HVector3::rightVector{1.0f, 0.0f, 0.0f};
inline constexpr HVector3 HVector3::forwardVector{0.0f, 0.0f, 1.0f};
inline constexpr HVector3 HVector3::backVector{0.0f, 0.0f, -1.0f};
inline constexpr HVector3 HVector3::positiveInfinityVector{std::numeric_limits<float>::infinity(),
                                                           std::numeric_limits<float>::infinity(),
                                                           std::numeric_limits<float>::infinity()};
inline constexpr HVector3 HVector3::negativeInfinityVector{-std::numeric_limits<float>::infinity(),
                                                           -std::numeric_limits<float>::infinity(),
                                                           -std::numeric_limits<float>::infinity()};
static_assert(sizeof(HVector3) == HVector3::SizeInBytes);

HVector3 operator+(HVector3 left, HVector3 right);
HVector3 operator-(HVector3 left, HVector3 right);
HVector3 operator-(HVector3 vec);
HVector3 operator*(HVector3 vec, float scale);
HVector3 operator*(float scale, HVector3 vec);
HVector3 operator*(HVector3 vec, HVector3 scale);
HVector3 operator*(HVector3 vec, const HMatrix3& mat);
HVector3 operator*(const HMatrix3& mat, HVector3 vec);
HVector3 operator*(const HQuaternion& quat, HVector3 vec);
HVector3 operator/(HVector3 vec, float scale);
// Exact IEEE equality of x, y and z.
bool operator==(HVector3 left, HVector3 right);
bool operator!=(HVector3 left, HVector3 right);

}  // namespace KilnEngineNetStandard
