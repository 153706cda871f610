#pragma once
// The simulation's two-dimensional float vector. All arithmetic lives in HVector2.cpp so that
// it is compiled under the library's strict float rules whatever the caller's build flags.
// Static operations come in two forms with one arithmetic: one returns the result, the other
// writes it to a final `result` parameter (the second calls the first, so `result` may alias
// an operand).

#include "base/Determinism.h"
#include "sim/math/HMathfInternal.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace KilnEngineNetStandard {

struct HVector3;
struct HQuaternion;

struct HVector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr HVector2() = default;
    constexpr explicit HVector2(float value) : x(value), y(value) {}
    constexpr HVector2(float x_, float y_) : x(x_), y(y_) {}
    // Conversion from a three-component vector: z is dropped.
    HVector2(const HVector3& v);  // NOLINT(google-explicit-constructor): implicit, as callers expect
    // Conversion to a three-component vector: (x, y, 0).
    operator HVector3() const;  // NOLINT(google-explicit-constructor)

    static const HVector2 UnitX;
    static const HVector2 UnitY;
    static const HVector2 Zero;
    static const HVector2 One;
    static const HVector2 zeroVector;
    static constexpr int32_t SizeInBytes = 8;
    static HVector2 zero();

    // Component access by index (0 = x, 1 = y). Reading another index throws
    // IndexOutOfRangeException "You tried to access this vector at index: <i>", writing one
    // "You tried to set this vector at index: <i>".
    using ComponentRef = VectorComponentRef<HVector2>;
    float operator[](int32_t index) const;
    ComponentRef operator[](int32_t index) { return ComponentRef(*this, index); }

    float Length() const;
    float LengthSquared() const;
    // In place; a vector equal to (0, 0) (negative zeros included) is left unchanged.
    void Normalize();
    HVector2 Normalized() const;
    void NormalizeFast();

    static HVector2 Add(HVector2 a, HVector2 b);
    static void Add(const HVector2& a, const HVector2& b, HVector2& result);
    static HVector2 Subtract(HVector2 a, HVector2 b);
    static void Subtract(const HVector2& a, const HVector2& b, HVector2& result);
    static HVector2 Multiply(HVector2 vector, float scale);
    static void Multiply(const HVector2& vector, float scale, HVector2& result);
    static HVector2 Multiply(HVector2 vector, HVector2 scale);
    static void Multiply(const HVector2& vector, const HVector2& scale, HVector2& result);
    static HVector2 Divide(HVector2 vector, float scale);
    static void Divide(const HVector2& vector, float scale, HVector2& result);
    static HVector2 Divide(HVector2 vector, HVector2 scale);
    static void Divide(const HVector2& vector, const HVector2& scale, HVector2& result);
    static HVector2 ComponentMin(HVector2 a, HVector2 b);
    static void ComponentMin(const HVector2& a, const HVector2& b, HVector2& result);
    static HVector2 ComponentMax(HVector2 a, HVector2 b);
    static void ComponentMax(const HVector2& a, const HVector2& b, HVector2& result);
    // By squared length: a tie gives right.
    static HVector2 MagnitudeMin(HVector2 left, HVector2 right);
    static void MagnitudeMin(const HVector2& left, const HVector2& right, HVector2& result);
    // By squared length: a tie gives left.
    static HVector2 MagnitudeMax(HVector2 left, HVector2 right);
    static void MagnitudeMax(const HVector2& left, const HVector2& right, HVector2& result);
    static HVector2 Min(HVector2 left, HVector2 right);
    static HVector2 Max(HVector2 left, HVector2 right);
    static HVector2 Clamp(HVector2 vec, HVector2 min, HVector2 max);
    static void Clamp(const HVector2& vec, const HVector2& min, const HVector2& max, HVector2& result);
    static float Distance(HVector2 vec1, HVector2 vec2);
    static void Distance(const HVector2& vec1, const HVector2& vec2, float& result);
    static float DistanceSquared(HVector2 vec1, HVector2 vec2);
    static void DistanceSquared(const HVector2& vec1, const HVector2& vec2, float& result);
    // No zero test: (0, 0) gives (NaN, NaN).
    static HVector2 Normalize(HVector2 vec);
    static void Normalize(const HVector2& vec, HVector2& result);
    static HVector2 NormalizeFast(HVector2 vec);
    static void NormalizeFast(const HVector2& vec, HVector2& result);
    static float Dot(HVector2 left, HVector2 right);
    static void Dot(const HVector2& left, const HVector2& right, float& result);
    static float PerpDot(HVector2 left, HVector2 right);
    static void PerpDot(const HVector2& left, const HVector2& right, float& result);
    // blend is not clamped.
    static HVector2 Lerp(HVector2 a, HVector2 b, float blend);
    static void Lerp(const HVector2& a, const HVector2& b, float blend, HVector2& result);
    static HVector2 BaryCentric(HVector2 a, HVector2 b, HVector2 c, float u, float v);
    static void BaryCentric(const HVector2& a, const HVector2& b, const HVector2& c, float u, float v,
                            HVector2& result);
    // Rotation by a quaternion: quat * (x, y, 0, 0) * inverse(quat), keeping x and y.
    static HVector2 Transform(HVector2 vec, const HQuaternion& quat);
    static void Transform(const HVector2& vec, const HQuaternion& quat, HVector2& result);
    // Polar angle of a minus polar angle of b, in radians, not wrapped: in (-2 pi, 2 pi).
    static float Angle(HVector2 a, HVector2 b);
    // Throws base::Exception "<expected> not in range of <actual> (range: <range>)" when a
    // component of actual lies outside expected +- range (the edge passes).
    static void AssertApproximately(HVector2 expected, HVector2 actual, float range);

    bool Equals(const HVector2& other) const;
    // (hash(x) * 397) ^ hash(y).
    int32_t GetHashCode() const;
    // "(x, y)".
    std::string ToString() const;
    std::string ToString(std::string_view format) const;

private:
    template <typename>
    friend class VectorComponentRef;
    float Get(int32_t index) const;
    void Set(int32_t index, float value);
};

inline constexpr HVector2 HVector2::UnitX{1.0f, 0.0f};
inline constexpr HVector2 HVector2::UnitY{0.0f, 1.0f};
inline constexpr HVector2 HVector2::Zero{0.0f, 0.0f};
inline constexpr HVector2 HVector2::One{1.0f, 1.0f};
inline constexpr HVector2 HVector2::zeroVector{0.0f, 0.0f};
static_assert(sizeof(HVector2) == HVector2::SizeInBytes);

HVector2 operator+(HVector2 left, HVector2 right);
HVector2 operator-(HVector2 left, HVector2 right);
HVector2 operator-(HVector2 vec);
HVector2 operator*(HVector2 vec, float scale);
HVector2 operator*(float scale, HVector2 vec);
HVector2 operator*(HVector2 vec, HVector2 scale);
HVector2 operator/(HVector2 vec, float scale);
// Exact IEEE equality of both components: (0, 0) == (-0, 0), and a NaN component is unequal.
bool operator==(HVector2 left, HVector2 right);
bool operator!=(HVector2 left, HVector2 right);

struct VectorExtensions {
    VectorExtensions() = delete;
    // (y, -x): a quarter turn clockwise.
    static HVector2 Perp2d(HVector2 vector2);
};

}  // namespace KilnEngineNetStandard
