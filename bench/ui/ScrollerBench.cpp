// The recycling scrollers over long and short lists: a frame's cost must not grow with the
// number of data items, and scrolling must make or destroy no scene object.
//
//   BM_QuarnScrollRectCoast/N   the platform layer's list scroller (7 views) over N data
//                               items, coasting after a fling (a new fling, untimed, whenever
//                               the speed has fallen below 300 units a second)
//   BM_RecyclingScroll/N        the placeholder scroller over N models in the engine's scroll
//                               view, coasting at up to 2000 units a second
//   BM_RecyclingRefresh/N       the decorator's own refresh after a move of the content
//   BM_RecyclingBuild/N         the one-time build: N placeholders made, laid out and the
//                               first refresh, in one go
//
// Counters: objects_made counts the engine objects (scene objects and components) made while
// the timed frames ran, found from the instance ids of two probes; objects_alive_change the
// change in live scene objects; views_made the real views the pool's factory made.

#include "engine/Engine.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/scroll/QuarnScrollRect.h"
#include "ui/scroll/QuarnScrollerItem.h"
#include "ui/scroll/RecyclingScroller.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using kiln::Vector2;
namespace RS = UI::RecyclingScroller;

constexpr double kFps = 60.0;

kiln::Image& MakeImage(kiln::GameObject& parent, const char* name, kiln::Rect screen) {
    kiln::GameObject& object = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(object);
    kiln::Image& image = object.AddComponent<kiln::Image>();
    image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {screen.x, screen.y}, {screen.width, screen.height}, {0, 0});
    return image;
}

// The instance id the next engine object would get (a probe made and destroyed at once).
int32_t NextObjectId(kiln::Engine& engine) {
    kiln::GameObject& probe = engine.CreateGameObject("probe");
    const int32_t id = probe.GetInstanceID();
    engine.DestroyImmediate(&probe);
    return id;
}

struct ObjectCounter {
    explicit ObjectCounter(kiln::Engine& engine) : engine(engine), firstId(NextObjectId(engine)), alive(engine.GetObjectCount()) {}
    void Report(benchmark::State& state) {
        const int32_t lastId = NextObjectId(engine);
        state.counters["objects_made"] = static_cast<double>(lastId - firstId - 1);
        state.counters["objects_alive_change"] = static_cast<double>(engine.GetObjectCount()) - static_cast<double>(alive);
    }
    kiln::Engine& engine;
    int32_t firstId;
    std::size_t alive;
};

// ---- the platform layer's list scroller ----

// Makes the host's engine the current one for its life (the input gate and the process-wide
// task runner work on the current engine; each benchmark run makes a new one).
struct CurrentHost {
    CurrentHost() { kiln::Engine::SetCurrent(&host.GetEngine()); }
    ~CurrentHost() { kiln::Engine::SetCurrent(nullptr); }
    kiln::HeadlessHost host;
};

struct QuarnList : CurrentHost {
    pitlune::QuarnScrollRect* scroll = nullptr;
    kiln::RectTransform* content = nullptr;

    explicit QuarnList(int items) {
        kiln::Engine& engine = host.GetEngine();
        engine.CreateGameObject("events").AddComponent<kiln::EventSystem>();
        kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::Image& viewport = MakeImage(canvas, "List", {0, 0, 1000, 300});
        kiln::GameObject& contentObject = engine.CreateGameObject("Content", &viewport.GetGameObject());
        content = &kiln::EnsureRectTransform(contentObject);
        contentObject.AddComponent<kiln::CanvasGroup>();
        kiln::Image& itemImage = MakeImage(contentObject, "Template", {0, 0, 200, 200});
        auto& item = itemImage.GetGameObject().AddComponent<pitlune::QuarnScrollerItem>();
        scroll = &viewport.GetGameObject().AddComponent<pitlune::QuarnScrollRect>();
        scroll->m_itemTemplate = &item;
        scroll->m_numberOfItems = items;
        scroll->m_components = {&viewport.GetRectTransform(), nullptr, content};
        host.RunFrames(2, kFps);
    }
    void Put(Vector2 at, kiln::TouchPhase phase) {
        host.GetEngine().GetInput().SetTouches({{1, at, {}, phase}});
        host.RunFrames(1, kFps);
    }
    // A drag of 40 units a frame (2400 a second), forward while the views show the first half
    // of the data (the content's own position is re-zeroed, so the views tell where it is).
    void Fling() {
        const float direction = scroll->Views().front()->Index() < scroll->ItemCount() / 2 ? -1.0f : 1.0f;
        Vector2 at{500, 150};
        Put(at, kiln::TouchPhase::Began);
        for (int i = 0; i < 4; ++i) {
            at.x += 40.0f * direction;
            Put(at, kiln::TouchPhase::Moved);
        }
        Put(at, kiln::TouchPhase::Ended);
    }
};

void BM_QuarnScrollRectCoast(benchmark::State& state) {
    QuarnList list(static_cast<int>(state.range(0)));
    list.Fling();
    ObjectCounter objects(list.host.GetEngine());
    int flings = 0;
    for (auto _ : state) {
        if (std::abs(list.scroll->ScrollSpeed()) < 300.0f) {
            state.PauseTiming();
            list.Fling();
            ++flings;
            state.ResumeTiming();
        }
        list.host.RunFrames(1, kFps);
    }
    objects.Report(state);
    state.counters["flings"] = flings;
    state.counters["views"] = list.scroll->ViewCount();
}
BENCHMARK(BM_QuarnScrollRectCoast)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- the placeholder scroller ----

