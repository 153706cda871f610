// Determinant, inversion, decomposition and the transform constructors of HMatrix3.
#include "base/Determinism.h"
#include "sim/math/HMathf.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/MatrixOps.h"
#include "sim/math/MatrixSingular.h"
#include "sim/math/MatrixTransforms.h"

#include <cmath>
#include <utility>

namespace KilnEngineNetStandard {

using namespace detail;

// The six products are the rule of Sarrus, added strictly from left to right; regrouping them
// could change the rounded float result. A diagonal matrix of 2, 3 and 4 leaves only the first
// product, 24.
float HMatrix3::Determinant() const {
    const float m11 = Row0.x, m12 = Row0.y, m13 = Row0.z;
    const float m21 = Row1.x, m22 = Row1.y, m23 = Row1.z;
    const float m31 = Row2.x, m32 = Row2.y, m33 = Row2.z;
    return m11 * m22 * m33 + m12 * m23 * m31 + m13 * m21 * m32 - m13 * m22 * m31 - m11 * m23 * m32 - m12 * m21 * m33;
}

namespace {

// Gauss-Jordan elimination with full pivoting. A pass that finds no usable pivot means the
// matrix is singular (or its remaining block is all zeros): that is reported, never answered
// with a matrix that is not the inverse. NaN candidates still pivot, so NaN input gives NaN
// output as the rest of the library does.
HMatrix3 GaussJordanInverse(const HMatrix3& mat) {
    // The elimination runs in place on this copy: as each column is cleared, its slots are reused
    // for the inverse, so no second identity matrix is carried along.
    float g[3][3] = {{mat.Row0.x, mat.Row0.y, mat.Row0.z},
                     {mat.Row1.x, mat.Row1.y, mat.Row1.z},
                     {mat.Row2.x, mat.Row2.y, mat.Row2.z}};
    // An entry is -1 until its column has been pivoted on and 0 afterwards. The same index marks
    // the row, because the pivot row is moved onto the diagonal.
    int32_t pivot[3] = {-1, -1, -1};
    int32_t swapRow[3] = {0, 0, 0};
    int32_t swapColumn[3] = {0, 0, 0};
    int32_t irow = 0;
    int32_t icol = 0;
    for (int32_t i = 0; i < 3; ++i) {
        // Starting at 0 with a strict comparison means a zero can never be chosen as pivot. Taking
        // the largest magnitude left keeps the later division from magnifying rounding errors more
        // than needed.
        float best = 0.0f;
        bool found = false;
        int32_t nanRow = -1;
        int32_t nanColumn = -1;
        for (int32_t j = 0; j < 3; ++j) {
            if (pivot[j] == 0) continue;
            for (int32_t k = 0; k < 3; ++k) {
                if (pivot[k] != -1) continue;
                const float magnitude = HMathf::Abs(g[j][k]);
                if (magnitude > best) {
                    best = magnitude;
                    irow = j;
                    icol = k;
                    found = true;
                } else if (std::isnan(magnitude) && nanRow < 0) {
                    // Comparisons with NaN are false, so a NaN never becomes the best candidate.
                    // The first one seen is remembered and used only when no candidate above zero
                    // exists.
                    nanRow = j;
                    nanColumn = k;
                }
            }
        }
        if (!found) {
            if (nanRow < 0) ThrowSingularMatrix();
            irow = nanRow;
            icol = nanColumn;
        }
        ++pivot[icol];
        // Moving the pivot row to index icol puts the pivot on the diagonal. The exchange is
        // recorded below because it also permutes the columns of the inverse.
        if (irow != icol) {
            for (int32_t c = 0; c < 3; ++c) std::swap(g[irow][c], g[icol][c]);
        }
        swapRow[i] = irow;
        swapColumn[i] = icol;
        const float p = g[icol][icol];
        // The pivot is saved in p first, then its slot takes the identity's 1, so scaling the row
        // leaves 1/p there. A pivot of 4 becomes 0.25.
        g[icol][icol] = 1.0f;
        const float k = 1.0f / p;
        for (int32_t c = 0; c < 3; ++c) g[icol][c] = k * g[icol][c];
        for (int32_t j = 0; j < 3; ++j) {
            if (j == icol) continue;
            // The factor must be read before its slot is zeroed. The subtraction then leaves -f
            // times the scaled pivot row in that slot, which is the inverse's entry.
            const float f = g[j][icol];
            g[j][icol] = 0.0f;
            for (int32_t c = 0; c < 3; ++c) g[j][c] = g[j][c] - f * g[icol][c];
        }
    }
    // Row exchanges on the input are undone as column exchanges on the inverse, last one first.
    // For rows (0,2,0), (1,0,0), (0,0,1) the first pass swaps rows 0 and 1, elimination gives the
    // diagonal 1, 0.5, 1, and swapping columns 0 and 1 back gives (0,1,0), (0.5,0,0), (0,0,1).
    for (int32_t i = 2; i >= 0; --i) {
        if (swapRow[i] == swapColumn[i]) continue;
        for (int32_t j = 0; j < 3; ++j) std::swap(g[j][swapRow[i]], g[j][swapColumn[i]]);
    }
    return HMatrix3(g[0][0], g[0][1], g[0][2], g[1][0], g[1][1], g[1][2], g[2][0], g[2][1], g[2][2]);
}

}  // namespace

HMatrix3 HMatrix3::Invert(const HMatrix3& mat) { return GaussJordanInverse(mat); }
void HMatrix3::Invert(const HMatrix3& mat, HMatrix3& result) { result = Invert(mat); }
// The inverse is complete before the assignment, so a singular matrix that makes the elimination
// throw leaves this object unchanged.
void HMatrix3::Invert() { *this = Invert(*this); }

HMatrix3 HMatrix3::Inverted() const {
    HMatrix3 copy = *this;
    // A determinant of exactly 0 returns the copy uninverted instead of reaching the singular
    // error that Invert raises. A NaN determinant compares unequal to 0 and does go through
    // Invert.
    if (copy.Determinant() != 0.0f) copy.Invert();
    return copy;
}

void HMatrix3::Normalize() { *this = DivideElements(*this, Determinant()); }
HMatrix3 HMatrix3::Normalized() const {
    HMatrix3 copy = *this;
    copy.Normalize();
    return copy;
}

HMatrix3 HMatrix3::ClearScale() const { return HMatrix3(Row0.Normalized(), Row1.Normalized(), Row2.Normalized()); }
HMatrix3 HMatrix3::ClearRotation() const { return ScaleBlock(Row0.Length(), Row1.Length(), Row2.Length()); }
// Scale is read as row lengths, which cannot be negative, so a mirrored axis loses its sign: a row
// (-2, 0, 0) reports 2.
HVector3 HMatrix3::ExtractScale() const { return HVector3(Row0.Length(), Row1.Length(), Row2.Length()); }
HQuaternion HMatrix3::ExtractRotation(bool row_normalise) const {
    return RotationOfRows(Row0, Row1, Row2, row_normalise);
}

// The rotation blocks are shared with HMatrix3x4, so changing their sign convention would change
// both types.
HMatrix3 HMatrix3::CreateRotationX(float angle) { return RotationBlockX(angle); }
void HMatrix3::CreateRotationX(float angle, HMatrix3& result) { result = CreateRotationX(angle); }
HMatrix3 HMatrix3::CreateRotationY(float angle) { return RotationBlockY(angle); }
void HMatrix3::CreateRotationY(float angle, HMatrix3& result) { result = CreateRotationY(angle); }
HMatrix3 HMatrix3::CreateRotationZ(float angle) { return RotationBlockZ(angle); }
void HMatrix3::CreateRotationZ(float angle, HMatrix3& result) { result = CreateRotationZ(angle); }

// Negating the angle transposes the rotation block, giving the row-vector form. HMatrix3x4 passes
// the angle unchanged and so gets the column form.
HMatrix3 HMatrix3::CreateFromAxisAngle(HVector3 axis, float angle) { return AxisAngleBlock(axis, -angle); }
void HMatrix3::CreateFromAxisAngle(const HVector3& axis, float angle, HMatrix3& result) {
    result = CreateFromAxisAngle(axis, angle);
}
HMatrix3 HMatrix3::CreateFromQuaternion(const HQuaternion& q) {
    HVector3 axis;
    float angle = 0.0f;
    // ToAxisAngle fills both locals, and the shared axis-angle path then applies the negated
    // angle, so both constructors keep the same handedness.
    q.ToAxisAngle(axis, angle);
    return CreateFromAxisAngle(axis, angle);
}
void HMatrix3::CreateFromQuaternion(const HQuaternion& q, HMatrix3& result) { result = CreateFromQuaternion(q); }

HMatrix3 HMatrix3::CreateScale(float scale) { return ScaleBlock(scale, scale, scale); }
void HMatrix3::CreateScale(float scale, HMatrix3& result) { result = CreateScale(scale); }
HMatrix3 HMatrix3::CreateScale(HVector3 scale) { return ScaleBlock(scale.x, scale.y, scale.z); }
void HMatrix3::CreateScale(const HVector3& scale, HMatrix3& result) { result = CreateScale(scale); }
HMatrix3 HMatrix3::CreateScale(float x, float y, float z) { return ScaleBlock(x, y, z); }
void HMatrix3::CreateScale(float x, float y, float z, HMatrix3& result) { result = CreateScale(x, y, z); }

}  // namespace KilnEngineNetStandard
