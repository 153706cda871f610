/*
 * Draws a full-screen mesh with one material for game cameras. The feature builds the material and
 * the pass together and queues the pass per camera; the pass then compares its own renderer flag
 * with the shared overlay flag when it executes, so a change of mode needs no rebuilding.
 */
#include "media/rendering/MainCameraBlit.h"

#include "engine/Material.h"

namespace pitlune {

bool MainCameraBlitPass::m_isOverlayMode = false;

MainCameraBlitPass::MainCameraBlitPass(std::shared_ptr<kiln::Material> material, bool isOverlayRenderer)
    : m_material(std::move(material)), m_isOverlayRenderer(isOverlayRenderer) {
    // After the pipeline's pre-passes.
    renderPassEvent = kiln::RenderPassEvent::AfterRenderingPrePasses;
}

void MainCameraBlitPass::Execute(kiln::RenderContext& context, const kiln::RenderingData& data) {
    if (m_isOverlayRenderer != m_isOverlayMode) return;
    if (data.cameraType != kiln::CameraType::Game || !m_material) return;
    // The inner block closes the profiling scope before the buffer is executed, and the buffer is
    // cleared before it returns to the pool.
    std::unique_ptr<kiln::CommandBuffer> buffer = kiln::CommandBufferPool::Get();
    {
        kiln::ProfilingScope scope(*buffer, m_profilingSampler);
        buffer->DrawMesh(kiln::FullscreenMesh(), kiln::Matrix4x4::Identity(), m_material);
    }
    context.ExecuteCommandBuffer(*buffer);
    buffer->Clear();
    kiln::CommandBufferPool::Release(std::move(buffer));
}

void MainCameraBlitRendererFeature::Create() {
    if (!m_shader.empty()) m_material = std::make_shared<kiln::Material>(m_shader);
    m_renderPass = std::make_unique<MainCameraBlitPass>(m_material, m_overlayRenderer);
}

void MainCameraBlitRendererFeature::AddRenderPasses(kiln::Renderer& renderer, const kiln::RenderingData& data) {
    // The renderer gets a raw pointer; the feature keeps ownership until Dispose.
    if (data.cameraType == kiln::CameraType::Game && m_renderPass) renderer.EnqueuePass(m_renderPass.get());
}

void MainCameraBlitRendererFeature::Dispose() {
    m_material.reset();
    m_renderPass.reset();
}

}  // namespace pitlune
