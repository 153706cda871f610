/*
 * Implements three-component float arithmetic and the ways a vector passes through a matrix or a
 * quaternion. Vectors are treated as rows multiplied from the left, so a 4x4 matrix carries its
 * translation in Row3; the overloads that take the HMatrix3 first treat the vector as a column
 * instead. The transforms differ in what they apply: directions skip the translation, positions
 * add it, and the perspective forms also divide by W. As in the two-component type, operators and
 * the forms with a result parameter forward to the value-returning functions. Sums of three terms
 * are grouped explicitly because float addition depends on order, and regrouping one could change
 * the last bits of a result.
 */
#include "sim/math/HVector3.h"

#include "base/CMath.h"
#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "sim/math/HMathHelper.h"
#include "sim/math/HMathf.h"
#include "sim/math/HMathfInternal.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/HMatrix4x4.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HVector4.h"

#include <string>

namespace KilnEngineNetStandard {

// W is dropped without a division, so a homogeneous point must be divided by its W before it is
// converted.
HVector3::HVector3(const HVector4& v) : x(v.X), y(v.Y), z(v.Z) {}

// This and the following accessors return by value, so a caller can modify the result without
// touching the shared constant.
HVector3 HVector3::zero() { return zeroVector; }
HVector3 HVector3::one() { return oneVector; }
HVector3 HVector3::up() { return upVector; }
HVector3 HVector3::down() { return downVector; }
HVector3 HVector3::left() { return leftVector; }
HVector3 HVector3::right() { return rightVector; }
HVector3 HVector3::forward() { return forwardVector; }
HVector3 HVector3::back() { return backVector; }
HVector3 HVector3::positiveInfinity() { return positiveInfinityVector; }
HVector3 HVector3::negativeInfinity() { return negativeInfinityVector; }

// Valid indices are 0 to 2. Any other value, negatives included, leaves the switch through default
// and reaches the throw.
float HVector3::Get(int32_t index) const {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: break;
    }
    throw base::IndexOutOfRangeException("You tried to access this vector at index: " + std::to_string(index));
}

void HVector3::Set(int32_t index, float value) {
    switch (index) {
        case 0: x = value; return;
        case 1: y = value; return;
        case 2: z = value; return;
        default: break;
    }
    throw base::IndexOutOfRangeException("You tried to set this vector at index: " + std::to_string(index));
}

float HVector3::operator[](int32_t index) const { return Get(index); }

float HVector3::Length() const { return HMathf::Sqrt(LengthSquared()); }
// Dot groups its terms the same way, so Dot(v, v) and v.LengthSquared() go through the same steps.
// For (1, 2, 2) the sum is (1 + 4) + 4 = 9, which makes Length 3.
float HVector3::LengthSquared() const { return (x * x + y * y) + z * z; }

void HVector3::Normalize() {
    // The factor is fixed before any component changes, since Length reads all three. There is no
    // zero test, unlike the HVector2 member: a zero vector gets an infinite k and becomes three
    // NaNs.
    const float k = 1.0f / Length();
    x *= k;
    y *= k;
    z *= k;
}

HVector3 HVector3::Normalized() const {
    HVector3 copy = *this;
    copy.Normalize();
    return copy;
}

void HVector3::NormalizeFast() {
    // Works from the squared length and so needs neither the root nor the division of Normalize.
    // The precision of the result is that of InverseSqrtFast.
    const float k = HMathHelper::InverseSqrtFast(LengthSquared());
    x *= k;
    y *= k;
    z *= k;
}

