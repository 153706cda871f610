// A scroll frame of the chat list against the general recycling scroller, in one run, over
// 10 000 rows of the same heights (alternating 100 and 150) in a 600 x 500 viewport, coasting at
// up to 2000 units a second; the chat list's frame is to stay within 1.5 times the scroller's.
//
//   BM_ChatListScroll/N      the chat's decorator over N messages of the data source
//   BM_RecyclingScroll/N     ui/scroll's decorator over N placeholders
//
// Counters: views_held, the views lent at the end; examined_per_frame, the placeholders
// measured by each frame's visibility update.

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "features/club_chat/chat/ui/ClubChatScrollViewDecorator.h"
#include "ui/scroll/RecyclingScroller.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using kiln::Vector2;
namespace Chat = Quarn::Clubs::Chat;
namespace RS = UI::RecyclingScroller;

constexpr double kFps = 60.0;

// The rows' heights alone sum to 1 250 000 units for 10 000 rows (5000 × 100 + 5000 × 150). At
// 2000 units a second and 60 frames a second the list moves about 33 units a frame, so a row of
// 100 takes about three frames to pass.
float RowHeight(int i) { return i % 2 == 0 ? 100.0f : 150.0f; }

// Makes this host's engine the current one for as long as the scene lives. As the root base it is
// built before any scene member and torn down after them, so their constructors and destructors
// run with the engine still current; the pointer is cleared before `host` itself is destroyed.
struct CurrentHost {
    CurrentHost() { kiln::Engine::SetCurrent(&host.GetEngine()); }
    ~CurrentHost() { kiln::Engine::SetCurrent(nullptr); }
    kiln::HeadlessHost host;
};

// A 600 x 500 vertical scroll view; the content grows with its rows, pivot at `pivotY`.
struct ScrollScene : CurrentHost {
    kiln::GameObject* canvas = nullptr;
    kiln::ScrollRect* scroll = nullptr;
    kiln::RectTransform* content = nullptr;

    // `pivotY` sets both the anchors and the pivot, so it decides which edge of the content stays
    // put as rows are added: 0 pins the bottom and the content grows upwards, 1 pins the top and
    // it grows downwards. The width stretches with the viewport, and the fitter takes the height
    // from the layout group's preferred size.
    explicit ScrollScene(float pivotY) {
        kiln::Engine& engine = host.GetEngine();
        engine.CreateGameObject("events").AddComponent<kiln::EventSystem>();
        canvas = &engine.CreateGameObject("Canvas");
        canvas->AddComponent<kiln::Canvas>();
        kiln::GameObject& viewport = engine.CreateGameObject("Viewport", canvas);
        kiln::EnsureRectTransform(viewport).SetLayout({0, 0}, {0, 0}, {300, 250}, {600, 500}, {0.5f, 0.5f});
        viewport.AddComponent<kiln::Image>();
        kiln::GameObject& contentObject = engine.CreateGameObject("Content", &viewport);
        content = &kiln::EnsureRectTransform(contentObject);
        content->SetLayout({0, pivotY}, {1, pivotY}, {0, 0}, {0, 0}, {0.5f, pivotY});
        auto& layout = contentObject.AddComponent<kiln::VerticalLayoutGroup>();
        // Children keep the sizes they were given; letting the group control or expand them would
        // override the 100 and 150 row heights.
        layout.SetChildControl(false, false);
        layout.SetChildForceExpand(false, false);
        contentObject.AddComponent<kiln::ContentSizeFitter>().SetVerticalFit(kiln::ContentSizeFitter::FitMode::PreferredSize);
        scroll = &viewport.AddComponent<kiln::ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
    }
    // Keeps the list coasting away from the nearer end.
    void Push() {
        // Pushes only once the coast has slowed below 300, so most of the motion is the scroll
        // rect's own. At position 0.8 a speed of 1200 is left alone, while 250 is replaced by
        // 2000. After the list passes the middle the next push sends it back, which keeps a long
        // list clear of its ends.
        if (std::abs(scroll->GetVelocity().y) >= 300.0f) return;
        scroll->SetVelocity({0, scroll->GetVerticalNormalizedPosition() > 0.5f ? 2000.0f : -2000.0f});
    }
};

