/*
 * Drives a draggable card and a drag propagator by calling their pointer handlers directly and
 * stepping a TestWorld at a fixed frame rate. The card tests cover the start direction, the
 * smoothed and tilted motion, the lift to another parent, and the drag permission held by
 * GestureController. That permission is reached through static calls and not through a scene, so
 * the tests that take it also give it back. The propagator tests send one drag through an inner
 * scroll view and compare what a recorder on the outer view was told.
 */
#include "ui/extras/UIDraggable.h"

#include "engine/Input.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/core/GestureController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using Direction = UIDraggable::DragStartDirection;

// A movement 7 units long, turned clockwise from straight up: 0 gives (0, 7), 90 gives (7, 0) and
// 180 gives (0, -7). As the length is not 1, a score that skipped the division by the length would
// fail: 61 degrees would give about 3.4 and start a drag.
kiln::Vector2 At(float degreesFromUp) {
    const float radians = degreesFromUp * 3.14159265f / 180.0f;
    return {std::sin(radians) * 7.0f, std::cos(radians) * 7.0f};
}

TEST(UIDraggableTest, TheFirstMovementMustScoreAtLeastOneMinusTheTolerance) {
    struct Case {
        Direction direction;
        kiln::Vector2 movement;
        bool starts;
    };
    // The cosine is about 0.5015 at 59.9 degrees and 0.4848 at 61 degrees, so these two rows lie
    // on either side of the 0.5 limit. At exactly 60 degrees float rounding would decide.
    const Case cases[] = {
        {Direction::Up, At(0), true},          {Direction::Up, At(59.9f), true},
        {Direction::Up, At(61), false},        {Direction::Up, At(90), false},
        {Direction::Up, At(180), false},       {Direction::Down, At(180), true},
        {Direction::Left, {-3, 0}, true},      {Direction::Right, {-3, 0}, false},
        {Direction::Vertical, {0, -4}, true},  {Direction::Horizontal, {0, -4}, false},
        {Direction::Up, {0, 0.000001f}, false},  // too small to have a direction
        {Direction::Any, {0, 0}, true},
    };
    for (const Case& c : cases) {
        // The table states whether a drag starts, not the score itself, so both sides are compared
        // as truth values. The text after it names the row that failed.
        EXPECT_EQ(UIDraggable::DirectionScore(c.direction, c.movement) >= 0.5f, c.starts)
            << static_cast<int>(c.direction) << " " << c.movement.x << "," << c.movement.y;
    }
}

// Draggable 100 x 100 cards on an overlay canvas (pointer pixels are world units).
struct DragScene {
    kiln::testing::TestWorld world;
    kiln::GameObject* canvas = nullptr;
    kiln::GameObject* list = nullptr;

    DragScene() {
        world.Host().SetScreenSize(1000, 800);
        canvas = &world.GetEngine().CreateGameObject("Canvas");
        canvas->AddComponent<kiln::Canvas>();
        list = &world.GetEngine().CreateGameObject("List", canvas);
        // The list fills the canvas, so a card's layout position inside the list is also its world
        // position.
        kiln::EnsureRectTransform(*list).Stretch();
        // The argument is the frame rate, so this frame lasts 1/60 s.
        world.RunFrame(60.0);
    }
    UIDraggable& Card(const char* name, kiln::Vector2 at) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, list);
        // Anchored to the lower left corner with a centred pivot, so `at` is where the card's
        // centre goes.
        kiln::EnsureRectTransform(object).SetLayout({0, 0}, {0, 0}, at, {100, 100}, {0.5f, 0.5f});
        // The component joins an object that is already active. A test that needs a field set
        // before activation has to build its card by hand.
        return object.AddComponent<UIDraggable>();
    }
    // Press point and current point start out equal and the delta stays zero, so the event itself
    // carries no movement.
    static kiln::PointerEventData Pointer(kiln::Vector2 position) {
        kiln::PointerEventData data;
        data.position = position;
        data.pressPosition = position;
        return data;
    }
    static kiln::Vector3 Position(const UIDraggable& card) { return card.GetTransform().GetPosition(); }
};