HVector3 HVector3::Add(HVector3 a, HVector3 b) { return HVector3(a.x + b.x, a.y + b.y, a.z + b.z); }
void HVector3::Add(const HVector3& a, const HVector3& b, HVector3& result) { result = Add(a, b); }
HVector3 HVector3::Subtract(HVector3 a, HVector3 b) { return HVector3(a.x - b.x, a.y - b.y, a.z - b.z); }
void HVector3::Subtract(const HVector3& a, const HVector3& b, HVector3& result) { result = Subtract(a, b); }
HVector3 HVector3::Multiply(HVector3 vector, float scale) {
    return HVector3(vector.x * scale, vector.y * scale, vector.z * scale);
}
void HVector3::Multiply(const HVector3& vector, float scale, HVector3& result) { result = Multiply(vector, scale); }
HVector3 HVector3::Multiply(HVector3 vector, HVector3 scale) {
    return HVector3(vector.x * scale.x, vector.y * scale.y, vector.z * scale.z);
}
void HVector3::Multiply(const HVector3& vector, const HVector3& scale, HVector3& result) {
    result = Multiply(vector, scale);
}
// Three separate divisions round each component once, where multiplying by a reciprocal would
// round twice. A zero scale is not rejected and gives infinities or NaN.
HVector3 HVector3::Divide(HVector3 vector, float scale) {
    return HVector3(vector.x / scale, vector.y / scale, vector.z / scale);
}
void HVector3::Divide(const HVector3& vector, float scale, HVector3& result) { result = Divide(vector, scale); }
HVector3 HVector3::Divide(HVector3 vector, HVector3 scale) {
    return HVector3(vector.x / scale.x, vector.y / scale.y, vector.z / scale.z);
}
void HVector3::Divide(const HVector3& vector, const HVector3& scale, HVector3& result) {
    result = Divide(vector, scale);
}

