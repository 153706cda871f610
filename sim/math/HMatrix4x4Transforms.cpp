// Determinant, inversion, decomposition and the transform, projection and view constructors
// of HMatrix4x4.
#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "sim/math/HMathf.h"
#include "sim/math/HMatrix4x4.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/MatrixOps.h"
#include "sim/math/MatrixSingular.h"
#include "sim/math/MatrixTransforms.h"

namespace KilnEngineNetStandard {

using namespace detail;

namespace {

// The sixteen elements by their 1-based names.
struct Elements {
    float m11, m12, m13, m14;
    float m21, m22, m23, m24;
    float m31, m32, m33, m34;
    float m41, m42, m43, m44;
};

// The fields are filled by position, so this list, the order in Elements and the bindings in
// Determinant and Invert must agree. The names count from 1 and the rows from 0: m23 is Row1.Z.
// Swapping two entries still compiles and silently changes every result built on them.
Elements ElementsOf(const HMatrix4x4& m) {
    return Elements{m.Row0.X, m.Row0.Y, m.Row0.Z, m.Row0.W, m.Row1.X, m.Row1.Y, m.Row1.Z, m.Row1.W,
                    m.Row2.X, m.Row2.Y, m.Row2.Z, m.Row2.W, m.Row3.X, m.Row3.Y, m.Row3.Z, m.Row3.W};
}

}  // namespace

// Sums the 24 signed products that take one element from each row and each column. With a last
// column of 0, 0, 0, 1 only the products holding m44 remain, which is the determinant of the upper
// left 3x3 block. Regrouping the terms alters the float rounding, and Inverted branches on this
// value being exactly zero.
float HMatrix4x4::Determinant() const {
    const auto [m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44] = ElementsOf(*this);
    return m11 * m22 * m33 * m44 - m11 * m22 * m34 * m43 + m11 * m23 * m34 * m42 - m11 * m23 * m32 * m44 +
           m11 * m24 * m32 * m43 - m11 * m24 * m33 * m42 - m12 * m23 * m34 * m41 + m12 * m23 * m31 * m44 -
           m12 * m24 * m31 * m43 + m12 * m24 * m33 * m41 - m12 * m21 * m33 * m44 + m12 * m21 * m34 * m43 +
           m13 * m24 * m31 * m42 - m13 * m24 * m32 * m41 + m13 * m21 * m32 * m44 - m13 * m21 * m34 * m42 +
           m13 * m22 * m34 * m41 - m13 * m22 * m31 * m44 - m14 * m21 * m32 * m43 + m14 * m21 * m33 * m42 -
           m14 * m22 * m33 * m41 + m14 * m22 * m31 * m43 - m14 * m23 * m31 * m42 + m14 * m23 * m32 * m41;
}

// The adjugate over the determinant formed from the first row and its cofactors.
HMatrix4x4 HMatrix4x4::Invert(const HMatrix4x4& mat) {
    const auto [m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44] = ElementsOf(mat);
    // c0 to c15 are the adjugate in row order, so each is a signed 3x3 determinant already put in
    // its transposed place. c1 leaves out row 2 and column 1 of the input, yet lands in row 1,
    // column 2 of the result.
    const float c0 =
        m22 * m33 * m44 - m22 * m34 * m43 - m32 * m23 * m44 + m32 * m24 * m43 + m23 * m42 * m34 - m24 * m42 * m33;
    const float c1 =
        m12 * m34 * m43 - m33 * m12 * m44 + m32 * m13 * m44 - m32 * m14 * m43 - m13 * m42 * m34 + m14 * m42 * m33;
    const float c2 =
        m12 * m23 * m44 - m12 * m24 * m43 - m22 * m13 * m44 + m22 * m14 * m43 + m13 * m42 * m24 - m14 * m42 * m23;
    const float c3 =
        m12 * m24 * m33 - m23 * m12 * m34 + m22 * m13 * m34 - m22 * m14 * m33 - m13 * m32 * m24 + m14 * m32 * m23;
    const float c4 =
        m21 * m34 * m43 - m33 * m21 * m44 + m31 * m23 * m44 - m31 * m24 * m43 - m23 * m41 * m34 + m24 * m41 * m33;
    const float c5 =
        m11 * m33 * m44 - m11 * m34 * m43 - m31 * m13 * m44 + m31 * m14 * m43 + m13 * m41 * m34 - m14 * m41 * m33;
    const float c6 =
        m11 * m24 * m43 - m23 * m11 * m44 + m21 * m13 * m44 - m21 * m14 * m43 - m13 * m41 * m24 + m14 * m41 * m23;
    const float c7 =
        m11 * m23 * m34 - m11 * m24 * m33 - m21 * m13 * m34 + m21 * m14 * m33 + m13 * m31 * m24 - m14 * m31 * m23;
    const float c8 =
        m21 * m32 * m44 - m21 * m34 * m42 - m31 * m22 * m44 + m31 * m24 * m42 + m22 * m41 * m34 - m24 * m41 * m32;
    const float c9 =
        m11 * m34 * m42 - m32 * m11 * m44 + m31 * m12 * m44 - m31 * m14 * m42 - m12 * m41 * m34 + m14 * m41 * m32;
    const float c10 =
        m11 * m22 * m44 - m11 * m24 * m42 - m21 * m12 * m44 + m21 * m14 * m42 + m12 * m41 * m24 - m14 * m41 * m22;
    const float c11 =
        m11 * m24 * m32 - m22 * m11 * m34 + m21 * m12 * m34 - m21 * m14 * m32 - m12 * m31 * m24 + m14 * m31 * m22;
    const float c12 =
        m21 * m33 * m42 - m32 * m21 * m43 + m31 * m22 * m43 - m31 * m23 * m42 - m22 * m41 * m33 + m23 * m41 * m32;
    const float c13 =
        m11 * m32 * m43 - m11 * m33 * m42 - m31 * m12 * m43 + m31 * m13 * m42 + m12 * m41 * m33 - m13 * m41 * m32;
    const float c14 =
        m11 * m23 * m42 - m22 * m11 * m43 + m21 * m12 * m43 - m21 * m13 * m42 - m12 * m41 * m23 + m13 * m41 * m22;
    const float c15 =
        m11 * m22 * m33 - m11 * m23 * m32 - m21 * m12 * m33 + m21 * m13 * m32 + m12 * m31 * m23 - m13 * m31 * m22;
    // c0, c4, c8 and c12 are the cofactors of m11 to m14, so the determinant costs only four more
    // products. For twice the identity c0 is 8 and the others are 0, which gives d = 2 * 8 = 16
    // and a first element of 8 / 16 = 0.5.
    const float d = ((m11 * c0 + m12 * c4) + m13 * c8) + m14 * c12;
    // The test is for exact zero, without a tolerance: a nearly singular matrix passes and yields
    // very large elements.
    if (d == 0.0f) ThrowSingularMatrix();
    const float k = 1.0f / d;
    return HMatrix4x4(k * c0, k * c1, k * c2, k * c3, k * c4, k * c5, k * c6, k * c7,  //
                      k * c8, k * c9, k * c10, k * c11, k * c12, k * c13, k * c14, k * c15);
}
// result holds a copy of mat even when the inversion fails, as callers of this form expect.
void HMatrix4x4::Invert(const HMatrix4x4& mat, HMatrix4x4& result) {
    // The value form returns before the second assignment, so mat and result may be the same
    // object.
    result = mat;
    result = Invert(mat);
}
void HMatrix4x4::Invert() { *this = Invert(*this); }

// A matrix whose Determinant() is exactly zero comes back unchanged instead of reaching the throw
// in Invert. A caller who must tell an inverse from an untouched copy has to test the determinant
// itself.
HMatrix4x4 HMatrix4x4::Inverted() const {
    HMatrix4x4 copy = *this;
    if (copy.Determinant() != 0.0f) copy.Invert();
    return copy;
}

// The divisor is the determinant of the old elements, worked out before the assignment replaces
// them. It is not a row length, so the rows do not come out as unit vectors; ClearScale is the
// method that normalizes rows.
void HMatrix4x4::Normalize() { *this = DivideElements(*this, Determinant()); }
HMatrix4x4 HMatrix4x4::Normalized() const {
    HMatrix4x4 copy = *this;
    copy.Normalize();
    return copy;
}

// The first three rows hold the images of the axes, so their lengths are the scale. Setting each
// to unit length keeps its direction, while Row3 and the fourth column stay as they were.
HMatrix4x4 HMatrix4x4::ClearScale() const {
    HMatrix4x4 copy = *this;
    copy.Row0.Xyz(Row0.Xyz().Normalized());
    copy.Row1.Xyz(Row1.Xyz().Normalized());
    copy.Row2.Xyz(Row2.Xyz().Normalized());
    return copy;
}
// Each axis row is replaced by its own length on the diagonal: a first row of (0, 3, 0) becomes
// (3, 0, 0). Lengths are never negative, so a mirroring is lost along with the rotation.
HMatrix4x4 HMatrix4x4::ClearRotation() const {
    HMatrix4x4 copy = *this;
    copy.Row0.Xyz(HVector3(Row0.Xyz().Length(), 0.0f, 0.0f));
    copy.Row1.Xyz(HVector3(0.0f, Row1.Xyz().Length(), 0.0f));
    copy.Row2.Xyz(HVector3(0.0f, 0.0f, Row2.Xyz().Length()));
    return copy;
}
// Only the offset goes; Row3.W keeps its value, so an affine matrix stays affine.
HMatrix4x4 HMatrix4x4::ClearTranslation() const {
    HMatrix4x4 copy = *this;
    copy.Row3.Xyz(HVector3::Zero);
    return copy;
}
// The whole fourth column is cleared, including the 1 that an affine matrix has in Row3.W. A
// finite matrix treated this way has determinant 0, so Invert throws on it and Inverted returns it
// as it is.
HMatrix4x4 HMatrix4x4::ClearProjection() const {
    HMatrix4x4 copy = *this;
    copy.Column3(HVector4::Zero);
    return copy;
}
// Reads magnitudes only: an axis row of (-2, 0, 0) gives 2, and the sign of a mirrored axis cannot
// be recovered from the result.
HVector3 HMatrix4x4::ExtractScale() const {
    return HVector3(Row0.Xyz().Length(), Row1.Xyz().Length(), Row2.Xyz().Length());
}
// Only the upper left 3x3 block takes part; translation and the fourth column have no influence.
HQuaternion HMatrix4x4::ExtractRotation(bool row_normalise) const {
    return RotationOfRows(Row0.Xyz(), Row1.Xyz(), Row2.Xyz(), row_normalise);
}
HVector3 HMatrix4x4::ExtractTranslation() const { return Row3.Xyz(); }
HVector4 HMatrix4x4::ExtractProjection() const { return Column3(); }

HMatrix4x4 HMatrix4x4::CreateRotationX(float angle) { return HMatrix4x4(RotationBlockX(angle)); }
void HMatrix4x4::CreateRotationX(float angle, HMatrix4x4& result) { result = CreateRotationX(angle); }
HMatrix4x4 HMatrix4x4::CreateRotationY(float angle) { return HMatrix4x4(RotationBlockY(angle)); }
void HMatrix4x4::CreateRotationY(float angle, HMatrix4x4& result) { result = CreateRotationY(angle); }
HMatrix4x4 HMatrix4x4::CreateRotationZ(float angle) { return HMatrix4x4(RotationBlockZ(angle)); }
void HMatrix4x4::CreateRotationZ(float angle, HMatrix4x4& result) { result = CreateRotationZ(angle); }

// The angle changes sign here and nowhere else on this path. CreateFromQuaternion and the
// result-parameter form both come through this method, so they must pass the angle as it is, or
// the rotation would turn the other way.
HMatrix4x4 HMatrix4x4::CreateFromAxisAngle(HVector3 axis, float angle) {
    return HMatrix4x4(AxisAngleBlock(axis, -angle));
}
void HMatrix4x4::CreateFromAxisAngle(const HVector3& axis, float angle, HMatrix4x4& result) {
    result = CreateFromAxisAngle(axis, angle);
}
// Goes through axis and angle instead of expanding the products of the components. For the
// identity quaternion ToAxisAngle supplies the X axis with angle 0, so the block is still built
// from a usable axis.
HMatrix4x4 HMatrix4x4::CreateFromQuaternion(const HQuaternion& q) {
    HVector3 axis;
    float angle = 0.0f;
    q.ToAxisAngle(axis, angle);
    return CreateFromAxisAngle(axis, angle);
}
void HMatrix4x4::CreateFromQuaternion(const HQuaternion& q, HMatrix4x4& result) { result = CreateFromQuaternion(q); }

// The offset sits in the last row, which is where a row vector multiplied from the left picks it
// up; the 1 in W keeps the matrix affine. LookAt and the projections below use the same layout.
HMatrix4x4 HMatrix4x4::CreateTranslation(float x, float y, float z) {
    HMatrix4x4 result = identity;
    result.Row3 = HVector4(x, y, z, 1.0f);
    return result;
}
void HMatrix4x4::CreateTranslation(float x, float y, float z, HMatrix4x4& result) {
    result = CreateTranslation(x, y, z);
}
HMatrix4x4 HMatrix4x4::CreateTranslation(HVector3 vector) { return CreateTranslation(vector.x, vector.y, vector.z); }
void HMatrix4x4::CreateTranslation(const HVector3& vector, HMatrix4x4& result) { result = CreateTranslation(vector); }

HMatrix4x4 HMatrix4x4::CreateScale(float scale) { return HMatrix4x4(ScaleBlock(scale, scale, scale)); }
void HMatrix4x4::CreateScale(float scale, HMatrix4x4& result) { result = CreateScale(scale); }
HMatrix4x4 HMatrix4x4::CreateScale(HVector3 scale) { return HMatrix4x4(ScaleBlock(scale.x, scale.y, scale.z)); }
void HMatrix4x4::CreateScale(const HVector3& scale, HMatrix4x4& result) { result = CreateScale(scale); }
HMatrix4x4 HMatrix4x4::CreateScale(float x, float y, float z) { return HMatrix4x4(ScaleBlock(x, y, z)); }
void HMatrix4x4::CreateScale(float x, float y, float z, HMatrix4x4& result) { result = CreateScale(x, y, z); }

// Centres the volume on the view axis: a width of 4 gives left -2 and right 2, so the X scale is
// 0.5 and the X offset is 0.
HMatrix4x4 HMatrix4x4::CreateOrthographic(float width, float height, float zNear, float zFar) {
    return CreateOrthographicOffCenter(width * -0.5f, width * 0.5f, height * -0.5f, height * 0.5f, zNear, zFar);
}
void HMatrix4x4::CreateOrthographic(float width, float height, float zNear, float zFar, HMatrix4x4& result) {
    result = CreateOrthographic(width, height, zNear, zFar);
}

// Maps left and right to -1 and 1, bottom and top likewise, and z = -zNear and z = -zFar to -1 and
// 1. For left 0 and right 4, a is 0.25, the scale 0.5 and the offset -1, so x = 4 lands on 2 - 1 =
// 1. Each pair of bounds must differ, because their difference is a divisor.
HMatrix4x4 HMatrix4x4::CreateOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                                   float zFar) {
    HMatrix4x4 result = identity;
    const float a = 1.0f / (right - left);
    const float b = 1.0f / (top - bottom);
    const float e = 1.0f / (zFar - zNear);
    result.Row0.X = a + a;
    result.Row1.Y = b + b;
    result.Row2.Z = e * -2.0f;
    result.Row3.X = a * (-(left + right));
    result.Row3.Y = b * (-(bottom + top));
    result.Row3.Z = e * (-(zNear + zFar));
    return result;
}
void HMatrix4x4::CreateOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                             HMatrix4x4& result) {
    result = CreateOrthographicOffCenter(left, right, bottom, top, zNear, zFar);
}

