/*
 * Pins down exact outputs: the vertex and index layout of generated meshes, the bytes of a saved
 * TGA image, and the results of hierarchy, layer and material helpers. The mesh and image tests
 * need no engine and compare raw arrays. The last test starts a headless host to build a small
 * object tree. Many expected values are literal, so a change of vertex order, byte order or
 * fallback value shows up here first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/HeadlessHost.h"
#include "foundation/utilities/MeshUtils.h"
#include "foundation/utilities/SceneObjectUtils.h"

namespace pitlune {
namespace {

// Corners are centred on the origin at half the given sizes: 2, 4, 6 become 1, 2, 3.
TEST(Meshes, CubeCornersAndTriangles) {
    const auto cube = MeshUtils::GetCube(2.0f, 4.0f, 6.0f);
    ASSERT_EQ(cube->vertices.size(), 8u);
    EXPECT_EQ(cube->vertices[0], (kiln::Vector3{-1.0f, -2.0f, -3.0f}));
    // The index of a corner encodes its signs: adding 1 selects +x, adding 2 selects +z, adding 4
    // selects +y. Corner 5 is therefore +x, +y, -z.
    EXPECT_EQ(cube->vertices[1], (kiln::Vector3{1.0f, -2.0f, -3.0f}));
    EXPECT_EQ(cube->vertices[2], (kiln::Vector3{-1.0f, -2.0f, 3.0f}));
    EXPECT_EQ(cube->vertices[4], (kiln::Vector3{-1.0f, 2.0f, -3.0f}));
    // Six faces of two triangles give 36 indices, in the order -z, -x, +z, +x, +y, -y. Each run of
    // six names the four corners of one face.
    EXPECT_EQ(cube->triangles, (std::vector<int32_t>{1, 0, 4, 4, 5, 1, 2, 6, 4, 4, 0, 2, 3, 7, 6, 6, 2, 3,
                                                     5, 7, 3, 3, 1, 5, 6, 7, 5, 5, 4, 6, 2, 0, 1, 1, 3, 2}));
    EXPECT_EQ(cube->GetBounds().size, (kiln::Vector3{2.0f, 4.0f, 6.0f}));
    // The eight corners are shared between faces and no normals are filled in, so a user of the
    // mesh has to supply them if needed.
    EXPECT_TRUE(cube->normals.empty());
}

TEST(Meshes, SphereLayoutAndIndexArray) {
    const auto sphere = MeshUtils::GetSphere(2.0f);
    // Two poles plus 16 rings of 25 columns: 2 + 16 * 25 = 402. Index 0 is the top pole, 401 the
    // bottom one, and ring r, column c is 1 + r * 25 + c.
    ASSERT_EQ(sphere->vertices.size(), 402u);
    EXPECT_EQ(sphere->vertices[0], (kiln::Vector3{0.0f, 2.0f, 0.0f}));
    EXPECT_EQ(sphere->vertices[401], (kiln::Vector3{0.0f, -2.0f, 0.0f}));
    EXPECT_EQ(sphere->vertices[1 + 24], sphere->vertices[1]);  // the seam column repeats column 0
    EXPECT_EQ(sphere->uv[0], (kiln::Vector2{0.0f, 1.0f}));
    // Ring 1, column 12: u is 12 / 24, and v has come down two of the 17 steps between the poles.
    EXPECT_FLOAT_EQ(sphere->uv[1 + 25 + 12].x, 0.5f);
    EXPECT_FLOAT_EQ(sphere->uv[1 + 25 + 12].y, 1.0f - 2.0f / 17.0f);
    const std::vector<int32_t>& t = sphere->triangles;
    // The array is sized at six indices per vertex, 2412, which is more than the triangles use.
    ASSERT_EQ(t.size(), 6u * 402u);
    EXPECT_EQ(std::vector<int32_t>(t.begin(), t.begin() + 3), (std::vector<int32_t>{2, 1, 0}));
    const std::size_t middle = 24 * 3;  // first middle pair: cur = 1, next = 26
    EXPECT_EQ(std::vector<int32_t>(t.begin() + middle, t.begin() + middle + 6), (std::vector<int32_t>{1, 2, 27, 1, 27, 26}));
    // Skips the top cap (72 indices) and 15 ring pairs of 24 quads (2160). The bottom cap starts
    // at the seam column, 400, and works backwards.
    const std::size_t bottom = middle + 15 * 24 * 6;
    EXPECT_EQ(std::vector<int32_t>(t.begin() + bottom, t.begin() + bottom + 3), (std::vector<int32_t>{401, 399, 400}));
    // Indices end at 72 + 2160 + 72 = 2304. The remaining 108 stay zero, which forms triangles
    // without area.
    const std::size_t filled = bottom + 24 * 3;
    EXPECT_TRUE(std::all_of(t.begin() + static_cast<std::ptrdiff_t>(filled), t.end(), [](int32_t v) { return v == 0; }));
    for (const kiln::Vector3& n : sphere->normals) EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0f, 1e-5f);
}

TEST(Textures, TgaHeaderAndPixelOrder) {
    kiln::Texture2D tex(300, 200, "banner");
    tex.RawTextureData()[0] = 0xAA;  // alpha, red, green, blue of the first pixel
    tex.RawTextureData()[1] = 0x11;
    tex.RawTextureData()[2] = 0x22;
    tex.RawTextureData()[3] = 0x33;
    // The process id keeps test processes that run at the same time from writing to the same file.
    const auto path = std::filesystem::temp_directory_path() / ("pitlune-" + std::to_string(::getpid()) + ".tga");
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the save. The exact size check below would fail if the save appended to it.
    std::ofstream(path) << "older, longer content that must be replaced entirely";
    Texture2D_EncodeToTGA::SaveToTGA(tex, path.string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 18u + 300u * 200u * 4u);
    // An 18-byte header: type 2 is uncompressed true colour, sizes are little-endian (300 is
    // 0x012C, so 2C 01), then 32 bits per pixel with 8 of them alpha.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 18),
              (std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 0xC8, 0x00, 32, 8}));
    // The texture holds alpha, red, green, blue; the file wants blue, green, red, alpha, so each
    // pixel is written in reverse.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 18, bytes.begin() + 22), (std::vector<uint8_t>{0x33, 0x22, 0x11, 0xAA}));
    EXPECT_EQ(tex.GetRawTextureData()[0], 0xAA);  // the texture itself is unchanged
    std::filesystem::remove(path);
}

TEST(SceneObjects, BreadthFirstSearchLayersAndMaterialGuids) {
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    kiln::GameObject& root = engine.CreateGameObject("Root");
    kiln::GameObject& a = engine.CreateGameObject("A", &root);
    kiln::GameObject& deep = engine.CreateGameObject("Target", &a);
    // Created after A and its child on purpose: a depth-first search would meet the deeper object
    // first, a breadth-first one finds this one.
    kiln::GameObject& shallow = engine.CreateGameObject("Target", &root);
    // FindChildByName also tests the object it starts from, while FindBreadthFirst looks only
    // below it. Names are compared case-sensitively.
    EXPECT_EQ(GameObjectExtensions::FindChildByName(root, "Root"), &root);
    EXPECT_EQ(GameObjectExtensions::FindChildByName(root, "Target"), &shallow);
    EXPECT_EQ(GameObjectExtensions::FindChildByName(root, "target"), nullptr);
    EXPECT_EQ(TransformExtensions::FindBreadthFirst(root, "Root"), nullptr);
    EXPECT_EQ(TransformExtensions::FindBreadthFirst(a, "Target"), &deep);

    // The shift is done unsigned because bit 31 is the sign bit of the mask's int32 value.
    kiln::LayerMask mask{static_cast<int32_t>(1u << 5 | 1u << 31)};
    EXPECT_TRUE(KilnExtensions::Contains(mask, 5));
    // Only the low five bits of the layer number count: 37 is 32 + 5, so it tests bit 5.
    EXPECT_TRUE(KilnExtensions::Contains(mask, 37));
    EXPECT_TRUE(KilnExtensions::Contains(mask, "UI"));
    EXPECT_TRUE(KilnExtensions::Contains(mask, "No Such Layer"));  // -1 tests bit 31
    EXPECT_FALSE(KilnExtensions::Contains(kiln::LayerMask{1}, "No Such Layer"));
    EXPECT_EQ((QuarnLayerName{"Water"}.LayerIndex()), 4);
    // An unknown name gives 0 here, not -1, so a caller cannot tell it from layer 0.
    EXPECT_EQ((QuarnLayerName{"Nowhere"}.LayerIndex()), 0);

    kiln::Material material;
    EXPECT_EQ(MaterialExtensions::GetGuid(material, "Id"), std::nullopt);
    MaterialExtensions::SetGuid(material, "Id", "2EF3F132-C181-5B63-9B6B-EE78F5AEFEB0");
    // The GUID is kept as integers under numbered property names; the first holds its first four
    // hex digits.
    EXPECT_EQ(material.GetInt("Id_1"), 0x2EF3);
    // It reads back in lower case without dashes, so compare in that form and not with the text
    // that was stored.
    EXPECT_EQ(MaterialExtensions::GetGuid(material, "Id"), "2ef3f132c1815b639b6bee78f5aefeb0");
    MaterialExtensions::ClearGuid(material, "Id");
    // Clearing writes zeros and does not remove the properties, so the result is 32 zeros and not
    // an empty optional.
    EXPECT_EQ(MaterialExtensions::GetGuid(material, "Id"), std::string(32, '0'));
    // Half counts as true, and a property that was never set reads as false.
    material.SetFloat("_Toggle", 0.5f);
    EXPECT_TRUE(MaterialExtensions::FloatAsBool(material, "_Toggle"));
    EXPECT_FALSE(MaterialExtensions::FloatAsBool(material, "_Other"));
}

}  // namespace
}  // namespace pitlune
