/*
 * Checks a tracker that copies a target's position, switches its child canvases and cards off
 * while the target is outside a visibility rectangle, copies the target's active flag, and can
 * move itself under a static parent. A test sets up objects in a TestWorld, changes the target or
 * the children, runs a frame and then reads the tracker. The tracker's fields are filled in while
 * its object is inactive, because activation already acts on them. The rectangle helpers are
 * static and are tested without running a frame.
 */
#include "ui/extras/layout/UITracker.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Stands in for a card whose animator the tracker puts to sleep.
class FakeCard final : public kiln::Component, public ITrackedAnimatorOwner {
public:
    void EnableAnimator(bool enable) override {
        animated = enable;
        ++calls;
    }
    // Starts as true, so a check that the card is asleep passes only after the tracker has really
    // called EnableAnimator(false).
    bool animated = true;
    int calls = 0;
};

// An overlay canvas (world units are pixels) with a 100 x 100 target, a visibility rectangle
// over the left half of the screen, and a tracker holding a nested canvas and a card.
struct TrackerScene {
    // Must stay above `engine`, whose initializer reads it: members are initialized in the order
    // they are declared.
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    kiln::GameObject* root = nullptr;
    kiln::RectTransform* target = nullptr;
    kiln::RectTransform* area = nullptr;
    UITracker* tracker = nullptr;
    kiln::Canvas* nested = nullptr;
    FakeCard* card = nullptr;

    explicit TrackerScene(bool withArea = true, kiln::RectTransform* staticParent = nullptr, bool isTemplate = false) {
        root = &engine.CreateGameObject("canvas");
        root->AddComponent<kiln::Canvas>();
        target = &MakeRect("target", {500, 500}, {100, 100});
        // With a pivot of (0, 0) the position is the lower left corner, so the area spans x 0 to
        // 960 and y 0 to 1080.
        area = &MakeRect("area", {0, 0}, {960, 1080}, {0, 0});
        kiln::GameObject& object = engine.CreateGameObject("tracker", root);
        kiln::EnsureRectTransform(object);
        kiln::GameObject& child = engine.CreateGameObject("card", &object);
        nested = &child.AddComponent<kiln::Canvas>();
        card = &child.AddComponent<FakeCard>();
        // Inactive from here until all fields are set. The move under a static parent happens
        // during activation, so a field set after that would come too late.
        object.SetActive(false);
        tracker = &object.AddComponent<UITracker>();
        tracker->m_trackedTransform = target;
        if (withArea) tracker->m_visibilityRect = area;
        if (staticParent != nullptr) tracker->m_staticParentTransform = staticParent;
        tracker->m_isTemplate = isTemplate;
        object.SetActive(true);
    }

    kiln::RectTransform& MakeRect(const char* name, kiln::Vector2 position, kiln::Vector2 size, kiln::Vector2 pivot = {0.5f, 0.5f},
                                  kiln::GameObject* parent = nullptr) {
        kiln::GameObject& object = engine.CreateGameObject(name, parent != nullptr ? parent : root);
        kiln::RectTransform& rect = kiln::EnsureRectTransform(object);
        // Both anchors are the parent's lower left corner, so `position` is the distance in pixels
        // from that corner to the pivot.
        rect.SetLayout({0, 0}, {0, 0}, position, size, pivot);
        return rect;
    }

    kiln::Vector3 TrackerPosition() const { return tracker->GetTransform().GetPosition(); }
    // The frame is part of the move: the tracker picks up the new position when a frame runs, not
    // when the target is changed.
    void MoveTarget(kiln::Vector2 to) {
        target->SetAnchoredPosition(to);
        world.RunFrame();
    }
};

TEST(UITrackerTest, FollowsTheTargetAndHidesWhileItIsOutsideTheVisibilityRectangle) {
    TrackerScene s;
    s.world.RunFrame();
    EXPECT_EQ(s.TrackerPosition(), (kiln::Vector3{500, 500, 0}));
    EXPECT_TRUE(s.tracker->IsVisible());
    EXPECT_EQ(s.tracker->GatheredCanvasCount(), 1u);
    EXPECT_TRUE(s.nested->IsEnabled());
    EXPECT_TRUE(s.card->animated);

    s.MoveTarget({1100, 500});  // left edge 1050, past the area's right edge: one last move
    EXPECT_FALSE(s.tracker->IsVisible());
    EXPECT_EQ(s.TrackerPosition(), (kiln::Vector3{1100, 500, 0}));
    EXPECT_FALSE(s.nested->IsEnabled());
    EXPECT_FALSE(s.card->animated);

    s.MoveTarget({1400, 500});  // stays where it was, still hidden
    EXPECT_EQ(s.TrackerPosition(), (kiln::Vector3{1100, 500, 0}));
    EXPECT_FALSE(s.nested->IsEnabled());

    s.MoveTarget({1010, 500});  // left edge 960 touches the area's right edge: not an overlap
    EXPECT_FALSE(s.tracker->IsVisible());
    // The left edge is now 1009 - 50 = 959, one pixel inside the area, and that is enough. The
    // tracker goes straight from its stale x of 1100 to the target.
    s.MoveTarget({1009, 500});
    EXPECT_TRUE(s.tracker->IsVisible());
    EXPECT_EQ(s.TrackerPosition(), (kiln::Vector3{1009, 500, 0}));
    EXPECT_TRUE(s.nested->IsEnabled());
    EXPECT_TRUE(s.card->animated);
}

