/*
 * Plays recorded full-screen draws back on a camera's colour target. RendererCamera copies the
 * camera's picture to the destination and hands that to Renderer::Render, which collects passes
 * from the active features, sorts them by event and executes them on one RenderContext. A pass can
 * take a command buffer from the shared pool, record into it and have the context apply its draws,
 * each on top of what the earlier ones left.
 */
#include "engine/ui/RenderPipeline.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RenderTexture.h"

#include <algorithm>
#include <mutex>

namespace kiln {

void CommandBuffer::DrawMesh(const Mesh& mesh, const Matrix4x4& transform, std::shared_ptr<Material> material, int pass) {
    // The mesh is kept as a bare pointer, so it must outlive the buffer's execution. The open
    // scopes are copied, so a later EndSample doesn't change this draw.
    m_draws.push_back(Draw{&mesh, transform, std::move(material), pass, m_scopes});
}

void CommandBuffer::EndSample(const std::string& name) {
    // Scopes close innermost first; a name that isn't open closes nothing.
    auto open = std::find(m_scopes.rbegin(), m_scopes.rend(), name);
    // Stepping past the reverse iterator before base() lands on the found scope itself. With A, B,
    // C open, ending B erases B and C and leaves A.
    if (open != m_scopes.rend()) m_scopes.erase(std::next(open).base(), m_scopes.end());
}

void CommandBuffer::Clear() {
    m_draws.clear();
    m_scopes.clear();
}

namespace {

// The pool is shared by every engine of the process; rendering runs on the main thread, the
// lock only keeps tests that run engines on threads sound.
std::mutex g_poolLock;
std::vector<std::unique_ptr<CommandBuffer>>& FreeBuffers() {
    static std::vector<std::unique_ptr<CommandBuffer>> free;
    return free;
}
constexpr std::size_t kMaxFreeBuffers = 16;

}  // namespace

std::unique_ptr<CommandBuffer> CommandBufferPool::Get(const std::string& name) {
    std::unique_ptr<CommandBuffer> buffer;
    {
        std::lock_guard<std::mutex> lock(g_poolLock);
        auto& free = FreeBuffers();
        if (!free.empty()) {
            buffer = std::move(free.back());
            free.pop_back();
        }
    }
    if (!buffer) buffer = std::make_unique<CommandBuffer>();
    buffer->Clear();
    buffer->SetName(name);
    return buffer;
}

void CommandBufferPool::Release(std::unique_ptr<CommandBuffer> buffer) {
    if (!buffer) return;
    // Clearing here drops the material references, so a pooled buffer keeps no material alive.
    buffer->Clear();
    std::lock_guard<std::mutex> lock(g_poolLock);
    // A buffer beyond the limit is destroyed with the parameter instead of being kept.
    if (FreeBuffers().size() < kMaxFreeBuffers) FreeBuffers().push_back(std::move(buffer));
}

std::size_t CommandBufferPool::FreeCount() {
    std::lock_guard<std::mutex> lock(g_poolLock);
    return FreeBuffers().size();
}

const Mesh& FullscreenMesh() {
    // Built once and kept for good: ExecuteCommandBuffer recognises this mesh by its address, so a
    // copy of it would draw nothing.
    static const Mesh quad = [] {
        Mesh mesh;
        mesh.vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
        mesh.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        mesh.triangles = {0, 1, 2, 0, 2, 3};
        mesh.RecalculateBounds();
        return mesh;
    }();
    return quad;
}

void RenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
    for (const CommandBuffer::Draw& draw : buffer.Draws()) {
        // The software renderer draws no geometry: only the full-screen quad, as an image pass.
        if (draw.mesh != &FullscreenMesh() || !draw.material) continue;
        RenderTexturePool& pool = RenderTexturePool::Of(m_engine);
        auto copy = pool.GetTemporary(m_target.width(), m_target.height());
        if (!copy) continue;
        // The shader reads from this copy while it writes the target, so it doesn't sample pixels
        // it has already changed.
        Graphics::Blit(m_target, *copy);
        const bool drawn = Graphics::Blit(*copy, m_target, *draw.material, draw.pass);
        pool.ReleaseTemporary(copy);
        if (!drawn) {
            Debug::LogWarning("Render pass '" + buffer.Name() + "': shader '" + draw.material->GetShaderName() +
                              "' has no pass " + std::to_string(draw.pass) + "; nothing drawn");
            continue;
        }
        ++m_drawn;
        m_drawnScopes.push_back(draw.scopes);
    }
}

Renderer::~Renderer() {
    for (const auto& feature : m_features) feature->Dispose();
}

void Renderer::AddFeature(std::shared_ptr<RenderFeature> feature) {
    if (!feature) return;
    feature->Create();
    m_features.push_back(std::move(feature));
}

void Renderer::EnqueuePass(RenderPass* pass) {
    if (pass != nullptr) m_queue.push_back(pass);
}

int Renderer::Render(Engine& engine, const RenderingData& data, RenderTexture& colorTarget) {
    m_queue.clear();
    for (const auto& feature : m_features)
        if (feature->IsActive()) feature->AddRenderPasses(*this, data);
    // The stable sort keeps enqueue order among passes of the same event.
    std::stable_sort(m_queue.begin(), m_queue.end(), [](const RenderPass* a, const RenderPass* b) {
        return static_cast<int32_t>(a->renderPassEvent) < static_cast<int32_t>(b->renderPassEvent);
    });
    RenderContext context(engine, colorTarget);
    // The passes run from a local list, so one that calls EnqueuePass while executing can't
    // disturb the loop; the next Render clears what it added.
    const std::vector<RenderPass*> queue = std::move(m_queue);
    m_queue.clear();
    for (RenderPass* pass : queue) pass->Execute(context, data);
    return static_cast<int>(queue.size());
}

void RendererCamera::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    // The copy comes first, so the destination holds the camera's picture even when no renderer is
    // set.
    Graphics::Blit(source, destination);
    if (!m_renderer) return;
    RenderingData data;
    data.camera = GetGameObject().GetComponent<Camera>();
    data.cameraType = m_type;
    m_renderer->Render(GetEngine(), data, destination);
}

}  // namespace kiln
