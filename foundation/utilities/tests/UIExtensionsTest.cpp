/*
 * Exercises camera, canvas and layout helpers on a headless screen of fixed size, so that viewport
 * and canvas coordinates come out as whole numbers. Each test builds a small object tree, calls
 * one helper and reads the resulting rectangle or transform. The final test handles colours and a
 * canvas group and creates its own host, as it does not use the fixture.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "foundation/utilities/Extensions.h"

namespace pitlune {
namespace {

namespace E = ExtensionMethods::Extensions;
namespace U = ExtensionMethods::UIExtensionMethods;

class UIExtensionsTest : public ::testing::Test {
protected:
    // The 1000 by 500 screen sets both the canvas size and the camera's view, and the expected
    // coordinates below depend on it.
    UIExtensionsTest() { host.SetScreenSize(1000, 500); }
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
};

TEST_F(UIExtensionsTest, ViewportVisibilityIsStrictOnEveryBound) {
    // The default orthographic camera at the origin shows x -500..500 and y -250..250.
    kiln::Camera& cam = engine.CreateGameObject("Cam").AddComponent<kiln::Camera>();
    // World x maps to the viewport as (x + 500) / 1000, so 499 gives 0.999 and is visible, while
    // 500 gives exactly 1 and is not. Depth is strict as well: a point level with the camera or
    // behind it is not visible.
    struct Case {
        kiln::Vector3 world;
        bool visible;
    } cases[] = {
        {{0, 0, 10}, true},    {{499, 249, 1}, true},  {{500, 0, 10}, false}, {{-500, 0, 10}, false},
        {{0, 250, 10}, false}, {{0, -250, 10}, false}, {{0, 0, 0}, false},    {{0, 0, -5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(E::IsPointVisibleByCamera(cam, c.world), c.visible) << c.world.x << "," << c.world.y << "," << c.world.z;
    }
}

TEST_F(UIExtensionsTest, WorldToCanvasIsRelativeToTheCanvasCentreAndFallsBackToTheMainCamera) {
    kiln::Canvas& canvas = engine.CreateGameObject("Canvas").AddComponent<kiln::Canvas>();
    // The canvas rectangle gets its size during a rebuild, and no frame has run yet, so one is
    // forced before the size is read.
    kiln::UISystem::Of(engine).RebuildNow();
    const kiln::Vector2 size = canvas.GetGameObject().GetComponent<kiln::RectTransform>()->GetSize();
    ASSERT_EQ(size, (kiln::Vector2{1000, 500}));
    // Without a given or a main camera the result is the zero vector, which is also what a point
    // at the canvas centre gives.
    EXPECT_EQ(E::WorldToCanvas(canvas, {250, 125, 10}, nullptr), (kiln::Vector2{0, 0}));  // no camera yet

    engine.CreateGameObject("Cam").AddComponent<kiln::Camera>();
    // Viewport (0.75, 0.75): 0.75 * 1000 - 500, 0.75 * 500 - 250.
    EXPECT_EQ(E::WorldToCanvas(canvas, {250, 125, 10}, nullptr), (kiln::Vector2{250, 125}));
    kiln::GameObject& offsetCam = engine.CreateGameObject("Offset");
    offsetCam.GetTransform().SetPosition({100, 0, 0});
    const kiln::Camera& other = offsetCam.AddComponent<kiln::Camera>();
    // Seen from a camera 100 units to the right, the point is at x 150: viewport 0.65, and 0.65 *
    // 1000 - 500 = 150. A given camera is used in place of the main one.
    EXPECT_EQ(E::WorldToCanvas(canvas, {250, 125, 10}, &other), (kiln::Vector2{150, 125}));
}

TEST_F(UIExtensionsTest, SetParentAndStretchResolvesEachKindAndPadsEverySide) {
    kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
    canvas.AddComponent<kiln::Canvas>();
    kiln::GameObject& panel = engine.CreateGameObject("Panel", &canvas);
    kiln::Image& panelImage = panel.AddComponent<kiln::Image>();
    // Both anchors are at one point, so the panel is exactly 300 by 200, the base for the padded
    // sizes below.
    panelImage.GetRectTransform().SetLayout({0, 0}, {0, 0}, {100, 100}, {300, 200}, {0, 0});

    kiln::GameObject& badge = engine.CreateGameObject("Badge", &canvas);
    kiln::Button& button = badge.AddComponent<kiln::Button>();
    kiln::RectTransform& badgeRect = kiln::EnsureRectTransform(badge);
    // Anchors, position and size all start away from the stretched values, so the checks fail if
    // the helper skips one of them.
    badgeRect.SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40}, {10, 10}, {0.5f, 0.5f});

    U::SetParentAndStretch(&button, &panelImage, 5.0f);  // a selectable onto a graphic
    EXPECT_EQ(badge.GetParent(), &panel);
    EXPECT_EQ(badgeRect.GetAnchorMin(), (kiln::Vector2{0, 0}));
    EXPECT_EQ(badgeRect.GetAnchorMax(), (kiln::Vector2{1, 1}));
    EXPECT_EQ(badgeRect.GetAnchoredPosition(), (kiln::Vector2{0, 0}));
    // The padding is added on each side: 300 + 2 * 5 by 200 + 2 * 5. Positive padding therefore
    // reaches beyond the parent.
    EXPECT_EQ(badgeRect.GetSize(), (kiln::Vector2{310, 210}));

    // No parent: stays where it is, stretched over its current parent; a negative padding shrinks.
    U::SetParentAndStretch(&badgeRect, static_cast<kiln::RectTransform*>(nullptr), -10.0f);
    EXPECT_EQ(badge.GetParent(), &panel);
    // 300 - 20 by 200 - 20: the new padding replaces the earlier 5 and is not added to it. The
    // cast on the null argument is needed to give it a type.
    EXPECT_EQ(badgeRect.GetSize(), (kiln::Vector2{280, 180}));
    U::SetParentAndStretch(static_cast<kiln::Graphic*>(nullptr), &panelImage, 1.0f);  // a missing child: nothing
}

TEST_F(UIExtensionsTest, CloneOtherTakesTheOthersPlaceAndShape) {
    kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
    canvas.AddComponent<kiln::Canvas>();
    kiln::GameObject& left = engine.CreateGameObject("Left", &canvas);
    // The model lives under Left while the copy starts under the canvas, so the copy has to change
    // parents to match.
    kiln::GameObject& right = engine.CreateGameObject("Right", &left);
    kiln::RectTransform& model = kiln::EnsureRectTransform(right);
    // Each number is different, so a mix-up between anchors, position, size and pivot cannot pass
    // unnoticed.
    model.SetLayout({0.2f, 0.3f}, {0.4f, 0.5f}, {7, 9}, {11, 13}, {0.25f, 0.75f});
    // The layout covers only x and y, so depth is set on its own, with the other two coordinates
    // read back and kept.
    right.GetTransform().SetLocalPosition({right.GetTransform().GetLocalPosition().x,
                                           right.GetTransform().GetLocalPosition().y, 4});
    right.GetTransform().SetLocalEulerAngles({0, 0, 30});
    right.GetTransform().SetLocalScale({2, 2, 1});

    kiln::GameObject& copy = engine.CreateGameObject("Copy", &canvas);
    kiln::RectTransform& rect = kiln::EnsureRectTransform(copy);
    U::CloneOther(rect, model);
    // The copy becomes a sibling of the model, not its child. Local values can then be equal and
    // still mean the same place.
    EXPECT_EQ(copy.GetParent(), &left);
    EXPECT_EQ(rect.GetAnchorMin(), model.GetAnchorMin());
    EXPECT_EQ(rect.GetAnchorMax(), model.GetAnchorMax());
    EXPECT_EQ(rect.GetAnchoredPosition(), model.GetAnchoredPosition());
    EXPECT_EQ(rect.GetSizeDelta(), model.GetSizeDelta());
    EXPECT_EQ(rect.GetPivot(), model.GetPivot());
    EXPECT_EQ(copy.GetTransform().GetLocalPosition(), right.GetTransform().GetLocalPosition());
    EXPECT_NEAR(copy.GetTransform().GetLocalEulerAngles().z, 30.0f, 1e-3f);
    EXPECT_EQ(copy.GetTransform().GetLocalScale(), (kiln::Vector3{2, 2, 1}));
}

TEST(UIExtensionValues, ColourKeysAndCanvasGroupVisibility) {
    // The value is the plain sum of the four channels, 1 + 2 + 3 + 4, so different colours can
    // share one.
    EXPECT_EQ(E::ToInt(kiln::Color32{1, 2, 3, 4}), 10);
    // Red gives 255, blue is limited from 2 to 1 and gives 255, and the negative alpha counts as
    // 0, for a sum of 510.
    EXPECT_EQ(E::ToInt(kiln::Color{1.0f, 0.0f, 2.0f, -1.0f}), 510);  // clamped per channel
    EXPECT_EQ(E::CloneWithAlpha({0.1f, 0.2f, 0.3f, 1.0f}, 0.25f), (kiln::Color{0.1f, 0.2f, 0.3f, 0.25f}));

    kiln::HeadlessHost host;
    kiln::CanvasGroup& group = host.GetEngine().CreateGameObject("G").AddComponent<kiln::CanvasGroup>();
    // Alpha, interaction and raycast blocking change together, so a hidden group neither reacts to
    // input nor covers what lies behind it.
    E::SetCanvasGroupVisible(group, false);
    EXPECT_EQ(group.GetAlpha(), 0.0f);
    EXPECT_FALSE(group.GetInteractable());
    EXPECT_FALSE(group.GetBlocksRaycasts());
    E::SetCanvasGroupVisible(group, true);
    EXPECT_EQ(group.GetAlpha(), 1.0f);
    EXPECT_TRUE(group.GetInteractable());
    EXPECT_TRUE(group.GetBlocksRaycasts());
}

}  // namespace
}  // namespace pitlune