// Mixes components of both inputs: (1, 5, 2) and (3, 4, 2) give (1, 4, 2). A false comparison
// picks b, so a NaN on either side also yields the component of b.
HVector3 HVector3::ComponentMin(HVector3 a, HVector3 b) {
    return HVector3(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
void HVector3::ComponentMin(const HVector3& a, const HVector3& b, HVector3& result) { result = ComponentMin(a, b); }
HVector3 HVector3::ComponentMax(HVector3 a, HVector3 b) {
    return HVector3(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}
void HVector3::ComponentMax(const HVector3& a, const HVector3& b, HVector3& result) { result = ComponentMax(a, b); }

// On equal lengths this returns right and MagnitudeMax returns left, so for a tied pair the two
// calls together still return both vectors. If either length is NaN, both return right.
HVector3 HVector3::MagnitudeMin(HVector3 left, HVector3 right) {
    return left.LengthSquared() < right.LengthSquared() ? left : right;
}
void HVector3::MagnitudeMin(const HVector3& left, const HVector3& right, HVector3& result) {
    result = MagnitudeMin(left, right);
}
HVector3 HVector3::MagnitudeMax(HVector3 left, HVector3 right) {
    return left.LengthSquared() >= right.LengthSquared() ? left : right;
}
void HVector3::MagnitudeMax(const HVector3& left, const HVector3& right, HVector3& result) {
    result = MagnitudeMax(left, right);
}
// Min and Max select a whole vector by its length; for limits per axis use ComponentMin and
// ComponentMax.
HVector3 HVector3::Min(HVector3 left, HVector3 right) { return MagnitudeMin(left, right); }
HVector3 HVector3::Max(HVector3 left, HVector3 right) { return MagnitudeMax(left, right); }

namespace {

// With finite values a blend of 0 returns a, while a blend of 1 may miss b by a rounding because b
// is rebuilt from the difference. The blend is not limited, so 2 gives the point as far beyond b
// as a lies before it.
float LerpComponent(float a, float b, float blend) { return a + (b - a) * blend; }

// The weights are 1 - u - v for a, u for b and v for c, so u = v = 0 gives a. Nothing checks that
// the point stays inside the triangle: negative weights, or a sum above 1, lead outside it.
float BaryCentricComponent(float a, float b, float c, float u, float v) { return (a + (b - a) * u) + (c - a) * v; }

}  // namespace

// Each axis is limited on its own, which can turn the vector as well as shorten it.
HVector3 HVector3::Clamp(HVector3 vec, HVector3 min, HVector3 max) {
    return HVector3(HMathf::Clamp(vec.x, min.x, max.x), HMathf::Clamp(vec.y, min.y, max.y),
                    HMathf::Clamp(vec.z, min.z, max.z));
}
void HVector3::Clamp(const HVector3& vec, const HVector3& min, const HVector3& max, HVector3& result) {
    result = Clamp(vec, min, max);
}

float HVector3::Distance(HVector3 vec1, HVector3 vec2) { return HMathf::Sqrt(DistanceSquared(vec1, vec2)); }
void HVector3::Distance(const HVector3& vec1, const HVector3& vec2, float& result) { result = Distance(vec1, vec2); }
// The direction of the subtraction does not matter, since each difference is squared. Comparing
// these values against a squared radius avoids the root that Distance takes.
float HVector3::DistanceSquared(HVector3 vec1, HVector3 vec2) { return (vec2 - vec1).LengthSquared(); }
void HVector3::DistanceSquared(const HVector3& vec1, const HVector3& vec2, float& result) {
    result = DistanceSquared(vec1, vec2);
}

// Goes through the member function, so static and member forms agree here, including the NaNs for
// a zero vector.
HVector3 HVector3::Normalize(HVector3 vec) { return vec.Normalized(); }
void HVector3::Normalize(const HVector3& vec, HVector3& result) { result = Normalize(vec); }
HVector3 HVector3::NormalizeFast(HVector3 vec) {
    // vec is a by-value copy, so the in-place call leaves the caller's vector unchanged.
    vec.NormalizeFast();
    return vec;
}
void HVector3::NormalizeFast(const HVector3& vec, HVector3& result) { result = NormalizeFast(vec); }

float HVector3::Dot(HVector3 left, HVector3 right) {
    return (left.x * right.x + left.y * right.y) + left.z * right.z;
}
void HVector3::Dot(const HVector3& left, const HVector3& right, float& result) { result = Dot(left, right); }

// X cross Y gives Z: (1, 0, 0) and (0, 1, 0) yield (0, 0, 1). Swapping the operands flips the
// sign, and parallel inputs give a zero vector up to rounding.
HVector3 HVector3::Cross(HVector3 left, HVector3 right) {
    return HVector3(left.y * right.z - left.z * right.y, left.z * right.x - left.x * right.z,
                    left.x * right.y - left.y * right.x);
}
void HVector3::Cross(const HVector3& left, const HVector3& right, HVector3& result) { result = Cross(left, right); }

HVector3 HVector3::Lerp(HVector3 a, HVector3 b, float blend) {
    return HVector3(LerpComponent(a.x, b.x, blend), LerpComponent(a.y, b.y, blend), LerpComponent(a.z, b.z, blend));
}
void HVector3::Lerp(const HVector3& a, const HVector3& b, float blend, HVector3& result) { result = Lerp(a, b, blend); }

HVector3 HVector3::BaryCentric(HVector3 a, HVector3 b, HVector3 c, float u, float v) {
    return HVector3(BaryCentricComponent(a.x, b.x, c.x, u, v), BaryCentricComponent(a.y, b.y, c.y, u, v),
                    BaryCentricComponent(a.z, b.z, c.z, u, v));
}
void HVector3::BaryCentric(const HVector3& a, const HVector3& b, const HVector3& c, float u, float v,
                           HVector3& result) {
    result = BaryCentric(a, b, c, u, v);
}

float HVector3::CalculateAngle(HVector3 first, HVector3 second) {
    const float d = Dot(first, second);
    // Dividing by both lengths removes them from the quotient, so the inputs need not be
    // normalised: (2, 0, 0) and (0, 3, 0) give 0 / 6 = 0 and an angle of pi/2. The result is
    // unsigned, in radians from 0 to pi, so it does not tell which way to turn.
    const float l = first.Length() * second.Length();
    const float q = d / l;
    // A quotient a rounding above 1 must not turn the angle of equal vectors into NaN.
    const double clamped = HMathHelper::Clamp(static_cast<double>(q), -1.0, 1.0);
    return static_cast<float>(base::cmath::Acos(clamped));
}
void HVector3::CalculateAngle(const HVector3& first, const HVector3& second, float& result) {
    result = CalculateAngle(first, second);
}

namespace {

// One column c of the row vector (vx, vy, vz) times the upper-left 3x3 block of a 4x4 matrix:
// (vx * M1c + vy * M2c) + vz * M3c.
float ColumnTimes(float vx, float vy, float vz, const HMatrix4x4& m, float HVector4::*c) {
    // c is a pointer to member that selects the same column in each row, which lets one expression
    // serve X, Y, Z and W.
    return (vx * (m.Row0.*c) + vy * (m.Row1.*c)) + vz * (m.Row2.*c);
}

// The same plus the translation row: M4c + ((vx * M1c + vy * M2c) + vz * M3c).
float ColumnTimesAffine(float vx, float vy, float vz, const HMatrix4x4& m, float HVector4::*c) {
    return (m.Row3.*c) + ColumnTimes(vx, vy, vz, m, c);
}

// The homogeneous point (vx, vy, vz, 1) times the matrix, divided by its W.
HVector3 TimesAndDivide(float vx, float vy, float vz, const HMatrix4x4& m) {
    // For a matrix whose last column is (0, 0, 0, 1) this w is 1 and the divisions change nothing.
    // A point with w = 0 gives infinities or NaN, as no test precedes the division.
    const float w = ColumnTimesAffine(vx, vy, vz, m, &HVector4::W);
    return HVector3(ColumnTimesAffine(vx, vy, vz, m, &HVector4::X) / w,
                    ColumnTimesAffine(vx, vy, vz, m, &HVector4::Y) / w,
                    ColumnTimesAffine(vx, vy, vz, m, &HVector4::Z) / w);
}

}  // namespace

// Row3 is left out, so a direction is not moved by the translation. With an identity block and a
// Row3 of (5, 0, 0, 1), (1, 0, 0) stays as it is here, while TransformPosition returns (6, 0, 0).
HVector3 HVector3::TransformVector(HVector3 vec, const HMatrix4x4& mat) {
    return HVector3(ColumnTimes(vec.x, vec.y, vec.z, mat, &HVector4::X),
                    ColumnTimes(vec.x, vec.y, vec.z, mat, &HVector4::Y),
                    ColumnTimes(vec.x, vec.y, vec.z, mat, &HVector4::Z));
}
void HVector3::TransformVector(const HVector3& vec, const HMatrix4x4& mat, HVector3& result) {
    result = TransformVector(vec, mat);
}

HVector3 HVector3::TransformNormal(HVector3 norm, const HMatrix4x4& mat) {
    // The matrix is inverted on each call. To transform many normals by one matrix, invert it once
    // and call TransformNormalInverse.
    return TransformNormalInverse(norm, HMatrix4x4::Invert(mat));
}
void HVector3::TransformNormal(const HVector3& norm, const HMatrix4x4& mat, HVector3& result) {
    result = TransformNormal(norm, mat);
}

HVector3 HVector3::TransformNormalInverse(HVector3 norm, const HMatrix4x4& invMat) {
    // Taking the dot product with rows instead of columns multiplies by the transpose of the
    // inverse, which keeps a normal perpendicular to its surface under uneven scaling. With x
    // scaled by 2, normal (1, 1, 0) becomes (0.5, 1, 0) and tangent (1, -1, 0) becomes (2, -1, 0);
    // their dot product is still 0. The result is not normalised again.
    auto row = [&norm](const HVector4& r) { return (norm.x * r.X + norm.y * r.Y) + norm.z * r.Z; };
    return HVector3(row(invMat.Row0), row(invMat.Row1), row(invMat.Row2));
}
void HVector3::TransformNormalInverse(const HVector3& norm, const HMatrix4x4& invMat, HVector3& result) {
    result = TransformNormalInverse(norm, invMat);
}

// Adds the translation but ignores the W column. A projection matrix needs TransformPerspective
// instead.
HVector3 HVector3::TransformPosition(HVector3 pos, const HMatrix4x4& mat) {
    return HVector3(ColumnTimesAffine(pos.x, pos.y, pos.z, mat, &HVector4::X),
                    ColumnTimesAffine(pos.x, pos.y, pos.z, mat, &HVector4::Y),
                    ColumnTimesAffine(pos.x, pos.y, pos.z, mat, &HVector4::Z));
}
void HVector3::TransformPosition(const HVector3& pos, const HMatrix4x4& mat, HVector3& result) {
    result = TransformPosition(pos, mat);
}

HVector3 HVector3::Transform(HVector3 vec, const HMatrix3& mat) {
    // Row vector times matrix. With the rows (0, 1, 0), (-1, 0, 0) and (0, 0, 1), the vector (1,
    // 0, 0) becomes (0, 1, 0).
    auto column = [&](float HVector3::*c) { return (vec.x * (mat.Row0.*c) + vec.y * (mat.Row1.*c)) + vec.z * (mat.Row2.*c); };
    return HVector3(column(&HVector3::x), column(&HVector3::y), column(&HVector3::z));
}
void HVector3::Transform(const HVector3& vec, const HMatrix3& mat, HVector3& result) { result = Transform(vec, mat); }

HVector3 HVector3::Transform(const HMatrix3& mat, HVector3 vec) {
    // Matrix times column vector, the same as using the transpose in the other overload. For the
    // matrix in the example above, (1, 0, 0) becomes (0, -1, 0), so for a rotation the argument
    // order decides the direction of the turn.
    auto row = [&vec](const HVector3& r) { return (r.x * vec.x + r.y * vec.y) + r.z * vec.z; };
    return HVector3(row(mat.Row0), row(mat.Row1), row(mat.Row2));
}
void HVector3::Transform(const HMatrix3& mat, const HVector3& vec, HVector3& result) { result = Transform(mat, vec); }

HVector3 HVector3::Transform(HVector3 vec, const HQuaternion& quat) {
    const float qx = quat.Xyz.x;
    const float qy = quat.Xyz.y;
    const float qz = quat.Xyz.z;
    const float qw = quat.w;
    // With q as the vector part, this computes t = cross(q, vec) + w * vec, then u = cross(q, t),
    // and returns vec + 2u. That equals the full quaternion product only for a unit quaternion;
    // unlike HVector2::Transform, no inverse removes the length. A quarter turn about Z has qz =
    // qw = 0.7071, so (1, 0, 0) gives t = (0.7071, 0.7071, 0), u = (-0.5, 0.5, 0) and the result
    // (0, 1, 0).
    const float tx = (qy * vec.z - qz * vec.y) + vec.x * qw;
    const float ty = (qz * vec.x - qx * vec.z) + vec.y * qw;
    const float tz = (qx * vec.y - qy * vec.x) + vec.z * qw;
    const float ux = qy * tz - qz * ty;
    const float uy = qz * tx - qx * tz;
    const float uz = qx * ty - qy * tx;
    return HVector3(vec.x + (ux + ux), vec.y + (uy + uy), vec.z + (uz + uz));
}
void HVector3::Transform(const HVector3& vec, const HQuaternion& quat, HVector3& result) {
    result = Transform(vec, quat);
}

HVector3 HVector3::TransformPerspective(HVector3 vec, const HMatrix4x4& mat) {
    // The input W of 1 makes the translation row count. The division comes last, so all three
    // components must use the W of the transformed vector.
    const HVector4 v = HVector4::Transform(HVector4(vec.x, vec.y, vec.z, 1.0f), mat);
    return HVector3(v.X / v.W, v.Y / v.W, v.Z / v.W);
}
void HVector3::TransformPerspective(const HVector3& vec, const HMatrix4x4& mat, HVector3& result) {
    result = TransformPerspective(vec, mat);
}

HVector3 HVector3::Project(HVector3 vector, float x, float y, float width, float height, float minZ, float maxZ,
                           const HMatrix4x4& worldViewProjection) {
    const HVector3 p = TimesAndDivide(vector.x, vector.y, vector.z, worldViewProjection);
    // Maps -1..1 on each axis to the viewport: with x = 0 and width = 800, a projected 0 lands at
    // 400. The y axis is not flipped, so -1 maps to y and 1 to y + height. Depth runs from minZ at
    // -1 to maxZ at 1.
    return HVector3(((p.x + 1.0f) * 0.5f) * width + x, ((p.y + 1.0f) * 0.5f) * height + y,
                    (maxZ - minZ) * ((p.z + 1.0f) * 0.5f) + minZ);
}

HVector3 HVector3::Unproject(HVector3 vector, float x, float y, float width, float height, float minZ, float maxZ,
                             const HMatrix4x4& inverseWorldViewProjection) {
    // Reverses the viewport mapping before the matrix is applied: 400 in a width of 800 returns to
    // 0. The width, height and depth range are divisors and must be nonzero, and the matrix must
    // be the inverse of the one given to Project with the same viewport.
    const float nx = ((vector.x - x) / width) * 2.0f - 1.0f;
    const float ny = ((vector.y - y) / height) * 2.0f - 1.0f;
    // The depth is taken relative to minZ, so that Unproject undoes Project for any depth
    // range; for the usual minZ of 0 the subtraction changes no bit.
    const float nz = ((vector.z - minZ) / (maxZ - minZ)) * 2.0f - 1.0f;
    return TimesAndDivide(nx, ny, nz, inverseWorldViewProjection);
}

float HVector3::Magnitude(HVector3 vector) { return HMathf::Sqrt(vector.LengthSquared()); }
float HVector3::SqrMagnitude(HVector3 vector) { return vector.LengthSquared(); }

// Exact comparison without a tolerance: 0 equals -0, and a NaN component makes the vector unequal
// even to itself.
bool HVector3::Equals(const HVector3& other) const { return x == other.x && y == other.y && z == other.z; }

int32_t HVector3::GetHashCode() const {
    // x and y are folded first and z last; another order would give different hash values for the
    // same vector.
    const int32_t xy = HMathfInternal::HashCombine(HMathfInternal::FloatHash(x), HMathfInternal::FloatHash(y));
    return HMathfInternal::HashCombine(xy, HMathfInternal::FloatHash(z));
}

std::string HVector3::ToString() const {
    const std::string separator = std::string(HMathfInternal::kListSeparator) + " ";
    return "(" + HMathfInternal::FormatFloat(x) + separator + HMathfInternal::FormatFloat(y) + separator +
           HMathfInternal::FormatFloat(z) + ")";
}

// The format applies to each component separately; the brackets and separators match the plain
// form.
std::string HVector3::ToString(std::string_view format) const {
    const std::string separator = std::string(HMathfInternal::kListSeparator) + " ";
    return "(" + HMathfInternal::FormatFloat(x, format) + separator + HMathfInternal::FormatFloat(y, format) +
           separator + HMathfInternal::FormatFloat(z, format) + ")";
}

HVector3 operator+(HVector3 left, HVector3 right) { return HVector3::Add(left, right); }
HVector3 operator-(HVector3 left, HVector3 right) { return HVector3::Subtract(left, right); }
HVector3 operator-(HVector3 vec) { return HVector3(-vec.x, -vec.y, -vec.z); }
HVector3 operator*(HVector3 vec, float scale) { return HVector3::Multiply(vec, scale); }
HVector3 operator*(float scale, HVector3 vec) { return HVector3::Multiply(vec, scale); }
// Multiplies component by component; this is neither the dot nor the cross product.
HVector3 operator*(HVector3 vec, HVector3 scale) { return HVector3::Multiply(vec, scale); }
HVector3 operator/(HVector3 vec, float scale) { return HVector3::Divide(vec, scale); }
// The side on which the matrix stands chooses between the row and column forms, so vec * mat and
// mat * vec generally differ.
HVector3 operator*(HVector3 vec, const HMatrix3& mat) { return HVector3::Transform(vec, mat); }
HVector3 operator*(const HMatrix3& mat, HVector3 vec) { return HVector3::Transform(mat, vec); }
// The quaternion is written on the left but passed second to Transform, and it must be of unit
// length there.
HVector3 operator*(const HQuaternion& quat, HVector3 vec) { return HVector3::Transform(vec, quat); }
bool operator==(HVector3 left, HVector3 right) { return left.Equals(right); }
bool operator!=(HVector3 left, HVector3 right) { return !left.Equals(right); }

}  // namespace KilnEngineNetStandard
