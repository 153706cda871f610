/*
 * Stores four floats and hands them out whole, by index or as reordered groups. Construction,
 * constants and swizzles are inline because they only copy components, while the operations that
 * compute are just declared here. Indexing a writable vector goes through a proxy that reaches the
 * private Get and Set; indexing a const one yields a plain float. Nothing is cached, not even a
 * length, so the fields may be written directly in any order. The matrix helpers reach the same
 * four fields through member pointers, so renaming one or changing its type affects them too.
 */
#pragma once
// The four-component float vector: the row type of the 4x4 and 3x4 matrices, the homogeneous
// coordinate of perspective transforms and the axis-and-angle form of a quaternion. All
// arithmetic lives in HVector4.cpp so that it is compiled under the library's strict float
// rules whatever the caller's build flags. Static operations come in two forms with one
// arithmetic: one returns the result, the other writes it to a final `result` parameter (the
// second calls the first, so `result` may alias an operand).

#include "base/Determinism.h"
#include "sim/math/HMathfInternal.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"

#include <cstdint>
#include <string>

namespace KilnEngineNetStandard {

// Both types appear here only as reference parameters, so a declaration is enough. The 4x4 matrix
// holds this vector as its row and needs it complete first, so including its header here would
// make a cycle.
struct HQuaternion;
struct HMatrix4x4;

// A plain value: copies are independent and no property such as unit length is enforced, so code
// that needs a unit vector has to normalise it.
struct HVector4 {
    // A default vector is all zeros, W included, so a homogeneous point needs its W set to 1
    // explicitly.
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float W = 0.0f;

    constexpr HVector4() = default;
    // HVector4(2.0f) is (2, 2, 2, 2). Without explicit, a float would convert silently and v ==
    // 1.0f would compile as a comparison with (1, 1, 1, 1).
    constexpr explicit HVector4(float value) : X(value), Y(value), Z(value), W(value) {}
    constexpr HVector4(float x, float y, float z, float w) : X(x), Y(y), Z(z), W(w) {}
    // (v.x, v.y, 0, 0).
    constexpr explicit HVector4(HVector2 v) : X(v.x), Y(v.y), Z(0.0f), W(0.0f) {}
    // (v.x, v.y, v.z, 0).
    constexpr explicit HVector4(HVector3 v) : X(v.x), Y(v.y), Z(v.z), W(0.0f) {}
    // Use w = 1 for a point and 0 for a direction. In vec * mat the fourth matrix row is
    // multiplied by W, so a translation stored there moves (1, 2, 3, 1) but leaves (1, 2, 3, 0)
    // alone.
    constexpr HVector4(HVector3 v, float w) : X(v.x), Y(v.y), Z(v.z), W(w) {}

    // Only declared here, because the class is still incomplete at this point and cannot hold an
    // initialised constant of its own type. The values follow the class.
    static const HVector4 UnitX;
    static const HVector4 UnitY;
    static const HVector4 UnitZ;
    static const HVector4 UnitW;
    static const HVector4 Zero;
    static const HVector4 One;
    static constexpr int32_t SizeInBytes = 16;

    // Component access by index (0 = X ... 3 = W). Reading another index throws
    // IndexOutOfRangeException "You tried to access this vector at index: <i>", writing one
    // "You tried to set this vector at index: <i>".
    using ComponentRef = VectorComponentRef<HVector4>;
    float operator[](int32_t index) const;
    // Returns a proxy instead of a float& because reads and writes report different errors, and
    // which one is happening is known only when the proxy is converted or assigned. It is bound to
    // this vector, so it must not outlive it; auto c = v[1] deduces the proxy type, not float.
    ComponentRef operator[](int32_t index) { return ComponentRef(*this, index); }

    float Length() const;
    float LengthFast() const;
    // Squared lengths order vectors as lengths do, without a square root, which is why the
    // Magnitude functions compare them. A component of 1e20 squares to 1e40, beyond the largest
    // float (about 3.4e38), so very long vectors can tie at infinity.
    float LengthSquared() const;
    // In place, no zero test: a zero vector becomes four NaNs.
    void Normalize();
    // Const, so the vector keeps its value: calling v.Normalized() and dropping the result has no
    // effect on v.
    HVector4 Normalized() const;
    void NormalizeFast();