struct Model : RS::IScrollerItemModel {
    int32_t Type() const override { return 0; }
};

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

struct Factories : RS::IEnsembleViewFactory, RS::IPlaceholderViewFactory, RS::IPlaceholderViewSizeDelegate {
    explicit Factories(kiln::Engine& engine) : engine(engine) {}
    RS::IEnsembleView& MakeEnsembleView() override {
        ++viewsMade;
        kiln::GameObject& object = engine.CreateGameObject("View");
        kiln::EnsureRectTransform(object).SetSizeDelta({300, 100});
        object.AddComponent<kiln::Image>();
        return object.AddComponent<View>();
    }
    RS::IPlaceholderView& MakePlaceholderView() override {
        kiln::GameObject& object = engine.CreateGameObject("Placeholder");
        kiln::EnsureRectTransform(object);
        return object.AddComponent<RS::UIPlaceholderView>();
    }
    Vector2 GetSizeForModel(const RS::IScrollerItemModel&) override { return {300, 100}; }
    kiln::Engine& engine;
    int viewsMade = 0;
};

struct RecyclingList : CurrentHost {
    Factories factories{host.GetEngine()};
    kiln::ScrollRect* scroll = nullptr;
    kiln::RectTransform* content = nullptr;
    std::unique_ptr<RS::EnsembleViewPool> pool;
    std::unique_ptr<RS::UIRecyclingScrollRectDecorator> decorator;

    RecyclingList() {
        kiln::Engine& engine = host.GetEngine();
        engine.CreateGameObject("events").AddComponent<kiln::EventSystem>();
        kiln::GameObject& canvas = engine.CreateGameObject("Canvas");
        canvas.AddComponent<kiln::Canvas>();
        kiln::Image& viewport = MakeImage(canvas, "Viewport", {0, 0, 300, 500});
        viewport.GetRectTransform().SetPivot({0.5f, 0.5f});
        kiln::GameObject& contentObject = engine.CreateGameObject("Content", &viewport.GetGameObject());
        content = &kiln::EnsureRectTransform(contentObject);
        content->SetLayout({0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
        auto& layout = contentObject.AddComponent<kiln::VerticalLayoutGroup>();
        layout.SetChildControl(false, false);
        layout.SetChildForceExpand(false, false);
        layout.SetSpacing(10);
        contentObject.AddComponent<kiln::ContentSizeFitter>().SetVerticalFit(kiln::ContentSizeFitter::FitMode::PreferredSize);
        scroll = &viewport.GetGameObject().AddComponent<kiln::ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        kiln::GameObject& poolObject = engine.CreateGameObject("Pool", &canvas);
        pool = std::make_unique<RS::EnsembleViewPool>(kiln::EnsureRectTransform(poolObject), factories);
        decorator = std::make_unique<RS::UIRecyclingScrollRectDecorator>(*scroll, *content, factories, factories, *pool, 0.8f);
        decorator->Subscribe();
        host.RunFrames(1, kFps);
    }
    void Build(int count) {
        std::vector<RS::ModelPtr> models;
        models.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) models.push_back(std::make_shared<Model>());
        decorator->AddViews(models);
        host.RunFrames(2, kFps);  // laid out at the end of the first frame, refreshed in the second
    }
    // Keeps the list coasting: away from the nearer end at 2000 units a second.
    void Push() {
        if (std::abs(scroll->GetVelocity().y) >= 300.0f) return;
        scroll->SetVelocity({0, scroll->GetVerticalNormalizedPosition() > 0.5f ? 2000.0f : -2000.0f});
    }
};

void BM_RecyclingScroll(benchmark::State& state) {
    RecyclingList list;
    list.Build(static_cast<int>(state.range(0)));
    list.Push();
    list.host.RunFrames(30, kFps);  // the live area filled while coasting
    ObjectCounter objects(list.host.GetEngine());
    const int viewsBefore = list.factories.viewsMade;
    std::size_t examined = 0;
    for (auto _ : state) {
        list.Push();
        list.host.RunFrames(1, kFps);
        examined += list.decorator->LastRefreshExamined();
    }
    objects.Report(state);
    state.counters["views_made"] = list.factories.viewsMade - viewsBefore;
    state.counters["views_held"] = static_cast<double>(list.decorator->ViewHolderCount());
    state.counters["examined_per_frame"] = benchmark::Counter(static_cast<double>(examined), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RecyclingScroll)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The decorator's own refresh after the content moved by 37 units: the search for the window
// and the placeholders entering or leaving it. A frame (untimed) runs before each move, so the
// engine's queue of layouts to rebuild is emptied as in a running game.
void BM_RecyclingRefresh(benchmark::State& state) {
    RecyclingList list;
    list.Build(static_cast<int>(state.range(0)));
    const float length = list.content->GetRect().height - 500.0f;
    float y = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        list.host.RunFrames(1, kFps);
        y = y + 37.0f > length ? 0.0f : y + 37.0f;
        list.content->SetAnchoredPosition({0, y});
        state.ResumeTiming();
        list.decorator->UpdateVisibleViews();
    }
    state.counters["examined_per_refresh"] = static_cast<double>(list.decorator->LastRefreshExamined());
}
BENCHMARK(BM_RecyclingRefresh)->Arg(1000)->Arg(100000)->Iterations(1500)->Unit(benchmark::kMicrosecond);

void BM_RecyclingBuild(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<RecyclingList>();
        state.ResumeTiming();
        list->Build(static_cast<int>(state.range(0)));
        state.PauseTiming();
        state.counters["views_made"] = list->factories.viewsMade;
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecyclingBuild)->Arg(1000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
