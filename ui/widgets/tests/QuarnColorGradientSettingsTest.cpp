// A theme's gradient look put onto a gradient widget: the four values it carries replace the
// widget's, and the widget's mesh is drawn again with them.

#include "ui/widgets/QuarnGradient.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Exact comparison is fine here, because the key colours are copied and not computed.
bool SameColour(const kiln::Color& a, const kiln::Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(QuarnColorGradientSettings, ApplyCopiesItsFourValuesOntoTheWidget) {
    kiln::testing::TestWorld world;
    kiln::GameObject& canvas = world.GetEngine().CreateGameObject("canvas");
    canvas.AddComponent<kiln::Canvas>();
    kiln::GameObject& object = world.GetEngine().CreateGameObject("image", &canvas);
    kiln::Image& image = object.AddComponent<kiln::Image>();
    // With the pivot at (0, 0) the local rectangle runs from (0, 0) to (100, 20). The colour check
    // below depends on this when it takes y at or below 0 as the bottom edge.
    image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {500, 500}, {100, 20}, {0, 0});
    QuarnGradient& gradient = object.AddComponent<QuarnGradient>();
    // One frame lets the image build its first mesh before the settings are applied, so the dirty
    // flag checked later points to Apply.
    world.RunFrames(1);

    const QuarnColorGradientSettings defaults;
    EXPECT_EQ(defaults.GradientType, gradient.GradientType()) << "the defaults are the widget's own";
    EXPECT_EQ(defaults.ModifyVertices, gradient.ModifyVertices());
    EXPECT_EQ(defaults.BlendMode, gradient.BlendMode());

    const kiln::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    QuarnColorGradientSettings settings;
    settings.GradientType = QuarnGradient::Type::Vertical;
    settings.ModifyVertices = false;
    // Colour and alpha keys are given as value, then time: red to blue, and opaque to half
    // transparent, from the start to the end.
    settings.Gradient = kiln::Gradient({{red, 0.0f}, {blue, 1.0f}}, {{1.0f, 0.0f}, {0.5f, 1.0f}});
    settings.BlendMode = QuarnGradient::Blend::Override;
    settings.Apply(gradient);

    EXPECT_EQ(gradient.GradientType(), QuarnGradient::Type::Vertical);
    EXPECT_FALSE(gradient.ModifyVertices());
    EXPECT_EQ(gradient.BlendMode(), QuarnGradient::Blend::Override);
    const auto& keys = gradient.EffectGradient().GetColorKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(SameColour(keys[0].color, red));
    EXPECT_TRUE(SameColour(keys[1].color, blue));
    ASSERT_EQ(gradient.EffectGradient().GetAlphaKeys().size(), 2u);
    // The second alpha key is the one that differs from full opacity, so it shows that the alpha
    // keys came along with the colour keys.
    EXPECT_EQ(gradient.EffectGradient().GetAlphaKeys()[1].alpha, 0.5f);

    // Drawn again: the plain quad coloured bottom (red) to top (blue at half alpha).
    EXPECT_TRUE(image.IsVerticesDirty());
    image.Rebuild();
    const auto& mesh = image.GetMesh();
    // Two triangles of three vertices each.
    ASSERT_EQ(mesh.size(), 6u) << "no cuts without vertex modification";
    for (const auto& v : mesh) {
        // The uncut quad has vertices at y 0 and y 20 only, so each takes one end of the gradient.
        // Half alpha is 0.5 * 255 = 127.5, expected as 128, and the tolerance of 1 below absorbs
        // the rounding.
        const kiln::Color32 expected = v.position.y <= 0.0f ? kiln::Color32{255, 0, 0, 255} : kiln::Color32{0, 0, 255, 128};
        EXPECT_NEAR(v.color.r, expected.r, 1) << v.position.y;
        EXPECT_NEAR(v.color.b, expected.b, 1) << v.position.y;
        EXPECT_NEAR(v.color.a, expected.a, 1) << v.position.y;
    }
}

}  // namespace
}  // namespace pitlune
