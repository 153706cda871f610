#include "engine/RenderSettings.h"
#include "engine/ui/Camera.h"
#include "engine/ui/ImageEffects.h"
#include "engine/ui/RenderTexture.h"
#include "engine/ui/tests/UiTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln {
namespace {

using testkit::MakeImage;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A camera looking along +z from (cx, cy, -10), one world unit per pixel of what it draws, and
// a world-space canvas in front of it holding one red image over the given world rectangle.
struct CameraScene {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;

    CameraScene(Vector2 centre, Rect red) {
        GameObject& eye = engine.CreateGameObject("camera");
        eye.GetTransform().SetPosition({centre.x, centre.y, -10});
        camera = &eye.AddComponent<Camera>();
        GameObject& root = engine.CreateGameObject("canvas");
        canvas = &root.AddComponent<Canvas>();
        canvas->SetRenderMode(RenderMode::WorldSpace);
        canvas->SetWorldCamera(camera);
        RectTransform& rect = EnsureRectTransform(root);
        rect.SetLayout({0, 0}, {0, 0}, {0, 0}, {4096, 4096}, {0, 0});
        MakeImage(root, "red", red, Color{1, 0, 0, 1});
        host.RunFrames(1, 30);
    }
};

TEST(RenderTextureTest, CreationChecksSizeAndDepthAndFormatsKeepTheirByteOrder) {
    std::string error;
    EXPECT_EQ(RenderTexture::Create({0, 10}, &error), nullptr);
    EXPECT_NE(error.find("outside"), std::string::npos);
    EXPECT_EQ(RenderTexture::Create({RenderTexture::kMaxSize + 1, 10}), nullptr);
    EXPECT_EQ(RenderTexture::Create({10, 10, RenderTextureFormat::ARGB32, 8}, &error), nullptr);
    EXPECT_NE(error.find("depth"), std::string::npos);

    struct Case {
        RenderTextureFormat format;
        std::vector<uint8_t> bytes;
    };
    for (const Case& c : {Case{RenderTextureFormat::ARGB32, {4, 1, 2, 3}}, Case{RenderTextureFormat::BGRA32, {3, 2, 1, 4}},
                          Case{RenderTextureFormat::RGBA32, {1, 2, 3, 4}}}) {
        auto texture = RenderTexture::Create({3, 2, c.format, 24});
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetFilterMode(), FilterMode::Bilinear);
        texture->SetPixel(2, 1, {1, 2, 3, 4});
        const auto& raw = texture->GetRawTextureData();
        EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 20, raw.begin() + 24), c.bytes);
        EXPECT_TRUE(Same(texture->GetPixel(2, 1), {1, 2, 3, 4}));
        EXPECT_TRUE(Same(texture->GetPixel(9, 9), {1, 2, 3, 4}));  // clamped to the edge
        // Pictures run from the top: the top-right pixel is the picture's first row, last column.
        EXPECT_TRUE(Same(texture->ToImage().At(2, 0), {1, 2, 3, 4}));
    }
}

TEST(RenderTextureTest, ThePoolLendsAndTakesBackTexturesBySizeFormatAndDepth) {
    HeadlessHost host;
    RenderTexturePool& pool = RenderTexturePool::Of(host.GetEngine());
    auto a = pool.GetTemporary(128, 72);
    auto b = pool.GetTemporary(128, 72);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    a->SetFilterMode(FilterMode::Point);
    pool.ReleaseTemporary(a);
    pool.ReleaseTemporary(a);  // twice: ignored
    EXPECT_EQ(pool.GetLentCount(), 1u);
    EXPECT_EQ(pool.GetTemporary(128, 72), a);
    EXPECT_EQ(a->GetFilterMode(), FilterMode::Bilinear);
    EXPECT_NE(pool.GetTemporary(128, 72, 24), a);
    EXPECT_EQ(pool.GetCreatedCount(), 3u);
    EXPECT_EQ(pool.GetTemporary(0, 72), nullptr);
    pool.ReleaseTemporary(RenderTexture::Create({4, 4}));  // not lent: ignored
    EXPECT_EQ(pool.GetFreeCount(), 0u);
}