TEST(UIDraggableTest, AStartDirectionIsReadFromThePointersMovementOfTheFrame) {
    DragScene scene;
    UIDraggable& card = scene.Card("Card", {500, 400});
    card.m_dragStartDirection = Direction::Up;
    // Without smoothing the card reaches the pointer inside OnBeginDrag. The position check after
    // the second begin depends on this, as no frame runs between them.
    card.m_lerpPosition = false;
    kiln::Input& input = scene.world.GetEngine().GetInput();
    input.SetMousePosition({500, 400});
    // This frame makes (500, 400) the last frame's pointer position, against which the next
    // movement is measured.
    scene.world.RunFrame(60.0);
    input.SetMousePosition({540, 400});  // sideways since the last frame
    auto data = DragScene::Pointer({540, 400});
    card.OnBeginDrag(data);
    // A refused start leaves the permission free and the card where it was.
    EXPECT_TRUE(GestureController::CanDrag());
    EXPECT_EQ(DragScene::Position(card), (kiln::Vector3{500, 400, 0}));
    scene.world.RunFrame(60.0);
    // The movement since the last frame is (20, 40), whose upward share is 40 / 44.7, about 0.89.
    // The sideways one before it had an upward share of 0.
    input.SetMousePosition({560, 440});  // up and a little sideways
    data.position = {560, 440};
    card.OnBeginDrag(data);
    EXPECT_FALSE(GestureController::CanDrag());
    EXPECT_EQ(DragScene::Position(card), (kiln::Vector3{560, 440, 0}));
    card.OnEndDrag(data);
    EXPECT_TRUE(GestureController::CanDrag());
}

TEST(UIDraggableTest, TheCardFollowsSmoothlyTiltsAndIsLiftedToTheDragParentWhileDragged) {
    DragScene scene;
    kiln::GameObject& lifted = scene.world.GetEngine().CreateGameObject("DragLayer", scene.canvas);
    kiln::EnsureRectTransform(lifted).Stretch();
    kiln::GameObject& object = scene.world.GetEngine().CreateGameObject("Card", scene.list);
    kiln::EnsureRectTransform(object).SetLayout({0, 0}, {0, 0}, {200, 200}, {100, 100}, {0.5f, 0.5f});
    // Kept inactive until the drag parent is set, so that activation finds it.
    object.SetActive(false);
    UIDraggable& card = object.AddComponent<UIDraggable>();
    card.m_dragCanvas = &lifted;
    object.SetActive(true);
    scene.world.RunFrame(60.0);

    auto data = DragScene::Pointer({200, 200});
    card.OnBeginDrag(data);
    // The new parent is in place as soon as OnBeginDrag returns, before a frame has run.
    EXPECT_EQ(object.GetParent(), &lifted);
    data.position = {500, 200};
    card.OnDrag(data);
    scene.world.RunFrame(60.0);
    // A third of the way per frame at 60 frames per second (rate 20).
    EXPECT_NEAR(DragScene::Position(card).x, 300.0f, 0.5f);
    const kiln::Vector3 angles = card.GetTransform().GetLocalEulerAngles();
    EXPECT_GT(angles.y, 0.0f);  // moving right turns it about y
    EXPECT_LE(angles.y, 45.0f);
    // A third of the remaining way is covered in each frame, so after 30 more frames the 200 units
    // left have shrunk to 200 * (2/3)^30, about 0.001.
    scene.world.RunFrames(30, 60.0);
    EXPECT_NEAR(DragScene::Position(card).x, 500.0f, 0.5f);
    card.OnEndDrag(data);
    EXPECT_EQ(object.GetParent(), scene.list);  // back, where it was dropped
    EXPECT_NEAR(DragScene::Position(card).x, 500.0f, 0.5f);
    // The tilt is cleared outright by OnEndDrag and does not fade, since no frame has run since
    // then.
    EXPECT_EQ(card.GetTransform().GetLocalRotation(), kiln::Quaternion::Identity());
    EXPECT_TRUE(GestureController::CanDrag());
}

TEST(UIDraggableTest, ClearingInteractableEndsTheDragAtTheNextStep) {
    DragScene scene;
    UIDraggable& card = scene.Card("Card", {200, 200});
    auto data = DragScene::Pointer({200, 200});
    card.OnBeginDrag(data);
    EXPECT_FALSE(GestureController::CanDrag());
    // Nothing reacts to the field until the next frame reads it. The drag then ends without an
    // OnEndDrag call, so the permission has to be returned on this path as well.
    card.m_interactable = false;
    scene.world.RunFrame(60.0);
    EXPECT_FALSE(card.IsDragging());
    EXPECT_TRUE(GestureController::CanDrag());
}

