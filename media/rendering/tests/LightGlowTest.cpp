// Lamp glows for the cameras the render pipeline announces, and the lighting node's per-frame
// publishing of its lights, on the headless engine's frames.

#include "media/rendering/LightGlow.h"

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/SceneEffects.h"
#include "engine/ShaderGlobalMatrices.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CameraRenderNotices.h"
#include "media/ShaderLods.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pitlune {
namespace {

// Checks the lamp glow and the lighting node by what they leave behind: transforms, a material's
// opacity and shader globals. GlowScene builds a sleeping lamp and a camera; a test fills in the
// glow's fields, wakes the lamp, announces the camera and then calls OnWillRenderObject by hand.
// That order matters, because the glow works from the camera it last heard announced. LightsScene
// instead runs whole headless frames and reads back the matrices and keywords the node published.
// The quality level and the specular allowance are set before the step that uses them.
struct GlowScene {
    explicit GlowScene(int32_t level) {
        // The level has to be in place before the lamp wakes: at level 0 waking alone is expected
        // to leave the glow and its renderer disabled.
        kiln::QualitySettings::Of(engine).SetQualityLevel(level);
        // The scene keeps its own pointer to this material, so a test can read back the _Opacity
        // the glow wrote.
        renderer.sharedMaterial = material;
        // Built inactive so the designers' values are in place when it wakes.
        lamp.SetActive(false);
        LightGlow& added = lamp.AddComponent<LightGlow>();
        added.m_meshRenderer = &renderer;
        glow = &added;
    }
    void Announce(kiln::Camera& camera) { kiln::CameraRenderNotices::Of(engine).BeginCameraRendering.Invoke(camera); }
    // The camera at `degrees` off the lamp's facing (+z), 10 m from it, in the x-z plane.
    void PlaceCamera(float degrees) {
        const float r = degrees * std::numbers::pi_v<float> / 180.0f;
        // Sine goes to x and cosine to z, so 0 degrees gives (0, 0, 10), 60 gives about (8.66, 0,
        // 5) and 90 gives about (10, 0, 0). A tenth of this position is therefore a unit vector,
        // which the facing check uses.
        eye.GetTransform().SetPosition({10.0f * std::sin(r), 0.0f, 10.0f * std::cos(r)});
    }

