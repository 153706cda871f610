// Spline lights at a position, their blend, the specular keywords and the roughness map.

#include "media/rendering/SplineLighting.h"

#include "engine/Material.h"
#include "engine/testing/TestWorld.h"
#include "media/ShaderLods.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Drives the spline lighting helpers through their static functions and checks the values they
// return. One light is evaluated at a position, two results are blended, and a capped count of
// specular lights is turned into a pair of global shader keywords. The keyword check depends on
// process-wide shader level state, so it sets the level before each count and resets it at the
// end.
TEST(SplineLightingTest, PointLightsFallOffToTheirRangeAndHaveNoDirectionAtTheirOwnPosition) {
    SplineLight point;
    point.Type = SplineLight::LightType::Point;
    point.position = {1, 0, 0};
    point.Intensity = 2.0f;
    // The query point is 5 units from the light, half of a range of 10, and Dir points from the
    // light towards it. The expected red is 2.0 * 0.25 = 0.5.
    const InterpolatedSplineLight half = InterpolatedSplineLighting::GetInterpolatedLight(&point, {6, 0, 0});
    EXPECT_FLOAT_EQ(half.Dir.x, 1.0f);
    EXPECT_FLOAT_EQ(half.Color.r, 0.5f);  // a quarter of the intensity at half the range
    EXPECT_FLOAT_EQ(InterpolatedSplineLighting::GetInterpolatedLight(&point, {1, 10, 0}).Color.g, 0.0f);
    // At zero distance there is no direction to normalise, so Dir must be zero while the full
    // intensity remains.
    const InterpolatedSplineLight at = InterpolatedSplineLighting::GetInterpolatedLight(&point, point.position);
    EXPECT_EQ(at.Dir, (kiln::Vector3{0, 0, 0}));
    EXPECT_FLOAT_EQ(at.Color.r, 2.0f);
    EXPECT_FLOAT_EQ(at.Specular, 1.0f);

    SplineLight sun;
    sun.forward = {0, -1, 0};
    sun.Specular = false;
    const InterpolatedSplineLight lit = InterpolatedSplineLighting::GetInterpolatedLight(&sun, {});
    EXPECT_EQ(lit.Dir, sun.forward);
    EXPECT_FLOAT_EQ(lit.Specular, 0.0f);
    EXPECT_EQ(InterpolatedSplineLighting::GetInterpolatedLight(nullptr, {}).Color, (kiln::Color{0, 0, 0, 0}));

    InterpolatedSplineLight down{{0, -1, 0}, {1, 1, 1, 1}, 1}, up{{0, 1, 0}, {0, 0, 0, 0}, 0};
    // Opposite directions cancel halfway, and the result must stay a plain zero vector.
    const InterpolatedSplineLight mid = InterpolatedSplineLight::Interpolate(down, up, 0.5f);
    EXPECT_EQ(mid.Dir, (kiln::Vector3{0, 0, 0}));
    EXPECT_FLOAT_EQ(mid.Color.r, 0.5f);
    // A blend factor of 7 is clamped to 1, so the second light comes back unchanged.
    EXPECT_EQ(InterpolatedSplineLight::Interpolate(down, up, 7.0f).Dir, up.Dir);
}

TEST(SplineLightingTest, SpecularKeywordsFollowTheLevelAndTheSpecularLights) {
    kiln::testing::TestWorld world;
    kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(world.GetEngine());
    struct Row {
        int32_t lod, specular, count;
    };
    // Two lights need both level 2 and a setting above 1. Even a setting of 0 yields one light, so
    // exactly one keyword is on in every row.
    for (const Row row : {Row{2, 3, 2}, Row{2, 1, 1}, Row{2, 0, 1}, Row{1, 3, 1}, Row{0, 2, 1}}) {
        ShaderLods::SetLod(row.lod);
        const int32_t count = InterpolatedSplineLighting::SpecularLightCount(row.specular);
        EXPECT_EQ(count, row.count) << row.lod << " " << row.specular;
        InterpolatedSplineLighting::SetShaderKeywordsGlobal(globals, count);
        EXPECT_EQ(globals.IsKeywordEnabled("ONE_SPEC_LIGHT"), count == 1);
        EXPECT_EQ(globals.IsKeywordEnabled("TWO_SPEC_LIGHTS"), count == 2);
    }
    // The level is static and would otherwise stay at the last row's 0 for later tests.
    ShaderLods::ResetForTests();
}

TEST(SplineLightingTest, RoughnessToSpecPower) {
    // The tolerance is relative, 0.1% of the expected power: about 0.008 for 8.13 but 1.278 for
    // 1278.
    for (const auto& [roughness, power] : {std::pair{1.0f, 8.13f}, std::pair{0.5f, 225.8f}, std::pair{0.25f, 1278.0f}})
        EXPECT_NEAR(LightingTextures::RoughnessToSpecPower(roughness), power, power * 1e-3f) << roughness;
}

}  // namespace
}  // namespace pitlune