HMatrix4x4 HMatrix4x4::CreatePerspectiveFieldOfView(float fovy, float aspect, float zNear, float zFar) {
    // The angle is in radians and is compared in double. The float nearest to pi is slightly above
    // the double constant, so passing that float is rejected; a comparison in float would let it
    // through.
    if (fovy <= 0.0f || static_cast<double>(fovy) > 3.141592653589793) throw base::ArgumentOutOfRangeException("fovy");
    if (aspect <= 0.0f) throw base::ArgumentOutOfRangeException("aspect");
    if (zNear <= 0.0f) throw base::ArgumentOutOfRangeException("zNear");
    if (zFar <= 0.0f) throw base::ArgumentOutOfRangeException("zFar");
    // Half the height of the near plane. With a field of view of 90 degrees, zNear 1 and aspect 2,
    // yMax is about 1 and xMax about 2, giving scales of 0.5 in X and 1 in Y. That zNear lies
    // below zFar is checked by the call at the end.
    const float yMax = HMathf::Tan(fovy * 0.5f) * zNear;
    const float yMin = -yMax;
    const float xMin = yMin * aspect;
    const float xMax = yMax * aspect;
    return CreatePerspectiveOffCenter(xMin, xMax, yMin, yMax, zNear, zFar);
}
void HMatrix4x4::CreatePerspectiveFieldOfView(float fovy, float aspect, float zNear, float zFar, HMatrix4x4& result) {
    result = CreatePerspectiveFieldOfView(fovy, aspect, zNear, zFar);
}

