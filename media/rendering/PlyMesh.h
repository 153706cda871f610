#pragma once
// Meshes as PLY files: the track author writes a circuit's colour-coded meshes (positions and
// 8-bit vertex colours, triangles), and the track import reads them back into engine meshes.

#include "engine/Mesh.h"

#include <optional>
#include <string>

namespace pitlune {

// Writes the mesh as ASCII PLY (x, y, z as floats that read back exactly; red, green, blue and
// alpha as bytes, white where the mesh has no colour; triangles). False, with the reason, when
// the file can't be written.
bool WritePlyMesh(const kiln::Mesh& mesh, const std::string& path, std::string* error = nullptr);

// Reads the first mesh of a PLY file (ASCII or binary) with its vertex colours as bytes; none,
// with the reason, when the file can't be read or holds no mesh.
std::optional<kiln::Mesh> ReadPlyMesh(const std::string& path, std::string* error = nullptr);

}  // namespace pitlune
