/*
 * Builds images with a gradient effect, rebuilds their meshes and checks both the geometry and the
 * vertex colours. Straight gradients have to cut the mesh at their inner keys without gaps,
 * overlaps or triangles that cross a cut, which ExpectCutAlong verifies, while ColourAt reads
 * single vertices by position. Positions are compared exactly, so sizes and key times are chosen
 * to give simple coordinates, such as 0.5 of a width of 300 landing on 150.
 */
#include "ui/widgets/QuarnGradient.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace pitlune {
namespace {

using kiln::Color;
using kiln::Color32;
using kiln::UIVertex;

// Owns the engine world and a canvas in it. The pointers that Make returns refer to objects of
// this world, so they must not be used after it is gone.
struct GradientWorld {
    kiln::testing::TestWorld world;
    kiln::GameObject* canvas = nullptr;

    GradientWorld() {
        canvas = &world.GetEngine().CreateGameObject("canvas");
        canvas->AddComponent<kiln::Canvas>();
    }

    // An image of the size with its pivot at the given point of its rectangle, and a gradient.
    std::pair<kiln::Image*, QuarnGradient*> Make(kiln::Vector2 size, kiln::Vector2 pivot = {0, 0}) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject("image", canvas);
        kiln::Image& image = object.AddComponent<kiln::Image>();
        // The pivot decides the local coordinates the tests look up: size 100 by 100 gives 0 to
        // 100 with pivot (0, 0), but -50 to 50 with pivot (0.5, 0.5).
        image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {500, 500}, size, pivot);
        QuarnGradient& gradient = object.AddComponent<QuarnGradient>();
        return {&image, &gradient};
    }
};

// Without explicit alpha keys the gradient is opaque throughout, and its two alpha keys sit at the
// ends, where they add no cut.
kiln::Gradient Keys(std::vector<kiln::GradientColorKey> colours, std::vector<kiln::GradientAlphaKey> alphas = {{1, 0}, {1, 1}}) {
    return kiln::Gradient(std::move(colours), std::move(alphas));
}

// Half the cross product of two edges. The absolute value makes the result the same for either
// winding.
float TriangleArea(const UIVertex& a, const UIVertex& b, const UIVertex& c) {
    return std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     (c.position.x - a.position.x) * (b.position.y - a.position.y)) /
           2.0f;
}

// A point is inside when it lies on the same side of all three edges, whichever way the triangle
// winds. The comparisons are strict, so a point exactly on an edge counts as outside, and a
// triangle without area contains nothing.
bool Inside(const UIVertex& a, const UIVertex& b, const UIVertex& c, float x, float y) {
    const auto edge = [x, y](const UIVertex& p, const UIVertex& q) {
        return (q.position.x - p.position.x) * (y - p.position.y) - (q.position.y - p.position.y) * (x - p.position.x);
    };
    const float e0 = edge(a, b), e1 = edge(b, c), e2 = edge(c, a);
    return (e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0);
}

// Every triangle lies on one side of each cut line, the pieces cover the area exactly once
// (each sample point of a grid over the mesh's bounds lies in exactly one triangle), and every
// cut line carries vertices.
void ExpectCutAlong(const std::vector<UIVertex>& mesh, const std::vector<float>& lines, float area, bool horizontal) {
    // The loops below step by three vertices and read i + 2, so an incomplete triangle has to end
    // the check here.
    ASSERT_EQ(mesh.size() % 3, 0u);
    float total = 0.0f;
    for (std::size_t i = 0; i < mesh.size(); i += 3) {
        total += TriangleArea(mesh[i], mesh[i + 1], mesh[i + 2]);
        float lo = 1e9f, hi = -1e9f;
        for (std::size_t k = i; k < i + 3; ++k) {
            const float c = horizontal ? mesh[k].position.x : mesh[k].position.y;
            lo = std::min(lo, c), hi = std::max(hi, c);
        }
        // Both comparisons are strict: a triangle may touch a cut line with a corner or an edge,
        // but may not reach across it.
        for (const float line : lines) EXPECT_FALSE(lo < line && hi > line) << "triangle " << i / 3 << " straddles " << line;
    }
    // The sum alone is not enough, since an overlap could make up for a gap of the same size. The
    // sample grid below tells the two apart.
    EXPECT_NEAR(total, area, area * 1e-5f);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UIVertex& v : mesh) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    constexpr int kSamples = 23;
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            // The fractions place each sample within its grid cell, away from the outer bounds:
            // over a width of 300 the first x is about 5.6 and the last about 292.6. A sample on a
            // shared edge would be counted in neither triangle, and using different fractions for
            // x and y helps to avoid the diagonals.
            const float x = x0 + (x1 - x0) * (static_cast<float>(i) + 0.43f) / kSamples;
            const float y = y0 + (y1 - y0) * (static_cast<float>(j) + 0.61f) / kSamples;
            int covering = 0;
            for (std::size_t t = 0; t < mesh.size(); t += 3) covering += Inside(mesh[t], mesh[t + 1], mesh[t + 2], x, y);
            EXPECT_EQ(covering, 1) << "at " << x << ", " << y;
        }
    }
    for (const float line : lines) {
        EXPECT_TRUE(std::any_of(mesh.begin(), mesh.end(), [&](const UIVertex& v) {
            // Exact equality: the vertices made by a cut must lie on the line itself, not merely
            // near it.
            return (horizontal ? v.position.x : v.position.y) == line;
        })) << "no vertex on " << line;
    }
}

