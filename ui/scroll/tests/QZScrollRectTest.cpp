/*
 * Runs the snapping scroller and its page dots inside a small simulated UI world, checking
 * spawning, selection, snapping, spacing and the dots. A scene builds canvas, viewport, content
 * and template, and leaves the scroller on an inactive object so that a test can set its fields
 * before waking it. After that a test spawns items, moves the list by finger, velocity or index,
 * runs frames and reads back the content's position and the selected index. The helper for the
 * dots builds its group in the same inactive-then-active way and must be wired into the scroller
 * before the scene wakes.
 */
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "ui/scroll/QZScrollRect.h"
#include "ui/scroll/tests/ScrollTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pitlune {
namespace {

using kiln::Vector2;

// A row that remembers its index and hides the indices it is told to.
struct Row : QZScrollRectItem {
    Row() = default;
    // Declaring the copy constructor suppresses the implicit default one, which is why both are
    // spelled out. Rows spawned from the template have to carry its `hidden` value: the page dot
    // test sets it on the template alone.
    Row(const Row& other) = default;
    // The base class still records the index, but its result is dropped: the returned false is
    // what makes the scroller hide the row and leave it out of its count. The default of -1
    // matches no spawned index, so such rows stay shown.
    bool SetIndex(int index) override {
        QZScrollRectItem::SetIndex(index);
        return index != hidden;
    }
    int hidden = -1;
};

// A scroll view 300 × 500 (vertical) or 500 × 300 (horizontal) with its pivot at the start
// corner, so the content's local position is its anchored position; items of 100 with spacing
// 20 (pitch 120) in a layout group that a size fitter grows.
struct QZScene {
    explicit QZScene(ScrollRectAlignment alignment, int children = 0, bool withHeader = false) {
        kiln::Engine& engine = world.GetEngine();
        engine.CreateGameObject("events").AddComponent<kiln::EventSystem>();
        kiln::GameObject& canvasObject = engine.CreateGameObject("Canvas");
        canvasObject.AddComponent<kiln::Canvas>();
        const bool vertical = alignment == ScrollRectAlignment::Vertical;
        viewport = &scrolltest::MakeImage(canvasObject, "Viewport", {0, 0, vertical ? 300.0f : 500.0f, vertical ? 500.0f : 300.0f});
        // The pivot goes to the top left corner for a vertical list and the bottom left for a
        // horizontal one. `Along()` relies on this: with the content anchored at that same edge, a
        // local position of 0 is the start of the list.
        viewport->GetRectTransform().SetLayout({0, 0}, {0, 0}, {0, vertical ? 500.0f : 0.0f},
                                               {vertical ? 300.0f : 500.0f, vertical ? 500.0f : 300.0f},
                                               {0, vertical ? 1.0f : 0.0f});
        kiln::GameObject& contentObject = engine.CreateGameObject("Content", &viewport->GetGameObject());
        content = &kiln::EnsureRectTransform(contentObject);
        kiln::HorizontalOrVerticalLayoutGroup* layout = nullptr;
        if (vertical) {
            content->SetLayout({0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
            layout = &contentObject.AddComponent<kiln::VerticalLayoutGroup>();
            contentObject.AddComponent<kiln::ContentSizeFitter>().SetVerticalFit(kiln::ContentSizeFitter::FitMode::PreferredSize);
        } else {
            content->SetLayout({0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f});
            layout = &contentObject.AddComponent<kiln::HorizontalLayoutGroup>();
            contentObject.AddComponent<kiln::ContentSizeFitter>().SetHorizontalFit(kiln::ContentSizeFitter::FitMode::PreferredSize);
        }
        layout->SetChildControl(false, false);
        layout->SetChildForceExpand(false, false);
        layout->SetSpacing(20);
        const Vector2 itemSize = vertical ? Vector2{300, 100} : Vector2{100, 300};
        // The header is made before the rows, so it is child 0 and pushes them to 1, 2, 3. It has
        // the size of a row and differs only in its ignore component.
        if (withHeader) {
            kiln::GameObject& header = engine.CreateGameObject("Header", &contentObject);
            kiln::EnsureRectTransform(header).SetSizeDelta(itemSize);
            header.AddComponent<QZScrollRectItemIgnore>();
        }
        for (int i = 0; i < children; ++i) existing.push_back(&MakeRow(contentObject, "Existing", itemSize));
        // The template sits under the canvas, not the content, so it is neither laid out nor
        // counted among the content's children.
        templateRow = &MakeRow(canvasObject, "Template", itemSize);
        scroll = &viewport->GetGameObject().AddComponent<kiln::ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(!vertical);
        scroll->SetVertical(vertical);
        kiln::GameObject& qzObject = engine.CreateGameObject("QZ", &viewport->GetGameObject());
        // Deactivated before the component is added, so that nothing wakes until `Wake()`. Options
        // such as the snap type, the automatic spacing or the page indicator are set in between.
        qzObject.SetActive(false);
        qz = &qzObject.AddComponent<QZScrollRect>();
        qz->m_scrollRect = scroll;
        qz->m_layoutGroup = layout;
        qz->m_templateItem = &templateRow->GetGameObject();
        qz->m_alignment = alignment;
    }
    Row& MakeRow(kiln::GameObject& parent, const char* name, Vector2 size) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name, &parent);
        kiln::EnsureRectTransform(object).SetSizeDelta(size);
        return object.AddComponent<Row>();
    }
    void Wake() { qz->GetGameObject().SetActive(true); }
    // The sign depends on the axis: scrolling forward raises y in a vertical list and lowers x in
    // a horizontal one, so item 2 at the start reads 240 or -240.
    float Along() const {
        const kiln::Vector3 local = content->GetTransform().GetLocalPosition();
        return qz->m_alignment == ScrollRectAlignment::Vertical ? local.y : local.x;
    }