TEST(RenderTextureTest, ACameraWithATargetDrawsItsCanvasesIntoTheTextureOnly) {
    // A 64 x 32 target seen from (32, 16): world x 0..64 and y 0..32 fill it, pixel for pixel.
    CameraScene scene({32, 16}, {0, 0, 32, 16});
    auto target = RenderTexture::Create({64, 32, RenderTextureFormat::ARGB32, 24});
    scene.camera->SetTargetTexture(target);
    scene.camera->SetClearFlags(CameraClearFlags::SolidColor);
    scene.camera->SetBackgroundColor({0, 0, 1, 1});
    EXPECT_EQ(scene.camera->GetPixelWidth(), 64);
    EXPECT_EQ(scene.camera->GetPixelHeight(), 32);

    const CaptureImage screen = scene.host.Capture();
    EXPECT_TRUE(Same(target->GetPixel(0, 0), kRed));
    EXPECT_TRUE(Same(target->GetPixel(31, 15), kRed));
    EXPECT_TRUE(Same(target->GetPixel(32, 15), kBlue));
    EXPECT_TRUE(Same(target->GetPixel(31, 16), kBlue));
    EXPECT_TRUE(Same(target->GetPixel(63, 31), kBlue));
    // The screen shows nothing of it.
    for (int y = 0; y < screen.height; y += 97) {
        for (int x = 0; x < screen.width; x += 89) EXPECT_TRUE(Same(screen.At(x, y), {0, 0, 0, 255}));
    }

    // Keeping the colour (Depth) draws over what the texture holds.
    scene.camera->SetClearFlags(CameraClearFlags::Depth);
    target->Fill({0, 255, 0, 255});
    scene.host.Capture();
    EXPECT_TRUE(Same(target->GetPixel(0, 0), kRed));
    EXPECT_TRUE(Same(target->GetPixel(63, 31), {0, 255, 0, 255}));
    // Without a target the camera draws onto the screen again.
    scene.camera->SetTargetTexture(nullptr);
    const CaptureImage again = scene.host.Capture();
    EXPECT_EQ(scene.camera->GetPixelWidth(), 1920);
    // World (1, 1) is 31 and 15 pixels left of and below the centre: x 929, row 1080 - 1 - 525.
    EXPECT_TRUE(Same(again.At(929, 554), kRed));
    EXPECT_TRUE(Same(again.At(929 + 32, 554), {0, 0, 0, 255}));
}

// Inverts red, green and blue; counts its calls and what it was given.
class Invert final : public Component, public ICameraImageEffect {
public:
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
        ++calls;
        sizes.push_back({static_cast<float>(source.width()), static_cast<float>(source.height())});
        for (int y = 0; y < destination.height(); ++y) {
            for (int x = 0; x < destination.width(); ++x) {
                const Color32 c = source.GetPixel(x, y);
                destination.SetPixel(x, y, {static_cast<uint8_t>(255 - c.r), static_cast<uint8_t>(255 - c.g),
                                            static_cast<uint8_t>(255 - c.b), c.a});
            }
        }
    }
    int calls = 0;
    std::vector<Vector2> sizes;
};

TEST(RenderTextureTest, ImageEffectsOfAScreenCameraRunInComponentOrderWhileEnabled) {
    CameraScene scene({960, 540}, {950, 530, 20, 20});
    Invert& first = scene.camera->GetGameObject().AddComponent<Invert>();
    Invert& second = scene.camera->GetGameObject().AddComponent<Invert>();
    second.SetEnabled(false);

    CaptureImage screen = scene.host.Capture();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    ASSERT_EQ(first.sizes.size(), 1u);
    EXPECT_EQ(first.sizes[0], (Vector2{1920, 1080}));
    EXPECT_TRUE(Same(screen.At(960, 540), {0, 255, 255, 255}));  // red inverted
    EXPECT_TRUE(Same(screen.At(10, 10), {255, 255, 255, 255}));  // black inverted

    second.SetEnabled(true);  // two inversions give back the picture
    screen = scene.host.Capture();
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(Same(screen.At(960, 540), kRed));
    EXPECT_TRUE(Same(screen.At(10, 10), {0, 0, 0, 255}));
    EXPECT_EQ(RenderTexturePool::Of(scene.engine).GetLentCount(), 0u);

    first.SetEnabled(false);
    second.SetEnabled(false);
    screen = scene.host.Capture();
    EXPECT_EQ(first.calls + second.calls, 3);
    EXPECT_TRUE(Same(screen.At(960, 540), kRed));
}

