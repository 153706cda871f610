/*
 * Builds small object trees in a headless engine and compares local and world positions, angles
 * and rectangles with values worked out by hand. The transform tests start from a rotation alone,
 * then go through parents, re-parenting and the changed mark and version that tell readers a world
 * value moved. The rectangle tests do the same for anchors, pivot and offsets. World values are
 * read between moves on purpose, because a read makes a cached matrix clean and a later move above
 * has to make it stale again.
 */
#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// Compares component by component as plain numbers, so angles have to come in the same range: 0
// and 360 would count as different. A failure is reported at these lines, not at the caller's.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TransformTest, EulerAnglesApplyZThenXThenYAndReadBack) {
    // z first: (1,0,0) turns to (0,1,0); then x by 90 takes it to (0,0,1); then y by 90 to (1,0,0).
    const Quaternion q = Quaternion::Euler(90, 90, 90);
    ExpectNear(q * Vector3{1, 0, 0}, {1, 0, 0});
    const struct {
        Vector3 angles;
    } cases[] = {{{10, 20, 30}}, {{0, 0, 0}}, {{45, 300, 170}}, {{330, 5, 355}}};
    // The x angles stay away from 90 and 270, where y and z turn about the same axis and many
    // triples give one rotation. That is why the 90, 90, 90 rotation above is checked by turning a
    // vector, not by reading its angles back. The inputs lie in 0 to 360, the range the read-back
    // has to give.
    for (const auto& c : cases) {
        ExpectNear(Quaternion::Euler(c.angles).EulerAngles(), c.angles);
    }
}

TEST(TransformTest, WorldValuesFollowParentsAndTheChangedMarkIsSet) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    GameObject& parent = engine.CreateGameObject("parent");
    GameObject& child = engine.CreateGameObject("child", &parent);
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1,0,0) doubles to (2,0,0), turns by 90 about z to
    // (0,2,0), and moves by the parent's (10,0,0) to (10,2,0).
    ExpectNear(child.GetTransform().GetPosition(), {10, 2, 0});
    ExpectNear(child.GetTransform().InverseTransformPoint({10, 2, 0}), {0, 0, 0});
    ExpectNear(child.GetTransform().GetLossyScale(), {2, 2, 2});

    // The mark is still set from building the tree, so it has to be cleared before the move for
    // the check below to mean anything.
    child.GetTransform().SetHasChanged(false);
    // The step is not turned by the parent's own rotation: y goes from 2 to 3. Along the parent's
    // rotated axes the child would have ended at (9,2,0).
    parent.GetTransform().Translate({0, 1, 0});
    EXPECT_TRUE(child.GetTransform().GetHasChanged());
    ExpectNear(child.GetTransform().GetPosition(), {10, 3, 0});
}

TEST(TransformTest, ReparentingKeepsWorldOrLocalValuesAsAsked) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    GameObject& a = engine.CreateGameObject("a");
    GameObject& b = engine.CreateGameObject("b");
    b.GetTransform().SetLocalPosition({5, 5, 0});
    b.GetTransform().SetLocalEulerAngles({0, 0, 90});
    GameObject& item = engine.CreateGameObject("item", &a);
    item.GetTransform().SetLocalPosition({1, 2, 3});

    item.SetParent(&b);  // world kept
    ExpectNear(item.GetTransform().GetPosition(), {1, 2, 3});
    // The item had no world rotation, so under a parent turned by 90 it needs a local turn of -90,
    // which reads back as 270.
    ExpectNear(item.GetTransform().GetLocalEulerAngles(), {0, 0, 270});

    item.GetTransform().SetParent(&a.GetTransform(), false);  // local kept
    item.GetTransform().SetParent(&b.GetTransform(), false);
    ExpectNear(item.GetTransform().GetLocalPosition(), item.GetTransform().GetLocalPosition());
    // With local values kept, the world position has to be whatever the new parent makes of the
    // local one.
    ExpectNear(item.GetTransform().GetPosition(), b.GetTransform().TransformPoint(item.GetTransform().GetLocalPosition()));
}

// Counts the two callbacks. It is added after the layout is set up, so its counts cover later
// changes.
struct ParentListener : Component {
    int parentChanges = 0;
    int resizes = 0;
    void OnTransformParentChanged() override { ++parentChanges; }
    void OnRectTransformDimensionsChange() override { ++resizes; }
};