    // The engine in here creates the objects that the pointers below refer to; as the first member
    // it is constructed before the constructor body uses it.
    kiln::testing::TestWorld world;
    kiln::Image* viewport = nullptr;
    kiln::RectTransform* content = nullptr;
    kiln::ScrollRect* scroll = nullptr;
    Row* templateRow = nullptr;
    std::vector<Row*> existing;
    QZScrollRect* qz = nullptr;
};

TEST(QZScrollRectTest, SpawningSkipsAnIgnoredHeaderAndReusesChildren) {
    QZScene scene(ScrollRectAlignment::Vertical, 3, true);
    scene.Wake();
    EXPECT_FALSE(scene.templateRow->GetGameObject().IsActiveSelf());
    // The size is that of the template along the axis, without the spacing: 100, not the pitch of
    // 120.
    EXPECT_EQ(scene.qz->ScrollItemSize(), 100.0f);
    scene.qz->SpawnItems(3);
    EXPECT_EQ(scene.qz->NumItemsInScroller(), 3);
    std::vector<int> indices;
    // An index is the child position within the content, with the ignored header counted in, so
    // the rows start at 1 although only three items are reported.
    for (Row* row : scene.existing) indices.push_back(row->Index());
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 3}));
    for (Row* row : scene.existing) EXPECT_TRUE(row->GetGameObject().IsActiveSelf());
    EXPECT_TRUE(scene.qz->Items().empty());  // only copies made by spawning are listed
    // Two more: copies of the template, at the next child positions.
    scene.qz->SpawnItems(5);
    EXPECT_EQ(scene.qz->NumItemsInScroller(), 5);
    ASSERT_EQ(scene.qz->Items().size(), 2u);
    EXPECT_EQ(scene.qz->Items()[0]->Index(), 4);
    EXPECT_EQ(scene.qz->Items()[1]->Index(), 5);
    // Fewer again: the surplus is hidden, not destroyed.
    scene.qz->SpawnItems(2);
    EXPECT_EQ(scene.qz->NumItemsInScroller(), 2);
    EXPECT_FALSE(scene.existing[2]->GetGameObject().IsActiveSelf());
    // One header, three rows that were there from the start and two copies make 6; shrinking to
    // two items leaves that number unchanged.
    EXPECT_EQ(scene.content->GetGameObject().GetChildCount(), 6u);
}

