/*
 * Builds image widgets inside a TestWorld and checks the vertices they generate, then checks that
 * a plain QuarnImage picks up its sprite and material through registered resource paths. The
 * advanced-image tests share ImageWorld and one sequence: make the image, set its fields, call
 * Rebuild, then read GetMesh. A mesh is judged by local vertex positions, which run from (0, 0) at
 * the pivot to the image's size. The loading test uses a world of its own, because there it is
 * activating the object, not Rebuild, that starts the work.
 */
#include "ui/widgets/QuarnImage.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Resources.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pitlune {
namespace {

using kiln::UIVertex;
using kiln::Vector2;

// The canvas pointer does not own its object, which was created through the world's engine, so it
// must not be used after the ImageWorld is gone. Tests construct a new one, or one per case, so no
// mask or sprite carries over.
struct ImageWorld {
    kiln::testing::TestWorld world;
    kiln::GameObject* canvas = nullptr;

    ImageWorld() {
        canvas = &world.GetEngine().CreateGameObject("canvas");
        canvas->AddComponent<kiln::Canvas>();
    }

    // A 300 x 300 advanced image at (500, 500), pivot at its lower-left corner, optionally
    // sliced with borders of 100 (unfilled centre when asked).
    QuarnImageAdvanced& Make(bool sliced, bool fillCenter = true, Vector2 size = {300, 300}) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject("image", canvas);
        QuarnImageAdvanced& image = object.AddComponent<QuarnImageAdvanced>();
        // Equal anchors and a (0, 0) pivot make the size absolute and put local (0, 0) at the
        // lower-left corner. The expected positions in these tests depend on that.
        image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {500, 500}, size, {0, 0});
        if (sliced) {
            // Borders of 100 on a 300 x 300 sprite cut the default-size image into nine cells of
            // 100 x 100, the grid kCells lists. Another size would move the cell corners away from
            // that table.
            image.SetSprite(kiln::Sprite::Create(nullptr, {0, 0, 300, 300}, {0.5f, 0.5f}, 100.0f, {100, 100, 100, 100}));
            image.SetType(kiln::Image::Type::Sliced);
            image.SetFillCenter(fillCenter);
        }
        return image;
    }
};

// Takes the first vertex of each run of six, since a quad is two triangles. The bound i + 5 < size
// skips an incomplete last run, and an empty mesh gives an empty list. For example, 18 vertices
// yield the corners at indices 0, 6 and 12.
std::vector<Vector2> QuadCorners(const std::vector<UIVertex>& mesh) {
    std::vector<Vector2> corners;
    for (std::size_t i = 0; i + 5 < mesh.size(); i += 6) corners.push_back(ToVector2(mesh[i].position));
    return corners;
}

// Lower-left corners in cell-number order: the number is column * 3 + row, with rows counted
// upwards. Cell 5 is column 1, row 2, hence (100, 200), and cell 4 is the centre.
const std::vector<Vector2> kCells = {{0, 0}, {0, 100}, {0, 200}, {100, 0}, {100, 100},
                                     {100, 200}, {200, 0}, {200, 100}, {200, 200}};

TEST(QuarnImageAdvancedTest, TheCellMaskKeepsTheCellsWhoseBitIsSet) {
    struct Case {
        bool fillCenter;
        int hiddenCell;
    };
    // The mask and the centre setting act together. Hiding cell 8 with an unfilled centre leaves
    // seven quads, while hiding cell 4 of a filled image leaves eight.
    for (const Case c : {Case{false, 8}, Case{false, 5}, Case{false, 3}, Case{true, 4}, Case{true, 0}}) {
        ImageWorld w;
        QuarnImageAdvanced& image = w.Make(true, c.fillCenter);
        image.m_polygonMask = true;
        // Just one bit is cleared, so the expected list relies on the other eight being set from
        // the start.
        image.SetPolyMaskBit(c.hiddenCell, false);
        EXPECT_FALSE(image.GetPolyMaskBit(c.hiddenCell));
        image.Rebuild();
        std::vector<Vector2> expected;
        // The vectors are compared in order, so the mesh must emit its cells by ascending number
        // as well as contain the right ones.
        for (int cell = 0; cell < 9; ++cell) {
            if (cell == c.hiddenCell || (cell == 4 && !c.fillCenter)) continue;
            expected.push_back(kCells[static_cast<std::size_t>(cell)]);
        }
        EXPECT_EQ(QuadCorners(image.GetMesh()), expected) << "cell " << c.hiddenCell;
    }
}

TEST(QuarnImageAdvancedTest, MaskBitsOutOfRangeAndSimpleImagesIgnoreTheMask) {
    ImageWorld w;
    QuarnImageAdvanced& image = w.Make(false);
    // Valid cells are 0 to 8, so 9 and -1 lie just beyond either end. Reading them must answer
    // false.
    EXPECT_FALSE(image.GetPolyMaskBit(9));
    EXPECT_FALSE(image.GetPolyMaskBit(-1));
    image.SetPolyMaskBit(9, true);
    image.m_polygonMask = true;
    image.m_bL = false;
    image.Rebuild();
    // The mask is switched on, but an unsliced image has no cells to drop: one quad of six
    // vertices remains.
    EXPECT_EQ(image.GetMesh().size(), 6u);
}

