#include "ui/extras/layout/ScreenShotBlur.h"

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderTexture.h"
#include "ui/widgets/QuarnImage.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// A UI camera drawing a screen-space canvas whose left half is red (the rest stays black).
struct BlurScene {
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    kiln::GameObject* eye = nullptr;

    explicit BlurScene(int width = 1920, int height = 1080) {
        world.Host().SetScreenSize(width, height);
        eye = &engine.CreateGameObject("camera");
        eye->GetTransform().SetPosition({0, 0, -100});
        auto& camera = eye->AddComponent<kiln::Camera>();
        kiln::GameObject& root = engine.CreateGameObject("canvas");
        auto& canvas = root.AddComponent<kiln::Canvas>();
        canvas.SetRenderMode(kiln::RenderMode::ScreenSpaceCamera);
        canvas.SetWorldCamera(&camera);
        kiln::GameObject& red = engine.CreateGameObject("red", &root);
        auto& image = red.AddComponent<kiln::Image>();
        image.SetColor({1, 0, 0, 1});
        image.GetRectTransform().SetLayout({0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});
        world.RunFrame();
    }

    // One frame, then what the renderer draws of it.
    kiln::CaptureImage Frame() {
        world.RunFrame();
        return world.Host().Capture();
    }
};

TEST(UIScreenShotBlurTest, TheCaptureTextureFollowsTheScreensAspectAndTheBlurWorksAtAQuarter) {
    BlurScene scene;
    UIScreenShotBlur& blur = scene.eye->AddComponent<UIScreenShotBlur>();
    ASSERT_TRUE(blur.RenderTexture());
    EXPECT_EQ(blur.RenderTexture()->width(), 512);
    EXPECT_EQ(blur.RenderTexture()->height(), 288);
    EXPECT_EQ(blur.RenderTexture()->GetDepthBufferBits(), 24);
    EXPECT_FALSE(blur.IsEnabled());

    blur.CaptureBlur();
    EXPECT_TRUE(blur.IsEnabled());
    int steps = 0;
    kiln::CaptureImage screen;
    for (int frame = 0; frame < 6; ++frame) {
        screen = scene.world.Host().Capture();  // what the camera draws while the capture runs
        steps = static_cast<int>(blur.CaptureSteps());
        scene.world.RunFrame();
    }
    // Rendered on the request's frame and the two after it; disabled on the third.
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(blur.IsEnabled());
    // The camera's own picture passes untouched.
    EXPECT_EQ(screen.At(100, 540).r, 255);
    EXPECT_EQ(screen.At(1800, 540).r, 0);

    // The capture: red on the left, darkened three times by 5 %, black on the right, and a
    // soft edge between them.
    const kiln::RenderTexture& texture = *blur.RenderTexture();
    EXPECT_NEAR(texture.GetPixel(60, 144).r, 255 * 0.95 * 0.95 * 0.95, 2.0);
    EXPECT_EQ(texture.GetPixel(500, 144).r, 0);
    const int edge = texture.GetPixel(256, 144).r;
    EXPECT_GT(edge, 20);
    EXPECT_LT(edge, 200);

    // The temporaries were 128 x 72 and went back to the pool: asking for them makes nothing new.
    kiln::RenderTexturePool& pool = kiln::RenderTexturePool::Of(scene.engine);
    EXPECT_EQ(pool.GetLentCount(), 0u);
    const uint64_t made = pool.GetCreatedCount();
    auto a = pool.GetTemporary(128, 72, 0);
    auto b = pool.GetTemporary(128, 72, 0);
    EXPECT_EQ(pool.GetCreatedCount(), made);
}

TEST(UIScreenShotBlurTest, TheHeightRoundsHalvesToEven) {
    // 512 x 1125 / 2436 = 236.45...; 100 x 1 / 8 = 12.5 -> 12; 100 x 3 / 8 = 37.5 -> 38.
    struct Case {
        int size, width, height, expected;
    };
    for (const Case c : {Case{512, 2436, 1125, 236}, Case{100, 8, 1, 12}, Case{100, 8, 3, 38}}) {
        BlurScene scene(c.width, c.height);
        scene.eye->SetActive(false);
        UIScreenShotBlur& blur = scene.eye->AddComponent<UIScreenShotBlur>();
        blur.m_renderTextureSize = c.size;
        scene.eye->SetActive(true);
        ASSERT_TRUE(blur.RenderTexture());
        EXPECT_EQ(blur.RenderTexture()->height(), c.expected) << c.width << "x" << c.height;
    }
}