TEST(UITrackerTest, FollowsTheTargetsActiveFlagAndRegathersOnceAChildIsDestroyed) {
    // No visibility rectangle here, so the position of the target plays no part and its active
    // flag is what switches the tracker.
    TrackerScene s(false);
    s.world.RunFrame();
    s.target->GetGameObject().SetActive(false);
    s.world.RunFrame();
    EXPECT_FALSE(s.tracker->GetGameObject().IsActiveSelf());

    // A second scene, since the first tracker's object is now inactive.
    TrackerScene t(false);
    t.world.RunFrame();
    EXPECT_FALSE(t.tracker->RefreshesChildren());
    // Destroys the whole child object, so the card goes with the canvas. `t.nested` and `t.card`
    // must not be used after this.
    t.engine.DestroyImmediate(&t.nested->GetGameObject());
    t.world.RunFrame();
    EXPECT_TRUE(t.tracker->RefreshesChildren());
    EXPECT_EQ(t.tracker->GatheredCanvasCount(), 0u);
    // A canvas added later is picked up by the gathering that now runs every frame.
    kiln::GameObject& late = t.engine.CreateGameObject("late", &t.tracker->GetGameObject());
    late.AddComponent<kiln::Canvas>();
    t.world.RunFrame();
    EXPECT_EQ(t.tracker->GatheredCanvasCount(), 1u);
}

TEST(UITrackerTest, MovesUnderItsStaticParentKeepingItsPlaceUnlessItIsATemplate) {
    // Both rounds use the same layout. The plain tracker changes parent on activation, the
    // template not before Setup() is called.
    for (const bool isTemplate : {false, true}) {
        kiln::testing::TestWorld world;
        kiln::GameObject& root = world.GetEngine().CreateGameObject("canvas");
        root.AddComponent<kiln::Canvas>();
        kiln::GameObject& holder = world.GetEngine().CreateGameObject("holder", &root);
        kiln::RectTransform& holderRect = kiln::EnsureRectTransform(holder);
        holderRect.SetLayout({0, 0}, {0, 0}, {300, 200}, {10, 10}, {0, 0});
        kiln::GameObject& slot = world.GetEngine().CreateGameObject("slot", &root);
        kiln::RectTransform& slotRect = kiln::EnsureRectTransform(slot);
        slotRect.SetLayout({0, 0}, {0, 0}, {50, 60}, {10, 10}, {0, 0});
        kiln::GameObject& object = world.GetEngine().CreateGameObject("tracker", &slot);
        kiln::EnsureRectTransform(object).SetLayout({0, 0}, {0, 0}, {5, 5}, {10, 10}, {0, 0});
        object.SetActive(false);
        UITracker& tracker = object.AddComponent<UITracker>();
        tracker.m_staticParentTransform = &holderRect;
        tracker.m_isTemplate = isTemplate;
        object.SetActive(true);
        EXPECT_EQ(object.GetParent(), isTemplate ? &slot : &holder);
        // The slot's corner (50, 60) plus the offset (5, 5) gives (55, 65). Under the holder at
        // (300, 200) the same place is an offset of (-245, -135); a move that kept the local
        // offset would end at (305, 205) instead.
        EXPECT_EQ(object.GetTransform().GetPosition(), (kiln::Vector3{55, 65, 0}));
        // For the tracker that has already moved this is a repeated call, which must change
        // neither parent nor place.
        tracker.Setup();  // the template moves on request
        EXPECT_EQ(object.GetParent(), &holder);
        EXPECT_EQ(object.GetTransform().GetPosition(), (kiln::Vector3{55, 65, 0}));
        world.RunFrame();  // and stays there through the layout pass
        EXPECT_EQ(object.GetTransform().GetPosition(), (kiln::Vector3{55, 65, 0}));
    }
}

TEST(UITrackerTest, ScreenRectanglesRunDownFromTheTop) {
    TrackerScene s;
    // 100 x 100 about (500, 500): left 450, top 1080 - 500 - 50.
    EXPECT_EQ(UITracker::ScreenRect(*s.target, 1080), (kiln::Rect{450, 530, 100, 100}));
    // The first pair shares a 1 x 1 corner. The other two touch along one edge, first in x and
    // then in y, and touching does not count as overlapping.
    EXPECT_TRUE(UITracker::Overlaps({0, 0, 10, 10}, {9, 9, 10, 10}));
    EXPECT_FALSE(UITracker::Overlaps({0, 0, 10, 10}, {10, 0, 10, 10}));
    EXPECT_FALSE(UITracker::Overlaps({0, 0, 10, 10}, {0, 10, 10, 10}));
}

}  // namespace
}  // namespace pitlune
