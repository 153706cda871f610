#pragma once
// The 3x3 rotation and scale blocks the transform constructors of HMatrix3, HMatrix3x4,
// HMatrix4x3 and HMatrix4x4 share, and the decomposition of three rows into scale and
// rotation. Internal to the matrix .cpp files.

#include "base/Determinism.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HVector3.h"

namespace KilnEngineNetStandard::detail {

// The identity block with the rotation by angle (radians) about one axis; for a positive
// angle about z the row vector (1, 0, 0) turns to (cos a, sin a, 0).
HMatrix3 RotationBlockX(float angle);
HMatrix3 RotationBlockY(float angle);
HMatrix3 RotationBlockZ(float angle);

// The rotation block about axis (normalised here, no zero test) with c = cos(phi) and
// s = sin(phi). Callers pass phi = -angle for the row-form rotation, phi = angle for its
// transpose.
HMatrix3 AxisAngleBlock(HVector3 axis, float phi);

// diag(x, y, z).
HMatrix3 ScaleBlock(float x, float y, float z);

// The quaternion of the rotation held by rows r0, r1, r2, each normalised first when
// rowNormalise is set.
HQuaternion RotationOfRows(HVector3 r0, HVector3 r1, HVector3 r2, bool rowNormalise);

}  // namespace KilnEngineNetStandard::detail
