/*
 * Checks how UI meshes are built and when in a frame that happens. Images are rebuilt either
 * directly or by running a frame, and their vertex streams are counted and measured. Mesh effects
 * and a watching component write into a shared log, and the order of its entries proves the order
 * of the calls.
 */
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/tests/UiTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kiln {
namespace {

using testkit::MakeCanvas;
using testkit::MakeImage;

// Two mesh effects: each records its turn and tints the vertices.
struct Tint : BaseMeshEffect {
    // Not owned: the test keeps the vector, which has to be alive whenever a rebuild runs the
    // effect.
    std::vector<std::string>* order = nullptr;
    std::string name;
    Color32 color;
    Tint(std::vector<std::string>* into, std::string n, Color32 c) : order(into), name(std::move(n)), color(c) {}
    void ModifyMesh(VertexHelper& mesh) override {
        order->push_back(name);
        // Overwrites the colours instead of blending them, so the effect that ran last is the one
        // seen in the final mesh.
        for (UIVertex& vertex : mesh.Vertices()) vertex.color = color;
    }
};

TEST(MeshTest, EffectsRunInComponentOrderAfterTheGraphicsOwnMesh) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Canvas& canvas = MakeCanvas(engine, "canvas", 0);
    Image& image = MakeImage(canvas.GetGameObject(), "image", {0, 0, 10, 10});
    std::vector<std::string> order;
    image.GetGameObject().AddComponent<Tint>(&order, "first", Color32{1, 2, 3, 4});
    image.GetGameObject().AddComponent<Tint>(&order, "second", Color32{9, 9, 9, 9});
    host.RunFrames(1, 30);
    // One entry for each effect also shows that the frame built the mesh once.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(image.GetMesh().size(), 6u);  // two triangles as a stream
    EXPECT_EQ(image.GetMesh()[0].color, (Color32{9, 9, 9, 9}));
}

TEST(MeshTest, ImageTypesBuildTheirMeshes) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Canvas& canvas = MakeCanvas(engine, "canvas", 0);
    SpriteAtlas atlas("Components");
    atlas.Add(Sprite::Create(nullptr, {0, 0, 100, 50}, {0.5f, 0.5f}, 100.0f, {10, 10, 10, 10}, "frame"));
    ASSERT_NE(atlas.GetSprite("frame"), nullptr);
    EXPECT_EQ(atlas.GetSprite("missing"), nullptr);
    const auto triangles = [&](Image& image) {
        // No frame runs in this test, so a changed setting reaches the mesh through this explicit
        // rebuild.
        image.Rebuild();
        return image.GetMesh().size() / 3;
    };
    Image& image = MakeImage(canvas.GetGameObject(), "image", {0, 0, 200, 100});
    image.SetSprite(atlas.GetSprite("frame"));
    EXPECT_EQ(triangles(image), 2u);  // simple
    image.SetType(Image::Type::Sliced);
    EXPECT_EQ(triangles(image), 18u);  // nine quads
    // Leaving out the centre quad takes two triangles from the eighteen.
    image.SetFillCenter(false);
    EXPECT_EQ(triangles(image), 16u);
    image.SetType(Image::Type::Tiled);
    EXPECT_EQ(triangles(image), 8u);  // 2 x 2 tiles of 100 x 50
    image.SetType(Image::Type::Filled);
    image.SetFillMethod(Image::FillMethod::Horizontal);
    // A quarter of the 200 px width puts the rightmost vertex at 50.
    image.SetFillAmount(0.25f);
    image.Rebuild();
    float right = 0;
    for (const UIVertex& v : image.GetMesh()) right = std::max(right, v.position.x);
    EXPECT_FLOAT_EQ(right, 50.0f);  // a quarter of the width from the left edge (pivot at it)
    image.SetFillMethod(Image::FillMethod::Radial360);
    image.SetFillAmount(0.0f);
    // An amount of zero gives an empty mesh, not triangles without area.
    EXPECT_EQ(triangles(image), 0u);
    image.SetFillAmount(1.5f);  // clamped
    EXPECT_FLOAT_EQ(image.GetFillAmount(), 1.0f);
    EXPECT_GT(triangles(image), 8u);
    image.SetType(Image::Type::Simple);
    // Native size takes the sprite's own 100 x 50 and replaces the 200 x 100 rectangle.
    image.SetNativeSize();
    EXPECT_EQ(image.GetRectTransform().GetRect().size(), (Vector2{100, 50}));
}

TEST(FrameOrderTest, EventsFirstInUpdateMeshesBeforeTheEndOfFrameWaiters) {
    struct Watcher : Component {
        Button* button = nullptr;
        Image* image = nullptr;
        std::vector<std::string>* log = nullptr;
        void Update() override { log->push_back("update"); }
        Task StartTask() override { return Watch(*this); }
        // The coroutine keeps a reference to the watcher and not a copy, so the watcher has to
        // outlive the task. The loop has no exit of its own; it wakes once at the end of each
        // frame and logs how often the mesh was built by then.
        static Task Watch(Watcher& self) {
            while (true) {
                co_await WaitForEndOfFrame();
                self.log->push_back("end of frame, mesh " + std::to_string(self.image->GetRebuildCount()));
            }
        }
    };
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    std::vector<std::string> log;
    // The watcher is made before the event system, yet its Update runs after it.
    GameObject& watcherObject = engine.CreateGameObject("watcher");
    engine.CreateGameObject("events").AddComponent<EventSystem>();
    Canvas& canvas = MakeCanvas(engine, "canvas", 0);
    Image& image = MakeImage(canvas.GetGameObject(), "button", {0, 0, 50, 50});
    Button& button = image.GetGameObject().AddComponent<Button>();
    // Without a transition, pressing does not recolour the image. The colour set further down is
    // then the one reason for a rebuild, and the counts stay predictable.
    button.SetTransition(Selectable::Transition::None);
    button.onClick.AddListener([&] { log.push_back("click"); });
    Watcher& watcher = watcherObject.AddComponent<Watcher>();
    watcher.button = &button;
    watcher.image = &image;
    // Update and the task write through this pointer, so it is set before the first frame runs.
    watcher.log = &log;
    host.RunFrames(1, 30);
    // Drops the entries of the first frame, which built the initial mesh.
    log.clear();
    engine.GetInput().SetMousePosition({10, 10});
    engine.GetInput().PressMouseButton(0);
    host.RunFrames(1, 30);
    engine.GetInput().ReleaseMouseButton(0);
    // Read after the press frame, so it equals the count which that frame's waiter logged.
    const uint64_t builds = image.GetRebuildCount();
    image.SetColor({0, 1, 0, 1});  // rebuilt at the end of the next frame, before its waiters
    host.RunFrames(1, 30);
    // Two frames are logged. The press frame has an update and an unchanged count; the release
    // frame has the click ahead of the update, then a count one higher, as the recoloured mesh was
    // rebuilt before the waiter woke.
    EXPECT_EQ(log, (std::vector<std::string>{"update", "end of frame, mesh " + std::to_string(builds), "click", "update",
                                             "end of frame, mesh " + std::to_string(builds + 1)}));
}

}  // namespace
}  // namespace kiln
