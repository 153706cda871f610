/*
 * Draws world-space canvases into a texture in software, and shrinks and blurs a texture through a
 * chain of material blits. The two functions share no state of their own. The drawing fills a
 * pixel buffer, renders the chosen UI draw units over it and copies the whole buffer into the
 * target. The blur borrows its textures from the engine's pool and returns each intermediate one
 * once the next blit has read it.
 */
#include "media/rendering/ReflectionDraw.h"

#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImageEffects.h"
#include "engine/ui/RenderTexture.h"
#include "engine/ui/SoftwareRenderer.h"
#include "engine/ui/UISystem.h"

namespace pitlune {

void DrawWorldCanvases(kiln::Engine& engine, kiln::Camera& camera, kiln::RenderTexture& target, kiln::Color clear) {
    kiln::UISystem& ui = kiln::UISystem::Of(engine);
    ui.RebuildNow();
    kiln::CaptureImage work;
    work.width = target.width();
    work.height = target.height();
    // Four values per pixel; both sides are widened first, so the product is formed in size_t.
    work.rgba.resize(static_cast<std::size_t>(work.width) * static_cast<std::size_t>(work.height) * 4);
    const kiln::Color32 fill = kiln::ToColor32(clear);
    for (std::size_t i = 0; i < work.rgba.size(); i += 4)
        work.rgba[i] = fill.r, work.rgba[i + 1] = fill.g, work.rgba[i + 2] = fill.b, work.rgba[i + 3] = fill.a;
    kiln::SoftwareRenderer renderer(work);
    for (const kiln::UISystem::DrawUnit& unit : ui.GetDrawUnits()) {
        // A nested canvas is judged by its root's render mode, not its own.
        if (unit.camera == nullptr || unit.canvas->GetRootCanvas()->GetRenderMode() != kiln::RenderMode::WorldSpace) continue;
        // The camera is swapped on a copy, so the UI system's own unit keeps the one it had.
        kiln::UISystem::DrawUnit through = unit;
        through.camera = &camera;
        renderer.DrawUnit(through);
    }
    target.CopyFrom(work);
}

std::shared_ptr<kiln::RenderTexture> RunReflectionBlur(kiln::Engine& engine, kiln::Material& material,
                                                       const std::shared_ptr<kiln::RenderTexture>& source, int32_t width,
                                                       int32_t height, const ReflectionBlurSettings& settings) {
    kiln::RenderTexturePool& pool = kiln::RenderTexturePool::Of(engine);
    // Integer division drops the remainder: 1023 x 770 becomes 255 x 192.
    const int32_t qw = width / 4, qh = height / 4;
    std::shared_ptr<kiln::RenderTexture> result = pool.GetTemporary(qw, qh, 16);
    if (!result) return source;
    result->SetFilterMode(settings.trilinearFilter ? kiln::FilterMode::Trilinear : kiln::FilterMode::Bilinear);
    kiln::ShaderGlobals::Of(engine).SetFloat("_RealtimeRoughnessBlurBias", -2.0f);
    if (settings.intermediateDownsample) {
        std::shared_ptr<kiln::RenderTexture> half = pool.GetTemporary(width / 2, height / 2, 16);
        half->SetFilterMode(kiln::FilterMode::Bilinear);
        material.SetFloat("_TapOffset", settings.downsampleOffset);
        kiln::Graphics::Blit(*source, *half, material, 0);
        kiln::Graphics::Blit(*half, *result, material, 0);
        pool.ReleaseTemporary(half);
    } else {
        // One blit covers the whole reduction here, so the tap offset doubles: 1.5 becomes 3.0.
        material.SetFloat("_TapOffset", settings.downsampleOffset * 2.0f);
        kiln::Graphics::Blit(*source, *result, material, 0);
    }
    for (int32_t i = 1; i <= settings.blurIterations; ++i) {
        // The offset rises linearly to blurOffset: two iterations at 1.5 use 0.75, then 1.5. With
        // zero iterations the loop, and so the division, is skipped.
        material.SetFloat("_BlurOffset", static_cast<float>(i) / static_cast<float>(settings.blurIterations) * settings.blurOffset);
        std::shared_ptr<kiln::RenderTexture> across = pool.GetTemporary(qw, qh, 16);
        across->SetFilterMode(kiln::FilterMode::Bilinear);
        kiln::Graphics::Blit(*result, *across, material, 1);
        // The image now lives in `across`, so the old result goes back before another is
        // requested.
        pool.ReleaseTemporary(result);
        result = pool.GetTemporary(qw, qh, 16);
        result->SetFilterMode(kiln::FilterMode::Bilinear);
        kiln::Graphics::Blit(*across, *result, material, 2);
        pool.ReleaseTemporary(across);
    }
    return result;
}

}  // namespace pitlune