TEST(QZScrollRectTest, SelectionRaisesOnlyForListedChanges) {
    QZScene scene(ScrollRectAlignment::Vertical);
    scene.Wake();
    scene.qz->SpawnItems(4);
    std::vector<int> raised;
    auto handle = scene.qz->OnSelectedIndexChanged.Subscribe([&](int index, QZScrollRectItem* item) {
        raised.push_back(index);
        EXPECT_EQ(item, scene.qz->Items()[static_cast<std::size_t>(index)]);
    });
    // Four items give the indices 0 to 3. The first call raises the event, the second changes
    // nothing, and -1 and 9 lie outside the list, so they are stored without an event; that is why
    // the last index reads back as 9.
    scene.qz->SetSelectedIndex(2);
    scene.qz->SetSelectedIndex(2);
    scene.qz->SetSelectedIndex(-1);
    scene.qz->SetSelectedIndex(9);
    EXPECT_EQ(raised, (std::vector<int>{2}));
    EXPECT_EQ(scene.qz->SelectedIndex(), 9);
}

// A fling comes to rest on an item on either axis, the selection following the content.
TEST(QZScrollRectTest, SnappingSteersAFlingOntoAnItemOnBothAxes) {
    for (auto alignment : {ScrollRectAlignment::Vertical, ScrollRectAlignment::Horizontal}) {
        for (auto type : {QZScrollRect::SnapType::SnapToNearest, QZScrollRect::SnapType::SnapToNearestInCurrentDirection}) {
            // The tens digit is the alignment and the units digit the snap type, so a failure
            // names its combination.
            SCOPED_TRACE(static_cast<int>(alignment) * 10 + static_cast<int>(type));
            QZScene scene(alignment);
            scene.qz->m_snapType = type;
            scene.Wake();
            // Forty items make a content of 40 × 100 + 39 × 20 = 4780, which leaves 4280 to
            // scroll, so that the fling settles on an item and not against the end.
            scene.qz->SpawnItems(40);
            scene.world.RunFrame(60.0);
            const bool vertical = alignment == ScrollRectAlignment::Vertical;
            const float forward = vertical ? 1.0f : -1.0f;
            // A fling through the event system: the snapping waits for the drag to end.
            scrolltest::Finger finger{scene.world, 60.0};
            const Vector2 from = vertical ? Vector2{150, 100} : Vector2{400, 150};
            finger.Drag(from, from + (vertical ? Vector2{0, 250} : Vector2{-250, 0}), 5);
            EXPECT_FALSE(scene.qz->IsDragging());
            // Only one axis scrolls, so the sum is that axis's velocity for either alignment, and
            // the absolute value drops the direction.
            EXPECT_GT(std::abs(scene.scroll->GetVelocity().x + scene.scroll->GetVelocity().y), 100.0f);
            scene.world.RunFrames(240, 60.0);
            const float rest = scene.Along();
            // Turns the position into a count of items that is positive on both axes: a horizontal
            // rest at -360 gives -360 × -1 / 120 = 3. The tolerance below is two units, expressed
            // in items.
            const float items = rest * forward / 120.0f;
            EXPECT_NEAR(items, std::round(items), 2.0f / 120.0f) << rest;
            EXPECT_GT(items, 1.5f);  // it travelled
            EXPECT_EQ(scene.qz->SelectedIndex(), static_cast<int>(std::round(items)));
            // A position that is right at one moment could still be moving; ten more frames show
            // that the list has settled.
            scene.world.RunFrames(10, 60.0);
            EXPECT_NEAR(scene.Along(), rest, 0.5f);
        }
    }
}