// ---- the chat list ----

struct ChatView : kiln::Component, Chat::IPooledMessageView {
    // Stores the model and moves the transform but lays out no text, so the measured frame carries
    // little cost from the view itself.
    void SetModel(const Chat::ViewModelPtr& value) override { model = value; }
    void ToggleVisibility(bool) override {}
    void Place(float x, float y, float, float) override { GetGameObject().GetTransform().SetPosition({x, y, 0}); }
    Chat::ViewModelPtr model;
};

// Members are destroyed in reverse order: the decorator goes before the pool and the source it was
// built with, and all of them before the host in the base. Keep the declaration order.
struct ChatList : ScrollScene {
    Chat::ClubChatScrollerViewDataSource source{[](const Chat::ChatEntryModel& e) {
        auto model = std::make_shared<Chat::MessageViewModel>();
        model->MessageId = e.MessageId;
        model->MessageTime = e.MessageTime;
        model->Content = e.Content;
        return model;
    }};
    std::unique_ptr<Chat::ClubChatMessageViewStackPool> pool;
    std::unique_ptr<Chat::ClubChatScrollViewDecorator> decorator;

    explicit ChatList(int count) : ScrollScene(0.0f) {
        kiln::Engine& engine = host.GetEngine();
        pool = std::make_unique<Chat::ClubChatMessageViewStackPool>(
            [this, &engine]() -> std::shared_ptr<Chat::IPooledMessageView> {
                kiln::GameObject& object = engine.CreateGameObject("View", canvas);
                kiln::EnsureRectTransform(object).SetSizeDelta({600, 100});
                object.AddComponent<kiln::Image>();
                // Aliases an empty shared_ptr, so the pointer is usable but owns nothing and
                // deletes nothing. The component belongs to its game object, and an owning pointer
                // here would destroy it a second time.
                return std::shared_ptr<Chat::IPooledMessageView>(std::shared_ptr<void>(), &object.AddComponent<ChatView>());
            },
            std::vector<std::shared_ptr<Chat::IPooledMessageView>>{}, [](Chat::IPooledMessageView&) {}, nullptr);
        decorator = std::make_unique<Chat::ClubChatScrollViewDecorator>(
            *scroll, *content, source, [](const Chat::MessageViewModel& m) { return Vector2{600, m.Content == "a" ? 100.0f : 150.0f}; },
            *pool, nullptr);
        decorator->Subscribe();
        std::vector<Chat::ChatEntryPtr> entries;
        for (int i = 0; i < count; ++i) {
            auto entry = std::make_shared<Chat::ChatEntryModel>();
            entry->MessageId = base::Guid::NewGuid();
            // Times rise by one second per row, so the entries are handed over already in time
            // order.
            entry->MessageTime = base::DateTime(2026, 1, 1, base::DateTimeKind::Utc) + base::TimeSpan::FromSeconds(i);
            // The text stands in for the height: the decorator's size callback turns "a" back into
            // 100 and anything else into 150. The float comparison is exact because RowHeight
            // returns the same literal.
            entry->Content = RowHeight(i) == 100.0f ? "a" : "b";
            entries.push_back(entry);
        }
        source.ReplaceWithMessages(entries);
        host.RunFrames(2, kFps);
    }
};

