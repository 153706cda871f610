// Canvases disabled and enabled again in one step (an overlay opened again over a new screen):
// they come to the front of their sorting order, the components below hear the canvas go off
// and come on, in the order separate SetEnabled calls give, and the graphics keep their meshes.

#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/tests/UiTestKit.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kiln {
namespace {

// What a component below hears: its canvas's and the owner's enabled state at each change.
struct Listener : Component {
    Canvas* canvas = nullptr;
    Component* owner = nullptr;
    std::vector<std::pair<bool, bool>> heard;
    void OnCanvasHierarchyChanged() override {
        heard.emplace_back(canvas->IsEnabled(), owner != nullptr && owner->IsEnabled());
    }
};

struct Owner : Component {};

struct OverlayScene {
    HeadlessHost host;
    Canvas* overlay = nullptr;
    Canvas* badges = nullptr;  // a second canvas of the overlay, disabled or not
    Canvas* screen = nullptr;
    Owner* owner = nullptr;
    Listener* listener = nullptr;
    Listener* badgeListener = nullptr;
    Image* panel = nullptr;
    Text* label = nullptr;

    OverlayScene() {
        Engine& engine = host.GetEngine();
        overlay = &testkit::MakeCanvas(engine, "overlay", 5);
        owner = &overlay->GetGameObject().AddComponent<Owner>();
        panel = &testkit::MakeImage(overlay->GetGameObject(), "panel", {10, 10, 200, 100});
        GameObject& labelObject = engine.CreateGameObject("label", &overlay->GetGameObject());
        label = &labelObject.AddComponent<Text>();
        label->SetFont(Font::GetDefault());
        label->SetFontSize(20);
        label->SetText("Store");
        label->GetRectTransform().SetLayout({0, 0}, {0, 0}, {10, 200}, {300, 40}, {0, 0});
        listener = &engine.CreateGameObject("tag", &overlay->GetGameObject()).AddComponent<Listener>();
        listener->canvas = overlay;
        listener->owner = owner;
        badges = &testkit::MakeCanvas(engine, "badges", 5);
        testkit::MakeImage(badges->GetGameObject(), "badge", {20, 20, 40, 40});
        badgeListener = &engine.CreateGameObject("badge tag", &badges->GetGameObject()).AddComponent<Listener>();
        badgeListener->canvas = badges;
        badgeListener->owner = owner;
        // The screen opened after the overlay, at the same sorting order: drawn over it.
        screen = &testkit::MakeCanvas(engine, "screen", 5);
        testkit::MakeImage(screen->GetGameObject(), "backdrop", {0, 0, 400, 300});
        host.RunFrames(1, 30);
        listener->heard.clear();
        badgeListener->heard.clear();
    }
    int DrawnAt(const Canvas& canvas) {
        UISystem::Of(host.GetEngine()).GetDrawUnits();  // sorts the canvases as drawing does
        return canvas.GetRenderOrder();
    }
};

TEST(CanvasReenableTest, TheCanvasesComeToTheFrontInTheirOrderAndTheComponentsBelowHearOffThenOn) {
    OverlayScene scene;
    ASSERT_NE(Font::GetDefault(), nullptr) << "scripts/bootstrap installs " << Font::kDefaultFontFile;
    ASSERT_GT(scene.DrawnAt(*scene.screen), scene.DrawnAt(*scene.overlay));
    const uint64_t panelBuilds = scene.panel->GetRebuildCount();
    const uint64_t labelBuilds = scene.label->GetRebuildCount();

    Canvas::Reenable({scene.overlay, scene.badges}, scene.owner);

    // As overlay.SetEnabled(false), badges.SetEnabled(false), owner.SetEnabled(false), then the
    // same with true: each canvas's components hear it go off while the owner is still enabled,
    // and come on before the owner is enabled again.
    const std::vector<std::pair<bool, bool>> offThenOn{{false, true}, {true, false}};
    EXPECT_EQ(scene.listener->heard, offThenOn);
    EXPECT_EQ(scene.badgeListener->heard, offThenOn);
    EXPECT_TRUE(scene.overlay->IsEnabled());
    EXPECT_TRUE(scene.owner->IsEnabled());
    const int screenAt = scene.DrawnAt(*scene.screen);
    EXPECT_GT(scene.DrawnAt(*scene.overlay), screenAt) << "the overlay now draws over the screen";
    EXPECT_GT(scene.DrawnAt(*scene.badges), scene.DrawnAt(*scene.overlay)) << "the canvases keep their order";
    EXPECT_EQ(scene.panel->GetRebuildCount(), panelBuilds) << "an image under the same canvas keeps its mesh";
    EXPECT_EQ(scene.label->GetRebuildCount(), labelBuilds);

    // A label changed just before is built with its new text all the same.
    scene.label->SetText("Store and crates");
    Canvas::Reenable({scene.overlay}, nullptr);
    scene.host.RunFrames(1, 30);
    EXPECT_EQ(scene.label->GetRebuildCount(), labelBuilds + 1);
    EXPECT_EQ(scene.panel->GetRebuildCount(), panelBuilds);
}

TEST(CanvasReenableTest, ACanvasThatWasNotDrawnIsEnabledAndTellsItsComponentsOnce) {
    OverlayScene scene;
    scene.badges->SetEnabled(false);
    scene.badgeListener->heard.clear();

    Canvas::Reenable({scene.overlay, scene.badges}, scene.owner);

    EXPECT_TRUE(scene.badges->IsEnabled());
    EXPECT_EQ(scene.badgeListener->heard, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_GT(scene.DrawnAt(*scene.badges), scene.DrawnAt(*scene.screen));

    // Under an inactive object: enabled, and nothing below hears (it draws nothing).
    scene.overlay->GetGameObject().SetActive(false);
    scene.listener->heard.clear();
    Canvas::Reenable({scene.overlay}, nullptr);
    EXPECT_TRUE(scene.overlay->IsEnabled());
    EXPECT_TRUE(scene.listener->heard.empty());
}

}  // namespace
}  // namespace kiln