    // Members are initialised in this order, and the engine, both objects and the camera all come
    // from the host, so it has to stay first.
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    kiln::GameObject& lamp = engine.CreateGameObject("lamp glow");
    kiln::GameObject& eye = engine.CreateGameObject("race camera");
    kiln::Camera& camera = eye.AddComponent<kiln::Camera>();
    kiln::MeshRenderer renderer{"glow"};
    std::shared_ptr<kiln::Material> material = std::make_shared<kiln::Material>();
    LightGlow* glow = nullptr;
};

// At 60 degrees with a limit of 90, g is 0.5 and the fade 1 - 0.125 = 0.875; a limit of 180 halves
// g to 0.25 and gives 0.984375. At 150 degrees g is about 1.87, its cube exceeds 1 and the fade is
// held at 0. Level 1 scales the size by 0.75, levels 2 and 3 by 1.
TEST(LightGlowTest, AGlowFadesOffItsFacingAndIsSizedByTheQualityLevel) {
    struct Row {
        int32_t level;
        float angleLimit, degrees;
        float fade, power;
    };
    // g = (90 / limit) (1 - cos angle); fade = max(1 - g^3, 0).
    const Row rows[] = {
        {2, 90.0f, 0.0f, 1.0f, 1.0f},        {2, 90.0f, 60.0f, 0.875f, 1.0f},  {2, 90.0f, 90.0f, 0.0f, 1.0f},
        {2, 90.0f, 150.0f, 0.0f, 1.0f},      {2, 180.0f, 60.0f, 0.984375f, 1.0f}, {1, 90.0f, 60.0f, 0.875f, 0.75f},
        {3, 90.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const Row& row : rows) {
        // Each row needs a scene of its own, since the level is given at construction and the lamp
        // wakes once per scene.
        GlowScene scene(row.level);
        scene.glow->Size = 2.0f;
        scene.glow->m_angleLimit = row.angleLimit;
        scene.glow->m_scaleSizeWithAngle = true;
        scene.glow->m_scaleOpacityWithAngle = true;
        scene.lamp.SetActive(true);
        scene.PlaceCamera(row.degrees);
        scene.Announce(scene.camera);
        scene.glow->OnWillRenderObject();
        // The power goes into the size but not into the opacity. For level 1 at 60 degrees the
        // scale is 0.875 * 2 * 0.75 = 1.3125, while _Opacity stays 0.875.
        const float scale = row.fade * 2.0f * row.power;
        EXPECT_NEAR(scene.lamp.GetTransform().GetLocalScale().x, scale, 1e-4f) << row.level << " " << row.degrees;
        EXPECT_NEAR(scene.lamp.GetTransform().GetLocalScale().z, scale, 1e-4f);
        EXPECT_NEAR(scene.material->GetFloat("_Opacity"), row.fade, 1e-4f) << row.level << " " << row.degrees;
        EXPECT_FLOAT_EQ(scene.glow->DevicePowerScale(), row.power);
        // It faces the camera: its forward points at it.
        const kiln::Vector3 forward = scene.lamp.GetTransform().TransformDirection({0.0f, 0.0f, 1.0f});
        // The facing is checked for the rows with fade 0 too, so the lamp must still turn to the
        // camera when its scale has shrunk to nothing.
        const kiln::Vector3 toCamera = scene.eye.GetTransform().GetPosition() * 0.1f;
        EXPECT_NEAR(forward.x, toCamera.x, 1e-4f) << row.degrees;
        EXPECT_NEAR(forward.z, toCamera.z, 1e-4f) << row.degrees;
    }
}

// Both turns have to count. With the post's 90 and the lamp's -90 the facing is world +z, straight
// at the first camera; leaving out either one would put that camera 90 degrees off and its fade at
// 0 instead of 1.
TEST(LightGlowTest, TheFacingIsTheDesignersTurnWithinItsParentAndFollowsTheAnnouncedCamera) {
    GlowScene scene(2);
    kiln::GameObject& post = scene.engine.CreateGameObject("lamp post");
    post.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // the post faces +x
    scene.lamp.GetTransform().SetParent(&post.GetTransform(), false);
    scene.glow->m_forwardRotationY = -90.0f;  // the lamp faces back along the post's -x: world +z
    scene.glow->m_scaleSizeWithAngle = true;
    scene.glow->m_dontLookAtCamera = true;
    scene.lamp.SetActive(true);
    // Read after waking, so a later difference could come only from the announcements and render
    // calls that follow.
    const kiln::Quaternion kept = scene.lamp.GetTransform().GetRotation();

    kiln::GameObject& otherEye = scene.engine.CreateGameObject("mirror camera");
    kiln::Camera& other = otherEye.AddComponent<kiln::Camera>();
    otherEye.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});  // 90 degrees off: fade 0
    scene.PlaceCamera(0.0f);                                     // straight on: fade 1
    scene.Announce(scene.camera);
    scene.glow->OnWillRenderObject();
    EXPECT_NEAR(scene.lamp.GetTransform().GetLocalScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(scene.glow->RenderingCamera(), &scene.camera);
    scene.Announce(other);
    // The lamp and both cameras have not moved since the last call; the scale drops from 1 to 0
    // purely because another camera was announced.
    scene.glow->OnWillRenderObject();
    EXPECT_NEAR(scene.lamp.GetTransform().GetLocalScale().x, 0.0f, 1e-4f) << "recomputed for each camera that renders it";
    EXPECT_EQ(scene.lamp.GetTransform().GetRotation(), kept) << "told not to turn";

    // Disabled, it hears no more cameras.
    scene.glow->SetEnabled(false);
    scene.Announce(scene.camera);
    // Disabling does not clear the camera heard last, so the glow still names the mirror camera.
    // Once it is enabled again, the next announcement replaces it.
    EXPECT_EQ(scene.glow->RenderingCamera(), &other);
    scene.glow->SetEnabled(true);
    scene.Announce(scene.camera);
    EXPECT_EQ(scene.glow->RenderingCamera(), &scene.camera);
}

// The glow's own flag and its renderer's are both switched off by waking at this level, and the
// announcement that follows goes unheard, so no camera is ever recorded.
TEST(LightGlowTest, AtTheLowestLevelTheGlowNeverShows) {
    GlowScene scene(0);
    scene.glow->m_scaleSizeWithAngle = true;
    scene.lamp.SetActive(true);
    EXPECT_FALSE(scene.glow->IsEnabled());
    EXPECT_FALSE(scene.renderer.enabled);
    scene.Announce(scene.camera);
    EXPECT_EQ(scene.glow->RenderingCamera(), nullptr);
}

// Gives the three lights different directions and colours, so a row of a published matrix shows
// which light filled it. The node holds plain pointers into the array, which lives as long as the
// scene.
struct LightsScene {
    LightsScene() {
        node = &holder.AddComponent<SplineLightingNode>();
        node->m_light1 = &lights[0];
        node->m_light2 = &lights[1];
        node->m_light3 = &lights[2];
        lights[0].forward = {0.0f, -1.0f, 0.0f};
        lights[1].forward = {1.0f, 0.0f, 0.0f};
        lights[2].forward = {0.0f, 0.0f, 1.0f};
        lights[0].Color = {1.0f, 0.5f, 0.0f, 1.0f};
        lights[1].Color = {0.0f, 1.0f, 0.0f, 1.0f};
        lights[2].Color = {0.0f, 0.0f, 0.5f, 1.0f};
        // Makes the intensity visible in the result: blue 0.5 at intensity 2 is published as 0.5 *
        // 0.5 * 2 * 2 = 1.
        lights[2].Intensity = 2.0f;
    }
    // A global nobody has set gives a default matrix, so a missing publication shows up as failed
    // comparisons instead of an access to an empty value.
    kiln::Matrix4x4 Matrix(const char* name) { return kiln::ShaderGlobalMatrices::Of(host.GetEngine()).GetMatrix(name).value_or(kiln::Matrix4x4{}); }
    bool Keyword(const char* name) { return kiln::ShaderGlobals::Of(host.GetEngine()).IsKeywordEnabled(name); }