// A 5 x 5 texture, black and opaque, with one white pixel in the middle.
std::shared_ptr<RenderTexture> Dot() {
    auto texture = RenderTexture::Create({5, 5});
    texture->Fill({0, 0, 0, 255});
    texture->SetPixel(2, 2, {255, 255, 255, 255});
    return texture;
}

// The scene fog reaches only the canvases that take it, by their distance from the eye (10 to
// 37 world units here), after the camera's effects; the clear colour stays clear.
TEST(RenderTextureTest, TheFogBlendsFoggedCanvasesByDistanceAfterTheEffectsAndLeavesTheRestAlone) {
    struct Case {
        const char* name;
        bool canvasFogged, fogOn, inverted;
        float fogFrom;     // the fog's start and end distance
        Color32 canvas;  // the red image's pixel as drawn
    };
    constexpr Color32 kGreen{0, 255, 0, 255};
    const Case cases[] = {
        {"fog off", true, false, false, 5, kRed},
        {"a canvas that takes no fog", false, true, false, 5, kRed},
        {"nearer than the fog", true, true, false, 100, kRed},
        {"beyond the fog's end", true, true, false, 5, kGreen},
        {"fogged after the inverting effect", true, true, true, 5, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraScene scene({32, 16}, {0, 0, 32, 16});
        auto target = RenderTexture::Create({64, 32, RenderTextureFormat::ARGB32, 24});
        scene.camera->SetTargetTexture(target);
        scene.camera->SetClearFlags(CameraClearFlags::SolidColor);
        scene.camera->SetBackgroundColor({0, 0, 1, 1});
        scene.canvas->SetFogged(c.canvasFogged);
        if (c.inverted) scene.camera->GetGameObject().AddComponent<Invert>();
        RenderSettings& render = RenderSettings::Of(scene.engine);
        render.fog = c.fogOn;
        render.fogColor = {0, 1, 0, 1};
        render.fogStartDistance = render.fogEndDistance = c.fogFrom;
        scene.host.Capture();
        const Color32 drawn = target->GetPixel(0, 0), sky = target->GetPixel(63, 31);
        const Color32 expected = c.inverted && c.canvas == kRed ? Color32{0, 255, 255, 255} : c.canvas;
        EXPECT_TRUE(Same(drawn, expected)) << int(drawn.r) << "," << int(drawn.g) << "," << int(drawn.b);
        EXPECT_TRUE(Same(sky, c.inverted ? Color32{255, 255, 0, 255} : kBlue)) << "the clear colour takes no fog";
        EXPECT_EQ(render.foggedPixels > 0, c.canvas == kGreen);
    }
}

TEST(RenderSettingsTest, TheFogsShareRisesLinearlyFromItsStartToItsEnd) {
    HeadlessHost host;
    RenderSettings& render = RenderSettings::Of(host.GetEngine());
    render.fogStartDistance = 60, render.fogEndDistance = 420;
    EXPECT_EQ(render.FogAmount(0), 0.0f);
    EXPECT_EQ(render.FogAmount(60), 0.0f);
    EXPECT_FLOAT_EQ(render.FogAmount(240), 0.5f);
    EXPECT_EQ(render.FogAmount(420), 1.0f);
    EXPECT_EQ(render.FogAmount(5000), 1.0f);
    // No width: all fog from the end on, none before it.
    render.fogStartDistance = render.fogEndDistance = 10;
    EXPECT_EQ(render.FogAmount(9.9f), 0.0f);
    EXPECT_EQ(render.FogAmount(10), 1.0f);
}

TEST(BlurShaderTest, PassZeroBlursAlongXAndPassOneAlongYThenDarkens) {
    auto material = BlurShader::CreateMaterial();
    material->SetFloat("_Radius", 0.2f);  // one pixel of a 5-pixel-high texture, on both axes
    auto source = Dot();
    auto across = RenderTexture::Create({5, 5});
    ASSERT_TRUE(Graphics::Blit(*source, *across, *material, 0));
    // 255 x (1, 4, 6, 4, 1) / 16 along the middle row; the other rows stay black.
    const uint8_t row[5] = {16, 64, 96, 64, 16};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(across->GetPixel(x, 2).r, row[x]) << x;
        EXPECT_EQ(across->GetPixel(x, 2).a, 255);
        EXPECT_EQ(across->GetPixel(x, 1).r, 0);
    }

    material->SetFloat("_Darken", 0.5f);
    auto both = RenderTexture::Create({5, 5});
    ASSERT_TRUE(Graphics::Blit(*across, *both, *material, 1));
    // Down the middle column 96 x (1, 4, 6, 4, 1) / 16, then halved; alpha is never darkened.
    const uint8_t column[5] = {3, 12, 18, 12, 3};
    for (int y = 0; y < 5; ++y) EXPECT_EQ(both->GetPixel(2, y).g, column[y]) << y;
    EXPECT_EQ(both->GetPixel(0, 2).b, 3);  // 16 x 6 / 16 / 2
    EXPECT_EQ(both->GetPixel(0, 0).a, 255);

    // Pass -1 runs both in turn.
    auto all = RenderTexture::Create({5, 5});
    ASSERT_TRUE(Graphics::Blit(*source, *all, *material, -1));
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) EXPECT_TRUE(Same(all->GetPixel(x, y), both->GetPixel(x, y))) << x << "," << y;
    }
}