// Returns the first vertex at exactly this position, although several triangles may share the
// point. A miss is reported as a failure and the test goes on with a default colour.
Color32 ColourAt(const std::vector<UIVertex>& mesh, float x, float y) {
    for (const UIVertex& v : mesh) {
        if (v.position.x == x && v.position.y == y) return v.color;
    }
    ADD_FAILURE() << "no vertex at " << x << ", " << y;
    return {};
}

TEST(QuarnGradientTest, AQuadIsCutAtEachKeyAndColouredAlongTheAxis) {
    GradientWorld w;
    auto [image, gradient] = w.Make({300, 100});
    // The inner key at 0.5 of the width 300 cuts at x = 150. The keys at 0 and 1 fall on the edges
    // and cut nothing.
    gradient->SetEffectGradient(Keys({{Color::Black(), 0}, {Color{1, 0, 0, 1}, 0.5f}, {Color::White(), 1}}));
    image->Rebuild();
    const std::vector<UIVertex>& mesh = image->GetMesh();
    ExpectCutAlong(mesh, {150}, 300 * 100, true);
    EXPECT_EQ(ColourAt(mesh, 0, 0), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(ColourAt(mesh, 150, 100), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(ColourAt(mesh, 300, 0), (Color32{255, 255, 255, 255}));
    // Vertical with two keys and an alpha key: three lines.
    gradient->SetGradientType(QuarnGradient::Type::Vertical);
    // On a height of 100 the colour keys cut at y = 25 and 75, and the inner alpha key adds y =
    // 50.
    gradient->SetEffectGradient(Keys({{Color::Black(), 0.25f}, {Color::White(), 0.75f}}, {{1, 0}, {0.5f, 0.5f}, {1, 1}}));
    image->Rebuild();
    ExpectCutAlong(image->GetMesh(), {25, 50, 75}, 300 * 100, false);
}

TEST(QuarnGradientTest, StopsCloserThanTwoUnitsAndEndKeysMakeNoCut) {
    GradientWorld w;
    auto [image, gradient] = w.Make({300, 100});
    gradient->SetEffectGradient(Keys({{Color::Black(), 0}, {Color::White(), 0.5f}, {Color::Black(), 0.505f}}));
    image->Rebuild();
    // A set folds the many vertices on one column into a single entry, so it lists exactly the
    // columns present.
    std::set<float> xs;
    for (const UIVertex& v : image->GetMesh()) xs.insert(v.position.x);
    EXPECT_EQ(xs, (std::set<float>{0, 150, 300}));  // 151.5 lies 1.5 from 150: dropped
    gradient->SetEffectGradient(Keys({{Color::Black(), 0}, {Color::White(), 1}}));
    image->Rebuild();
    ASSERT_EQ(image->GetMesh().size(), 6u);  // the quad as it was, only coloured
    EXPECT_EQ(image->GetMesh()[0].position, (kiln::Vector3{0, 0, 0}));
}

// The borders of 20 already split the image at x = 20 and 280 and at y = 20 and 80. The gradient's
// lines have to run through the cells of every row on top of that.
TEST(QuarnGradientTest, ANineSliceIsCutAcrossItsCells) {
    GradientWorld w;
    auto [image, gradient] = w.Make({300, 100});
    image->SetSprite(kiln::Sprite::Create(nullptr, {0, 0, 64, 64}, {0.5f, 0.5f}, 100.0f, {20, 20, 20, 20}, "frame"));
    image->SetType(kiln::Image::Type::Sliced);
    gradient->SetEffectGradient(Keys({{Color::Black(), 0.25f}, {Color::White(), 0.5f}, {Color::Black(), 0.75f}}));
    image->Rebuild();
    ExpectCutAlong(image->GetMesh(), {75, 150, 225}, 300 * 100, true);
    // The slice's own column lines stay.
    EXPECT_TRUE(std::any_of(image->GetMesh().begin(), image->GetMesh().end(),
                            [](const UIVertex& v) { return v.position.x == 20 && v.position.y == 80; }));
}

TEST(QuarnGradientTest, ColourCases) {
    GradientWorld w;
    // Zero width: every vertex takes the colour at time 0.
    {
        auto [image, gradient] = w.Make({0, 100});
        gradient->SetEffectGradient(Keys({{Color{0, 0, 1, 1}, 0}, {Color::White(), 1}}));
        image->Rebuild();
        for (const UIVertex& v : image->GetMesh()) EXPECT_EQ(v.color, (Color32{0, 0, 255, 255}));
    }
    // Add exceeds 1 and is clamped; a tinted graphic's cut vertices start white under Multiply.
    {
        auto [image, gradient] = w.Make({300, 100});
        image->SetColor({0.5f, 0.5f, 0.5f, 1});
        // Three keys of one colour keep the gradient constant but still cut at 150, so colour
        // differences in the mesh come from the blend and not from the position.
        gradient->SetEffectGradient(Keys({{Color{1, 0.2f, 0, 1}, 0}, {Color{1, 0.2f, 0, 1}, 0.5f}, {Color{1, 0.2f, 0, 1}, 1}}));
        gradient->SetBlendMode(QuarnGradient::Blend::Add);
        image->Rebuild();
        // Tint plus gradient: red 0.5 + 1 is clamped to 255, green 0.5 + 0.2 = 0.7 gives 179 and
        // blue 0.5 + 0 gives 128.
        EXPECT_EQ(ColourAt(image->GetMesh(), 0, 0), (Color32{255, 179, 128, 255}));
        gradient->SetBlendMode(QuarnGradient::Blend::Multiply);
        image->Rebuild();
        // The corner keeps the image's tint: red 0.5 * 1 gives 128 and green 0.5 * 0.2 = 0.1 gives
        // 26. The new vertex at 150 starts from white, so it shows the gradient's own 255 and 51.
        EXPECT_EQ(ColourAt(image->GetMesh(), 0, 0), (Color32{128, 26, 0, 255}));   // tinted corner
        EXPECT_EQ(ColourAt(image->GetMesh(), 150, 0), (Color32{255, 51, 0, 255}));  // white cut vertex
        gradient->SetBlendMode(QuarnGradient::Blend::Override);
        image->Rebuild();
        // Override drops the tint, so the corner now has the colour that the cut vertex had under
        // Multiply.
        EXPECT_EQ(ColourAt(image->GetMesh(), 0, 0), (Color32{255, 51, 0, 255}));
    }
}

TEST(QuarnGradientTest, DiagonalOffsetsBothTermsByTheHorizontalMinimum) {
    GradientWorld w;
    const kiln::Gradient ramp = Keys({{Color::Black(), 0}, {Color::White(), 1}});
    // A square centred on its pivot: bottom left t = 0, top right t = 0.707.
    auto [square, squareGradient] = w.Make({100, 100}, {0.5f, 0.5f});
    squareGradient->SetGradientType(QuarnGradient::Type::Diagonal);
    // Override leaves the vertex colour out of the result, so with a black to white ramp the red
    // channel reads directly as t * 255.
    squareGradient->SetBlendMode(QuarnGradient::Blend::Override);
    squareGradient->SetEffectGradient(ramp);
    square->Rebuild();
    EXPECT_EQ(ColourAt(square->GetMesh(), -50, -50).r, 0);
    // 0.707 * 255 is about 180.
    EXPECT_EQ(ColourAt(square->GetMesh(), 50, 50).r, 180);
    // Bounds starting at x 0 and y -100: the vertical term is offset by x's minimum too, so the
    // top right reads t = 0.354 instead of 0.707.
    auto [shifted, shiftedGradient] = w.Make({100, 100}, {0, 1});
    shiftedGradient->SetGradientType(QuarnGradient::Type::Diagonal);
    shiftedGradient->SetBlendMode(QuarnGradient::Blend::Override);
    shiftedGradient->SetEffectGradient(ramp);
    shifted->Rebuild();
    // The horizontal term is 100 - 0 and the vertical one 0 - 0, half the sum of 100 + 100 that
    // the centred square has in this corner. Half of 0.707 is 0.354, and 0.354 * 255 is about 90.
    EXPECT_EQ(ColourAt(shifted->GetMesh(), 100, 0).r, 90);
    // The field is written directly, so the Rebuild that follows is what brings the new direction
    // into the mesh. The bottom left corner must then read 90.
    shiftedGradient->_diagonalDirection = QuarnGradient::Direction::TopLeftToBottomRight;
    shifted->Rebuild();
    EXPECT_EQ(ColourAt(shifted->GetMesh(), 0, -100).r, 90);
    EXPECT_EQ(shifted->GetMesh().size(), 6u);  // no cuts on a diagonal
}

// Each rebuild has to start from the image's plain quad. If it worked on the mesh that was already
// cut, the old line at 150 would still be there beside the new one at 0.25 * 300 = 75.
TEST(QuarnGradientTest, ReplacingTheGradientMovesTheCuts) {
    GradientWorld w;
    auto [image, gradient] = w.Make({300, 100});
    gradient->SetEffectGradient(Keys({{Color::Black(), 0}, {Color::White(), 0.5f}, {Color::Black(), 1}}));
    image->Rebuild();
    ExpectCutAlong(image->GetMesh(), {150}, 300 * 100, true);
    gradient->SetEffectGradient(Keys({{Color::Black(), 0}, {Color::White(), 0.25f}, {Color::Black(), 1}}));
    image->Rebuild();
    ExpectCutAlong(image->GetMesh(), {75}, 300 * 100, true);
    // Needed on top of ExpectCutAlong, which checks that the named lines are present but accepts
    // further ones.
    EXPECT_TRUE(std::none_of(image->GetMesh().begin(), image->GetMesh().end(),
                             [](const UIVertex& v) { return v.position.x == 150; }));
}

}  // namespace
}  // namespace pitlune
