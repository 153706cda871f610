// Inversion and the transform constructors of HMatrix3x4, the column form of an affine
// transform: the 3x3 block acts on column vectors and the translation is the fourth column.
#include "base/Determinism.h"
#include "sim/math/HMatrix3x4.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/MatrixTransforms.h"

namespace KilnEngineNetStandard {

using namespace detail;

namespace {

// The block's rows with a fourth column of 0.
HMatrix3x4 FromBlock(const HMatrix3& block) {
    // A zero fourth column means no translation, so rotations and scales built through here leave
    // the origin in place.
    return HMatrix3x4(HVector4(block.Row0, 0.0f), HVector4(block.Row1, 0.0f), HVector4(block.Row2, 0.0f));
}

}  // namespace

// The block's columns must be perpendicular to each other, as in a rotation times per-column
// scales. A sheared block gives a result that is not its inverse.
HMatrix3x4 HMatrix3x4::Invert(const HMatrix3x4& mat) {
    const HVector3 t(mat.Row0.W, mat.Row1.W, mat.Row2.W);
    HVector3 rows[3];
    for (int32_t j = 0; j < 3; ++j) {
        const HVector3 column(mat.Row0[j], mat.Row1[j], mat.Row2[j]);
        // Storing a column as a row does the transpose, and dividing by the squared length undoes
        // the scale. Column (2,0,0) has squared length 4 and becomes (0.5,0,0), whose dot product
        // with the column is 1.
        rows[j] = column / column.LengthSquared();
    }
    // The new translation is the inverted block applied to -t. With scale 2 and t = (4,0,0), the
    // first row is (0.5,0,0,-2): x = 3 maps to 10 and back to 0.5*10 - 2 = 3.
    return HMatrix3x4(HVector4(rows[0], -HVector3::Dot(rows[0], t)), HVector4(rows[1], -HVector3::Dot(rows[1], t)),
                      HVector4(rows[2], -HVector3::Dot(rows[2], t)));
}
void HMatrix3x4::Invert(const HMatrix3x4& mat, HMatrix3x4& result) { result = Invert(mat); }
// Invert returns a finished matrix before the assignment, so no column is read after being
// overwritten.
void HMatrix3x4::Invert() { *this = Invert(*this); }

HMatrix3x4 HMatrix3x4::CreateRotationX(float angle) { return FromBlock(RotationBlockX(angle)); }
void HMatrix3x4::CreateRotationX(float angle, HMatrix3x4& result) { result = CreateRotationX(angle); }
HMatrix3x4 HMatrix3x4::CreateRotationY(float angle) { return FromBlock(RotationBlockY(angle)); }
void HMatrix3x4::CreateRotationY(float angle, HMatrix3x4& result) { result = CreateRotationY(angle); }
HMatrix3x4 HMatrix3x4::CreateRotationZ(float angle) { return FromBlock(RotationBlockZ(angle)); }
void HMatrix3x4::CreateRotationZ(float angle, HMatrix3x4& result) { result = CreateRotationZ(angle); }

// The angle is not negated here, so the block is the transpose of the other types' rotation.
HMatrix3x4 HMatrix3x4::CreateFromAxisAngle(HVector3 axis, float angle) {
    return FromBlock(AxisAngleBlock(axis, angle));
}
void HMatrix3x4::CreateFromAxisAngle(const HVector3& axis, float angle, HMatrix3x4& result) {
    result = CreateFromAxisAngle(axis, angle);
}

// Expands the quaternion directly, without trigonometry, and does not normalise it, so q must have
// unit length to give a pure rotation. A quarter turn about z has z = w = 0.7071, giving M11 = 0,
// M12 = 1 and M21 = -1, the row form.
HMatrix3x4 HMatrix3x4::CreateFromQuaternion(const HQuaternion& q) {
    const float x = q.Xyz.x, y = q.Xyz.y, z = q.Xyz.z, w = q.w;
    const float x2 = x + x, y2 = y + y, z2 = z + z;
    return HMatrix3x4(1.0f - (y * y2 + z * z2), x2 * y + z2 * w, x2 * z - y2 * w, 0.0f,  //
                      x2 * y - z2 * w, 1.0f - (x * x2 + z * z2), y2 * z + x2 * w, 0.0f,  //
                      x2 * z + y2 * w, y2 * z - x2 * w, 1.0f - (x * x2 + y * y2), 0.0f);
}
void HMatrix3x4::CreateFromQuaternion(const HQuaternion& q, HMatrix3x4& result) { result = CreateFromQuaternion(q); }

HMatrix3x4 HMatrix3x4::CreateTranslation(float x, float y, float z) {
    // The offsets go into the W components, where Invert reads its translation.
    return HMatrix3x4(1.0f, 0.0f, 0.0f, x, 0.0f, 1.0f, 0.0f, y, 0.0f, 0.0f, 1.0f, z);
}
void HMatrix3x4::CreateTranslation(float x, float y, float z, HMatrix3x4& result) {
    result = CreateTranslation(x, y, z);
}
HMatrix3x4 HMatrix3x4::CreateTranslation(HVector3 vector) { return CreateTranslation(vector.x, vector.y, vector.z); }
void HMatrix3x4::CreateTranslation(const HVector3& vector, HMatrix3x4& result) { result = CreateTranslation(vector); }

// Factors must be non-zero if the result is to be inverted, since Invert divides by each column's
// squared length.
HMatrix3x4 HMatrix3x4::CreateScale(float scale) { return FromBlock(ScaleBlock(scale, scale, scale)); }
HMatrix3x4 HMatrix3x4::CreateScale(HVector3 scale) { return FromBlock(ScaleBlock(scale.x, scale.y, scale.z)); }
HMatrix3x4 HMatrix3x4::CreateScale(float x, float y, float z) { return FromBlock(ScaleBlock(x, y, z)); }

}  // namespace KilnEngineNetStandard
