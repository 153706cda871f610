// The shader level: keywords and derived values per quality level, and the stored scene
// resolution scale that render passes divide by.

#include "media/ShaderLods.h"

#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using Scale = ShaderLods::ResolutionScale;

// What one level must leave behind. The high flag stands for particle shading, its keyword and
// cubemap blending, which switch together.
struct LevelRow {
    int32_t lod;
    int32_t keywordOn;  // -1: none of the three
    bool high;
    int32_t specularLights;
    Scale particleScale;
};

// ShaderLods keeps its state in statics that outlive a test, so it is reset before and after each
// one. Both resets run while world is alive.
class ShaderLodsTest : public ::testing::Test {
protected:
    void SetUp() override { ShaderLods::ResetForTests(); }
    void TearDown() override { ShaderLods::ResetForTests(); }
    kiln::ShaderGlobals& Globals() { return kiln::ShaderGlobals::Of(world.GetEngine()); }
    kiln::testing::TestWorld world;
};

TEST_F(ShaderLodsTest, EachLevelLeavesItsKeywordAndValuesAndAgainWhenAppliedTwice) {
    const LevelRow rows[] = {
        {2, 2, true, 2, Scale::Full},
        {1, 1, false, 1, Scale::Half},
        {0, 0, false, 1, Scale::Quarter},
        {3, -1, false, 1, Scale::Quarter},
    };
    // The level is not reset between rows, so each must also undo the one before.
    for (const LevelRow& row : rows) {
        // The second pass applies the same level again and must change nothing.
        for (int pass = 0; pass < 2; ++pass) {
            ShaderLods::SetLod(row.lod);
            // Checks all three keywords, so one left on from an earlier level is caught. Level 3
            // has none of them.
            for (int32_t k = 0; k <= 2; ++k)
                EXPECT_EQ(Globals().IsKeywordEnabled(ShaderLods::GetLodKeyword(k)), k == row.keywordOn) << row.lod << " " << k;
            EXPECT_EQ(Globals().IsKeywordEnabled("PARTICLE_SHADING"), row.high) << row.lod;
            EXPECT_EQ(ShaderLods::Lod, row.lod);
            EXPECT_EQ(ShaderLods::ParticleShading, row.high);
            EXPECT_EQ(ShaderLods::ReflectionCubemapBlending, row.high);
            EXPECT_EQ(ShaderLods::NumSpecularLights, row.specularLights);
            EXPECT_EQ(ShaderLods::ParticleResolutionScale, row.particleScale);
        }
    }
    EXPECT_EQ(ShaderLods::GetLodKeyword(1), "SHADER_LOD_1");
}

TEST_F(ShaderLodsTest, CreateAppliesTheEnginesQualityLevel) {
    kiln::QualitySettings::Of(world.GetEngine()).SetQualityLevel(1);
    // Without an argument the level comes from the engine; with one, as below, it is also written
    // to the engine.
    ShaderLods::Create();
    EXPECT_EQ(ShaderLods::Level(), 1);
    EXPECT_TRUE(Globals().IsKeywordEnabled("SHADER_LOD_1"));
    ShaderLods::Create(0);  // the composition root's form sets the engine's level too
    EXPECT_EQ(kiln::QualitySettings::Of(world.GetEngine()).GetQualityLevel(), 0);
    EXPECT_EQ(ShaderLods::Level(), 0);
}

TEST_F(ShaderLodsTest, OnlyTheFourDivisorsAreTakenFromTheStoredScreenResolution) {
    ShaderLods::SetLod(2);
    EXPECT_EQ(ShaderLods::SceneResolutionScale, Scale::Full);  // nothing stored
    // A value outside 1, 2, 4 and 8 falls back to Full with a warning. A stored 1 also gives Full,
    // but silently, so the scale alone cannot tell the two apart.
    const std::pair<int32_t, Scale> rows[] = {{0, Scale::Full}, {1, Scale::Full}, {3, Scale::Full}, {8, Scale::Eighth},
                                              {16, Scale::Full}, {2, Scale::Half}, {-4, Scale::Full}};
    for (const auto& [stored, scale] : rows) {
        // Warnings would otherwise add up over the rows and spoil the count.
        world.ClearMessages();
        world.GetEngine().GetPrefs().SetInt("ScreenRes", stored);
        // The stored resolution is read while the level is applied, so it has to be set first.
        ShaderLods::SetLod(2);
        EXPECT_EQ(ShaderLods::SceneResolutionScale, scale) << stored;
        const bool member = stored == 1 || stored == 2 || stored == 4 || stored == 8;
        EXPECT_EQ(world.CountMessages(kiln::LogType::Warning), member ? 0u : 1u) << stored;
    }
}

}  // namespace
}  // namespace pitlune
