// Determinant and inversion of HMatrix2.
#include "base/Determinism.h"
#include "sim/math/HMatrix2.h"
#include "sim/math/MatrixSingular.h"

namespace KilnEngineNetStandard {

float HMatrix2::Determinant() const { return Row0.x * Row1.y - Row0.y * Row1.x; }

// The adjugate times 1 / d: rows (3, 1) and (4, 2) give d = 2, k = 0.5 and the inverse (1, -0.5),
// (-2, 1.5).
HMatrix2 HMatrix2::Invert(const HMatrix2& mat) {
    const float d = mat.Determinant();
    if (d == 0.0f) detail::ThrowSingularMatrix();
    const float k = 1.0f / d;
    return HMatrix2(mat.Row1.y * k, (-mat.Row0.y) * k, (-mat.Row1.x) * k, k * mat.Row0.x);
}
void HMatrix2::Invert(const HMatrix2& mat, HMatrix2& result) { result = Invert(mat); }
// Assigns only once the inverse is complete, so a singular matrix keeps its old values.
void HMatrix2::Invert() { *this = Invert(*this); }

}  // namespace KilnEngineNetStandard
