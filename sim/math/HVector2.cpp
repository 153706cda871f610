/*
 * Implements two-component float arithmetic on small values that are passed and returned by copy.
 * The value-returning static functions hold most of the formulas, while the operators and the
 * forms with a result parameter forward to them, so a change to one formula reaches each spelling
 * of the operation. Normalisation is the exception: the member and the static form have separate
 * bodies and treat a zero vector differently. Rotation is handed to the quaternion product, and
 * text and hashing to HMathfInternal.
 */
#include "sim/math/HVector2.h"

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "sim/math/HMathHelper.h"
#include "sim/math/HMathf.h"
#include "sim/math/HMathfInternal.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HVector3.h"

#include <string>

namespace KilnEngineNetStandard {

HVector2::HVector2(const HVector3& v) : x(v.x), y(v.y) {}
HVector2::operator HVector3() const { return HVector3(x, y, 0.0f); }

HVector2 HVector2::zero() { return zeroVector; }

// Get and Set are the checked access paths for an index. The const operator[] calls Get directly,
// while the mutable one in the header returns a proxy that is a friend and so can reach both.
float HVector2::Get(int32_t index) const {
    if (index == 0) return x;
    if (index == 1) return y;
    throw base::IndexOutOfRangeException("You tried to access this vector at index: " + std::to_string(index));
}

void HVector2::Set(int32_t index, float value) {
    if (index == 0) {
        x = value;
    } else if (index == 1) {
        y = value;
    } else {
        throw base::IndexOutOfRangeException("You tried to set this vector at index: " + std::to_string(index));
    }
}

float HVector2::operator[](int32_t index) const { return Get(index); }

float HVector2::Length() const { return HMathf::Sqrt(x * x + y * y); }
float HVector2::LengthSquared() const { return x * x + y * y; }

void HVector2::Normalize() {
    // Without this return, a zero vector would get an infinite k, and 0 times infinity is NaN. The
    // comparison is exact, so a tiny nonzero vector goes on to the division.
    if (*this == zeroVector) return;
    const float k = 1.0f / Length();
    x *= k;
    y *= k;
}

HVector2 HVector2::Normalized() const {
    HVector2 copy = *this;
    copy.Normalize();
    return copy;
}

// Shares the static form's arithmetic, so there is no zero test here, unlike in Normalize().
void HVector2::NormalizeFast() { *this = NormalizeFast(*this); }

HVector2 HVector2::Add(HVector2 a, HVector2 b) { return HVector2(a.x + b.x, a.y + b.y); }
void HVector2::Add(const HVector2& a, const HVector2& b, HVector2& result) { result = Add(a, b); }
HVector2 HVector2::Subtract(HVector2 a, HVector2 b) { return HVector2(a.x - b.x, a.y - b.y); }
void HVector2::Subtract(const HVector2& a, const HVector2& b, HVector2& result) { result = Subtract(a, b); }
HVector2 HVector2::Multiply(HVector2 vector, float scale) { return HVector2(vector.x * scale, vector.y * scale); }
void HVector2::Multiply(const HVector2& vector, float scale, HVector2& result) { result = Multiply(vector, scale); }
HVector2 HVector2::Multiply(HVector2 vector, HVector2 scale) { return HVector2(vector.x * scale.x, vector.y * scale.y); }
void HVector2::Multiply(const HVector2& vector, const HVector2& scale, HVector2& result) {
    result = Multiply(vector, scale);
}
// Each component is divided directly rather than multiplied by 1 / scale, so it is rounded only
// once. A zero scale is not rejected: it gives infinities, or NaN for a zero component.
HVector2 HVector2::Divide(HVector2 vector, float scale) { return HVector2(vector.x / scale, vector.y / scale); }
void HVector2::Divide(const HVector2& vector, float scale, HVector2& result) { result = Divide(vector, scale); }
HVector2 HVector2::Divide(HVector2 vector, HVector2 scale) { return HVector2(vector.x / scale.x, vector.y / scale.y); }
void HVector2::Divide(const HVector2& vector, const HVector2& scale, HVector2& result) {
    result = Divide(vector, scale);
}

// Chosen axis by axis, so the result may equal neither input: (3, 0) and (1, 1) give (1, 0). When
// the comparison is false, as with equal values or a NaN on either side, the component of b is
// taken.
HVector2 HVector2::ComponentMin(HVector2 a, HVector2 b) {
    return HVector2(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
}
void HVector2::ComponentMin(const HVector2& a, const HVector2& b, HVector2& result) { result = ComponentMin(a, b); }
HVector2 HVector2::ComponentMax(HVector2 a, HVector2 b) {
    return HVector2(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y);
}
void HVector2::ComponentMax(const HVector2& a, const HVector2& b, HVector2& result) { result = ComponentMax(a, b); }

// Returns one whole input. Comparing squared lengths gives the order of the lengths without taking
// a root.
HVector2 HVector2::MagnitudeMin(HVector2 left, HVector2 right) {
    return left.LengthSquared() < right.LengthSquared() ? left : right;
}
void HVector2::MagnitudeMin(const HVector2& left, const HVector2& right, HVector2& result) {
    result = MagnitudeMin(left, right);
}
HVector2 HVector2::MagnitudeMax(HVector2 left, HVector2 right) {
    return left.LengthSquared() >= right.LengthSquared() ? left : right;
}
void HVector2::MagnitudeMax(const HVector2& left, const HVector2& right, HVector2& result) {
    result = MagnitudeMax(left, right);
}
// Min and Max go by length, not by component: Min of (3, 0) and (1, 1) is (1, 1), where
// ComponentMin would give (1, 0).
HVector2 HVector2::Min(HVector2 left, HVector2 right) { return MagnitudeMin(left, right); }
HVector2 HVector2::Max(HVector2 left, HVector2 right) { return MagnitudeMax(left, right); }

// Limits each axis to its own interval, so the direction can change: (4, 1) in the box from (0, 0)
// to (2, 2) becomes (2, 1).
HVector2 HVector2::Clamp(HVector2 vec, HVector2 min, HVector2 max) {
    return HVector2(HMathf::Clamp(vec.x, min.x, max.x), HMathf::Clamp(vec.y, min.y, max.y));
}
void HVector2::Clamp(const HVector2& vec, const HVector2& min, const HVector2& max, HVector2& result) {
    result = Clamp(vec, min, max);
}

float HVector2::Distance(HVector2 vec1, HVector2 vec2) { return HMathf::Sqrt(DistanceSquared(vec1, vec2)); }
void HVector2::Distance(const HVector2& vec1, const HVector2& vec2, float& result) { result = Distance(vec1, vec2); }
float HVector2::DistanceSquared(HVector2 vec1, HVector2 vec2) {
    const float dx = vec2.x - vec1.x;
    const float dy = vec2.y - vec1.y;
    return dx * dx + dy * dy;
}
void HVector2::DistanceSquared(const HVector2& vec1, const HVector2& vec2, float& result) {
    result = DistanceSquared(vec1, vec2);
}

// Normalized() goes through the member and keeps (0, 0) as it is, so the two are not
// interchangeable where a zero vector can occur.
HVector2 HVector2::Normalize(HVector2 vec) {
    const float k = 1.0f / vec.Length();
    return HVector2(vec.x * k, vec.y * k);
}
void HVector2::Normalize(const HVector2& vec, HVector2& result) { result = Normalize(vec); }
HVector2 HVector2::NormalizeFast(HVector2 vec) {
    const float k = HMathHelper::InverseSqrtFast(vec.x * vec.x + vec.y * vec.y);
    return HVector2(vec.x * k, vec.y * k);
}
void HVector2::NormalizeFast(const HVector2& vec, HVector2& result) { result = NormalizeFast(vec); }

float HVector2::Dot(HVector2 left, HVector2 right) { return left.x * right.x + left.y * right.y; }
void HVector2::Dot(const HVector2& left, const HVector2& right, float& result) { result = Dot(left, right); }
// The z component of the 3D cross product, equal to Dot(left, Perp2d(right)). It is positive when
// right lies counter-clockwise from left: (1, 0) and (0, 1) give 1.
float HVector2::PerpDot(HVector2 left, HVector2 right) { return left.x * right.y - left.y * right.x; }
void HVector2::PerpDot(const HVector2& left, const HVector2& right, float& result) { result = PerpDot(left, right); }

// A blend of 1 computes a + (b - a), which rounding can leave slightly off b. Values outside [0,
// 1] extrapolate along the line.
HVector2 HVector2::Lerp(HVector2 a, HVector2 b, float blend) {
    return HVector2(a.x + (b.x - a.x) * blend, a.y + (b.y - a.y) * blend);
}
void HVector2::Lerp(const HVector2& a, const HVector2& b, float blend, HVector2& result) { result = Lerp(a, b, blend); }

namespace {

float BaryCentricComponent(float a, float b, float c, float u, float v) { return (a + (b - a) * u) + (c - a) * v; }

}  // namespace

HVector2 HVector2::BaryCentric(HVector2 a, HVector2 b, HVector2 c, float u, float v) {
    return HVector2(BaryCentricComponent(a.x, b.x, c.x, u, v), BaryCentricComponent(a.y, b.y, c.y, u, v));
}
void HVector2::BaryCentric(const HVector2& a, const HVector2& b, const HVector2& c, float u, float v,
                           HVector2& result) {
    result = BaryCentric(a, b, c, u, v);
}

HVector2 HVector2::Transform(HVector2 vec, const HQuaternion& quat) {
    const HQuaternion p(vec.x, vec.y, 0.0f, 0.0f);
    // Using the inverse rather than the conjugate cancels the quaternion's length, so quat need
    // not be a unit quaternion: (0, 0, 0, 2) leaves vec unchanged.
    const HQuaternion inv = HQuaternion::Invert(quat);
    const HQuaternion t = HQuaternion::Multiply(quat, p);
    const HQuaternion r = HQuaternion::Multiply(t, inv);
    // Whatever was turned out of the plane is lost here: a quarter turn about X takes (0, 1) onto
    // the z axis and yields (0, 0), up to rounding.
    return HVector2(r.x(), r.y());
}
void HVector2::Transform(const HVector2& vec, const HQuaternion& quat, HVector2& result) {
    result = Transform(vec, quat);
}

// The sign is positive when a has the larger polar angle. Since nothing is wrapped, (-1, 0)
// against (0, -1) gives pi + pi/2 = 3 pi/2, not -pi/2.
float HVector2::Angle(HVector2 a, HVector2 b) { return HMathf::Atan2(a.y, a.x) - HMathf::Atan2(b.y, b.x); }

void HVector2::AssertApproximately(HVector2 expected, HVector2 actual, float range) {
    // The tolerance is a box, not a distance: with a range of 1, (1, 1) passes against (0, 0)
    // although it lies about 1.41 away.
    const bool outside = expected.y - range > actual.y || expected.y + range < actual.y ||
                         expected.x + range < actual.x || expected.x - range > actual.x;
    if (outside) {
        throw base::Exception(expected.ToString() + " not in range of " + actual.ToString() +
                              " (range: " + HMathfInternal::FormatFloat(range) + ")");
    }
}

bool HVector2::Equals(const HVector2& other) const { return x == other.x && y == other.y; }

int32_t HVector2::GetHashCode() const {
    // The order matters: x is the multiplied term, so exchanging the two operands would change the
    // hash of existing vectors.
    return HMathfInternal::HashCombine(HMathfInternal::FloatHash(x), HMathfInternal::FloatHash(y));
}

std::string HVector2::ToString() const {
    const std::string separator(HMathfInternal::kListSeparator);
    return "(" + HMathfInternal::FormatFloat(x) + separator + " " + HMathfInternal::FormatFloat(y) + ")";
}

std::string HVector2::ToString(std::string_view format) const {
    const std::string separator(HMathfInternal::kListSeparator);
    return "(" + HMathfInternal::FormatFloat(x, format) + separator + " " + HMathfInternal::FormatFloat(y, format) +
           ")";
}

HVector2 operator+(HVector2 left, HVector2 right) { return HVector2::Add(left, right); }
HVector2 operator-(HVector2 left, HVector2 right) { return HVector2::Subtract(left, right); }
HVector2 operator-(HVector2 vec) { return HVector2(-vec.x, -vec.y); }
HVector2 operator*(HVector2 vec, float scale) { return HVector2::Multiply(vec, scale); }
HVector2 operator*(float scale, HVector2 vec) { return HVector2::Multiply(vec, scale); }
HVector2 operator*(HVector2 vec, HVector2 scale) { return HVector2::Multiply(vec, scale); }
HVector2 operator/(HVector2 vec, float scale) { return HVector2::Divide(vec, scale); }
bool operator==(HVector2 left, HVector2 right) { return left.Equals(right); }
// Defined as the negation of Equals, so a vector with a NaN component is unequal even to itself.
bool operator!=(HVector2 left, HVector2 right) { return !left.Equals(right); }

HVector2 VectorExtensions::Perp2d(HVector2 vector2) { return HVector2(vector2.y, -vector2.x); }

}  // namespace KilnEngineNetStandard
