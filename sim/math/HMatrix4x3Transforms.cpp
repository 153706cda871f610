// Inversion and the transform constructors of HMatrix4x3, the row form of an affine
// transform: row vectors are multiplied on the left and the translation is Row3.
#include "base/Determinism.h"
#include "sim/math/HMatrix4x3.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/MatrixTransforms.h"

namespace KilnEngineNetStandard {

using namespace detail;

namespace {

// The block's rows and a zero Row3.
HMatrix4x3 FromBlock(const HMatrix3& block) { return HMatrix4x3(block.Row0, block.Row1, block.Row2, HVector3::Zero); }

}  // namespace

// The inverse block's rows are the block's columns, each divided by its squared length. The
// new translation is -t times that inverse block: component j is t dotted with the block's
// column j. (Dotting t with row j instead would be right only for symmetric blocks, so the
// inverse of a rotated transform would not undo it.)
HMatrix4x3 HMatrix4x3::Invert(const HMatrix4x3& mat) {
    const HVector3& t = mat.Row3;
    HVector3 rows[3];
    for (int32_t j = 0; j < 3; ++j) {
        const HVector3 column(mat.Row0[j], mat.Row1[j], mat.Row2[j]);
        rows[j] = column / column.LengthSquared();
    }
    HVector3 translation;
    for (int32_t j = 0; j < 3; ++j) {
        const HVector3 column(rows[0][j], rows[1][j], rows[2][j]);
        translation[j] = -HVector3::Dot(column, t);
    }
    return HMatrix4x3(rows[0], rows[1], rows[2], translation);
}
void HMatrix4x3::Invert(const HMatrix4x3& mat, HMatrix4x3& result) { result = Invert(mat); }
void HMatrix4x3::Invert() { *this = Invert(*this); }

HMatrix4x3 HMatrix4x3::CreateRotationX(float angle) { return FromBlock(RotationBlockX(angle)); }
void HMatrix4x3::CreateRotationX(float angle, HMatrix4x3& result) { result = CreateRotationX(angle); }
HMatrix4x3 HMatrix4x3::CreateRotationY(float angle) { return FromBlock(RotationBlockY(angle)); }
void HMatrix4x3::CreateRotationY(float angle, HMatrix4x3& result) { result = CreateRotationY(angle); }
HMatrix4x3 HMatrix4x3::CreateRotationZ(float angle) { return FromBlock(RotationBlockZ(angle)); }
void HMatrix4x3::CreateRotationZ(float angle, HMatrix4x3& result) { result = CreateRotationZ(angle); }

HMatrix4x3 HMatrix4x3::CreateFromAxisAngle(HVector3 axis, float angle) {
    return FromBlock(AxisAngleBlock(axis, -angle));
}
void HMatrix4x3::CreateFromAxisAngle(const HVector3& axis, float angle, HMatrix4x3& result) {
    result = CreateFromAxisAngle(axis, angle);
}

// The transpose of HMatrix3x4::CreateFromQuaternion's block, its diagonal subtracted term by term.
HMatrix4x3 HMatrix4x3::CreateFromQuaternion(const HQuaternion& q) {
    const float x = q.Xyz.x, y = q.Xyz.y, z = q.Xyz.z, w = q.w;
    const float x2 = x + x, y2 = y + y, z2 = z + z;
    return HMatrix4x3((1.0f - y * y2) - z * z2, x2 * y - w * z2, x2 * z + y2 * w,  //
                      x2 * y + w * z2, (1.0f - x * x2) - z * z2, y2 * z - x2 * w,  //
                      x2 * z - y2 * w, y2 * z + x2 * w, (1.0f - x * x2) - y * y2,  //
                      0.0f, 0.0f, 0.0f);
}
void HMatrix4x3::CreateFromQuaternion(const HQuaternion& q, HMatrix4x3& result) { result = CreateFromQuaternion(q); }

HMatrix4x3 HMatrix4x3::CreateTranslation(float x, float y, float z) {
    return HMatrix4x3(HVector3::UnitX, HVector3::UnitY, HVector3::UnitZ, HVector3(x, y, z));
}
void HMatrix4x3::CreateTranslation(float x, float y, float z, HMatrix4x3& result) {
    result = CreateTranslation(x, y, z);
}
HMatrix4x3 HMatrix4x3::CreateTranslation(HVector3 vector) { return CreateTranslation(vector.x, vector.y, vector.z); }
void HMatrix4x3::CreateTranslation(const HVector3& vector, HMatrix4x3& result) { result = CreateTranslation(vector); }

HMatrix4x3 HMatrix4x3::CreateScale(float scale) { return FromBlock(ScaleBlock(scale, scale, scale)); }
HMatrix4x3 HMatrix4x3::CreateScale(HVector3 scale) { return FromBlock(ScaleBlock(scale.x, scale.y, scale.z)); }
HMatrix4x3 HMatrix4x3::CreateScale(float x, float y, float z) { return FromBlock(ScaleBlock(x, y, z)); }

}  // namespace KilnEngineNetStandard