    static HVector4 Add(HVector4 a, HVector4 b);
    static void Add(const HVector4& a, const HVector4& b, HVector4& result);
    static HVector4 Subtract(HVector4 a, HVector4 b);
    static void Subtract(const HVector4& a, const HVector4& b, HVector4& result);
    static HVector4 Multiply(HVector4 vector, float scale);
    static void Multiply(const HVector4& vector, float scale, HVector4& result);
    static HVector4 Multiply(HVector4 vector, HVector4 scale);
    static void Multiply(const HVector4& vector, const HVector4& scale, HVector4& result);
    static HVector4 Divide(HVector4 vector, float scale);
    static void Divide(const HVector4& vector, float scale, HVector4& result);
    // The only route to a division by a vector: operator/ accepts just a float divisor, and a
    // vector does not convert to one.
    static HVector4 Divide(HVector4 vector, HVector4 scale);
    static void Divide(const HVector4& vector, const HVector4& scale, HVector4& result);
    // Per component here (unlike HVector2::Min and HVector3::Min, which compare lengths).
    static HVector4 Min(HVector4 a, HVector4 b);
    static void Min(const HVector4& a, const HVector4& b, HVector4& result);
    static HVector4 Max(HVector4 a, HVector4 b);
    static void Max(const HVector4& a, const HVector4& b, HVector4& result);
    // The result can equal neither operand: (1, 5, 0, 0) and (3, 2, 0, 0) give (1, 2, 0, 0).
    // MagnitudeMin returns one operand whole, here (3, 2, 0, 0), since 13 is less than 26.
    static HVector4 ComponentMin(HVector4 a, HVector4 b);
    static void ComponentMin(const HVector4& a, const HVector4& b, HVector4& result);
    static HVector4 ComponentMax(HVector4 a, HVector4 b);
    static void ComponentMax(const HVector4& a, const HVector4& b, HVector4& result);
    // By squared length: a tie gives right.
    static HVector4 MagnitudeMin(HVector4 left, HVector4 right);
    static void MagnitudeMin(const HVector4& left, const HVector4& right, HVector4& result);
    // By squared length: a tie gives left.
    static HVector4 MagnitudeMax(HVector4 left, HVector4 right);
    static void MagnitudeMax(const HVector4& left, const HVector4& right, HVector4& result);
    // The bounds are vectors, so each component has its own range: (5, -1, 0.5, 2) between Zero
    // and One gives (1, 0, 0.5, 1).
    static HVector4 Clamp(HVector4 vec, HVector4 min, HVector4 max);
    static void Clamp(const HVector4& vec, const HVector4& min, const HVector4& max, HVector4& result);
    // Shares its name with the member that takes no argument. That one changes the vector it is
    // called on; this one works on a copy and returns it.
    static HVector4 Normalize(HVector4 vec);
    static void Normalize(const HVector4& vec, HVector4& result);
    static HVector4 NormalizeFast(HVector4 vec);
    static void NormalizeFast(const HVector4& vec, HVector4& result);
    // W takes part like the other components: (1, 2, 3, 4) with (2, 0, 1, 1) gives 2 + 0 + 3 + 4 =
    // 9. For a purely spatial product, take Xyz() of both first.
    static float Dot(HVector4 left, HVector4 right);
    static void Dot(const HVector4& left, const HVector4& right, float& result);
    // blend is not clamped.
    static HVector4 Lerp(HVector4 a, HVector4 b, float blend);
    // From Zero to One, a blend of 0.25 gives 0.25 in each component and 1.5 gives 1.5, which lies
    // beyond b.
    static void Lerp(const HVector4& a, const HVector4& b, float blend, HVector4& result);
    static HVector4 BaryCentric(HVector4 a, HVector4 b, HVector4 c, float u, float v);
    static void BaryCentric(const HVector4& a, const HVector4& b, const HVector4& c, float u, float v,
                            HVector4& result);
    // The row vector times the matrix.
    static HVector4 Transform(HVector4 vec, const HMatrix4x4& mat);
    // Each output component depends on all four inputs. Writing them one by one into a result that
    // aliases vec would feed the new X into the sum for Y, so the full product has to exist before
    // result is assigned.
    static void Transform(const HVector4& vec, const HMatrix4x4& mat, HVector4& result);
    // The matrix times the column vector.
    static HVector4 Transform(const HMatrix4x4& mat, HVector4 vec);
    // Argument order picks the convention. The matrix times v equals v times its transpose, so
    // swapping the two arguments still compiles but applies the transposed matrix.
    static void Transform(const HMatrix4x4& mat, const HVector4& vec, HVector4& result);
    // quat * (X, Y, Z, W) * inverse(quat), the vector's W taken as the scalar part.
    static HVector4 Transform(HVector4 vec, const HQuaternion& quat);
    // Conjugating a pure scalar returns it unchanged, so W passes through apart from rounding and
    // only X, Y and Z are turned.
    static void Transform(const HVector4& vec, const HQuaternion& quat, HVector4& result);

