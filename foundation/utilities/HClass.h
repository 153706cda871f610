#pragma once
// Copies between the engine's vector types and the simulation's math types, component by
// component. (The engine layer has no rotation type yet, so rotations have no conversion.)

#include "engine/Vector.h"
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

}  // namespace pitlune::HClass
