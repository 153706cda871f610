// The planar reflection checked by its pixels: a world-space canvas standing on a mirror floor,
// red above blue, drawn by the software renderer through each asking camera's reflection camera
// as the screen is drawn. Where the camera sees the mirrored point of the canvas, its reflection
// texture holds that point's colour.

#include "media/rendering/PlanarReflection.h"

#include "app/QZEventCode.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/RenderSettings.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CameraRenderNotices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageEffects.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderPipeline.h"
#include "engine/ui/RenderTexture.h"
#include "foundation/EventRouter.h"
#include "media/rendering/RealtimeReflection.h"

#include <gtest/gtest.h>

#include <string>

namespace pitlune {
namespace {

constexpr float kLift = 0.07f;  // the default clip-plane offset lifts the mirror

// One scene per test: a 320 x 180 screen, one perspective camera that asks for reflections, the
// two-coloured board and the floor whose settings drive them. Level 1 is the default because level
// 0 counts as a low-power device and gets no reflection.
struct PlanarFloor {
    explicit PlanarFloor(int32_t level = 1) {
        engine.GetScreen().SetSize(320, 180);
        kiln::QualitySettings::Of(engine).SetQualityLevel(level);
        Aim(camera, eye);
        eye.AddComponent<GameCameraSettings>().m_renderPlanarReflection = true;
        // At 0.01 m a pixel the 400 x 400 board covers x from -2 to 2 and y from 0.5 to 4.5, with
        // blue below y = 2.5 and red above.
        Board(board, {-2.0f, 0.5f, 0.0f}, 400.0f, kiln::Color{0, 0, 1, 1}, kiln::Color{1, 0, 0, 1});
        settings = &floor.AddComponent<PlanarReflectionSettings>();
        settings->settingsData.m_ResolutionMode = PlanarReflection::ResolutionModes::Half;
        // Both callbacks read the fixture when they are called. A test therefore sets topDown
        // first and then routes PlayerToggledCamera for the settings to take it up.
        settings->ListenTo(router, {[this] { return topDown; }, [this] { return &camera; }});
    }
    // The entries and the active settings are reached through static functions and would outlast
    // the fixture. They are dropped here because the destructor's body runs while the engine, the
    // cameras and the settings still exist.
    ~PlanarFloor() {
        PlanarReflection::Clear();
        PlanarReflection::SetActiveSettings(nullptr);
    }
    static void Aim(kiln::Camera& cam, kiln::GameObject& object) {
        cam.SetOrthographic(false);
        cam.SetFieldOfView(60.0f);
        object.GetTransform().SetPosition({0.0f, 2.5f, -14.0f});
        object.GetTransform().SetEulerAngles({5.0f, 0.0f, 0.0f});
    }
    // A world-space canvas 4 m wide (100 px a metre) at `at`, `height` px tall, in two halves.
    void Board(kiln::GameObject& object, kiln::Vector3 at, float height, kiln::Color below, kiln::Color above) {
        auto& canvas = object.AddComponent<kiln::Canvas>();
        canvas.SetRenderMode(kiln::RenderMode::WorldSpace);
        canvas.SetWorldCamera(&camera);
        kiln::EnsureRectTransform(object).SetLayout({0, 0}, {0, 0}, {0, 0}, {400, height}, {0, 0});
        object.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
        object.GetTransform().SetPosition(at);
        // The first half starts at height 0 and the second at height / 2, so together they fill
        // the canvas without overlapping.
        for (int i = 0; i < 2; ++i) {
            kiln::GameObject& half = engine.CreateGameObject("half", &object);
            auto& image = half.AddComponent<kiln::Image>();
            image.SetColor(i == 0 ? below : above);
            image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {0, i * height / 2}, {400, height / 2}, {0, 0});
        }
    }
    // The texture's colour where the camera sees the mirror image of a world point.
    kiln::Color32 SeenMirrored(const kiln::Camera& cam, const kiln::RenderTexture& texture, kiln::Vector3 world) const {
        // The real camera looks at the point mirrored through y = 0.07, and that screen position
        // is scaled to the texture. The divisors are the fixture's 320 x 180 screen, so the lookup
        // holds only until a test resizes the screen. In a 160-pixel-wide texture, screen x 200
        // reads column 100.
        const kiln::Vector3 screen = cam.WorldToScreenPoint({world.x, 2.0f * kLift - world.y, world.z});
        return texture.GetPixel(static_cast<int32_t>(screen.x * static_cast<float>(texture.width()) / 320.0f),
                                static_cast<int32_t>(screen.y * static_cast<float>(texture.height()) / 180.0f));
    }
    void Frame() {
        host.RunFrames(1, 30.0);
        host.Capture();  // each enabled camera is announced before the screen is drawn
    }
    // -1 means the value was never published, which keeps that case apart from the published 0
    // (valid) and 1 (invalid).
    float Disabled() { return kiln::ShaderGlobals::Of(engine).GetFloat("_RealtimeRenderDisabledOffset").value_or(-1.0f); }