    bool Equals(const HVector4& other) const;
    // (((hash(X) * 397 ^ hash(Y)) * 397 ^ hash(Z)) * 397) ^ hash(W).
    int32_t GetHashCode() const;
    // "(X, Y, Z, W)".
    std::string ToString() const;

    // Swizzles: reading gives the named components in order; writing stores the value's
    // components into the named ones and leaves the others unchanged. The four names with a
    // repeated letter (last below) cannot follow that rule; their writes store all four
    // components in the orders the race server's library uses.
    HVector2 Xy() const { return HVector2(X, Y); }
    void Xy(HVector2 value) { X = value.x; Y = value.y; }
    HVector2 Xz() const { return HVector2(X, Z); }
    // Components are matched by position in the name, not by letter: writing (5, 7) puts value.y,
    // the 7, into Z.
    void Xz(HVector2 value) { X = value.x; Z = value.y; }
    HVector2 Xw() const { return HVector2(X, W); }
    void Xw(HVector2 value) { X = value.x; W = value.y; }
    HVector2 Yx() const { return HVector2(Y, X); }
    // The argument is a copy, so v.Yx(v.Xy()) swaps the two: X = 1, Y = 2 passes (1, 2), then Y
    // becomes 1 and X becomes 2.
    void Yx(HVector2 value) { Y = value.x; X = value.y; }
    HVector2 Yz() const { return HVector2(Y, Z); }
    void Yz(HVector2 value) { Y = value.x; Z = value.y; }
    HVector2 Yw() const { return HVector2(Y, W); }
    void Yw(HVector2 value) { Y = value.x; W = value.y; }
    HVector2 Zx() const { return HVector2(Z, X); }
    void Zx(HVector2 value) { Z = value.x; X = value.y; }
    HVector2 Zy() const { return HVector2(Z, Y); }
    void Zy(HVector2 value) { Z = value.x; Y = value.y; }
    HVector2 Zw() const { return HVector2(Z, W); }
    void Zw(HVector2 value) { Z = value.x; W = value.y; }
    HVector2 Wx() const { return HVector2(W, X); }
    void Wx(HVector2 value) { W = value.x; X = value.y; }
    HVector2 Wy() const { return HVector2(W, Y); }
    void Wy(HVector2 value) { W = value.x; Y = value.y; }
    HVector2 Wz() const { return HVector2(W, Z); }
    void Wz(HVector2 value) { W = value.x; Z = value.y; }
    HVector3 Xyz() const { return HVector3(X, Y, Z); }
    // W stays as it was, so the spatial part of a homogeneous point can be replaced without losing
    // its W.
    void Xyz(HVector3 value) { X = value.x; Y = value.y; Z = value.z; }
    HVector3 Xyw() const { return HVector3(X, Y, W); }
    void Xyw(HVector3 value) { X = value.x; Y = value.y; W = value.z; }
    HVector3 Xzy() const { return HVector3(X, Z, Y); }
    void Xzy(HVector3 value) { X = value.x; Z = value.y; Y = value.z; }
    HVector3 Xzw() const { return HVector3(X, Z, W); }
    void Xzw(HVector3 value) { X = value.x; Z = value.y; W = value.z; }
    HVector3 Xwy() const { return HVector3(X, W, Y); }
    void Xwy(HVector3 value) { X = value.x; W = value.y; Y = value.z; }
    HVector3 Xwz() const { return HVector3(X, W, Z); }
    void Xwz(HVector3 value) { X = value.x; W = value.y; Z = value.z; }
    HVector3 Yxz() const { return HVector3(Y, X, Z); }
    void Yxz(HVector3 value) { Y = value.x; X = value.y; Z = value.z; }
    HVector3 Yxw() const { return HVector3(Y, X, W); }
    void Yxw(HVector3 value) { Y = value.x; X = value.y; W = value.z; }
    HVector3 Yzx() const { return HVector3(Y, Z, X); }
    void Yzx(HVector3 value) { Y = value.x; Z = value.y; X = value.z; }
    HVector3 Yzw() const { return HVector3(Y, Z, W); }
    void Yzw(HVector3 value) { Y = value.x; Z = value.y; W = value.z; }
    HVector3 Ywx() const { return HVector3(Y, W, X); }
    void Ywx(HVector3 value) { Y = value.x; W = value.y; X = value.z; }
    HVector3 Ywz() const { return HVector3(Y, W, Z); }
    void Ywz(HVector3 value) { Y = value.x; W = value.y; Z = value.z; }
    HVector3 Zxy() const { return HVector3(Z, X, Y); }
    void Zxy(HVector3 value) { Z = value.x; X = value.y; Y = value.z; }
    HVector3 Zxw() const { return HVector3(Z, X, W); }
    void Zxw(HVector3 value) { Z = value.x; X = value.y; W = value.z; }
    HVector3 Zyx() const { return HVector3(Z, Y, X); }
    void Zyx(HVector3 value) { Z = value.x; Y = value.y; X = value.z; }
    HVector3 Zyw() const { return HVector3(Z, Y, W); }
    void Zyw(HVector3 value) { Z = value.x; Y = value.y; W = value.z; }
    HVector3 Zwx() const { return HVector3(Z, W, X); }
    void Zwx(HVector3 value) { Z = value.x; W = value.y; X = value.z; }
    HVector3 Zwy() const { return HVector3(Z, W, Y); }
    void Zwy(HVector3 value) { Z = value.x; W = value.y; Y = value.z; }
    HVector3 Wxy() const { return HVector3(W, X, Y); }
    void Wxy(HVector3 value) { W = value.x; X = value.y; Y = value.z; }
    HVector3 Wxz() const { return HVector3(W, X, Z); }
    void Wxz(HVector3 value) { W = value.x; X = value.y; Z = value.z; }
    HVector3 Wyx() const { return HVector3(W, Y, X); }
    void Wyx(HVector3 value) { W = value.x; Y = value.y; X = value.z; }
    HVector3 Wyz() const { return HVector3(W, Y, Z); }
    void Wyz(HVector3 value) { W = value.x; Y = value.y; Z = value.z; }
    HVector3 Wzx() const { return HVector3(W, Z, X); }
    void Wzx(HVector3 value) { W = value.x; Z = value.y; X = value.z; }
    HVector3 Wzy() const { return HVector3(W, Z, Y); }
    void Wzy(HVector3 value) { W = value.x; Z = value.y; Y = value.z; }
    HVector4 Xywz() const { return HVector4(X, Y, W, Z); }
    // Taking value by copy matters when a vector is passed to itself: v.Xywz(v) swaps Z and W.
    // With a reference, the new W would be read back into Z and the old W lost.
    void Xywz(HVector4 value) { X = value.X; Y = value.Y; W = value.Z; Z = value.W; }
    HVector4 Xzyw() const { return HVector4(X, Z, Y, W); }
    void Xzyw(HVector4 value) { X = value.X; Z = value.Y; Y = value.Z; W = value.W; }
    HVector4 Xzwy() const { return HVector4(X, Z, W, Y); }
    // Writing is the inverse of reading, not the same permutation. From (1, 2, 3, 4), reading
    // gives (1, 3, 4, 2), while v.Xzwy(v) leaves (1, 4, 2, 3). Writing back what was read
    // therefore restores the vector.
    void Xzwy(HVector4 value) { X = value.X; Z = value.Y; W = value.Z; Y = value.W; }
    HVector4 Xwyz() const { return HVector4(X, W, Y, Z); }
    void Xwyz(HVector4 value) { X = value.X; W = value.Y; Y = value.Z; Z = value.W; }
    HVector4 Xwzy() const { return HVector4(X, W, Z, Y); }
    void Xwzy(HVector4 value) { X = value.X; W = value.Y; Z = value.Z; Y = value.W; }
    HVector4 Yxzw() const { return HVector4(Y, X, Z, W); }
    void Yxzw(HVector4 value) { Y = value.X; X = value.Y; Z = value.Z; W = value.W; }
    HVector4 Yxwz() const { return HVector4(Y, X, W, Z); }
    void Yxwz(HVector4 value) { Y = value.X; X = value.Y; W = value.Z; Z = value.W; }
    HVector4 Yzxw() const { return HVector4(Y, Z, X, W); }
    void Yzxw(HVector4 value) { Y = value.X; Z = value.Y; X = value.Z; W = value.W; }
    HVector4 Yzwx() const { return HVector4(Y, Z, W, X); }
    void Yzwx(HVector4 value) { Y = value.X; Z = value.Y; W = value.Z; X = value.W; }
    HVector4 Ywxz() const { return HVector4(Y, W, X, Z); }
    void Ywxz(HVector4 value) { Y = value.X; W = value.Y; X = value.Z; Z = value.W; }
    HVector4 Ywzx() const { return HVector4(Y, W, Z, X); }
    void Ywzx(HVector4 value) { Y = value.X; W = value.Y; Z = value.Z; X = value.W; }
    HVector4 Zxyw() const { return HVector4(Z, X, Y, W); }
    void Zxyw(HVector4 value) { Z = value.X; X = value.Y; Y = value.Z; W = value.W; }
    HVector4 Zxwy() const { return HVector4(Z, X, W, Y); }
    void Zxwy(HVector4 value) { Z = value.X; X = value.Y; W = value.Z; Y = value.W; }
    HVector4 Zyxw() const { return HVector4(Z, Y, X, W); }
    void Zyxw(HVector4 value) { Z = value.X; Y = value.Y; X = value.Z; W = value.W; }
    HVector4 Zywx() const { return HVector4(Z, Y, W, X); }
    void Zywx(HVector4 value) { Z = value.X; Y = value.Y; W = value.Z; X = value.W; }
    HVector4 Zwxy() const { return HVector4(Z, W, X, Y); }
    void Zwxy(HVector4 value) { Z = value.X; W = value.Y; X = value.Z; Y = value.W; }
    HVector4 Zwyx() const { return HVector4(Z, W, Y, X); }
    void Zwyx(HVector4 value) { Z = value.X; W = value.Y; Y = value.Z; X = value.W; }
    HVector4 Wxyz() const { return HVector4(W, X, Y, Z); }
    // Reading moves W to the front: (1, 2, 3, 4) comes out as (4, 1, 2, 3), and this setter takes
    // that order back in.
    void Wxyz(HVector4 value) { W = value.X; X = value.Y; Y = value.Z; Z = value.W; }
    HVector4 Wxzy() const { return HVector4(W, X, Z, Y); }
    void Wxzy(HVector4 value) { W = value.X; X = value.Y; Z = value.Z; Y = value.W; }
    HVector4 Wyxz() const { return HVector4(W, Y, X, Z); }
    void Wyxz(HVector4 value) { W = value.X; Y = value.Y; X = value.Z; Z = value.W; }
    HVector4 Wyzx() const { return HVector4(W, Y, Z, X); }
    void Wyzx(HVector4 value) { W = value.X; Y = value.Y; Z = value.Z; X = value.W; }
    HVector4 Wzxy() const { return HVector4(W, Z, X, Y); }
    void Wzxy(HVector4 value) { W = value.X; Z = value.Y; X = value.Z; Y = value.W; }
    HVector4 Wzyx() const { return HVector4(W, Z, Y, X); }
    // A full reversal is its own inverse, so here reading and writing permute alike.
    void Wzyx(HVector4 value) { W = value.X; Z = value.Y; Y = value.Z; X = value.W; }
    HVector4 Yyzw() const { return HVector4(Y, Y, Z, W); }
    // Reading repeats Y and drops X, so writing back what was read does not restore the vector:
    // (1, 2, 3, 4) reads as (2, 2, 3, 4), and storing that sets X to 2.
    void Yyzw(HVector4 value) { X = value.X; Y = value.Y; Z = value.Z; W = value.W; }
    HVector4 Yywz() const { return HVector4(Y, Y, W, Z); }
    // Writing (1, 2, 3, 4) leaves (1, 2, 4, 3): the last two are exchanged.
    void Yywz(HVector4 value) { X = value.X; Y = value.Y; Z = value.W; W = value.Z; }
    HVector4 Zwzy() const { return HVector4(Z, W, Z, Y); }
    // The first component goes to X although the name starts with Z: writing (1, 2, 3, 4) leaves
    // (1, 4, 3, 2). Wzyw below does the same with X and leaves (1, 3, 2, 4).
    void Zwzy(HVector4 value) { X = value.X; W = value.Y; Z = value.Z; Y = value.W; }
    HVector4 Wzyw() const { return HVector4(W, Z, Y, W); }
    void Wzyw(HVector4 value) { X = value.X; Z = value.Y; Y = value.Z; W = value.W; }

private:
    // The proxy needs Get and Set, which stay private so that other callers use the indexer.
    template <typename>
    friend class VectorComponentRef;
    float Get(int32_t index) const;
    void Set(int32_t index, float value);
};

// Being constexpr, these are ready before any run-time initialisation, so other globals may read
// them at start-up. Being inline, they can be defined in a header included many times.
inline constexpr HVector4 HVector4::UnitX{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr HVector4 HVector4::UnitY{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr HVector4 HVector4::UnitZ{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr HVector4 HVector4::UnitW{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr HVector4 HVector4::Zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr HVector4 HVector4::One{1.0f, 1.0f, 1.0f, 1.0f};
// Four 4-byte floats without padding. A fifth field or a virtual function would stop the build
// here.
static_assert(sizeof(HVector4) == HVector4::SizeInBytes);

HVector4 operator+(HVector4 left, HVector4 right);
// Subtracting two points with W = 1 gives a direction: (5, 0, 0, 1) - (2, 0, 0, 1) = (3, 0, 0, 0).
// Adding them would give W = 2.
HVector4 operator-(HVector4 left, HVector4 right);
// With W negated too, a homogeneous point still names the same place: (-1, -2, -3, -1) divided by
// its W is (1, 2, 3) again.
HVector4 operator-(HVector4 vec);
HVector4 operator*(HVector4 vec, float scale);
HVector4 operator*(float scale, HVector4 vec);
HVector4 operator*(HVector4 vec, HVector4 scale);
// Products group from the left, so vec * a * b applies a first, whereas a * b * vec in the column
// form applies b first.
HVector4 operator*(HVector4 vec, const HMatrix4x4& mat);
HVector4 operator*(const HMatrix4x4& mat, HVector4 vec);
HVector4 operator*(const HQuaternion& quat, HVector4 vec);
HVector4 operator/(HVector4 vec, float scale);
// Exact IEEE equality of all four components.
bool operator==(HVector4 left, HVector4 right);
// Under exact comparison a vector holding a NaN differs even from itself, while 0.0 and -0.0 count
// as equal.
bool operator!=(HVector4 left, HVector4 right);

}  // namespace KilnEngineNetStandard
