/*
 * Checks the geometry and material that UI graphics produce, without drawing anything. Images are
 * rebuilt directly and their vertex stream is compared with positions worked out by hand, so no
 * frame has to run.
 */
#include "engine/ui/Graphic.h"
#include "engine/ui/tests/UiTestKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiln {
namespace {

// The cell of each quad of a sliced mesh, by its lower-left corner.
std::vector<Vector2> QuadCorners(const Image& image) {
    // The stream holds six vertices for a quad, two triangles, with the lower-left corner first.
    // Writing the bound as i + 5 < size() keeps the unsigned arithmetic from wrapping when the
    // mesh is empty.
    std::vector<Vector2> corners;
    const std::vector<UIVertex>& mesh = image.GetMesh();
    for (std::size_t i = 0; i + 5 < mesh.size(); i += 6) corners.push_back(ToVector2(mesh[i].position));
    return corners;
}

TEST(SlicedMeshTest, QuadsRunColumnByColumnBottomToTopAndEmptyCellsKeepTheirQuad) {
    HeadlessHost host;
    Canvas& canvas = testkit::MakeCanvas(host.GetEngine(), "canvas", 0);
    Image& image = testkit::MakeImage(canvas.GetGameObject(), "image", {0, 0, 100, 60});
    // Borders 10 left, 0 bottom, 20 right, 5 top (pixels per unit 100 on a 100 reference).
    image.SetSprite(Sprite::Create(nullptr, {0, 0, 50, 50}, {0.5f, 0.5f}, 100.0f, {10, 0, 20, 5}, "frame"));
    image.SetType(Image::Type::Sliced);
    image.Rebuild();
    // The borders cut x at 0, 10, 80 and 100, and y at 0, 0, 55 and 60. The bottom row is 0 high,
    // so the first two quads of a column share a corner.
    const std::vector<Vector2> all = {{0, 0},  {0, 0},  {0, 55},  {10, 0}, {10, 0},
                                      {10, 55}, {80, 0}, {80, 0}, {80, 55}};
    EXPECT_EQ(QuadCorners(image), all);
    image.SetFillCenter(false);
    image.Rebuild();
    std::vector<Vector2> hollow = all;
    // Index 4 is the middle cell of the middle column, the centre that is no longer filled.
    hollow.erase(hollow.begin() + 4);
    EXPECT_EQ(QuadCorners(image), hollow);
}

TEST(VertexStreamTest, ATriangleNamingAMissingVertexIsLeftOut) {
    VertexHelper mesh;
    mesh.AddRect({0, 0, 1, 1}, Color32{});
    // Index 9 lies past the rectangle's vertices and -1 before them. Both triangles are dropped
    // whole, leaving the six stream entries of the rectangle's own two.
    mesh.AddTriangle(0, 1, 9);
    mesh.AddTriangle(-1, 0, 1);
    std::vector<UIVertex> stream;
    mesh.GetUIVertexStream(stream);
    EXPECT_EQ(stream.size(), 6u);
}

TEST(GraphicMaterialTest, TheDefaultMaterialUntilOneIsSet) {
    HeadlessHost host;
    Canvas& canvas = testkit::MakeCanvas(host.GetEngine(), "canvas", 0);
    Image& image = testkit::MakeImage(canvas.GetGameObject(), "image", {0, 0, 10, 10});
    EXPECT_EQ(image.GetMaterial(), Graphic::GetDefaultMaterial());
    const auto material = std::make_shared<Material>();
    image.SetMaterial(material);
    EXPECT_EQ(image.GetMaterial(), material);
    // Null does not leave the image without a material; it brings the shared default back.
    image.SetMaterial(nullptr);
    EXPECT_EQ(image.GetMaterial(), Graphic::GetDefaultMaterial());
}

}  // namespace
}  // namespace kiln
