#pragma once
// Scenes for the scroller tests: an overlay canvas with an event system, a list scroller over a
// viewport at a screen rectangle, and helpers that press, drag and release the first touch one
// frame at a time on the virtual clock.

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/scroll/QuarnScrollRect.h"
#include "ui/scroll/QuarnScrollerItem.h"

#include <string>
#include <vector>

namespace pitlune::scrolltest {

using kiln::Vector2;

// An image covering the screen pixels (x, y)..(x + w, y + h) of an overlay canvas. The
// rectangle comes first among the components, so copies of the object have exactly one.
inline kiln::Image& MakeImage(kiln::GameObject& parent, const std::string& name, kiln::Rect screen) {
    kiln::GameObject& object = parent.GetEngine().CreateGameObject(name, &parent);
    kiln::EnsureRectTransform(object);
    kiln::Image& image = object.AddComponent<kiln::Image>();
    image.GetRectTransform().SetLayout({0, 0}, {0, 0}, {screen.x, screen.y}, {screen.width, screen.height}, {0, 0});
    return image;
}

// Moves the first touch: Began at the first call, Moved after, Ended on release.
struct Finger {
    kiln::testing::TestWorld& world;
    double fps;
    void Put(Vector2 at, kiln::TouchPhase phase) {
        world.GetEngine().GetInput().SetTouches({{1, at, {}, phase}});
        world.RunFrame(fps);
    }
    // Presses at `from` and moves to `to` in `steps` even steps, one frame each; releases there
    // when asked.
    void Drag(Vector2 from, Vector2 to, int steps, bool release = true) {
        Put(from, kiln::TouchPhase::Began);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Put(from + (to - from) * t, kiln::TouchPhase::Moved);
        }
        if (release) Put(to, kiln::TouchPhase::Ended);
    }
};

struct ListOptions {
    QuarnScrollRect::ScrollerType type = QuarnScrollRect::ScrollerType::Horizontal;
    kiln::Rect viewport{0, 0, 1000, 300};  // screen pixels
    Vector2 itemSize{200, 200};
    int items = 10;
    bool looped = false;
    float spacing = 10.0f;
    int buffer = 1;
    double fps = 60.0;
};

// A list scroller on its own viewport image under an overlay canvas of sorting order 0; the
// content carries a canvas group; the template is an image item inside the content. Call
// Start() after adjusting the designer settings.
struct ListScene {
    explicit ListScene(ListOptions o = {}) : options(o) {
        kiln::Engine& engine = world.GetEngine();
        engine.CreateGameObject("events").AddComponent<kiln::EventSystem>();
        kiln::GameObject& canvasObject = engine.CreateGameObject("Canvas");
        canvas = &canvasObject.AddComponent<kiln::Canvas>();
        viewport = &MakeImage(canvasObject, "List", o.viewport);
        kiln::GameObject& contentObject = engine.CreateGameObject("Content", &viewport->GetGameObject());
        content = &kiln::EnsureRectTransform(contentObject);
        group = &contentObject.AddComponent<kiln::CanvasGroup>();
        kiln::Image& itemImage = MakeImage(contentObject, "Template", {0, 0, o.itemSize.x, o.itemSize.y});
        itemImage.GetRectTransform().SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, o.itemSize, {0.5f, 0.5f});
        item = &itemImage.GetGameObject().AddComponent<QuarnScrollerItem>();
        scroll = &viewport->GetGameObject().AddComponent<QuarnScrollRect>();
        scroll->m_type = o.type;
        scroll->m_isLooped = o.looped;
        scroll->m_itemTemplate = item;
        scroll->m_spacing = o.spacing;
        scroll->m_numberOfItems = o.items;
        scroll->m_advanced.m_itemBuffer = o.buffer;
        scroll->m_components = {&viewport->GetRectTransform(), nullptr, content};
    }
    // Runs the first frame, at whose end the scroller sets up.
    void Start() { world.RunFrame(options.fps); }
    void Frames(int count) { world.RunFrames(count, options.fps); }
    Finger finger() { return {world, options.fps}; }

    bool horizontal() const { return options.type == QuarnScrollRect::ScrollerType::Horizontal; }
    float ContentAxis() const { return horizontal() ? content->GetAnchoredPosition().x : content->GetAnchoredPosition().y; }
    std::vector<int> Indices() const {
        std::vector<int> out;
        for (QuarnScrollerItem* view : scroll->Views()) out.push_back(view->Index());
        return out;
    }
    // A view's leading edge (left, or top) in viewport space.
    float Leading(const QuarnScrollerItem& view) const {
        kiln::RectTransform& rect = const_cast<QuarnScrollerItem&>(view).RectTransform();
        return horizontal() ? rect.GetRect().xMin() + rect.GetAnchoredPosition().x + content->GetAnchoredPosition().x
                            : rect.GetRect().yMax() + rect.GetAnchoredPosition().y + content->GetAnchoredPosition().y;
    }
    // A screen point inside the viewport, `along` pixels from its start (left, or top).
    Vector2 At(float along) const {
        const kiln::Rect v = options.viewport;
        return horizontal() ? Vector2{v.x + along, v.y + v.height / 2} : Vector2{v.x + v.width / 2, v.y + v.height - along};
    }
    // The screen vector of moving `amount` forward along the list's axis (rising indices).
    Vector2 Forward(float amount) const { return horizontal() ? Vector2{-amount, 0} : Vector2{0, amount}; }

    ListOptions options;
    kiln::testing::TestWorld world;
    kiln::Canvas* canvas = nullptr;
    kiln::Image* viewport = nullptr;
    kiln::RectTransform* content = nullptr;
    kiln::CanvasGroup* group = nullptr;
    QuarnScrollerItem* item = nullptr;
    QuarnScrollRect* scroll = nullptr;
};

}  // namespace pitlune::scrolltest
