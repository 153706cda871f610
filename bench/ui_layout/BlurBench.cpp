// What a frosted background costs on the frames it captures, on a 1920 x 1080 screen drawn by
// the software renderer through one UI camera (a full-screen panel and 40 tiles):
//   BM_CameraFrame          the camera draws straight onto the screen (no image effect)
//   BM_CameraFrameWithBlur  the same frame with the screenshot blur enabled: the camera draws
//                           into a source texture, the blur copies it to its 512 x 288 capture,
//                           blurs that in six passes at 128 x 72 and passes the picture on.
//                           Its cost over BM_CameraFrame is the capture step's.
//   BM_BlurPasses           the six blur passes and the two scaling copies alone.

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageEffects.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderTexture.h"
#include "ui/extras/layout/ScreenShotBlur.h"

#include <benchmark/benchmark.h>

namespace {

struct Scene {
    kiln::HeadlessHost host;
    kiln::GameObject* eye = nullptr;

    Scene() {
        kiln::Engine& engine = host.GetEngine();
        eye = &engine.CreateGameObject("camera");
        eye->GetTransform().SetPosition({0, 0, -100});
        auto& camera = eye->AddComponent<kiln::Camera>();
        kiln::GameObject& root = engine.CreateGameObject("canvas");
        auto& canvas = root.AddComponent<kiln::Canvas>();
        canvas.SetRenderMode(kiln::RenderMode::ScreenSpaceCamera);
        canvas.SetWorldCamera(&camera);
        kiln::GameObject& panel = engine.CreateGameObject("panel", &root);
        auto& background = panel.AddComponent<kiln::Image>();
        background.SetColor({0.2f, 0.3f, 0.4f, 1});
        background.GetRectTransform().Stretch();
        for (int i = 0; i < 40; ++i) {
            kiln::GameObject& tile = engine.CreateGameObject("tile", &root);
            auto& image = tile.AddComponent<kiln::Image>();
            image.SetColor({1, 0.5f, 0, 0.8f});
            image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {static_cast<float>(40 + (i % 8) * 230), static_cast<float>(40 + (i / 8) * 200)},
                                               {200, 160}, {0, 0});
        }
        host.RunFrames(1, 30);
    }
};

void BM_CameraFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(scene.host.Capture());
}
BENCHMARK(BM_CameraFrame)->Unit(benchmark::kMillisecond);

void BM_CameraFrameWithBlur(benchmark::State& state) {
    Scene scene;
    auto& blur = scene.eye->AddComponent<pitlune::UIScreenShotBlur>();
    blur.SetEnabled(true);
    for (auto _ : state) benchmark::DoNotOptimize(scene.host.Capture());
    state.counters["captures"] = static_cast<double>(blur.CaptureSteps());
}
BENCHMARK(BM_CameraFrameWithBlur)->Unit(benchmark::kMillisecond);

void BM_BlurPasses(benchmark::State& state) {
    auto capture = kiln::RenderTexture::Create({512, 288, kiln::RenderTextureFormat::ARGB32, 24});
    auto a = kiln::RenderTexture::Create({128, 72});
    auto b = kiln::RenderTexture::Create({128, 72});
    capture->Fill({200, 100, 50, 255});
    auto material = kiln::BlurShader::CreateMaterial();
    material->SetFloat("_Darken", 0.05f);
    for (auto _ : state) {
        kiln::Graphics::Blit(*capture, *a, *material, 0);
        for (const float radius : {0.0035f, 0.007f, 0.014f}) {
            material->SetFloat("_Radius", radius);
            kiln::Graphics::Blit(*a, *b, *material, 1);
            kiln::Graphics::Blit(*b, *a, *material, 0);
        }
        kiln::Graphics::Blit(*b, *capture);
        benchmark::DoNotOptimize(capture->GetRawTextureData().data());
    }
}
BENCHMARK(BM_BlurPasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
