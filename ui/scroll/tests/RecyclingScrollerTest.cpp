/*
 * Checks a scroll view that keeps one placeholder per model but gives real views only to
 * placeholders near the viewport. Models go to the decorator, which puts placeholders into the
 * content; the layout group places them, and a refresh in the next frame moves views between
 * placeholders and the pool. The scene recomputes from the actual positions which placeholders
 * should hold a view, and the tests compare that set with the real one. An edit or a direct scroll
 * therefore needs a frame before the holders are read.
 */
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "ui/scroll/RecyclingScroller.h"
#include "ui/scroll/tests/ScrollTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

namespace UI::RecyclingScroller {
namespace {

using kiln::Vector2;

// Both fields are public so that the size delegate can read the height straight from the model;
// the kind comes back as its type.
struct Model : IScrollerItemModel {
    explicit Model(int kind = 0, float height = 100) : kind(kind), height(height) {}
    int32_t Type() const override { return kind; }
    int kind;
    float height;
};

// A real view: a rectangle that remembers its model.
struct TestEnsembleView : kiln::Component, IEnsembleView {
    bool IsVisible() const override { return visible; }
    void SetIsVisible(bool value) override { visible = value; }
    kiln::RectTransform& RectTransform() override { return kiln::EnsureRectTransform(GetGameObject()); }
    const ModelPtr& Model() const override { return model; }
    void SetModel(ModelPtr value) override { model = std::move(value); }
    IScrollerItemView* GetActiveView() override { return nullptr; }
    bool visible = true;
    ModelPtr model;
};

// One object plays three roles: it makes views for the pool, makes placeholders, and tells the
// size a model needs.
struct Factories : IEnsembleViewFactory, IPlaceholderViewFactory, IPlaceholderViewSizeDelegate {
    explicit Factories(kiln::Engine& engine) : engine(engine) {}
    IEnsembleView& MakeEnsembleView() override {
        // Counts real constructions only, so a view reused from the pool leaves the number
        // unchanged.
        ++viewsMade;
        kiln::GameObject& object = engine.CreateGameObject("View");
        kiln::EnsureRectTransform(object).SetSizeDelta({300, 100});
        return object.AddComponent<TestEnsembleView>();
    }
    IPlaceholderView& MakePlaceholderView() override {
        kiln::GameObject& object = engine.CreateGameObject("Placeholder");
        kiln::EnsureRectTransform(object);
        return object.AddComponent<UIPlaceholderView>();
    }
    Vector2 GetSizeForModel(const IScrollerItemModel& model) override {
        // The cast holds because the tests put nothing but Model objects into the list. The width
        // is a field because the grid scene narrows it to its cell width.
        return {width, static_cast<const Model&>(model).height};
    }
    kiln::Engine& engine;
    int viewsMade = 0;
    float width = 300;
};

// A vertical scroll view 300 × 500 with its pivot at its centre, over a content that a
// vertical layout group (or a grid) stacks from the top and a size fitter grows.
struct RecyclingScene {
    explicit RecyclingScene(bool grid = false) {
        kiln::Engine& engine = world.GetEngine();
        engine.CreateGameObject("events").AddComponent<kiln::EventSystem>();
        kiln::GameObject& canvasObject = engine.CreateGameObject("Canvas");
        canvasObject.AddComponent<kiln::Canvas>();
        viewport = &pitlune::scrolltest::MakeImage(canvasObject, "Viewport", {0, 0, 300, 500});
        // With the pivot at the centre, the viewport's local space runs from -150 to 150 across
        // and from -250 to 250 upwards; the live area test counts from that centre.
        viewport->GetRectTransform().SetLayout({0, 0}, {0, 0}, {150, 250}, {300, 500}, {0.5f, 0.5f});
        kiln::GameObject& contentObject = engine.CreateGameObject("Content", &viewport->GetGameObject());
        content = &kiln::EnsureRectTransform(contentObject);
        // Anchored and pivoted at the viewport's top edge, so a positive y lifts the content and
        // brings later items into view.
        content->SetLayout({0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
        if (grid) {
            auto& layout = contentObject.AddComponent<kiln::GridLayoutGroup>();
            layout.SetCellSize({100, 100});
            layout.SetSpacing({0, 10});
            layout.SetConstraint(kiln::GridLayoutGroup::Constraint::FixedColumnCount, 3);
            factories.width = 100;
        } else {
            auto& layout = contentObject.AddComponent<kiln::VerticalLayoutGroup>();
            // The group only positions its children; their sizes stay as the size delegate gives
            // them, which the varied heights depend on.
            layout.SetChildControl(false, false);
            layout.SetChildForceExpand(false, false);
            layout.SetSpacing(10);
        }
        contentObject.AddComponent<kiln::ContentSizeFitter>().SetVerticalFit(kiln::ContentSizeFitter::FitMode::PreferredSize);
        scroll = &viewport->GetGameObject().AddComponent<kiln::ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        kiln::GameObject& poolObject = engine.CreateGameObject("Pool", &canvasObject);
        poolTransform = &kiln::EnsureRectTransform(poolObject);
        pool = std::make_unique<EnsembleViewPool>(*poolTransform, factories);
        decorator = std::make_unique<UIRecyclingScrollRectDecorator>(*scroll, *content, factories, factories, *pool, 0.8f);
        decorator->Subscribe();
        // Counts finished refreshes. The frame run below, with the list still empty, must not add
        // to it, since the tests expect 0 before the first frame after their edits.
        decorator->SetOnVisibleViewsUpdated([this] { ++refreshes; });
        world.RunFrame(60.0);
    }
    std::vector<ModelPtr> Models(int count, bool varied = false) {
        std::vector<ModelPtr> models;
        // Kinds run 0, 1, 2, 0 and so on; varied heights repeat 40, 77, 114, 151, 188.
        for (int i = 0; i < count; ++i) models.push_back(std::make_shared<Model>(i % 3, varied ? 40.0f + 37.0f * static_cast<float>(i % 5) : 100.0f));
        return models;
    }
    void ScrollTo(float y) {
        // Moves the content directly, without an input event, so the frame that follows has to
        // notice the change and refresh.
        content->SetAnchoredPosition({0, y});
        world.RunFrame(60.0);
    }
    // The positions holding a view, and those the rule of the live area picks over the whole list.
    std::set<int> Holders() {
        std::set<int> out;
        for (int i = 0; i < static_cast<int>(decorator->Count()); ++i) {
            IPlaceholderView* placeholder = nullptr;
            // The result can be ignored because i stays below Count(), so the pointer is set
            // before it is used.
            decorator->TryGetViewAt(i, placeholder);
            if (placeholder->HasView()) out.insert(i);
        }
        return out;
    }
    // Works out the live set by looking at every placeholder, independently of how the decorator
    // finds it, so it can serve as the reference for the windowed search.
    std::set<int> ExpectedLive() {
        std::set<int> out;
        for (int i = 0; i < static_cast<int>(decorator->Count()); ++i) {
            IPlaceholderView* placeholder = nullptr;
            decorator->TryGetViewAt(i, placeholder);
            kiln::RectTransform& rect = placeholder->RectTransform();
            const kiln::Vector3 p = viewport->GetTransform().InverseTransformPoint(rect.GetTransform().GetPosition());
            const Vector2 size = rect.GetRect().size();
            // 240 and 400 are 0.8 of the viewport's 300 and 500, the factor given to the
            // decorator, measured each way from the centre. The position is taken as the
            // placeholder's centre, and one that merely touches the border stays out.
            if (p.x + size.x / 2 > -240 && p.x - size.x / 2 < 240 && p.y + size.y / 2 > -400 && p.y - size.y / 2 < 400) {
                out.insert(i);
            }
        }
        return out;
    }

    // Order matters: the factories need the world's engine, and destruction runs backwards, so the
    // decorator goes before the pool it refers to, and both go before the world.
    kiln::testing::TestWorld world;
    Factories factories{world.GetEngine()};
    kiln::Image* viewport = nullptr;
    kiln::RectTransform* content = nullptr;
    kiln::ScrollRect* scroll = nullptr;
    kiln::RectTransform* poolTransform = nullptr;
    std::unique_ptr<EnsembleViewPool> pool;
    std::unique_ptr<UIRecyclingScrollRectDecorator> decorator;
    int refreshes = 0;
};

TEST(RecyclingScrollerTest, FiftyModelsGetViewsOnlyInTheLiveArea) {
    RecyclingScene scene;
    scene.decorator->AddViews(scene.Models(50));
    EXPECT_EQ(scene.decorator->Count(), 50u);
    EXPECT_EQ(scene.content->GetGameObject().GetChildCount(), 50u);
    EXPECT_EQ(scene.factories.viewsMade, 0);  // the refresh waits for the next frame
    scene.world.RunFrame(60.0);
    EXPECT_EQ(scene.refreshes, 1);
    // Items of 100 with spacing 10 from the viewport's top (250): the live area reaches 400
    // below the viewport's centre, so positions 0 to 5 overlap it (position 6 starts at -410).
    EXPECT_EQ(scene.Holders(), scene.ExpectedLive());
    // Fixed numbers beside the computed set, so that a mistake in ExpectedLive itself would show.
    EXPECT_EQ(scene.Holders(), (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(scene.factories.viewsMade, 6);
    // Placeholders without a view still take up their full length, and there is no spacing after
    // the last one: 5000 + 490 = 5490.
    EXPECT_EQ(scene.content->GetSizeDelta().y, 50 * 100 + 49 * 10.0f);
}

TEST(RecyclingScrollerTest, ScrollingReusesTheLastReleasedViewWithoutTheFactory) {
    RecyclingScene scene;
    scene.decorator->AddViews(scene.Models(50));
    scene.world.RunFrame(60.0);
    // At 2000 the top of position i lies at 2250 - 110i, so positions 16 to 24 are live.
    scene.ScrollTo(2000);  // fills the window in the middle of the list
    const int made = scene.factories.viewsMade;
    const std::set<int> before = scene.Holders();
    EXPECT_EQ(before, scene.ExpectedLive());
    IPlaceholderView* leaving = nullptr;
    scene.decorator->TryGetViewAt(*before.begin(), leaving);
    // Remember the view before scrolling, because its placeholder will have given it up
    // afterwards.
    IEnsembleView* released = leaving->EnsembleView();
    // 110 is one item plus its spacing, so the live set moves from 16 to 24 on to 17 to 25.
    scene.ScrollTo(2110);  // one item further: one leaves at the top, one enters below
    const std::set<int> after = scene.Holders();
    EXPECT_EQ(after, scene.ExpectedLive());
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(scene.factories.viewsMade, made);
    EXPECT_FALSE(leaving->HasView());
    IPlaceholderView* entering = nullptr;
    scene.decorator->TryGetViewAt(*after.rbegin(), entering);
    // Position 25 must receive the very view that position 16 gave up, so releasing has to come
    // before taking. The next check makes sure it shows the new model.
    EXPECT_EQ(entering->EnsembleView(), released);
    EXPECT_EQ(released->Model(), entering->Model());
    // A drag through the event system moves the content and refreshes at once.
    int scrolled = 0;
    scene.decorator->SetOnScrollChanged([&] { ++scrolled; });
    pitlune::scrolltest::Finger finger{scene.world, 60.0};
    // Dragging up the screen moves the content up, towards later items.
    finger.Drag({150, 100}, {150, 400}, 6);
    EXPECT_GT(scrolled, 0);
    EXPECT_EQ(scene.Holders(), scene.ExpectedLive());
}

TEST(RecyclingScrollerTest, SeveralChangesInAFrameMakeOneRefresh) {
    RecyclingScene scene;
    scene.decorator->AddViews(scene.Models(10));
    scene.decorator->AddView(std::make_shared<Model>());
    scene.decorator->UpdateViewAt(0, std::make_shared<Model>(2));
    scene.decorator->MoveView(1, 2);
    scene.decorator->RemoveViewAt(3);
    EXPECT_EQ(scene.refreshes, 0);
    // More frames than needed, to show that the one refresh is not followed by another. The count
    // is 10 + 1 - 1, as the update and the move leave it alone.
    scene.world.RunFrames(3, 60.0);
    EXPECT_EQ(scene.refreshes, 1);
    EXPECT_EQ(scene.decorator->Count(), 10u);
    EXPECT_EQ(scene.Holders(), scene.ExpectedLive());
}

TEST(RecyclingScrollerTest, ListEditsAtTheirEdgesAndByIdentity) {
    RecyclingScene scene;
    std::vector<ModelPtr> models = scene.Models(3);
    scene.decorator->AddViews(models);
    scene.world.RunFrame(60.0);
    // The nearest invalid positions on either side of a list of three; both edits must be ignored.
    for (int index : {-1, 3}) {
        scene.decorator->UpdateViewAt(index, std::make_shared<Model>());
        scene.decorator->RemoveViewAt(index);
    }
    EXPECT_EQ(scene.decorator->GetModels(), models);
    const ModelPtr m = std::make_shared<Model>();
    scene.decorator->AddViewAt(0, m);  // appended, then exchanged with the first
    EXPECT_EQ(scene.decorator->GetModels(), (std::vector<ModelPtr>{m, models[1], models[2], models[0]}));
    // The child order must follow the model order, because the layout group stacks by child order.
    EXPECT_EQ(scene.content->GetGameObject().GetChild(0).GetComponent<UIPlaceholderView>()->Model(), m);
    // A copy with equal fields is not found: models are compared by pointer, not by content.
    EXPECT_EQ(scene.decorator->IndexOf(std::make_shared<Model>(*static_cast<Model*>(m.get()))), -1);
    EXPECT_EQ(scene.decorator->IndexOf(models[0]), 3);
    // Position 7 does not exist among four models, and the answer is a zero offset.
    EXPECT_EQ(scene.decorator->GetLocalPositionOfIndex(7, ScrollSnapAlignment::SnapToTop), (Vector2{0, 0}));
    // Lets the layout settle: four items make 4 × 100 + 3 × 10 = 430, shorter than the viewport's
    // 500.
    scene.world.RunFrame(60.0);
    // A content no more than a unit longer than the viewport: the position goes to 0.
    scene.decorator->SnapToIndex(2, ScrollSnapAlignment::SnapToTop);
    EXPECT_EQ(scene.scroll->GetVerticalNormalizedPosition(), 0.0f);
    // Removing everything hands every view back to the pool and empties the content.
    const int holding = static_cast<int>(scene.Holders().size());
    scene.decorator->RemoveAllViews();
    EXPECT_EQ(scene.content->GetGameObject().GetChildCount(), 0u);
    EXPECT_EQ(static_cast<int>(scene.pool->AvailableCount()), holding);
}

TEST(RecyclingScrollerTest, SnapToIndexPutsThePlaceholderAtTheOffset) {
    RecyclingScene scene;
    scene.decorator->AddViews(scene.Models(50));
    scene.world.RunFrame(60.0);
    // The bottom alignment has to come last, because the check after the loop relies on the scroll
    // position it leaves behind.
    for (auto alignment : {ScrollSnapAlignment::SnapToTop, ScrollSnapAlignment::SnapToCenter, ScrollSnapAlignment::SnapToBottom}) {
        scene.decorator->SnapToIndex(20, alignment);
        scene.world.RunFrame(60.0);
        IPlaceholderView* placeholder = nullptr;
        scene.decorator->TryGetViewAt(20, placeholder);
        const kiln::Vector3 p =
            scene.viewport->GetTransform().InverseTransformPoint(placeholder->RectTransform().GetTransform().GetPosition());
        // Expected centre of the item from the viewport's centre: half an item of 100 inside the
        // top or bottom edge, or 0. The bottom snap lands at -195, not -200, which the tolerance
        // of 6 admits.
        const float expected = alignment == ScrollSnapAlignment::SnapToTop ? 250 - 50
                               : alignment == ScrollSnapAlignment::SnapToCenter ? 0
                                                                                 : -250 + 50;
        EXPECT_NEAR(p.y, expected, 6.0f) << static_cast<int>(alignment);  // within the spacing
    }
    // After the bottom snap the content stands at 1805: the first placeholder whose centre lies
    // more than half a viewport below the centre (position 21 on) with a model of kind 1.
    const int before = scene.decorator->IndexBefore(ScrollSnapAlignment::SnapToTop, [](const IScrollerItemModel& model) {
        return model.Type() == 1;
    });
    // Position 20 has its centre at -195 and is still too close; 21 lies at -305 but has kind 0,
    // and 22 is the first with kind 1.
    EXPECT_EQ(before, 22);
}

// The windowed refresh gives the placeholders the rule picks over the whole list, for varied
// sizes and for a grid, while looking at few of them.
TEST(RecyclingScrollerTest, WindowedRefreshMatchesTheWholeListRule) {
    for (bool grid : {false, true}) {
        SCOPED_TRACE(grid);
        RecyclingScene scene(grid);
        // Only the list gets varied heights, as the grid gives each cell the same size.
        scene.decorator->AddViews(scene.Models(3000, !grid));
        scene.world.RunFrame(60.0);
        // A fixed seed keeps the jumps the same from run to run, so a failing step can be
        // repeated.
        std::mt19937 random(77);
        const float length = scene.content->GetRect().height;
        // Reaches beyond both ends, so the refresh is also tried where the content is scrolled
        // past its first or last item.
        std::uniform_real_distribution<float> position(-300, length);
        for (int step = 0; step < 60; ++step) {
            // Every tenth step jumps anywhere, leaving no overlap to count on; the others advance
            // by 0, 37, 74 or 111, so standing still is covered too.
            scene.ScrollTo(step % 10 == 9 ? position(random) : scene.content->GetAnchoredPosition().y + 37.0f * static_cast<float>(step % 4));
            ASSERT_EQ(scene.Holders(), scene.ExpectedLive()) << step;
            // Of 3000 placeholders fewer than 120 may be examined; a refresh that walks the whole
            // list would pick the right set but fail here.
            EXPECT_LT(scene.decorator->LastRefreshExamined(), 120u);
        }
    }
}

}  // namespace
}  // namespace UI::RecyclingScroller
