#pragma once
// Meshes built in code: an axis-aligned box and a latitude-longitude sphere (24 segments,
// 16 rings), centred on the origin.

#include <memory>

#include "engine/Mesh.h"

namespace pitlune::MeshUtils {

std::shared_ptr<kiln::Mesh> GetCube(float xSize, float ySize, float zSize);
std::shared_ptr<kiln::Mesh> GetSphere(float radius);

}  // namespace pitlune::MeshUtils