TEST(QuarnImageAdvancedTest, SecondTextureCoordinates) {
    ImageWorld w;
    QuarnImageAdvanced& image = w.Make(false);
    image.Rebuild();
    // Defaults on a canvas: the first coordinates' x and y, z and w zero.
    for (const UIVertex& v : image.GetMesh()) EXPECT_EQ(v.uv1, (kiln::Vector4{v.uv0.x, v.uv0.y, 0, 0}));
    // Normalised in the rectangle, scaled, offset and skewed.
    image.m_normalisedUV1 = true;
    image.m_scaleUV1 = {2, 1};
    image.m_offsetUV1 = {0.5f, 0.25f};
    image.m_skewUV1 = 1.0f;
    image.Rebuild();
    // Finds the second coordinates by exact position, which works because the corners are whole
    // numbers. The image is captured by reference, so a call after another Rebuild reads the new
    // mesh. The result of -1s differs from the expected values, so a missing vertex fails the
    // comparison.
    const auto find = [&image](float x, float y) {
        for (const UIVertex& v : image.GetMesh()) {
            if (v.position.x == x && v.position.y == y) return v.uv1;
        }
        return kiln::Vector4{-1, -1, -1, -1};
    };
    // Top right: base (2, 1) -> (2 - 0.5 + (1 - 0.25) * 1, 1 - 0.25).
    EXPECT_EQ(find(300, 300), (kiln::Vector4{2.25f, 0.75f, 0, 0}));
    // From the canvas position: the image sits at (500, 500) above the canvas's lower-left
    // corner, which is (-width / 2, -height / 2) from the canvas centre.
    image.m_positionAsUV1 = true;
    // Scale, offset and skew return to neutral so that the position alone shows. m_normalisedUV1
    // is still true, so the values below hold with both flags on.
    image.m_scaleUV1 = {1, 1};
    image.m_offsetUV1 = {};
    image.m_skewUV1 = 0;
    image.Rebuild();
    // Reading the rectangle keeps the test independent of the canvas size. With a width of 1000,
    // xMin would be -500 and the expected x would be -500 + 500 + 0.5 = 0.5.
    const kiln::Rect canvasRect = kiln::EnsureRectTransform(*w.canvas).GetRect();
    const kiln::Vector4 uv = find(0, 0);
    EXPECT_FLOAT_EQ(uv.x, canvasRect.xMin() + 500 + 0.5f);
    EXPECT_FLOAT_EQ(uv.y, canvasRect.yMin() + 500 + 0.5f);
}

TEST(QuarnImageAdvancedTest, VerticalGradientAndSkew) {
    ImageWorld w;
    QuarnImageAdvanced& image = w.Make(true, true, {300, 100});
    // This replaces the nine-cell sprite with one that has a single border of 50, giving a row of
    // vertices at y = 50, halfway up the 100-unit image, where the blend can be checked.
    image.SetSprite(kiln::Sprite::Create(nullptr, {0, 0, 300, 300}, {0.5f, 0.5f}, 100.0f, {0, 50, 0, 0}));
    image.SetColor(kiln::Color::Black());
    image.m_gradient = QuarnImageAdvanced::GradientDirection::Vertical;
    image.SetColorTop(kiln::Color::White());
    image.Rebuild();
    for (const UIVertex& v : image.GetMesh()) {
        // The base colour stays at the bottom and the top colour is reached at the top edge.
        // Halfway is 127.5, and the expected 127 means the fraction is dropped rather than rounded
        // up.
        const uint8_t expected = v.position.y == 0 ? 0 : v.position.y == 50 ? 127 : 255;
        EXPECT_EQ(v.color, (kiln::Color32{expected, expected, expected, 255})) << v.position.y;
    }
    image.m_gradient = QuarnImageAdvanced::GradientDirection::None;
    image.m_skewX = 10;
    image.Rebuild();
    // Both start far above any position in this mesh, so the first matching vertex replaces them.
    // Only the difference between the two edges is checked, not how the shift of 10 is divided
    // between them.
    float topLeft = 1e9f, bottomLeft = 1e9f;
    for (const UIVertex& v : image.GetMesh()) {
        if (v.position.y == 100) topLeft = std::min(topLeft, v.position.x);
        if (v.position.y == 0) bottomLeft = std::min(bottomLeft, v.position.x);
    }
    EXPECT_FLOAT_EQ(topLeft - bottomLeft, 10.0f);
}

TEST(QuarnImageTest, LoadsItsSpriteAndMaterialByPathWhenCreated) {
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    const auto sprite = kiln::Sprite::Create(nullptr, {0, 0, 8, 8});
    const auto material = std::make_shared<kiln::Material>();
    // The loaders capture the sprite and material by copy, so the assets wrap the very objects the
    // expectations compare against.
    engine.GetResources().RegisterAsset("UI/Badge", [sprite] { return std::make_shared<SpriteAsset>(sprite); });
    engine.GetResources().RegisterAsset("UI/Glow", [material] { return std::make_shared<MaterialAsset>(material); });
    kiln::GameObject& object = engine.CreateGameObject("image");
    // The object is inactive before the component is added, which holds loading back until the
    // flags and paths are set. Activating it further down triggers the load.
    object.SetActive(false);
    QuarnImage& image = object.AddComponent<QuarnImage>();
    image.m_loadSpriteAssetFromResources = true;
    image.m_spriteAssetPath = "UI/Badge";
    image.m_loadMaterialAssetFromResources = true;
    image.m_materialAssetPath = "UI/Glow";
    EXPECT_FALSE(image.HasMaterialAssigned());
    object.SetActive(true);
    EXPECT_EQ(image.GetSprite(), sprite);
    EXPECT_EQ(image.GetMaterial(), material);
    EXPECT_TRUE(image.HasMaterialAssigned());
    image.ClearSpriteReference();
    image.ClearMaterialReference();
    EXPECT_EQ(image.GetSprite(), nullptr);
    EXPECT_FALSE(image.HasMaterialAssigned());
}

}  // namespace
}  // namespace pitlune
