// The reflection registry: which volumes a position sees, their blend weights per quality
// level, and volumes whose inner box reaches the outer one.

#include "media/rendering/ReflectionCubemaps.h"

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/ShaderGlobalVectors.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "engine/testing/TestWorld.h"
#include "media/ShaderLods.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Size is the full extent on each axis, so 10 reaches 5 either side of the centre. Leaving inner
// at zero makes influence start to fall off at the centre itself.
ReflectionCubemap Box(kiln::Vector3 centre, kiln::Vector3 size, kiln::Vector3 inner = {}) {
    ReflectionCubemap cubemap;
    cubemap.position = centre;
    cubemap.localScale = size;
    cubemap.m_fullInfluenceSize = inner;
    return cubemap;
}

// The registries and the shader level are static and outlive a test, while gtest builds a new
// fixture, and so a new world with its own messages and shader globals, for each one.
class ReflectionCubemapsTest : public ::testing::Test {
protected:
    // The level is reset on both sides of a test, so a level set by a test elsewhere cannot leak
    // in and one set here cannot leak out.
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
    // The weight is a distance: 0 is full influence and 1 is the outer surface. From x = 1, a is 1
    // / 5 = 0.2 away and b is 3 / 5 = 0.6. Loading b first shows that the result is ordered by
    // weight and not by load order.
    ReflectionCubemap a = Box({0, 0, 0}, {10, 10, 10});
    ReflectionCubemaps::Load({&b, &a});
    for (int32_t lod : {2, 1, 0}) {
        // One Load serves all three levels, so the level has to be read at each query and not
        // fixed when the volumes are registered.
        ShaderLods::SetLod(lod);
        const ActiveReflectionCubemaps& active = ReflectionCubemaps::GetActiveReflections({1, 0, 0});
        if (lod == 2) {
            ASSERT_EQ(active.Count, 2);
            EXPECT_EQ(active.Cubemaps[0], &a);
            EXPECT_EQ(active.Cubemaps[1], &b);
            // The blend weights add up to 1 and favour the nearer volume more than linearly: the
            // remaining influences 0.8 and 0.4 stand two to one, the blended weights about six to
            // one.
            EXPECT_NEAR(active.Weights[0], 0.857f, 1e-3f);
            EXPECT_NEAR(active.Weights[1], 0.143f, 1e-3f);
            EXPECT_TRUE(active.BlendEnabled());
        } else {
            // Below level 2 the nearer volume is used alone at full weight, not at its 0.857 share
            // of the blend.
            ASSERT_EQ(active.Count, 1) << lod;
            EXPECT_EQ(active.Cubemaps[0], &a);
            EXPECT_FLOAT_EQ(active.Weights[0], 1.0f);
            EXPECT_FALSE(active.BlendEnabled());
        }
    }
}

TEST_F(ReflectionCubemapsTest, InnerBoxInactiveOutsideAndFreedRegistries) {
    // Level 2 allows blending, so a single result below comes from the inner box and not from the
    // quality level.
    ShaderLods::SetLod(2);
    ReflectionCubemap inner = Box({0, 0, 0}, {10, 10, 10}, {4, 4, 4});
    ReflectionCubemap other = Box({1, 0, 0}, {10, 10, 10});
    ReflectionCubemap hidden = Box({0, 0, 0}, {2, 2, 2});
    // At x = 0.5 this box, reaching 1 from its centre, would hold the position too; being inactive
    // in the hierarchy must keep it out.
    hidden.activeInHierarchy = false;
    ReflectionCubemaps::Load({&other, &hidden, &inner});

    const ActiveReflectionCubemaps& one = ReflectionCubemaps::GetActiveReflections({0.5f, 0, 0});
    // The other volume also holds this position, at 0.5 / 5 = 0.1, yet it is dropped: a position
    // within an inner box, here up to 2 from the centre, is not blended.
    ASSERT_EQ(one.Count, 1);  // inside the inner box: full influence
    EXPECT_EQ(one.Cubemaps[0], &inner);
    EXPECT_FLOAT_EQ(one.Weights[0], 1.0f);

    const ActiveReflectionCubemaps& none = ReflectionCubemaps::GetActiveReflections({50, 0, 0});
    EXPECT_EQ(none.Count, 0);
    // The slot is empty as well as the count, so nothing of the previous query's answer lingers.
    EXPECT_EQ(none.Cubemaps[0], nullptr);
    ASSERT_FALSE(world.Messages().empty());
    EXPECT_EQ(world.Messages().back().message, "No influencing cubemaps for car position: (50.0000, 0.0000, 0.0000)");

    ReflectionCubemaps::Free();
    // The message from the far position has to go first, or the check below could not show that
    // querying an empty registry logs nothing.
    world.ClearMessages();
    EXPECT_EQ(ReflectionCubemaps::GetActiveReflections({0, 0, 0}).Count, 0);
    EXPECT_TRUE(world.Messages().empty());
}