TEST(UIDraggableTest, OnlyTheDragThatTookThePermissionGivesItBack) {
    DragScene scene;
    UIDraggable& held = scene.Card("Held", {200, 200});
    UIDraggable& other = scene.Card("Other", {600, 200});
    UIDraggable& fresh = scene.Card("Fresh", {800, 600});
    // A tilt set by hand gives the end steps something visible to undo.
    fresh.GetTransform().SetLocalEulerAngles({10, 20, 0});
    scene.world.RunFrame(60.0);

    auto data = DragScene::Pointer({200, 200});
    held.OnBeginDrag(data);
    ASSERT_FALSE(GestureController::CanDrag());

    // A second element's drag is refused while one is held; its end changes nothing.
    auto otherData = DragScene::Pointer({600, 200});
    other.OnBeginDrag(otherData);
    otherData.position = {700, 300};
    other.OnDrag(otherData);
    // Three frames give a wrongly accepted drag time to show, as the card would follow its pointer
    // smoothly and not at once.
    scene.world.RunFrames(3, 60.0);
    EXPECT_EQ(DragScene::Position(other), (kiln::Vector3{600, 200, 0}));
    // The permission belongs to `held`, so the end of a drag that was refused must not free it.
    other.OnEndDrag(otherData);
    EXPECT_FALSE(GestureController::CanDrag());

    // A new element disabled before any drag runs the end steps, but leaves the permission alone.
    fresh.SetEnabled(false);
    EXPECT_EQ(fresh.GetTransform().GetLocalRotation(), kiln::Quaternion::Identity());
    EXPECT_FALSE(GestureController::CanDrag());
    // The event still points at (700, 300), so a drag accepted by mistake would pull the card off
    // (600, 200).
    other.OnBeginDrag(otherData);
    scene.world.RunFrames(3, 60.0);
    EXPECT_EQ(DragScene::Position(other), (kiln::Vector3{600, 200, 0}));

    held.OnEndDrag(data);
    EXPECT_TRUE(GestureController::CanDrag());
    other.OnBeginDrag(otherData);  // now the other may drag
    EXPECT_FALSE(GestureController::CanDrag());
    other.OnEndDrag(otherData);
    EXPECT_TRUE(GestureController::CanDrag());
}

// Records the drag events the outer scroll view receives.
class OuterRecorder : public kiln::Component,
                      public kiln::IBeginDragHandler,
                      public kiln::IDragHandler,
                      public kiln::IEndDragHandler {
public:
    struct Seen {
        std::string kind;
        kiln::Vector2 position;
        kiln::Vector2 delta;
    };
    // Position and delta are copied at the moment of the call, because the propagator and the
    // tests keep changing the same event object.
    void OnBeginDrag(kiln::PointerEventData& data) override { seen.push_back({"begin", data.position, data.delta}); }
    void OnDrag(kiln::PointerEventData& data) override { seen.push_back({"drag", data.position, data.delta}); }
    void OnEndDrag(kiln::PointerEventData& data) override { seen.push_back({"end", data.position, data.delta}); }
    std::vector<Seen> seen;
};

// A horizontal strip (the inner view) inside a vertical page (the outer view), dead zone 100.
struct NestedScene {
    kiln::testing::TestWorld world;
    kiln::ScrollRect* inner = nullptr;
    UIDragPropagator* propagator = nullptr;
    OuterRecorder* outer = nullptr;

    NestedScene() {
        kiln::GameObject& canvas = world.GetEngine().CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::GameObject& page = world.GetEngine().CreateGameObject("Page", &canvas);
        kiln::EnsureRectTransform(page).Stretch();
        auto& pageScroll = page.AddComponent<kiln::ScrollRect>();
        // The recorder sits on the same object as the outer scroll view, so drag events sent to
        // that object reach it too.
        outer = &page.AddComponent<OuterRecorder>();
        kiln::GameObject& strip = world.GetEngine().CreateGameObject("Strip", &page);
        kiln::EnsureRectTransform(strip).SetLayout({0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 200}, {0.5f, 0.5f});
        // The propagator must know the outer view when it becomes active, so the strip stays off
        // until the field is set.
        strip.SetActive(false);
        inner = &strip.AddComponent<kiln::ScrollRect>();
        propagator = &strip.AddComponent<UIDragPropagator>();
        propagator->m_blockedScrollRect = &pageScroll;
        strip.SetActive(true);
    }
    // One drag from (500, 400) through the given points (screen pixels).
    void Drag(const std::vector<kiln::Vector2>& points, kiln::PointerEventData& data) {
        // The event may have been used for an earlier drag and still hold its values, so press
        // point, position and delta are all set again.
        data.pressPosition = {500, 400};
        data.position = data.pressPosition;
        data.delta = {};
        propagator->OnBeginDrag(data);
        // Kept apart from `data.position`, which the propagator may overwrite with the press
        // point. Taking the delta from the event would then measure from the wrong place.
        kiln::Vector2 last = {500, 400};
        for (kiln::Vector2 point : points) {
            data.position = point;
            data.delta = point - last;
            last = point;
            propagator->OnDrag(data);
        }
        // The last OnDrag may have pinned the position, so the true end point is written back
        // before the drag ends.
        data.position = last;
        data.delta = {};
        propagator->OnEndDrag(data);
    }
};