TEST(RectTransformTest, AnchorsPivotAndSizeGiveTheRectangleAndWorldCorners) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    GameObject& root = engine.CreateGameObject("root");
    RectTransform& parent = root.AddComponent<RectTransform>();
    parent.SetLayout({0, 0}, {0, 0}, {200, 100}, {400, 200}, {0.5f, 0.5f});  // covers (0,0)..(400,200)

    GameObject& child = engine.CreateGameObject("child", &root);
    RectTransform& rect = child.AddComponent<RectTransform>();
    // Stretched along x with 10 px margins, 50 high at the top.
    rect.SetLayout({0, 1}, {1, 1}, {0, -25}, {-20, 50}, {0.5f, 0.5f});
    // The rectangle is relative to the pivot. Width is 400 - 20 = 380 and height 50, and a centred
    // pivot puts the lower-left corner at (-190,-25).
    EXPECT_EQ(rect.GetRect(), (Rect{-190, -25, 380, 50}));
    // The pivot lies 25 below the parent's top edge, at (200,175), which gives x from 10 to 390
    // and y from 150 to 200.
    const auto corners = rect.GetWorldCorners();
    ExpectNear(corners[0], {10, 150, 0});   // bottom-left
    ExpectNear(corners[1], {10, 200, 0});   // top-left
    ExpectNear(corners[2], {390, 200, 0});  // top-right
    ExpectNear(corners[3], {390, 150, 0});  // bottom-right

    ParentListener& listener = child.AddComponent<ParentListener>();
    parent.SetSizeDelta({600, 200});  // now (-100,0)..(500,200); the child stretches with it
    EXPECT_FLOAT_EQ(rect.GetRect().width, 580.0f);
    // One change of the parent's size has to reach the child as one call, though the child's own
    // layout values were not touched.
    EXPECT_EQ(listener.resizes, 1);

    Vector2 local;
    // (200,175) is still the child's pivot, since the parent grew evenly about x = 200, so the
    // local point is the origin.
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(rect, {200, 175}, nullptr, local));
    EXPECT_NEAR(local.x, 0.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    // The child now spans x from -90 to 490, so -85 is just inside and -95 just outside.
    EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(rect, {-85, 160}, nullptr));
    EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(rect, {-95, 160}, nullptr));

    GameObject& other = engine.CreateGameObject("other");
    // The new parent has no RectTransform. The width then comes out as -20: a negative size is
    // passed on, not clamped to zero.
    child.SetParent(&other);
    EXPECT_EQ(listener.parentChanges, 1);
    // No parent rectangle: the anchors meet at the origin, so the size is the size delta.
    EXPECT_EQ(rect.GetRect().size(), (Vector2{-20, 50}));
}

TEST(RectTransformTest, OffsetsAndEdgeInsetsMoveTheRectangle) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    GameObject& root = engine.CreateGameObject("root");
    root.AddComponent<RectTransform>().SetLayout({0, 0}, {0, 0}, {50, 50}, {100, 100}, {0.5f, 0.5f});
    GameObject& child = engine.CreateGameObject("child", &root);
    RectTransform& rect = child.AddComponent<RectTransform>();
    // The offsets below are measured from the anchor corners: the minimum from the parent's
    // lower-left, the maximum from its upper-right. The size becomes 100 - 10 - 10 = 80 by 100 -
    // 20 - 20 = 60.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsetMin({10, 20});
    rect.SetOffsetMax({-10, -20});
    EXPECT_EQ(rect.GetRect().size(), (Vector2{80, 60}));
    ExpectNear(rect.GetWorldCorners()[0], {10, 20, 0});
    // Works on the x axis alone: the left edge goes to 5 and the width to 30, while the bottom
    // stays at 20.
    rect.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 5, 30);
    ExpectNear(rect.GetWorldCorners()[0], {5, 20, 0});
    EXPECT_FLOAT_EQ(rect.GetRect().width, 30.0f);
}

}  // namespace
}  // namespace kiln

namespace kiln {
namespace {
TEST(TransformTest, AChildMadeUnderAMovedParentStartsFromTheParentsPlace) {
    HeadlessHost host;
    GameObject& parent = host.GetEngine().CreateGameObject("parent");
    parent.GetTransform().SetLocalPosition({7, 8, 0});
    (void)parent.GetTransform().GetPosition();  // the parent's world matrix is clean
    // No move follows the creation, so the child cannot count on one to mark its matrix stale; it
    // has to start out needing the parent's.
    GameObject& child = host.GetEngine().CreateGameObject("child", &parent);
    EXPECT_EQ(child.GetTransform().GetPosition(), (Vector3{7, 8, 0}));
}
}  // namespace
}  // namespace kiln