TEST(QZScrollRectTest, ASlowFlingSnapsToTheNearestItemInEitherMode) {
    float rests[2] = {0, 0};
    int k = 0;
    for (auto type : {QZScrollRect::SnapType::SnapToNearest, QZScrollRect::SnapType::SnapToNearestInCurrentDirection}) {
        QZScene scene(ScrollRectAlignment::Vertical);
        scene.qz->m_snapType = type;
        scene.Wake();
        scene.qz->SpawnItems(12);
        // 200 lies between item 1 at 120 and item 2 at 240. Item 2 is 40 away and item 1 is 80
        // away, so both modes should end at 240 when the velocity is only 50.
        scene.content->SetAnchoredPosition({0, 200});
        scene.world.RunFrame(60.0);
        scene.scroll->SetVelocity({0, 50});
        scene.world.RunFrames(240, 60.0);
        rests[k++] = scene.Along();
    }
    EXPECT_NEAR(rests[0], 240.0f, 2.0f);
    EXPECT_NEAR(rests[1], rests[0], 0.5f);
}

TEST(QZScrollRectTest, SnapToIndexAndAnimateToIndexOnBothAxes) {
    {
        QZScene scene(ScrollRectAlignment::Vertical);
        scene.Wake();
        scene.qz->SpawnItems(10);
        scene.world.RunFrame(60.0);
        scene.qz->SnapToIndex(3, ScrollSnapAlignment::SnapToTop);
        // c = 120 × 10 − 500 = 700; the position b = 360 becomes the normalised 1 − 360 / 700,
        // which the scroll view maps over its true range (1180 − 500).
        EXPECT_NEAR(scene.scroll->GetVerticalNormalizedPosition(), 1.0f - 360.0f / 700.0f, 1e-5f);
        // The position is worked out from ten full pitches, 1200, while the content is 1180 long
        // because no spacing follows the last item. The list therefore stands at about 349.7, not
        // 360, and index 3 is still the selected one.
        EXPECT_NEAR(scene.Along(), 360.0f / 700.0f * 680.0f, 1e-2f);
        EXPECT_EQ(scene.qz->SelectedIndex(), 3);
        scene.qz->AnimateToIndex(5);
        scene.world.RunFrames(240, 60.0);
        // Item 5 starts at 5 × 120 = 600, within the 680 that can be scrolled. The tolerance is
        // wider than after a snap because the animation runs through the scroll view's own
        // movement.
        EXPECT_NEAR(scene.Along(), 600.0f, 6.0f);  // the scroll view coasts in frame steps
        EXPECT_EQ(scene.qz->SelectedIndex(), 5);
    }
    {
        QZScene scene(ScrollRectAlignment::Horizontal);
        scene.Wake();
        scene.qz->SpawnItems(10);
        scene.world.RunFrame(60.0);
        // The viewport's width (500) is the extent: centring item 6 puts it at 720 − (500 − 120) / 2.
        scene.qz->SnapToIndex(6, ScrollSnapAlignment::SnapToCenter);
        // The horizontal position counts up from the start, so 530 / 700 is used directly, where
        // the vertical one is subtracted from 1.
        EXPECT_NEAR(scene.scroll->GetHorizontalNormalizedPosition(), 530.0f / 700.0f, 1e-5f);
        scene.qz->AnimateToIndex(2);
        scene.world.RunFrames(240, 60.0);
        EXPECT_NEAR(scene.Along(), -240.0f, 6.0f);
    }
    // Items that do not fill the viewport: the list's start, on either axis.
    for (auto alignment : {ScrollRectAlignment::Vertical, ScrollRectAlignment::Horizontal}) {
        QZScene scene(alignment);
        scene.Wake();
        scene.qz->SpawnItems(3);
        scene.world.RunFrame(60.0);
        // Three items give 3 × 120 − 500 = -140, so there is no range to divide by. Even a request
        // for the bottom must yield a real number and leave the list at 0.
        scene.qz->SnapToIndex(2, ScrollSnapAlignment::SnapToBottom);
        const Vector2 normalised = scene.scroll->GetNormalizedPosition();
        EXPECT_FALSE(std::isnan(normalised.x) || std::isnan(normalised.y));
        scene.world.RunFrames(30, 60.0);
        EXPECT_NEAR(scene.Along(), 0.0f, 1e-3f);
    }
}

