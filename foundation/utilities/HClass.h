#pragma once
// Copies between the engine's vector and rotation types and the simulation's math types,
// component by component; rotations take x, y, z and w in that order.

#include "engine/Math.h"
#include "engine/Vector.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"

namespace pitlune::HClass {

inline KilnEngineNetStandard::HVector3 Convert(const kiln::Vector3& source) {
    KilnEngineNetStandard::HVector3 v;
    v.x = source.x;
    v.y = source.y;
    v.z = source.z;
    return v;
}

inline kiln::Vector3 Convert(const KilnEngineNetStandard::HVector3& source) { return {source.x, source.y, source.z}; }

inline KilnEngineNetStandard::HVector2 Convert(const kiln::Vector2& source) {
    KilnEngineNetStandard::HVector2 v;
    v.x = source.x;
    v.y = source.y;
    return v;
}

inline kiln::Vector2 Convert(const KilnEngineNetStandard::HVector2& source) { return {source.x, source.y}; }

inline KilnEngineNetStandard::HQuaternion Convert(const kiln::Quaternion& source) {
    return KilnEngineNetStandard::HQuaternion(source.x, source.y, source.z, source.w);
}

inline kiln::Quaternion Convert(const KilnEngineNetStandard::HQuaternion& source) {
    return {source.x(), source.y(), source.z(), source.w};
}

}  // namespace pitlune::HClass