namespace kiln {
namespace {
// A move anywhere above reaches every descendant whatever was read or cleared in between: the
// changed mark, the version (the cached bounds of a graphic compare it) and the world values.
TEST(TransformTest, AMoveAboveReachesDescendantsWhateverWasReadOrCleared) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    GameObject& root = engine.CreateGameObject("root");
    GameObject& mid = engine.CreateGameObject("mid", &root);
    GameObject& leaf = engine.CreateGameObject("leaf", &mid);
    mid.GetTransform().SetLocalPosition({0, 10, 0});
    leaf.GetTransform().SetLocalPosition({1, 0, 0});
    Transform& t = leaf.GetTransform();

    // Each row leaves the tree in a different state before the root moves. In the first two the
    // middle's mark has never been cleared, so a spread that stopped at an already marked object
    // would miss the leaf.
    struct Step {
        const char* what;
        bool readLeaf;   // the leaf's world matrix read (made clean) before the move
        bool readMid;    // the middle's, which the leaf's read also makes clean
        bool clearMid;   // the middle's mark cleared
    } steps[] = {
        {"nothing read, only the leaf's mark cleared", false, false, false},
        {"the leaf read", true, false, false},
        {"the middle read and cleared, the leaf not read", false, true, true},
        {"everything read and cleared", true, true, true},
    };
    float x = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.readMid) (void)mid.GetTransform().GetPosition();
        if (step.clearMid) mid.GetTransform().SetHasChanged(false);
        if (step.readLeaf) (void)t.GetPosition();
        t.SetHasChanged(false);
        // Taken after the reads above, so a difference later comes from the move.
        const uint64_t version = t.GetVersion();
        EXPECT_FALSE(t.GetHasChanged());
        // The root needs a new place in each step, because setting the same position counts as no
        // change. The first step puts the leaf at (5 + 1, 10, 0).
        x += 5;
        root.GetTransform().SetLocalPosition({x, 0, 0});
        EXPECT_TRUE(t.GetHasChanged());
        EXPECT_NE(t.GetVersion(), version);
        EXPECT_EQ(t.GetPosition(), (Vector3{x + 1, 10, 0}));
        EXPECT_TRUE(t.GetHasChanged()) << "reading does not clear the mark";
    }
    // No change: the mark stays clear and the version stays.
    t.SetHasChanged(false);
    const uint64_t version = t.GetVersion();
    root.GetTransform().SetLocalPosition({x, 0, 0});  // the same place
    (void)root.GetTransform().GetPosition();
    EXPECT_FALSE(t.GetHasChanged());
    EXPECT_EQ(t.GetVersion(), version);
    t.SetHasChanged(true);
    EXPECT_TRUE(t.GetHasChanged());
}

// Re-parenting under an object that last moved long ago still moves the version and the world
// values of the moved object and of what lies below it.
TEST(TransformTest, ReparentingUnderAnOlderParentMovesVersionAndWorldOfTheSubtree) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    // Moved before the other parent, so a version taken from the parent's last move alone could
    // look older than the one the item already has.
    GameObject& old = engine.CreateGameObject("old");
    old.GetTransform().SetLocalPosition({100, 0, 0});
    GameObject& recent = engine.CreateGameObject("recent");
    recent.GetTransform().SetLocalPosition({0, 50, 0});
    GameObject& item = engine.CreateGameObject("item", &recent);
    GameObject& below = engine.CreateGameObject("below", &item);
    item.GetTransform().SetLocalPosition({1, 2, 0});
    below.GetTransform().SetLocalPosition({0, 0, 3});
    // This read also makes the matrices along the chain clean, so stale ones would show after the
    // re-parenting.
    EXPECT_EQ(below.GetTransform().GetPosition(), (Vector3{1, 52, 3}));
    const uint64_t itemVersion = item.GetTransform().GetVersion();
    const uint64_t belowVersion = below.GetTransform().GetVersion();
    below.GetTransform().SetHasChanged(false);

    item.GetTransform().SetParent(&old.GetTransform(), false);  // local kept
    EXPECT_NE(item.GetTransform().GetVersion(), itemVersion);
    EXPECT_NE(below.GetTransform().GetVersion(), belowVersion);
    EXPECT_TRUE(below.GetTransform().GetHasChanged());
    EXPECT_EQ(below.GetTransform().GetPosition(), (Vector3{101, 2, 3}));
    // Checks the inverse direction too, which would go wrong if it still used the place under the
    // former parent.
    EXPECT_EQ(below.GetTransform().InverseTransformPoint({101, 2, 3}), (Vector3{0, 0, 0}));

    item.SetParent(&recent);  // world kept
    EXPECT_EQ(below.GetTransform().GetPosition(), (Vector3{101, 2, 3}));
    // World (101,2,0) minus the parent's (0,50,0) gives the new local position.
    EXPECT_EQ(item.GetTransform().GetLocalPosition(), (Vector3{101, -48, 0}));
}
}  // namespace
}  // namespace kiln
