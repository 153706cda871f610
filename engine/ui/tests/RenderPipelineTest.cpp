// The render pipeline: the order passes run in, features that stand aside, what command
// buffers draw and the pool they come from.

#include "engine/ui/RenderPipeline.h"

#include "engine/HeadlessHost.h"
#include "engine/Material.h"
#include "engine/ui/RenderTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln {
namespace {

// Appends its name to the test's log each time it runs, so the order of the strings is the order
// of execution. The log is held by reference and must outlive the pass.
class Recording final : public RenderPass {
public:
    Recording(std::string name, RenderPassEvent event, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {
        renderPassEvent = event;
    }
    void Execute(RenderContext&, const RenderingData&) override { m_log.push_back(m_name); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Keeps raw pointers to passes it does not own; the test declares the passes before the features,
// so they outlive them. The counters are public so that the test can see when Create and Dispose
// are called.
class Enqueuing final : public RenderFeature {
public:
    explicit Enqueuing(std::vector<RenderPass*> passes) : m_passes(std::move(passes)) {}
    void Create() override { ++created; }
    void AddRenderPasses(Renderer& renderer, const RenderingData&) override {
        for (RenderPass* pass : m_passes) renderer.EnqueuePass(pass);
    }
    void Dispose() override { ++disposed; }
    int created = 0;
    int disposed = 0;

private:
    std::vector<RenderPass*> m_passes;
};

TEST(RenderPipelineTest, PassesRunByEventThenEnqueueOrderAndInactiveFeaturesAddNone) {
    HeadlessHost host;
    std::vector<std::string> log;
    Recording late("late", RenderPassEvent::AfterRendering, log);
    Recording first("first", RenderPassEvent::AfterRenderingPrePasses, log);
    Recording second("second", RenderPassEvent::AfterRenderingPrePasses, log);
    Recording early("early", RenderPassEvent::BeforeRendering, log);
    // Features are added a then b, so the enqueue order is late, first, second, early. Sorting by
    // event moves early to the front and late to the back, while first and second share an event
    // and keep their enqueue order.
    auto a = std::make_shared<Enqueuing>(std::vector<RenderPass*>{&late, &first});
    auto b = std::make_shared<Enqueuing>(std::vector<RenderPass*>{&second, &early});
    auto target = RenderTexture::Create({2, 2});
    {
        Renderer renderer;
        renderer.AddFeature(a);
        renderer.AddFeature(b);
        EXPECT_EQ(a->created, 1);
        EXPECT_EQ(renderer.Render(host.GetEngine(), {}, *target), 4);
        EXPECT_EQ(log, (std::vector<std::string>{"early", "first", "second", "late"}));

        log.clear();
        // With b inactive just two passes are enqueued; anything left over from the render before
        // would raise the count.
        b->SetActive(false);
        EXPECT_EQ(renderer.Render(host.GetEngine(), {}, *target), 2);
        EXPECT_EQ(log, (std::vector<std::string>{"first", "late"})) << "each render starts from an empty queue";
        EXPECT_EQ(a->disposed, 0);
    }
    // Leaving the scope destroyed the renderer, which disposes each feature once, b included
    // although it is inactive. The shared pointers keep both objects alive so that the counters
    // can still be read.
    EXPECT_EQ(a->disposed, 1);
    EXPECT_EQ(b->disposed, 1);
}

TEST(RenderPipelineTest, OnlyTheFullscreenQuadWithAKnownShaderDrawsAndScopesFollowTheDraws) {
    HeadlessHost host;
    ImageShader fill;
    // Ignores the source, material and pass, so a red of 9 over the black target shows that a draw
    // got through.
    fill.draw = [](const Texture2D&, RenderTexture& destination, const Material&, int) { destination.Fill({9, 8, 7, 255}); };
    ImageShaders::Register("Test/PipelineFill", fill);
    auto target = RenderTexture::Create({3, 3});
    target->Fill({0, 0, 0, 255});
    RenderContext context(host.GetEngine(), *target);

    Mesh other;
    auto buffer = CommandBufferPool::Get("test");
    {
        ProfilingScope outer(*buffer, "Outer");
        // Of the five draws recorded in this test three are dropped: this one for its mesh, the
        // next for its unknown shader, the third for its null material.
        buffer->DrawMesh(other, Matrix4x4::Identity(), std::make_shared<Material>("Test/PipelineFill"));
        buffer->DrawMesh(FullscreenMesh(), Matrix4x4::Identity(), std::make_shared<Material>("Test/NoSuchShader"));
        buffer->DrawMesh(FullscreenMesh(), Matrix4x4::Identity(), nullptr);
        ProfilingScope inner(*buffer, "Inner");
        buffer->DrawMesh(FullscreenMesh(), Matrix4x4::Identity(), std::make_shared<Material>("Test/PipelineFill"));
    }
    buffer->DrawMesh(FullscreenMesh(), Matrix4x4::Identity(), std::make_shared<Material>("Test/PipelineFill"));
    context.ExecuteCommandBuffer(*buffer);
    EXPECT_EQ(context.DrawnCount(), 2);
    // One entry per draw that took place: the first was recorded inside both scopes, the second
    // after both had closed.
    ASSERT_EQ(context.DrawnScopes().size(), 2u);
    EXPECT_EQ(context.DrawnScopes()[0], (std::vector<std::string>{"Outer", "Inner"}));
    EXPECT_TRUE(context.DrawnScopes()[1].empty());
    EXPECT_EQ(target->GetPixel(1, 1).r, 9);
    EXPECT_EQ(RenderTexturePool::Of(host.GetEngine()).GetLentCount(), 0u);

    // The pool is reached through static calls, so other tests may have left buffers in it; the
    // check compares with this reading instead of a fixed number.
    const std::size_t free = CommandBufferPool::FreeCount();
    CommandBufferPool::Release(std::move(buffer));
    EXPECT_EQ(CommandBufferPool::FreeCount(), free + 1);
    auto again = CommandBufferPool::Get("again");
    EXPECT_TRUE(again->Draws().empty()) << "a pooled buffer comes back empty";
    EXPECT_EQ(again->Name(), "again");
}

}  // namespace
}  // namespace kiln
