#pragma once
// The simulation's rotation type. Orientations are built from Euler angles in degrees (Euler)
// or a viewing direction (LookRotation), combined with the product and read back with
// eulerAngles. Two Euler conventions live side by side: the degree pair Euler / eulerAngles
// (applied to a vector: Z first, then X, then Y) and the radian constructors (qX * qY * qZ).
// All arithmetic lives in HQuaternion.cpp under the library's strict float rules; static
// operations with a final `result` parameter call the form that returns the result.

#include "base/Determinism.h"
#include "sim/math/HVector3.h"

#include <cstdint>
#include <string>

namespace KilnEngineNetStandard {

struct HVector4;
struct HMatrix3;

struct HQuaternion {
    HVector3 Xyz;
    float w = 0.0f;

    constexpr HQuaternion() = default;
    constexpr HQuaternion(HVector3 v, float w_) : Xyz(v), w(w_) {}
    constexpr HQuaternion(float x_, float y_, float z_, float w_) : Xyz(x_, y_, z_), w(w_) {}
    // From angles in radians about X, Y and Z, composed as qX * qY * qZ.
    HQuaternion(float rotationX, float rotationY, float rotationZ);
    explicit HQuaternion(HVector3 eulerAngles);

    static const HQuaternion Identity;
    static HQuaternion identity();

    float x() const { return Xyz.x; }
    float y() const { return Xyz.y; }
    float z() const { return Xyz.z; }
    void x(float value) { Xyz.x = value; }
    void y(float value) { Xyz.y = value; }
    void z(float value) { Xyz.z = value; }

    float Length() const;
    float LengthSquared() const;
    // In place, no zero test: a zero quaternion becomes four NaNs.
    void Normalize();
    HQuaternion Normalized() const;
    // In place: negates w only (for a unit quaternion, the inverse rotation).
    void Invert();
    HQuaternion Inverted() const;
    // In place: negates x, y and z.
    void Conjugate();
    // (axis x, y, z; angle in radians as W); the axis is (1, 0, 0) for a near-zero rotation.
    HVector4 ToAxisAngle() const;
    void ToAxisAngle(HVector3& axis, float& angle) const;
    // Euler angles in degrees, the inverse of Euler; not wrapped (a yaw of 270 reads -90).
    HVector3 eulerAngles() const;

    static HQuaternion Add(HQuaternion left, HQuaternion right);
    static void Add(const HQuaternion& left, const HQuaternion& right, HQuaternion& result);
    static HQuaternion Sub(HQuaternion left, HQuaternion right);
    static void Sub(const HQuaternion& left, const HQuaternion& right, HQuaternion& result);
    // The product: applied to a vector, right first, then left.
    static HQuaternion Multiply(HQuaternion left, HQuaternion right);
    static void Multiply(const HQuaternion& left, const HQuaternion& right, HQuaternion& result);
    static HQuaternion Multiply(HQuaternion quaternion, float scale);
    static void Multiply(const HQuaternion& quaternion, float scale, HQuaternion& result);
    static HQuaternion Conjugate(HQuaternion q);
    static void Conjugate(const HQuaternion& q, HQuaternion& result);
    // The true inverse; a zero quaternion is returned unchanged.
    static HQuaternion Invert(HQuaternion q);
    static void Invert(const HQuaternion& q, HQuaternion& result);
    // No zero test.
    static HQuaternion Normalize(HQuaternion q);
    static void Normalize(const HQuaternion& q, HQuaternion& result);
    // Angle in radians; a zero axis gives Identity.
    static HQuaternion FromAxisAngle(HVector3 axis, float angle);
    static HQuaternion FromEulerAngles(float pitch, float yaw, float roll);
    static HQuaternion FromEulerAngles(HVector3 eulerAngles);
    static void FromEulerAngles(const HVector3& eulerAngles, HQuaternion& result);
    static HQuaternion FromMatrix(const HMatrix3& matrix);
    static void FromMatrix(const HMatrix3& matrix, HQuaternion& result);
    // Along the shorter arc; blend is not clamped.
    static HQuaternion Slerp(HQuaternion q1, HQuaternion q2, float blend);
    // The rotation whose forward axis points along forward; not normalised afterwards.
    static HQuaternion LookRotation(HVector3 forward, HVector3 upwards);
    // From Euler angles in degrees.
    static HQuaternion Euler(HVector3 euler);
    // Euler angles in radians, not wrapped.
    static HVector3 ToEulerRad(HQuaternion rotation);
    // Euler angles in degrees, each wrapped into [0, 360].
    static HVector3 ToEulerAngles(HQuaternion quaternion);

    bool Equals(const HQuaternion& other) const;
    // hash(Xyz) * 397 ^ hash(w).
    int32_t GetHashCode() const;
    // "V: (x, y, z), W: w".
    std::string ToString() const;
};

inline constexpr HQuaternion HQuaternion::Identity{0.0f, 0.0f, 0.0f, 1.0f};
static_assert(sizeof(HQuaternion) == 16);

HQuaternion operator+(HQuaternion left, HQuaternion right);
HQuaternion operator-(HQuaternion left, HQuaternion right);
HQuaternion operator*(HQuaternion left, HQuaternion right);
HQuaternion operator*(HQuaternion quaternion, float scale);
HQuaternion operator*(float scale, HQuaternion quaternion);
// Xyz compared as HVector3 equality, then w; exact.
bool operator==(HQuaternion left, HQuaternion right);
bool operator!=(HQuaternion left, HQuaternion right);

}  // namespace KilnEngineNetStandard