void BM_ChatListScroll(benchmark::State& state) {
    ChatList list(static_cast<int>(state.range(0)));
    list.Push();
    // Half a second of scrolling before timing, so that the first views are made outside the
    // measured loop.
    list.host.RunFrames(30, kFps);
    std::size_t examined = 0;
    for (auto _ : state) {
        list.Push();
        list.host.RunFrames(1, kFps);
        examined += list.decorator->LastRefreshExamined();
    }
    state.counters["views_held"] = static_cast<double>(list.decorator->ViewHolderCount());
    // The sum is divided by the iteration count: 1200 placeholders over 100 frames reports 12.
    state.counters["examined_per_frame"] = benchmark::Counter(static_cast<double>(examined), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChatListScroll)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- the recycling scroller ----

struct Model : RS::IScrollerItemModel {
    explicit Model(float height) : height(height) {}
    int32_t Type() const override { return 0; }
    float height;
};

// `model` is null until SetModel is called, and Model() returns a reference to the member, so it
// changes with the next SetModel.
struct View : kiln::Component, RS::IEnsembleView {
    bool IsVisible() const override { return visible; }
    void SetIsVisible(bool value) override { visible = value; }
    kiln::RectTransform& RectTransform() override { return kiln::EnsureRectTransform(GetGameObject()); }
    const RS::ModelPtr& Model() const override { return model; }
    void SetModel(RS::ModelPtr value) override { model = std::move(value); }
    RS::IScrollerItemView* GetActiveView() override { return nullptr; }
    bool visible = true;
    RS::ModelPtr model;
};

// One object fills three roles, which is why RecyclingList passes `factories` repeatedly. It keeps
// only a reference to the engine, so the host must outlive it.
struct Factories : RS::IEnsembleViewFactory, RS::IPlaceholderViewFactory, RS::IPlaceholderViewSizeDelegate {
    explicit Factories(kiln::Engine& engine) : engine(engine) {}
    RS::IEnsembleView& MakeEnsembleView() override {
        kiln::GameObject& object = engine.CreateGameObject("View");
        kiln::EnsureRectTransform(object).SetSizeDelta({600, 100});
        object.AddComponent<kiln::Image>();
        return object.AddComponent<View>();
    }
    RS::IPlaceholderView& MakePlaceholderView() override {
        kiln::GameObject& object = engine.CreateGameObject("Placeholder");
        kiln::EnsureRectTransform(object);
        return object.AddComponent<RS::UIPlaceholderView>();
    }
    // The unchecked cast holds because RecyclingList adds nothing but `Model` instances; another
    // item type would need its own branch here.
    Vector2 GetSizeForModel(const RS::IScrollerItemModel& model) override { return {600, static_cast<const Model&>(model).height}; }
    kiln::Engine& engine;
};

// `factories` can take the engine in its initialiser because the host sits in the base and is
// already built. It is declared ahead of the pool and the decorator, which use it, and so outlives
// both.
struct RecyclingList : ScrollScene {
    Factories factories{host.GetEngine()};
    std::unique_ptr<RS::EnsembleViewPool> pool;
    std::unique_ptr<RS::UIRecyclingScrollRectDecorator> decorator;

    explicit RecyclingList(int count) : ScrollScene(1.0f) {
        kiln::GameObject& poolObject = host.GetEngine().CreateGameObject("Pool", canvas);
        pool = std::make_unique<RS::EnsembleViewPool>(kiln::EnsureRectTransform(poolObject), factories);
        // A live area of the viewport itself, as the chat list's.
        decorator = std::make_unique<RS::UIRecyclingScrollRectDecorator>(*scroll, *content, factories, factories, *pool, 0.5f);
        decorator->Subscribe();
        std::vector<RS::ModelPtr> models;
        for (int i = 0; i < count; ++i) models.push_back(std::make_shared<Model>(RowHeight(i)));
        decorator->AddViews(models);
        host.RunFrames(2, kFps);
    }
};

// Warm-up, push and frame match BM_ChatListScroll step for step, so the two times can be divided
// directly. A change to one loop belongs in both.
void BM_RecyclingScroll(benchmark::State& state) {
    RecyclingList list(static_cast<int>(state.range(0)));
    list.Push();
    list.host.RunFrames(30, kFps);
    std::size_t examined = 0;
    for (auto _ : state) {
        list.Push();
        list.host.RunFrames(1, kFps);
        examined += list.decorator->LastRefreshExamined();
    }
    state.counters["views_held"] = static_cast<double>(list.decorator->ViewHolderCount());
    state.counters["examined_per_frame"] = benchmark::Counter(static_cast<double>(examined), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RecyclingScroll)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
