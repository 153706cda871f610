// The reflection registry: which volumes a position sees, their blend weights per quality
// level, and volumes whose inner box reaches the outer one.

#include "media/rendering/ReflectionCubemaps.h"

#include "engine/testing/TestWorld.h"
#include "media/ShaderLods.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

ReflectionCubemap Box(kiln::Vector3 centre, kiln::Vector3 size, kiln::Vector3 inner = {}) {
    ReflectionCubemap cubemap;
    cubemap.position = centre;
    cubemap.localScale = size;
    cubemap.m_fullInfluenceSize = inner;
    return cubemap;
}

class ReflectionCubemapsTest : public ::testing::Test {
protected:
    void SetUp() override { ShaderLods::ResetForTests(); }
    void TearDown() override {
        ReflectionCubemaps::Free();
        ShaderLods::ResetForTests();
    }
    kiln::testing::TestWorld world;
};

TEST_F(ReflectionCubemapsTest, TwoOuterZonesBlendAtHighQualityAndTheNearerWinsBelow) {
    // At (1, 0, 0): a weighs 0.2, b 0.6.
    ReflectionCubemap b = Box({-2, 0, 0}, {10, 10, 10});
    ReflectionCubemap a = Box({0, 0, 0}, {10, 10, 10});
    ReflectionCubemaps::Load({&b, &a});
    for (int32_t lod : {2, 1, 0}) {
        ShaderLods::SetLod(lod);
        const ActiveReflectionCubemaps& active = ReflectionCubemaps::GetActiveReflections({1, 0, 0});
        if (lod == 2) {
            ASSERT_EQ(active.Count, 2);
            EXPECT_EQ(active.Cubemaps[0], &a);
            EXPECT_EQ(active.Cubemaps[1], &b);
            EXPECT_NEAR(active.Weights[0], 0.857f, 1e-3f);
            EXPECT_NEAR(active.Weights[1], 0.143f, 1e-3f);
            EXPECT_TRUE(active.BlendEnabled());
        } else {
            ASSERT_EQ(active.Count, 1) << lod;
            EXPECT_EQ(active.Cubemaps[0], &a);
            EXPECT_FLOAT_EQ(active.Weights[0], 1.0f);
            EXPECT_FALSE(active.BlendEnabled());
        }
    }
}

TEST_F(ReflectionCubemapsTest, InnerBoxInactiveOutsideAndFreedRegistries) {
    ShaderLods::SetLod(2);
    ReflectionCubemap inner = Box({0, 0, 0}, {10, 10, 10}, {4, 4, 4});
    ReflectionCubemap other = Box({1, 0, 0}, {10, 10, 10});
    ReflectionCubemap hidden = Box({0, 0, 0}, {2, 2, 2});
    hidden.activeInHierarchy = false;
    ReflectionCubemaps::Load({&other, &hidden, &inner});

    const ActiveReflectionCubemaps& one = ReflectionCubemaps::GetActiveReflections({0.5f, 0, 0});
    ASSERT_EQ(one.Count, 1);  // inside the inner box: full influence
    EXPECT_EQ(one.Cubemaps[0], &inner);
    EXPECT_FLOAT_EQ(one.Weights[0], 1.0f);

    const ActiveReflectionCubemaps& none = ReflectionCubemaps::GetActiveReflections({50, 0, 0});
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(none.Cubemaps[0], nullptr);
    ASSERT_FALSE(world.Messages().empty());
    EXPECT_EQ(world.Messages().back().message, "No influencing cubemaps for car position: (50.0000, 0.0000, 0.0000)");

    ReflectionCubemaps::Free();
    world.ClearMessages();
    EXPECT_EQ(ReflectionCubemaps::GetActiveReflections({0, 0, 0}).Count, 0);
    EXPECT_TRUE(world.Messages().empty());
}

TEST_F(ReflectionCubemapsTest, DegenerateBoxesNeverDivideByZero) {
    struct Row {
        const char* name;
        ReflectionCubemap box;
        kiln::Vector3 at;
        float weight;
    };
    const Row rows[] = {
        {"x reaches the outer box", Box({0, 0, 0}, {10, 10, 10}, {10, 0, 0}), {4, 2, 0}, 0.4f},
        {"every axis reaches it", Box({0, 0, 0}, {10, 10, 10}, {10, 10, 10}), {4, 4, 4}, 0.0f},
        {"inner larger than outer", Box({0, 0, 0}, {10, 10, 10}, {12, 0, 0}), {1, 0, 3}, 0.6f},
    };
    for (const Row& row : rows) {
        ReflectionCubemap box = row.box;
        box.ComputeBoxes();
        box.CalcInfluenceWeight(row.at);
        EXPECT_NEAR(box.InfluenceWeight(), row.weight, 1e-6f) << row.name;
    }
}

TEST(BlendWeightsTest, TheWorkedExampleEqualWeightsAndAllOnTheOuterSurface) {
    const std::vector<float> example = BlendWeights({0.2f, 0.6f});
    EXPECT_NEAR(example[0], 0.857f, 1e-3f);
    EXPECT_NEAR(example[1], 0.143f, 1e-3f);
    for (const std::vector<float>& equal : {std::vector<float>{0.4f, 0.4f}, std::vector<float>{1.0f, 1.0f}}) {
        const std::vector<float> weights = BlendWeights(equal);
        EXPECT_FLOAT_EQ(weights[0], 0.5f) << equal[0];
        EXPECT_FLOAT_EQ(weights[1], 0.5f) << equal[0];
    }
}

}  // namespace
}  // namespace pitlune
