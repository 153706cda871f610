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
