// The realtime reflection checked by its pixels: a world-space canvas standing on a mirror floor,
// red above blue, drawn by the software renderer through the reflection camera. Where the main
// camera sees the mirrored point of the canvas, the published reflection holds that point's colour.

#include "media/rendering/RealtimeReflection.h"

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/CameraRenderNotices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderTexture.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

struct MirrorFloor {
    explicit MirrorFloor(int32_t level = 1) {
        engine.GetScreen().SetSize(320, 180);
        kiln::QualitySettings::Of(engine).SetQualityLevel(level);
        camera.SetOrthographic(false);
        camera.SetFieldOfView(60.0f);
        eye.GetTransform().SetPosition({0.0f, 2.5f, -14.0f});
        eye.GetTransform().SetEulerAngles({5.0f, 0.0f, 0.0f});
        // A 4 m square canvas standing on the floor from 0.5 m up (100 px a metre): blue, then red.
        auto& canvas = board.AddComponent<kiln::Canvas>();
        canvas.SetRenderMode(kiln::RenderMode::WorldSpace);
        canvas.SetWorldCamera(&camera);
        kiln::EnsureRectTransform(board).SetLayout({0, 0}, {0, 0}, {0, 0}, {400, 400}, {0, 0});
        board.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
        board.GetTransform().SetPosition({-2.0f, 0.5f, 0.0f});
        Half("blue", {0, 0, 1, 1}, 0.0f);
        Half("red", {1, 0, 0, 1}, 200.0f);
        floor.SetActive(false);
        reflection = &floor.AddComponent<RealtimeReflection>();
        reflection->mainCamera = [this] { return &camera; };
    }
    void Half(const char* name, kiln::Color color, float y) {
        kiln::GameObject& half = engine.CreateGameObject(name, &board);
        auto& image = half.AddComponent<kiln::Image>();
        image.SetColor(color);
        image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {0, y}, {400, 200}, {0, 0});
    }
    // The texture's colour where the main camera (at the screen's size) sees a world point.
    static kiln::Color32 Seen(const kiln::Camera& camera, const kiln::RenderTexture& texture, kiln::Vector3 world, float screenWidth) {
        const kiln::Vector3 screen = camera.WorldToScreenPoint(world);
        const float scale = static_cast<float>(texture.width()) / screenWidth;
        return texture.GetPixel(static_cast<int32_t>(screen.x * scale), static_cast<int32_t>(screen.y * scale));
    }
    void Render() { kiln::CameraRenderNotices::Of(engine).BeginCameraRendering.Invoke(camera); }

    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    kiln::GameObject& eye = engine.CreateGameObject("main camera");
    kiln::Camera& camera = eye.AddComponent<kiln::Camera>();
    kiln::GameObject& board = engine.CreateGameObject("board");
    kiln::GameObject& floor = engine.CreateGameObject("wet floor");
    RealtimeReflection* reflection = nullptr;
};

const kiln::Vector3 kRedPoint{0.0f, 3.5f, 0.0f}, kBluePoint{0.0f, 1.5f, 0.0f};
kiln::Vector3 Mirrored(kiln::Vector3 p) { return {p.x, -p.y, p.z}; }