TEST(BlurShaderTest, RadiusZeroCopiesAndBadMaterialsOrPassesDrawNothing) {
    auto material = BlurShader::CreateMaterial();
    auto source = Dot();
    auto copy = RenderTexture::Create({5, 5});
    ASSERT_TRUE(Graphics::Blit(*source, *copy, *material, -1));
    EXPECT_TRUE(Same(copy->GetPixel(2, 2), {255, 255, 255, 255}));
    EXPECT_TRUE(Same(copy->GetPixel(1, 2), {0, 0, 0, 255}));

    auto untouched = RenderTexture::Create({5, 5});
    EXPECT_FALSE(Graphics::Blit(*source, *untouched, *material, 2));
    EXPECT_FALSE(Graphics::Blit(*source, *untouched, Material("UI/NoSuchShader"), 0));
    EXPECT_EQ(untouched->GetWriteCount(), 0u);

    // A plain copy scales: a 5 x 5 picture into 10 x 10, bilinear, keeps the dot's centre white-ish.
    auto large = RenderTexture::Create({10, 10});
    Graphics::Blit(*source, *large);
    EXPECT_GT(large->GetPixel(5, 5).r, 100);
    EXPECT_EQ(large->GetPixel(0, 0).r, 0);
}

TEST(ImageUvTest, ASimpleImageDrawsItsSpritesRectangleOfTheTexture) {
    HeadlessHost host;
    Canvas& canvas = testkit::MakeCanvas(host.GetEngine(), "canvas", 0);
    Image& image = MakeImage(canvas.GetGameObject(), "image", {0, 0, 100, 50});
    auto texture = std::make_shared<Texture2D>(200, 100);
    image.SetSprite(Sprite::Create(texture, {50, 25, 100, 50}));
    image.Rebuild();
    float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
    for (const UIVertex& v : image.GetMesh()) {
        u0 = std::min(u0, v.uv0.x), u1 = std::max(u1, v.uv0.x), v0 = std::min(v0, v.uv0.y), v1 = std::max(v1, v.uv0.y);
    }
    EXPECT_FLOAT_EQ(u0, 0.25f);
    EXPECT_FLOAT_EQ(u1, 0.75f);
    EXPECT_FLOAT_EQ(v0, 0.25f);
    EXPECT_FLOAT_EQ(v1, 0.75f);
    // A sprite without a texture keeps the whole coordinate square.
    image.SetOverrideSprite(Sprite::Create(nullptr, {0, 0, 10, 10}));
    image.Rebuild();
    EXPECT_FLOAT_EQ(image.GetMesh().front().uv0.x, 0.0f);
}

}  // namespace
}  // namespace kiln