HMatrix4x4 HMatrix4x4::CreatePerspectiveOffCenter(float left, float right, float bottom, float top, float zNear,
                                                  float zFar) {
    // The order decides which argument is reported: a zFar of zero or less is named as zFar before
    // the comparison of the two, which blames zNear, can catch it.
    if (zNear <= 0.0f) throw base::ArgumentOutOfRangeException("zNear");
    if (zFar <= 0.0f) throw base::ArgumentOutOfRangeException("zFar");
    if (zNear >= zFar) throw base::ArgumentOutOfRangeException("zNear");
    // Starts from zero, not identity, because Row3.W must be 0: with Row2.W at -1 the resulting w
    // is exactly -z, the distance in front of the eye that the later divide needs.
    HMatrix4x4 result = zero;
    result.Row0.X = (zNear + zNear) / (right - left);
    result.Row1.Y = (zNear + zNear) / (top - bottom);
    result.Row2.X = (left + right) / (right - left);
    result.Row2.Y = (bottom + top) / (top - bottom);
    result.Row2.Z = -(zNear + zFar) / (zFar - zNear);
    result.Row2.W = -1.0f;
    // Together with Row2.Z this sends the near plane to -1 and the far plane to 1 after the divide
    // by w. For zNear 1 and zFar 3 the two are -2 and -3: z = -1 gives -1 / 1, and z = -3 gives 3
    // / 3.
    result.Row3.Z = ((zFar * -2.0f) * zNear) / (zFar - zNear);
    return result;
}
void HMatrix4x4::CreatePerspectiveOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                            HMatrix4x4& result) {
    result = CreatePerspectiveOffCenter(left, right, bottom, top, zNear, zFar);
}