    // The members below are references into this host's engine and are bound in declaration order,
    // so the host has to come first. It is also destroyed after them.
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    EventRouter router;
    bool topDown = false;
    kiln::GameObject& eye = engine.CreateGameObject("race camera");
    kiln::Camera& camera = eye.AddComponent<kiln::Camera>();
    kiln::GameObject& board = engine.CreateGameObject("board");
    kiln::GameObject& floor = engine.CreateGameObject("wet floor");
    PlanarReflectionSettings* settings = nullptr;
};

// Each point lies a metre away from the colour boundary at y = 2.5, so a small shift in the lookup
// can't read the other colour.
const kiln::Vector3 kRedPoint{0.0f, 3.5f, 0.0f}, kBluePoint{0.0f, 1.5f, 0.0f};

TEST(PlanarReflectionTest, TheAskingCameraGetsTheCanvasMirroredInItsOwnTexture) {
    PlanarFloor scene;
    // What the reflection renders under: no fog with the oblique projection, the lowest detail.
    kiln::RenderSettings::Of(scene.engine).fog = true;
    // Fog on and a bias of 2 both differ from what the reflection uses, so the test can see them
    // being changed and put back.
    kiln::QualitySettings::Of(scene.engine).lodBias = 2.0f;
    struct During {
        bool fog;
        int32_t maximumLod;
        float lodBias;
        kiln::Camera* camera;
    };
    std::vector<During> during;
    // The state is recorded inside the notice because it is restored before the frame ends; read
    // after Frame() it would show only the old values.
    base::ScopedEventHandle watch = PlanarReflection::BeginPlanarReflections.Subscribe([&](kiln::Camera& reflection) {
        const kiln::QualitySettings& quality = kiln::QualitySettings::Of(scene.engine);
        during.push_back({kiln::RenderSettings::Of(scene.engine).fog, quality.maximumLODLevel, quality.lodBias, &reflection});
    });

    scene.Frame();
    const std::shared_ptr<kiln::RenderTexture> texture = PlanarReflection::TextureOf(scene.camera);
    ASSERT_NE(texture, nullptr);
    // 320 * 0.5 = 160 and 180 * 0.5 = 90.
    EXPECT_EQ(texture->width(), 160) << "Half: half the camera's pixels";
    EXPECT_EQ(texture->height(), 90);
    for (const auto& [point, red] : {std::pair{kRedPoint, true}, std::pair{kBluePoint, false}}) {
        const kiln::Color32 seen = scene.SeenMirrored(scene.camera, *texture, point);
        EXPECT_EQ(seen.r, red ? 255 : 0) << point.y;
        EXPECT_EQ(seen.b, red ? 0 : 255) << point.y;
    }
    // x = 3.5 is past the board's right edge at x = 2, so nothing was drawn there and even the
    // alpha stays 0.
    EXPECT_EQ(scene.SeenMirrored(scene.camera, *texture, {3.5f, 1.5f, 0.0f}).a, 0) << "beside the canvas: clear";
    // One notice for one frame: the reflection camera's own rendering doesn't start a further
    // reflection.
    ASSERT_EQ(during.size(), 1u);
    EXPECT_FALSE(during[0].fog);
    EXPECT_EQ(during[0].maximumLod, 1);
    EXPECT_FLOAT_EQ(during[0].lodBias, 1.0f);
    EXPECT_EQ(during[0].camera, PlanarReflection::ReflectionCameraOf(scene.camera));
    EXPECT_TRUE(kiln::RenderSettings::Of(scene.engine).fog) << "restored";
    EXPECT_FLOAT_EQ(kiln::QualitySettings::Of(scene.engine).lodBias, 2.0f);
    EXPECT_FLOAT_EQ(scene.Disabled(), 1.0f) << "invalid once the camera drew";

    // While the camera renders the shaders see its texture; frames reuse the texture.
    kiln::CameraRenderNotices::Of(scene.engine).BeginCameraRendering.Invoke(scene.camera);
    // The begin notice was sent by hand with no end after it, so the published values can still be
    // read here.
    EXPECT_EQ(kiln::ShaderGlobals::Of(scene.engine).GetTexture("_RealtimeReflectionTex"), texture);
    EXPECT_FLOAT_EQ(scene.Disabled(), 0.0f);
    // The count is static and may include textures from earlier tests, so the checks compare it
    // with its value at this point.
    const uint64_t made = PlanarReflection::TexturesMade();
    scene.Frame();
    scene.Frame();
    EXPECT_EQ(PlanarReflection::TexturesMade(), made);
    EXPECT_EQ(PlanarReflection::TextureOf(scene.camera), texture);
    // A new screen size wants another width: the texture is made again.
    scene.engine.GetScreen().SetSize(640, 360);
    scene.Frame();
    // Half of 640 is 320, no longer the 160 of the texture in use. Exactly one new texture
    // replaces it.
    EXPECT_EQ(PlanarReflection::TexturesMade(), made + 1);
    EXPECT_EQ(PlanarReflection::TextureOf(scene.camera)->width(), 320);
}

TEST(PlanarReflectionTest, OnlyCamerasThatAskGetAReflection) {
    struct Case {
        const char* what;
        bool settings;
        std::optional<bool> render;  // none: the settings as made
        std::optional<kiln::CameraType> type;
        bool orthographic;
        bool reflected;
    };
    // Asking through GameCameraSettings is the usual way in, but the type can override it both
    // ways: the scene view is reflected without settings, while preview and reflection cameras are
    // refused although theirs ask. An orthographic camera is refused too.
    for (const Case c : {Case{"asking", true, true, std::nullopt, false, true},
                         Case{"settings as made ask for it", true, std::nullopt, std::nullopt, false, true},
                         Case{"settings off", true, false, std::nullopt, false, false},
                         Case{"no settings", false, false, std::nullopt, false, false},
                         Case{"the scene view", false, false, kiln::CameraType::SceneView, false, true},
                         Case{"a preview", true, true, kiln::CameraType::Preview, false, false},
                         Case{"a reflection", true, true, kiln::CameraType::Reflection, false, false},
                         Case{"orthographic", true, true, std::nullopt, true, false}}) {
        PlanarFloor scene;
        // The fixture's own camera is switched off, leaving the case's camera as the one under
        // test.
        scene.eye.SetActive(false);
        kiln::GameObject& other = scene.engine.CreateGameObject("other");
        kiln::Camera& cam = other.AddComponent<kiln::Camera>();
        PlanarFloor::Aim(cam, other);
        cam.SetOrthographic(c.orthographic);
        if (c.settings) {
            GameCameraSettings& settings = other.AddComponent<GameCameraSettings>();
            // With no value in the row the component keeps its default, which is what the second
            // case checks.
            if (c.render) settings.m_renderPlanarReflection = *c.render;
        }
        if (c.type) other.AddComponent<kiln::RendererCamera>().SetCameraType(*c.type);
        kiln::CameraRenderNotices::Of(scene.engine).BeginCameraRendering.Invoke(cam);
        EXPECT_EQ(PlanarReflection::TextureOf(cam) != nullptr, c.reflected) << c.what;
        // A refused camera leaves the value at -1: it must publish nothing at all, not even the
        // invalid 1.
        EXPECT_FLOAT_EQ(scene.Disabled(), c.reflected ? 0.0f : -1.0f) << c.what;
    }
}

TEST(PlanarReflectionTest, TheTopDownViewAndTheLowestLevelStopTheReflections) {
    PlanarFloor scene;
    const auto reflectedNow = [&] {
        // Entries from an earlier call are dropped first, otherwise an old texture would count as
        // a new reflection.
        PlanarReflection::Clear();
        kiln::CameraRenderNotices::Of(scene.engine).BeginCameraRendering.Invoke(scene.camera);
        return PlanarReflection::TextureOf(scene.camera) != nullptr;
    };
    EXPECT_TRUE(reflectedNow());
    scene.topDown = true;
    scene.router.RouteEvent(MultiplayerEventCode::PlayerToggledCamera, {});
    EXPECT_TRUE(scene.settings->TopDownView());
    EXPECT_FALSE(reflectedNow()) << "the whole-track camera";
    scene.topDown = false;
    scene.router.RouteEvent(MultiplayerEventCode::PlayerToggledCamera, {});
    EXPECT_TRUE(reflectedNow()) << "leaving it resumes them";

    // Disabled, it hears neither the cameras nor the toggles again; its settings stay active.
    scene.settings->SetEnabled(false);
    // The notice is still sent, but the disabled component no longer hears it, so no texture is
    // made.
    EXPECT_FALSE(reflectedNow());
    EXPECT_EQ(PlanarReflection::ActiveSettings(), &scene.settings->settingsData);
    scene.topDown = true;
    scene.router.RouteEvent(MultiplayerEventCode::PlayerToggledCamera, {});
    // topDown is true by now, yet the component keeps the false it took at the last toggle it
    // heard.
    EXPECT_FALSE(scene.settings->TopDownView());

    // Level 0 is passed at construction, before the settings component is added, so the component
    // finds the low level when it is set up.
    PlanarFloor low(0);
    EXPECT_TRUE(low.settings->LowPowerDevice());
    kiln::CameraRenderNotices::Of(low.engine).BeginCameraRendering.Invoke(low.camera);
    EXPECT_EQ(PlanarReflection::TextureOf(low.camera), nullptr);
}

TEST(PlanarReflectionTest, ACamerasReflectionCameraAndTextureGoWithIt) {
    PlanarFloor scene;
    kiln::GameObject& other = scene.engine.CreateGameObject("preview of a car");
    kiln::Camera& cam = other.AddComponent<kiln::Camera>();
    PlanarFloor::Aim(cam, other);
    other.AddComponent<GameCameraSettings>().m_renderPlanarReflection = true;
    scene.Frame();
    // Two enabled cameras ask, so there are two entries, each with its own reflection camera.
    EXPECT_EQ(PlanarReflection::EntryCount(), 2u);
    // The Ref turns false once its object is destroyed, which the last check relies on. A plain
    // pointer could not be tested after the camera has gone.
    kiln::Ref<kiln::Camera> reflection = PlanarReflection::ReflectionCameraOf(cam);
    ASSERT_TRUE(reflection);
    EXPECT_NE(reflection.Get(), PlanarReflection::ReflectionCameraOf(scene.camera));
    scene.engine.Destroy(&other);
    scene.Frame();
    scene.Frame();
    EXPECT_EQ(PlanarReflection::EntryCount(), 1u) << "only the race camera's entry stays";
    EXPECT_FALSE(reflection) << "the reflection camera went with its camera";
}

TEST(PlanarReflectionTest, TheObliqueProjectionLeavesOutWhatLiesBelowTheMirror) {
    // A green board from 1.4 m to 0.4 m below the floor, to the right of the canvas: with the
    // ordinary projection its mirror image shows; the oblique near plane cuts it away.
    for (const bool oblique : {true, false}) {
        PlanarFloor scene;
        kiln::GameObject& below = scene.engine.CreateGameObject("below");
        // The board covers y from -1.4 to -0.4 and x from 2.5 to 6.5. Mirrored it would stand from
        // 0.54 to 1.54, beside the main board, which ends at x = 2, so neither hides the other.
        scene.Board(below, {2.5f, -1.4f, 0.0f}, 100.0f, kiln::Color{0, 1, 0, 1}, kiln::Color{0, 1, 0, 1});
        scene.settings->settingsData.m_ObliqueProjection = oblique;
        scene.Frame();
        const std::shared_ptr<kiln::RenderTexture> texture = PlanarReflection::TextureOf(scene.camera);
        ASSERT_NE(texture, nullptr);
        // The point -0.9 is the middle of the green board and would appear at 0.14 + 0.9 = 1.04.
        EXPECT_EQ(scene.SeenMirrored(scene.camera, *texture, {3.5f, -0.9f, 0.0f}).g, oblique ? 0 : 255) << oblique;
        // The red point lies above the mirror and has to show with either projection, so the cut
        // takes away only what is below.
        EXPECT_EQ(scene.SeenMirrored(scene.camera, *texture, kRedPoint).r, 255) << oblique;
    }
}

TEST(PlanarReflectionTest, BlurredTheCamerasTextureIsBroughtToAQuarterAndStillMirrored) {
    // The blur is looked up by name in a static registry, so it has to be there before the frame
    // is drawn. The last line of the test puts an empty entry in its place for the tests that
    // follow.
    kiln::ImageShaders::Register(std::string(RealtimeReflection::k_blurShaderName), RealtimeReflection::ReflectionBlurShader());
    PlanarFloor scene;
    scene.settings->settingsData.m_blurReflection = true;
    scene.Frame();
    kiln::CameraRenderNotices::Of(scene.engine).BeginCameraRendering.Invoke(scene.camera);
    const std::shared_ptr<kiln::Texture2D> published = kiln::ShaderGlobals::Of(scene.engine).GetTexture("_RealtimeReflectionTex");
    // The globals hand out the base texture type. The cast shows that a render texture was
    // published and gives SeenMirrored the type it needs.
    const auto* blurred = dynamic_cast<const kiln::RenderTexture*>(published.get());
    ASSERT_NE(blurred, nullptr);
    EXPECT_EQ(blurred->width(), 40) << "a quarter of the 160 x 90 texture";
    // 90 / 4 = 22.5, cut down to 22.
    EXPECT_EQ(blurred->height(), 22);
    EXPECT_FLOAT_EQ(kiln::ShaderGlobals::Of(scene.engine).GetFloat("_RealtimeRoughnessBlurBias").value_or(0.0f), -2.0f);
    const kiln::Color32 red = scene.SeenMirrored(scene.camera, *blurred, kRedPoint);
    const kiln::Color32 blue = scene.SeenMirrored(scene.camera, *blurred, kBluePoint);
    // Blurring mixes in the other colour and the clear surroundings, so the pure 255 and 0 are
    // gone. The test asks only that the right colour is strong and more than twice the other.
    EXPECT_GT(red.r, 100);
    EXPECT_GT(red.r, 2 * red.b);
    EXPECT_GT(blue.b, 100);
    EXPECT_GT(blue.b, 2 * blue.r);
    kiln::ImageShaders::Register(std::string(RealtimeReflection::k_blurShaderName), {});
}

}  // namespace
}  // namespace pitlune
