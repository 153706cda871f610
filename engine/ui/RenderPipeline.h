#pragma once
// The engine's render pipeline: renderers that carry render features, which enqueue render
// passes for a camera at points of its rendering (pass events); the passes record draws into
// command buffers that the render context executes on the camera's colour target.
//
// The headless engine draws only canvases, in software (CameraRendering). A camera gets a
// renderer through a `RendererCamera` component on its object: after the camera has drawn its
// canvases, the renderer's passes run, in pass-event order (enqueue order within one event), on
// what it drew. The only mesh a pass can draw is the pipeline's full-screen mesh: it runs the
// material's shader (ImageShaders) over the whole target, as a full-screen quad would.
//
//     class Tint : public kiln::RenderPass { void Execute(RenderContext& c, const RenderingData&) override {...} };
//     auto renderer = std::make_shared<kiln::Renderer>();
//     renderer->AddFeature(std::make_shared<MyFeature>());      // Create() runs here
//     camera.GetGameObject().AddComponent<kiln::RendererCamera>().SetRenderer(renderer);

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/ui/ImageEffects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiln {

class Camera;
class Engine;
class Material;
class RenderTexture;

// What a camera renders for: the game itself, the editor's scene view, an asset preview, or a
// reflection (a mirrored view another camera samples).
enum class CameraType : int32_t { Game = 1, SceneView = 2, Preview = 4, Reflection = 16 };

// Points of a camera's rendering at which passes run, in this order.
enum class RenderPassEvent : int32_t {
    BeforeRendering = 0,
    BeforeRenderingPrePasses = 150,
    AfterRenderingPrePasses = 200,
    BeforeRenderingOpaques = 250,
    AfterRenderingOpaques = 300,
    BeforeRenderingTransparents = 450,
    AfterRenderingTransparents = 500,
    BeforeRenderingPostProcessing = 550,
    AfterRenderingPostProcessing = 600,
    AfterRendering = 1000,
};

// What the passes of one camera's rendering see.
struct RenderingData {
    Camera* camera = nullptr;
    CameraType cameraType = CameraType::Game;
};

// Recorded draws, run by RenderContext::ExecuteCommandBuffer.
class CommandBuffer {
public:
    explicit CommandBuffer(std::string name = {}) : m_name(std::move(name)) {}

    struct Draw {
        const Mesh* mesh = nullptr;
        Matrix4x4 transform;
        std::shared_ptr<Material> material;
        int pass = 0;
        // The profiling scopes open when the draw was recorded, outermost first.
        std::vector<std::string> scopes;
    };

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    void DrawMesh(const Mesh& mesh, const Matrix4x4& transform, std::shared_ptr<Material> material, int pass = 0);
    void BeginSample(const std::string& name) { m_scopes.push_back(name); }
    void EndSample(const std::string& name);
    const std::vector<Draw>& Draws() const { return m_draws; }
    // Forgets the draws and any open scope.
    void Clear();

private:
    std::string m_name;
    std::vector<Draw> m_draws;
    std::vector<std::string> m_scopes;
};

// Command buffers handed out and taken back, so a pass that runs every frame allocates none.
class CommandBufferPool {
public:
    static std::unique_ptr<CommandBuffer> Get(const std::string& name = {});
    static void Release(std::unique_ptr<CommandBuffer> buffer);
    static std::size_t FreeCount();
};

// A profiling scope over a command buffer: opens a sample on construction, closes it after.
class ProfilingScope {
public:
    ProfilingScope(CommandBuffer& buffer, std::string name) : m_buffer(buffer), m_name(std::move(name)) {
        m_buffer.BeginSample(m_name);
    }
    ~ProfilingScope() { m_buffer.EndSample(m_name); }
    ProfilingScope(const ProfilingScope&) = delete;
    ProfilingScope& operator=(const ProfilingScope&) = delete;

private:
    CommandBuffer& m_buffer;
    std::string m_name;
};

// Where a camera's passes draw: its colour target (what the camera drew so far).
class RenderContext {
public:
    RenderContext(Engine& engine, RenderTexture& colorTarget) : m_engine(engine), m_target(colorTarget) {}

    // Runs the buffer's draws in order on the colour target. A draw of another mesh than the
    // full-screen one, or with no material or an unknown shader, draws nothing.
    void ExecuteCommandBuffer(const CommandBuffer& buffer);
    RenderTexture& ColorTarget() const { return m_target; }
    // How many draws have changed the target, and the scopes each ran in (tests read them).
    int DrawnCount() const { return m_drawn; }
    const std::vector<std::vector<std::string>>& DrawnScopes() const { return m_drawnScopes; }

private:
    Engine& m_engine;
    RenderTexture& m_target;
    int m_drawn = 0;
    std::vector<std::vector<std::string>> m_drawnScopes;
};

class RenderPass {
public:
    virtual ~RenderPass() = default;
    virtual void Execute(RenderContext& context, const RenderingData& data) = 0;
    RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
};

class Renderer;

class RenderFeature {
public:
    virtual ~RenderFeature() = default;
    // Called once, when the renderer takes the feature.
    virtual void Create() = 0;
    // Called for every camera the renderer renders, while the feature is active.
    virtual void AddRenderPasses(Renderer& renderer, const RenderingData& data) = 0;
    // Called once, when the renderer lets the feature go.
    virtual void Dispose() {}

    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

private:
    bool m_active = true;
};

class Renderer {
public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    // Disposes every feature.
    ~Renderer();

    void AddFeature(std::shared_ptr<RenderFeature> feature);
    const std::vector<std::shared_ptr<RenderFeature>>& Features() const { return m_features; }
    // Only from AddRenderPasses: the pass runs in this camera's rendering (the caller keeps it alive).
    void EnqueuePass(RenderPass* pass);
    // Asks each active feature for its passes for this camera, then runs them in event order on
    // the target. Returns the passes run.
    int Render(Engine& engine, const RenderingData& data, RenderTexture& colorTarget);

private:
    std::vector<std::shared_ptr<RenderFeature>> m_features;
    std::vector<RenderPass*> m_queue;
};

// The quad over the whole target, in clip space (-1..1), that full-screen passes draw.
const Mesh& FullscreenMesh();

// Gives its camera a renderer: after the camera has drawn its canvases, the renderer's passes
// run on what it drew. Game unless set otherwise.
class RendererCamera final : public Component, public ICameraImageEffect {
public:
    void SetRenderer(std::shared_ptr<Renderer> renderer) { m_renderer = std::move(renderer); }
    const std::shared_ptr<Renderer>& GetRenderer() const { return m_renderer; }
    void SetCameraType(CameraType type) { m_type = type; }
    CameraType GetCameraType() const { return m_type; }

    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

private:
    std::shared_ptr<Renderer> m_renderer;
    CameraType m_type = CameraType::Game;
};

}  // namespace kiln