TEST(QZScrollRectTest, AutoSpacingFitsOneItemToTheScreen) {
    QZScene scene(ScrollRectAlignment::Horizontal);
    scene.world.Host().SetScreenSize(1080, 1920);
    // Screen size, template width and the switch must all be in place before waking, since the
    // spacing is read back straight afterwards with no spawn and no frame between.
    scene.templateRow->RectTransform().SetSizeDelta({600, 300});
    scene.qz->m_autoSpacingToScreenSize = true;
    scene.Wake();
    // (1080 − 600) × 0.5 − 30 = 210, lowered to the largest 200.
    EXPECT_EQ(static_cast<kiln::HorizontalLayoutGroup*>(scene.qz->m_layoutGroup.Get())->GetSpacing(), 200.0f);
}

struct DotScene {
    explicit DotScene(QZScene& scene) {
        kiln::Engine& engine = scene.world.GetEngine();
        kiln::GameObject& holder = engine.CreateGameObject("Dots");
        holder.SetActive(false);
        kiln::GameObject& parentObject = engine.CreateGameObject("Row", &holder);
        kiln::EnsureRectTransform(parentObject);
        parent = &parentObject.AddComponent<kiln::HorizontalLayoutGroup>();
        kiln::GameObject& dotTemplate = engine.CreateGameObject("Dot", &holder);
        kiln::EnsureRectTransform(dotTemplate);
        auto& dot = dotTemplate.AddComponent<QZScrollRectPageIndicator>();
        // The highlight is a child of the template dot, so each copied dot has one of its own to
        // switch.
        dot.m_highlightObject = &engine.CreateGameObject("Highlight", &dotTemplate);
        group = &holder.AddComponent<QZScrollRectPageIndicatorGroup>();
        group->m_pageIndicatorTemplate = &dotTemplate;
        group->m_indicatorParent = parent;
        // Activated last, once the group has its template and parent.
        holder.SetActive(true);
    }
    // Which dots are shown, and which of them is highlighted.
    std::vector<bool> Highlights() const {
        std::vector<bool> out;
        for (QZScrollRectPageIndicator* dot : group->Indicators()) {
            if (dot->GetGameObject().IsActiveSelf()) out.push_back(dot->m_highlightObject->IsActiveSelf());
        }
        return out;
    }
    kiln::HorizontalLayoutGroup* parent = nullptr;
    QZScrollRectPageIndicatorGroup* group = nullptr;
};

TEST(QZScrollRectTest, PageDotsFollowTheShownItemsAndTheSelection) {
    QZScene scene(ScrollRectAlignment::Horizontal);
    DotScene dots(scene);
    scene.qz->m_pageIndicator = dots.group;
    scene.templateRow->hidden = 2;  // this index hides its row: one dot fewer
    scene.Wake();
    scene.qz->SpawnItems(5);
    EXPECT_EQ(scene.qz->NumItemsInScroller(), 4);
    // Index 2 is hidden, so five spawned items give four dots, and the first one is lit before
    // anything has been selected.
    EXPECT_EQ(dots.Highlights(), (std::vector<bool>{true, false, false, false}));
    scene.qz->SetSelectedIndex(3);
    EXPECT_EQ(dots.Highlights(), (std::vector<bool>{false, false, false, true}));
    scene.qz->SpawnItems(2);
    // Index 3 was selected but only two dots remain, so the highlight returns to the first.
    EXPECT_EQ(dots.Highlights(), (std::vector<bool>{true, false}));
    // No frame has run since the list shrank, so surplus dots must leave the parent at once. The
    // template is held elsewhere and does not count.
    EXPECT_EQ(dots.parent->GetGameObject().GetChildCount(), 2u);
    EXPECT_FALSE(dots.group->m_pageIndicatorTemplate->IsActiveSelf());
    // Growing again in the same frame counts the dots just removed as gone.
    dots.group->SetNumItemsInScroll(1);
    dots.group->SetNumItemsInScroll(3);
    EXPECT_EQ(dots.Highlights(), (std::vector<bool>{true, false, false}));
}

}  // namespace
}  // namespace pitlune
