// The main camera's blit pass: which of the base and overlay renderers' instances draws, for
// which cameras, and what a feature without a shader does.

#include "media/rendering/MainCameraBlit.h"

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Material.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RenderTexture.h"

#include <gtest/gtest.h>

#include <memory>

namespace pitlune {
namespace {

// Finds out whether the blit pass drew by giving it a shader that inverts colours and looking at a
// single pixel. RegisterInvert has to run before a renderer takes the feature, because taking it
// creates the pass and its material from the named shader. Draws covers one camera type on a small
// target, and the last test goes through a real camera, a canvas and a captured screen. The
// overlay mode is one static flag shared by all passes, so tests change it through a scope object.
constexpr const char* kInvert = "Test/MainCameraBlitInvert";

void RegisterInvert() {
    kiln::ImageShader shader;
    // Each destination texel is taken from the same place in the source and inverted per channel,
    // with alpha kept: red (255, 0, 0) becomes cyan (0, 255, 255).
    shader.draw = [](const kiln::Texture2D& source, kiln::RenderTexture& destination, const kiln::Material&, int) {
        for (int y = 0; y < destination.height(); ++y)
            for (int x = 0; x < destination.width(); ++x) {
                const kiln::Color32 c = kiln::ReadTexel(source, x, y);
                destination.SetPixel(x, y, {static_cast<uint8_t>(255 - c.r), static_cast<uint8_t>(255 - c.g),
                                            static_cast<uint8_t>(255 - c.b), c.a});
            }
    };
    kiln::ImageShaders::Register(kInvert, shader);
}

// Sets the static flag for one scope and clears it on the way out, also when an assertion leaves
// early. It writes false rather than the earlier value, so these scopes must not be nested.
struct OverlayMode {
    explicit OverlayMode(bool on) { MainCameraBlitPass::m_isOverlayMode = on; }
    ~OverlayMode() { MainCameraBlitPass::m_isOverlayMode = false; }
};

// The fields are filled in before any renderer sees the feature, since the pass is created when
// AddFeature is called.
std::shared_ptr<MainCameraBlitRendererFeature> Feature(bool overlay, const std::string& shader = kInvert) {
    auto feature = std::make_shared<MainCameraBlitRendererFeature>();
    feature->m_shader = shader;
    feature->m_overlayRenderer = overlay;
    return feature;
}

// Renders one camera of the given type through a renderer holding the feature; true when the
// red target came out inverted.
bool Draws(kiln::Engine& engine, const std::shared_ptr<MainCameraBlitRendererFeature>& feature, kiln::CameraType type) {
    kiln::Renderer renderer;
    renderer.AddFeature(feature);
    auto target = kiln::RenderTexture::Create({4, 4});
    target->Fill({255, 0, 0, 255});
    kiln::RenderingData data;
    data.cameraType = type;
    renderer.Render(engine, data, *target);
    const kiln::Color32 pixel = target->GetPixel(1, 1);
    // Guards the result below, which looks at red alone: kept red has green 0 and inverted red has
    // green 255, so any other colour fails here instead of counting as drawn or not drawn.
    EXPECT_TRUE((pixel.r == 255 && pixel.g == 0) || (pixel.r == 0 && pixel.g == 255)) << "neither kept nor inverted";
    return pixel.r == 0;
}

// A pass draws when its instance's overlay setting equals the static mode and the camera is a Game
// camera. The last two rows have matching settings and still must not draw, because of their
// camera type.
TEST(MainCameraBlitTest, OnlyTheInstanceTheOverlayModeNamesDrawsAndOnlyForGameCameras) {
    RegisterInvert();
    kiln::HeadlessHost host;
    struct Row {
        bool overlayMode;
        bool overlayInstance;
        kiln::CameraType camera;
        bool draws;
    };
    const Row rows[] = {
        {false, false, kiln::CameraType::Game, true},      {false, true, kiln::CameraType::Game, false},
        {true, false, kiln::CameraType::Game, false},      {true, true, kiln::CameraType::Game, true},
        {false, false, kiln::CameraType::SceneView, false}, {true, true, kiln::CameraType::Preview, false},
    };
    for (const Row& row : rows) {
        OverlayMode mode(row.overlayMode);
        EXPECT_EQ(Draws(host.GetEngine(), Feature(row.overlayInstance), row.camera), row.draws)
            << "overlay mode " << row.overlayMode << ", overlay instance " << row.overlayInstance << ", camera "
            << static_cast<int>(row.camera);
    }
}

TEST(MainCameraBlitTest, WithoutAShaderThePassHasNoMaterialAndNeverDraws) {
    kiln::HeadlessHost host;
    auto feature = Feature(false, "");
    EXPECT_FALSE(Draws(host.GetEngine(), feature, kiln::CameraType::Game));
    // Create ran when the renderer took it; the pass exists without a material until disposal.
    kiln::Renderer renderer;
    // The renderer inside Draws is gone by now, so the feature is handed to a new one to have a
    // pass to look at.
    renderer.AddFeature(feature);
    ASSERT_NE(feature->Pass(), nullptr);
    EXPECT_EQ(feature->Pass()->Material(), nullptr);
    EXPECT_EQ(feature->Pass()->renderPassEvent, kiln::RenderPassEvent::AfterRenderingPrePasses);
}

TEST(MainCameraBlitTest, ACameraWithTheBaseRendererDrawsThroughThePassUntilTheShowroomTakesIt) {
    RegisterInvert();
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    kiln::GameObject& eye = engine.CreateGameObject("game camera");
    kiln::Camera& camera = eye.AddComponent<kiln::Camera>();
    camera.SetClearFlags(kiln::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0, 0, 1, 1});
    auto renderer = std::make_shared<kiln::Renderer>();
    auto feature = Feature(false);
    renderer->AddFeature(feature);
    // A weak pointer watches the material without keeping it alive, which the check at the end
    // depends on. It can be taken only now, as the pass appears with AddFeature.
    std::weak_ptr<kiln::Material> material = feature->Pass()->Material();
    eye.AddComponent<kiln::RendererCamera>().SetRenderer(renderer);
    // A world-space canvas in front of the camera, so the frame draws through it.
    kiln::GameObject& root = engine.CreateGameObject("canvas");
    auto& canvas = root.AddComponent<kiln::Canvas>();
    canvas.SetRenderMode(kiln::RenderMode::WorldSpace);
    canvas.SetWorldCamera(&camera);
    kiln::EnsureRectTransform(root).SetLayout({0, 0}, {0, 0}, {0, 0}, {4096, 4096}, {0, 0});
    kiln::GameObject& dot = engine.CreateGameObject("red", &root);
    kiln::Image& image = dot.AddComponent<kiln::Image>();
    image.SetColor({1, 0, 0, 1});
    image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {2000, 2000}, {20, 20}, {0, 0});
    // One frame runs before the first capture. The pixel read afterwards is expected to show the
    // background, not the red image.
    host.RunFrames(1, 30);

    kiln::CaptureImage screen = host.Capture();
    kiln::Color32 pixel = screen.At(10, 10);
    EXPECT_EQ(pixel.r, 255);  // blue background, inverted to yellow
    EXPECT_EQ(pixel.b, 0);
    {
        OverlayMode showroom(true);  // the base renderer's instance stands aside
        // No frame runs between the two captures, so the capture itself must draw again with the
        // flag as it stands now, giving plain blue.
        screen = host.Capture();
        pixel = screen.At(10, 10);
        EXPECT_EQ(pixel.b, 255);
        EXPECT_EQ(pixel.r, 0);
    }
    eye.GetComponent<kiln::RendererCamera>()->SetRenderer(nullptr);
    // The camera lets go first, so this drops the last hold on the renderer. The test still holds
    // the feature, so the material can expire only through the renderer disposing of it.
    renderer.reset();
    EXPECT_TRUE(material.expired()) << "disposing the feature destroys its material";
}

}  // namespace
}  // namespace pitlune
