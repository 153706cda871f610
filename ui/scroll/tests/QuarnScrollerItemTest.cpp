/*
 * Checks a scroller item on its own, then a row of cells, then items inside a running list. A
 * small scene builds one 200 × 100 item under a canvas; the tests set its fields, call it directly
 * and run frames on a virtual clock where a change takes time. Selection and expansion report
 * through callbacks, while sizes are read back from the rectangle. The last test drags a whole
 * list, so that recycling reaches the item through the scroller.
 */
#include "ui/scroll/tests/ScrollTestKit.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <vector>

namespace pitlune {
namespace {

using kiln::Vector2;

// Members initialise in declaration order and each builds on the one before, so the world must
// stay first: the canvas needs its engine, the image its canvas, the item the image's object.
struct ItemScene {
    kiln::testing::TestWorld world;
    kiln::GameObject& canvas = [this]() -> kiln::GameObject& {
        kiln::GameObject& object = world.GetEngine().CreateGameObject("Canvas");
        object.AddComponent<kiln::Canvas>();
        return object;
    }();
    kiln::Image& image = scrolltest::MakeImage(canvas, "Item", {0, 0, 200, 100});
    QuarnScrollerItem& item = image.GetGameObject().AddComponent<QuarnScrollerItem>();
    Vector2 Size() { return item.RectTransform().GetSizeDelta(); }
};

TEST(QuarnScrollerItemTest, LabelCountsFromOneWithAFormatAndFromZeroWithout) {
    kiln::testing::TestWorld world;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("Item");
    object.SetActive(false);  // set up like designer data: the label is known when the item wakes
    kiln::GameObject& labelObject = world.GetEngine().CreateGameObject("Label", &object);
    kiln::EnsureRectTransform(labelObject);
    QuarnText& label = labelObject.AddComponent<QuarnText>();
    auto& item = object.AddComponent<QuarnScrollerItem>();
    item.m_itemText = &label;
    object.SetActive(true);
    item.SetIndex(0);
    EXPECT_EQ(label.GetText(), "Item 1");
    item.SetItemTextFormat("");
    // The index stays 0, so the new text can come only from the changed format.
    item.SetIndex(0);
    EXPECT_EQ(label.GetText(), "0");
}

TEST(QuarnScrollerItemTest, SelectionReportsOnlyUserChangesAndHonoursDeselection) {
    ItemScene scene;
    std::vector<int> reported;
    scene.item.SetSelectCallback([&](int index) { reported.push_back(index); });
    scene.item.SetIndex(4);
    scene.item.Select(true, true);  // from the scroller: silent
    EXPECT_TRUE(reported.empty());
    scene.item.ToggleSelected();  // selected, deselection not allowed: nothing
    EXPECT_TRUE(scene.item.IsSelected());
    EXPECT_TRUE(reported.empty());
    scene.item.m_allowDeselection = true;
    scene.item.ToggleSelected();
    EXPECT_FALSE(scene.item.IsSelected());
    // One entry, holding the item's index and not its new state; the silent selection and the
    // refused toggle left nothing behind.
    EXPECT_EQ(reported, (std::vector<int>{4}));
}

TEST(QuarnScrollerItemTest, ExpansionGrowsAtOnceOrOverTimeAndCallsBackOnce) {
    ItemScene scene;
    int expanded = 0;
    scene.item.SetExpandCallback([&](QuarnScrollerItem&) { ++expanded; });
    scene.item.m_useProceduralExpansion = true;
    scene.item.m_expansionTime = 0.0f;
    scene.item.SetIndex(0);
    scene.item.Expand(true);
    // The second call finds the item expanded already: no second callback, and the width stays at
    // 200 + 100 instead of reaching 400.
    scene.item.Expand(true);
    EXPECT_EQ(expanded, 1);
    EXPECT_EQ(scene.Size(), (Vector2{300, 100}));
    scene.item.Expand(false);
    EXPECT_EQ(scene.Size(), (Vector2{200, 100}));

    scene.item.m_expansionTime = 0.2f;
    scene.item.Expand(true);
    EXPECT_EQ(scene.Size(), (Vector2{200, 100}));  // the task starts from the base
    // Three frames are 0.05 s of the 0.2 s growth, so the width must lie strictly between the two
    // ends. The twenty frames after that, 0.33 s, run past the end.
    scene.world.RunFrames(3, 60.0);
    EXPECT_GT(scene.Size().x, 200.0f);
    EXPECT_LT(scene.Size().x, 300.0f);
    scene.world.RunFrames(20, 60.0);
    EXPECT_EQ(scene.Size(), (Vector2{300, 100}));
    scene.item.Expand(false);
    scene.world.RunFrames(20, 60.0);
    EXPECT_EQ(scene.Size(), (Vector2{200, 100}));
}

// The mended fault: an item given a new index while expanded took its expanded size as the
// base, so each recycle while expanded grew it by the expansion delta.
TEST(QuarnScrollerItemTest, RecyclingAnExpandedItemKeepsTheBaseFromBeforeTheExpansion) {
    for (float time : {0.0f, 0.2f}) {
        SCOPED_TRACE(time);
        ItemScene scene;
        scene.item.m_useProceduralExpansion = true;
        scene.item.m_expansionTime = time;
        scene.item.SetIndex(0);
        // Several rounds let a drifting base show: if 300 became the base, the next expansion
        // would reach 400 and the one after it 500.
        for (int recycle = 1; recycle <= 3; ++recycle) {
            scene.item.Expand(true);
            scene.world.RunFrames(20, 60.0);
            EXPECT_EQ(scene.Size(), (Vector2{300, 100}));
            // The expanded flag must drop within this call, but the size is read only after more
            // frames, because a timed collapse takes about twelve of them.
            scene.item.SetIndex(recycle);  // collapses
            EXPECT_FALSE(scene.item.IsExpanded());
            scene.world.RunFrames(20, 60.0);
            EXPECT_EQ(scene.Size(), (Vector2{200, 100}));
            EXPECT_EQ(scene.item.BaseSize(), (Vector2{200, 100}));
        }
        // Given a new index half-way through a collapse, the base stays as well.
        scene.item.Expand(true);
        scene.world.RunFrames(20, 60.0);
        scene.item.Expand(false);
        scene.world.RunFrames(2, 60.0);
        // Two frames into the collapse the width is neither 300 nor 200; taking it as the base
        // would leave the item too wide at the end.
        scene.item.SetIndex(9);
        scene.world.RunFrames(20, 60.0);
        EXPECT_EQ(scene.Size(), (Vector2{200, 100}));
    }
}

struct Cell : QuarnScrollRectRow::RowItem {
    // Declaring the copy constructor suppresses the implicit default one, so both are spelled out.
    Cell() = default;
    Cell(const Cell& other) = default;
    void OnIndexChanged(int index) override { shown = index; }
    // No index handed out here is -1, so a cell that was never told its index stands out.
    int shown = -1;
};

TEST(QuarnScrollerItemTest, RowTellsItsCellsRowTimesColumnsPlusColumn) {
    ItemScene scene;
    kiln::GameObject& cellTemplate = scene.world.GetEngine().CreateGameObject("Cell", &scene.canvas);
    kiln::EnsureRectTransform(cellTemplate);
    Cell& prefab = cellTemplate.AddComponent<Cell>();
    kiln::GameObject& rowObject = scene.world.GetEngine().CreateGameObject("Row", &scene.canvas);
    // Stays inactive until the prefab and the column count are set, because the cells are expected
    // as soon as the row is activated.
    rowObject.SetActive(false);
    kiln::EnsureRectTransform(rowObject);
    auto& row = rowObject.AddComponent<QuarnScrollRectRow>();
    row.m_buttonPrefab = &prefab;
    row.m_columns = 3;
    rowObject.SetActive(true);
    ASSERT_EQ(row.m_buttons.size(), 3u);
    row.SetIndex(4);
    std::vector<int> shown;
    // The cast holds because the row's cells are built from the Cell prefab. Row 4 of 3 columns
    // gives 4 × 3 + 0, 1 and 2.
    for (auto& cell : row.m_buttons) shown.push_back(static_cast<Cell*>(cell.Get())->shown);
    EXPECT_EQ(shown, (std::vector<int>{12, 13, 14}));
    // A row whose cells do not match its columns logs and leaves them.
    row.m_columns = 4;
    // Three cells now face four columns. Had the index gone through, the first cell would show 5 ×
    // 4 = 20.
    row.SetIndex(5);
    EXPECT_EQ(static_cast<Cell*>(row.m_buttons[0].Get())->shown, 12);
    EXPECT_EQ(scene.world.CountMessages(kiln::LogType::Error), 1u);
}

// Through the scroller: a view expanded and then recycled keeps its size.
TEST(QuarnScrollerItemTest, AViewExpandedInTheListReturnsToItsSizeWhenRecycled) {
    scrolltest::ListOptions o;
    o.items = 40;
    scrolltest::ListScene scene(o);
    // Only the template is configured, and before Start(), so the views must take these settings
    // from it.
    scene.item->m_useProceduralExpansion = true;
    scene.item->m_expansionTime = 0.0f;
    scene.Start();
    scene.scroll->m_advanced.m_inertia = false;
    scene.scroll->m_advanced.m_itemExpansionTime = 0.0f;  // not held in view
    for (int round = 0; round < 3; ++round) {
        QuarnScrollerItem* view = scene.scroll->Views()[2];
        view->Expand(true);
        EXPECT_EQ(view->RectTransform().GetSizeDelta().x, 300.0f);
        // 1400 pixels pass more than six items of 200 + 10, enough to recycle the expanded view,
        // and forty items leave room for three such drags.
        scene.finger().Drag(scene.At(900), scene.At(900) + scene.Forward(1400), 14);
        for (QuarnScrollerItem* v : scene.scroll->Views()) EXPECT_EQ(v->RectTransform().GetSizeDelta().x, 200.0f);
    }
}

}  // namespace
}  // namespace pitlune
