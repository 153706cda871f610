#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"

#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kiln {
namespace {

std::vector<std::string>* g_calls = nullptr;

class DragLogger : public Component, public IDragHandler, public IEndDragHandler {
public:
    void OnDrag(PointerEventData&) override { g_calls->push_back(GetName() + ":" + tag + ":drag"); }
    void OnEndDrag(PointerEventData&) override {
        if (tag == "throws") throw std::runtime_error("broken handler");
        g_calls->push_back(GetName() + ":" + tag + ":end");
    }
    std::string tag;
};

TEST(EventHandlersTest, ListsTheComponentsOfOneKindAndCallsTheLiveEnabledOnes) {
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    engine.CreateGameObject("events").AddComponent<EventSystem>();
    std::vector<std::string> calls;
    g_calls = &calls;
    GameObject& outer = engine.CreateGameObject("outer");
    EnsureRectTransform(outer);
    ScrollRect& scroll = outer.AddComponent<ScrollRect>();
    DragLogger& first = outer.AddComponent<DragLogger>();
    first.tag = "a";
    DragLogger& second = outer.AddComponent<DragLogger>();
    second.tag = "throws";
    DragLogger& third = outer.AddComponent<DragLogger>();
    third.tag = "c";

    // The scroll view handles begin-drag, drag and end-drag; the loggers drag and end-drag only.
    const auto begin = FindEventHandlers<IBeginDragHandler>(outer);
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_EQ(begin[0].Get(), &scroll);
    const auto drag = FindEventHandlers<IDragHandler>(outer);
    ASSERT_EQ(drag.size(), 4u);
    EXPECT_EQ(drag[1].Get(), &first);
    const auto end = FindEventHandlers<IEndDragHandler>(outer);
    ASSERT_EQ(end.size(), 4u);

    // A disabled one is listed but not called; a destroyed one is skipped; a throwing one is logged.
    third.SetEnabled(false);
    PointerEventData data(EventSystem::Current(engine));
    EXPECT_EQ(CallEventHandlers<IDragHandler>(drag, data, [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); }), 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer:a:drag", "outer:throws:drag"}));
    calls.clear();
    engine.DestroyImmediate(&first);
    EXPECT_EQ(CallEventHandlers<IEndDragHandler>(end, data, [](IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); }),
              2);
    EXPECT_TRUE(calls.empty());  // the scroll view's end-drag writes nothing; "throws" failed and was logged
    g_calls = nullptr;
}

}  // namespace
}  // namespace kiln
