/*
 * Carries meshes to and from PLY: the writer prints the text format by hand into a temporary file
 * and renames it into place, while the reader leaves the parsing to Assimp and copies out plain
 * vertices, colours and triangles. Both report failure through their return value and an optional
 * error text.
 */
#include "media/rendering/PlyMesh.h"

#include <assimp/Importer.hpp>
#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include <fmt/format.h>

namespace pitlune {

namespace {

// Clamped before scaling, so out-of-range colours end at 0 or 255 and a NaN becomes 0. Rounds to
// nearest: 0.5 is 127.5 and gives 128.
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(channel, 0.0f), 1.0f) * 255.0f));
}

// Returns nothing, so the callers pair it with their own failure value through the comma operator.
// A null error drops the message.
void Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
}

}  // namespace

bool WritePlyMesh(const kiln::Mesh& mesh, const std::string& path, std::string* error) {
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return Fail(error, "cannot write " + path), false;
        // Indices left over after the last full three are not written: 7 indices make 2 faces. The
        // header's counts have to match the lines that follow.
        const std::size_t faces = mesh.triangles.size() / 3;
        out << "ply\nformat ascii 1.0\n"
            << "element vertex " << mesh.vertices.size() << "\n"
            << "property float x\nproperty float y\nproperty float z\n"
            << "property uchar red\nproperty uchar green\nproperty uchar blue\nproperty uchar alpha\n"
            << "element face " << faces << "\nproperty list uchar int vertex_indices\nend_header\n";
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
            const kiln::Vector3 p = mesh.vertices[v];
            const kiln::Color32 c = v < mesh.colors32.size() ? mesh.colors32[v] : kiln::Color32{255, 255, 255, 255};
            out << fmt::format("{:.9g} {:.9g} {:.9g} {} {} {} {}\n", p.x, p.y, p.z, c.r, c.g, c.b, c.a);
        }
        for (std::size_t f = 0; f < faces; ++f)
            out << fmt::format("3 {} {} {}\n", mesh.triangles[f * 3], mesh.triangles[f * 3 + 1], mesh.triangles[f * 3 + 2]);
        // Flushed before the check, so a write that fails only when the buffer empties, as on a
        // full disk, is still seen. The block then closes the file before it is renamed.
        out.flush();
        if (!out) return Fail(error, "cannot write " + path), false;
    }
    // The finished file replaces the old one whole: a failed write never leaves half a mesh.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return Fail(error, "cannot replace " + path), false;
    }
    return true;
}

// The importer owns the scene and frees it on return, so everything the caller needs is copied
// into the mesh.
std::optional<kiln::Mesh> ReadPlyMesh(const std::string& path, std::string* error) {
    Assimp::Importer importer;
    // No post-processing: the vertices come as the file lists them, so the import's own merge of
    // duplicates and its shared-triangle paths see the authored mesh.
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr) return Fail(error, fmt::format("cannot read {}: {}", path, importer.GetErrorString())), std::nullopt;
    if (scene->mNumMeshes == 0 || scene->mMeshes[0] == nullptr) return Fail(error, path + " holds no mesh"), std::nullopt;
    const aiMesh& source = *scene->mMeshes[0];
    kiln::Mesh mesh;
    mesh.vertices.reserve(source.mNumVertices);
    for (unsigned v = 0; v < source.mNumVertices; ++v)
        mesh.vertices.push_back({source.mVertices[v].x, source.mVertices[v].y, source.mVertices[v].z});
    // A file without colours leaves colours32 empty, which WritePlyMesh would write as white.
    if (source.HasVertexColors(0)) {
        mesh.colors32.reserve(source.mNumVertices);
        for (unsigned v = 0; v < source.mNumVertices; ++v) {
            const aiColor4D& c = source.mColors[0][v];
            mesh.colors32.push_back({ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
        }
    }
    // Room for one triangle a face; a polygon with more corners makes the vector grow.
    mesh.triangles.reserve(static_cast<std::size_t>(source.mNumFaces) * 3);
    for (unsigned f = 0; f < source.mNumFaces; ++f) {
        const aiFace& face = source.mFaces[f];
        // Polygons are fanned into triangles; points and lines carry none.
        for (unsigned k = 2; k < face.mNumIndices; ++k) {
            // A quad 0, 1, 2, 3 gives 0, 1, 2 for k = 2 and 0, 2, 3 for k = 3, keeping the
            // winding.
            mesh.triangles.push_back(static_cast<int32_t>(face.mIndices[0]));
            mesh.triangles.push_back(static_cast<int32_t>(face.mIndices[k - 1]));
            mesh.triangles.push_back(static_cast<int32_t>(face.mIndices[k]));
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

}  // namespace pitlune
