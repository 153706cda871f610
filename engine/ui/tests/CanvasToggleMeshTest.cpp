// A screen's canvas disabled and enabled again (a screen closed and shown again): its labels keep
// the meshes they had, while a label changed or resized meanwhile, and an image (its mesh reads
// the canvas), are built anew.

#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/tests/UiTestKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiln {
namespace {

using testkit::MakeCanvas;
using testkit::MakeImage;

struct ScreenScene {
    HeadlessHost host;
    Canvas* screen = nullptr;
    Text* label = nullptr;
    Image* panel = nullptr;

    ScreenScene() {
        Engine& engine = host.GetEngine();
        Canvas& root = MakeCanvas(engine, "root", 0);
        GameObject& screenObject = engine.CreateGameObject("screen", &root.GetGameObject());
        EnsureRectTransform(screenObject).Stretch();
        screen = &screenObject.AddComponent<Canvas>();
        panel = &MakeImage(screenObject, "panel", {10, 10, 200, 100});
        GameObject& labelObject = engine.CreateGameObject("label", &screenObject);
        label = &labelObject.AddComponent<Text>();
        label->SetFont(Font::GetDefault());
        label->SetFontSize(20);
        label->SetText("Pitlune");
        label->GetRectTransform().SetLayout({0, 0}, {0, 0}, {10, 200}, {300, 40}, {0, 0});
        host.RunFrames(1, 30);
    }
    void Hide() {
        screen->SetEnabled(false);
        host.RunFrames(1, 30);
    }
    void Show() {
        screen->SetEnabled(true);
        host.RunFrames(1, 30);
    }
};

TEST(CanvasToggleMeshTest, ALabelShownAgainKeepsItsMeshAndOneChangedOrResizedWhileHiddenIsBuiltAnew) {
    ScreenScene scene;
    ASSERT_NE(Font::GetDefault(), nullptr) << "scripts/bootstrap installs " << Font::kDefaultFontFile;
    const std::vector<UIVertex> shown = scene.label->GetMesh();
    ASSERT_FALSE(shown.empty());
    const uint64_t labelBuilds = scene.label->GetRebuildCount();
    const uint64_t panelBuilds = scene.panel->GetRebuildCount();

    scene.Hide();
    scene.Show();
    EXPECT_EQ(scene.label->GetRebuildCount(), labelBuilds) << "nothing about the label changed";
    EXPECT_EQ(scene.label->GetMesh().size(), shown.size());
    EXPECT_GT(scene.panel->GetRebuildCount(), panelBuilds) << "an image's mesh reads its canvas";

    // Changed while hidden: shown with its new text.
    scene.Hide();
    scene.label->SetText("Race 42 weekend");
    scene.Show();
    EXPECT_GT(scene.label->GetRebuildCount(), labelBuilds);
    EXPECT_NE(scene.label->GetMesh().size(), shown.size());

    // Resized while hidden: laid out in its new width (the text wraps to a second line).
    const std::vector<UIVertex> wide = scene.label->GetMesh();
    scene.Hide();
    scene.label->GetRectTransform().SetSizeDelta({60, 80});
    scene.Show();
    const std::vector<UIVertex>& narrow = scene.label->GetMesh();
    bool moved = narrow.size() != wide.size();
    for (std::size_t i = 0; i < narrow.size() && i < wide.size(); ++i) moved = moved || narrow[i].position.y != wide[i].position.y;
    EXPECT_TRUE(moved) << "the wrapped words sit on a lower line";
}

}  // namespace
}  // namespace kiln

namespace kiln {
namespace {

// An image reads its pixels per unit from the canvas that draws it: shown again by the same canvas
// (a screen closed and opened, an overlay disabled and enabled within a frame) it keeps its mesh;
// drawn by another canvas, or by one whose pixels per unit changed, it is built anew.
TEST(CanvasToggleMeshTest, AnImageShownAgainByItsCanvasKeepsItsMeshAndOneDrawnByAnotherIsBuiltAnew) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Canvas& screen = testkit::MakeCanvas(engine, "screen", 0);
    Image& panel = testkit::MakeImage(screen.GetGameObject(), "panel", {10, 10, 200, 100});
    Canvas& outer = testkit::MakeCanvas(engine, "outer", 1);
    outer.SetReferencePixelsPerUnit(50.0f);
    GameObject& innerObject = engine.CreateGameObject("inner", &outer.GetGameObject());
    EnsureRectTransform(innerObject).Stretch();
    Canvas& inner = innerObject.AddComponent<Canvas>();
    Image& badge = testkit::MakeImage(innerObject, "badge", {20, 20, 40, 40});
    host.RunFrames(1, 30);
    const uint64_t panelBuilds = panel.GetRebuildCount();
    const uint64_t badgeBuilds = badge.GetRebuildCount();
    ASSERT_GT(panelBuilds, 0u);

    // A root canvas closed for some frames and opened: nothing draws the image meanwhile.
    screen.SetEnabled(false);
    host.RunFrames(3, 30);
    screen.SetEnabled(true);
    host.RunFrames(1, 30);
    EXPECT_EQ(panel.GetRebuildCount(), panelBuilds);

    // Disabled and enabled within a frame (an overlay opened again).
    screen.SetEnabled(false);
    screen.SetEnabled(true);
    inner.SetEnabled(false);
    inner.SetEnabled(true);
    host.RunFrames(1, 30);
    EXPECT_EQ(panel.GetRebuildCount(), panelBuilds);
    EXPECT_EQ(badge.GetRebuildCount(), badgeBuilds);

    // The nested canvas disabled: the outer one draws the badge at its own pixels per unit, and
    // the nested one enabled again draws it at its own.
    inner.SetEnabled(false);
    host.RunFrames(1, 30);
    EXPECT_EQ(badge.GetRebuildCount(), badgeBuilds + 1);
    inner.SetEnabled(true);
    host.RunFrames(1, 30);
    EXPECT_EQ(badge.GetRebuildCount(), badgeBuilds + 2);

    // The canvas's pixels per unit changed while it was closed: built for the new value.
    screen.SetEnabled(false);
    screen.SetReferencePixelsPerUnit(200.0f);
    screen.SetEnabled(true);
    host.RunFrames(1, 30);
    EXPECT_EQ(panel.GetRebuildCount(), panelBuilds + 1);
}

}  // namespace
}  // namespace kiln