TEST(RealtimeReflectionTest, TheReflectionShowsTheCanvasMirroredWhereTheMainCameraSeesTheMirror) {
    MirrorFloor scene;
    // The main camera's own view, through a texture read the same way: red above, blue below.
    auto direct = kiln::RenderTexturePool::Of(scene.engine).GetTemporary(160, 90, 16);
    scene.camera.SetTargetTexture(direct);
    scene.host.RunFrames(1, 30.0);
    scene.host.Capture();  // cameras with a target draw into it as the screen is drawn
    EXPECT_EQ(MirrorFloor::Seen(scene.camera, *direct, kRedPoint, 160.0f).r, 255);
    EXPECT_EQ(MirrorFloor::Seen(scene.camera, *direct, kBluePoint, 160.0f).b, 255);
    scene.camera.SetTargetTexture(nullptr);

    // The screen drawn as a frame draws it: the main camera is announced, the reflection renders.
    scene.floor.SetActive(true);
    scene.host.RunFrames(1, 30.0);
    scene.host.Capture();
    const std::shared_ptr<kiln::RenderTexture> published = scene.reflection->Published();
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->width(), 160) << "level 1, High: half the screen";
    EXPECT_EQ(published->height(), 90);
    EXPECT_EQ(kiln::ShaderGlobals::Of(scene.engine).GetTexture("_RealtimeReflectionTex"), nullptr) << "withdrawn once the camera drew";
    for (const auto& [point, red] : {std::pair{kRedPoint, true}, std::pair{kBluePoint, false}}) {
        const kiln::Color32 seen = MirrorFloor::Seen(scene.camera, *published, Mirrored(point), 320.0f);
        EXPECT_EQ(seen.r, red ? 255 : 0) << point.y;
        EXPECT_EQ(seen.b, red ? 0 : 255) << point.y;
    }
    // Beside the canvas's image the reflection is its clear colour.
    EXPECT_EQ(MirrorFloor::Seen(scene.camera, *published, Mirrored({3.5f, 1.5f, 0.0f}), 320.0f).a, 0);

    // Between the announcement and the end of its drawing the shaders see it.
    scene.Render();
    EXPECT_EQ(kiln::ShaderGlobals::Of(scene.engine).GetTexture("_RealtimeReflectionTex"), scene.reflection->Published());
    EXPECT_FLOAT_EQ(kiln::ShaderGlobals::Of(scene.engine).GetFloat("_RealtimeRenderDisabledOffset").value_or(-1.0f), 0.0f);

    // After the camera renders, the reflection is withdrawn; another camera never gets one.
    kiln::CameraRenderNotices::Of(scene.engine).EndCameraRendering.Invoke(scene.camera);
    EXPECT_EQ(kiln::ShaderGlobals::Of(scene.engine).GetTexture("_RealtimeReflectionTex"), nullptr);
    EXPECT_FLOAT_EQ(kiln::ShaderGlobals::Of(scene.engine).GetFloat("_RealtimeRenderDisabledOffset").value_or(-1.0f), 1.0f);
    kiln::GameObject& otherEye = scene.engine.CreateGameObject("other camera");
    kiln::Camera& other = otherEye.AddComponent<kiln::Camera>();
    other.SetOrthographic(false);
    kiln::CameraRenderNotices::Of(scene.engine).BeginCameraRendering.Invoke(other);
    EXPECT_EQ(kiln::ShaderGlobals::Of(scene.engine).GetTexture("_RealtimeReflectionTex"), nullptr);

    // The mirror plane lifts with the selected car.
    scene.reflection->selectedCar = [] { return std::optional<kiln::Vector3>{{0.0f, 0.25f, 3.0f}}; };
    scene.host.RunFrames(1, 30.0);
    EXPECT_FLOAT_EQ(scene.reflection->FinalYOffset(), 0.25f);
}

TEST(RealtimeReflectionTest, BlurredTheReflectionIsAnEighthOfTheScreenAndStillMirrored) {
    kiln::ImageShaders::Register(std::string(RealtimeReflection::k_blurShaderName), RealtimeReflection::ReflectionBlurShader());
    for (const int32_t iterations : {0, 1, 2}) {
        MirrorFloor scene;
        scene.reflection->m_blurReflection = true;
        scene.reflection->m_blurIterations = iterations;
        scene.floor.SetActive(true);
        scene.host.RunFrames(1, 30.0);
        scene.Render();
        const std::shared_ptr<kiln::RenderTexture> published = scene.reflection->Published();
        ASSERT_NE(published, nullptr);
        EXPECT_EQ(published->width(), 40) << iterations;
        EXPECT_EQ(published->height(), 22) << iterations;
        EXPECT_FLOAT_EQ(kiln::ShaderGlobals::Of(scene.engine).GetFloat("_RealtimeRoughnessBlurBias").value_or(0.0f), -2.0f);
        const kiln::Color32 red = MirrorFloor::Seen(scene.camera, *published, Mirrored(kRedPoint), 320.0f);
        const kiln::Color32 blue = MirrorFloor::Seen(scene.camera, *published, Mirrored(kBluePoint), 320.0f);
        // Blurred into the clear surround and each other, each half still shows its own colour.
        EXPECT_GT(red.r, 100) << iterations;
        EXPECT_GT(red.r, 2 * red.b) << iterations;
        EXPECT_GT(blue.b, 100) << iterations;
        EXPECT_GT(blue.b, 2 * blue.r) << iterations;
    }
    // Without the blur shader the reflection is published whole, unblurred.
    kiln::ImageShaders::Register(std::string(RealtimeReflection::k_blurShaderName), {});
}

