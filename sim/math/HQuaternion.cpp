/*
 * Implements quaternion arithmetic and the conversions between quaternions and axis-angle pairs,
 * Euler angles, rotation matrices and viewing directions. The vector part is Xyz and the scalar
 * part w, and most rotation formulas expect unit length. Two Euler conventions live side by side:
 * the constructors and FromEulerAngles take radians and multiply in X, Y, Z order, while Euler
 * takes degrees and uses the Y, X, Z order that ToEulerRad undoes. The overloads with a result
 * parameter and the operators forward to the value-returning forms, so the arithmetic is kept in
 * one place.
 */
#include "sim/math/HQuaternion.h"

#include "base/CMath.h"
#include "base/Determinism.h"
#include "sim/math/HMathf.h"
#include "sim/math/HMathfInternal.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/HVector4.h"

#include <cmath>
#include <string>

namespace KilnEngineNetStandard {

namespace {

// The float of HMathf::PI / 2 (bits 0x3FC90FDB): the pitch of the two singular Euler branches.
constexpr float kHalfPi = 1.57079637f;

// Sine in s and cosine in c of half a rotation angle: a unit axis times s gives Xyz, and c gives
// w.
struct HalfAngle {
    float s;
    float c;
};

// Sine and cosine of angle / 2, the halving in float, each function through double precision.
HalfAngle SinCosOfHalf(float angle) {
    const float half = angle * 0.5f;
    return HalfAngle{HMathf::Sin(half), HMathf::Cos(half)};
}

// qX * qY * qZ from radians.
HQuaternion FromRadiansXyz(float rotationX, float rotationY, float rotationZ) {
    const HalfAngle a1 = SinCosOfHalf(rotationX);
    const HalfAngle a2 = SinCosOfHalf(rotationY);
    const HalfAngle a3 = SinCosOfHalf(rotationZ);
    const float s1 = a1.s, c1 = a1.c, s2 = a2.s, c2 = a2.c, s3 = a3.s, c3 = a3.c;
    return HQuaternion((s1 * c2) * c3 + (c1 * s2) * s3, (c1 * s2) * c3 - (s1 * c2) * s3,
                       (c1 * c2) * s3 + (s1 * s2) * c3, (c1 * c2) * c3 - (s1 * s2) * s3);
}

// qY * qX * qZ from radians: applied to a vector, Z first, then X, then Y.
HQuaternion FromEulerRad(HVector3 euler) {
    const HalfAngle ax = SinCosOfHalf(euler.x);
    const HalfAngle ay = SinCosOfHalf(euler.y);
    const HalfAngle az = SinCosOfHalf(euler.z);
    const float sx = ax.s, cx = ax.c, sy = ay.s, cy = ay.c, sz = az.s, cz = az.c;
    return HQuaternion((sx * cy) * cz + (cx * sy) * sz, (cx * sy) * cz - (sx * cy) * sz,
                       (cx * cy) * sz - (sx * sy) * cz, (cx * cy) * cz + (sx * sy) * sz);
}

// While above 360 subtract 360, then while below 0 add 360; exactly 360 stays.
float WrapDegrees(float angle) {
    while (angle > 360.0f) angle -= 360.0f;
    while (angle < 0.0f) angle += 360.0f;
    // The result can be exactly 360 for a tiny negative input as well: -0.000001 + 360 rounds to
    // 360 in float.
    return angle;
}

}  // namespace

// Takes radians in X, Y, Z order. The same three numbers given to Euler are read as degrees and
// combined in another order, so the two are not interchangeable.
HQuaternion::HQuaternion(float rotationX, float rotationY, float rotationZ)
    : HQuaternion(FromRadiansXyz(rotationX, rotationY, rotationZ)) {}
HQuaternion::HQuaternion(HVector3 eulerAngles)
    : HQuaternion(FromRadiansXyz(eulerAngles.x, eulerAngles.y, eulerAngles.z)) {}

HQuaternion HQuaternion::identity() { return Identity; }

float HQuaternion::Length() const { return HMathf::Sqrt(LengthSquared()); }
float HQuaternion::LengthSquared() const { return w * w + Xyz.LengthSquared(); }

// Needs a length above zero: 1 / 0 would turn the components into NaN. Slerp tests the length
// beforehand, and ToAxisAngle calls this only when w alone already exceeds 1 in size.
void HQuaternion::Normalize() {
    const float k = 1.0f / Length();
    Xyz = Xyz * k;
    w = k * w;
}
HQuaternion HQuaternion::Normalized() const {
    HQuaternion copy = *this;
    copy.Normalize();
    return copy;
}

// Negating w instead of Xyz gives the negative of the conjugate, which for a unit quaternion is
// the same inverse rotation. Nothing is divided by the squared length, so unit length is required.
// The signs differ from the static Invert: the identity gives w = -1 here and w = 1 there.
void HQuaternion::Invert() { w = -w; }
HQuaternion HQuaternion::Inverted() const { return HQuaternion(Xyz, -w); }
void HQuaternion::Conjugate() { Xyz = -Xyz; }

HVector4 HQuaternion::ToAxisAngle() const {
    HQuaternion q = *this;
    // Acos accepts only -1 to 1, so a larger w is scaled down first, on the copy. Other lengths
    // are not corrected, and the axis has unit length only if the quaternion has.
    if (HMathf::Abs(q.w) > 1.0f) q.Normalize();
    const float halfAngle = HMathf::Acos(q.w);
    const float angle = halfAngle + halfAngle;
    const float den = static_cast<float>(std::sqrt(1.0 - static_cast<double>(q.w * q.w)));
    // den is the sine of the half angle. Near zero the axis cannot be recovered, and X stands in
    // for it, which does no harm because the angle is then close to 0 or to a full turn. For w =
    // 0.5 the angle is 120 degrees and den about 0.866.
    const HVector3 axis = den > 9.99999975e-05f ? q.Xyz / den : HVector3(1.0f, 0.0f, 0.0f);
    return HVector4(axis, angle);
}
void HQuaternion::ToAxisAngle(HVector3& axis, float& angle) const {
    const HVector4 axisAngle = ToAxisAngle();
    axis = axisAngle.Xyz();
    angle = axisAngle.W;
}

// Unlike ToEulerAngles this does not wrap, so negative degrees are possible. The result suits
// Euler, not the constructors.
HVector3 HQuaternion::eulerAngles() const { return ToEulerRad(*this) * HMathf::Rad2Deg; }

HQuaternion HQuaternion::Add(HQuaternion left, HQuaternion right) {
    return HQuaternion(left.Xyz + right.Xyz, left.w + right.w);
}
// Both operands are copied and the sum is finished before the assignment, so result may be the
// same object as left or right. Sub and Multiply work the same way.
void HQuaternion::Add(const HQuaternion& left, const HQuaternion& right, HQuaternion& result) {
    result = Add(left, right);
}
HQuaternion HQuaternion::Sub(HQuaternion left, HQuaternion right) {
    return HQuaternion(left.Xyz - right.Xyz, left.w - right.w);
}
void HQuaternion::Sub(const HQuaternion& left, const HQuaternion& right, HQuaternion& result) {
    result = Sub(left, right);
}

// The cross product makes the order matter: swapping the operands flips the sign of that term. For
// rotations the right operand acts first.
HQuaternion HQuaternion::Multiply(HQuaternion left, HQuaternion right) {
    const HVector3 a = left.Xyz * right.w;
    const HVector3 b = right.Xyz * left.w;
    const HVector3 c = a + b;
    const HVector3 d = HVector3::Cross(left.Xyz, right.Xyz);
    return HQuaternion(c + d, left.w * right.w - HVector3::Dot(left.Xyz, right.Xyz));
}
void HQuaternion::Multiply(const HQuaternion& left, const HQuaternion& right, HQuaternion& result) {
    result = Multiply(left, right);
}
HQuaternion HQuaternion::Multiply(HQuaternion quaternion, float scale) {
    return HQuaternion(quaternion.Xyz.x * scale, quaternion.Xyz.y * scale, quaternion.Xyz.z * scale,
                       quaternion.w * scale);
}
void HQuaternion::Multiply(const HQuaternion& quaternion, float scale, HQuaternion& result) {
    result = Multiply(quaternion, scale);
}

HQuaternion HQuaternion::Conjugate(HQuaternion q) { return HQuaternion(-q.Xyz, q.w); }
void HQuaternion::Conjugate(const HQuaternion& q, HQuaternion& result) { result = Conjugate(q); }

// Conjugate divided by the squared length, so the input need not have unit length: w = 2 alone
// gives s = 4, k = 0.25 and w = 0.5. A zero quaternion has no inverse and is returned unchanged.
HQuaternion HQuaternion::Invert(HQuaternion q) {
    const float s = q.LengthSquared();
    if (s == 0.0f) return q;
    const float k = 1.0f / s;
    return HQuaternion(q.Xyz.x * -k, q.Xyz.y * -k, q.Xyz.z * -k, k * q.w);
}
void HQuaternion::Invert(const HQuaternion& q, HQuaternion& result) { result = Invert(q); }

HQuaternion HQuaternion::Normalize(HQuaternion q) { return q.Normalized(); }
void HQuaternion::Normalize(const HQuaternion& q, HQuaternion& result) { result = Normalize(q); }

// The axis may have any length except zero, which yields Identity. An axis of (0, 2, 0) with an
// angle of pi gives (0, 1, 0) and a w of about 0.
HQuaternion HQuaternion::FromAxisAngle(HVector3 axis, float angle) {
    if (axis.LengthSquared() == 0.0f) return Identity;
    axis.Normalize();
    const HalfAngle half = SinCosOfHalf(angle);
    return Normalize(HQuaternion(axis * half.s, half.c));
}

HQuaternion HQuaternion::FromEulerAngles(float pitch, float yaw, float roll) { return HQuaternion(pitch, yaw, roll); }
HQuaternion HQuaternion::FromEulerAngles(HVector3 eulerAngles) { return HQuaternion(eulerAngles); }
void HQuaternion::FromEulerAngles(const HVector3& eulerAngles, HQuaternion& result) {
    result = FromEulerAngles(eulerAngles);
}

// Expects a rotation without scale, since the result is not normalized. The signs of the
// differences fit a matrix applied to column vectors; passing the transpose gives the inverse
// rotation.
HQuaternion HQuaternion::FromMatrix(const HMatrix3& matrix) {
    const float m00 = matrix.Row0.x, m01 = matrix.Row0.y, m02 = matrix.Row0.z;
    const float m10 = matrix.Row1.x, m11 = matrix.Row1.y, m12 = matrix.Row1.z;
    const float m20 = matrix.Row2.x, m21 = matrix.Row2.y, m22 = matrix.Row2.z;
    const float trace = matrix.Trace();
    HQuaternion q;
    // r is twice the size of the component found first, and the others are divided by it. The
    // branches choose a component that is not small, so the divisor stays well away from zero. The
    // identity has trace 3, so r = 2, w = 1 and Xyz is zero.
    if (trace > 0.0f) {
        const float r = HMathf::Sqrt(trace + 1.0f);
        q.w = (r * 2.0f) * 0.25f;
        const float k = 1.0f / (r * 2.0f);
        q.Xyz = HVector3(k * (m21 - m12), k * (m02 - m20), k * (m10 - m01));
    } else if (m00 > m11 && m00 > m22) {
        const float r = HMathf::Sqrt(((m00 + 1.0f) - m11) - m22);
        const float k = 1.0f / (r * 2.0f);
        q.Xyz = HVector3((r * 2.0f) * 0.25f, k * (m01 + m10), k * (m02 + m20));
        q.w = k * (m21 - m12);
    } else if (m11 > m22) {
        const float r = HMathf::Sqrt(((m11 + 1.0f) - m00) - m22);
        const float k = 1.0f / (r * 2.0f);
        q.Xyz = HVector3(k * (m01 + m10), (r * 2.0f) * 0.25f, k * (m12 + m21));
        q.w = k * (m02 - m20);
    } else {
        const float r = HMathf::Sqrt(((m22 + 1.0f) - m00) - m11);
        const float k = 1.0f / (r * 2.0f);
        q.Xyz = HVector3(k * (m02 + m20), k * (m12 + m21), (r * 2.0f) * 0.25f);
        q.w = k * (m10 - m01);
    }
    return q;
}
void HQuaternion::FromMatrix(const HMatrix3& matrix, HQuaternion& result) { result = FromMatrix(matrix); }

HQuaternion HQuaternion::Slerp(HQuaternion q1, HQuaternion q2, float blend) {
    if (q1.LengthSquared() == 0.0f) return q2.LengthSquared() == 0.0f ? Identity : q2;
    if (q2.LengthSquared() == 0.0f) return q1;
    float cosHalfAngle = q1.w * q2.w + HVector3::Dot(q1.Xyz, q2.Xyz);
    // Equal or opposite unit quaternions are the same rotation, so blend has no effect and q1 is
    // the answer. This also keeps the Acos below inside its range.
    if (cosHalfAngle >= 1.0f || cosHalfAngle <= -1.0f) return q1;
    if (cosHalfAngle < 0.0f) {
        // The shorter arc: q2 and -q2 are the same rotation.
        q2.Xyz = -q2.Xyz;
        q2.w = -q2.w;
        cosHalfAngle = -cosHalfAngle;
    }
    float blendA;
    float blendB;
    // With a cosine of 0.5 the half angle is 60 degrees, and a blend of 0.5 gives both weights sin
    // 30 / sin 60, about 0.577. blend is not clamped; values outside 0 to 1 extrapolate.
    if (cosHalfAngle < 0.99f) {
        const float halfAngle = HMathf::Acos(cosHalfAngle);
        const float oneOverSin = 1.0f / HMathf::Sin(halfAngle);
        blendA = oneOverSin * HMathf::Sin((1.0f - blend) * halfAngle);
        blendB = oneOverSin * HMathf::Sin(halfAngle * blend);
    } else {
        // Nearly parallel: a linear blend avoids dividing by a vanishing sine.
        blendA = 1.0f - blend;
        blendB = blend;
    }
    // The linear weights give a result slightly shorter than unit length, so it is normalized; a
    // zero sum becomes Identity.
    const HQuaternion r(q1.Xyz * blendA + q2.Xyz * blendB, blendA * q1.w + blendB * q2.w);
    return r.LengthSquared() > 0.0f ? Normalize(r) : Identity;
}

// r, u and f are the directions to which the X, Y and Z axes are turned, so positive Z ends up
// along forward. forward must not be zero or parallel to upwards. For forward (1, 0, 0) and
// upwards (0, 1, 0), r is (0, 0, -1) and t is 1, which gives y and w of about 0.707: a quarter
// turn about Y.
HQuaternion HQuaternion::LookRotation(HVector3 forward, HVector3 upwards) {
    forward.Normalize();
    const HVector3 f = HVector3::Normalize(forward);
    const HVector3 r = HVector3::Normalize(HVector3::Cross(upwards, f));
    const HVector3 u = HVector3::Cross(f, r);
    const float t = (r.x + u.y) + f.z;
    if (t > 0.0f) {
        const float s = HMathf::Sqrt(t + 1.0f);
        const float d = 0.5f / s;
        return HQuaternion((u.z - f.y) * d, (f.x - r.z) * d, (r.y - u.x) * d, s * 0.5f);
    }
    // As in FromMatrix, the largest diagonal element picks the component to divide by. Turning to
    // face (0, 0, -1) gives the diagonal -1, 1, -1, so the u.y branch runs with s = 2, y = 1 and w
    // = 0.
    if (r.x >= f.z && r.x >= u.y) {
        const float s = HMathf::Sqrt(((r.x + 1.0f) - u.y) - f.z);
        const float d = 0.5f / s;
        return HQuaternion(s * 0.5f, (r.y + u.x) * d, (f.x + r.z) * d, (u.z - f.y) * d);
    }
    if (u.y > f.z) {
        const float s = HMathf::Sqrt(((u.y + 1.0f) - r.x) - f.z);
        const float d = 0.5f / s;
        return HQuaternion((r.y + u.x) * d, s * 0.5f, (f.y + u.z) * d, (f.x - r.z) * d);
    }
    const float s = HMathf::Sqrt(((f.z + 1.0f) - r.x) - u.y);
    const float d = 0.5f / s;
    return HQuaternion((f.x + r.z) * d, (f.y + u.z) * d, s * 0.5f, (r.y - u.x) * d);
}

HQuaternion HQuaternion::Euler(HVector3 euler) { return FromEulerRad(euler * HMathf::Deg2Rad); }

HVector3 HQuaternion::ToEulerRad(HQuaternion rotation) {
    const float x = rotation.Xyz.x, y = rotation.Xyz.y, z = rotation.Xyz.z, w = rotation.w;
    const float unit = ((x * x + y * y) + z * z) + w * w;
    const float test = x * w - y * z;
    // test / unit is half the sine of the pitch, so this branch starts at a sine of 0.999, about
    // 87.4 degrees, and reports exactly 90. Yaw 30 and roll 10 at that pitch come back as yaw 20
    // and roll 0.
    if (test > unit * 0.4995f) {
        // At a pitch of +-90 degrees yaw and roll turn about one axis: all of it is read as yaw.
        const float a = HMathf::Atan2(y, x);
        return HVector3(kHalfPi, a + a, 0.0f);
    }
    if (test < unit * -0.4995f) return HVector3(-kHalfPi, HMathf::Atan2(y, x) * -2.0f, 0.0f);
    // Unlike the test above, these formulas do not divide by unit, so they hold for unit
    // quaternions only.
    const float yy = y * y + x * x;
    const float zz = z * z + x * x;
    const float sinPitch = w * x - y * z;
    const float yaw = HMathf::Atan2((w + w) * y + (z + z) * x, 1.0f - (yy + yy));
    const float pitch = HMathf::Asin(sinPitch + sinPitch);
    const float roll = HMathf::Atan2((w + w) * z + y * (x + x), 1.0f - (zz + zz));
    return HVector3(pitch, yaw, roll);
}

// Wraps each angle into 0 to 360, so a pitch of -90 is reported as 270.
HVector3 HQuaternion::ToEulerAngles(HQuaternion quaternion) {
    const HVector3 degrees = ToEulerRad(quaternion) * HMathf::Rad2Deg;
    return HVector3(WrapDegrees(degrees.x), WrapDegrees(degrees.y), WrapDegrees(degrees.z));
}

// Compares components, not rotations: q and -q turn a vector alike but are unequal here.
// GetHashCode draws on the same Xyz and w and has to stay in step with this.
bool HQuaternion::Equals(const HQuaternion& other) const { return Xyz == other.Xyz && w == other.w; }

int32_t HQuaternion::GetHashCode() const {
    return HMathfInternal::HashCombine(Xyz.GetHashCode(), HMathfInternal::FloatHash(w));
}

std::string HQuaternion::ToString() const { return "V: " + Xyz.ToString() + ", W: " + HMathfInternal::FormatFloat(w); }

HQuaternion operator+(HQuaternion left, HQuaternion right) { return HQuaternion::Add(left, right); }
HQuaternion operator-(HQuaternion left, HQuaternion right) { return HQuaternion::Sub(left, right); }
HQuaternion operator*(HQuaternion left, HQuaternion right) { return HQuaternion::Multiply(left, right); }
HQuaternion operator*(HQuaternion quaternion, float scale) { return HQuaternion::Multiply(quaternion, scale); }
HQuaternion operator*(float scale, HQuaternion quaternion) { return HQuaternion::Multiply(quaternion, scale); }
bool operator==(HQuaternion left, HQuaternion right) { return left.Equals(right); }
bool operator!=(HQuaternion left, HQuaternion right) { return !left.Equals(right); }

}  // namespace KilnEngineNetStandard
