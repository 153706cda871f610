/*
 * Checks that an element takes the placement stored for the current kind of screen. The screen is
 * classified by orientation and shape, the matching override is looked up, and its values are
 * written to the rectangle during a frame. CurrentLayout remembers the class last applied, so the
 * rectangle is written again when the class changes and not in between. The last test covers the
 * copying in both directions between an override and a rectangle, without a screen.
 */
#include "ui/extras/layout/UIMultiRect.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using Layout = UIMultiRect::ScreenLayoutType;
using Override = UIMultiRect::RectTransformOverride;

// The long side over the short side decides the shape, and 1.5 still counts as a tablet: 2160 /
// 1440 = 1.5 is Landscape_iPad, while 2000 / 1330 = 1.504 is Portrait. A square screen is classed
// as portrait.
TEST(UIMultiRectTest, ClassifiesScreensByOrientationAndShape) {
    struct Case {
        float width, height;
        Layout expected;
    };
    for (const Case c : {Case{1920, 1080, Layout::Landscape}, Case{1080, 1920, Layout::Portrait},
                         Case{2048, 1536, Layout::Landscape_iPad}, Case{1536, 2048, Layout::Portrait_iPad},
                         Case{2160, 1440, Layout::Landscape_iPad}, Case{1330, 2000, Layout::Portrait},
                         Case{1000, 1000, Layout::Portrait_iPad}}) {
        EXPECT_EQ(UIMultiRect::Classify(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}

// An override placing the element at x (and a size that tells overrides apart).
Override At(Layout layout, float x) {
    // The width is x + 1, so At(layout, 100) gives position 100 and width 101, and a test can tell
    // that both came from the same entry.
    Override entry(layout);
    entry.m_anchoredPosition3D = {x, 10, 0};
    entry.m_sizeDelta = {x + 1, 20};
    entry.m_pivot = {0.5f, 0.5f};
    return entry;
}

// Builds one element under a canvas. The raw pointers refer to objects owned by world, so they
// must not be used after the scene is gone.
struct MultiScene {
    kiln::testing::TestWorld world;
    kiln::RectTransform* rect = nullptr;
    UIMultiRect* multi = nullptr;

    MultiScene(int width, int height, std::vector<Override> overrides) {
        world.Host().SetScreenSize(width, height);
        kiln::GameObject& root = world.GetEngine().CreateGameObject("canvas");
        root.AddComponent<kiln::Canvas>();
        kiln::GameObject& object = world.GetEngine().CreateGameObject("element", &root);
        object.AddComponent<kiln::Image>();
        rect = &kiln::EnsureRectTransform(object);
        // A starting placement that none of the overrides contain, so an untouched rectangle can
        // be recognised by its {-1, -1}.
        rect->SetLayout({0, 0}, {0, 0}, {-1, -1}, {5, 5}, {0, 0});
        multi = &object.AddComponent<UIMultiRect>();
        // The component is already awake when it gets its list, so tests must run a frame before
        // they look at the result.
        multi->m_overrides = std::move(overrides);
    }
};

TEST(UIMultiRectTest, AppliesTheFirstOverrideOfTheClassOncePerChange) {
    MultiScene s(1080, 1920, {At(Layout::Portrait, 100), At(Layout::Landscape, 200), At(Layout::Portrait, 300)});
    s.world.RunFrame();
    EXPECT_EQ(s.multi->CurrentLayout(), Layout::Portrait);
    EXPECT_EQ(s.rect->GetAnchoredPosition(), (kiln::Vector2{100, 10}));
    EXPECT_EQ(s.rect->GetSizeDelta(), (kiln::Vector2{101, 20}));
    EXPECT_TRUE(s.multi->m_overrides[0].m_selected);
    EXPECT_FALSE(s.multi->m_overrides[2].m_selected);  // the duplicate is never chosen

    // Same class: a placement made meanwhile is left alone.
    s.rect->SetAnchoredPosition({7, 7});
    // If the override were written in every frame, the {7, 7} placed by hand would be lost here.
    s.world.RunFrames(2);
    EXPECT_EQ(s.rect->GetAnchoredPosition(), (kiln::Vector2{7, 7}));

    s.world.Host().SetScreenSize(1920, 1080);  // turned to landscape
    s.world.RunFrame();
    EXPECT_EQ(s.multi->CurrentLayout(), Layout::Landscape);
    EXPECT_EQ(s.rect->GetAnchoredPosition(), (kiln::Vector2{200, 10}));
    // The mark moves with the choice; the earlier entry has to be cleared as well.
    EXPECT_FALSE(s.multi->m_overrides[0].m_selected);
    EXPECT_TRUE(s.multi->m_overrides[1].m_selected);
}

TEST(UIMultiRectTest, TabletsFallBackToThePhoneOverrideOfTheirOrientation) {
    MultiScene s(2048, 1536, {At(Layout::Portrait, 100), At(Layout::Landscape, 200)});
    // Switching automatic updates off doesn't stop the placement itself: the override is still
    // applied in the next frame.
    s.multi->m_autoUpdate = false;  // then no override is marked selected
    s.world.RunFrame();
    // The class reported is that of the screen, even though the values came from the Landscape
    // entry.
    EXPECT_EQ(s.multi->CurrentLayout(), Layout::Landscape_iPad);
    EXPECT_EQ(s.rect->GetAnchoredPosition(), (kiln::Vector2{200, 10}));
    EXPECT_FALSE(s.multi->m_overrides[1].m_selected);

    // A tablet override wins over the phone one.
    MultiScene t(1536, 2048, {At(Layout::Portrait, 100), At(Layout::Portrait_iPad, 400)});
    t.world.RunFrame();
    EXPECT_EQ(t.rect->GetAnchoredPosition(), (kiln::Vector2{400, 10}));
}

TEST(UIMultiRectTest, AClassWithoutAUsableOverrideLeavesTheRectangleAndTriesAgain) {
    MultiScene s(1920, 1080, {At(Layout::Portrait, 100)});
    s.world.RunFrames(2);
    // The class isn't recorded until an override has been applied. Recording Landscape here would
    // make the entry added below look like no change, and it would never be used.
    EXPECT_EQ(s.multi->CurrentLayout(), Layout::None);
    EXPECT_EQ(s.rect->GetAnchoredPosition(), (kiln::Vector2{-1, -1}));
    s.multi->m_overrides.push_back(At(Layout::Landscape, 200));  // tested again on the next frame
    s.world.RunFrame();
    EXPECT_EQ(s.multi->CurrentLayout(), Layout::Landscape);
    EXPECT_EQ(s.rect->GetAnchoredPosition(), (kiln::Vector2{200, 10}));

    MultiScene empty(1920, 1080, {});
    empty.world.RunFrame();
    EXPECT_EQ(empty.multi->CurrentLayout(), Layout::None);
}

TEST(UIMultiRectTest, AnOverrideCopiesAndWritesTheWholePlacement) {
    kiln::testing::TestWorld world;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("element");
    kiln::RectTransform& rect = kiln::EnsureRectTransform(object);
    rect.SetLayout({0.1f, 0.2f}, {0.3f, 0.4f}, {5, 6}, {70, 80}, {0.25f, 0.75f});
    // SetLayout takes only a two-dimensional position, so the depth is set afterwards, with x and
    // y read back to keep the layout's result.
    object.GetTransform().SetLocalPosition({object.GetTransform().GetLocalPosition().x, object.GetTransform().GetLocalPosition().y, 9});
    object.GetTransform().SetLocalEulerAngles({0, 0, 30});
    object.GetTransform().SetLocalScale({2, 3, 1});
    Override stored(Layout::Landscape);
    stored.Clone(&rect);
    // The stored position joins the anchored x and y with the depth from the local position.
    EXPECT_EQ(stored.m_anchoredPosition3D, (kiln::Vector3{5, 6, 9}));
    EXPECT_EQ(stored.m_anchorMax, (kiln::Vector2{0.3f, 0.4f}));
    EXPECT_NEAR(stored.m_localRotation.z, 30.0f, 1e-3f);

    kiln::GameObject& other = world.GetEngine().CreateGameObject("other");
    kiln::RectTransform& copy = kiln::EnsureRectTransform(other);
    // The target is a new object with its own defaults, so the values checked below must have come
    // from the override.
    stored.Apply(&copy);
    EXPECT_EQ(copy.GetAnchorMin(), (kiln::Vector2{0.1f, 0.2f}));
    EXPECT_EQ(copy.GetPivot(), (kiln::Vector2{0.25f, 0.75f}));
    EXPECT_EQ(copy.GetSizeDelta(), (kiln::Vector2{70, 80}));
    EXPECT_EQ(copy.GetAnchoredPosition(), (kiln::Vector2{5, 6}));
    EXPECT_FLOAT_EQ(other.GetTransform().GetLocalPosition().z, 9.0f);
    EXPECT_EQ(other.GetTransform().GetLocalScale(), (kiln::Vector3{2, 3, 1}));
    EXPECT_NEAR(other.GetTransform().GetLocalEulerAngles().z, 30.0f, 1e-3f);
    // Null is accepted in both directions and simply does nothing.
    stored.Apply(nullptr);  // nothing
    stored.Clone(nullptr);
    stored.Refresh(4);
    EXPECT_EQ(stored.m_index, 4);
}

}  // namespace
}  // namespace pitlune