// The z axis points from the target back to the eye, so the view looks along negative z. eye and
// target must differ and up must not be parallel to the line between them, since either case
// leaves a zero vector to normalize.
HMatrix4x4 HMatrix4x4::LookAt(HVector3 eye, HVector3 target, HVector3 up) {
    const HVector3 z = HVector3::Normalize(eye - target);
    const HVector3 x = HVector3::Normalize(HVector3::Cross(up, z));
    const HVector3 y = HVector3::Normalize(HVector3::Cross(z, x));
    // The axes stand in the columns, which makes the block the inverse of the camera's rotation,
    // and the last row moves the eye to the origin. With the eye at (0, 0, 5), target at the
    // origin and up (0, 1, 0), the last row is (0, 0, -5, 1).
    return HMatrix4x4(x.x, y.x, z.x, 0.0f,  //
                      x.y, y.y, z.y, 0.0f,  //
                      x.z, y.z, z.z, 0.0f,  //
                      -HVector3::Dot(x, eye), -HVector3::Dot(y, eye), -HVector3::Dot(z, eye), 1.0f);
}
HMatrix4x4 HMatrix4x4::LookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                              float upX, float upY, float upZ) {
    return LookAt(HVector3(eyeX, eyeY, eyeZ), HVector3(targetX, targetY, targetZ), HVector3(upX, upY, upZ));
}

}  // namespace KilnEngineNetStandard