// Each axis measures how far the position is between the inner and outer half sizes, and the
// largest axis gives the weight. Where the inner half reaches or passes the outer one that span is
// zero or negative, so the axis must add nothing. In the first row x is 5 against 5 and drops out,
// leaving y at 2 / 5 = 0.4; in the last, x is 6 against 5 and z gives 3 / 5 = 0.6.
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
        // These volumes never pass through a registry, so the test derives the boxes itself before
        // asking for a weight. It works on a copy because the rows are const.
        box.ComputeBoxes();
        box.CalcInfluenceWeight(row.at);
        EXPECT_NEAR(box.InfluenceWeight(), row.weight, 1e-6f) << row.name;
    }
}

TEST(BlendWeightsTest, TheWorkedExampleEqualWeightsAndAllOnTheOuterSurface) {
    const std::vector<float> example = BlendWeights({0.2f, 0.6f});
    EXPECT_NEAR(example[0], 0.857f, 1e-3f);
    EXPECT_NEAR(example[1], 0.143f, 1e-3f);
    // Equal distances must share evenly. With both at 1 no influence remains on either side, so a
    // plain normalisation would divide zero by zero; the answer still has to be one half each.
    for (const std::vector<float>& equal : {std::vector<float>{0.4f, 0.4f}, std::vector<float>{1.0f, 1.0f}}) {
        const std::vector<float> weights = BlendWeights(equal);
        EXPECT_FLOAT_EQ(weights[0], 0.5f) << equal[0];
        EXPECT_FLOAT_EQ(weights[1], 0.5f) << equal[0];
    }
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

kiln::Vector4 GlobalVector(kiln::Engine& engine, const std::string& name) {
    // The fallback of -9 matches no value expected in these tests, so a vector that was never
    // published cannot pass for the published empty value of zeros.
    return kiln::ShaderGlobalVectors::Of(engine).GetVector(name).value_or(kiln::Vector4{-9, -9, -9, -9});
}

void ExpectCubemapVector(kiln::Vector4 v, kiln::Vector4 want, const std::string& what) {
    EXPECT_FLOAT_EQ(v.x, want.x) << what;
    EXPECT_FLOAT_EQ(v.y, want.y) << what;
    EXPECT_FLOAT_EQ(v.z, want.z) << what;
    EXPECT_FLOAT_EQ(v.w, want.w) << what;
}

// A volume publishes slot 1: its texture, its own position with the exposure, the diffuse scale
// and the outer box's corners around the offset centre; without a texture the empty values. It
// publishes when created and enabled, and in a running game again only when its exposure changed.
TEST_F(ReflectionCubemapsTest, AVolumePublishesSlotOneAndAgainOnlyWhenItsExposureChanges) {
    kiln::Engine& engine = world.GetEngine();
    const ReflectionCubemapPropertyIDs ids(1);
    // The slot number is appended to each property name, which lets the same code address
    // different slots.
    EXPECT_EQ(ids.min, "_ReflectionCubemapMin1");
    EXPECT_EQ(ids.m_posAndHDRScaleID, kiln::PropertyToID("_ReflectionCubemapPosAndHDRScale1"));

    ReflectionCubemap volume = Box({10, 2, 0}, {20, 10, 40});
    volume.m_influenceOffset = {1, 0, 0};
    volume.m_cubemap = std::make_shared<kiln::Texture2D>(4, 4, "pit straight");
    volume.m_exposure = 1.5f;
    volume.m_exposureDiffuseScale = 0.8f;
    volume.OnCreated(engine);
    EXPECT_FALSE(volume.GetGUID().empty());
    const kiln::ShaderGlobals& globals = kiln::ShaderGlobals::Of(engine);
    EXPECT_EQ(globals.GetTexture("_ReflectionCubemap1"), volume.m_cubemap);
    EXPECT_EQ(globals.GetFloat("_ReflectionCubemapBlend"), 1.0f);
    EXPECT_EQ(globals.GetFloat("_ReflectionCubemapDiffuseScale1"), 0.8f);
    ExpectCubemapVector(GlobalVector(engine, "_ReflectionCubemapPosAndHDRScale1"), {10, 2, 0, 1.5f}, "the position without the offset");
    // The box centre is the position plus the offset, {11, 2, 0}, and the half size is {10, 5,
    // 20}. That gives corners {1, -3, -20} and {21, 7, 20}, while the published position above
    // stays at x = 10.
    ExpectCubemapVector(GlobalVector(engine, "_ReflectionCubemapMin1"), {1, -3, -20, 0}, "min");
    ExpectCubemapVector(GlobalVector(engine, "_ReflectionCubemapMax1"), {21, 7, 20, 0}, "max");

    // The first frame publishes (the previous exposure starts at 0), the next ones not.
    const uint64_t created = globals.GetWriteCount();
    volume.Frame(engine);
    // The counter rises with each write even if the values are the same, which is how a repeated
    // publication can be told from none.
    const uint64_t first = globals.GetWriteCount();
    EXPECT_GT(first, created);
    volume.Frame(engine);
    EXPECT_EQ(globals.GetWriteCount(), first);
    volume.m_exposure = 2.0f;
    volume.Frame(engine);
    EXPECT_GT(globals.GetWriteCount(), first);
    ExpectCubemapVector(GlobalVector(engine, "_ReflectionCubemapPosAndHDRScale1"), {10, 2, 0, 2.0f}, "the new exposure");

    ReflectionCubemap bare = Box({0, 0, 0}, {4, 4, 4});
    // A GUID set beforehand survives creation; the first volume had none and was given one.
    bare.GUID = "kept";
    bare.OnCreated(engine);
    EXPECT_EQ(bare.GetGUID(), "kept");
    EXPECT_EQ(globals.GetTexture("_ReflectionCubemap1"), nullptr) << "the last to publish is what the shaders see";
    EXPECT_EQ(globals.GetFloat("_ReflectionCubemapDiffuseScale1"), 1.0f);
    // With a texture this box would have a corner at {2, 2, 2}. Zeros show that a volume without
    // one publishes the empty values over those of the earlier volume, since both write slot 1.
    ExpectCubemapVector(GlobalVector(engine, "_ReflectionCubemapMax1"), {0, 0, 0, 0}, "empty");

    // On a material: the five values, or the empty ones; the keywords by the count.
    kiln::Material material;
    volume.SetShaderProperties(material, ids);
    EXPECT_EQ(material.GetTexture("_ReflectionCubemap1"), volume.m_cubemap);
    ExpectCubemapVector(material.GetVector("_ReflectionCubemapMin1"), {1, -3, -20, 0}, "material min");
    ReflectionCubemap::SetNullShaderProperties(material, ids);
    EXPECT_EQ(material.GetTexture("_ReflectionCubemap1"), nullptr);
    // The diffuse scale goes back to 1, not 0, replacing the 0.8 written by the volume.
    EXPECT_FLOAT_EQ(material.GetFloat("_ReflectionCubemapDiffuseScale1"), 1.0f);
    for (const int32_t count : {0, 1, 2}) {
        ActiveReflectionCubemaps active;
        active.Count = count;
        // The material is reused across the counts, so each call must also switch off the other
        // keyword: going from 1 to 2 has to clear the single one. A count of 0 still selects
        // single.
        active.SetShaderKeywords(material);
        EXPECT_EQ(material.IsKeywordEnabled("REFLECTION_CUBEMAP_BLEND"), count == 2) << count;
        EXPECT_EQ(material.IsKeywordEnabled("REFLECTION_CUBEMAP_SINGLE"), count != 2) << count;
    }
    ReflectionCubemapBoxProjection box;
    box.CubemapPos = {1, 2, 3};
    box.SetShaderProperties(material);
    // The box projection carries no exposure, so w is 0 here where a volume would put its own.
    ExpectCubemapVector(material.GetVector("_ReflectionCubemapPosAndHDRScale1"), {1, 2, 3, 0}, "box projection");
    ExpectCubemapVector(material.GetVector("_ReflectionCubemapMax1"), {5, 5, 5, 0}, "box projection max");
}

// The second registry answers the worked example as the first, and forgets its volumes when freed.
TEST_F(ReflectionCubemapsTest, TheManagerRegistryBlendsAsTheFirst) {
    ReflectionCubemap b = Box({-2, 0, 0}, {10, 10, 10});
    ReflectionCubemap a = Box({0, 0, 0}, {10, 10, 10});
    ReflectionCubemapsManager::Load({&b, &a});
    ShaderLods::SetLod(2);
    const ReflectionCubemapsManager::ActiveCubemaps& active = ReflectionCubemapsManager::GetActiveReflections({1, 0, 0});
    ASSERT_EQ(active.Count, 2);
    EXPECT_EQ(active.Cubemaps[0], &a);
    EXPECT_NEAR(active.Weights[0], 0.857f, 1e-3f);
    EXPECT_NEAR(active.Weights[1], 0.143f, 1e-3f);
    // The fixture's teardown frees only the first registry, so this one, which was given the
    // addresses of local volumes, is freed by the test.
    ReflectionCubemapsManager::Free();
    EXPECT_EQ(ReflectionCubemapsManager::GetActiveReflections({1, 0, 0}).Count, 0);
}

// The probes' override box: published enabled when made, disabled when switched off (and no
// longer registered), registered and enabled again by a frame while none is.
TEST_F(ReflectionCubemapsTest, TheOverrideBoxRegistersAndPublishesItsCorners) {
    kiln::Engine& engine = world.GetEngine();
    kiln::GameObject& object = engine.CreateGameObject("pit garage probe box");
    object.GetTransform().SetPosition({10, 0, 0});
    // The object is inactive while the component is added and filled in, so that activation
    // publishes the size and offset set below.
    object.SetActive(false);
    auto& box = object.AddComponent<ReflectionProbeOverrideBoxProjection>();
    box.m_boxSize = {4, 2, 6};
    box.m_boxOffset = {0, 1, 0};
    object.SetActive(true);
    EXPECT_TRUE(ReflectionProbeOverrideBoxProjection::HasInstance());
    EXPECT_EQ(ReflectionProbeOverrideBoxProjection::Instance(), &box);
    // The position is the object's plus the offset, and w serves as the enabled flag. Half the
    // size, {2, 1, 3}, either side of {10, 1, 0} gives the two corners.
    ExpectCubemapVector(GlobalVector(engine, "_ReflectionProbeOverrideBoxProjectionPos"), {10, 1, 0, 1}, "enabled");
    ExpectCubemapVector(GlobalVector(engine, "_ReflectionProbeOverrideBoxProjectionMin"), {8, 0, -3, 0}, "min");
    ExpectCubemapVector(GlobalVector(engine, "_ReflectionProbeOverrideBoxProjectionMax"), {12, 2, 3, 0}, "max");
    box.SetBoxPosition({11, 1, 0});
    // A world position is stored as an offset from the object: 11 - 10 = 1 on x.
    EXPECT_FLOAT_EQ(box.m_boxOffset.x, 1.0f);
    box.SetEnabled(false);
    EXPECT_FALSE(ReflectionProbeOverrideBoxProjection::HasInstance());
    EXPECT_FLOAT_EQ(GlobalVector(engine, "_ReflectionProbeOverrideBoxProjectionPos").w, 0.0f);
    box.SetEnabled(true);
    // Unlike the first activation, this enabling leaves the flag at the 0 written when the box was
    // switched off.
    EXPECT_TRUE(ReflectionProbeOverrideBoxProjection::HasInstance()) << "enabling registers without publishing";
    EXPECT_FLOAT_EQ(GlobalVector(engine, "_ReflectionProbeOverrideBoxProjectionPos").w, 0.0f);
    // The box is registered again at this point, so destroying its object must clear the static
    // instance, which would otherwise point to a destroyed component.
    engine.DestroyImmediate(&object);
    EXPECT_FALSE(ReflectionProbeOverrideBoxProjection::HasInstance());
}

}  // namespace
}  // namespace pitlune