    kiln::HeadlessHost host;
    kiln::GameObject& holder = host.GetEngine().CreateGameObject("lighting node");
    SplineLight lights[3];
    SplineLightingNode* node = nullptr;
};

// Specular lights move to the front and otherwise keep their order: flags true, false, true give
// 0, 2, 1. The keyword follows the number of specular lights, cut to the allowance, so three with
// an allowance of 1 switch on ONE_SPEC_LIGHT. With none specular that keyword is still expected
// on.
TEST(SplineLightingNodeTest, EachFramePublishesTheSpecularLightsFirstAndLimitsThemByLevel) {
    struct Row {
        bool specular[3];
        int32_t allowance;
        int order[3];
        bool one, two;
    };
    const Row rows[] = {
        {{true, false, true}, 2, {0, 2, 1}, false, true},
        {{true, true, true}, 1, {0, 1, 2}, true, false},
        {{false, false, false}, 2, {0, 1, 2}, true, false},
        {{false, true, false}, 2, {1, 0, 2}, true, false},
    };
    for (const Row& row : rows) {
        LightsScene scene;
        ShaderLods::SetNumSpecularLights(row.allowance);
        for (int i = 0; i < 3; ++i) scene.lights[i].Specular = row.specular[i];
        scene.host.RunFrames(1, 30.0);
        const kiln::Matrix4x4 dirs = scene.Matrix("_LightDirs");
        const kiln::Matrix4x4 colors = scene.Matrix("_LightColors");
        for (std::size_t r = 0; r < 3; ++r) {
            const SplineLight& light = scene.lights[row.order[r]];
            // Directions are published negated: light 0 points down with (0, -1, 0) and arrives as
            // (0, 1, 0).
            EXPECT_FLOAT_EQ(dirs.m[r][0], -light.forward.x) << r;
            EXPECT_FLOAT_EQ(dirs.m[r][1], -light.forward.y) << r;
            EXPECT_FLOAT_EQ(dirs.m[r][2], -light.forward.z) << r;
            EXPECT_FLOAT_EQ(dirs.m[r][3], 0.0f);
            const float i2 = light.Intensity * light.Intensity;
            EXPECT_FLOAT_EQ(colors.m[r][0], light.Color.r * light.Color.r * i2) << r;
            EXPECT_FLOAT_EQ(colors.m[r][2], light.Color.b * light.Color.b * i2) << r;
            // Alpha repeats the light's own flag and is not cut by the allowance; in the second
            // row all three lights publish 1 although one is allowed.
            EXPECT_FLOAT_EQ(colors.m[r][3], light.Specular ? 1.0f : 0.0f) << r;
        }
        for (std::size_t c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(colors.m[3][c], 0.0f);
        EXPECT_EQ(scene.Keyword("ONE_SPEC_LIGHT"), row.one);
        EXPECT_EQ(scene.Keyword("TWO_SPEC_LIGHTS"), row.two);

        // A light turned between frames is seen in the next frame's publishing.
        scene.lights[row.order[0]].forward = {0.6f, 0.8f, 0.0f};
        // No Specular flag has changed, so the turned light keeps row 0, and its y of 0.8 must
        // arrive there as -0.8.
        scene.host.RunFrames(1, 30.0);
        EXPECT_FLOAT_EQ(scene.Matrix("_LightDirs").m[0][1], -0.8f);
    }
    // The allowance is static and outlives the scenes, so it is put back to 0 for the tests that
    // run later.
    ShaderLods::SetNumSpecularLights(0);
}

}  // namespace
}  // namespace pitlune
