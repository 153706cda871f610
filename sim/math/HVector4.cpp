/*
 * Implements the arithmetic, comparison, hashing and text form of a four-component float vector.
 * The work is done in the static functions that return by value; the overloads with a result
 * parameter, the in-place members and the operators forward to them, so each operation has one
 * formula. Because the value is complete before it is assigned, result may be the same object as
 * an operand. Sums are bracketed explicitly because float addition is not associative and
 * regrouping could change the last bits. Apart from the indexed accessors, nothing here checks its
 * input: zero lengths, zero divisors and NaN flow through as IEEE results.
 */
#include "sim/math/HVector4.h"

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "sim/math/HMathHelper.h"
#include "sim/math/HMathf.h"
#include "sim/math/HMathfInternal.h"
#include "sim/math/HMatrix4x4.h"
#include "sim/math/HQuaternion.h"

#include <string>

namespace KilnEngineNetStandard {

// The valid cases return from inside the switch, so the throw is reached only for an index outside
// 0 to 3, negative values included.
float HVector4::Get(int32_t index) const {
    switch (index) {
        case 0:
            return X;
        case 1:
            return Y;
        case 2:
            return Z;
        case 3:
            return W;
        default:
            break;
    }
    throw base::IndexOutOfRangeException("You tried to access this vector at index: " + std::to_string(index));
}

// Writes exactly one component. A bad index throws before anything is stored, so the vector is
// left unchanged.
void HVector4::Set(int32_t index, float value) {
    switch (index) {
        case 0:
            X = value;
            return;
        case 1:
            Y = value;
            return;
        case 2:
            Z = value;
            return;
        case 3:
            W = value;
            return;
        default:
            break;
    }
    throw base::IndexOutOfRangeException("You tried to set this vector at index: " + std::to_string(index));
}

// Returns a copy of the component, so this overload can't be used to assign to it.
float HVector4::operator[](int32_t index) const { return Get(index); }

float HVector4::Length() const { return HMathf::Sqrt(LengthSquared()); }
// Takes the reciprocal of the fast inverse square root, so the result is only as accurate as that
// estimate. Don't expect it to match Length() exactly.
float HVector4::LengthFast() const { return 1.0f / HMathHelper::InverseSqrtFast(LengthSquared()); }
// Squares overflow to infinity once a component passes about 1.8e19, even though the true length
// would still fit in a float. Length() and Normalize() inherit that limit.
float HVector4::LengthSquared() const { return ((X * X + Y * Y) + Z * Z) + W * W; }

void HVector4::Normalize() { *this = Normalize(*this); }
HVector4 HVector4::Normalized() const { return Normalize(*this); }
void HVector4::NormalizeFast() { *this = NormalizeFast(*this); }

HVector4 HVector4::Add(HVector4 a, HVector4 b) { return HVector4(a.X + b.X, a.Y + b.Y, a.Z + b.Z, a.W + b.W); }
void HVector4::Add(const HVector4& a, const HVector4& b, HVector4& result) { result = Add(a, b); }
HVector4 HVector4::Subtract(HVector4 a, HVector4 b) { return HVector4(a.X - b.X, a.Y - b.Y, a.Z - b.Z, a.W - b.W); }
void HVector4::Subtract(const HVector4& a, const HVector4& b, HVector4& result) { result = Subtract(a, b); }
HVector4 HVector4::Multiply(HVector4 vector, float scale) {
    return HVector4(vector.X * scale, vector.Y * scale, vector.Z * scale, vector.W * scale);
}
void HVector4::Multiply(const HVector4& vector, float scale, HVector4& result) { result = Multiply(vector, scale); }
HVector4 HVector4::Multiply(HVector4 vector, HVector4 scale) {
    return HVector4(vector.X * scale.X, vector.Y * scale.Y, vector.Z * scale.Z, vector.W * scale.W);
}
void HVector4::Multiply(const HVector4& vector, const HVector4& scale, HVector4& result) {
    result = Multiply(vector, scale);
}
// Divides each component directly instead of multiplying by 1 / scale, which would round twice. A
// zero scale doesn't throw: nonzero components become infinite and zero components become NaN.
HVector4 HVector4::Divide(HVector4 vector, float scale) {
    return HVector4(vector.X / scale, vector.Y / scale, vector.Z / scale, vector.W / scale);
}
void HVector4::Divide(const HVector4& vector, float scale, HVector4& result) { result = Divide(vector, scale); }
HVector4 HVector4::Divide(HVector4 vector, HVector4 scale) {
    return HVector4(vector.X / scale.X, vector.Y / scale.Y, vector.Z / scale.Z, vector.W / scale.W);
}
void HVector4::Divide(const HVector4& vector, const HVector4& scale, HVector4& result) {
    result = Divide(vector, scale);
}

namespace {

// When the comparison is false, b is returned, and any comparison with NaN is false. So a NaN in a
// is replaced by b, while a NaN in b is kept; swapping the arguments changes the result.
// LargerComponent follows the same rule.
float SmallerComponent(float a, float b) { return a < b ? a : b; }
float LargerComponent(float a, float b) { return a > b ? a : b; }

// min is tested first, so it wins if the bounds are reversed: value 4 with min 5 and max 3 gives
// 5. A NaN value fails both tests and is returned as is.
float ClampComponent(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

// Equivalent to weights 1 - u - v, u and v on a, b and c. With a = 1, b = 3, c = 5, u = 0.5 and v
// = 0.25 this is (1 + 1) + 1 = 3. u and v are not restricted to the triangle.
float BaryCentricComponent(float a, float b, float c, float u, float v) { return (a + (b - a) * u) + (c - a) * v; }

}  // namespace

HVector4 HVector4::ComponentMin(HVector4 a, HVector4 b) {
    return HVector4(SmallerComponent(a.X, b.X), SmallerComponent(a.Y, b.Y), SmallerComponent(a.Z, b.Z),
                    SmallerComponent(a.W, b.W));
}
void HVector4::ComponentMin(const HVector4& a, const HVector4& b, HVector4& result) { result = ComponentMin(a, b); }
HVector4 HVector4::ComponentMax(HVector4 a, HVector4 b) {
    return HVector4(LargerComponent(a.X, b.X), LargerComponent(a.Y, b.Y), LargerComponent(a.Z, b.Z),
                    LargerComponent(a.W, b.W));
}
void HVector4::ComponentMax(const HVector4& a, const HVector4& b, HVector4& result) { result = ComponentMax(a, b); }
HVector4 HVector4::Min(HVector4 a, HVector4 b) { return ComponentMin(a, b); }
void HVector4::Min(const HVector4& a, const HVector4& b, HVector4& result) { result = Min(a, b); }
HVector4 HVector4::Max(HVector4 a, HVector4 b) { return ComponentMax(a, b); }
void HVector4::Max(const HVector4& a, const HVector4& b, HVector4& result) { result = Max(a, b); }

// Compares squared lengths, which avoids the square roots. Equal lengths, or a NaN in either
// vector, give right.
HVector4 HVector4::MagnitudeMin(HVector4 left, HVector4 right) {
    return left.LengthSquared() < right.LengthSquared() ? left : right;
}
void HVector4::MagnitudeMin(const HVector4& left, const HVector4& right, HVector4& result) {
    result = MagnitudeMin(left, right);
}
// The >= makes a tie give left, the opposite of MagnitudeMin, so for two vectors of equal length
// the pair of calls still returns both operands.
HVector4 HVector4::MagnitudeMax(HVector4 left, HVector4 right) {
    return left.LengthSquared() >= right.LengthSquared() ? left : right;
}
void HVector4::MagnitudeMax(const HVector4& left, const HVector4& right, HVector4& result) {
    result = MagnitudeMax(left, right);
}

// Each component is limited independently, so clamping can change the vector's direction.
HVector4 HVector4::Clamp(HVector4 vec, HVector4 min, HVector4 max) {
    return HVector4(ClampComponent(vec.X, min.X, max.X), ClampComponent(vec.Y, min.Y, max.Y),
                    ClampComponent(vec.Z, min.Z, max.Z), ClampComponent(vec.W, min.W, max.W));
}
void HVector4::Clamp(const HVector4& vec, const HVector4& min, const HVector4& max, HVector4& result) {
    result = Clamp(vec, min, max);
}

HVector4 HVector4::Normalize(HVector4 vec) {
    // There is no zero test: a zero vector makes k infinite, and 0 times infinity turns every
    // component into NaN. If the squared length overflows, k is 0 and finite components collapse
    // to zero.
    const float k = 1.0f / vec.Length();
    return HVector4(vec.X * k, vec.Y * k, vec.Z * k, vec.W * k);
}
void HVector4::Normalize(const HVector4& vec, HVector4& result) { result = Normalize(vec); }
HVector4 HVector4::NormalizeFast(HVector4 vec) {
    // Uses the estimated inverse square root, so the result's length is only approximately 1.
    const float k = HMathHelper::InverseSqrtFast(vec.LengthSquared());
    return HVector4(vec.X * k, vec.Y * k, vec.Z * k, vec.W * k);
}
void HVector4::NormalizeFast(const HVector4& vec, HVector4& result) { result = NormalizeFast(vec); }

// Grouped exactly as in LengthSquared, so the dot product of a vector with itself follows the same
// rounding steps.
float HVector4::Dot(HVector4 left, HVector4 right) {
    return ((left.X * right.X + left.Y * right.Y) + left.Z * right.Z) + left.W * right.W;
}
void HVector4::Dot(const HVector4& left, const HVector4& right, float& result) { result = Dot(left, right); }

// blend is not clamped: from 0 to 10, a blend of 2 gives 20. A blend of 1 may miss b through
// rounding: with a = 1e8 and b = 1, b - a rounds to -1e8 and the result is 0.
HVector4 HVector4::Lerp(HVector4 a, HVector4 b, float blend) {
    return HVector4(a.X + (b.X - a.X) * blend, a.Y + (b.Y - a.Y) * blend, a.Z + (b.Z - a.Z) * blend,
                    a.W + (b.W - a.W) * blend);
}
void HVector4::Lerp(const HVector4& a, const HVector4& b, float blend, HVector4& result) { result = Lerp(a, b, blend); }
HVector4 HVector4::BaryCentric(HVector4 a, HVector4 b, HVector4 c, float u, float v) {
    return HVector4(BaryCentricComponent(a.X, b.X, c.X, u, v), BaryCentricComponent(a.Y, b.Y, c.Y, u, v),
                    BaryCentricComponent(a.Z, b.Z, c.Z, u, v), BaryCentricComponent(a.W, b.W, c.W, u, v));
}
void HVector4::BaryCentric(const HVector4& a, const HVector4& b, const HVector4& c, float u, float v,
                           HVector4& result) {
    result = BaryCentric(a, b, c, u, v);
}

namespace {

// ((x * r0 + y * r1) + z * r2) + w * r3 for one component of the rows.
float RowCombination(float x, float y, float z, float w, float r0, float r1, float r2, float r3) {
    return ((x * r0 + y * r1) + z * r2) + w * r3;
}

}  // namespace

// Treats vec as a row vector, so each output component combines one column of mat. Row3 is scaled
// by vec.W: a W of 1 adds it in full and a W of 0 leaves it out.
HVector4 HVector4::Transform(HVector4 vec, const HMatrix4x4& mat) {
    const HVector4& r0 = mat.Row0;
    const HVector4& r1 = mat.Row1;
    const HVector4& r2 = mat.Row2;
    const HVector4& r3 = mat.Row3;
    return HVector4(RowCombination(vec.X, vec.Y, vec.Z, vec.W, r0.X, r1.X, r2.X, r3.X),
                    RowCombination(vec.X, vec.Y, vec.Z, vec.W, r0.Y, r1.Y, r2.Y, r3.Y),
                    RowCombination(vec.X, vec.Y, vec.Z, vec.W, r0.Z, r1.Z, r2.Z, r3.Z),
                    RowCombination(vec.X, vec.Y, vec.Z, vec.W, r0.W, r1.W, r2.W, r3.W));
}
void HVector4::Transform(const HVector4& vec, const HMatrix4x4& mat, HVector4& result) { result = Transform(vec, mat); }

// Treats vec as a column vector: each output is the dot product of one matrix row with vec.
// RowCombination serves here with its two groups of arguments swapped in role. This is the same as
// multiplying a row vector by the transposed matrix, so the argument order of Transform matters.
HVector4 HVector4::Transform(const HMatrix4x4& mat, HVector4 vec) {
    return HVector4(RowCombination(mat.Row0.X, mat.Row0.Y, mat.Row0.Z, mat.Row0.W, vec.X, vec.Y, vec.Z, vec.W),
                    RowCombination(mat.Row1.X, mat.Row1.Y, mat.Row1.Z, mat.Row1.W, vec.X, vec.Y, vec.Z, vec.W),
                    RowCombination(mat.Row2.X, mat.Row2.Y, mat.Row2.Z, mat.Row2.W, vec.X, vec.Y, vec.Z, vec.W),
                    RowCombination(mat.Row3.X, mat.Row3.Y, mat.Row3.Z, mat.Row3.W, vec.X, vec.Y, vec.Z, vec.W));
}
void HVector4::Transform(const HMatrix4x4& mat, const HVector4& vec, HVector4& result) { result = Transform(mat, vec); }

// Computes quat * p * inverse(quat), with vec.W carried as the scalar part of p. Quaternion
// multiplication is not commutative, so the order of both products must stay. quat is not
// normalised here; it is the inverse, rather than a plain conjugate, that cancels its scale.
HVector4 HVector4::Transform(HVector4 vec, const HQuaternion& quat) {
    const HQuaternion p(vec.X, vec.Y, vec.Z, vec.W);
    const HQuaternion inv = HQuaternion::Invert(quat);
    const HQuaternion t = HQuaternion::Multiply(quat, p);
    const HQuaternion r = HQuaternion::Multiply(t, inv);
    return HVector4(r.Xyz.x, r.Xyz.y, r.Xyz.z, r.w);
}
void HVector4::Transform(const HVector4& vec, const HQuaternion& quat, HVector4& result) {
    result = Transform(vec, quat);
}

// Uses float ==, so 0 and -0 are equal, and a vector holding a NaN is not equal even to itself.
bool HVector4::Equals(const HVector4& other) const {
    return X == other.X && Y == other.Y && Z == other.Z && W == other.W;
}

// Folds the component hashes from X to W, one at a time. It covers the same four components as
// Equals, and the two should be kept in step.
int32_t HVector4::GetHashCode() const {
    int32_t hash = HMathfInternal::HashCombine(HMathfInternal::FloatHash(X), HMathfInternal::FloatHash(Y));
    hash = HMathfInternal::HashCombine(hash, HMathfInternal::FloatHash(Z));
    return HMathfInternal::HashCombine(hash, HMathfInternal::FloatHash(W));
}

std::string HVector4::ToString() const {
    // The separator and the number format both come from HMathfInternal; only the space and the
    // parentheses are fixed here.
    const std::string separator = std::string(HMathfInternal::kListSeparator) + " ";
    return "(" + HMathfInternal::FormatFloat(X) + separator + HMathfInternal::FormatFloat(Y) + separator +
           HMathfInternal::FormatFloat(Z) + separator + HMathfInternal::FormatFloat(W) + ")";
}

HVector4 operator+(HVector4 left, HVector4 right) { return HVector4::Add(left, right); }
HVector4 operator-(HVector4 left, HVector4 right) { return HVector4::Subtract(left, right); }
// Flips signs rather than subtracting from zero, so a component of 0 becomes -0.
HVector4 operator-(HVector4 vec) { return HVector4(-vec.X, -vec.Y, -vec.Z, -vec.W); }
HVector4 operator*(HVector4 vec, float scale) { return HVector4::Multiply(vec, scale); }
HVector4 operator*(float scale, HVector4 vec) { return HVector4::Multiply(vec, scale); }
HVector4 operator*(HVector4 vec, HVector4 scale) { return HVector4::Multiply(vec, scale); }
// Operand order selects the convention: vector first means a row vector, matrix first, as in the
// next overload, a column vector.
HVector4 operator*(HVector4 vec, const HMatrix4x4& mat) { return HVector4::Transform(vec, mat); }
HVector4 operator*(const HMatrix4x4& mat, HVector4 vec) { return HVector4::Transform(mat, vec); }
HVector4 operator*(const HQuaternion& quat, HVector4 vec) { return HVector4::Transform(vec, quat); }
HVector4 operator/(HVector4 vec, float scale) { return HVector4::Divide(vec, scale); }
bool operator==(HVector4 left, HVector4 right) { return left.Equals(right); }
// Negates Equals, so a vector containing NaN compares as different from itself.
bool operator!=(HVector4 left, HVector4 right) { return !left.Equals(right); }

}  // namespace KilnEngineNetStandard
