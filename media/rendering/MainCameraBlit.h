#pragma once
// One full-screen pass with a material over the game camera's image. Two instances can sit in
// the pipeline, one on the base renderer and one on the overlay renderer; the process-wide
// `MainCameraBlitPass::m_isOverlayMode` decides which of them draws. The crate-opening showroom
// sets it while its scene is on, so the pass moves to the overlay renderer while crates open.

#include "engine/ui/RenderPipeline.h"

#include <memory>
#include <string>

namespace pitlune {

class MainCameraBlitPass final : public kiln::RenderPass {
public:
    static constexpr const char* kProfilingName = "MainCameraBlit";

    MainCameraBlitPass(std::shared_ptr<kiln::Material> material, bool isOverlayRenderer);

    // Draws nothing unless this instance's renderer is the one the overlay mode names, the
    // camera is the game's and there is a material.
    void Execute(kiln::RenderContext& context, const kiln::RenderingData& data) override;

    const std::shared_ptr<kiln::Material>& Material() const { return m_material; }
    bool IsOverlayRenderer() const { return m_isOverlayRenderer; }

    // Written by the crate-opening showroom: true while it is on. Main thread only.
    static bool m_isOverlayMode;

private:
    std::string m_profilingSampler = kProfilingName;
    std::shared_ptr<kiln::Material> m_material;
    bool m_isOverlayRenderer = false;
};

class MainCameraBlitRendererFeature final : public kiln::RenderFeature {
public:
    // Designers' data: the pass's shader (empty: no material, the pass never draws) and whether
    // this instance belongs to the overlay renderer.
    std::string m_shader;
    bool m_overlayRenderer = false;

    void Create() override;
    // Enqueues the pass for game cameras only.
    void AddRenderPasses(kiln::Renderer& renderer, const kiln::RenderingData& data) override;
    // Destroys the material.
    void Dispose() override;

    MainCameraBlitPass* Pass() const { return m_renderPass.get(); }

private:
    std::shared_ptr<kiln::Material> m_material;
    std::unique_ptr<MainCameraBlitPass> m_renderPass;
};

}  // namespace pitlune