TEST(UIScreenShotBlurTest, WithoutACameraOrATextureItLogsOnceAndNeverCaptures) {
    {
        BlurScene scene;
        kiln::GameObject& plain = scene.engine.CreateGameObject("no camera");
        UIScreenShotBlur& blur = plain.AddComponent<UIScreenShotBlur>();
        EXPECT_EQ(scene.world.CountMessages(kiln::LogType::Error), 1u);
        EXPECT_NE(scene.world.Messages().back().message.find(UIScreenShotBlur::k_noCameraError), std::string::npos);
        blur.CaptureBlur();
        EXPECT_FALSE(blur.IsEnabled());
        EXPECT_EQ(blur.CaptureRequests(), 0u);
    }
    BlurScene scene;
    scene.eye->SetActive(false);
    UIScreenShotBlur& blur = scene.eye->AddComponent<UIScreenShotBlur>();
    blur.m_renderTextureSize = 0;
    scene.eye->SetActive(true);
    EXPECT_FALSE(blur.RenderTexture());
    EXPECT_NE(scene.world.Messages().back().message.find(UIScreenShotBlur::k_textureError), std::string::npos);
    blur.CaptureBlur();
    EXPECT_FALSE(blur.IsEnabled());
}

// A frosted image on the camera's object (the blur and the image share it), on a small screen.
struct Frosted {
    BlurScene scene{640, 360};
    UIScreenShotBlur* blur = nullptr;
    QuarnImage* image = nullptr;
    UIFrostedClassAnimator* animator = nullptr;

    explicit Frosted(bool withBlur) {
        kiln::GameObject& object = withBlur ? *scene.eye : scene.engine.CreateGameObject("frost");
        object.SetActive(false);
        image = &object.AddComponent<QuarnImage>();
        if (withBlur) blur = &object.AddComponent<UIScreenShotBlur>();
        animator = &object.AddComponent<UIFrostedClassAnimator>();
        object.SetActive(true);
    }
};

TEST(UIFrostedClassAnimatorTest, EachRiseAboveZeroTakesOneCapture) {
    Frosted f(true);
    EXPECT_TRUE(f.animator->DoesUseScreenshotBlur());
    EXPECT_FALSE(f.image->IsEnabled());
    EXPECT_FALSE(f.blur->IsEnabled());
    const auto run = [&f](float value, int frames) {
        f.animator->Value = value;
        for (int i = 0; i < frames; ++i) f.scene.Frame();
    };
    run(0.0f, 5);
    EXPECT_EQ(f.blur->CaptureRequests(), 0u);
    EXPECT_EQ(f.blur->CaptureSteps(), 0u);
    run(1.0f, 6);  // 0 -> 1: one capture; the blur stays on while the value is up
    EXPECT_EQ(f.blur->CaptureRequests(), 1u);
    EXPECT_TRUE(f.blur->IsEnabled());
    const uint64_t stepsWhileUp = f.blur->CaptureSteps();
    EXPECT_GE(stepsWhileUp, 5u);
    run(0.0f, 4);  // back to 0: off, nothing new
    EXPECT_FALSE(f.blur->IsEnabled());
    EXPECT_EQ(f.blur->CaptureRequests(), 1u);
    EXPECT_EQ(f.blur->CaptureSteps(), stepsWhileUp);
    run(1.0f, 2);  // and up again: the second capture
    EXPECT_EQ(f.blur->CaptureRequests(), 2u);
    run(0.5f, 2);  // moving above zero asks for nothing more
    EXPECT_EQ(f.blur->CaptureRequests(), 2u);
}

TEST(UIFrostedClassAnimatorTest, WithoutABlurTheValueGoesToTheImagesOwnMaterialOnChangeOnly) {
    kiln::testing::TestWorld world;
    auto shared = std::make_shared<kiln::Material>("UI/Frost");
    kiln::GameObject& object = world.GetEngine().CreateGameObject("frost");
    object.SetActive(false);
    QuarnImage& image = object.AddComponent<QuarnImage>();
    image.SetMaterial(shared);
    UIFrostedClassAnimator& animator = object.AddComponent<UIFrostedClassAnimator>();
    animator.Value = 0.25f;
    object.SetActive(true);
    EXPECT_FALSE(animator.DoesUseScreenshotBlur());
    EXPECT_TRUE(image.IsEnabled());
    ASSERT_NE(image.GetMaterial(), shared);  // its own copy
    EXPECT_EQ(image.GetMaterial()->GetShaderName(), "UI/Frost");
    EXPECT_EQ(image.GetMaterial()->GetFloat("_Value"), 0.25f);
    EXPECT_FALSE(shared->HasProperty("_Value"));

    image.GetMaterial()->SetFloat("_Value", 9.0f);  // an unchanged value leaves the material alone
    world.RunFrames(2);
    EXPECT_EQ(image.GetMaterial()->GetFloat("_Value"), 9.0f);
    animator.Value = 0.75f;
    world.RunFrame();
    EXPECT_EQ(image.GetMaterial()->GetFloat("_Value"), 0.75f);
}

TEST(ApproximatelyTest, UsesTheRelativeSinglePrecisionTolerance) {
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.0f + 2e-6f));
    EXPECT_FALSE(Approximately(0.0f, 1e-30f));
    EXPECT_TRUE(Approximately(1000.0f, 1000.0005f));
}

}  // namespace
}  // namespace pitlune