TEST(UIDragPropagatorTest, WithinTheDeadZoneTheOuterViewSeesTheDragPinnedAtThePressPoint) {
    NestedScene scene;
    kiln::PointerEventData data;
    scene.Drag({{650, 380}, {800, 340}}, data);  // 300 sideways, 60 down
    // One begin, two drags and one end. The strip scrolls sideways, so the 300 across do not count
    // towards the dead zone, and the 60 down stay below 100.
    ASSERT_EQ(scene.outer->seen.size(), 4u);
    for (const auto& seen : scene.outer->seen) {
        EXPECT_EQ(seen.position, (kiln::Vector2{500, 400})) << seen.kind;
        EXPECT_EQ(seen.delta, (kiln::Vector2{0, 0})) << seen.kind;
    }
    EXPECT_EQ(data.position, (kiln::Vector2{500, 400}));  // the shared data itself was pinned
    EXPECT_TRUE(scene.inner->IsEnabled());
    EXPECT_TRUE(scene.propagator->IsDraggingThisScroll());
}

TEST(UIDragPropagatorTest, ReachingOneHundredAndOnePixelsAcrossHandsTheDragToTheOuterView) {
    NestedScene scene;
    kiln::PointerEventData data;
    data.pressPosition = {500, 400};
    data.position = data.pressPosition;
    scene.propagator->OnBeginDrag(data);
    for (const float down : {50.0f, 100.0f}) {
        // Written anew each round, since the call before it pinned the position at the press
        // point. A distance of exactly 100 is still inside the dead zone.
        data.position = {520, 400 - down};
        scene.propagator->OnDrag(data);
        EXPECT_TRUE(scene.inner->IsEnabled()) << down;
    }
    data.position = {530, 299};  // 101 down
    data.delta = {10, -1};
    scene.propagator->OnDrag(data);
    EXPECT_FALSE(scene.inner->IsEnabled());
    EXPECT_FALSE(scene.propagator->IsDraggingThisScroll());
    // The delta is left at (10, -1); only the position matters for this step.
    data.position = {530, 250};
    scene.propagator->OnDrag(data);
    EXPECT_FALSE(scene.inner->IsEnabled());  // until the end of this drag
    scene.propagator->OnEndDrag(data);
    EXPECT_TRUE(scene.inner->IsEnabled());
    EXPECT_TRUE(scene.propagator->IsDraggingThisScroll());

    std::vector<std::string> kinds;
    for (const auto& seen : scene.outer->seen) kinds.push_back(seen.kind);
    // The first begin and the two drags after it are the pinned ones. The OnDrag at 101 pixels
    // produces two entries, a second begin and then its own drag, so the outer view starts its
    // drag at the point of the hand-over. The drag to y 250 and the end follow.
    EXPECT_EQ(kinds, (std::vector<std::string>{"begin", "drag", "drag", "begin", "drag", "drag", "end"}));
    EXPECT_EQ(scene.outer->seen[2].position, (kiln::Vector2{500, 400}));  // still pinned at 100
    EXPECT_EQ(scene.outer->seen[3].position, (kiln::Vector2{530, 299}));  // the hand-over, unpinned
    EXPECT_EQ(scene.outer->seen[4].delta, (kiln::Vector2{10, -1}));
    // The end is passed on at its real position too, as the outer view owned the drag by then.
    EXPECT_EQ(scene.outer->seen[6].position, (kiln::Vector2{530, 250}));

    scene.outer->seen.clear();  // the next drag starts with the inner view again
    // This drag goes just 10 down, so its last event, the end, must be pinned again. That shows
    // the hand-over did not outlast its own drag.
    scene.Drag({{600, 390}}, data);
    EXPECT_EQ(scene.outer->seen.back().position, (kiln::Vector2{500, 400}));
}

}  // namespace
}  // namespace pitlune