TEST(RealtimeReflectionTest, NoReflectionAtTheLowestLevelAndOneRegisteredAtATime) {
    MirrorFloor low(0);
    low.floor.SetActive(true);
    low.host.RunFrames(1, 30.0);
    EXPECT_FALSE(low.reflection->IsEnabled());
    low.Render();
    EXPECT_EQ(low.reflection->Published(), nullptr);

    MirrorFloor scene;
    scene.floor.SetActive(true);
    kiln::GameObject& puddle = scene.engine.CreateGameObject("puddle");
    auto& second = puddle.AddComponent<RealtimeReflection>();
    EXPECT_EQ(RealtimeReflection::Instance(), &second);
    EXPECT_FALSE(scene.reflection->IsEnabled()) << "the second one replaces the first";
}

TEST(RealtimeReflectionTest, WhatLiesBelowTheClipPlaneIsLeftOutOfTheReflection) {
    // A green board below the floor, to the right of the canvas. The reflection's near plane is
    // the mirror moved along its normal by the clip offset: the board shows in the reflection
    // only while it lies above that plane (where the main camera sees its mirrored point).
    struct Case {
        float clipOffset;
        float bottom, top;  // the board's height range
        bool shown;
    };
    for (const Case c : {Case{-1.0f, -3.0f, -1.5f, false}, Case{-1.0f, -0.8f, -0.2f, true}, Case{0.0f, -0.8f, -0.2f, false},
                         Case{-2.0f, -1.8f, -1.2f, true}}) {
        MirrorFloor scene;
        kiln::GameObject& below = scene.engine.CreateGameObject("below");
        auto& canvas = below.AddComponent<kiln::Canvas>();
        canvas.SetRenderMode(kiln::RenderMode::WorldSpace);
        canvas.SetWorldCamera(&scene.camera);
        const float height = (c.top - c.bottom) * 100.0f;
        kiln::EnsureRectTransform(below).SetLayout({0, 0}, {0, 0}, {0, 0}, {100, height}, {0, 0});
        below.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
        below.GetTransform().SetPosition({2.5f, c.bottom, 0.0f});
        kiln::GameObject& green = scene.engine.CreateGameObject("green", &below);
        auto& image = green.AddComponent<kiln::Image>();
        image.SetColor({0, 1, 0, 1});
        image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {0, 0}, {100, height}, {0, 0});
        scene.reflection->m_clipPlaneOffset = c.clipOffset;
        scene.floor.SetActive(true);
        scene.host.RunFrames(1, 30.0);
        scene.Render();
        const std::shared_ptr<kiln::RenderTexture> published = scene.reflection->Published();
        ASSERT_NE(published, nullptr);
        const kiln::Vector3 middle{3.0f, (c.bottom + c.top) * 0.5f, 0.0f};
        const kiln::Color32 seen = MirrorFloor::Seen(scene.camera, *published, Mirrored(middle), 320.0f);
        EXPECT_EQ(seen.g, c.shown ? 255 : 0) << c.clipOffset << " " << c.bottom;
        // The canvas above the floor is reflected in every case.
        EXPECT_EQ(MirrorFloor::Seen(scene.camera, *published, Mirrored(kRedPoint), 320.0f).r, 255) << c.clipOffset;
    }
}

}  // namespace
}  // namespace pitlune
